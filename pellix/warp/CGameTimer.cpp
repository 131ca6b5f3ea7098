/*
 * Links a timer into its screen's list and out again, with a non-null saved position marking it as
 * listed.
 */
#include "pellix/warp/CGameTimer.h"

#include "pellix/warp/CWarp.h"

CGameTimer::CGameTimer(int64_t interval, bool oneShot, bool everyFrame)
    : m_bEveryFrame(everyFrame), m_bOneShot(oneShot), m_nInterval(interval)
{
}

CGameTimer::~CGameTimer()
{
    Stop();
}

void CGameTimer::Start(CWarp* owner)
{
    // Leaving the old list first keeps a restart from listing the timer twice.
    Stop();
    if (!owner)
        return;
    m_pOwner = owner;
    m_position = owner->m_timers.AddTail(this);
    m_bRunning = true;
    m_nAccumulated = 0;
}

void CGameTimer::Stop()
{
    if (m_pOwner && m_position)
        m_pOwner->m_timers.RemoveAt(m_position);
    m_position = nullptr;
    m_bRunning = false;
}
