// What the condition and protective-state effects share.

#include "tarvon/effects/ConditionSupport.h"

#include "pellix/base/EngineUtils.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageVisualEffects.h"

namespace ConditionSupport {

namespace {
constexpr int32_t kStatLuck = 32;
// Feedback lines play their text's sound.
constexpr uint8_t kPlayTextSound = 1;
} // namespace

void SetStateBoth(CGameSprite& creature, uint32_t bits)
{
    // Both copies change together, since a reader of m_stateFlags would otherwise miss a bit set
    // only in m_generalState.
    creature.m_baseStats.m_generalState |= bits;
    creature.m_derivedStats.m_stateFlags |= bits;
}

void ClearStateBoth(CGameSprite& creature, uint32_t bits)
{
    // The inverted mask leaves other states alone: flags 0x18 cleared with 0x8 keep 0x10.
    creature.m_baseStats.m_generalState &= ~bits;
    creature.m_derivedStats.m_stateFlags &= ~bits;
}

void RemoveFromBoth(CGameSprite& creature, int32_t opcode, int32_t param2)
{
    // Each list gets its own m_posCurrent, because a position is meaningful only in the list it
    // came from. RemoveIconEffects with icon 13 arrives here as opcode 142, param2 13.
    creature.m_equipedEffectList.RemoveAllOfType(&creature, opcode, creature.m_equipedEffectList.m_posCurrent, param2);
    creature.m_timedEffectList.RemoveAllOfType(&creature, opcode, creature.m_timedEffectList.m_posCurrent, param2);
}

void ShowOverlay(CGameSprite& creature, uint8_t kind, bool shown)
{
    // Nothing is posted only when the overlay is already shown and m_bStatsReady is still zero.
    if (!shown || creature.m_bStatsReady)
        GamePostMessage(new CMessageVisualEffect(kind, 1, creature.m_id, creature.m_id));
}

void AttachOrShowOverlay(const CGameEffect& effect, CGameSprite& creature, uint8_t kind, bool shown)
{
    // A nonzero m_dWFlags selects the resource, and then neither kind nor shown is used.
    if (effect.m_dWFlags != 0) {
        // An invalid name attaches nothing; the statistic stays set.
        creature.AddVisualEffect(effect.m_res);
        return;
    }
    ShowOverlay(creature, kind, shown);
}

int32_t TextLevel()
{
    CVasGame* game = GameGetGame();
    // Without a game the level reads 0, which callers cannot tell from an option set to 0.
    return game != nullptr ? game->GetOptions()->m_nEffectTextLevel : 0;
}

void PostFeedback(CGameSprite& creature, uint32_t textRef)
{
    const uint32_t nameColor = CreatureColors::GetColor(creature.m_baseStats.m_colors[2]);
    GamePostMessage(new CMessageDisplayTextRef(creature.GetNameStrRef(), textRef, int32_t(nameColor),
                                               int32_t(CGameEffect::kFeedbackColor), -1, 0, 0, 0, kPlayTextSound,
                                               creature.m_id, creature.m_id));
}

CGameEffect* MakeAtCreature(CItemEffectRecord& record, const CGameSprite& creature, const CPoint& target)
{
    // The -1 points and ids are placeholders; the fields are filled in below once the effect is
    // known to exist.
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (effect == nullptr)
        return nullptr;
    effect->m_source = creature.m_position;
    effect->m_sourceId = creature.m_id;
    effect->m_originatorId = -1;
    effect->m_target = target;
    return effect;
}

void HandOver(const CGameEffect& maker, CItemEffectRecord& record, CGameSprite& creature)
{
    CGameEffect* effect =
        CGameEffect::CreateFromItemEffect(&record, creature.m_position, creature.m_id, CPoint(-1, -1), -1);
    if (effect == nullptr)
        return;
    // These four fields come from the maker, not the record, and are set before posting because
    // the message then carries the pointer.
    effect->m_casterLevel = maker.m_casterLevel;
    effect->m_school = maker.m_school;
    effect->m_secondaryType = maker.m_secondaryType;
    effect->m_sourceRes = maker.m_sourceRes;
    GamePostMessage(new CMessageAddEffect(effect, 0, creature.m_id, creature.m_id));
}

int32_t BiasedDie(int32_t sides, int32_t bias)
{
    // The biased draw counts from zero, so for six sides 0 to 5 becomes 1 to 6.
    return BiasedRandom(sides, bias) + 1;
}

int32_t RollLuck(const CGameSprite& creature)
{
    // Read from m_previousStats, so changes already made to m_derivedStats do not sway the roll.
    return creature.m_previousStats.GetStat(kStatLuck);
}

} // namespace ConditionSupport
