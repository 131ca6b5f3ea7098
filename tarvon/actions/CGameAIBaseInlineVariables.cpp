// Actions the dispatcher carries out itself on the string table's tokens,
// on variable bits and one-time additions, and the two that draw a random
// value and then run as a plain wait or timer start.

#include "pellix/base/PellixRandom.h"
#include "pellix/res/CStringTable.h"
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


// The reference is one string with the scope in its first kScopeLength characters and the variable
// name straight after, with no separator. SetTokenToVariable and AddToVariableOnce both read their
// operands this way.
void SplitReference(const CString& text, CString& scope, CString& name)
{
    scope = text.Left(ObjectAction::kScopeLength);
    // Text no longer than the scope part yields an empty name, so Mid is not asked for a start at
    // or past the end.
    name = text.GetLength() > ObjectAction::kScopeLength ? text.Mid(ObjectAction::kScopeLength) : CString();
}

void SetToken(const CString& token, const CString& value)
{
    if (CStringTable* strings = GameGetStringTable())
        strings->m_tokens.SetAt(token.GetString(), value.GetString());
}

// The variable by scope and name; a missing one is made in the game's table
// (whatever its scope) and looked up again, so an area-scope name may still
// not be found.
CVariable* FindOrMakeInGlobals(CGameAIBase& actor, const CString& scope, const CString& name)
{
    if (CVariable* variable = actor.GetScriptVariable(scope, name))
        return variable;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    CVariable record;
    // The record is cleared before the name goes in; in the other order the name would be wiped.
    memset(&record, 0, sizeof record);
    record.SetName(name.GetString());
    game->m_variables.Add(record);
    // The second lookup goes through the actor's scope rules again, so the caller gets the stored
    // variable and not the local record.
    return actor.GetScriptVariable(scope, name);
}

} // namespace

// The bounds may come in either order and both can be drawn. A 15-bit draw is scaled onto the
// span: for 3 and 6 the span is 4, so draw 0 gives 3 and draw 32767 gives 3 + (131068 >> 15) = 6.
// The 64-bit arithmetic keeps the span and the product from overflowing when the bounds lie far
// apart.
int32_t CGameAIBase::RandomBetween(int32_t a, int32_t b)
{
    const int64_t lo = a < b ? a : b;
    const int64_t hi = a < b ? b : a;
    return int32_t(lo + ((int64_t(PellixRand() & 0x7FFF) * (hi - lo + 1)) >> 15));
}

int16_t CGameAIBase::SetTokenToText()
{
    SetToken(m_curAction.m_name1, GameFetchText(uint32_t(m_curAction.m_int1)));
    return STEP_FINISHED;
}

// A missing target or one that is not a creature leaves the token as it was, and the action still
// counts as finished.
int16_t CGameAIBase::SetTokenToName(CGameObject* target)
{
    if (target != nullptr && target->GetObjectType() == kTypeCreature)
        SetToken(m_curAction.m_name1, static_cast<CGameSprite*>(target)->GetName());
    return STEP_FINISHED;
}

int16_t CGameAIBase::SetTokenToVariable()
{
    CString scope;
    CString name;
    SplitReference(m_curAction.m_name1, scope, name);
    // A variable that cannot be found reads as "0", so the token is set either way.
    CString value = "0";
    if (const CVariable* variable = FindScriptVariable(scope, name))
        value.Format("%d", variable->m_intValue);
    SetToken(m_curAction.m_name2, value);
    return STEP_FINISHED;
}

// Reads the current value, works out the new one and posts it; the variable itself is not written
// here. With a current value of 6 and bits 3, setting posts 7 and clearing posts 4. A missing
// variable counts as 0.
int16_t CGameAIBase::ChangeVariableBits(bool set)
{
    CString name = m_curAction.m_name1;
    CString scope = m_curAction.m_name2;
    name.MakeUpper();
    scope.MakeUpper();
    const uint32_t bits = uint32_t(m_curAction.m_int1);
    const CVariable* variable = FindScriptVariable(scope, name);
    const uint32_t current = variable != nullptr ? uint32_t(variable->m_intValue) : 0;
    const uint32_t value = set ? (current | bits) : (current & ~bits);
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(new CMessageSetVariable(scope, name, int32_t(value), 0, m_id, m_id), 0);
    return STEP_FINISHED;
}

// The first name refers to a marker variable and the second to the total. A marker that is not
// zero means the addition was already made, so repeating the action changes nothing.
int16_t CGameAIBase::AddToVariableOnce()
{
    CString first = m_curAction.m_name1;
    CString second = m_curAction.m_name2;
    first.MakeUpper();
    second.MakeUpper();
    CString doneScope;
    CString doneName;
    SplitReference(first, doneScope, doneName);
    CVariable* done = FindOrMakeInGlobals(*this, doneScope, doneName);
    if (done == nullptr || done->m_intValue != 0)
        return STEP_FINISHED;
    CString scope;
    CString name;
    SplitReference(second, scope, name);
    CVariable* total = FindOrMakeInGlobals(*this, scope, name);
    if (total == nullptr)
        return STEP_FINISHED;
    // Making the second may have grown the table under the first.
    done = GetScriptVariable(doneScope, doneName);
    if (done == nullptr)
        return STEP_FINISHED;
    // Both variables are known to exist by now, so the marker is not set unless the addition
    // follows.
    done->m_intValue = 1;
    // Unsigned addition wraps on overflow, where signed addition would be undefined.
    total->m_intValue = int32_t(uint32_t(total->m_intValue) + uint32_t(m_curAction.m_int1));
    return STEP_FINISHED;
}

// The drawn length replaces the upper bound in the action and the id becomes that of the plain
// wait, so what is left in m_curAction is an ordinary wait of fixed length.
int16_t CGameAIBase::WaitRandomSeconds()
{
    m_curAction.m_actionId = ObjectAction::kWaitSeconds;
    m_curAction.m_int1 = RandomBetween(m_curAction.m_int2, m_curAction.m_int1);
    return WaitSeconds();
}

// Here the bounds are m_int2 and m_int3; the result overwrites m_int2 and m_int1 passes to
// StartTimer unchanged.
int16_t CGameAIBase::StartRandomTimer()
{
    m_curAction.m_actionId = ObjectAction::kStartTimer;
    m_curAction.m_int2 = RandomBetween(m_curAction.m_int2, m_curAction.m_int3);
    return StartTimer();
}
