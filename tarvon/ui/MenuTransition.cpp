/*
 * Runs a menu change as a small state machine shared by all functions here. uiStartTransition arms
 * it when both a target and a top menu exist, and otherwise changes the stack at once.
 * uiTransitionFrame then advances it one step per call, swaps the menus midway and finishes
 * through uiResetTransition.
 */
#include "tarvon/ui/MenuTransition.h"

#include "tarvon/ui/MenuRegistry.h"

#include <string>

namespace {

int g_phase = 0; // 0 none, 1 fading out, 2 fading in
int g_alpha = 0;
MenuRecord* g_leave = nullptr;
MenuRecord* g_enter = nullptr;

} // namespace

void uiStartTransition(const char* name, int panel, int state)
{
    MenuRecord* enter = uiFindMenu(name, panel, state);
    MenuRecord* leave = uiGetStackDepth() > 0 ? uiGetStackMenu(uiGetStackTop()) : nullptr;
    if (enter && leave) {
        g_phase = 1;
        g_alpha = 0;
        g_enter = enter;
        g_leave = leave;
    } else if (enter) {
        uiPushMenu(enter->name);
    } else if (leave) {
        uiPopMenu(leave->name);
    }
}

int uiTransitionFrame()
{
    if (g_phase == 0)
        return -1;
    // The value from before the step is returned: a fade yields 0, 75, 150, 225, then 255, 180,
    // 105, 30, then -1. The swap happens in the call that returns 225.
    int drawn = g_alpha;
    g_alpha += g_phase == 1 ? 75 : -75;
    if (g_alpha > 254) {
        g_alpha = 255;
        // Names are copied: popping may run Lua that changes the registry.
        std::string leave = g_leave && g_leave->name ? g_leave->name : "";
        std::string enter = g_enter && g_enter->name ? g_enter->name : "";
        uiPopMenu(leave.c_str());
        uiPushMenu(enter.c_str());
        g_phase = 2;
    } else if (g_alpha < 1) {
        uiResetTransition();
    }
    return drawn;
}

bool uiIsTransitionRunning()
{
    return g_phase != 0;
}

void uiResetTransition()
{
    g_phase = 0;
    g_alpha = 0;
    g_leave = nullptr;
    g_enter = nullptr;
}
