#pragma once
// The game application's options: read from the settings store with their
// replacement rules, written back on shut-down, and the small derived
// values (movie volume, UI resolution label, resource classes by type).

#include "pellix/base/CString.h"

#include <cstdint>

class CGameOptions;
class CRes;

// What the application itself keeps of the options.
struct TarvonAppOptions {
    int32_t m_bFirstFrameOutline = 0;
    int32_t m_bDisableMovies = 0;
    uint8_t m_bAlternateSRCurve = 0;
    int32_t m_nSRCurveRadius = 768;
    int32_t m_bSpriteMirror = 0;
};

struct TarvonOptionContext {
    bool bTouchUI = true;
    int nEngineMode = 0;
    bool bStandAlone = false;
};

// Reads every option into the game options and the application record;
// out-of-range values are replaced (not clamped) except the SR curve
// radius, which is clamped. Also runs "cloudEnabled = %d" in Lua.
void LoadTarvonOptions(CGameOptions& options, TarvonAppOptions& app, const TarvonOptionContext& context);

struct TarvonSavedOptions {
    CString m_fontName;
    bool m_bDropCapitals = true;
    int m_nFrameRate = 30;
};
void SaveTarvonOptions(const CGameOptions& options, const TarvonAppOptions& app, const TarvonSavedOptions& saved);

// Hundredths of a decibel: -(100 - v)^2.
int32_t TarvonMovieVolume(int nVolume);
// "10", or on a touch interface "12" from 1227 and "13" from 1365 pixels of
// virtual width.
const char* TarvonUIResolutionLabel(int nVirtualWidth, bool bTouchUI);
// The game's classes for its resource types; null for types the engine's
// own classes serve.
CRes* TarvonCreateRes(int nType);
