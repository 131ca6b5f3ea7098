/*
 * Supplies the base screen's default behaviour and runs its timers. An update turns the frame rate
 * into a time step, adds it to the timers that wait for an interval and fires those that have
 * reached it. Timers join and leave the list through CGameTimer, which keeps the list position on
 * the timer.
 */
#include "pellix/warp/CWarp.h"

#include "pellix/app/CPellix.h"
#include "pellix/app/FrameRate.h"
#include "pellix/warp/CGameTimer.h"
#include "pellix/warp/CKeyRepeatEntry.h"

CPellix* CWarp::s_pApplication = nullptr;

CWarp::CWarp()
{
    if (!s_pApplication)
        s_pApplication = g_pPellix;
}

CWarp::~CWarp()
{
    // The timers outlive the list; they only forget where they were listed.
    POSITION position = m_timers.GetHeadPosition();
    while (position) {
        auto* timer = static_cast<CGameTimer*>(m_timers.GetNext(position));
        if (timer && timer->m_pOwner == this) {
            // With no position left, a later Stop does not reach into this destroyed list.
            timer->m_position = nullptr;
            timer->m_bRunning = false;
        }
    }
    m_timers.RemoveAll();
}

void CWarp::SelectEngine(CWarp* engine)
{
    if (g_pPellix)
        g_pPellix->SelectEngine(engine);
}

bool CWarp::PreFilterEvent(SDL_Event&)
{
    return false;
}

void CWarp::UpdateTimers()
{
    unsigned rate = PellixGetFrameRate();
    // At 30 frames a second the step is 333; a rate of 0 adds no time.
    int64_t step = rate ? int64_t(10000u / rate) : 0;
    POSITION position = m_timers.GetHeadPosition();
    while (position) {
        // Taken before the timer runs: a timer may take itself off the list.
        auto* timer = static_cast<CGameTimer*>(m_timers.GetNext(position));
        if (!timer)
            continue;
        if (timer->m_bEveryFrame) {
            timer->Fire();
        } else {
            timer->m_nAccumulated += step;
            if (timer->m_nAccumulated < timer->m_nInterval)
                continue;
            timer->Fire();
            // The excess carries over: interval 500 with step 333 fires at 666 and keeps 166.
            if (timer->m_nInterval != 0)
                timer->m_nAccumulated %= timer->m_nInterval;
        }
        // Fire may have stopped the timer already, leaving no position to remove.
        if (timer->m_bOneShot && timer->m_pOwner && timer->m_bRunning && timer->m_position) {
            timer->m_bRunning = false;
            timer->m_pOwner->m_timers.RemoveAt(timer->m_position);
            timer->m_position = nullptr;
        }
    }
}

void CWarp::ResetKeyRepeatCounts()
{
    CKeyRepeatEntry* entries = GetKeyRepeatEntries();
    int32_t count = GetKeyRepeatCount();
    for (int32_t i = 0; entries && i < count; ++i)
        entries[i].m_nRepeatCount = 0;
}
