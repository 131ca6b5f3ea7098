// The view's side of the weather: the colour, stages and lightning strength
// the weather hands over, and the lightning flashes with their thunder and
// the chance that a thunder strikes one of the area's objects.
#include "tarvon/area/CAreaView.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CAreaWeather.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

void CAreaView::SetWeatherState(uint32_t colour, uint16_t kind, uint16_t stage, uint16_t strength)
{
    m_weatherColor = colour;
    switch (kind) {
    case CAreaWeather::kRain:
        m_nLightningStrength = strength;
        if (strength != 0)
            m_nNextLightning = 0;
        else
            EndLightningFlash();
        m_nWeatherRain = stage;
        break;
    case CAreaWeather::kSnow: m_nSnowStage = stage; break;
    case CAreaWeather::kFog: m_nFogStage = stage; break;
    default:
        m_nLightningStrength = 0;
        m_nNextLightning = -1;
        m_nWeatherRain = stage;
        break;
    }
}

void CAreaView::UpdateLightning()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || !game->GetWorldTimer()->m_active || game->m_bTimeStop)
        return;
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
        switch (m_nLightningStrength) {
        case 192: m_nNextLightning = 45 + r * 200 / 32768; break;
        case 128: m_nNextLightning = 100 + r * 700 / 32768; break;
        default: m_nNextLightning = 150 + r * 1000 / 32768; break;
        }
    }
}

void CAreaView::StartLightningFlash()
{
    const uint32_t grey = uint32_t((PellixRand() & 0x7FFF) * 155 / 32768);
    m_flashColor = grey | grey << 8 | grey << 16;
    m_rainLightColor = 0xFFFFFF;
    static const char* const kThunder[3] = {"Amb_E13a", "Amb_E13b", "Amb_E13f"};
    m_szLastThunder = kThunder[PellixRand() % 3];
    const int32_t base = m_nWeatherRain >= 12 ? 90 : m_nWeatherRain >= 8 ? 80 : m_nWeatherRain >= 4 ? 50 : 40;
    m_nLastThunderVolume = base + PellixRand() % 10;
    CVasGame* game = GameGetGame();
    const bool deciding = !GameInSession() || GameIsHost();
    if (deciding && game && game->m_options.m_bWeatherEnabled && m_nLastThunderVolume >= 86 &&
        (PellixRand() & 0x7FFF) * 100 / 32768 <= 1 && m_pArea != nullptr)
        m_pArea->StrikeRandomObject();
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
    m_nBoltCountdown = 30;
}
