#pragma once
// The engine-wide identity record: who the engine says it is and which game
// variant it runs. Read by many parts; set by start-up and engine.lua.

#include "pellix/base/CString.h"

#include <cstdint>

struct EngineIdentity {
    CString displayName = "Vastrium Engine - Ostrel";
    uint32_t buildNumber = 0;
    uint8_t logging = 0;
    uint8_t forceLocalAddress = 0;
    // 2: the sibling game's variants; 1: imported saves go elsewhere.
    int32_t engineMode = 0;
    uint8_t standalone = 0;
};

extern EngineIdentity g_engineIdentity;

extern const char kDefaultEngineDisplayName[];
