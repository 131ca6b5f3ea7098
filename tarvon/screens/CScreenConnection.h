#pragma once
// The connection screen: shows why a session ended.

#include "tarvon/screens/CTarvonEngine.h"

class CScreenConnection : public CTarvonEngine {
public:
    CScreenConnection() : CTarvonEngine(kFullKeyTable) {}
    static constexpr const char* kInfoPopup = "POPUP_INFO";

    // Keeps the reason and opens the information popup.
    void ShowDisconnectReason(int32_t nReason);

    // -1 until a session ended.
    int32_t m_nDisconnectReason = -1;
};
