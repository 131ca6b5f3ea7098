/*
 * Builds doors from area-file records, writes them back, and handles hit testing, highlighting and
 * removal. A door has two sets of box, outline and cells, one for open and one for closed, and its
 * flags decide which is used. Create ties the door to the area's tile-state list, the search map,
 * the object registry and the scripting names; the tile-state list points into the door itself, so
 * that entry must go before the door is freed.
 */
#include "tarvon/area/CGameDoor.h"

#include "pellix/sound/CSound.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/AreaObjectShapes.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/script/CAIScript.h"

#include <cstring>

namespace {

// The stored box is inclusive; the door keeps right and bottom exclusive.
CRect BoxFromFile(const int16_t (&box)[4])
{
    // A stored box of 10, 20, 30, 40 becomes left 10, top 20, right 31, bottom 41.
    return CRect(box[0], box[1], box[2] + 1, box[3] + 1);
}

// The reverse of BoxFromFile; both must change together, or a box would grow or shrink with each
// save and load.
void BoxToFile(const CRect& box, int16_t (&out)[4])
{
    out[0] = int16_t(box.left);
    out[1] = int16_t(box.top);
    out[2] = int16_t(box.right - 1);
    out[3] = int16_t(box.bottom - 1);
}

// A state's position: the middle of its box's bottom edge (file values).
CPoint ReferencePoint(const int16_t (&box)[4])
{
    // With left 10, right 31 and bottom 40 the point is (20, 40): the shift rounds down, and the
    // inclusive bottom is still a row of the box.
    return CPoint((box[0] + box[2]) >> 1, box[3]);
}

// A leader that is not found in a portrait slot gives a negative slot and so fails the test.
bool IsLeaderPartyMember(CVasGame* game)
{
    return game && game->GetPortraitSlot(game->m_group.GetGroupLeader()) >= 0;
}

} // namespace

CGameDoor::CGameDoor()
{
    m_type = kTypeDoor;
}

// Only fills in the object from the record. Until Create has registered and placed it, the door
// has no area and no effect on the map.
CGameDoor::CGameDoor(CGameArea* pArea, const CAreaFileDoor& record, const CAreaFileVertex* pVertices,
                     uint32_t nVertices)
{
    m_type = kTypeDoor;
    m_doorId = CResRef(record.m_doorId);
    m_openBox = BoxFromFile(record.m_openBox);
    m_closedBox = BoxFromFile(record.m_closedBox);
    m_cursor = record.m_cursor;
    m_flags = record.m_flags;
    m_openOutline = AreaObjectOutline(pVertices, nVertices, record.m_openFirst, record.m_openCount);
    m_closedOutline = AreaObjectOutline(pVertices, nVertices, record.m_closedFirst, record.m_closedCount);
    m_openCells = AreaObjectCells(pVertices, nVertices, record.m_openCellsFirst, record.m_openCellsCount);
    m_closedCells = AreaObjectCells(pVertices, nVertices, record.m_closedCellsFirst, record.m_closedCellsCount);
    m_approachPoints[0] = CPoint(record.m_approach1[0], record.m_approach1[1]);
    m_approachPoints[1] = CPoint(record.m_approach2[0], record.m_approach2[1]);
    m_trapScript = CResRef(record.m_script);
    SetScript(0, new CAIScript(m_trapScript, false));
    m_scriptName = AreaFileName(record.m_name);
    m_triggerName = AreaFileName(record.m_triggerName);
    // A stored 0 is replaced by 20, so Marshal later writes 20 for such a door.
    m_kept54 = record.m_kept54 == 0 ? 20 : record.m_kept54;
    m_kept56 = record.m_kept56;
    m_openSound = CResRef(record.m_openSound);
    m_closeSound = CResRef(record.m_closeSound);
    m_trapDetectDifficulty = record.m_trapDetect;
    m_trapRemoveDifficulty = record.m_trapRemove;
    m_trapped = record.m_trapped;
    m_trapDetected = record.m_trapDetected;
    m_trapLaunch = CPoint(record.m_launchX, record.m_launchY);
    m_key = CResRef(record.m_key);
    m_secretDetectDifficulty = record.m_kept88;
    m_lockDifficulty = record.m_lockDifficulty;
    // Taken from the record, not from m_openBox and m_closedBox, whose right and bottom are
    // already one larger.
    m_openReference = ReferencePoint(record.m_openBox);
    m_closedReference = ReferencePoint(record.m_closedBox);
    m_unpickableText = record.m_kept98;
    m_pSound = std::make_unique<CSound>();
    (void)pArea;
}

// Null comes back without an area or a game, or when the registry refuses the door; in that last
// case the steps already taken are undone and the door is deleted.
CGameDoor* CGameDoor::Create(CGameArea* pArea, const CAreaFileDoor& record, const CAreaFileVertex* pVertices,
                             uint32_t nVertices)
{
    CVasGame* game = GameGetGame();
    if (!pArea || !game)
        return nullptr;
    auto* door = new CGameDoor(pArea, record, pVertices, nVertices);
    // Listed before Init, which needs the list position.
    const POSITION listPosition = pArea->m_tileStateList.AddTail(&door->m_tiledObject);
    door->m_tiledObject.Init(pArea->GetTileMap(), door->m_doorId, listPosition,
                             door->IsOpen() ? CTiledObject::kStateOpen : CTiledObject::kStateClosed);
    const std::vector<CPoint>& cells = door->IsOpen() ? door->m_openCells : door->m_closedCells;
    // Only the cells of the current state are marked. Whoever unmarks them must pass the same
    // cells and flags, as the failure path below does.
    pArea->m_searchMap.MarkCells(cells.data(), int32_t(cells.size()), (door->m_flags & kSeeThrough) != 0,
                                 (door->m_flags & kMarkBoth) != 0);
    uint32_t id = 0;
    if (game->m_objectRegistry.Add(&id, door, 0) != CGameObjectRegistry::kSuccess) {
        pArea->m_searchMap.UnmarkCells(cells.data(), int32_t(cells.size()), (door->m_flags & kSeeThrough) != 0,
                                       (door->m_flags & kMarkBoth) != 0);
        // Has to be done by hand: the destructor unlists the door only when m_area is set, and
        // AddToArea has not run yet.
        pArea->m_tileStateList.RemoveAt(listPosition);
        delete door;
        return nullptr;
    }
    // The id must be set before the door is placed and named, since the scripting name is
    // registered with it.
    door->m_id = int32_t(id);
    door->AddToArea(pArea, door->IsOpen() ? door->m_openReference : door->m_closedReference, 0, DRAW_LIST_FRONT);
    pArea->AddScriptingName(door->m_scriptName.GetString(), door->m_id);
    return door;
}

CGameDoor::~CGameDoor()
{
    // Deleted with the game while still in an area: its tile-state record
    // must not stay listed.
    if (m_area && m_tiledObject.m_listPosition)
        m_area->m_tileStateList.RemoveAt(m_tiledObject.m_listPosition);
}

void CGameDoor::Marshal(CAreaFileDoor& record, CArrays& arrays) const
{
    // Fields not written below stay zero, among them the first indices of the four vertex lists,
    // which only the caller can know.
    std::memset(&record, 0, sizeof record);
    AreaFileSetName(record.m_name, m_scriptName.GetString());
    m_doorId.CopyTo(record.m_doorId);
    record.m_flags = m_flags;
    BoxToFile(m_openBox, record.m_openBox);
    BoxToFile(m_closedBox, record.m_closedBox);
    arrays.closedCells = AreaObjectPairs(m_closedCells);
    arrays.openCells = AreaObjectPairs(m_openCells);
    arrays.closedOutline = AreaObjectPairs(m_closedOutline);
    arrays.openOutline = AreaObjectPairs(m_openOutline);
    record.m_openCount = uint16_t(m_openOutline.size());
    record.m_closedCount = uint16_t(m_closedOutline.size());
    record.m_openCellsCount = uint16_t(m_openCells.size());
    record.m_closedCellsCount = uint16_t(m_closedCells.size());
    record.m_kept54 = m_kept54;
    record.m_kept56 = m_kept56;
    m_openSound.CopyTo(record.m_openSound);
    m_closeSound.CopyTo(record.m_closeSound);
    record.m_cursor = m_cursor;
    record.m_trapDetect = m_trapDetectDifficulty;
    record.m_trapRemove = m_trapRemoveDifficulty;
    record.m_trapped = m_trapped;
    record.m_trapDetected = m_trapDetected;
    record.m_launchX = int16_t(m_trapLaunch.x);
    record.m_launchY = int16_t(m_trapLaunch.y);
    m_key.CopyTo(record.m_key);
    m_trapScript.CopyTo(record.m_script);
    // The record's m_kept88 holds the secret detection difficulty; the constructor reads it back
    // from the same place.
    record.m_kept88 = m_secretDetectDifficulty;
    record.m_lockDifficulty = m_lockDifficulty;
    record.m_approach1[0] = int16_t(m_approachPoints[0].x);
    record.m_approach1[1] = int16_t(m_approachPoints[0].y);
    record.m_approach2[0] = int16_t(m_approachPoints[1].x);
    record.m_approach2[1] = int16_t(m_approachPoints[1].y);
    record.m_kept98 = m_unpickableText;
    AreaFileSetName(record.m_triggerName, m_triggerName.GetString());
}

void CGameDoor::AIUpdate()
{
    CVasGame* game = GameGetGame();
    // Without the option the highlight does not count down and stays until SetDrawPoly changes it.
    if (game && game->GetOptions()->m_bExpireTrapHighlights && m_highlightTime > 0)
        --m_highlightTime;
    ProcessAI();
}

int32_t CGameDoor::CatchUpElapsedTime(uint32_t elapsedTicks)
{
    CVasGame* game = GameGetGame();
    // Does in one step what AIUpdate does tick by tick: a highlight of 50 is 20 after 30 ticks and
    // 0 after 80. Comparing first keeps it from going below zero.
    if (game && game->GetOptions()->m_bExpireTrapHighlights)
        m_highlightTime = int16_t(elapsedTicks >= uint32_t(m_highlightTime) ? 0 : m_highlightTime - int32_t(elapsedTicks));
    return 1;
}

// Decides whether the pointer counts as being on the door, which depends on the action mode and
// the waiting button as well as on the shape. An open door answers only in mode 0, so no waiting
// button can be aimed at it.
bool CGameDoor::IsOver(const CPoint& point) const
{
    if (IsHidden())
        return false;
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    const int16_t mode = game->m_nActionMode;
    const auto hit = [&](const CRect& box, const std::vector<CPoint>& outline) {
        // The cheap box test comes first and the outline test last. Without a party member leading
        // the group no door is hit.
        return AreaObjectInBox(box, point) && IsLeaderPartyMember(game) && AreaObjectInOutline(outline, point);
    };
    if (IsOpen())
        return mode == 0 && hit(m_openBox, m_openOutline);
    if (mode == 0)
        return hit(m_closedBox, m_closedOutline);
    if (mode != 2)
        return false;
    switch (game->m_nCursorNumber) {
    case 12:
    case 20:
        // These buttons need a lock: over an unlocked closed door the answer is no, even inside
        // the outline.
        return IsLocked() && hit(m_closedBox, m_closedOutline);
    case 18:
    case 40:
    case 255:
        return false;
    case 36:
        // A trap counts only once it is detected, so an undetected one does not give itself away
        // by reacting to the pointer.
        return ((m_trapped && m_trapDetected) || IsLocked()) && hit(m_closedBox, m_closedOutline);
    default:
        return hit(m_closedBox, m_closedOutline);
    }
}

// May end with the door deleting itself, so callers must not use it afterwards.
void CGameDoor::RemoveFromArea()
{
    CGameArea* area = m_area;
    if (area && m_tiledObject.m_listPosition) {
        area->m_tileStateList.RemoveAt(m_tiledObject.m_listPosition);
        // Cleared so that the destructor, which may run a few lines further down, does not remove
        // the same list entry twice.
        m_tiledObject.m_listPosition = nullptr;
    }
    CGameObject::RemoveFromArea();
    CVasGame* game = GameGetGame();
    // An id of -1 was never registered. The door is deleted only when the registry gives it up;
    // otherwise the object stays alive.
    if (game && m_id != -1 && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
        delete this;
}

void CGameDoor::SetDrawPoly(int16_t ticks, bool bSend)
{
    // An unchanged time returns early, so repeating a call sends no second message.
    if (ticks == m_highlightTime)
        return;
    m_highlightTime = ticks;
    CMessageRouter* router = GameGetRouter();
    if (bSend && router)
        router->PostMessage(new CMessageSetDrawPoly(ticks, m_id, m_id), 0);
}

CPoint CGameDoor::GetNearestUsePoint(const CPoint& point) const
{
    const auto distance = [&](const CPoint& at) {
        const int64_t dx = at.x - point.x, dy = at.y - point.y;
        // Squared distance with vertical steps weighted by 4/3: 3 down counts as much as 4 across,
        // since 16 * 9 / 9 = 16 = 4 * 4. The 64-bit type keeps the squares from overflowing, and
        // on a tie the second approach point is taken.
        return dx * dx + 16 * dy * dy / 9;
    };
    return distance(m_approachPoints[0]) < distance(m_approachPoints[1]) ? m_approachPoints[0] : m_approachPoints[1];
}

void CGameDoor::SetTriggerClosedFlag(int32_t bClosed)
{
    if (!m_area || m_triggerName.IsEmpty())
        return;
    // The lookup uses at most the first 32 characters, in upper case.
    CString name = m_triggerName.Left(32);
    name.MakeUpper();
    CGameObject* object = m_area->FindScriptingName(name.GetString());
    // The type check is what makes the cast below valid, as the name may belong to another kind of
    // object.
    if (!object || object->GetObjectType() != CGameTrigger::kTypeRegion)
        return;
    CGameTrigger* region = static_cast<CGameTrigger*>(object);
    // Only the value 1 makes the region inactive; every other value, not just 0, makes it active
    // again.
    if (bClosed == 1)
        region->m_flags |= CGameTrigger::kInactive;
    else
        region->m_flags &= ~CGameTrigger::kInactive;
}
