/*
 * Works out an area's light from the time of day and keeps its timed effects running. SetDay and
 * SetNight set the two end states; SetDawnLevel and SetDuskLevel blend between them and, in
 * extended-night areas, also start the change of state, by movie or directly. ComputeTintColor
 * joins that colour with weather and flash, and PublishTint hands the stored tint to the display.
 * ShowMessage arms a message that ShowMessageScreen puts up and AIUpdate takes down when its time
 * has passed.
 */
#include "tarvon/area/CAreaView.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CAreaTileSet.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <lua.hpp>

namespace {

constexpr uint16_t kMovieType = 1023;
const char kMessageMenu[] = "MESSAGE_SCREEN";

// Red goes into the lowest byte: (100, 100, 200) packs to 0xC86464.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
}

bool MovieExists(const char* name)
{
    return dimmGetResByName(name, kMovieType, 0) != nullptr;
}

CScreenWorld* World()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

bool WorldActive()
{
    CScreenWorld* world = World();
    return world && world->IsActive();
}

bool InCutScene()
{
    const CVasGame* game = GameGetGame();
    return game && (game->m_nGameInputState == CVasGame::kInputCutScene ||
                    game->m_nGameInputState == CVasGame::kInputCutSceneAll);
}

// A session this machine hosts, with an extended-night area loaded: the
// host plays the transition movie for areas that have no cycle of their own.
bool HostShowsTransition(const char* movie)
{
    const CVasGame* game = GameGetGame();
    return MovieExists(movie) && GameInSession() && GameIsHost() && game && game->IsAnyAreaExtendedNight();
}

// The view of the area on screen may belong to another area than the caller's; the fallback serves
// when no game or visible area exists.
CAreaView* VisibleView(CAreaView* fallback)
{
    const CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    return area ? &area->m_view : fallback;
}

} // namespace

// Takes the darker of weather and day/night colour per channel, then adds the flash and stops at
// 255: weather 180, night 100 and flash 200 give 100 + 200, held at 255. With a night map the
// day/night colour counts as white, so that only the weather dims.
uint32_t CAreaView::ComputeTintColor(int32_t bNightMap) const
{
    const uint32_t dayNight = bNightMap ? 0xFFFFFF : m_dayNightColor;
    uint32_t tint = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = std::min((m_weatherColor >> shift) & 0xFF, (dayNight >> shift) & 0xFF) +
                           ((m_flashColor >> shift) & 0xFF);
        tint |= std::min(c, 255u) << shift;
    }
    return tint;
}

// DrawGroundGlow reads the tint from the display, so a changed m_tintColor has no effect there
// until this has run.
void CAreaView::PublishTint()
{
    if (m_pDisplay)
        m_pDisplay->m_tintColor = m_tintColor & 0xFFFFFF;
}

void CAreaView::SetDay()
{
    // Cleared before the type test, so that areas without a cycle of their own can play a
    // transition movie again.
    m_bMoviePlayed = 0;
    if (!(m_nAreaType & AREA_DAY_NIGHT))
        return;
    m_nDayNightLevel = 255;
    m_dayNightColor = Rgb(255, 255, 255);
    m_normalLightColor = Rgb(110, 110, 110);
    m_nRememberedState = STATE_DAY;
    m_nNightWanted = STATE_DAY;
}

void CAreaView::SetNight()
{
    m_bMoviePlayed = 0;
    if (!(m_nAreaType & AREA_DAY_NIGHT))
        return;
    m_nDayNightLevel = 0;
    m_dayNightColor = Rgb(100, 100, 200);
    m_normalLightColor = Rgb(70, 70, 90);
    m_nRememberedState = STATE_NIGHT;
    m_nNightWanted = STATE_NIGHT;
}

// Levels 0 to 127 lead from night to a midpoint and 128 to 255 from there to day. Areas without a
// cycle get no colours, at most the host's movie.
void CAreaView::SetDawnLevel(uint8_t nLevel, int32_t bLive)
{
    if (!(m_nAreaType & AREA_DAY_NIGHT)) {
        if (HostShowsTransition("NITEDAY"))
            PlayDawnMovie(nLevel);
        return;
    }
    const uint32_t b = nLevel & 127;
    const bool extendedNight = (m_nAreaType & AREA_EXTENDED_NIGHT) != 0;
    if (nLevel < 128) {
        if (extendedNight && nLevel <= 126 && (m_nNightWanted & 3) != STATE_NIGHT)
            SetNight();
        // Level 64 gives (140, 150, 227). Level 127 ends at (179, 199, 254), just short of the
        // (180, 200, 255) with which the second half begins, so the colour does not jump.
        m_dayNightColor = Rgb(100 + 10 * b / 16, (200 * b + 25600) / 256, 200 + (28160 * b / 65536) % 64);
        m_normalLightColor = Rgb(70 + 10 * b / 64, 70 + 10 * b / 64, 90 + 5120 * b / 65536);
    } else {
        if (!extendedNight || (m_nRememberedState & 3) == STATE_DAY) {
            m_nNightWanted = m_nRememberedState;
        } else if (!bLive || !WorldActive() || InCutScene()) {
            SetDay();
        } else if (CScreenWorld* world = World(); world && MovieExists("NITEDAY")) {
            // Only the movie and its flag are set off here; the remembered state stays as it was.
            world->StartMovie(CResRef("NITEDAY"), 0, 0);
            world->m_bDawnMovie = 1;
        } else {
            // Without the movie the area switches directly.
            CAreaView* view = VisibleView(this);
            // SetDay has to come first: it marks the state as day, so the nested call takes the
            // first branch and does not come back here.
            view->SetDay();
            view->SetDawnLevel(128, bLive);
        }
        m_dayNightColor = Rgb(180 + 150 * b / 256, 200 + 110 * b / 256, 255);
        m_normalLightColor = Rgb(90 + 10 * b / 64, 90 + 10 * b / 64, 100 + 5120 * b / 65536);
    }
    // Stored last, because SetDay and SetNight above write their own level.
    m_nDayNightLevel = nLevel;
}

// The counterpart for a falling level: 255 is almost white, and level 0 gives (100, 100, 200), the
// very colour SetNight uses. The change of state belongs to the half below 128.
void CAreaView::SetDuskLevel(uint8_t nLevel, int32_t bLive)
{
    if (!(m_nAreaType & AREA_DAY_NIGHT)) {
        if (HostShowsTransition("DAYNITE"))
            PlayDuskMovie(nLevel);
        return;
    }
    const uint32_t b = nLevel & 127;
    const bool extendedNight = (m_nAreaType & AREA_EXTENDED_NIGHT) != 0;
    if (nLevel >= 128) {
        if (extendedNight && nLevel > 129 && (m_nNightWanted & 3) != STATE_DAY)
            SetDay();
        const uint32_t gb = 200 + (55 * b / 128) % 64;
        m_dayNightColor = Rgb(255, gb, gb);
        m_normalLightColor = Rgb(90 + 10 * b / 64, 90 + 10 * b / 64, 100 + 5120 * b / 65536);
    } else {
        if (extendedNight && (m_nRememberedState & 3) != STATE_NIGHT) {
            CScreenWorld* world = World();
            if (bLive && WorldActive() && world && MovieExists("DAYNITE")) {
                world->StartMovie(CResRef("DAYNITE"), 0, 0);
                world->m_bDuskMovie = 1;
            } else if (bLive && WorldActive()) {
                VisibleView(this)->SetNight();
            } else {
                SetNight();
            }
        }
        m_dayNightColor = Rgb(100 + 310 * b / 256, 100 + 200 * b / 256, 200);
        m_normalLightColor = Rgb(70 + 10 * b / 64, 70 + 10 * b / 64, 90 + 5120 * b / 65536);
    }
    m_nDayNightLevel = nLevel;
}

// Plays once, from level 128 on; SetDay or SetNight rearms it. The flag is set even if there was
// no world screen to play on.
void CAreaView::PlayDawnMovie(uint8_t nLevel)
{
    if (m_bMoviePlayed || nLevel < 128)
        return;
    if (CScreenWorld* world = World())
        world->StartMovie(CResRef("NITEDAY"), 0, 0);
    m_bMoviePlayed = 1;
}

void CAreaView::PlayDuskMovie(uint8_t nLevel)
{
    if (m_bMoviePlayed || nLevel >= 128)
        return;
    if (CScreenWorld* world = World())
        world->StartMovie(CResRef("DAYNITE"), 0, 0);
    m_bMoviePlayed = 1;
}

void CAreaView::StartScreenShake(int32_t nDuration, int32_t nSteps, int32_t nAmplitudeX, int32_t nAmplitudeY)
{
    m_bShakeActive = nDuration;
    // Kept in 1/1024 units so that slow decay is not lost to rounding: amplitude 5 over 10 steps
    // loses 5120 / 10 = 512, half a unit, per step. Zero steps means no decay and avoids the
    // division.
    m_nShakeX = nAmplitudeX * 1024;
    m_nShakeY = nAmplitudeY * 1024;
    m_nShakeDecayX = nSteps ? std::abs(m_nShakeX) / nSteps : 0;
    m_nShakeDecayY = nSteps ? std::abs(m_nShakeY) / nSteps : 0;
}

void CAreaView::ShowMessage(const char* szImage, int32_t nTextRef, int32_t nDurationMs)
{
    std::memset(m_messageImage, 0, sizeof m_messageImage);
    // The copy stops one byte short of the cleared array, so a long name is cut but still
    // terminated.
    if (szImage)
        std::strncpy(m_messageImage, szImage, sizeof m_messageImage - 1);
    m_nMessageTextRef = nTextRef;
    s_nMessageExpiry = nDurationMs == -1 ? -1 : int32_t(PellixGetTicks() + uint32_t(nDurationMs));
    s_bMessagePending = 1;
}

int32_t CAreaView::ShowMessageScreen()
{
    if (m_nMessageTextRef == -1) {
        s_bMessagePending = 0;
        s_nMessageExpiry = -1;
        uiPopMenu(kMessageMenu);
        return 0;
    }
    // The text reference is set before the menu is pushed, so it is already there for the menu to
    // read.
    if (lua_State* L = PellixGetLua()) {
        lua_pushinteger(L, m_nMessageTextRef);
        lua_setglobal(L, "messageScreenText");
    }
    if (!uiIsMenuOnStack(kMessageMenu))
        uiPushMenu(kMessageMenu);
    return 2;
}

void CAreaView::InvalidateOverlayTiles()
{
    if (!(m_nAreaType & AREA_WEATHER))
        return;
    // Starts at 1, leaving the base layer's tiles alone.
    for (int32_t layer = 1; layer < LAYERS; ++layer)
        if (CAreaTileSet* set = m_tileSets[layer])
            set->InvalidateTiles();
}

void CAreaView::AIUpdate()
{
    // The signed difference still works when the tick counter wraps: expiry 0xFFFFFFF0 and tick
    // 0x10 differ by 32, which counts as past. -1 means the message does not expire.
    if (s_bMessagePending && s_nMessageExpiry != -1 && int32_t(PellixGetTicks() - uint32_t(s_nMessageExpiry)) > 0) {
        s_bMessagePending = 0;
        s_nMessageExpiry = -1;
        uiPopMenu(kMessageMenu);
    }
    if (m_bViewMoved) {
        m_bViewMoved = 0;
        if (m_pArea)
            m_pArea->PlaceSoundListener();
    }
    if (m_pDisplay) {
        // Moves one step per call toward 0 or s_nFadeLength. The tests keep the unsigned level
        // from wrapping below zero; at 0 the effect buffer steps stop drawing.
        uint8_t& level = m_pDisplay->m_nFadeLevel;
        if (m_pDisplay->m_bFadeDirection) {
            if (level > 0)
                --level;
        } else if (level < CVidDisplay::s_nFadeLength) {
            ++level;
        }
    }
    UpdateLightning();
}
