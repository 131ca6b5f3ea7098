// Item piles on the ground moved to another area by a script, and the
// container under a point.

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"

#include "tarvon/area/CGameContainer.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CItem.h"

#include <cstring>

namespace {

// Resolve takes what an object list holds, an id widened into a pointer, so an id from elsewhere
// must be put in that form first. The result is a number in pointer's clothing and must never be
// dereferenced.
void* ToElement(int32_t id)
{
    return reinterpret_cast<void*>(intptr_t(id));
}

// Every item of the records into the container, one new item each.
void AddItems(CGameContainer* container, const std::vector<CAreaFileItem>& items)
{
    for (const CAreaFileItem& record : items) {
        // The braces zero the whole record, so whatever is not copied below stays 0. The item's
        // name is moved as its full eight bytes, not as a string that ends at a zero.
        CItemFileRecord item{};
        std::memcpy(item.m_itemId, record.m_item, 8);
        item.m_wear = record.m_value;
        std::memcpy(item.m_usageCount, record.m_usage, sizeof item.m_usageCount);
        item.m_flags = record.m_flags;
        container->AddItem(new CItem(item), 1, 0x7FFF, 1);
    }
}

} // namespace

// Gives the id of the container under the point, or -1. The back list is walked from the tail, so
// where outlines overlap, the container latest in the list wins; in the waiting list, searched
// only after that, the earliest one does.
int32_t CGameArea::GetContainerAtPoint(const CPoint& point)
{
    for (POSITION at = m_backList.GetTailPosition(); at;) {
        CGameObject* object = Resolve(m_backList.GetPrev(at));
        if (object && object->GetObjectType() == OBJECT_CONTAINER && object->IsOver(point))
            return object->m_id;
    }
    // Containers made this frame still wait for the sort.
    for (POSITION at = m_pendingAdd[DRAW_LIST_BACK].GetHeadPosition(); at;) {
        CGameObject* object = Resolve(m_pendingAdd[DRAW_LIST_BACK].GetNext(at));
        if (object && object->GetObjectType() == OBJECT_CONTAINER && object->IsOver(point))
            return object->m_id;
    }
    // In this one area a pile may lie where no outline can be hit, so the
    // nearest one in sight stands in.
    if (m_resourceName == "AR6300")
        return GetNearestContainerToPoint(point, 150, DEFAULT_TERRAIN_TABLE, 1, 0);
    return -1;
}

// Sends a copy of each pile that holds something, and of no other container. A loaded destination
// gets the items at once; otherwise the copies wait with the game under the area's name. Nothing
// here takes the piles or their items out of this area.
void CGameArea::MoveGroundPilesToArea(const CString& areaName, const CPoint& point)
{
    CVasGame* game = GetGame();
    if (!game)
        return;
    game->ClearPendingTransfer();
    CGameArea* destination = game->GetLoadedArea(areaName);
    if (!destination) {
        game->m_sPendingTransferArea = areaName;
        game->m_nPendingTransferValue = point;
    }
    // The point (0, 0) means that each pile keeps its own place; with another point, such as (400,
    // 300), all the piles end up in one container there.
    const bool gather = point != CPoint(0, 0);
    CGameContainer* gathered = nullptr;
    for (POSITION at = m_backList.GetHeadPosition(); at;) {
        CGameObject* object = Resolve(m_backList.GetNext(at));
        if (!object || object->GetObjectType() != OBJECT_CONTAINER)
            continue;
        auto* pile = static_cast<CGameContainer*>(object);
        if (!pile->IsPile() || pile->CountItems() == 0)
            continue;
        CAreaFileContainer record;
        CGameContainer::CArrays arrays;
        pile->Marshal(record, arrays);
        if (!destination) {
            // Kept by the game until the area loads: record, outline, items.
            auto* transfer = new CVasGame::CPendingTransfer;
            transfer->m_pRecord = new uint8_t[sizeof(record)];
            std::memcpy(transfer->m_pRecord, &record, sizeof(record));
            // The extra byte keeps the array from having length zero when the pile has no outline;
            // it carries no data. The items below are kept in the same way.
            transfer->m_pFirst = new uint8_t[arrays.outline.size() * sizeof(CAreaFileVertex) + 1];
            if (!arrays.outline.empty())
                std::memcpy(transfer->m_pFirst, arrays.outline.data(), arrays.outline.size() * sizeof(CAreaFileVertex));
            transfer->m_pSecond = new uint8_t[arrays.items.size() * sizeof(CAreaFileItem) + 1];
            if (!arrays.items.empty())
                std::memcpy(transfer->m_pSecond, arrays.items.data(), arrays.items.size() * sizeof(CAreaFileItem));
            game->m_lstPendingTransfer.AddTail(transfer);
            // A waiting pile is stored with its old place and outline. The shift to the point is
            // not made here, which is why the point itself was handed to the game above.
            continue;
        }
        // These arrays hold this pile's vertices and items alone, so its ranges start at 0
        // whatever the record said.
        record.m_itemFirst = 0;
        record.m_outlineFirst = 0;
        if (gather) {
            // The shift must be taken before m_x and m_y are overwritten. A pile at (100, 200)
            // gathered at (400, 300) moves by 300 and 100, so a box side at 90 goes to 390.
            const int16_t dx = int16_t(point.x - record.m_x), dy = int16_t(point.y - record.m_y);
            record.m_boxLeft += dx, record.m_boxRight += dx, record.m_launchX += dx;
            record.m_boxTop += dy, record.m_boxBottom += dy, record.m_launchY += dy;
            for (CAreaFileVertex& vertex : arrays.outline)
                vertex.x = int16_t(vertex.x + dx), vertex.y = int16_t(vertex.y + dy);
            record.m_x = int16_t(point.x);
            record.m_y = int16_t(point.y);
            if (!gathered) {
                CGameObject* found = Resolve(ToElement(destination->GetContainerAtPoint(point)));
                gathered = dynamic_cast<CGameContainer*>(found);
                if (!gathered) {
                    // The first pile becomes the container when none lies at the point. Create
                    // already gets its items, so the turn ends here; going on to AddItems would
                    // put them in twice.
                    gathered = CGameContainer::Create(destination, record, arrays.outline.data(),
                                                      uint32_t(arrays.outline.size()), arrays.items.data(),
                                                      uint32_t(arrays.items.size()));
                    continue;
                }
            }
            AddItems(gathered, arrays.items);
            continue;
        }
        const CPoint place(record.m_x, record.m_y);
        // The search is made anew for each pile, because an earlier turn may have just made a
        // container at this very place.
        auto* found = dynamic_cast<CGameContainer*>(Resolve(ToElement(destination->GetContainerAtPoint(place))));
        if (found)
            AddItems(found, arrays.items);
        else
            CGameContainer::Create(destination, record, arrays.outline.data(), uint32_t(arrays.outline.size()),
                                   arrays.items.data(), uint32_t(arrays.items.size()));
    }
}

// Picks by the same tests as MoveGroundPilesToArea, so a chest or an empty pile stays unmarked. It
// only sets the flag and moves nothing.
void CGameArea::MarkGroundPilesToLeave()
{
    for (POSITION at = m_backList.GetHeadPosition(); at;) {
        CGameObject* object = Resolve(m_backList.GetNext(at));
        if (!object || object->GetObjectType() != OBJECT_CONTAINER)
            continue;
        auto* pile = static_cast<CGameContainer*>(object);
        if (pile->IsPile() && pile->CountItems() > 0)
            pile->m_bLeave = true;
    }
}
