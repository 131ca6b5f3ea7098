#pragma once
// The object behind every spell, item and script visual on the map: an area
// object that owns a group of effect cells and a timetable of components
// read from a VEF. At their ticks the components place cells, play sounds
// or start further visual effects. The effect stands at a point, travels
// toward a target or follows its owner, may end with its owner, and, as a
// creature's persistent set of spell glows, keeps its cells in step with
// the creature's effects through the refresh operations. It updates on
// every tick; its cells draw themselves as area objects of their own.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/projectiles/VefFile.h"

#include <cstdint>

class CVEFVidCell;

class CVisualEffect : public CGameObject {
public:
    // Flags.
    static constexpr uint32_t kFlagPersistent = 0x1;
    static constexpr uint32_t kFlagCellsFollowHeight = 0x2;
    static constexpr uint32_t kFlagEndsWithOwner = 0x4;

    CVisualEffect();
    // Deletes every cell still found by its id and every pending component.
    ~CVisualEffect() override;

    // The one entry that starts a visual: a VEF of the name, else one cell
    // from a VVC, else one cell from a cell animation. The target is the
    // point when targetPoint is (-1, -1). Returns the effect's id, or -1.
    static int32_t StartByResRef(const CResRef& name, CGameArea* area, const CPoint& point, int32_t ownerId,
                                 const CPoint& targetPoint, int32_t height, int32_t endsWithOwner, int32_t speed);
    // The same for a visual that another object's data starts (a VEF
    // component, a projectile's explosion or trail): it and its cells carry
    // the maker's chain one generation on, and the game's budget may refuse
    // it (-1, one log line for the chain).
    static int32_t StartMadeBy(const CGameObject& maker, const CResRef& name, CGameArea* area, const CPoint& point,
                               int32_t ownerId, const CPoint& targetPoint, int32_t height, int32_t endsWithOwner,
                               int32_t speed);
    // Registers the effect and joins the area at the point; an effect that
    // cannot be registered deletes itself (false).
    bool AddEffectToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType);
    void AddToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType) override
    {
        AddEffectToArea(area, point, height, listType);
    }
    // Leaves the area, unregisters and, when that succeeded, deletes it.
    static void RemoveAndDelete(CVisualEffect* effect);

    // A creature's pass over its effects: every cell is marked stale, each
    // visual asked for is added or kept, and the union of the glow groups
    // is handed to every cell; the cells nobody asked for go at the next
    // update.
    void BeginRefresh();
    // 1 when a cell of the name was kept (or the effect is in no area), 0
    // when one was added or the name is unknown.
    int32_t AddCell(const CResRef& name);
    // Removes the first cell of the name: kind 1 by VVC name, 2 by the
    // animation's name.
    void RemoveCell(const CResRef& name, uint8_t kind);
    void EndRefresh();

    void AIUpdate() override;
    bool CanSaveGame(uint32_t& strref) override
    {
        strref = uint32_t(-1);
        return true;
    }
    // A persistent effect waits for its area's return; any other ends.
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override;

    // One step toward the target (1/1024 pixel, ground y stretched by 4/3).
    void Move(const CPoint& target);
    // The effect's cell ids, in the order they were added.
    const CList<int32_t, int32_t>& GetCells() const { return m_cells; }
    CVEFEventList& GetEvents() { return m_events; }
    // Sets the travelling position from a point.
    void SetFixedPosition(const CPoint& point);

    int32_t m_followMode = 0;
    int32_t m_speed = -1;
    int32_t m_duration = -1;
    uint32_t m_flags = kFlagCellsFollowHeight;
    CPoint m_targetPoint{-1, -1};
    int32_t m_ownerId = -1;
    int64_t m_fixedX = 0;
    int64_t m_fixedY = 0;
    CPoint m_previousPosition{-1, -1};
    int32_t m_tick = 0;
    int32_t m_facing = 0;
    uint32_t m_glowGroups = 0;

private:
    static int32_t Start(const CResRef& name, CGameArea* area, const CPoint& point, int32_t ownerId,
                         const CPoint& targetPoint, int32_t height, int32_t endsWithOwner, int32_t speed,
                         const CSpawnLineage& lineage);
    // Places a made cell at the effect's position plus its offset; its id
    // joins the cells. False (the cell deleted) when the game's budget
    // refuses it or it could not be registered.
    bool PlaceCell(CVEFVidCell* cell, int32_t height);
    // A cell from a VVC of the name (kind 1), else from a cell animation
    // (kind 2), else null.
    static CVEFVidCell* MakeCell(const CResRef& name);
    void UpdateCells(const CPoint& target, int32_t ownerFacing);
    void FireEvents();
    void FireEvent(const CVEFEvent& event);

    CList<int32_t, int32_t> m_cells;
    CVEFEventList m_events;
};

// An effect with the components of the VEF the holder holds, or null when
// it holds none or the data is refused.
CVisualEffect* CreateVisualEffect(const CVEFResHelper& holder);
