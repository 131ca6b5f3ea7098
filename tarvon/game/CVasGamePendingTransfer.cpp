// Containers that were sent to an area while it was not loaded: they join
// the area once it is, gathered at the point they were sent to, or each at
// its own place when they were sent without one.

#include "tarvon/game/CVasGame.h"

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"

#include <cstring>

namespace {

void PostContainerItems(int32_t id)
{
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(new CMessageContainerItems(id, id), 0);
}

// Builds an item from each file record and appends it, so the order of the records is kept. notify
// is handed on to AddItem.
void AddRecordItems(CGameContainer* container, const CAreaFileItem* items, uint32_t count, int32_t notify)
{
    for (uint32_t i = 0; i < count; ++i) {
        // Starts zeroed, so whatever isn't copied from the record stays zero.
        CItemFileRecord item{};
        std::memcpy(item.m_itemId, items[i].m_item, sizeof items[i].m_item);
        item.m_wear = items[i].m_value;
        std::memcpy(item.m_usageCount, items[i].m_usage, sizeof item.m_usageCount);
        item.m_flags = items[i].m_flags;
        container->AddItem(new CItem(item), 1, CGameContainer::kAppendIndex, notify);
    }
}

} // namespace

// Does nothing unless the name is the area the containers were sent to; otherwise it empties the
// whole list. With a common point the first container is made or found there, and the rest only
// add their items to it.
void CVasGame::PlacePendingContainers(CGameArea* area, const CString& name)
{
    if (m_sPendingTransferArea != name)
        return;
    const CPoint point = m_nPendingTransferValue;
    // These two carry the gathering container from one round to the next: made when it was created
    // here, found when the area already had one.
    CGameContainer* made = nullptr;
    int32_t found = -1;
    while (!m_lstPendingTransfer.IsEmpty()) {
        auto* transfer = static_cast<CPendingTransfer*>(m_lstPendingTransfer.RemoveHead());
        CAreaFileContainer record;
        std::memcpy(&record, transfer->m_pRecord, sizeof record);
        auto* outline = reinterpret_cast<CAreaFileVertex*>(transfer->m_pFirst);
        const auto* items = reinterpret_cast<const CAreaFileItem*>(transfer->m_pSecond);
        // The outline and the items come as arrays of this container's own, so its indexes into
        // them start at 0.
        record.m_itemFirst = 0;
        record.m_outlineFirst = 0;
        // Without a common point each container stands alone, so what the last round made or found
        // is forgotten.
        if (point == CPoint(0, 0)) {
            made = nullptr;
            found = -1;
        } else {
            // Moves the box and the outline by the same offset as the container itself: from (100,
            // 200) to (150, 180) is dx 50 and dy -20, so a left edge of 90 becomes 140. The offset
            // must be taken before m_x and m_y are overwritten.
            const auto dx = int16_t(point.x - record.m_x), dy = int16_t(point.y - record.m_y);
            record.m_boxLeft = int16_t(record.m_boxLeft + dx), record.m_boxRight = int16_t(record.m_boxRight + dx);
            record.m_boxTop = int16_t(record.m_boxTop + dy), record.m_boxBottom = int16_t(record.m_boxBottom + dy);
            for (uint16_t i = 0; i < record.m_outlineCount; ++i)
                outline[i].x = int16_t(outline[i].x + dx), outline[i].y = int16_t(outline[i].y + dy);
            record.m_x = int16_t(point.x);
            record.m_y = int16_t(point.y);
        }
        // Searched only while there is no gathering container; if Create returned null, the next
        // round searches and tries again.
        if (found == -1 && made == nullptr)
            found = area->GetContainerAtPoint(CPoint(record.m_x, record.m_y));

        if (found == -1 && made == nullptr) {
            made = CGameContainer::Create(area, record, outline, record.m_outlineCount, items, record.m_itemCount);
            if (made) {
                made->m_bRebuild = true;
                PostContainerItems(made->m_id);
            }
        } else if (found == -1) {
            // Outside a session the items arrive through the container's
            // own message; a session's copies learn them from the list.
            AddRecordItems(made, items, record.m_itemCount, GameInSession() ? 0 : 1);
            PostContainerItems(made->m_id);
        } else {
            // The found id is looked up again and its type checked before the cast; if either
            // fails, this record's items aren't added.
            CGameObject* object = nullptr;
            if (m_objectRegistry.GetExclusive(uint32_t(found), &object) == CGameObjectRegistry::kSuccess
                && object->GetObjectType() == CGameObject::kTypeContainer) {
                AddRecordItems(static_cast<CGameContainer*>(object), items, record.m_itemCount, 1);
                PostContainerItems(found);
            }
        }
        // Deleted last, because outline and items point to memory reached through the transfer.
        delete transfer;
    }
    // The area name and the point are cleared along with the list, so they don't carry over to the
    // next transfer.
    m_sPendingTransferArea.Empty();
    m_nPendingTransferValue = CPoint(0, 0);
}
