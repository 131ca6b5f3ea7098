#include "tarvon/messages/CMessageSetVariable.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstring>

void CMessageSetVariable::Run()
{
    CVasGame* game = GameGetGame();
    if (!game || m_scope != "GLOBAL")
        return;
    if (CVariable* variable = game->m_variables.Find(m_name)) {
        variable->m_intValue = m_nMode == 1 ? int32_t(uint32_t(variable->m_intValue) + uint32_t(m_nValue)) : m_nValue;
        return;
    }
    CVariable variable;
    memset(&variable, 0, sizeof variable);
    variable.SetName(m_name.GetString());
    variable.m_intValue = m_nValue;
    game->m_variables.Add(variable);
}
