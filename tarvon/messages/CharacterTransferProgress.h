#pragma once
// The progress bar of a character transfer: shown from the first slot
// handled with its text, advanced by a fixed step per slot, and switched
// off with the application's counter reset at the end.

#include "pellix/app/CLoadingProgress.h"
#include "pellix/app/CTarvonPellix.h"

#include <cstdint>

class CharacterTransferProgress {
public:
    static constexpr int32_t kStep = 500000;

    CharacterTransferProgress(bool shown, int32_t text) : m_bShown(shown), m_text(text) {}
    CharacterTransferProgress(const CharacterTransferProgress&) = delete;
    CharacterTransferProgress& operator=(const CharacterTransferProgress&) = delete;
    ~CharacterTransferProgress()
    {
        CLoadingProgress* progress = Record();
        if (!m_bStarted || !progress)
            return;
        progress->m_bytesA[0] = 0;
        progress->Reset();
    }

    // The bar appears with the first slot that is transferred.
    void Begin()
    {
        CLoadingProgress* progress = Record();
        if (m_bStarted || !progress)
            return;
        m_bStarted = true;
        progress->m_nValues[CLoadingProgress::kText] = m_text;
        progress->m_bytesA[0] = 1;
    }
    void Step()
    {
        if (CLoadingProgress* progress = Record(); progress && m_bStarted)
            progress->Advance(kStep);
    }

private:
    CLoadingProgress* Record() const { return m_bShown && g_pTarvonPellix ? &g_pTarvonPellix->m_loadingProgress : nullptr; }

    bool m_bShown;
    int32_t m_text;
    bool m_bStarted = false;
};
