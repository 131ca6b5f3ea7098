// Clairvoyance: timed extra viewpoints of an area. Every viewpoint of an
// area shares one viewer slot of the visibility map; the slot is freed only
// with the last of them.
#include "tarvon/area/CGameArea.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstring>

namespace {

// Written to each creature a viewpoint finds and renewed at every update while that viewpoint
// lasts.
constexpr int16_t kSeenTicks = 8;

// The sight radius the visibility map receives: the range's low byte,
// which the map clamps to its largest ray tree.
int32_t SightRadius(const CGameArea::CClairvoyance& record)
{
    return uint8_t(record.m_range);
}

// Without a game the time reads as 0, both when an expiry is set and when it is tested.
int32_t Now(CVasGame* game)
{
    return game ? int32_t(game->m_worldTime.GetCurrentTime()) : 0;
}

} // namespace

// Adds a viewpoint that lasts for the given duration. In a session only the side controlling the
// object posts the message; a call for an object controlled elsewhere just adds the viewpoint, so
// the request is not posted again.
void CGameArea::AddClairvoyance(CGameObject* object, const CPoint& point, int32_t duration)
{
    if (object == nullptr)
        return;
    CVasGame* game = GetGame();
    if (GameInSession() && CVasGame::IsControlledHere(object)) {
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageAddClairvoyance(object->m_id, object->m_id, point, duration), 0);
    }
    CClairvoyance record;
    record.m_point = point;
    record.m_expiry = Now(game) + duration;
    // Scripted objects see by their own terrain table, others by the area's. The bytes are copied
    // into the record, so later updates need neither the object nor its table.
    const uint8_t* table = (object->GetObjectType() & OBJECT_SCRIPTED)
                               ? static_cast<CGameAIBase*>(object)->GetVisibleTerrainTable()
                               : m_visibleTerrainTable;
    std::memcpy(record.m_terrainTable, table ? table : m_visibleTerrainTable, sizeof(record.m_terrainTable));
    record.m_objectId = object->m_id;
    m_clairvoyanceList.push_back(record);
    m_visibility.AddViewer(point, kClairvoyanceViewer, record.m_terrainTable, SightRadius(record));
    MarkSeenAround(record);
}

// Drops every viewpoint of one creature, however long it still had to run, and tells whether there
// was one.
bool CGameArea::RemoveClairvoyance(int32_t creatureId)
{
    bool removed = false;
    for (size_t i = 0; i < m_clairvoyanceList.size();) {
        const CClairvoyance& record = m_clairvoyanceList[i];
        if (record.m_objectId != creatureId) {
            ++i;
            continue;
        }
        // The last argument is true only for the final viewpoint, which frees the shared slot.
        // This call has to come before the erase: the size must still count this record, and the
        // reference into the vector dies with it.
        m_visibility.RemoveViewer(record.m_point, record.m_viewerId, SightRadius(record),
                                  m_clairvoyanceList.size() == 1);
        m_clairvoyanceList.erase(m_clairvoyanceList.begin() + std::ptrdiff_t(i));
        removed = true;
        i = 0;
    }
    return removed;
}

// Drops expired viewpoints and refreshes the others. A viewpoint added at 1000 for 300 is still
// live at 1299 and goes at the first update that reads 1300 or more.
bool CGameArea::UpdateClairvoyance()
{
    const int32_t now = Now(GetGame());
    bool removed = false;
    for (size_t i = 0; i < m_clairvoyanceList.size();) {
        const CClairvoyance& record = m_clairvoyanceList[i];
        if (record.m_expiry > now) {
            // Removing one cleared the shared slot's bit around it: the
            // viewpoints left look again.
            if (removed)
                m_visibility.MoveViewer(record.m_point, record.m_point, record.m_viewerId, record.m_terrainTable,
                                        SightRadius(record), 1);
            MarkSeenAround(record);
            ++i;
            continue;
        }
        m_visibility.RemoveViewer(record.m_point, record.m_viewerId, SightRadius(record),
                                  m_clairvoyanceList.size() == 1);
        m_clairvoyanceList.erase(m_clairvoyanceList.begin() + std::ptrdiff_t(i));
        removed = true;
        // Starting over lets viewpoints already passed look again after the removal. With A live,
        // B expired and C live, A is marked, B is removed, then A and C both look again and are
        // marked.
        i = 0;
    }
    return removed;
}

// Both searches append to the same list, which is then emptied. Entries that no longer resolve to
// an object, and objects other than creatures, are passed over.
void CGameArea::MarkSeenAround(const CClairvoyance& record)
{
    CPtrList found;
    GetObjectsInRange(record.m_point, CAIObjectType::AnyObject, record.m_range, record.m_terrainTable, found, 1, 0);
    GetBackObjectsInRange(record.m_point, CAIObjectType::AnyObject, record.m_range, record.m_terrainTable, found, 1,
                          0, 1);
    while (!found.IsEmpty()) {
        CGameObject* object = Resolve(found.RemoveHead());
        if (object != nullptr && object->GetObjectType() == OBJECT_CREATURE)
            object->m_subclassCounter = kSeenTicks;
    }
}
