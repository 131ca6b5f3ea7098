#pragma once
// A call-result holder: waits for the result of one library call and runs a
// member function of its owner with it. Registering a new call replaces
// (unregisters) the one still pending. The owner P offers
// RegisterCallResult/UnregisterCallResult over the library's entry points.

#include "pellix/steam/SteamApi.h"

template <class P, class T>
class CCallResult : public CCallbackBase {
public:
    using Handler = void (P::*)(T* result, bool ioFailure);

    CCallResult() { m_iCallback = T::k_iCallback; }
    ~CCallResult() override { Cancel(); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;

    void Set(SteamAPICall call, P* owner, Handler handler)
    {
        Cancel();
        m_pObj = owner;
        m_Func = handler;
        m_hAPICall = call;
        if (call != 0 && owner != nullptr)
            owner->RegisterCallResult(this, call);
    }
    void Cancel()
    {
        if (m_hAPICall != 0 && m_pObj != nullptr)
            m_pObj->UnregisterCallResult(this, m_hAPICall);
        m_hAPICall = 0;
    }
    bool IsActive() const { return m_hAPICall != 0; }
    SteamAPICall GetCall() const { return m_hAPICall; }

    void Run(void* result) override
    {
        if (m_pObj == nullptr)
            return;
        m_hAPICall = 0;
        (m_pObj->*m_Func)(static_cast<T*>(result), false);
    }
    void Run(void* result, bool ioFailure, SteamAPICall call) override
    {
        if (call != m_hAPICall || m_pObj == nullptr)
            return;
        m_hAPICall = 0;
        (m_pObj->*m_Func)(static_cast<T*>(result), ioFailure);
    }
    int GetCallbackSizeBytes() override { return int(sizeof(T)); }

private:
    SteamAPICall m_hAPICall = 0;
    P* m_pObj = nullptr;
    Handler m_Func = nullptr;
};
