// Dispels: the effects they take off a creature, the conjured weapon they
// may take with them (the worn items' own effects come back), the message
// naming the school or secondary type, and the colours rebuilt.

#include "tarvon/effects/EffectsDispel.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageTextDisplay.h"

#include <algorithm>

namespace {

using Walk = bool (CGameEffectList::*)(CGameSprite*, int32_t, POSITION, int32_t, bool&);

// The conjured weapon goes and the worn items' effects come back, so item
// effects a dispel took return.
void ItemStep(CGameSprite& creature)
{
    // The dispel runs while its list is being stepped: a statistics pass
    // the item changes ask for waits for the next round, as inside a pass,
    // or it would step (and free) the dispel under itself.
    const uint8_t inForce = creature.m_bUseCurrentStats;
    creature.m_bUseCurrentStats = 0;
    creature.UnequipAll(1);
    creature.RemoveItemFromSlot(CGameSprite::kSlotMagicWeapon, 1);
    creature.EquipAll(1);
    creature.m_bUseCurrentStats = inForce;
    creature.m_bStatsChanged = 1;
}

void Finish(CGameEffect& dispel, CGameSprite& creature)
{
    creature.m_bColorsChanged = 1;
    creature.m_bColorRangesChanged = 1;
    creature.m_bColorResetWanted = 1;
    dispel.m_done = 1;
    dispel.m_bRecompute = 1;
}

// The walk over both lists, timed first; the item step when a created
// weapon's effect went, the message when anything went.
void DispelByValue(CGameEffect& dispel, CGameSprite& creature, Walk walk, bool school, bool onlyNamed)
{
    bool removed = false;
    bool weapon = false;
    for (CGameEffectList* list : {&creature.m_timedEffectList, &creature.m_equipedEffectList})
        weapon = (list->*walk)(&creature, dispel.m_dWFlags, list->m_posCurrent, dispel.m_effectAmount, removed) ||
                 weapon;
    if (weapon)
        ItemStep(creature);
    if (removed) {
        CVasGame* game = GameGetGame();
        if (game != nullptr) {
            const C2DATable& table = school ? game->m_ruleTables.m_tabMSCHOOL : game->m_ruleTables.m_tabMSECTYPE;
            const auto message = int32_t(table.GetAtLong(0, dispel.m_dWFlags));
            if (!onlyNamed || message != -1)
                GamePostMessage(new CMessageDisplayTextRef(
                    creature.GetNameStrRef(), uint32_t(message),
                    int32_t(CreatureColors::GetColor(creature.m_baseStats.m_colors[2])),
                    int32_t(CGameEffect::kFeedbackColor), -1, 0, 0, 0, 1, creature.m_id, creature.m_id));
        }
    }
    Finish(dispel, creature);
}

} // namespace

int32_t CGameEffectDispelEffects::ApplyEffect(CGameSprite* target)
{
    // One roll for the whole dispel, against the target's highest caster level.
    const auto roll = int32_t((uint32_t(PellixRand() & 0x7FFF) * 100) >> 15);
    const CEffectiveStats& stats = target->GetActiveStats();
    const uint8_t klass = target->GetAIType().GetClass();
    const int32_t targetLevel =
        std::max<int32_t>(1, std::max(stats.GetArcaneCasterLevel(klass), stats.GetDivineCasterLevel(klass)));
    // The dispellable effects of both lists by the dispel's level.
    const int32_t mode = m_dWFlags & 0xFFFF;
    const int32_t dispelLevel = mode == 1 ? (m_casterLevel & 0xFF) : (m_effectAmount & 0xFF);
    for (CGameEffectList* list : {&target->m_timedEffectList, &target->m_equipedEffectList})
        list->RemoveDispellableEffects(target, list->m_posCurrent, true, mode != 0, roll, dispelLevel);
    // The magic items too: always in mode 0, by a roll against the level
    // difference in mode 2.
    const int32_t itemMode = int32_t(uint32_t(m_dWFlags) >> 16);
    bool items = itemMode == 0;
    if (itemMode == 2) {
        const int32_t full = mode == 1 ? m_casterLevel : m_effectAmount;
        const int64_t step = targetLevel > full ? 10 : 5;
        items = mode == 0 || roll >= 50 + step * int32_t(uint32_t(targetLevel) - uint32_t(full));
    }
    if (items)
        ItemStep(*target);
    // Done: the colours are reset and the statistics rebuilt.
    Finish(*this, *target);
    return 1;
}

int32_t CGameEffectDispelSchool::ApplyEffect(CGameSprite* target)
{
    DispelByValue(*this, *target, &CGameEffectList::RemoveBySchool, true, false);
    return 1;
}

int32_t CGameEffectDispelSecondaryType::ApplyEffect(CGameSprite* target)
{
    DispelByValue(*this, *target, &CGameEffectList::RemoveBySecondaryType, false, true);
    return 1;
}

int32_t CGameEffectDispelSchoolOne::ApplyEffect(CGameSprite* target)
{
    DispelByValue(*this, *target, &CGameEffectList::RemoveStrongestBySchool, true, false);
    return 1;
}

int32_t CGameEffectDispelSecondaryTypeOne::ApplyEffect(CGameSprite* target)
{
    DispelByValue(*this, *target, &CGameEffectList::RemoveStrongestBySecondaryType, false, false);
    return 1;
}
