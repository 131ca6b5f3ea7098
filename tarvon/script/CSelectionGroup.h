#pragma once
// The selected party members, by object id. So far the list and the small
// queries the game object needs; orders to the group come with the script
// language.

#include "pellix/base/CPtrList.h"

#include <cstdint>

class CSelectionGroup {
public:
    int GetCount() const { return m_group.GetCount(); }
    void Add(int32_t id)
    {
        if (!m_group.Find(ToElement(id)))
            m_group.AddTail(ToElement(id));
    }
    void Remove(int32_t id)
    {
        if (POSITION position = m_group.Find(ToElement(id)))
            m_group.RemoveAt(position);
    }
    bool Contains(int32_t id) const { return m_group.Find(ToElement(id)) != nullptr; }
    void RemoveAll() { m_group.RemoveAll(); }
    // A new array of the selected ids (the caller deletes it with delete[]);
    // null when nothing is selected.
    int32_t* GetGroupList() const
    {
        if (m_group.IsEmpty())
            return nullptr;
        int32_t* list = new int32_t[size_t(m_group.GetCount())];
        int n = 0;
        for (POSITION position = m_group.GetHeadPosition(); position;)
            list[n++] = FromElement(m_group.GetNext(position));
        return list;
    }
    // The first selected id, -1 when none.
    int32_t GetGroupLeader() const { return m_group.IsEmpty() ? -1 : FromElement(m_group.GetHead()); }

    // A move order for the group: so far it is recorded (point, order
    // flag, formation, facing point) for the creature actions to carry out.
    struct MoveOrder {
        int32_t x = -1, y = -1;
        int32_t orderFlag = 0;
        int16_t formation = 0;
        int32_t facingX = -1, facingY = -1;
    };
    void MoveToPoint(int32_t x, int32_t y, int32_t orderFlag, int16_t formation, int32_t facingX, int32_t facingY)
    {
        m_lastMove = MoveOrder{x, y, orderFlag, formation, facingX, facingY};
        ++m_nMoveOrders;
    }
    // Every selected creature stops what it does.
    void StopActions() { ++m_nStopOrders; }

    CPtrList m_group{10};
    // Set while an order waits to be given: the next ground click counts
    // even on the last order point.
    int32_t m_bOrderPending = 0;
    MoveOrder m_lastMove;
    int32_t m_nMoveOrders = 0;
    int32_t m_nStopOrders = 0;

private:
    static void* ToElement(int32_t id) { return reinterpret_cast<void*>(intptr_t(id)); }
    static int32_t FromElement(void* element) { return int32_t(reinterpret_cast<intptr_t>(element)); }
};
