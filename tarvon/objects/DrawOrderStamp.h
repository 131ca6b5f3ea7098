#pragma once

// A count renewed by every change that can alter the order or the contents
// of an area's front list as its re-sort reads them: an object's position,
// its id or list node, a registry entry set or freed, and the draw lists'
// own edits. A front list found in order at one count is still in order
// while the count stands, so a still scene (a paused game re-sorts every
// fifth tick, which is every frame) need not walk it again.
//
// Whoever writes CGameObject::m_position or m_drawListPosition, or edits a
// draw list in place, renews it. An object's id is given once, right after
// its registry entry is set, which renews it already.

#include <cstdint>

inline uint64_t g_drawOrderStamp = 1;

inline void DrawOrderRenew()
{
    ++g_drawOrderStamp;
}

inline uint64_t DrawOrderStamp()
{
    return g_drawOrderStamp;
}
