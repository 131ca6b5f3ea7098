#pragma once
// What the condition and protective-state effects share: state bits written
// in both the base and the current statistics, removals from both effect
// lists that spare the entry being stepped, the overlay messages, the
// feedback line, and effects built from a 48-byte record and given to the
// creature at its own place. Used by those effect classes only.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"

#include <cstdint>

class CGameSprite;

namespace ConditionSupport {

constexpr int32_t kOpcodePortraitIcon = 142;
constexpr uint32_t kTextShort = 0x8;

// State bits.
constexpr uint32_t kAsleep = 0x1;
constexpr uint32_t kBerserk = 0x2;
constexpr uint32_t kPanic = 0x4;
constexpr uint32_t kStunned = 0x8;
constexpr uint32_t kInvisible = 0x10;
constexpr uint32_t kHelpless = 0x20;
constexpr uint32_t kFrozen = 0x40;
constexpr uint32_t kPetrified = 0x80;
constexpr uint32_t kDead = 0x800;
constexpr uint32_t kSilenced = 0x1000;
constexpr uint32_t kCharmed = 0x2000;
constexpr uint32_t kHasted = 0x8000;
constexpr uint32_t kSlowed = 0x10000;
constexpr uint32_t kInfravision = 0x20000;
constexpr uint32_t kBlind = 0x40000;
constexpr uint32_t kFeebleMinded = 0x100000;
constexpr uint32_t kNonDetectable = 0x200000;
constexpr uint32_t kImprovedInvisible = 0x400000;
constexpr uint32_t kBlurred = 0x20000000;
constexpr uint32_t kMirrorImages = 0x40000000;
constexpr uint32_t kConfused = 0x80000000;

// Derived statistics by id.
constexpr int32_t kStatMaxHitPoints = 1;
constexpr int32_t kStatArmorClass = 2;
constexpr int32_t kStatThac0 = 7;
constexpr int32_t kStatIntoxication = 31;
constexpr int32_t kStatIntelligence = 38;
constexpr int32_t kStatDamageBonus = 50;
constexpr int32_t kStatSpellFailureArcane = 51;
constexpr int32_t kStatSpellFailureDivine = 52;
constexpr int32_t kStatHeld = 58;
constexpr int32_t kStatEntangled = 62;
constexpr int32_t kStatSanctuary = 63;
constexpr int32_t kStatMinorGlobe = 64;
constexpr int32_t kStatShieldGlobe = 65;
constexpr int32_t kStatGrease = 66;
constexpr int32_t kStatWeb = 67;
constexpr int32_t kStatCastingLevelArcane = 79;
constexpr int32_t kStatSeeInvisible = 81;
constexpr int32_t kStatStoneSkins = 88;
constexpr int32_t kStatCheckForBerserk = 142;
constexpr int32_t kStatBerserkStage1 = 143;
constexpr int32_t kStatBerserkStage2 = 144;
constexpr int32_t kStatCharmed = 149;
constexpr int32_t kStatHasteKind1 = 155;
constexpr int32_t kStatHasteKind2 = 185;
constexpr int32_t kStatStoneSkinsGolem = 199;

// Portrait icons.
constexpr int32_t kIconCharmed = 0;
constexpr int32_t kIconDominated = 1;
constexpr int32_t kIconDominatedQuiet = 43;
constexpr int32_t kIconBerserk = 4;
constexpr int32_t kIconBlind = 8;
constexpr int32_t kIconHeld = 13;
constexpr int32_t kIconAsleep = 14;
constexpr int32_t kIconPanic = 36;
constexpr int32_t kIconHasted = 38;
constexpr int32_t kIconSlowed = 41;
constexpr int32_t kIconStunned = 55;
constexpr int32_t kIconStoneSkins = 80;
constexpr int32_t kIconHastedKind1 = 110;

// Spell states.
constexpr int kSpellStateBerserkConstant = 33;
constexpr int kSpellStateNoWake = 36;
constexpr int kSpellStateDeaf = 38;
constexpr int kSpellStateSleepSpecial = 249;

inline bool IsPermanent(const CGameEffect& effect)
{
    return effect.m_durationType == CGameEffect::kTimingPermanent;
}
// Base and current state flags.
void SetStateBoth(CGameSprite& creature, uint32_t bits);
void ClearStateBoth(CGameSprite& creature, uint32_t bits);
// Every effect of the opcode (param2 -1 any) leaves both lists; each list's
// entry being stepped is spared.
void RemoveFromBoth(CGameSprite& creature, int32_t opcode, int32_t param2 = -1);
// The portrait-icon effects of that icon.
inline void RemoveIconEffects(CGameSprite& creature, int32_t icon)
{
    RemoveFromBoth(creature, kOpcodePortraitIcon, icon);
}
// Posts the overlay switch of the kind, on, when the overlay is not shown
// yet or the creature's statistics have settled once (so that from then on
// every pass repeats it for machines that missed it).
void ShowOverlay(CGameSprite& creature, uint8_t kind, bool shown);
// Attaches the effect's resource as a visual when param2 asks for it,
// otherwise shows the overlay.
void AttachOrShowOverlay(const CGameEffect& effect, CGameSprite& creature, uint8_t kind, bool shown);
// The game option "Effect Text Level".
int32_t TextLevel();
// A feedback line over the creature, in the form of the base feedback line.
void PostFeedback(CGameSprite& creature, uint32_t textRef);
// An effect of the record made at the creature: source point and id the
// creature's, originator -1 and target point the one given. Null when the
// record's opcode has no class.
CGameEffect* MakeAtCreature(CItemEffectRecord& record, const CGameSprite& creature, const CPoint& target);
// An effect of the record, made from the creature with no target point,
// carrying the maker's caster level, school, secondary type and source
// resource, posted to the creature's controller.
void HandOver(const CGameEffect& maker, CItemEffectRecord& record, CGameSprite& creature);
// One die of `sides` that leans with `bias`, 1 to `sides`.
int32_t BiasedDie(int32_t sides, int32_t bias);
// The luck the creature's rolls lean with.
int32_t RollLuck(const CGameSprite& creature);

} // namespace ConditionSupport
