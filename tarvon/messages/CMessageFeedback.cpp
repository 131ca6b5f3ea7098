#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageGameWide.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageFrame.h"

bool CMessageReputationChange::s_bRunning = false;

void CMessageReputationChange::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.U16(uint16_t(m_change));
    writer.Take(out, outSize);
}

int32_t CMessageReputationChange::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint16_t change = 0;
    if (!reader.U16(change))
        return 0;
    m_change = int16_t(change);
    return 1;
}

void CMessageReputationChange::Run()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    s_bRunning = true;
    game->ChangeReputation(m_change, 0);
    s_bRunning = false;
}
