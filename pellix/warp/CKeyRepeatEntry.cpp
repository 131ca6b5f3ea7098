/*
 * Sets a key's repeat delay and rate, replacing each zero with the default, and restarts its
 * count.
 */
#include "pellix/warp/CKeyRepeatEntry.h"

#include "pellix/app/CPellix.h"

CKeyRepeatEntry::CKeyRepeatEntry(uint32_t keyCode, uint8_t delay, uint8_t rate) : m_nKeyCode(keyCode)
{
    Reset(delay, rate);
}

void CKeyRepeatEntry::Reset(uint8_t delay, uint8_t rate)
{
    // Without an application object the defaults are computed directly.
    CPellixKeyRepeatDefaults defaults = g_pPellix ? g_pPellix->GetKeyRepeatDefaults() : ComputeKeyRepeatDefaults();
    m_nDelay = delay ? delay : uint8_t(defaults.delay);
    m_nRate = rate ? rate : uint8_t(defaults.rate);
    m_nRepeatCount = 0;
}
