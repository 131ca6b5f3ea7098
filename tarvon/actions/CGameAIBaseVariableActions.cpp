// Script variables set by actions: a six-character scope and a name in one
// string, the value written into the table here at once, then announced to
// the other machines of a session. A scope that names nothing (an area not
// in memory, the LOCALS of an object that has none) changes and sends
// nothing; every variant finishes in its step.

#include "pellix/base/EngineUtils.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/actions/ActionScopeTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/actions/ObjectActionIds.h"
#include "tarvon/objects/CGameAIBase.h"

#include <cstring>

namespace {

constexpr int32_t kMostDice = 0x10000;

// string1 upper-cased and split after its sixth character; action 307
// names a game variable by the whole string.
void SplitScopedName(const CAIAction& action, CString& scope, CString& name)
{
    CString text = action.m_name1;
    text.MakeUpper();
    if (action.m_actionId == ObjectAction::kSetGlobal) {
        scope = "GLOBAL";
        name = text;
        return;
    }
    scope = text.Left(ObjectAction::kScopeLength);
    name = text.GetLength() > ObjectAction::kScopeLength ? text.Mid(ObjectAction::kScopeLength) : CString();
}

// Writes the value (added to the stored one when adding) and tells the
// other machines the result.
void StoreVariable(CGameAIBase& actor, int32_t value, bool add)
{
    CString scope;
    CString name;
    SplitScopedName(actor.m_curAction, scope, name);
    CString messageScope;
    CVariableHash* table = ActionScopeTable(actor, scope, messageScope);
    if (table == nullptr)
        return;
    if (CVariable* variable = table->Find(name)) {
        variable->m_intValue = add ? int32_t(uint32_t(variable->m_intValue) + uint32_t(value)) : value;
        value = variable->m_intValue;
    } else {
        CVariable record;
        memset(&record, 0, sizeof record);
        record.SetName(name.GetString());
        record.m_intValue = value;
        table->Add(record);
    }
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(new CMessageSetVariable(messageScope, name, value, 0, actor.m_id, actor.m_id), 0);
}

uint32_t GameTime()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->m_worldTime.GetCurrentTime() : 0;
}

} // namespace

int16_t CGameAIBase::SetScriptVariable()
{
    int32_t value = m_curAction.m_int1;
    if (m_curAction.m_actionId == ObjectAction::kRollVariable) {
        // One roll per die: a dice count from a script is not trusted to be
        // small enough to roll in a step.
        if (m_curAction.m_int1 > kMostDice) {
            PellixLog("Action 364: %d dice refused (at most %d); variable %s unchanged", int(m_curAction.m_int1),
                      int(kMostDice), m_curAction.m_name1.GetString());
            return STEP_FINISHED;
        }
        uint32_t sum = uint32_t(m_curAction.m_int3);
        for (int32_t die = 0; die < m_curAction.m_int1; ++die)
            sum += uint32_t(BiasedRandom(m_curAction.m_int2, 0) + 1);
        value = int32_t(sum);
    }
    StoreVariable(*this, value, false);
    return STEP_FINISHED;
}

int16_t CGameAIBase::IncrementScriptVariable()
{
    StoreVariable(*this, m_curAction.m_int1, true);
    return STEP_FINISHED;
}

int16_t CGameAIBase::SetScriptTimer()
{
    const uint32_t param1 = uint32_t(m_curAction.m_int1);
    uint32_t value = 0;
    switch (m_curAction.m_actionId) {
    case ObjectAction::kSetTimerVariable:
        value = GameTime() + param1 * ObjectAction::kTicksPerSecond;
        break;
    case ObjectAction::kSetRealTimeVariable: {
        CVasGame* game = GameGetGame();
        value = (game != nullptr ? game->m_nRealTime : 0) + param1 * ObjectAction::kTicksPerSecond;
        break;
    }
    case ObjectAction::kRandomTimeVariable: {
        const uint32_t span = uint32_t(m_curAction.m_int2) - param1 + 1;
        value = GameTime();
        if (span != 0) {
            const uint32_t roll = uint32_t((uint64_t(uint32_t(PellixRand()) & 0x7FFF) * span) >> 15);
            value += (param1 + roll) * ObjectAction::kTicksPerSecond;
        }
        break;
    }
    default:
        break;
    }
    StoreVariable(*this, int32_t(value), false);
    return STEP_FINISHED;
}

CVariableHash* ActionScopeTable(CGameAIBase& actor, const CString& scope, CString& messageScope)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    messageScope = scope;
    if (scope == "GLOBAL")
        return &game->m_variables;
    if (scope == "LOCALS")
        return actor.GetObjectType() == CGameObject::kTypeCreature
                   ? static_cast<CGameSprite&>(actor).m_pLocalVariables
                   : nullptr;
    if (scope == "MYAREA") {
        if (actor.m_area == nullptr)
            return nullptr;
        messageScope = actor.m_area->m_resourceName.GetResRefStr();
    }
    CGameArea* area = game->GetLoadedArea(messageScope);
    return area != nullptr ? &area->m_variables : nullptr;
}
