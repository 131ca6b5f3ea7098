/*
 * Builds containers and piles from area file records or from a bare box, keeps their items, and
 * writes them back as a record with arrays or as one block of bytes. Create and CreatePile go
 * through Place, so a caller gets either a registered container standing in its area or null. The
 * container owns its items and pile cells and deletes them with itself. Leaving is put off:
 * Rebuild and CatchUpElapsedTime set a flag, and the next AIUpdate takes the container out of the
 * area, after which it may no longer exist.
 */
#include "tarvon/area/CGameContainer.h"

#include "pellix/res/C2DATable.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/AreaObjectShapes.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIScript.h"

#include <cstdlib>
#include <cstring>

namespace {

// A leader without a portrait slot is not of the party, and IsOver then lets no container be
// pointed at.
bool IsLeaderPartyMember(CVasGame* game)
{
    return game && game->GetPortraitSlot(game->m_group.GetGroupLeader()) >= 0;
}

// The low byte goes first: 0x1234 is written as 34 12.
void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

} // namespace

CGameContainer::CGameContainer(CGameArea* pArea, const CAreaFileContainer& record, const CAreaFileVertex* pVertices,
                               uint32_t nVertices, const CAreaFileItem* pItems, uint32_t nItems)
{
    if (pArea)
        m_homeArea = pArea->m_resourceName;
    m_type = kTypeContainer;
    m_scriptName = AreaFileName(record.m_name);
    const CRect box = AreaFileContainerBox(record);
    // The record's right and bottom edges are inclusive, those kept here exclusive: 10 to 20
    // becomes 10 to 21. Marshal takes the 1 off again, so saving and loading does not make the box
    // grow.
    m_box = CRect(box.left, box.top, box.right + 1, box.bottom + 1);
    m_outline = AreaObjectOutline(pVertices, nVertices, record.m_outlineFirst, record.m_outlineCount);
    // Without an item array the range is taken against a total of 0 entries, whatever the record
    // claims.
    const CAreaFileRange items = AreaFileRange(record.m_itemFirst, record.m_itemCount, pItems ? nItems : 0);
    for (uint32_t i = 0; i < items.nCount; ++i)
        AddRecordItem(pItems[items.nFirst + i]);
    m_containerType = record.m_type;
    m_trapScript = CResRef(record.m_trapScript);
    m_lockDifficulty = record.m_lockDifficulty;
    m_flags = record.m_flags;
    m_trapDetectDifficulty = record.m_trapDetect;
    m_trapRemoveDifficulty = record.m_trapRemove;
    m_trapped = record.m_trapped;
    m_trapDetected = record.m_trapDetected;
    m_trapLaunch = CPoint(record.m_launchX, record.m_launchY);
    m_kept56 = record.m_kept56;
    m_keptName = AreaFileName(record.m_keptName);
    m_key = CResRef(record.m_key);
    m_kept80 = record.m_kept80;
    m_unpickableText = record.m_kept84;
    // A pile stands at the middle of the record's own box, not of the widened one; other
    // containers stand where the record says.
    m_position = IsPile() ? CPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2)
                          : CPoint(record.m_x, record.m_y);
    DrawOrderRenew();
    SetScript(0, new CAIScript(m_trapScript, false));
    UpdatePileIcons();
}

CGameContainer::CGameContainer(CGameArea* pArea, const CRect& box)
{
    if (pArea)
        m_homeArea = pArea->m_resourceName;
    m_type = kTypeContainer;
    m_box = box;
    m_containerType = kTypePile;
    m_position = CPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    DrawOrderRenew();
    m_unpickableText = 0xFFFFFFFF;
    // Lets IsOver find the pile while it is still empty; the first AIUpdate or catch-up ends this.
    m_bMadeThisTick = true;
}

// Takes ownership of the container. Without an area, a game or a registry entry it is deleted and
// null comes back, so the caller must use the result and not the pointer it passed in.
CGameContainer* CGameContainer::Place(CGameContainer* pContainer, CGameArea* pArea)
{
    CVasGame* game = GameGetGame();
    uint32_t id = 0;
    if (!pArea || !game || game->m_objectRegistry.Add(&id, pContainer, 0) != CGameObjectRegistry::kSuccess) {
        delete pContainer;
        return nullptr;
    }
    pContainer->m_id = int32_t(id);
    // The position is saved before it is reset to (-1, -1), as AddToArea is to be given the real
    // one.
    const CPoint position = pContainer->m_position;
    pContainer->m_position = CPoint(-1, -1);
    DrawOrderRenew();
    pContainer->AddToArea(pArea, position, 0, DRAW_LIST_BACK);
    // This needs the id just assigned. A container without a name adds nothing, since
    // AddScriptingName passes over empty names.
    pArea->AddScriptingName(pContainer->m_scriptName.GetString(), pContainer->m_id);
    return pContainer;
}

CGameContainer* CGameContainer::Create(CGameArea* pArea, const CAreaFileContainer& record,
                                       const CAreaFileVertex* pVertices, uint32_t nVertices,
                                       const CAreaFileItem* pItems, uint32_t nItems)
{
    CGameContainer* container =
        Place(new CGameContainer(pArea, record, pVertices, nVertices, pItems, nItems), pArea);
    // Random items were drawn here alone: the host sends what it drew once
    // the area has settled, so that every machine holds the same items.
    if (container && container->m_bDrewRandomItems && GameIsHost())
        pArea->m_containerSyncList.AddTail(reinterpret_cast<void*>(intptr_t(container->m_id)));
    return container;
}

CGameContainer* CGameContainer::CreatePile(CGameArea* pArea, const CRect& box)
{
    return Place(new CGameContainer(pArea, box), pArea);
}

CGameContainer::~CGameContainer()
{
    for (CVidCell* cell : m_pPileCells)
        delete cell;
    while (!m_items.IsEmpty())
        delete m_items.RemoveHead();
}

void CGameContainer::AddRecordItem(const CAreaFileItem& record)
{
    const CResRef name(record.m_item);
    // A name that starts with T2, in either case, stands for a whole table of items and not for a
    // single one.
    if (ResRefStartsWithNoCase(name, "T2")) {
        AddTableItems(name);
        return;
    }
    CItemFileRecord item{};
    std::memcpy(item.m_itemId, record.m_item, 8);
    item.m_wear = record.m_value;
    std::memcpy(item.m_usageCount, record.m_usage, sizeof item.m_usageCount);
    item.m_flags = record.m_flags;
    auto* made = new CItem(item);
    // An item that comes out under another name than the one asked for was drawn at random. The
    // mark makes Create queue the container for sending.
    if (made->GetResRef().IsValid() && !(made->GetResRef() == name))
        m_bDrewRandomItems = true;
    m_items.AddTail(made);
}

// A table whose rows each give one item: name, three usage counts, expiry
// and flags, taken by column position; a missing cell is the default.
void CGameContainer::AddTableItems(const CResRef& table)
{
    C2DATable rows;
    rows.Load(table);
    for (int row = 0; row < rows.GetRowCount(); ++row) {
        const auto cell = [&](int column) {
            const CString& text = rows.GetAtPosition(column, row);
            return text.IsEmpty() ? rows.GetDefault() : text;
        };
        // Text that is no number counts as 0.
        const auto number = [&](int column) { return std::strtol(cell(column).GetString(), nullptr, 10); };
        const CResRef name(cell(0));
        auto* made = new CItem(name, int16_t(number(1)), int16_t(number(2)), int16_t(number(3)),
                               uint16_t(number(4)), uint32_t(number(5)));
        if (made->GetResRef().IsValid() && !(made->GetResRef() == name))
            m_bDrewRandomItems = true;
        m_items.AddTail(made);
    }
}

// Fills the record and the arrays that belong to it. The first-entry indexes in the record stay 0,
// which fits only arrays that hold this container's entries alone.
void CGameContainer::Marshal(CAreaFileContainer& record, CArrays& arrays) const
{
    // Cleared first because not every field is set below, and MarshalObject copies the record byte
    // by byte.
    std::memset(&record, 0, sizeof record);
    AreaFileSetName(record.m_name, m_scriptName.GetString());
    record.m_x = int16_t(m_position.x);
    record.m_y = int16_t(m_position.y);
    record.m_type = m_containerType;
    record.m_lockDifficulty = m_lockDifficulty;
    record.m_flags = m_flags;
    record.m_trapDetect = m_trapDetectDifficulty;
    record.m_trapRemove = m_trapRemoveDifficulty;
    record.m_trapped = m_trapped;
    record.m_trapDetected = m_trapDetected;
    record.m_launchX = int16_t(m_trapLaunch.x);
    record.m_launchY = int16_t(m_trapLaunch.y);
    record.m_boxLeft = int16_t(m_box.left);
    record.m_boxTop = int16_t(m_box.top);
    record.m_boxRight = int16_t(m_box.right - 1);
    record.m_boxBottom = int16_t(m_box.bottom - 1);
    m_trapScript.CopyTo(record.m_trapScript);
    record.m_kept56 = m_kept56;
    AreaFileSetName(record.m_keptName, m_keptName.GetString());
    m_key.CopyTo(record.m_key);
    record.m_kept80 = m_kept80;
    record.m_kept84 = m_unpickableText;
    arrays.outline = AreaObjectPairs(m_outline);
    record.m_outlineCount = uint16_t(arrays.outline.size());
    arrays.items.clear();
    for (POSITION at = m_items.GetHeadPosition(); at;) {
        CItem* item = m_items.GetNext(at);
        // Empty entries are skipped, so the item count is taken from the finished array and not
        // from the list.
        if (!item)
            continue;
        const CItemFileRecord stored = item->GetFileRecord();
        CAreaFileItem out{};
        std::memcpy(out.m_item, stored.m_itemId, 8);
        out.m_value = stored.m_wear;
        // The three usage counts are asked of the item itself, while its name, wear and flags come
        // from its file record.
        for (int k = 0; k < 3; ++k)
            out.m_usage[k] = item->GetUsageCount(k);
        out.m_flags = stored.m_flags;
        arrays.items.push_back(out);
    }
    record.m_itemCount = uint32_t(arrays.items.size());
}

// The block holds a length byte, the area name, two 16-bit counts, the record, the outline and the
// items. With a name of 6 characters the record starts at byte 11, and 4 outline points take 16
// bytes after it. A reader must take the parts in this order, as only the counts tell where each
// ends.
std::vector<uint8_t> CGameContainer::MarshalObject() const
{
    CAreaFileContainer record;
    CArrays arrays;
    Marshal(record, arrays);
    record.m_kept80 = 0;
    record.m_kept84 = 0;
    const CString area = (m_area ? m_area->m_resourceName : m_homeArea).GetResRefStr();
    // The length has to fit one byte, so a longer name is cut at 255.
    const uint8_t n = uint8_t(std::min(area.GetLength(), 255));
    std::vector<uint8_t> out;
    out.push_back(n);
    out.insert(out.end(), area.GetString(), area.GetString() + n);
    PutU16(out, uint16_t(arrays.outline.size()));
    PutU16(out, uint16_t(arrays.items.size()));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof record);
    for (const CAreaFileVertex& v : arrays.outline) {
        PutU16(out, uint16_t(v.x));
        PutU16(out, uint16_t(v.y));
    }
    for (const CAreaFileItem& item : arrays.items) {
        const auto* itemBytes = reinterpret_cast<const uint8_t*>(&item);
        out.insert(out.end(), itemBytes, itemBytes + sizeof item);
    }
    return out;
}

void CGameContainer::AIUpdate()
{
    // Must come before the test for leaving: Rebuild sets that flag, and the old container then
    // goes in the same update that made the new one.
    if (m_bRebuild) {
        m_bRebuild = false;
        Rebuild();
    }
    if (m_bLeave) {
        // The object may be deleted by this call, so the return must follow at once with no member
        // touched.
        RemoveFromArea();
        return;
    }
    m_bMadeThisTick = false;
    CVasGame* game = GameGetGame();
    if (game && game->GetOptions()->m_bExpireTrapHighlights && m_highlightTime > 0)
        --m_highlightTime;
    ProcessAI();
}

// Items added locally without a message: the container is built again from
// its own record, under a new id, and this one leaves.
void CGameContainer::Rebuild()
{
    if (!m_area)
        return;
    CAreaFileContainer record;
    CArrays arrays;
    Marshal(record, arrays);
    record.m_outlineFirst = 0;
    record.m_itemFirst = 0;
    Create(m_area, record, arrays.outline.data(), uint32_t(arrays.outline.size()), arrays.items.data(),
           uint32_t(arrays.items.size()));
    m_bLeave = true;
}

// Returns 1 if the container stays and 0 if it is to leave. Only a pile without the no-decay flag
// loses items, and only when more than kDecayTicks have passed.
int32_t CGameContainer::CatchUpElapsedTime(uint32_t elapsedTicks)
{
    m_bMadeThisTick = false;
    CVasGame* game = GameGetGame();
    // A highlight of 300 is down to 200 after 100 ticks and ends at 0 after 900, never below.
    if (game && game->GetOptions()->m_bExpireTrapHighlights)
        m_highlightTime = int16_t(elapsedTicks >= uint32_t(m_highlightTime) ? 0 : m_highlightTime - int32_t(elapsedTicks));
    if (!IsPile() || (m_flags & kNoDecay) || elapsedTicks <= kDecayTicks)
        return 1;
    // The bags are emptied before the loop deletes them, or the critical items inside would be
    // lost with them.
    const int32_t fromBags = EmptyBagsIntoPile();
    for (POSITION at = m_items.GetHeadPosition(); at;) {
        const POSITION here = at;
        CItem* item = m_items.GetNext(at);
        // Critical items outlast the decay; everything else in the list goes, empty entries
        // included.
        if (item && (item->GetFlags() & kItemCritical))
            continue;
        m_items.RemoveAt(here);
        delete item;
    }
    UpdatePileIcons();
    // Items handed over by bags are still on their way (as messages): a
    // pile that receives some stays.
    if (m_items.IsEmpty() && fromBags == 0) {
        m_bLeave = true;
        return 0;
    }
    return 1;
}

// Takes the contents out of each bag in the pile, hands the critical items to the pile and deletes
// the rest. The bags themselves stay in the list for the caller to deal with. The result counts
// the items handed over.
int32_t CGameContainer::EmptyBagsIntoPile()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return 0;
    int32_t handedOver = 0;
    for (POSITION at = m_items.GetHeadPosition(); at;) {
        CItem* bag = m_items.GetNext(at);
        if (!bag || bag->GetItemType() != kTypeBag)
            continue;
        CTypedPtrList<CPtrList, CItem*> taken;
        // A client that could not fetch the bag has left the session: the
        // bags stay as they are.
        if (!game->EmptyStore(bag->GetResRef(), taken))
            break;
        while (!taken.IsEmpty()) {
            CItem* item = taken.RemoveHead();
            if (item->GetFlags() & kItemCritical) {
                AddItem(item, 0, kAppendIndex, 1);
                ++handedOver;
            } else {
                delete item;
            }
        }
    }
    return handedOver;
}

bool CGameContainer::IsOver(const CPoint& point) const
{
    if (!AreaObjectInBox(m_box, point) || (m_flags & kHidden))
        return false;
    // An empty pile cannot be pointed at, except in the tick it was made, when its items may still
    // be to come.
    if (IsPile() && !m_bMadeThisTick && CountItems() == 0)
        return false;
    return IsLeaderPartyMember(GameGetGame()) && AreaObjectInOutline(m_outline, point);
}

// The base class takes the object out of the area first, while its id is still registered. It
// deletes itself only if the registry lets the id go, so a caller must treat the pointer as dead
// afterwards.
void CGameContainer::RemoveFromArea()
{
    CGameObject::RemoveFromArea();
    CVasGame* game = GameGetGame();
    if (game && m_id != -1 && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
        delete this;
}
