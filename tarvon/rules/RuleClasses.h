#pragma once
// Class facts the rule lookups share: base and multi-classes, their
// components in the rules' order, and the creature behind an object id.

#include <cstdint>

class CGameSprite;

namespace RuleClasses {

enum : uint8_t {
    kMage = 1, kFighter = 2, kCleric = 3, kThief = 4, kBard = 5, kPaladin = 6, kDruid = 11, kRanger = 12,
    kSorcerer = 19, kMonk = 20, kShaman = 21,
};

// The base classes: 1-6, 11, 12, 19, 20 and 21.
bool IsBaseClass(uint8_t nClass);
// 7-10 and 13-18.
bool IsMultiClass(uint8_t nClass);
// The components of a multi-class in the rules' order (7: fighter, mage ...);
// 0 for any other class id.
int MultiClassComponents(uint8_t nClass, uint8_t* pComponents);
// The creature registered under the id, or null (no game, gone, not a creature).
CGameSprite* FindCreature(int32_t nId);
// The current and former class of the creature's current type (the type it
// keeps, m_liveType, which may differ from the AI type of the moment), read
// with the creature's own class flags: both the class id unless it is
// dual-classed.
void CurrentTypeClasses(const CGameSprite& creature, uint8_t& nCurrent, uint8_t& nFormer);

} // namespace RuleClasses
