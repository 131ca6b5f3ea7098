// Using the item of a paper-doll button on the shown member: what its use
// button does (drink, eat, learn a spell from a scroll, read, talk to the
// item, open a bag, the special use), its label and whether it may be used,
// and the learning popup that follows a scroll one update later.

#include "tarvon/charscreens/CScreenInventory.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/C2DATable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuRegistry.h"


#include <cstdlib>
#include <memory>

namespace {

// Turns the item behind a button into a use kind, and the kind into a label, a permission and an
// action. GetItemUseKind chooses the kind and drops it when CanUseItem refuses, and
// OnUseButtonClick asks CanUseItem again before it acts. Drinking, eating, the special use and
// talking are queued as actions for the member, whereas learning posts the scroll's effects and
// leaves its outcome in the screen's learning fields for ShowLearningPopup, which OnUpdate calls
// from its countdown.
constexpr uint32_t kUseFlagDialog = 0x800;
constexpr uint16_t kUseTypePotion = 9, kUseTypeScroll = 11, kUseTypeBag = 36, kUseTypeSpecial = 38;
constexpr int32_t kOpcodeLearnSpell = 147;
constexpr int16_t kActionUseItem = 34, kActionItemDialog = 293;
constexpr int32_t kClassMage = 1, kClassBard = 5;
// The item-dialog table: per item resource the use button's label and the
// dialog the item speaks.
const char* const kItemDialogTable = "ITEMDIAL";
constexpr uint32_t kAlreadyKnown = 0xF00440, kBarredByKit = 0xF00441, kCannotLearn = 0xF00442;
constexpr uint32_t kLearnt = 0xF00443, kLearntMissing = 0xF0043F, kReadNote = 0xF00463;
// The use button's text by kind 0 to 6 (kind 5 reads the item-dialog
// table).
constexpr uint32_t kUseTexts[7] = {0xF0023B, 0xF00228, 0xF00241, 0xF002CF, 0xF002E8, 0, 0xF00227};

// Hands the effect to a smart pointer, so a mere test for its presence frees it too. Null means
// the ability yielded no first effect.
std::unique_ptr<CGameEffect> FirstEffect(CItem& item, int32_t ability)
{
    return std::unique_ptr<CGameEffect>(item.GetAbilityEffect(ability, 0, nullptr));
}

// The spell a scroll teaches: the resource of the first effect of its
// ability 1 when that effect learns a spell; empty otherwise.
CResRef LearntSpell(CItem& item)
{
    if (item.GetItemType() != kUseTypeScroll)
        return CResRef();
    const std::unique_ptr<CGameEffect> effect = FirstEffect(item, 1);
    return effect != nullptr && effect->m_effectId == kOpcodeLearnSpell ? effect->m_res : CResRef();
}

CString ItemDialogCell(CItem& item, const char* column)
{
    C2DATable table;
    table.Load(CResRef(kItemDialogTable));
    return table.GetAt(column, item.GetResRef().GetResRefStr().GetString());
}

// 0 when the member may learn the spell now, else the text that says why
// not: barred by the kit, a level it cannot cast yet or has no room in, or
// a spell it knows. A spell without a level 1 to 9 is always learnt.
uint32_t LearningRefusal(CGameSprite& member, const CResRef& spellName)
{
    CVasGame* game = GameGetGame();
    CSpell spell(spellName);
    if ((spell.GetExclusionFlags() & uint32_t(member.GetKit())) != 0)
        return kBarredByKit;
    // Levels count from 0 here: a level 3 spell becomes 2, which a highest castable level of 2
    // refuses and one of 3 lets through. An invalid spell becomes -1 and is not refused.
    const int32_t level = spell.IsValid() ? spell.GetLevel() - 1 : -1;
    if (level < 0 || level > 8 || game == nullptr)
        return 0;
    const CEffectiveStats& stats = member.GetActiveStats();
    if (level >= game->m_ruleTables.GetMaxWizardSpellLevel(stats))
        return kCannotLearn;
    // The walk ends at the first null entry, which leaves known as the number of spells at this
    // level. A duplicate is reported before the room is checked, so a known spell in a full level
    // gives kAlreadyKnown, not kCannotLearn.
    int32_t known = 0;
    for (; CCreatureFileKnownSpell* entry = member.GetKnownSpellMage(level, known); ++known)
        if (CResRef(reinterpret_cast<const uint8_t*>(entry->m_spellId)) == spellName)
            return kAlreadyKnown;
    return known < game->m_ruleTables.GetMaxWizardSpellsPerLevel(stats) ? 0 : kCannotLearn;
}

} // namespace

int32_t CScreenInventory::GetItemUseKind(int32_t nButton)
{
    CItem* item = ButtonItem(nButton);
    if (item == nullptr)
        return -1;
    int32_t kind = -1;
    const uint16_t type = item->GetItemType();
    // The dialog flag outranks the type: a potion carrying it is talked to, not drunk.
    if ((item->GetFlags() & kUseFlagDialog) != 0)
        kind = 5;
    else if (type == kUseTypePotion)
        kind = item->GetResRef() == CResRef("GBERRY") ? 2 : 0;
    else if (type == kUseTypeBag)
        kind = 3;
    else if (type == kUseTypeSpecial)
        kind = 4;
    else if (type == kUseTypeScroll)
        kind = FirstEffect(*item, 0) != nullptr ? 1 : 6;
    // A scroll whose ability 0 has an effect gets kind 1 even when it teaches nothing. CanUseItem
    // then tries kind 6, which requires that ability 0 has no effect, so such a scroll ends as -1.
    return kind != -1 && CanUseItem(nButton, kind) ? kind : -1;
}

CString CScreenInventory::GetUseButtonText(int32_t nButton, int32_t kind)
{
    CItem* item = ButtonItem(nButton);
    if (item == nullptr || kind < 0 || kind > 6)
        return CString();
    // The LABEL cell is read as a decimal string reference; text that is no number gives 0.
    if (kind == 5)
        return FetchString(uint32_t(std::strtoul(ItemDialogCell(*item, "LABEL").GetString(), nullptr, 10)));
    return FetchString(kUseTexts[kind]);
}

bool CScreenInventory::CanUseItem(int32_t nButton, int32_t kind)
{
    // An item in the ground pile has no use, whatever its kind.
    if (nButton >= kFirstGroundButton && nButton <= kLastGroundButton)
        return false;
    CItem* item = ButtonItem(nButton);
    CVasGame* game = GameGetGame();
    if (item == nullptr || kind < 0 || kind > 6 || game == nullptr)
        return false;
    if (kind == 1) {
        const CResRef spell = LearntSpell(*item);
        if (!spell.IsValid())
            return CanUseItem(nButton, 6);
        CGameSprite* member = GetShownMember();
        if (member == nullptr)
            return false;
        const CAIObjectType& type = member->GetAIType();
        if (!type.HasClass(kClassMage) && !type.HasClass(kClassBard))
            return false;
        // With the option set, a refused spell still counts as usable, so the click goes through
        // and the popup can state the refusal.
        return game->m_options.m_bAllLearnSpellInfo != 0 || LearningRefusal(*member, spell) == 0;
    }
    if (kind == 6)
        return item->GetItemType() == kUseTypeScroll && FirstEffect(*item, 0) == nullptr;
    uint32_t strref = 0;
    return game->CanCharacterUseItem(GetSelectedCharacter(), item, strref) != 0;
}

void CScreenInventory::OnUseButtonClick(int32_t nButton, int32_t kind)
{
    CItem* item = ButtonItem(nButton);
    if (item == nullptr)
        return;
    if (CanUseItem(nButton, kind)) {
        switch (kind) {
        case 1:
            LearnSpellFromScroll(nButton);
            break;
        case 3:
            if (CGameSprite* member = GetShownMember(); member && g_pTarvonPellix && g_pTarvonPellix->m_pScreenWorld)
                g_pTarvonPellix->m_pScreenWorld->StartStore(member->GetAIType(), member->GetAIType(),
                                                            item->GetResRef(), 1, 0, 0);
            break;
        case 4:
            UseItem(nButton);
            PlayGUISound(CResRef("EFF_P86"));
            break;
        case 5:
            UseItem(nButton);
            OnLeftPanelButtonClick(kButtonWorld);
            break;
        case 6:
            PlayGUISound(CResRef("GAM_25B"));
            ReadScroll(nButton);
            break;
        default:
            UseItem(nButton);
            PlayGUISound(CResRef("GAM_07"));
            break;
        }
    }
    // Runs even when the use was refused. The item pointer is not read after the switch, since a
    // use may spend the item.
    UpdateSelectedCharacterTable();
}

void CScreenInventory::UseItem(int32_t nButton)
{
    CItem* item = ButtonItem(nButton);
    CGameSprite* member = GetShownMember();
    CVasGame* game = GameGetGame();
    if (item == nullptr || member == nullptr || game == nullptr)
        return;
    CAIObjectType self;
    self.m_instance = member->m_id;
    // Tested before the type, because a talking item of another type would be turned away below.
    if ((item->GetFlags() & kUseFlagDialog) != 0) {
        CAIAction talk(kActionItemDialog, self, ItemDialogCell(*item, "FILE"));
        talk.m_int1 = 0;
        talk.m_int2 = 1;
        GamePostMessage(new CMessageAddAction(talk, member->m_id, member->m_id));
        return;
    }
    const uint16_t type = item->GetItemType();
    if (type != kUseTypePotion && type != kUseTypeSpecial)
        return;
    CAIAction use(kActionUseItem, self, item->GetResRef().GetResRefStr());
    use.m_int1 = GetSlotFromButton(nButton);
    use.m_int2 = 0;
    GamePostMessage(new CMessageAddAction(use, member->m_id, member->m_id));
    game->m_lastOrderPoint = CPoint(-1, -1);
}

void CScreenInventory::LearnSpellFromScroll(int32_t nButton)
{
    CItem* item = ButtonItem(nButton);
    if (item == nullptr)
        return;
    const CResRef spell = LearntSpell(*item);
    // The member is found before the charge is touched: a member that does
    // not resolve costs the scroll nothing.
    CGameSprite* member = GetShownMember();
    if (!spell.IsValid() || member == nullptr)
        return;
    m_bLearningFailed = 0;
    const uint32_t refusal = LearningRefusal(*member, spell);
    if (refusal != 0) {
        m_bLearningFailed = 1;
        m_nLearningFailureText = refusal;
    } else {
        m_nLearningFailureText = uint32_t(-1);
        // Ability 1 is where LearntSpell looked. Its effects are posted one by one until an index
        // yields none; this comes before the charge is spent, while the item is still in its slot.
        for (int32_t n = 0;; ++n) {
            CGameEffect* effect = item->GetAbilityEffect(1, n, member);
            if (effect == nullptr)
                break;
            GamePostMessage(new CMessageAddEffect(effect, 0, member->m_id, member->m_id));
        }
        const int32_t slot = GetSlotFromButton(nButton);
        // The count is lowered first, 1 to 0 for a single scroll, then the slot's charges and the
        // quick-slot button are brought up to date. A refused spell skips all this and keeps the
        // scroll.
        item->SetUsageCount(0, uint16_t(item->GetUsageCount(0) - 1));
        CButtonData record;
        record.m_nKind = CButtonData::kKindItemAbility;
        record.m_nSlot = int16_t(slot);
        member->UseItemCharges(slot, 0);
        member->UpdateQuickSlotCount(record, -1, 0, 0);
        member->RefreshButtonArray(255);
    }
    m_learnedSpell = spell;
    // OnUpdate lowers this to 0 on its first pass and shows the popup on the next, leaving -1, the
    // resting value. The wait matters after a success, because the popup looks for the spell among
    // the known ones and the posted effects have to be applied first.
    m_nPopupCountdown = 1;
}

void CScreenInventory::ReadScroll(int32_t nButton)
{
    CItem* item = ButtonItem(nButton);
    CVasGame* game = GameGetGame();
    if (item != nullptr && game != nullptr && item->GetItemType() == kUseTypeScroll)
        game->m_journal.AddEntry(uint32_t(item->GetDescriptionStrref()), 0);
    // Shown whether or not an entry was added; the scroll is not used up.
    ShowPopup(kReadNote);
}

void CScreenInventory::ShowLearningPopup()
{
    CGameSprite* member = GetShownMember();
    if (member == nullptr)
        return;
    CSpell spell(m_learnedSpell);
    const int32_t level = spell.IsValid() ? spell.GetLevel() : 0;
    // Known spells are listed by level from 0, so a spell outside levels 1 to 9 has no list to
    // search and gets no popup, only the table refresh below.
    if (level >= 1 && level <= 9) {
        uint32_t text = m_nLearningFailureText;
        const char* sound = "EFF_M10";
        if (!m_bLearningFailed) {
            // Missing is assumed until the spell turns up in the member's list, so the failure
            // sound also serves a learning that did not take.
            text = kLearntMissing;
            for (int32_t n = 0; CCreatureFileKnownSpell* entry = member->GetKnownSpellMage(level - 1, n); ++n)
                if (CResRef(reinterpret_cast<const uint8_t*>(entry->m_spellId)) == m_learnedSpell) {
                    text = kLearnt;
                    sound = "GAM_44";
                }
        }
        PlayGUISound(CResRef(sound));
        ShowPopup(text);
    }
    member->UpdateLuaCharacterTable();
}

void CScreenInventory::ShowPopup(uint32_t strref)
{
    // The text reference is in place before the menu that shows it opens.
    GameLuaSetNumber("TEXT_popup_info", double(strref));
    uiPushMenu("POPUP_INFO");
}

CItem* CScreenInventory::ButtonItem(int32_t nButton)
{
    CItem* item = nullptr;
    int32_t usages = 0, count = 0;
    CResRef icon, name;
    GetSlotItemInfo(nButton, item, usages, icon, name, count);
    return item;
}
