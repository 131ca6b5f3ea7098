#pragma once
// The selected party members, by object id. So far the list and the small
// queries the game object needs; orders to the group come with the script
// language.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"

#include <cstdint>
#include <vector>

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

    // Orders to the whole group. The creatures' own move and stop actions
    // come with the creature actions; until then the group keeps the orders
    // it was given, in order, for whoever carries them out.
    struct COrder {
        enum Kind { kStop, kMoveToPoint, kMoveInFormation, kFormationMarkers };
        Kind m_kind;
        CPoint m_point;
        int32_t m_flag;
        int32_t m_formation;
        CPoint m_facing;
    };
    void StopActions() { m_orders.push_back({COrder::kStop, CPoint(-1, -1), 0, 0, CPoint(-1, -1)}); }
    void MoveToPoint(const CPoint& point, int32_t orderFlag, int32_t formation, const CPoint& facing)
    {
        m_orders.push_back({COrder::kMoveToPoint, point, orderFlag, formation, facing});
    }
    void MoveInFormation(const CPoint& point, int32_t formation, const CPoint& facing, int32_t flag)
    {
        m_orders.push_back({COrder::kMoveInFormation, point, flag, formation, facing});
    }
    void PlaceFormationMarkers(const CPoint& anchor, int32_t formation, const CPoint& facing)
    {
        m_orders.push_back({COrder::kFormationMarkers, anchor, 0, formation, facing});
    }

    CPtrList m_group{10};
    // Set while an order given to the group waits to be carried out.
    int32_t m_bOrderPending = 0;
    std::vector<COrder> m_orders;

private:
    static void* ToElement(int32_t id) { return reinterpret_cast<void*>(intptr_t(id)); }
    static int32_t FromElement(void* element) { return int32_t(reinterpret_cast<intptr_t>(element)); }
};
