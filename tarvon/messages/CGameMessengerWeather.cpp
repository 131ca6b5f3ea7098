// The host's weather, sent to the other players as its 16-bit state word.
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"

bool CGameMessenger::SendWeather(uint16_t state)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return false;
    const uint8_t payload[2] = {uint8_t(state), uint8_t(state >> 8)};
    m_pNetwork->SendPacket(0, 'W', 'w', payload, sizeof payload);
    return true;
}

bool CGameMessenger::OnWeather(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    if (length < PAYLOAD_OFFSET + 2)
        return false;
    const uint16_t state = uint16_t(frame[PAYLOAD_OFFSET] | frame[PAYLOAD_OFFSET + 1] << 8);
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    if (area == nullptr)
        return false;
    // A player who turned the weather off keeps none, whatever the host's.
    if (!game->m_options.m_bWeatherEnabled) {
        area->m_weather.EndWeather(area, game->GetWorldTimer()->GetCurrentTime());
        return true;
    }
    area->m_weather.ApplyHostState(area, state);
    return true;
}
