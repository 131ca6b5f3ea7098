/*
 * Sends a change of party reputation and applies it on arrival, with the messenger's guard raised
 * while the game makes the change.
 */
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageGameWide.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"

void CMessageReputationChange::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // An unknown target leaves the writer empty, so Take hands out null and size 0.
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U16(uint16_t(m_change));
    writer.Take(out, outSize);
}

int32_t CMessageReputationChange::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The reference comes first, as Marshal wrote it; if it is refused, m_change is not read.
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I16(m_change) ? 1 : 0;
}

void CMessageReputationChange::Run()
{
    CVasGame* game = GameGetGame();
    CGameMessenger* messenger = GameGetMessenger();
    if (game == nullptr || messenger == nullptr)
        return;
    // The guard must cover the whole call, and no return may come between raising and clearing it.
    messenger->m_bReputationGuard = 1;
    game->ChangeReputation(m_change, 0);
    messenger->m_bReputationGuard = 0;
}
