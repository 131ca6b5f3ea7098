#pragma once
// The game options: the values the option menus change by option number
// within a group (6 to 10), and the named options the application loads
// from the settings.

#include <cstdint>
#include <map>
#include <utility>

class CGameOptions {
public:
    // Stores the option (groups outside 6 to 10 change nothing).
    void SetOptionValue(int nOption, int nValue, int nGroup);
    // 0 for unknown options and groups outside 6 to 10.
    int GetOptionValue(int nOption, int nGroup) const;

    int32_t m_nTooltips = 15;
    int32_t m_bTranslucentShadows = 1;
    int32_t m_nFontZoom = 112;
    float m_fSpriteBlur = 5.0f;
    int32_t m_nBrightnessCorrection = 0;
    int32_t m_nStringBuffer = 64;
    int32_t m_nVolumeMovie = 90;
    int32_t m_nVolumeMusic = 40;
    int32_t m_nVolumeVoices = 100;
    int32_t m_nVolumeAmbients = 40;
    int32_t m_nVolumeSFX = 80;
    int32_t m_bDebugMode = 0;
    int32_t m_bDeveloperMode = 0;
    int32_t m_bUIEditMode = 0;
    int32_t m_nCloudSavesEnabled = 0;
    int32_t m_bNeverShowNuisanceWEM = 0;
    int32_t m_nActiveCampaign = 0;
    int32_t m_bEnvironmentalAudio = 0;
    int32_t m_nPathSearchNodes = 32000;
    // "Maximum HP": every hit die rolls its maximum.
    int32_t m_bMaximumHP = 0;
    // The difficulty percentage (negative on the easier levels), and the
    // copy read while a session is active.
    int32_t m_nDifficultyMultiplier = 0;
    int32_t m_nMPDifficultyMultiplier = 0;
    // Debug views of the area's search map.
    int32_t m_bRenderSearchMap = 0;
    int32_t m_bRenderDynamicSearchMap = 0;

private:
    std::map<std::pair<int, int>, int> m_menuValues;
};
