// The host loads a saved game during a session: every machine forgets the
// objects of the old game ('O','P'), so that no pair of it still names a
// local object when the new game's objects are announced.
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"

bool CGameMessenger::SendObjectPurge()
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return false;
    return m_pNetwork->SendPacket(0, 'O', 'P', nullptr, 0);
}

bool CGameMessenger::OnObjectPurge(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    (void)frame;
    (void)length;
    CVasGame* game = GameGetGame();
    if (!game || !m_pNetwork || m_pNetwork->IsHosting())
        return false;
    // The areas hold their objects: a game in progress is taken down whole
    // (areas first, then every registered object and the map), never its
    // objects alone under areas that still point at them.
    if (game->m_bGameInProgress)
        game->DestroyGame(0, 0);
    game->m_objectRegistry.DeleteAll();
    return true;
}

bool CGameMessenger::OnResourceUpload(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)frame;
    // Nothing in this program uploads a resource, and installing what a
    // client sends (scripts, areas, stores, texts) would let any player
    // change what the host runs next.
    PellixLog("Refused packet 'R','C' of %u bytes from slot %d: the host takes no resource uploads", unsigned(length),
              senderSlot);
    return false;
}
