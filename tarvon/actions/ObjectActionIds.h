#pragma once
// Names of the object action ids the dispatcher and its handlers carry out
// here, and the units they share.

#include <cstdint>

namespace ObjectAction {

enum : int16_t {
    kNone = 0,
    kFail = 1,
    kSetVariable = 30,
    kChangeScript = 60,
    kStartTimer = 61,
    kSignal = 62,
    kWaitSeconds = 63,
    kWaitTicks = 83,
    kNoInterrupt = 86,
    kShout = 106,
    kIncrementVariable = 109,
    kCastAtObject = 113,
    kCastAtPoint = 114,
    kSetTimerVariable = 115,
    kCutScene = 120,
    kStopOthers = 123,
    kSecondLookUp = 160,
    kTakeNext = 178,
    kCastAtObjectNow = 181,
    kWaitSecondsToo = 205,
    kShoutArea = 212,
    kCastAtObjectSurging = 240,
    kTokenText = 247,
    kTokenName = 248,
    kSetRealTimeVariable = 268,
    kSetGlobal = 307,
    kTokenVariable = 335,
    kCastAtPointNow = 337,
    kRollVariable = 364,
    kRandomWait = 368,
    kRandomTimer = 369,
    kRandomTimeVariable = 377,
    kSetBits = 404,
    kClearBits = 405,
    kAddOnce = 446,
    kWaitFrames = 469,
};

constexpr int32_t kTicksPerSecond = 15;
// A variable reference in one string: six characters of scope, then the
// name.
constexpr int kScopeLength = 6;

} // namespace ObjectAction
