/*
 * Keeps script variables in the running game and pairs a local write with a posted message.
 * Setting a value looks the name up, overwrites or adds the entry, then posts the same value
 * through the router. Without a game, lookups give null and writes do nothing; posting also needs
 * a router.
 */
#include "tarvon/game/GameVariables.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSetVariable.h"

#include <cstring>

CVariable* GameFindGlobal(const char* name)
{
    CVasGame* game = GameGetGame();
    return game ? game->m_variables.Find(name) : nullptr;
}

void GameAddGlobal(const char* name, int32_t value)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    CVariable variable;
    // Zeroed first, so fields not set below hold zero instead of leftover stack bytes.
    memset(&variable, 0, sizeof variable);
    variable.SetName(name);
    variable.m_intValue = value;
    game->m_variables.Add(variable);
}

void GamePostGlobal(const char* name, int32_t value)
{
    CVasGame* game = GameGetGame();
    CMessageRouter* router = GameGetRouter();
    if (!game || !router)
        return;
    const int32_t leader = game->GetPartyLeaderId();
    router->PostMessage(new CMessageSetVariable("GLOBAL", name, value, 0, leader, leader), 0);
}

void GameSetGlobal(const char* name, int32_t value)
{
    if (CVariable* variable = GameFindGlobal(name))
        variable->m_intValue = value;
    else
        GameAddGlobal(name, value);
    // Posted after the local write, so a lookup right after this call finds the new value whether
    // or not the message has been handled.
    GamePostGlobal(name, value);
}
