// Abilities that need several targets: the picks are collected here while
// the player taps the ground or objects, and the last pick (or the end
// signal) issues the ability as one action to the first selected creature.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/script/CAIAction.h"

namespace {

// Action ids by the readied button's kind, for ground points and objects.
constexpr int16_t kKindParameters = 2;
constexpr int16_t kKindSpell = 3;
constexpr int16_t kKindItem = 4;
constexpr int16_t kKindInstant = 5;
constexpr int16_t kPointActions[] = {97, 192, 114, 95};
constexpr int16_t kObjectActions[] = {34, 191, 113, 31};
constexpr int16_t kOrderHold = 75;

// Gives the column for both action tables: a spell gives 1, so 192 for a point and 191 for an
// object. Any other kind shares the last column with kKindInstant, which returns before its id is
// used.
int ActionIndex(int16_t kind)
{
    return kind == kKindParameters ? 0 : kind == kKindSpell ? 1 : kind == kKindItem ? 2 : 3;
}

int32_t ElementId(void* element)
{
    return int32_t(uint32_t(reinterpret_cast<uintptr_t>(element)));
}

// A player's order: the queue gives way to it and the creature holds it.
void IssueOrder(CGameSprite* creature, const CAIAction& action)
{
    // The queue is cleared before the insert, or the new action would go with the old ones.
    creature->ClearActions(0);
    creature->m_nOrderHold = kOrderHold;
    creature->m_nOrderTarget = -1;
    creature->InsertAction(action);
    creature->m_bOrderGiven = 1;
}

} // namespace

// Returns 0 while more picks are wanted, or when nobody is selected, and 1 once the picking is
// over, even if no creature could be resolved to act on it. A point of (-1, -1) is the end signal.
int32_t CVasGame::AddPendingActionPoint(const CPoint& point)
{
    if (m_group.GetCount() == 0)
        return 0;
    int32_t missing = 0;
    if (point.x == -1 && point.y == -1) {
        if (m_lstActionPoints.IsEmpty())
            return 1;
        missing = m_nActionTargetCount;
    } else {
        m_lstActionPoints.AddTail(new CPoint(point));
        // The count is lowered after the comparison. With 3 wanted, the first pick leaves 2 and
        // returns; an end signal then finds 2 missing, and two copies of the first point make up
        // the 3. The last regular pick leaves 0, so nothing is added.
        if (m_nActionTargetCount-- > 1)
            return 0;
        missing = m_nActionTargetCount;
    }
    // The action always gets its full number of targets.
    const CPoint first = *static_cast<CPoint*>(m_lstActionPoints.GetHead());
    for (int32_t i = 0; i < missing; ++i)
        m_lstActionPoints.AddTail(new CPoint(first));

    CGameSprite* creature = ResolveCreature(m_group.GetGroupLeader(), true);
    if (!creature)
        return 1;
    // Both pending marks are reset before the action is issued, whichever kind of button it came
    // from.
    m_pendingActionPoint = CPoint(-1, -1);
    m_pendingActionTarget = uint32_t(-1);
    const CGameSprite::CPendingButton& button = creature->m_pendingButton;
    const CString spell = button.m_res.GetResRefStr();
    const int16_t id = kPointActions[ActionIndex(button.m_type)];
    switch (button.m_type) {
    // An instant ability is fired directly and takes no place in the action queue.
    case kKindInstant:
        creature->FireSpellAtPoint(button.m_res, first);
        creature->ToggleMemorizedSpell(button.m_res, 0);
        return 1;
    case kKindSpell:
        creature->m_nCastCounter = -1;
        IssueOrder(creature, CAIAction(id, spell, first, 0));
        return 1;
    case kKindItem:
        IssueOrder(creature, CAIAction(id, spell, first, 0));
        return 1;
    default:
        break;
    }
    // The picks become the creature's own points.
    creature->m_targetPoints.clear();
    // The list owns its points, so each one is deleted after its copy has gone to the creature.
    while (!m_lstActionPoints.IsEmpty()) {
        auto* picked = static_cast<CPoint*>(m_lstActionPoints.RemoveHead());
        creature->m_targetPoints.push_back(*picked);
        delete picked;
    }
    // This kind passes the button's two numbers; the others reaching this place pass the resref as
    // a string.
    if (button.m_type == kKindParameters)
        IssueOrder(creature, CAIAction(id, first, button.m_param1, button.m_param2));
    else
        IssueOrder(creature, CAIAction(id, spell, first, 0));
    return 1;
}

// Works like AddPendingActionPoint, with -1 as the end signal and the first object repeated for
// missing picks.
int32_t CVasGame::AddPendingActionTarget(int32_t targetId)
{
    if (m_group.GetCount() == 0)
        return 0;
    int32_t missing = 0;
    if (targetId == -1) {
        if (m_lstActionObjects.IsEmpty())
            return 1;
        missing = m_nActionTargetCount;
    } else {
        // The id itself is stored as the element, so unlike the points there is nothing to delete
        // when the list is emptied.
        m_lstActionObjects.AddTail(reinterpret_cast<void*>(uintptr_t(uint32_t(targetId))));
        if (m_nActionTargetCount-- > 1)
            return 0;
        missing = m_nActionTargetCount;
    }
    const int32_t first = ElementId(m_lstActionObjects.GetHead());
    for (int32_t i = 0; i < missing; ++i)
        m_lstActionObjects.AddTail(reinterpret_cast<void*>(uintptr_t(uint32_t(first))));

    CGameSprite* creature = ResolveCreature(m_group.GetGroupLeader(), true);
    if (!creature)
        return 1;
    m_pendingActionPoint = CPoint(-1, -1);
    m_pendingActionTarget = uint32_t(-1);
    const CGameSprite::CPendingButton& button = creature->m_pendingButton;
    CAIObjectType target;
    // The action names the first pick; the full set of ids goes to m_targetIds for the kinds that
    // don't return earlier.
    target.m_instance = first;
    const CString spell = button.m_res.GetResRefStr();
    const int16_t id = kObjectActions[ActionIndex(button.m_type)];
    switch (button.m_type) {
    case kKindInstant: {
        CGameObject* object = nullptr;
        // If the target is no longer in the registry, nothing is fired and the memorized spell
        // isn't toggled, but the picking still ends with 1.
        if (m_objectRegistry.GetShared(uint32_t(first), &object) == CGameObjectRegistry::kSuccess) {
            creature->FireSpellAtObject(button.m_res, object);
            creature->ToggleMemorizedSpell(button.m_res, 0);
        }
        return 1;
    }
    case kKindSpell:
        creature->m_nCastCounter = -1;
        IssueOrder(creature, CAIAction(id, target, spell));
        return 1;
    case kKindItem:
        IssueOrder(creature, CAIAction(id, target, spell));
        return 1;
    default:
        break;
    }
    creature->m_targetIds.clear();
    // Taken from the head, so the ids keep the order in which they were picked.
    while (!m_lstActionObjects.IsEmpty())
        creature->m_targetIds.push_back(ElementId(m_lstActionObjects.RemoveHead()));
    if (button.m_type == kKindParameters)
        IssueOrder(creature, CAIAction(id, target, button.m_param1, button.m_param2, 0));
    else
        IssueOrder(creature, CAIAction(id, target, spell));
    return 1;
}
