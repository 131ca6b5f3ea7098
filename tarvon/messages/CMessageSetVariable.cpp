// The variable messages: one value or a whole record, by scope.
#include "tarvon/messages/CMessageSetVariable.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRecords.h"
#include "tarvon/messages/CMessageScripts.h"

#include <cstring>

namespace {

// Returns the object an id stands for, or null when there is none. The test for -1 comes first
// because that id would otherwise be looked up as 4294967295.
CGameObject* VariableTarget(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// The id the global's name stands for in the achievement column; reported
// unless it is empty or "NONE".
void ReportAchievementOf(CVasGame& game, const CString& name, int32_t value)
{
    // The id is looked up by the variable's name alone; the value reaches only the log line. Run
    // calls this for a global that is already in the table, so the write that first adds a global
    // reports nothing.
    const CString id = game.m_ruleTables.GetStatAchievement(name);
    PellixLog("sAchieveID=%s,m_sGlobalName=%s,m_nValue=%d", id.GetString(), name.GetString(), value);
    if (id.IsEmpty() || id == "NONE")
        return;
    if (g_pTarvonPellix != nullptr)
        g_pTarvonPellix->m_steam.UnlockAchievement(id.GetString());
}

} // namespace

CVariableHash* FindVariableScope(const CString& scope, int32_t targetId)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    // The globals need no target, so this scope is settled before the target is looked up and
    // works with a target id of -1.
    if (scope == "GLOBAL")
        return &game->m_variables;
    CGameObject* target = VariableTarget(*game, targetId);
    if (scope == "LOCALS") {
        // The type is checked before the cast below, since only a creature has local variables.
        if (target == nullptr || target->GetObjectType() != CGameObject::kTypeCreature)
            return nullptr;
        return static_cast<CGameSprite*>(target)->m_pLocalVariables;
    }
    // Any scope that is no keyword is taken as an area's name, and then the target plays no part
    // in the result.
    CString areaName = scope;
    if (scope == "MYAREA") {
        if (target == nullptr || target->m_area == nullptr)
            return nullptr;
        areaName = target->m_area->m_resourceName.GetResRefStr();
    }
    CGameArea* area = game->GetLoadedArea(areaName);
    return area != nullptr ? &area->m_variables : nullptr;
}

// The fields go out in the order Unmarshal reads them: reference, name, scope, value, mode. When
// the reference can't be written, none of the others follow it.
void CMessageSetVariable::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        WriteRecordString(writer, m_name);
        WriteRecordString(writer, m_scope);
        writer.I32(m_nValue);
        writer.U8(m_nMode);
    }
    writer.Take(out, outSize);
}

// The chain stops at the first read that fails and returns 0, by which time the fields before it
// have already been replaced.
int32_t CMessageSetVariable::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && ReadRecordString(reader, m_name) &&
                   ReadRecordString(reader, m_scope) && reader.I32(m_nValue) && reader.U8(m_nMode)
               ? 1
               : 0;
}

void CMessageSetVariable::Run()
{
    CVariableHash* variables = FindVariableScope(m_scope, m_targetId);
    if (variables == nullptr)
        return;
    if (CVariable* variable = variables->Find(m_name)) {
        if (m_scope == "GLOBAL")
            ReportAchievementOf(*GameGetGame(), m_name, m_nValue);
        // The sum is made unsigned so that overflow wraps instead of being undefined: 2147483647
        // plus 1 gives -2147483648. With 5 stored and a value of 3, mode 1 leaves 8 and any other
        // mode leaves 3.
        variable->m_intValue = m_nMode == 1 ? int32_t(uint32_t(variable->m_intValue) + uint32_t(m_nValue)) : m_nValue;
        return;
    }
    CVariable variable;
    // The whole record is cleared first, so the fields not set here are zero. Mode plays no part
    // for a new variable, as adding to nothing gives the value itself.
    memset(&variable, 0, sizeof variable);
    variable.SetName(m_name.GetString());
    variable.m_intValue = m_nValue;
    variables->Add(variable);
}

void CMessageSetVariableAll::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        WriteRecordString(writer, m_scope);
        // The record travels as its raw bytes, so both ends must agree on the layout and size of
        // CVariable.
        writer.Bytes(&m_variable, sizeof m_variable);
    }
    writer.Take(out, outSize);
}

int32_t CMessageSetVariableAll::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && ReadRecordString(reader, m_scope) &&
                   reader.Bytes(&m_variable, sizeof m_variable)
               ? 1
               : 0;
}

void CMessageSetVariableAll::Run()
{
    CVariableHash* variables = FindVariableScope(m_scope, m_targetId);
    if (variables == nullptr)
        return;
    // The record's name ends at its first NUL or after 32 characters.
    const int length = int(strnlen(m_variable.m_name, CVariable::kNameLength));
    // The length is passed along because a name that fills all 32 characters has no NUL to end it.
    const CString name(m_variable.m_name, length);
    // A copy is changed rather than the message's own record, which also keeps the source and
    // destination of NormalizeName apart.
    CVariable record = m_variable;
    if (CVariable* variable = variables->Find(name)) {
        // Written in the form the table keeps names in, so it is found again.
        CVariableHash::NormalizeName(m_variable.m_name, size_t(length), record.m_name);
        *variable = record;
        return;
    }
    variables->Add(record);
}
