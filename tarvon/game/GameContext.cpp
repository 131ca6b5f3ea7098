/*
 * Gives game code access to the parts of the running application through g_pTarvonPellix, turning
 * a missing application into null, 0, false or a default text. The session, message and text
 * helpers build on the plain getters, so the null test on the application stays in those getters.
 */
#include "tarvon/game/GameContext.h"

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageRouter.h"

#include "pellix/app/CTarvonPellix.h"

CVasGame* GameGetGame()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pGame : nullptr;
}

CNetwork* GameGetNetwork()
{
    return g_pTarvonPellix ? &g_pTarvonPellix->m_network : nullptr;
}

CGameMessenger* GameGetMessenger()
{
    return g_pTarvonPellix ? &g_pTarvonPellix->m_messenger : nullptr;
}

CMessageRouter* GameGetRouter()
{
    return g_pTarvonPellix ? &g_pTarvonPellix->m_router : nullptr;
}

void GamePostMessage(CMessage* message)
{
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(message, 0);
    else
        delete message;
}

bool GameInSession()
{
    const CNetwork* network = GameGetNetwork();
    return network && network->IsMultiplayer();
}

bool GameIsHost()
{
    // GameInSession has to come first: it is true only with a network object, which makes the
    // second call's pointer valid.
    return GameInSession() && GameGetNetwork()->IsHosting();
}

uint32_t GameLocalPlayerId()
{
    const CNetwork* network = GameGetNetwork();
    return network ? network->GetLocalPlayerID() : 0;
}

CStringTable* GameGetStringTable()
{
    return g_pTarvonPellix ? &g_pTarvonPellix->m_stringTable : nullptr;
}

CString GameFetchText(uint32_t strref)
{
    CStringTableEntry entry;
    if (CStringTable* table = GameGetStringTable())
        table->Fetch(strref, entry);
    return entry.m_text;
}
