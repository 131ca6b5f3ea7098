#pragma once
// The base of everything that lives in an area. Objects never point at each
// other: each is registered in the object-id registry and found again by
// its id. So far the fields, the type and script identity, the controller
// pair of a session and placing in an area; the draw lists, updates and
// pointer reactions come with the areas.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "tarvon/objects/CSpawnLineage.h"
#include "tarvon/objects/DrawOrderStamp.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstdint>

class CAITrigger;
class CString;
class CGameArea;
using CAITriggerList = CTypedPtrList<CPtrList, CAITrigger*>;

// Object type codes; bit 0 marks the scripted kinds.
enum : uint8_t {
    OBJECT_NONE = 0x00,
    OBJECT_SCRIPTED = 0x01,
    OBJECT_SOUND = 0x10,
    OBJECT_CONTAINER = 0x11,
    OBJECT_SPAWN_POINT = 0x20,
    OBJECT_DOOR = 0x21,
    OBJECT_STATIC = 0x30,
    OBJECT_CREATURE = 0x31,
    OBJECT_MARKER = 0x40,
    OBJECT_REGION = 0x41,
    OBJECT_AREA_PROJECTILE = 0x50,
    OBJECT_TILED = 0x51,
    OBJECT_TEMPORAL = 0x60,
    OBJECT_AREA_SCRIPT = 0x61,
    OBJECT_FIREBALL_RING = 0x70,
    OBJECT_GAME_SCRIPT = 0x71,
};

// The four draw lists of an area.
enum : uint8_t {
    DRAW_LIST_FRONT = 0,
    DRAW_LIST_BACK = 1,
    DRAW_LIST_FLIGHT = 2,
    DRAW_LIST_UNDER = 3,
};

// Saving is refused while an object that does not say otherwise is in an
// area; the reason shown.
constexpr uint32_t kStrrefCannotSaveHere = 0xF00378;

// Sets all eight bytes of a permission record to 1 (everything granted).
void InitFlagBytes(uint8_t* flags);

class CGameObject {
public:
    // Object type codes (GetObjectType).
    enum : uint8_t {
        kTypeNone = 0x00,
        kTypeScripted = 0x01,
        kTypeContainer = 0x11,
        kTypeDoor = 0x21,
        kTypeCreature = 0x31,
        kTypeMarker = 0x40,
        kTypeTemporal = 0x60,
        kTypeGameScript = 0x71,
    };

    CGameObject() = default;
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;
    // Leaves the area as the base's RemoveFromArea does.
    virtual ~CGameObject();

    // The virtual operations in their fixed order.
    virtual uint8_t GetObjectType() const { return m_type; }
    // Does nothing when the object is already in an area or a draw list;
    // otherwise takes the place and queues the id with the area, which
    // lists it at its next SortDrawLists.
    virtual void AddToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType);
    virtual void AIUpdate() {}
    virtual const CAIObjectType& GetAIType() const { return m_aiObjectType; }
    virtual int32_t GetTargetId() { return -1; }
    virtual void GetDestination(CPoint& point) const { point = m_position; }
    virtual POSITION GetListPosition() const { return m_drawListPosition; }
    virtual uint8_t GetListType() const { return m_drawListType; }
    virtual void SetListType(uint8_t listType) { m_drawListType = listType; }
    // False with the reason, unless a class allows saving.
    virtual bool CanSaveGame(uint32_t& strref)
    {
        strref = kStrrefCannotSaveHere;
        return false;
    }
    // Game time passed while the area was not loaded: the base object
    // leaves its area and reports 0.
    virtual int32_t CatchUpElapsedTime(uint32_t elapsedTicks);
    // A report on the object in the world screen's message box, the text
    // after its first line; nothing unless bShow is set.
    virtual void DebugDump(const CString& text, int32_t bShow)
    {
        (void)text;
        (void)bShow;
    }
    virtual bool IsOver(const CPoint& point) const
    {
        (void)point;
        return false;
    }
    virtual bool IsInRect(const CRect& rect) const
    {
        (void)rect;
        return false;
    }
    // In an area at a point with both coordinates 0 or more.
    virtual bool IsSelectable() const { return m_area && m_position.x >= 0 && m_position.y >= 0; }
    // Pointer reactions by the game's pick mode (CGameObjectPointer.cpp):
    // a click orders the selected party to the point, confirms a formation
    // move or ends an item pick; a right click cancels a pick.
    virtual void OnLeftClick(const CPoint& point);
    virtual void OnRightClick(const CPoint& point);
    // Asks the area to drop the listed id, or drops the id still waiting to
    // be listed; clears the area, the position (-1, -1) and the height.
    // Nothing when the object is in no area.
    virtual void RemoveFromArea();
    virtual void Render() {}
    // Staggers the per-frame update: never while the world is stopped, else
    // when (id XOR frame) AND the update mask is 0.
    virtual bool ShouldAIUpdate(int32_t active, uint32_t frame) const;
    virtual void SetAIType(const CAIObjectType& type, int32_t flag)
    {
        (void)flag;
        m_aiObjectType = type;
    }
    // The pointer over the object, by pick mode.
    virtual void SetCursor(int32_t hoverTime);
    virtual void SetListPosition(POSITION position)
    {
        m_drawListPosition = position;
        DrawOrderRenew();
    }
    // A status trigger's value for the object: 0 false, any other true.
    virtual int32_t EvaluateStatusTrigger(const CAITrigger& trigger, CAITriggerList& pending)
    {
        (void)trigger;
        (void)pending;
        return 0;
    }

    static CGameObject* GetSelf(CGameObject* object) { return object; }

    // The chain of what this object makes from its data: its own chain one
    // generation on, or a chain headed by this object.
    CSpawnLineage ChildLineage() const
    {
        return m_lineage.IsMade() ? CSpawnLineage{m_lineage.m_root, m_lineage.m_generation + 1}
                                  : CSpawnLineage{m_id, 1};
    }

    uint8_t m_type = kTypeNone;
    // Every writer of the position or the list node renews DrawOrderStamp:
    // the front list's re-sort trusts it.
    CPoint m_position{-1, -1};
    int32_t m_height = 0;
    CGameArea* m_area = nullptr;
    POSITION m_drawListPosition = nullptr;
    uint8_t m_drawListType = 0;
    CAIObjectType m_aiObjectType;
    int32_t m_id = -1;
    // The seen countdown: a creature's update sets it to 8 while the party
    // sees it (and the seeing triggers while it sees a member) and counts
    // it down; above 0 it counts as seen, for the drawing, the pointer,
    // the save refusal, the portraits and the hour schedule.
    int16_t m_subclassCounter = 0;
    // In a session: the player whose machine controls the object and the
    // object's id on that machine.
    int32_t m_controllerPlayer = 0;
    int32_t m_controllerObjectId = -1;
    uint8_t m_updateMask = 1;
    uint8_t m_subclassByte = 0;
    // The floating text the object shows (CGameText), -1 none.
    int32_t m_floatingTextId = -1;
    // Set by the maker before the object is registered; never changed after.
    CSpawnLineage m_lineage;

private:
    void LeaveArea();
};
