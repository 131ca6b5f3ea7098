#pragma once
// Effect classes of levels, level drain and proficiencies (EffectsLevels.cpp,
// EffectsLevelDrain.cpp).

#include "tarvon/effects/CGameEffect.h"

class CEffectiveStats;
class CRuleTables;

// Rewrites the first class level: for good on the base statistics, or on
// the current ones while it lasts. param2 chooses how param1 is read.
class CGameEffectLevel : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectLevel)
    static constexpr int32_t kOpcode = 96;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// param1 levels taken while the effect stays on the creature: every pass
// rebuilds levels, experience, saves, THAC0, maximum hit points, spell
// slots, lore and thief skills for the reduced levels. param3 keeps the hit
// points and param4 the experience worked out when the drain took hold.
class CGameEffectLevelDrain : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectLevelDrain)
    static constexpr int32_t kOpcode = 216;
    static constexpr int32_t kPortraitIcon = 53;
    int32_t OnAddSpecific(CGameSprite* target) override;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// Takes every level drain off the creature at once.
class CGameEffectLevelRestoration : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectLevelRestoration)
    static constexpr int32_t kOpcode = 224;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// A proficiency statistic (89 to 134, param2's low 16 bits): set to param1
// (high bits 0) or raised by it.
class CGameEffectProficiency : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectProficiency)
    static constexpr int32_t kOpcode = 233;
    static constexpr int32_t kFirstStat = 89;
    static constexpr int32_t kLastStat = 134;
    int32_t ApplyEffect(CGameSprite* target) override;
};

// A marker the high-level ability screens read; it does nothing itself.
class CGameEffectHighLevelAbility : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectHighLevelAbility)
    static constexpr int32_t kOpcode = 313;
    int32_t ApplyEffect(CGameSprite*) override { return 1; }
};

namespace LevelLoss {

// The experience a class id needs for its component classes' levels in
// `stats`, each lowered by `levels` (not floored): the sum of the
// experience table's cells by component; 0 for class 0 or above 21.
int32_t Experience(const CRuleTables& rules, uint8_t classId, const CEffectiveStats& stats, int32_t levels);

} // namespace LevelLoss
