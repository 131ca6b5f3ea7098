// Finding what an action aims at, and script variables by scope. The
// objects are looked up again at every use; nothing keeps a pointer across
// ticks.

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIBase.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kStateRangeLimited = 0x40000;

// A creature that refuses to be this object's target: one whose AI-type
// immunities match the caller, or an imprisoned one.
bool RefusesCaller(CGameObject* object, const CGameAIBase& caller)
{
    // Null is not a refusal; FindTarget simply passes it on as no target.
    if (object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature)
        return false;
    const auto* creature = static_cast<const CGameSprite*>(object);
    if (!creature->m_bActiveAI)
        return true;
    return creature->GetActiveStats().m_creatureImmunities.Matches(caller.GetAIType());
}

// Type 0 takes anything, type 1 any object whose type has its lowest bit set, and other values
// need an exact match: 0x31 passes for 1 and for 0x31, but not for 0x21.
bool TypeAccepts(const CGameObject& object, int32_t objectType)
{
    const uint8_t type = object.GetObjectType();
    if (objectType == 0)
        return true;
    if (objectType == 1)
        return (type & 1) != 0;
    return type == objectType;
}

// Counts in cells of 16 by 12 and takes the larger axis, so a diagonal costs no more than a
// straight line. Dividing before subtracting makes cell borders count: x 15 and 16 are one cell
// apart, x 0 and 15 none.
int32_t CellDistance(const CPoint& a, const CPoint& b)
{
    return std::max(std::abs(a.x / 16 - b.x / 16), std::abs(a.y / 12 - b.y / 12));
}

// A creature under a range limit (state 0x40000) outside the party reaches
// creatures only within (personal space / 2) + 4 cells, unless the game
// runs a sequence of its own.
bool OutOfReach(CGameAIBase& caller, const CGameObject& target)
{
    if (caller.GetObjectType() != CGameObject::kTypeCreature || target.GetObjectType() != CGameObject::kTypeCreature)
        return false;
    auto& creature = static_cast<CGameSprite&>(caller);
    if (creature.IsPartyMember() || !(creature.GetActiveStats().m_stateFlags & kStateRangeLimited))
        return false;
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_bCutSceneMode)
        return false;
    // An override comes first, then the live animation, then the stored size for a creature that
    // has no animation.
    const int32_t space = creature.m_bPersonalSpaceOverride ? creature.m_personalSpaceOverride
                          : creature.m_pAnimation != nullptr ? creature.m_pAnimation->GetPersonalSpace()
                                                             : creature.m_nAnimationPersonalSpace;
    // With a space of 3 the limit is 3 / 2 + 4 = 5 cells: a target 5 cells away is reached, one 6
    // away is not.
    return CellDistance(creature.m_position, target.m_position) > space / 2 + 4;
}

} // namespace

CGameObject* CGameAIBase::FindTarget(const CAIObjectType& type)
{
    CGameObject* object = type.FindObject(this, 0);
    if (RefusesCaller(object, *this))
        object = nullptr;
    // Also called with null, so a failed search clears the previous target instead of leaving it
    // current.
    SetCurrentTarget(object);
    return object;
}

CGameObject* CGameAIBase::GetTargetObject()
{
    return FindTarget(m_curAction.m_target);
}

CGameObject* CGameAIBase::FindTargetOfType(const CAIObjectType& type, int32_t objectType)
{
    CGameObject* object = FindTarget(type);
    if (object != nullptr && (!TypeAccepts(*object, objectType) || OutOfReach(*this, *object))) {
        object = nullptr;
        // FindTarget has already made the object current, so rejecting it here must undo that as
        // well.
        SetCurrentTarget(nullptr);
    }
    return object;
}

CGameObject* CGameAIBase::GetActionTarget(int32_t objectType)
{
    return FindTargetOfType(m_curAction.m_target, objectType);
}

namespace {

CVariable* FindInArea(CGameArea* area, const CString& name)
{
    return area != nullptr ? area->m_variables.Find(name) : nullptr;
}

} // namespace

// Looks up only and creates nothing; null means no such scope or variable. Scopes are compared
// with case, and any word other than the three known ones is taken as an area name.
CVariable* CGameAIBase::FindScriptVariable(const CString& scope, const CString& name)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return nullptr;
    if (scope == "GLOBAL")
        return game->m_variables.Find(name);
    if (scope == "LOCALS") {
        if (GetObjectType() != kTypeCreature)
            return nullptr;
        CVariableHash* locals = static_cast<CGameSprite*>(this)->m_pLocalVariables;
        return locals != nullptr ? locals->Find(name) : nullptr;
    }
    if (scope == "MYAREA") {
        if (m_area == nullptr)
            return nullptr;
        return FindInArea(game->GetLoadedArea(m_area->m_resourceName.GetResRefStr()), name);
    }
    return FindInArea(game->GetLoadedArea(scope), name);
}

CVariable* CGameAIBase::GetScriptVariable(const CString& scope, const CString& name)
{
    // Reads this object's own area directly, without the lookup by name among the loaded areas
    // that FindScriptVariable makes.
    if (scope == "MYAREA")
        return FindInArea(m_area, name);
    return FindScriptVariable(scope, name);
}
