#pragma once
// A creature's derived statistics. So far the three class level counters
// and the rule that maps a component class of a class id onto one of them;
// the rest comes with the creature actions and combat.

#include <cstdint>

class CEffectiveStats {
public:
    // The level counter (1, 2 or 3) holding component class `component`
    // within class id `classId`.
    static int LevelFieldIndex(uint8_t classId, uint8_t component);
    uint16_t& GetLevelField(uint8_t classId, uint8_t component);
    uint8_t GetClassLevel(uint8_t classId, uint8_t component) const;
    void SetClassLevel(uint8_t classId, uint8_t component, uint16_t level);

    uint16_t m_level1 = 0;
    uint16_t m_level2 = 0;
    uint16_t m_level3 = 0;
};
