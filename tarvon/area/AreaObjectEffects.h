#pragma once
// What doors and containers share when effects reach them: the opcodes they
// react to, the texts and the nesting of effect files.

#include <cstdint>

class CGameAIBase;
class CGameArea;
class CGameEffect;
class CGameSprite;

namespace areaeffects {

constexpr int32_t kKnock = 125;
constexpr int32_t kDetectTraps = 150;
constexpr int32_t kApplyEffectFile = 177;
constexpr int32_t kCleanAir = 273;
constexpr int32_t kSummon = 67;
constexpr int32_t kRandomSummon = 127;
constexpr int32_t kCastSpell = 146;
constexpr int32_t kCastSpellAtPoint = 148;
constexpr int16_t kActionCastAtObject = 113;
constexpr int16_t kActionCastAtPoint = 114;
constexpr uint32_t kFeedbackColor = 0xD7C8A0;
constexpr uint32_t kDefaultUnpickableText = 0xF0008F;
constexpr uint32_t kTrapFoundText = 0xF000BE;
constexpr uint32_t kTrapPauseText = 0xF0000B;
constexpr int32_t kTriggerTrapFound = 84;
constexpr int32_t kMaxDepth = 8;

inline uint32_t UnpickableText(uint32_t text)
{
    return text == 0 || text == 0xFFFFFFFF ? kDefaultUnpickableText : text;
}

// The effect file an apply-effect names, with the outer effect's source,
// target, points, duration and timing; null (one log line) past the
// nesting bound or when the file cannot be had.
CGameEffect* NestedEffect(const CGameEffect& outer, int32_t nDepth);
// A found trap: the feedback text when "Effect Text Level" asks for it and
// the automatic pause when "Auto Pause State" does.
void TrapFoundFeedback(int32_t objectId);
// The creature whose detection found the object's trap (the effect's source)
// gets the trap-found trigger naming itself.
void TellTrapFinder(const CGameEffect& effect, int32_t objectId);

// A summoning at the object (opcode 67): the creature of the effect's
// resource joins the area at the open cell nearest the effect's target
// point, on the side parameter 2 gives, and leaves again when the effect
// would end unless the effect is permanent. Null when nothing came.
CGameSprite* SummonCreature(const CGameEffect& effect, CGameArea* area);
// A spell cast at the object (opcode 146): parameter 2 set, the effect's
// source casts it at once; clear, the source is given the casting action.
void CastSpellAtObject(const CGameEffect& effect, const CGameAIBase& object);
// A spell cast at the effect's target point (opcode 148): parameter 2
// set, the object itself casts it at once; clear, the source is given the
// casting action.
void CastSpellAtPoint(const CGameEffect& effect, CGameAIBase& object);

} // namespace areaeffects
