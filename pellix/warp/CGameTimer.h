#pragma once
// A screen timer: run by its screen once per update (CWarp::UpdateTimers).
// Time counts in units of 1/10000 s; each update adds 10000 / frame rate.

#include "pellix/base/CObject.h"

#include <cstdint>

class CWarp;

class CGameTimer : public CObject {
public:
    CGameTimer() = default;
    // interval: 1/10000 s; 0 and -1 fire on every update.
    CGameTimer(int64_t interval, bool oneShot, bool everyFrame = false);
    ~CGameTimer() override;

    // What the timer does when it fires.
    virtual void Fire() {}

    // Lists the timer with its screen and marks it running (again).
    void Start(CWarp* owner);
    // Takes the timer off its screen's list.
    void Stop();

    bool m_bEveryFrame = false;
    bool m_bOneShot = false;
    bool m_bRunning = false;
    CWarp* m_pOwner = nullptr;
    POSITION m_position = nullptr;
    int64_t m_nInterval = 0;
    int64_t m_nAccumulated = 0;
};
