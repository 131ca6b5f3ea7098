// Effects on what a creature may memorise and cast: more memorisation
// slots, action-bar buttons and spell types taken away or given back, used
// spells lost and regained.

#include "tarvon/effects/EffectsSpellCasting.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/ui/CButtonData.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Changes how many spells a creature may memorise, which buttons and spell types it may use, and
// which memorised copies are still castable. The slot and disabling effects write into the
// target's derived statistics and do not mark themselves done. The enabling, loss and regain
// effects act once and set m_done. Loss and regain work on the memorised copies themselves,
// through the castable bit of each copy, and search from the highest spell level down.
constexpr uint32_t kCastable = 0x1;
constexpr int32_t kMemorizeOneLevel = 0x200;
constexpr int32_t kMemoryMageLevels9 = 9;
constexpr int32_t kMemoryPriestLevels7 = 7;
constexpr uint8_t kClassSorcerer = 19;
constexpr uint8_t kClassShaman = 21;
constexpr int32_t kAllButtons = 0xFF;

// Both slot counts of a memorisation level change together, wrapping at 16
// bits.
void Scale(CCreatureFileMemorizedSpellLevel& level, int32_t factor, int32_t add)
{
    // The sum is made in 32 bits and then cut to 16, so a count of 3 with factor 1 and add -4
    // becomes 65535, not -1.
    level.m_nMemorizableSpells = uint16_t(level.m_nMemorizableSpells * factor + add);
    level.m_nMemorizableSpellsAfterEffects = uint16_t(level.m_nMemorizableSpellsAfterEffects * factor + add);
}

// param2 picks the mode: 0x200 doubles the one level param1 names, 0 doubles levels 1 to param1,
// and any other value is a bit mask of levels that each gain param1 slots.
void RaiseMemorization(CCreatureFileMemorizedSpellLevel* levels, int32_t count, int32_t param1, int32_t param2)
{
    // Tested before the mask case, since 0x200 read as a mask is bit 9, beyond the 9 mage and 7
    // priest levels, and would pick no level.
    if (param2 == kMemorizeOneLevel) {
        if (param1 >= 1 && param1 <= count)
            Scale(levels[param1 - 1], 2, 0);
    } else if (param2 == 0) {
        // A param1 of 0 or less doubles nothing, and one above the count is cut to it: 12 doubles
        // all 9 mage levels.
        for (int32_t level = 0; level < std::min(param1, count); ++level)
            Scale(levels[level], 2, 0);
    } else {
        // Bit 0 is level 1, so param2 5 with param1 2 gives two more slots to levels 1 and 3. A
        // level whose m_nMemorizableSpells is 0 is passed over, so this mode cannot open a new
        // level.
        for (int32_t bit = 0; bit < count; ++bit)
            if ((uint32_t(param2) >> bit & 1) && levels[bit].m_nMemorizableSpells != 0)
                Scale(levels[bit], 1, param1);
    }
}

// The notice of a disabled spell type for a party member of the classes
// that cast it, on the machine of its player only.
void NoticeDisabledType(CGameSprite& creature, const CGameEffect& effect, std::initializer_list<uint8_t> classes,
                        int32_t feedback, uint32_t inventoryText)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || game->GetPortraitSlot(creature.m_id) == -1)
        return;
    bool caster = false;
    for (uint8_t klass : classes)
        caster = caster || creature.GetAIType().HasClass(klass);
    if (!caster)
        return;
    // This condition governs the feedback line only. The inventory text further down depends just
    // on that screen being the active one.
    if (effect.m_special == 0 && (!GameInSession() || CVasGame::IsControlledHere(&creature)))
        game->DisplayFeedback(feedback, 0);
    CTarvonPellix* app = g_pTarvonPellix;
    if (app != nullptr && app->m_pScreenInventory != nullptr &&
        app->GetActiveEngine() == static_cast<CWarp*>(app->m_pScreenInventory))
        app->m_pScreenInventory->ShowInventoryError(inventoryText);
}

} // namespace

int32_t CGameEffectSpellMemorizationMage::ApplyEffect(CGameSprite* target)
{
    RaiseMemorization(target->m_derivedStats.m_memorizedSpellsLevelArcane, kMemoryMageLevels9, m_effectAmount, m_dWFlags);
    return 1;
}

int32_t CGameEffectSpellMemorizationCleric::ApplyEffect(CGameSprite* target)
{
    RaiseMemorization(target->m_derivedStats.m_memorizedSpellsLevelDivine, kMemoryPriestLevels7, m_effectAmount,
                      m_dWFlags);
    return 1;
}

int32_t CGameEffectDisableButton::ApplyEffect(CGameSprite* target)
{
    // The index comes straight from the effect, so it is checked before the array is written; a
    // value out of range disables nothing.
    if (m_dWFlags >= 0 && m_dWFlags < CEffectiveStats::kDisableButtonCount)
        target->m_derivedStats.m_disableButton[m_dWFlags] = 1;
    return 1;
}

int32_t CGameEffectEnableButton::ApplyEffect(CGameSprite* target)
{
    if (m_dWFlags < 0 || m_dWFlags >= CEffectiveStats::kDisableButtonCount)
        return 1;
    // Clearing the flag is not enough: a disabling effect still on either list would set it again
    // when next applied, so those are removed too.
    target->m_derivedStats.m_disableButton[m_dWFlags] = 0;
    for (CGameEffectList* list : {&target->m_equipedEffectList, &target->m_timedEffectList})
        list->RemoveAllOfType(target, CGameEffectDisableButton::kOpcode, list->m_posCurrent, m_dWFlags, m_res);
    m_done = 1;
    return 1;
}

int32_t CGameEffectDisableSpellType::ApplyEffect(CGameSprite* target)
{
    if (m_dWFlags >= 0 && m_dWFlags < CEffectiveStats::kDisableSpellTypeCount)
        target->m_derivedStats.m_disableSpellType[m_dWFlags] = 1;
    // The type is disabled on every application, but the notice is tried only on the first.
    // m_firstCall is cleared even if the creature turns out not to qualify for a notice.
    if (!m_firstCall)
        return 1;
    m_firstCall = 0;
    if (m_dWFlags == 0)
        NoticeDisabledType(*target, *this, {1, kClassSorcerer, 5}, 11, 0xF000CC);
    else if (m_dWFlags == 1)
        NoticeDisabledType(*target, *this, {3, 11, kClassShaman, 6, 12}, 12, 0xF000A5);
    return 1;
}

// The order is fixed, not drawn: level 9 downward, each list from its head. With an amount of 3,
// two castable copies at level 9 and five at level 8, both level 9 copies go and then the first
// castable one of level 8.
int32_t CGameEffectRemoveRandomSpell::ApplyEffect(CGameSprite* target)
{
    int32_t left = m_effectAmount;
    for (int32_t level = kMemoryMageLevels9; level >= 1 && left > 0; --level) {
        auto& list = target->m_memorizedSpellsMage[level - 1];
        for (POSITION at = list.GetHeadPosition(); at != nullptr && left > 0;) {
            CCreatureFileMemorizedSpell* copy = list.GetNext(at);
            // Copies already spent do not use up the amount.
            if (!(copy->m_flags & kCastable))
                continue;
            --left;
            // A spontaneous caster's copies stand for the level: it goes
            // as a whole.
            if (target->GetAIType().GetClass() == kClassSorcerer)
                target->DepleteSpellLevelMage(level, CResRef(), 1);
            else
                copy->m_flags &= ~kCastable;
        }
    }
    m_done = 1;
    return 1;
}

int32_t CGameEffectRememorizeSpell::ApplyEffect(CGameSprite* target)
{
    // Set first, so that every return below ends the effect, even when nothing is restored.
    m_done = 1;
    const bool mage = m_dWFlags == 0;
    if ((!mage && m_dWFlags != 1) || m_effectAmount < 1)
        return 1;
    const int32_t top = mage ? kMemoryMageLevels9 : kMemoryPriestLevels7;
    const uint8_t spontaneous = mage ? kClassSorcerer : kClassShaman;
    // Gives back one copy, or one level for a spontaneous caster, from the highest level at or
    // below m_effectAmount that has a spent copy. An amount of 12 starts at 9 for mage spells and
    // at 7 for priest spells.
    for (int32_t level = std::min(top, m_effectAmount); level >= 1; --level) {
        auto& list = mage ? target->m_memorizedSpellsMage[level - 1] : target->m_memorizedSpellsPriest[level - 1];
        for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
            CCreatureFileMemorizedSpell* copy = list.GetNext(at);
            if (copy->m_flags & kCastable)
                continue;
            if (target->GetAIType().GetClass() == spontaneous) {
                if (mage)
                    target->RestoreSpellLevelMage(level, CResRef(), 1);
                else
                    target->RestoreSpellLevelPriest(level, CResRef(), 1);
                return 1;
            }
            // The derived counts are used, so slots changed by other effects are taken into
            // account.
            const CCreatureFileMemorizedSpellLevel& slots =
                mage ? target->m_derivedStats.m_memorizedSpellsLevelArcane[level - 1]
                     : target->m_derivedStats.m_memorizedSpellsLevelDivine[level - 1];
            if (slots.m_nMemorizableSpells != 0)
                copy->m_flags |= kCastable;
            CButtonData key;
            key.m_nKind = CButtonData::kKindSpell;
            key.m_resRef = CResRef(reinterpret_cast<const uint8_t*>(copy->m_spellId));
            target->UpdateQuickSlotCount(key, 1, 0, 0);
            target->RefreshButtonArray(kAllButtons);
            return 1;
        }
    }
    return 1;
}
