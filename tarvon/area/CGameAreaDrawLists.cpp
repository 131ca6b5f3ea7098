// The area's draw lists: ids queued by the objects, applied once a frame.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CSpawnFile.h"
#include "pellix/sound/CSound.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameObject.h"

#include <climits>
#include <utility>

namespace {

void* ToElement(int32_t id)
{
    return reinterpret_cast<void*>(intptr_t(id));
}

int32_t ToId(void* element)
{
    return int32_t(reinterpret_cast<intptr_t>(element));
}

bool IsLivingCreature(CGameObject* object)
{
    return object && object->GetObjectType() == OBJECT_CREATURE && static_cast<CGameSprite*>(object)->IsAlive();
}

bool IsContainer(CGameObject* object)
{
    return object && object->GetObjectType() == OBJECT_CONTAINER;
}

bool IsDeadCreature(CGameObject* object)
{
    return object && object->GetObjectType() == OBJECT_CREATURE && !static_cast<CGameSprite*>(object)->IsAlive();
}

} // namespace

CVasGame* CGameArea::GetGame() const
{
    return m_game ? m_game : GameGetGame();
}

CGameObject* CGameArea::Resolve(void* element) const
{
    CVasGame* game = GetGame();
    CGameObject* object = nullptr;
    if (!game || game->m_objectRegistry.GetShared(uint32_t(ToId(element)), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

CPtrList& CGameArea::DrawList(uint8_t listType)
{
    switch (listType) {
    case DRAW_LIST_BACK: return m_backList;
    case DRAW_LIST_FLIGHT: return m_flightList;
    case DRAW_LIST_UNDER: return m_underList;
    default: return m_frontList;
    }
}

void CGameArea::AddObject(int32_t id, uint8_t listType)
{
    if (listType > DRAW_LIST_UNDER)
        return;
    m_pendingAdd[listType].AddTail(ToElement(id));
}

void CGameArea::RemoveObject(POSITION position, uint8_t listType, int32_t id)
{
    if (listType > DRAW_LIST_UNDER)
        return;
    if (GameInSession()) {
        if (POSITION pending = m_pendingAdd[listType].Find(ToElement(id))) {
            m_pendingAdd[listType].RemoveAt(pending);
            return;
        }
    }
    m_pendingRemove[listType].AddTail(position);
}

void CGameArea::DropPendingAdd(int32_t id, uint8_t listType)
{
    if (listType > DRAW_LIST_UNDER)
        return;
    if (POSITION pending = m_pendingAdd[listType].Find(ToElement(id)))
        m_pendingAdd[listType].RemoveAt(pending);
}

void CGameArea::RemoveQueued(uint8_t listType, bool checkFound)
{
    CPtrList& list = DrawList(listType);
    CPtrList& queued = m_pendingRemove[listType];
    while (!queued.IsEmpty()) {
        POSITION position = static_cast<POSITION>(queued.RemoveHead());
        if (!checkFound) {
            list.RemoveAt(position);
            DrawOrderRenew();
            continue;
        }
        for (POSITION at = list.GetHeadPosition(); at; list.GetNext(at))
            if (at == position) {
                list.RemoveAt(position);
                DrawOrderRenew();
                break;
            }
    }
}

// Back list order: other kinds first, then containers and bodies, living
// creatures late; the last entry keeps its place at the end.
void CGameArea::PlaceInBackList(CGameObject* object)
{
    CPtrList& list = m_backList;
    void* element = ToElement(object->m_id);
    POSITION placed = nullptr;
    if (list.IsEmpty()) {
        placed = list.AddTail(element);
    } else if (IsLivingCreature(object)) {
        placed = list.InsertBefore(list.GetTailPosition(), element);
    } else if (IsContainer(object) || IsDeadCreature(object)) {
        const bool container = IsContainer(object);
        POSITION walk = list.GetTailPosition();
        list.GetPrev(walk);
        while (walk) {
            CGameObject* listed = Resolve(list.GetAt(walk));
            const bool passOver = container ? IsLivingCreature(listed) : IsLivingCreature(listed) || IsContainer(listed);
            if (!passOver)
                break;
            list.GetPrev(walk);
        }
        placed = walk ? list.InsertAfter(walk, element) : list.AddHead(element);
    } else {
        placed = list.AddHead(element);
    }
    object->SetListPosition(placed);
}

// Flight and under lists: the newest goes just before the last entry.
void CGameArea::PlaceInArrivalList(CPtrList& list, CGameObject* object)
{
    void* element = ToElement(object->m_id);
    object->SetListPosition(list.IsEmpty() ? list.AddTail(element)
                                           : list.InsertBefore(list.GetTailPosition(), element));
}

void CGameArea::SortDrawLists()
{
    CVasGame* game = GetGame();
    const bool visible = game && game->GetVisibleArea() == this;
    const uint32_t gameTime = game ? game->m_worldTime.m_gameTime : 0;
    const bool rebuild =
        !m_pendingAdd[DRAW_LIST_FRONT].IsEmpty() || (m_settleCountdown == 0 && gameTime % 5 == 0 && visible);

    // New front objects in ascending y; among equal y the later one first.
    m_sortNew.clear();
    if (rebuild) {
        CPtrList& queued = m_pendingAdd[DRAW_LIST_FRONT];
        while (!queued.IsEmpty()) {
            CGameObject* object = Resolve(queued.RemoveHead());
            if (!object)
                continue;
            auto at = m_sortNew.begin();
            while (at != m_sortNew.end() && (*at)->m_position.y < object->m_position.y)
                ++at;
            m_sortNew.insert(at, object);
        }
    }

    RemoveQueued(DRAW_LIST_BACK, false);
    for (CPtrList& queued = m_pendingAdd[DRAW_LIST_BACK]; !queued.IsEmpty();)
        if (CGameObject* object = Resolve(queued.RemoveHead()))
            PlaceInBackList(object);

    const uint8_t arrivalLists[] = {DRAW_LIST_FLIGHT, DRAW_LIST_UNDER};
    for (uint8_t listType : arrivalLists) {
        RemoveQueued(listType, false);
        for (CPtrList& queued = m_pendingAdd[listType]; !queued.IsEmpty();)
            if (CGameObject* object = Resolve(queued.RemoveHead()))
                PlaceInArrivalList(DrawList(listType), object);
    }

    // In a session a position may have left the list already.
    RemoveQueued(DRAW_LIST_FRONT, GameInSession());
    if (!rebuild)
        return;
    // Nothing that could move an entry has happened since the list was
    // last found in order.
    if (m_sortNew.empty() && m_frontOrderStamp == DrawOrderStamp())
        return;

    // Stale ids leave the list. The list of a still scene (a paused game
    // re-sorts every frame) already stands in order, each entry naming its
    // object at its object's position: the merge would write back what is
    // there, so such a list is only checked.
    const auto resolve = [game](void* element) {
        CGameObject* object = nullptr;
        if (game)
            game->m_objectRegistry.GetShared(uint32_t(ToId(element)), &object);
        return object;
    };
    bool inPlace = m_sortNew.empty();
    int32_t lastY = INT32_MIN;
    for (POSITION at = m_frontList.GetHeadPosition(); at && inPlace;) {
        const POSITION current = at;
        void* element = m_frontList.GetNext(at);
        CGameObject* object = resolve(element);
        if (!object) {
            m_frontList.RemoveAt(current);
            DrawOrderRenew();
        } else if (object->m_position.y < lastY || element != ToElement(object->m_id) ||
                 object->m_drawListPosition != current)
            inPlace = false;
        else
            lastY = object->m_position.y;
    }
    if (inPlace) {
        m_frontOrderStamp = DrawOrderStamp();
        return;
    }

    // The existing objects. Their nodes are reused for the merged order,
    // so a rebuild allocates only for new objects.
    m_sortExisting.clear();
    for (POSITION at = m_frontList.GetHeadPosition(); at;) {
        const POSITION current = at;
        if (CGameObject* object = resolve(m_frontList.GetNext(at)))
            m_sortExisting.push_back(object);
        else
            m_frontList.RemoveAt(current);
    }
    DrawOrderRenew();
    // Objects move little between rebuilds: one pass usually finds the
    // list sorted. Only strictly greater neighbours swap, so equal y keeps
    // its order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 1; i < m_sortExisting.size(); ++i)
            if (m_sortExisting[i - 1]->m_position.y > m_sortExisting[i]->m_position.y) {
                std::swap(m_sortExisting[i - 1], m_sortExisting[i]);
                swapped = true;
            }
    }
    POSITION slot = m_frontList.GetHeadPosition();
    auto put = [&](CGameObject* object) {
        POSITION position = slot;
        if (position) {
            m_frontList.GetNext(slot);
            m_frontList.SetAt(position, ToElement(object->m_id));
        } else {
            position = m_frontList.AddTail(ToElement(object->m_id));
        }
        object->SetListPosition(position);
    };
    size_t n = 0, e = 0;
    while (n < m_sortNew.size() && e < m_sortExisting.size()) {
        if (m_sortNew[n]->m_position.y <= m_sortExisting[e]->m_position.y)
            put(m_sortNew[n++]);
        else
            put(m_sortExisting[e++]);
    }
    while (n < m_sortNew.size())
        put(m_sortNew[n++]);
    while (e < m_sortExisting.size())
        put(m_sortExisting[e++]);
}

CGameArea::~CGameArea()
{
    m_spawnFile.reset();
    // The visible area going away on its own hands the view to the area of
    // the first party member standing elsewhere.
    CVasGame* game = GetGame();
    if (game && !game->m_bAreaTeardown && game->GetVisibleArea() == this) {
        m_hoverObjectId = -1;
        m_hoverFound = 0;
        m_hoverTime = 0;
        OnDeactivation();
        for (int32_t id : game->m_characters) {
            CGameObject* member = Resolve(ToElement(id));
            if (member && member->m_area && member->m_area != this) {
                game->SetVisibleAreaIndex(member->m_area->m_areaSlot);
                break;
            }
        }
        // Never this one: it would be made the mixer's area as it goes.
        CGameArea* visible = game->GetVisibleArea();
        if (visible && visible != this)
            visible->OnActivation();
    }
    RemoveAllObjects();
    for (uint8_t listType = 0; listType <= DRAW_LIST_UNDER; ++listType) {
        CPtrList& queued = m_pendingAdd[listType];
        while (!queued.IsEmpty()) {
            CGameObject* object = Resolve(queued.RemoveHead());
            if (object && object->m_area == this)
                object->RemoveFromArea();
        }
    }
    Unload();
}

void CGameArea::RemoveAllObjects()
{
    m_partyPresence = 255;
    CPtrList* lists[] = {&m_flightList, &m_frontList, &m_backList, &m_underList};
    for (CPtrList* list : lists)
        while (!list->IsEmpty()) {
            CGameObject* object = Resolve(list->RemoveHead());
            DrawOrderRenew();
            if (object)
                object->RemoveFromArea();
        }
    // Those removals refer to entries already taken.
    for (CPtrList& queued : m_pendingRemove)
        queued.RemoveAll();
    m_partyPresence = 0;
}
