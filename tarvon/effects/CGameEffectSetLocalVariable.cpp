// The opcode-187 effect: a creature's local variable restored from the
// effect record its creature file carried.

#include "tarvon/effects/EffectsScriptWorld.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSetVariable.h"

#include <algorithm>
#include <cstring>

int32_t CGameEffectSetLocalVariable::ApplyEffect(CGameSprite* target)
{
    // A creature without its variable table yet keeps the effect for later.
    if (target == nullptr || target->m_pLocalVariables == nullptr)
        return 1;
    CVariable variable;
    std::memset(&variable, 0, sizeof variable);
    std::memcpy(variable.m_name, m_variableName, CVariable::kNameLength);
    variable.m_type = uint16_t(m_flags & 0xFFFF);
    variable.m_resRefType = uint16_t(m_param3 & 0xFFFF);
    variable.m_dwValue = uint32_t(m_dWFlags);
    variable.m_intValue = m_effectAmount;
    variable.m_floatValue = double(m_param4);
    // The three resource names joined are the variable's text.
    const CString text = EffectJoinedResourceName(*this);
    std::memcpy(variable.m_stringValue, text.GetString(), std::min<size_t>(size_t(text.GetLength()), CVariable::kNameLength));
    const CString name(variable.m_name, int(strnlen(variable.m_name, CVariable::kNameLength)));
    if (m_special != 0 && target->m_pLocalVariables->Find(name) != nullptr)
        return 1;
    target->m_pLocalVariables->Add(variable);
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(new CMessageSetVariable("LOCALS", name, m_effectAmount, 0, target->m_id, target->m_id), 0);
    if (m_special == 0)
        m_done = 1;
    return 1;
}
