#pragma once
// The base of everything that lives in an area. Objects never point at each
// other: each is registered in the object-id registry and found again by
// its id. So far the fields, the type and script identity, the controller
// pair of a session and placing in an area; the draw lists, updates and
// pointer reactions come with the areas.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstdint>

class CGameArea;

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

    virtual uint8_t GetObjectType() const { return m_type; }
    // Does nothing when the object is already in an area or a draw list.
    virtual void AddToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType);
    virtual const CAIObjectType& GetAIType() const { return m_aiObjectType; }
    virtual uint8_t GetListType() const { return m_drawListType; }
    virtual void SetListType(uint8_t listType) { m_drawListType = listType; }
    // Clears the area, the position (-1, -1) and the height; nothing when
    // the object is in no area.
    virtual void RemoveFromArea();
    virtual void SetAIType(const CAIObjectType& type, int32_t flag)
    {
        (void)flag;
        m_aiObjectType = type;
    }

    uint8_t m_type = kTypeNone;
    CPoint m_position{-1, -1};
    int32_t m_height = 0;
    CGameArea* m_area = nullptr;
    POSITION m_drawListPosition = nullptr;
    uint8_t m_drawListType = 0;
    CAIObjectType m_aiObjectType;
    int32_t m_id = -1;
    int16_t m_subclassCounter = 0;
    // In a session: the player whose machine controls the object and the
    // object's id on that machine.
    int32_t m_controllerPlayer = 0;
    int32_t m_controllerObjectId = -1;
    uint8_t m_updateMask = 1;
    uint8_t m_subclassByte = 0;
    uint8_t m_updateCycle = 0;

private:
    void LeaveArea();
};
