/*
 * Makes the current arena on first request; retiring moves it to a list that keeps it alive, and
 * the next request makes another.
 */
#include "tarvon/ui/MenuArena.h"

#include <memory>
#include <vector>

namespace {
std::unique_ptr<MenuArena> g_current;
std::vector<std::unique_ptr<MenuArena>> g_retired;
} // namespace

MenuArena& uiMenuArena()
{
    if (!g_current)
        g_current = std::make_unique<MenuArena>();
    return *g_current;
}

void uiRetireMenuArena()
{
    if (g_current)
        g_retired.push_back(std::move(g_current));
}
