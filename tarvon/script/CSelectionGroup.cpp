// Membership of the selection: the ordered list of selected ids, and the
// list position each member creature keeps of its own entry.
#include "tarvon/script/CSelectionGroup.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

CGameSprite* LookUpCreature(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1
        || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

int32_t PortraitSlotOf(int32_t id)
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetPortraitSlot(id) : -1;
}

} // namespace

CSelectionGroup::~CSelectionGroup()
{
    // The members may be gone already; their positions die with the list.
    m_memberIds.RemoveAll();
}

void CSelectionGroup::InsertOrdered(CGameSprite* creature, int32_t id)
{
    const int32_t slot = PortraitSlotOf(id);
    POSITION placed = nullptr;
    if (slot != -1) {
        for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr; m_memberIds.GetNext(pos)) {
            const int32_t other = PortraitSlotOf(ToId(m_memberIds.GetAt(pos)));
            if (other == -1 || other > slot) {
                placed = m_memberIds.InsertBefore(pos, ToElement(id));
                break;
            }
        }
    }
    if (placed == nullptr)
        placed = m_memberIds.AddTail(ToElement(id));
    if (creature != nullptr)
        creature->m_groupPosition = placed;
    m_bGroupChanged = 1;
}

void CSelectionGroup::Add(CGameSprite* creature)
{
    if (creature->m_groupPosition != nullptr)
        Remove(creature);
    InsertOrdered(creature, creature->m_id);
}

void CSelectionGroup::Remove(CGameSprite* creature)
{
    m_bGroupChanged = 1;
    POSITION held = creature->m_groupPosition;
    creature->m_groupPosition = nullptr;
    if (held == nullptr)
        return;
    // Only a position that is still one of this list's entries and holds
    // the creature's id is taken out; anything else is merely forgotten.
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr; m_memberIds.GetNext(pos)) {
        if (pos == held) {
            if (ToId(m_memberIds.GetAt(pos)) == creature->m_id)
                m_memberIds.RemoveAt(pos);
            return;
        }
    }
}

void CSelectionGroup::Add(int32_t id)
{
    if (CGameSprite* creature = LookUpCreature(id))
        Add(creature);
    else if (!Contains(id))
        InsertOrdered(nullptr, id);
}

void CSelectionGroup::Remove(int32_t id)
{
    if (CGameSprite* creature = LookUpCreature(id))
        Remove(creature);
    else
        RemoveId(id);
}

void CSelectionGroup::RemoveId(int32_t id)
{
    m_bGroupChanged = 1;
    POSITION pos = m_memberIds.Find(ToElement(id));
    if (pos == nullptr)
        return;
    CGameSprite* creature = LookUpCreature(id);
    if (creature != nullptr && creature->m_groupPosition == pos)
        creature->m_groupPosition = nullptr;
    m_memberIds.RemoveAt(pos);
}

void CSelectionGroup::RemoveAll()
{
    while (!m_memberIds.IsEmpty()) {
        const int32_t id = ToId(m_memberIds.RemoveHead());
        if (CGameSprite* creature = LookUpCreature(id))
            creature->m_groupPosition = nullptr;
    }
    m_bGroupChanged = 1;
}

void CSelectionGroup::Sort()
{
    CPtrList previous{10};
    while (!m_memberIds.IsEmpty())
        previous.AddTail(m_memberIds.RemoveHead());
    // Insert every id in order into the emptied list; ids whose creature
    // is gone are dropped, and every creature that stays points at its new
    // entry.
    while (!previous.IsEmpty()) {
        const int32_t id = ToId(previous.RemoveHead());
        if (CGameSprite* creature = LookUpCreature(id))
            InsertOrdered(creature, id);
    }
    m_bGroupChanged = 1;
}

int32_t* CSelectionGroup::GetGroupList() const
{
    if (m_memberIds.IsEmpty())
        return nullptr;
    int32_t* list = new int32_t[size_t(m_memberIds.GetCount())];
    int n = 0;
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr;)
        list[n++] = ToId(m_memberIds.GetNext(pos));
    return list;
}

bool CSelectionGroup::IsLeaderPartyMember() const
{
    CVasGame* game = GameGetGame();
    if (m_memberIds.IsEmpty() || game == nullptr)
        return false;
    const int32_t leader = GetGroupLeader();
    return game->GetPortraitSlot(leader) != -1 || game->m_lstFamiliars.Find(ToElement(leader)) != nullptr;
}
