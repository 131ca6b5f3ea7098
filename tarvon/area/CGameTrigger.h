#pragma once
// A region of an area: a polygon on the floor that reacts to creatures, to
// clicks and to effects. A proximity region is a trap or plain trigger that
// fires when a party member walks in; an info region shows a text when
// clicked; a travel region takes the party to another area. Built from its
// area-file record while the area loads and written back into one when the
// area is saved.

#include "tarvon/objects/CGameAIBase.h"

#include "pellix/base/CResRef.h"

#include <cstdint>
#include <vector>

class CGameEffect;
class CGameSprite;
class CVasGame;
struct CAreaFileRegion;
struct CAreaFileVertex;

class CGameTrigger : public CGameAIBase {
public:
    static constexpr uint8_t kTypeRegion = 0x41;

    // Kinds.
    enum : int16_t { kProximity = 0, kInfo = 1, kTravel = 2 };
    // Flag bits.
    static constexpr uint32_t kResetTrap = 0x2;
    static constexpr uint32_t kPartyRequired = 0x4;
    static constexpr uint32_t kDetectable = 0x8;
    static constexpr uint32_t kTutorial = 0x20;
    static constexpr uint32_t kAnyCreature = 0x40;
    static constexpr uint32_t kDeactivated = 0x100;
    static constexpr uint32_t kUsePoint = 0x400;
    // Set while the door the region belongs to is closed.
    static constexpr uint32_t kInactive = 0x800;
    static constexpr uint32_t kOutlineOnHover = 0x1000;

    static constexpr int16_t kHighlightTicks = 400;
    // The record's cursor 30 is shown and kept as 42.
    static constexpr int32_t kCursorStored = 30;
    static constexpr int32_t kCursorShown = 42;
    // Triggers the region raises.
    static constexpr int16_t kTriggerEntered = 76;
    static constexpr int16_t kTriggerTrapNearby = 135;
    // Actions a click gives.
    static constexpr int16_t kActionUseTravel = 93;
    static constexpr int16_t kActionUseInfo = 329;
    // An info text floats this many ticks per line, fading over the last 7.
    static constexpr int32_t kInfoTextTicks = 20;
    static constexpr uint16_t kInfoTextFade = 7;
    static constexpr uint32_t kMessageTextColor = 0xFFB4B4;
    static constexpr uint32_t kTravelNameColor = 0xBED7D7;

    // A bare region of no area (tests and the travel code place one by hand).
    CGameTrigger() { m_type = kTypeRegion; }
    // Takes the record's fields, its script and its outline from the area's
    // vertex table (an outline past the table is empty). Nothing is
    // registered yet.
    CGameTrigger(const CAreaFileRegion& record, const CAreaFileVertex* pVertices, uint32_t nVertices);
    // Builds, registers and places the region and enters its name in the
    // area's name table. Null (the half-built region deleted) when the
    // registry refuses it.
    static CGameTrigger* Create(CGameArea* pArea, const CAreaFileRegion& record, const CAreaFileVertex* pVertices,
                                uint32_t nVertices);

    // Writes the region into a zeroed record and hands out its outline as
    // 16-bit pairs; the area writer fills in the first index.
    void Marshal(CAreaFileRegion& record, std::vector<CAreaFileVertex>& outline) const;

    // Inactive regions (0x100 or 0x800) neither fire nor take the pointer.
    bool IsInactive() const { return (m_flags & (kDeactivated | kInactive)) != 0; }
    bool IsTrapFound() const { return m_trapped != 0 && m_trapDetected != 0; }
    // In the box (right and bottom exclusive) and, with an outline, inside
    // it (an edge counts as inside). No flag is tested.
    bool IsPointInside(const CPoint& point) const;
    const CRect& GetBoundingBox() const { return m_rBounding; }
    // Sets the highlight time; a change is sent to the other players unless
    // sending is off (a received highlight is applied with it off).
    void SetDrawPoly(int16_t ticks, bool bSend = true);
    // Applies an effect at once by its opcode and deletes it
    // (CGameTriggerEffects.cpp). Effect files nest to a bounded depth.
    void AddEffect(CGameEffect* pEffect, int32_t nDepth = 0);

    void AIUpdate() override;
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override;
    bool CanSaveGame(uint32_t& strref) override
    {
        strref = 0xFFFFFFFF;
        return true;
    }
    // The per-frame gate; a trapped proximity region fires here for the
    // creatures that walked in (CGameTrigger.cpp).
    bool ShouldAIUpdate(int32_t active, uint32_t frame) const override;
    // Pointer and clicks (CGameTriggerInput.cpp).
    bool IsOver(const CPoint& point) const override;
    void OnLeftClick(const CPoint& point) override;
    void SetCursor(int32_t hoverTime) override;
    // The outline and the "CURSORS" icon (CGameTriggerRender.cpp).
    void Render() override;
    // Leaves the area, unregisters and deletes itself.
    void RemoveFromArea() override;
    // With bShow, the region's state as lines in the world screen's message
    // box (AreaObjectDebug.cpp).
    void DebugDump(const CString& text, int32_t bShow) override;

    // The outline colour and icon sequence Render uses now; 0xFFFFFFFF and
    // -1 for none.
    uint32_t OutlineColor() const;
    int32_t IconSequence() const;

    int16_t m_triggerType = kProximity;
    // The record's box, right and bottom exclusive.
    CRect m_rBounding;
    int32_t m_cursorType = 0;
    CResRef m_newArea;
    // 32 bytes, not terminated when full.
    char m_newEntryPoint[32] = {};
    uint32_t m_flags = 0;
    uint32_t m_description = 0;
    // The polygon, collinear points removed; empty for none.
    std::vector<CPoint> m_outline;
    int16_t m_scanRadius = 0;
    CResRef m_scriptRes;
    char m_name[32] = {};
    uint16_t m_trapDetectionDifficulty = 0;
    uint16_t m_trapRemovalDifficulty = 0;
    int16_t m_trapped = 0;
    int16_t m_trapDetected = 0;
    CPoint m_trapLaunch{0, 0};
    CResRef m_keyItem;
    int16_t m_highlightTime = 0;
    CPoint m_usePoint{0, 0};

private:
    // The proximity scan of a trapped region: each creature that walked in
    // sets it off. Runs from the const gate, as the area's update asks it.
    void FireForEntrants();
    // A creature found in the scan sets the region off when it may.
    void Enter(CVasGame& game, CGameSprite& creature);
    // The region's info text over itself and, with the option, in the
    // message box.
    void ShowInfoText();
};
