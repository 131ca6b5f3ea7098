#pragma once
// The debug console and the cheats as Lua sees them: objects without state
// whose commands reach the running game through the world screen. A line
// typed into the console runs as Lua on the console object C. Only the
// commands that the world screen's console services carry are offered so
// far.

#include "pellix/base/CString.h"

#include <cstdint>

class CLUAConsole {
public:
    // A white line in the message box.
    void DisplayText(const CString& text);
    // The selection travels to the area when its area resource exists;
    // else the missing-file message.
    void MoveToArea(const CString& areaName);
    void SetCurrentXP(int32_t experience);
    // 0 the in-game lobby, 1 the chapter screen; other numbers nothing.
    void CreateEngine(int32_t screen);
    void AddGold(int32_t amount);
};

class CLUACheats {
public:
    static constexpr int32_t kAurumGold = 500;
    void Aurum();
};
