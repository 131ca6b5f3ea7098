// Items and spells over arbitrary item and spell data: the input is split
// into an item file and the rest (FuzzSplit), the rest into a spell file
// and an effect file; they are set as the data of one item, one spell and
// one effect file resource ("FUZZEFF", which the item's and the spell's
// effects and the effect file itself may name), then every accessor,
// effect builder and the equipping code run over them; then, in a started
// game, the item is given to a party member, moved from the hand into
// every worn and weapon slot and back as the inventory does, its use kind
// and ability list asked on three inventory buttons, the effect
// file is applied to the member and its statistics passes run, and the
// spell is learnt from a scroll's effect and cast at the member's level; a
// fighter scores it as a weapon, rolls an attack and a damage with each of
// its abilities, has the record sheet's breakdown texts made for each of
// them and spends it.
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzLua.h"
#include "fuzz/FuzzResources.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/EffectFile.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/ui/CButtonData.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kMaxIndex = 40;

bool Setup()
{
    const std::string root = FuzzScratchSubfolder("items");
    const char* folder = root.c_str();
    FuzzSharedLua();
    dimmSetRootPaths(folder, folder);
    dimmSetCreateResHook(TarvonCreateRes);
    dimmBuildOverrideList();
    dimmGetResByName("FUZZITM", 1005, DIMM_CREATE);
    dimmGetResByName("FUZZSPL", 1006, DIMM_CREATE);
    dimmGetResByName("FUZZEFF", 1016, DIMM_CREATE);
    std::atexit(dimmResetAll);
    return true;
}

void RunItem(CItem& item)
{
    item.IsValid();
    const int32_t count = std::min(item.GetAbilityCount(), kMaxIndex);
    item.GetLoreToIdentify();
    item.GetWeight();
    item.GetReplacementItem();
    item.GetNameStrref();
    item.GetUsabilityFlags();
    item.GetKitUsabilityFlags();
    item.GetIconResRef();
    item.GetGroundIconResRef();
    item.GetDescriptionPicture();
    item.GetPrice();
    item.GetDescriptionStrref();
    item.GetMinLevel();
    item.GetMinCHR();
    item.GetProficiencyType();
    item.GetAnimationCode();
    item.GetInventorySlot();
    CWeaponProtectionKey key;
    item.GetWeaponProtectionKey(key);
    for (int32_t a = -1; a <= count; ++a) {
        item.GetAbility(a);
        item.GetUsageCount(a);
        item.SetUsageCount(a, uint16_t(a));
        item.GetMaxUsageCount(a);
        for (int32_t j = 0; j < kMaxIndex; ++j) {
            std::unique_ptr<CGameEffect> effect(item.GetAbilityEffect(a, j, nullptr));
            if (!effect && j > 2)
                break;
        }
    }
    item.RebuildUsabilityEffects();
    CGameSprite creature;
    creature.m_pAnimation = CGameAnimationType::CreateAnimationType(0x6200, nullptr, 0);
    creature.m_animationId = 0x6200;
    for (int slot : {1, 6, 9, 35}) {
        CString code;
        item.GetAnimationSlot(code, &creature);
        item.Equip(&creature, slot, 0);
        item.Unequip(&creature, slot, 1, 0);
    }
}

void RunSpell(CSpell& spell)
{
    spell.GetAbility(0);
    spell.IsValid();
    const int32_t count = std::min(spell.GetAbilityCount(), kMaxIndex);
    uint8_t icon[8];
    spell.GetIconResRef(icon);
    spell.GetLevel();
    spell.GetExclusionFlags();
    spell.GetNameStrref();
    spell.GetDescriptionStrref();
    spell.GetSpellType();
    spell.GetFlags();
    spell.GetSchool();
    spell.GetCastingGraphic();
    spell.GetSoundResRef();
    const int32_t casting = std::min<int32_t>(spell.GetCastingEffectCount(), kMaxIndex);
    for (int32_t i = -1; i <= casting; ++i)
        std::unique_ptr<CGameEffect>(spell.GetCastingEffect(i));
    CGameSprite caster;
    caster.m_baseKit = 0x100;
    caster.GetCasterLevel(&spell, 1);
    caster.IsInSpellRange(spell, CPoint(100, 100));
    for (int32_t a = -1; a <= count; ++a) {
        spell.GetAbility(a);
        for (int32_t j = 0; j < kMaxIndex; ++j) {
            std::unique_ptr<CGameEffect> effect(spell.GetAbilityEffect(a, j, &caster));
            if (!effect && j > 2)
                break;
        }
    }
}

// The slots an item may be moved into from the hand: worn ones, the off
// hand, a quiver, a quick slot and a weapon slot.
constexpr int kMoveSlots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15, 35};

void RunInGame()
{
    FuzzGameScope scope;
    CVasGame* game = scope.Game();
    if (game == nullptr)
        return;
    {
        FuzzPartyMember member(*game, 2);
        CGameSprite* creature = member.Get();
        if (creature == nullptr)
            return;
        creature->AddItemToInventory(new CItem(CResRef("FUZZITM"), 1, 1, 1, 0, 0), 0, 0, 0, 0);
        // The effect file as play applies it: taken, then stepped by a few
        // statistics passes (an effect that applies files applies it again).
        if (CGameEffect* effect = CreateEffectFromResource(CResRef("FUZZEFF")))
            creature->AddEffect(effect, 1, 1, 1);
        member.Step(4);
        for (int slot : kMoveSlots) {
            uint32_t strref = 0;
            CItem* hand = new CItem(CResRef("FUZZITM"), 1, 1, 1, 0, 1);
            game->SwapItemWithCharacterSlot(0, slot, &hand, strref, 0xFFFF, 0, nullptr);
            // Refused: the item is still in the hand; taken: what the slot
            // held is.
            delete hand;
            hand = nullptr;
            game->SwapItemWithCharacterSlot(0, slot, &hand, strref, 0xFFFF, 0, nullptr);
            delete hand;
        }
        // The inventory screen's place and sounds for the item.
        if (CScreenInventory* inventory = g_pTarvonPellix->m_pScreenInventory) {
            CItem item(CResRef("FUZZITM"), 1, 1, 1, 0, 1);
            inventory->SetSelectedCharacterIndex(0);
            inventory->FindSlotForItem(&item);
            CScreenInventory::GetItemSound(&item, false);
            CScreenInventory::GetItemSound(&item, true);
            // On a weapon, a quick item's and a pack button: its use kind,
            // every kind's test and text, its ability list and choice; and
            // the identifying item the member would spend.
            for (int32_t button : {1, 5, 30}) {
                const int32_t slot = CScreenInventory::GetSlotFromButton(button);
                CItem* kept = creature->m_items[slot];
                creature->m_items[slot] = new CItem(CResRef("FUZZITM"), 1, 1, 1, 0, 0);
                inventory->GetItemUseKind(button);
                for (int32_t kind = -1; kind <= 7; ++kind) {
                    inventory->CanUseItem(button, kind);
                    inventory->GetUseButtonText(button, kind);
                }
                FreeButtonList(inventory->GetItemAbilityList(button));
                inventory->HasAbilityChoice(button);
                creature->FindIdentifyItem();
                delete creature->m_items[slot];
                creature->m_items[slot] = kept;
            }
        }
    }
    {
        // The item as a fighter's weapon: scored against the fist, chosen
        // as a ranged weapon, swung at another creature with each of its
        // abilities (the item also standing in as the launcher), and spent.
        FuzzPartyMember member(*game, 2);
        CGameSprite* fighter = member.Get();
        if (fighter == nullptr)
            return;
        CItem* weapon = new CItem(CResRef("FUZZITM"), 1, 1, 1, 0, 0);
        fighter->m_items[35] = weapon;
        fighter->m_items[11] = new CItem(CResRef("FUZZITM"), 1, 1, 1, 0, 0);
        fighter->SelectBestWeapon();
        fighter->EquipRangedWeapon();
        CGameSprite target;
        target.m_position = CPoint(400, 300);
        const int32_t abilities = std::max(1, std::min(weapon->GetAbilityCount(), kMaxIndex));
        for (int16_t ability = 0; ability < abilities; ++ability) {
            int32_t critical = 0;
            fighter->RollToHit(&target, weapon, ability, critical, ability & 1);
            std::unique_ptr<CGameEffect> damage(
                fighter->RollDamage(weapon, weapon, ability, critical, target.GetAIType(), 0, 8, &target, ability & 1));
        }
        // The record sheet's breakdown of each ability, held in the hand,
        // fired from the quiver with the item as its own launcher, and with
        // a second copy in the off hand.
        CString armor, hitPoints, thac0, damageText;
        for (int32_t slot : {35, 11}) {
            for (int16_t ability = 0; ability < abilities; ++ability) {
                fighter->SetSelectedWeapon(slot, ability);
                BuildCombatDetailTexts(*fighter, armor, hitPoints, thac0, damageText);
            }
        }
        if (fighter->m_items[9] == nullptr) {
            fighter->m_items[9] = new CItem(CResRef("FUZZITM"), 1, 1, 1, 0, 0);
            fighter->SetSelectedWeapon(35, 0);
            BuildCombatDetailTexts(*fighter, armor, hitPoints, thac0, damageText);
        }
        fighter->UseItemCharges(35, 0);
        fighter->UseItemCharges(11, 1);
    }
    {
        // A mage reads a scroll that teaches the spell.
        FuzzPartyMember member(*game, 1);
        CGameSprite* creature = member.Get();
        if (creature == nullptr)
            return;
        CGameEffect learn(147, 0, 0);
        learn.m_res = CResRef("FUZZSPL");
        creature->CanLearnSpell(&learn);
        CSpell spell(CResRef("FUZZSPL"));
        creature->GetCasterLevel(&spell, 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_ready = Setup();
    (void)s_ready;
    // Resource names live in the Lua state; another target may have
    // installed its own meanwhile.
    FuzzSharedLua();
    const FuzzPair parts = FuzzSplit(data, size);
    const FuzzPair rest = parts.second ? FuzzSplit(parts.second, parts.secondSize) : FuzzPair{};
    std::string itemBytes, spellBytes, effectBytes;
    if (parts.first)
        itemBytes.assign(reinterpret_cast<const char*>(parts.first), parts.firstSize);
    if (rest.first)
        spellBytes.assign(reinterpret_cast<const char*>(rest.first), rest.firstSize);
    if (rest.second)
        effectBytes.assign(reinterpret_cast<const char*>(rest.second), rest.secondSize);
    dimmGetResByName("FUZZITM", 1005, 0)->SetData(itemBytes.data(), int(itemBytes.size()), false, true);
    dimmGetResByName("FUZZSPL", 1006, 0)->SetData(spellBytes.data(), int(spellBytes.size()), false, true);
    dimmGetResByName("FUZZEFF", 1016, 0)->SetData(effectBytes.data(), int(effectBytes.size()), false, true);
    {
        CItem item(CResRef("FUZZITM"), 1, 1, 1, 0, 0);
        RunItem(item);
        CItem copy(item);
        RunItem(copy);
    }
    {
        CSpell spell(CResRef("FUZZSPL"));
        RunSpell(spell);
    }
    RunInGame();
    return 0;
}
