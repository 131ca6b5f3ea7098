/*
 * Moves the game's options between the settings store and the option structures, and holds small
 * lookups for movie volume, interface size and resource classes. Loading checks many of the
 * numbers, and a bad value is replaced in a way that differs by option: some are clamped, others
 * fall back to a fixed value that need not be the default for an absent key. Saving writes only
 * part of what loading reads.
 */
#include "pellix/app/TarvonOptions.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/res/CResTables.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/game/CGameOptions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

const char kProgram[] = "Program Options";
// The one value above 99 that loading accepts for tooltips.
constexpr int kKeepTooltips = 2147483647;

int Read(const char* section, const char* key, int defaultValue)
{
    return GetPrivateProfileInt(section, key, defaultValue);
}

// 100 or more (and anything negative) becomes the fallback.
int Percent(const char* key, int defaultValue, int fallback)
{
    // An absent key gives the default, a bad value the fallback. With a fallback of 100, both 150
    // and -5 become full volume, and 100 itself stays 100.
    const int v = Read(kProgram, key, defaultValue);
    return v >= 100 || v < 0 ? fallback : v;
}

void Write(const char* section, const char* key, int value)
{
    WritePrivateProfileString(section, key, std::to_string(value).c_str());
}

} // namespace

void LoadTarvonOptions(CGameOptions& options, TarvonAppOptions& app, const TarvonOptionContext& context)
{
    const int tooltips = Read(kProgram, "Tooltips", 15);
    // An absent key gives 15, but an out-of-range one gives 60: 99 is kept, 100 and -1 become 60.
    options.m_toolTips = tooltips == kKeepTooltips || (tooltips >= 0 && tooltips < 100) ? tooltips : 60;
    options.m_graphicsTranslucentShadows = Read(kProgram, "Translucent Shadows", 1);
    options.m_nFontZoom = Read("Fonts", "Zoom", 112);
    char blur[32];
    GetPrivateProfileString("Graphics", "Sprite Blur Amount", "5.0", blur, sizeof blur);
    // Text that does not start with a number gives 0, not the default of 5.
    options.m_fSpriteBlurAmount = float(atof(blur));
    const int brightness = Read(kProgram, "Brightness Correction", 0);
    // Out of range means no correction, not the nearest limit: 40 is kept, 41 becomes 0.
    options.m_nBrightnessCorrection = brightness > 40 || brightness < 0 ? 0 : brightness;
    const int buffer = Read(kProgram, "String Buffer", context.bTouchUI ? 64 : 256);
    // The touch interface's 64 applies only when the key is absent; a bad value gives 256 there
    // too.
    options.m_nStringBuffer = buffer < 1 || buffer > 32767 ? 256 : buffer;
    // The current value serves as the default, so an absent key leaves the flag as it was.
    app.m_bSpriteMirror = Read(kProgram, "Sprite Mirror", app.m_bSpriteMirror);
    options.m_soundMovieVolume = Percent("Volume Movie", 90, 100);
    options.m_soundMusicVolume = Percent("Volume Music", 40, 100);
    options.m_soundDialogVolume = Percent("Volume Voices", 100, 100);
    options.m_soundAmbientVolume = Percent("Volume Ambients", 40, 100);
    options.m_soundFXVolume = Percent("Volume SFX", 80, 100);
    app.m_bFirstFrameOutline = Read(kProgram, "First Frame Outline", 0);
    options.m_bDebugMode = Read(kProgram, "Debug Mode", 0);
    options.m_bDeveloperMode = Read(kProgram, "Developer Mode", 0);
    options.m_bUIEditMode = Read(kProgram, "UI Edit Mode", 0);
    app.m_bDisableMovies = Read(kProgram, "Disable Movies", 0);
    app.m_bAlternateSRCurve = uint8_t(Read(kProgram, "Alternate SR Curve", 0));
    const int radius = Read(kProgram, "SR Curve Radius", 768);
    // Clamped to the nearest limit: -1 becomes 0 and 3000 becomes 2048.
    app.m_nSRCurveRadius = radius < 0 ? 0 : radius > 2048 ? 2048 : radius;
    options.m_bCloudSavesEnabled = Read(kProgram, "Cloud Saves Enabled", 0);
    if (lua_State* L = PellixGetLua()) {
        // Restoring the height drops an error message the chunk may leave, which the tick would
        // otherwise list as a leftover. The global is set to a number, and Lua counts 0 as true,
        // so scripts have to compare it.
        const int top = lua_gettop(L);
        luaL_dostring(L, ("cloudEnabled = " + std::to_string(options.m_bCloudSavesEnabled)).c_str());
        lua_settop(L, top);
    }
    options.m_bNeverShowNuisanceWem = Read(kProgram, "Never Show Nuisance WEM", 0);
    const bool campaign = context.nEngineMode == 0 && context.bTouchUI && context.bStandAlone;
    // The default is 2 only for engine mode 0 on a stand-alone touch build; a stored value wins in
    // either case.
    options.m_nActiveCampaign = Read(kProgram, "Active Campaign", campaign ? 2 : 0);
}

void SaveTarvonOptions(const CGameOptions& options, const TarvonAppOptions& app, const TarvonSavedOptions& saved)
{
    // Brightness, sprite blur, the string buffer and the debug switches are among the options read
    // at load but not written here.
    WritePrivateProfileString(kProgram, "Font Name", saved.m_fontName.GetString());
    WritePrivateProfileString(kProgram, "Drop Capitals", saved.m_bDropCapitals ? "1" : "0");
    WritePrivateProfileString(kProgram, "3D Acceleration", "1");
    Write(kProgram, "Maximum Frame Rate", saved.m_nFrameRate);
    Write(kProgram, "Path Search Nodes", options.m_nPathSearchNodes);
    Write(kProgram, "Tooltips", options.m_toolTips);
    Write(kProgram, "Translucent Shadows", options.m_graphicsTranslucentShadows);
    Write(kProgram, "Sprite Mirror", app.m_bSpriteMirror);
    Write("Fonts", "Zoom", options.m_nFontZoom);
    Write(kProgram, "Volume Movie", options.m_soundMovieVolume);
    Write(kProgram, "Volume Music", options.m_soundMusicVolume);
    Write(kProgram, "Volume Voices", options.m_soundDialogVolume);
    Write(kProgram, "Volume Ambients", options.m_soundAmbientVolume);
    Write(kProgram, "Volume SFX", options.m_soundFXVolume);
}

int32_t TarvonMovieVolume(int nVolume)
{
    // The square makes the drop steeper towards silence: 100 gives 0, 90 gives -100, 50 gives
    // -2500 and 0 gives -10000.
    return -(100 - nVolume) * (100 - nVolume);
}

const char* TarvonUIResolutionLabel(int nVirtualWidth, bool bTouchUI)
{
    // The wider limit is tested first, since a width of 1365 would also pass the 1227 test.
    if (bTouchUI && nVirtualWidth >= 1365)
        return "13";
    if (bTouchUI && nVirtualWidth >= 1227)
        return "12";
    return "10";
}

CRes* TarvonCreateRes(int nType)
{
    // Each call makes a new object; numbers not listed here are passed on to the shared factory.
    switch (nType) {
    case 1001: return new CResWED;
    case 1002: return new CResUI;
    case 1005: return new CResItem;
    case 1006: return new CResSpell;
    case 1009: return new CResCRE;
    case 1010: return new CResArea;
    case 1011: return new CResDLG;
    case 1013: return new CResGame;
    case 1014: return new CResStore;
    case 1015: return new CResWorldMap;
    case 1016: return new CResEffect;
    case 1018: return new CResCHR;
    case 1022: return new CResBIO;
    case 1023: return new CResWebm;
    // Text, binary and INI types use the engine's classes.
    default: return PellixCreateSharedClassRes(nType);
    }
}
