// The view's side of the weather: the colour, stages and lightning strength
// the weather hands over, and the lightning flashes with their thunder and
// the chance that a thunder strikes one of the area's objects.
#include "tarvon/area/CAreaView.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSound.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CAreaWeather.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cstdlib>

// Snow and fog each change just their own stage, so the kinds can be set by separate calls and
// overlap.
void CAreaView::SetWeatherState(uint32_t colour, uint16_t kind, uint16_t stage, uint16_t strength)
{
    m_weatherColor = colour;
    switch (kind) {
    case CAreaWeather::kRain:
        m_nLightningStrength = strength;
        // Zero makes the next unfrozen UpdateLightning() flash at once, because it counts down
        // before it compares; -1 means that no flash is pending.
        if (strength != 0)
            m_nNextLightning = 0;
        else
            EndLightningFlash();
        m_nWeatherRain = stage;
        break;
    case CAreaWeather::kSnow: m_nSnowStage = stage; break;
    case CAreaWeather::kFog: m_nFogStage = stage; break;
    default:
        // The storm is over, but a flash already showing is left to m_nFlashCountdown, which still
        // restores the rain's light when it runs out.
        m_nLightningStrength = 0;
        m_nNextLightning = -1;
        m_nWeatherRain = stage;
        break;
    }
}

// Steps three counters once per call: the flash, the bolt and the wait for the next flash. A
// stopped world timer or a time stop freezes all three where they stand.
void CAreaView::UpdateLightning()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || !game->GetWorldTimer()->m_active || game->m_bTimeStop)
        return;
    // This comes before the wait is handled: ending a flash drops the pending wait, so under a
    // storm a new one is drawn in this same call. A flash lasts at most 15 updates and the
    // shortest wait is 45, so a wait drawn during a flash does not outlive it.
    if (m_nFlashCountdown > 0 && --m_nFlashCountdown == 0)
        EndLightningFlash();
    if (m_nBoltCountdown >= 0 && --m_nBoltCountdown <= 0)
        m_nBoltCountdown = -1;
    if (m_nNextLightning >= 0) {
        if (--m_nNextLightning <= 0) {
            m_nNextLightning = -1;
            StartLightningFlash();
        }
    } else if (m_nLightningStrength != 0) {
        // Drawn only under a storm: a clear sky takes no rolls.
        const int32_t r = PellixRand() & 0x7FFF;
        // r runs from 0 to 32767, which gives waits of 45 to 244, 100 to 799 and 150 to 1149
        // updates. At strength 192, r = 16384 gives 45 + 100 = 145.
        switch (m_nLightningStrength) {
        case 192: m_nNextLightning = 45 + r * 200 / 32768; break;
        case 128: m_nNextLightning = 100 + r * 700 / 32768; break;
        default: m_nNextLightning = 150 + r * 1000 / 32768; break;
        }
    }
}

void CAreaView::StartLightningFlash()
{
    // A level of 0 to 154, repeated in three colour bytes so that the flash is a pure grey.
    const uint32_t grey = uint32_t((PellixRand() & 0x7FFF) * 155 / 32768);
    m_flashColor = grey | grey << 8 | grey << 16;
    m_rainLightColor = 0xFFFFFF;
    static const char* const kThunder[3] = {"Amb_E13a", "Amb_E13b", "Amb_E13f"};
    m_szLastThunder = kThunder[PellixRand() % 3];
    // Heavier rain brings louder thunder: with the 0 to 9 added below, stage 8 gives 80 to 89 and
    // stage 12 gives 90 to 99.
    const int32_t base = m_nWeatherRain >= 12 ? 90 : m_nWeatherRain >= 8 ? 80 : m_nWeatherRain >= 4 ? 50 : 40;
    m_nLastThunderVolume = base + PellixRand() % 10;
    {
        constexpr int kThunderChannel = 1;
        CSound thunder;
        if (thunder.SetResRef(CResRef(m_szLastThunder))) {
            thunder.SetChannel(kThunderChannel, m_pArea);
            thunder.SetVolume(m_nLastThunderVolume);
            thunder.SetFireForget(1);
            thunder.Play(0);
        }
    }
    CVasGame* game = GameGetGame();
    const bool deciding = !GameInSession() || GameIsHost();
    // In a session only the host decides on a strike. The volume limit rules out rain below stage
    // 8, whose thunder ends at 59, and lets through 86 to 89 from stage 8. The roll then passes
    // for values up to 655 of 32767, about 2 in 100, and is drawn only when the tests before it
    // hold.
    if (deciding && game && game->m_options.m_bWeatherEnabled && m_nLastThunderVolume >= 86 &&
        (PellixRand() & 0x7FFF) * 100 / 32768 <= 1 && m_pArea != nullptr)
        m_pArea->StrikeRandomObject();
    // 1 to 15 updates. It must not be 0: UpdateLightning() ends a flash only on counting down from
    // a positive value, so the flash colours would stay.
    m_nFlashCountdown = 1 + (PellixRand() & 0x7FFF) * 15 / 32768;
}

void CAreaView::EndLightningFlash()
{
    m_flashColor = 0;
    m_rainLightColor = m_normalLightColor;
    m_nNextLightning = -1;
    m_nFlashCountdown = 0;
}

void CAreaView::StartLightningStrike(int32_t x, int32_t y)
{
    StartLightningFlash();
    m_boltPoint = CPoint(x, y);
    // Twice the longest flash, so the bolt is still drawn after the light has gone back to normal.
    m_nBoltCountdown = 30;
}

void CAreaView::DrawWeather(CVidDisplay* pDisplay)
{
    if (pDisplay == nullptr || m_pArea == nullptr)
        return;
    // The area's visible part, in view coordinates.
    const int32_t dx = m_viewRect.left - m_lastRenderPosition.x;
    const int32_t dy = m_viewRect.top - m_lastRenderPosition.y;
    // The area may be smaller than the view or scrolled partly out of it. With the view at 0, a
    // render position of 100 and an area 640 wide, it spans -100 to 540 and is clipped to start at
    // 0.
    CRect visible(dx, dy, dx + m_nAreaWidth, dy + m_nAreaHeight);
    visible.left = std::max(visible.left, m_viewRect.left);
    visible.top = std::max(visible.top, m_viewRect.top);
    visible.right = std::min(visible.right, m_viewRect.right);
    visible.bottom = std::min(visible.bottom, m_viewRect.bottom);
    if (visible.left >= visible.right || visible.top >= visible.bottom)
        visible = CRect();
    CAreaWeather& weather = m_pArea->m_weather;
    if (m_nFogStage != 0 && weather.m_fog.m_bActive)
        weather.m_fog.Render(m_lastRenderPosition, visible, pDisplay->ApplyBrightnessContrast(m_tintColor), m_pArea);
    if (m_nRainInUse != 0 && !weather.m_drops.empty())
        weather.DrawRain(m_pArea, *pDisplay, visible);
    if (m_nSnowStage != 0 && !weather.m_flakes.empty())
        weather.DrawSnow(m_pArea, *pDisplay, visible);
    if (m_nBoltCountdown > 0) {
        const CPoint to = WorldToView(m_boltPoint);
        if (to != CPoint(-1, -1))
            DrawLightningBolt(pDisplay, CPoint(to.x, m_viewRect.top), to);
    }
    // Drawn last, so that the fade also covers the fog, rain and snow drawn above.
    if (pDisplay->m_nFadeLevel < CVidDisplay::s_nFadeLength)
        DrawFadeCover(m_viewRect);
}

void CAreaView::BuildJaggedLine(const CPoint& from, const CPoint& to, std::vector<CPoint>& line)
{
    line.clear();
    const int32_t dx = to.x - from.x, dy = to.y - from.y;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const int32_t length = alongX ? std::abs(dx) : std::abs(dy);
    // One point for each full 10 pixels of the longer axis. From (0, 0) to (35, 10) there are 3
    // steps, at x = 10, 20 and 30; a line shorter than 10 keeps just its two ends.
    const int32_t steps = length / 10;
    line.push_back(from);
    for (int32_t i = 1; i <= steps; ++i) {
        // Evenly along the line, then pushed across it by 0 to 9 pixels.
        CPoint at(from.x + dx * i * 10 / std::max(length, 1), from.y + dy * i * 10 / std::max(length, 1));
        const int32_t jag = int32_t(uint32_t(PellixRand()) % 10);
        if (alongX)
            at.y += jag;
        else
            at.x += jag;
        line.push_back(at);
    }
    line.push_back(to);
}

// Splits the way into four parts with three shifted joints, then roughens each part. The random
// numbers are drawn anew on each call, so the bolt changes shape from frame to frame.
void CAreaView::DrawLightningBolt(CVidDisplay* pDisplay, const CPoint& from, const CPoint& to)
{
    const int32_t u = (to.x - from.x) / 4, v = (to.y - from.y) / 4;
    const int32_t w = std::abs(u) + std::abs(v);
    const int32_t a = w / 2;
    // Ranges from -a to w - 1 - a: a bolt 400 pixels straight down has w = 100 and shifts of -50
    // to 49. The test on w avoids a modulo by zero when the ends nearly meet.
    auto offset = [&] { return w > 0 ? int32_t(uint32_t(PellixRand()) % uint32_t(w)) - a : 0; };
    m_boltPoints[0] = from;
    for (int i = 1; i < 4; ++i) {
        const int32_t ox = offset();
        const int32_t oy = offset();
        // Each joint builds on the one before, so shifts add up; the last point is set to the
        // target itself and takes none.
        m_boltPoints[i] = CPoint(m_boltPoints[i - 1].x + u + ox, m_boltPoints[i - 1].y + v + oy);
    }
    m_boltPoints[4] = to;
    for (int i = 0; i < 4; ++i)
        BuildJaggedLine(m_boltPoints[i], m_boltPoints[i + 1], m_boltLines[i]);
    // Widest first: the glow, the core, the white centre. The display's
    // wide polyline draws nothing here, so the lines stay computed only.
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < 4; ++i)
            (void)pDisplay->DrawPolylineWide();
}

void CAreaView::DrawFadeCover(const CRect& rect)
{
    const int32_t maximum = std::max<int32_t>(1, CVidDisplay::s_nFadeLength);
    const int32_t level = m_pDisplay ? m_pDisplay->m_nFadeLevel : maximum;
    // Opaque black at level 0, clear at the full length: with a length of 30, level 10 gives 255 -
    // 85 = 170.
    const uint32_t alpha = uint32_t(std::clamp(255 - level * 255 / maximum, 0, 255));
    DrawPushState();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    DrawColor(alpha << 24);
    DrawBegin(DRAW_TRIANGLE_STRIP);
    DrawVertex(int16_t(rect.left), int16_t(rect.top));
    DrawVertex(int16_t(rect.right), int16_t(rect.top));
    DrawVertex(int16_t(rect.left), int16_t(rect.bottom));
    DrawVertex(int16_t(rect.right), int16_t(rect.bottom));
    DrawEnd();
    DrawDisable(GL_BLEND);
    DrawPopState();
}
