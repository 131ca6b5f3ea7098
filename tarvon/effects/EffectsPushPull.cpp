// Pushes and pulls: the effect leaves a move in the regenerated list of the
// creature's statistics at every pass, the move steps the creature.

#include "tarvon/effects/EffectsMovement.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CPersistantEffectMove.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

namespace {

constexpr int32_t kPushStatMagicResistance = 18;

// Bodies too big to be moved, unless they belong to the party.
constexpr uint16_t kPushUnmovable[] = {0x1100, 0x1200, 0x1201, 0x1202, 0x1203, 0x1204, 0x1205, 0x1206, 0x1207,
                                   0x1208, 0x1300, 0x7300, 0x7302, 0x7310, 0x7312, 0x7314, 0x7320, 0x7F2E,
                                   0x7F32, 0x7F3B, 0x7F3C, 0x7F3D, 0x7F3E, 0x7F3F, 0xE0F0};

bool PushFromSpell(const CResRef& source)
{
    const char* name = source.GetResRefStr().GetString();
    return std::toupper(static_cast<unsigned char>(name[0])) == 'S' &&
           std::toupper(static_cast<unsigned char>(name[1])) == 'P';
}

} // namespace

bool CGameEffectPushPull::IsUnmovableAnimation(uint16_t animationId)
{
    return std::find(std::begin(kPushUnmovable), std::end(kPushUnmovable), animationId) != std::end(kPushUnmovable);
}

int32_t CGameEffectPushPull::CheckSave(CGameSprite* target, uint8_t* saveRolls, uint8_t* resistRoll)
{
    CVasGame* game = GameGetGame();
    if (target != nullptr && game != nullptr && game->GetPortraitSlot(target->m_id) == -1 &&
        IsUnmovableAnimation(target->m_animationId))
        return 0;
    return CGameEffect::CheckSave(target, saveRolls, resistRoll);
}

int32_t CGameEffectPushPull::ApplyEffect(CGameSprite* target)
{
    if (PushFromSpell(m_sourceRes)) {
        // Stored back, so every pass shrinks it again.
        const int32_t resistance = StatisticScheme::GetStat(target->m_derivedStats, kPushStatMagicResistance);
        const double scaled = std::trunc(double(m_effectAmount) * (100.0 - double(resistance)) / 100.0);
        m_effectAmount = int32_t(std::clamp(scaled, -2147483648.0, 2147483647.0));
        // Nothing left to move with. The pass goes on: stopping it here
        // would hold back every later effect of the creature while this
        // one lasts.
        if (m_effectAmount == 0)
            return 1;
    }
    auto* move = new CPersistantEffectMove();
    move->m_speed = m_effectAmount;
    move->m_id = m_sourceId;
    switch (m_dWFlags) {
    case 2:
        move->m_reference = m_source;
        move->m_referenceId = m_sourceId;
        break;
    case 3:
        move->m_direction = CPersistantEffectMove::kTowards;
        move->m_reference = m_target;
        break;
    case 4:
        move->m_direction = CPersistantEffectMove::kTowards;
        move->m_reference = m_source;
        move->m_referenceId = m_sourceId;
        break;
    default: move->m_reference = m_target; break;
    }
    target->m_derivedStats.m_regeneratedEffects.AddTail(move);
    return 1;
}
