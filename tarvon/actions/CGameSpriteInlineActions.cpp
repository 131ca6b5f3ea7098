// The creature's inline actions that take more than a line: effects it
// posts (morale, animation change), removing its equipment, its dialog
// after the party, kit changes, falls and their restoring, moving to
// another area and its own sound. What others must see goes through the
// router as messages.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/sound/CSound.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"

namespace {

constexpr uint16_t kOpcodeMorale = 23;
constexpr uint16_t kOpcodeAnimationChange = 53;
constexpr uint16_t kTimingPermanent = 1;
// Item header flags: kept by the party (never dropped) and droppable.
constexpr uint32_t kItemUndroppable = 0x1;
constexpr uint32_t kItemDroppable = 0x4;
constexpr int kQuickAbilities = 3;
constexpr int32_t kOpcodeCharm = 5;

} // namespace

void CGameSprite::PostMoraleEffect(CGameObject* target, int32_t amount, int32_t param2)
{
    if (target == nullptr)
        return;
    CItemEffectRecord record;
    record.InitForOpcode(kOpcodeMorale);
    record.m_effectAmount = uint32_t(amount);
    record.m_dWFlags = uint32_t(param2);
    record.m_durationType = kTimingPermanent;
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, m_position, m_id, CPoint(-1, -1), -1);
    if (effect != nullptr)
        GamePostMessage(new CMessageAddEffect(effect, 0, m_id, target->m_id));
}

void CGameSprite::PostAnimationChange(int32_t animation)
{
    CItemEffectRecord record;
    record.InitForOpcode(kOpcodeAnimationChange);
    record.m_effectAmount = uint32_t(animation);
    record.m_durationType = kTimingPermanent;
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (effect != nullptr)
        GamePostMessage(new CMessageAddEffect(effect, 0, m_id, m_id));
}

void CGameSprite::RemoveEquipment(bool bFiltered, uint32_t flags)
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slot == kSlotFist || m_items[slot] == nullptr)
            continue;
        if (bFiltered) {
            const uint32_t header = m_items[slot]->GetFlags();
            if ((header & kItemDroppable) == 0 || (header & kItemUndroppable) != 0 || (header & flags) != flags)
                continue;
        }
        GamePostMessage(new CMessageRemoveItem(int16_t(slot), m_id, m_id));
        // The action bar must not offer what went.
        CButtonData key;
        key.m_nKind = CButtonData::kKindItemAbility;
        key.m_nSlot = int16_t(slot);
        for (int ability = 0; ability < kQuickAbilities; ++ability) {
            key.m_nAbility = int16_t(ability);
            UpdateQuickSlotCount(key, 0, 1, 0);
        }
    }
    RefreshButtonArray(255);
}

void CGameSprite::SetPostDialog()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const CString post = game->m_ruleTables.GetPostDialogFile(CString(m_scriptName));
    // A script name without a row gets the plain dialog of a session's
    // characters.
    m_dialog = CResRef(post.IsEmpty() || post == game->m_ruleTables.m_tabPDIALOG.GetDefault() ? CString("MULTIG")
                                                                                                : post);
    if (GameInSession())
        GamePostMessage(new CMessageSetDialogResRef(m_dialog, m_id, m_id));
}

void CGameSprite::RegrantClassAbilities(bool bRemove, bool bSetKit, uint32_t kit, uint32_t setFlags,
                                        uint32_t clearFlags)
{
    // Measured against no levels at all, the removal takes and the grant
    // gives every ability up to the creature's levels.
    CEffectiveStats levelless;
    levelless = m_derivedStats;
    levelless.m_level1 = 0;
    levelless.m_level2 = 0;
    levelless.m_level3 = 0;
    if (bRemove)
        RemoveClassAbilities(levelless);
    if (bSetKit) {
        m_baseStats.m_kitHigh = uint16_t(kit >> 16);
        m_baseStats.m_kitLow = uint16_t(kit & 0xFFFF);
        m_baseKit = kit;
    }
    m_creatureFlags = (m_creatureFlags | setFlags) & ~clearFlags;
    AddClassAbilities(levelless, 1);
}

int16_t CGameSprite::FallFromGrace(uint32_t bit)
{
    CVasGame* game = GameGetGame();
    const int32_t text =
        game != nullptr ? game->m_ruleTables.GetFallenTextStrref(GetAIType().GetClass(), m_baseKit, m_creatureFlags)
                        : -1;
    RegrantClassAbilities(true, false, 0, bit, 0);
    DisplayFeedback(16, 0, 0, 0, text, 0, CString());
    return STEP_FINISHED;
}

int16_t CGameSprite::RestoreFromFall(uint32_t bit, bool bWaitAStep)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    if (game->m_nReputation / 10 > 9) {
        RegrantClassAbilities(true, false, 0, 0, bit);
        return STEP_FINISHED;
    }
    // Restoring needs a good name: the party gets one first.
    game->ChangeReputation(100, 1);
    return bWaitAStep ? STEP_BUSY : STEP_FINISHED;
}

int16_t CGameSprite::MoveToAreaAction()
{
    // The visual named by the second text shows where the creature leaves.
    CVasGame* game = GameGetGame();
    if (!m_curAction.m_name2.IsEmpty() && game != nullptr)
        CVisualEffect::StartByResRef(CResRef(m_curAction.m_name2), game->GetVisibleArea(), m_position, -1,
                                     CPoint(-1, -1), 0, 0, -1);
    MoveToArea(m_curAction.m_name1, m_curAction.m_point, int16_t(m_curAction.m_int1), 0, 0, m_position);
    return STEP_FINISHED;
}

int16_t CGameSprite::WaitForOwnSound()
{
    return m_sound.IsSoundPlaying(0) ? STEP_BUSY : STEP_FINISHED;
}

void CGameSprite::PlayOwnSound(const CResRef& name)
{
    if (!name.IsValid() || !m_sound.SetResRef(name))
        return;
    m_sound.SetChannel(GetSoundChannel(), m_area);
    m_sound.PlayAtPosition(m_position.x, m_position.y, 0, 0);
}

void CGameSprite::TakeSideUncharmed(uint8_t ea)
{
    SetAllegianceAll(ea);
    // The update loop sends the new side to the other machines; only the
    // controlling machine speaks for the creature.
    if (!GameInSession() || uint32_t(m_controllerPlayer) == GameLocalPlayerId())
        m_bSyncWanted = 1;
    m_timedEffectList.RemoveAllOfType(this, kOpcodeCharm, nullptr);
    m_equipedEffectList.RemoveAllOfType(this, kOpcodeCharm, nullptr);
}

void CGameSprite::TurnHostile()
{
    TakeSideUncharmed(255);
    if (CVasGame* game = GameGetGame()) {
        game->RemoveGlobalCreature(m_id);
        game->RemoveFamiliar(m_id);
    }
}

bool CGameSprite::IsPartyMemberOrFamiliar() const
{
    if (IsPartyMember() || GetActiveStats().GetStat(kStatController) != -1)
        return true;
    const CVasGame* game = GameGetGame();
    return game != nullptr && game->m_lstFamiliars.Find(reinterpret_cast<void*>(intptr_t(m_id))) != nullptr;
}
