#pragma once
// A door of an area: two states, open and closed, each with an outline and
// box for hit testing and drawing, the search-map cells it blocks and a
// reference point that is the door's position; a tile-state record switches
// the area's door tiles and wall polygons along. A door may be locked (key,
// difficulty), trapped and secret. Built from its area-file record while
// the area loads and written back into one when the area is saved.

#include "tarvon/area/CTiledObject.h"
#include "tarvon/objects/CGameAIBase.h"

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGameEffect;
class CSound;
struct CAreaFileDoor;
struct CAreaFileVertex;

class CGameDoor : public CGameAIBase {
public:
    static constexpr uint8_t kTypeDoor = 0x21;

    // Flag bits.
    static constexpr uint32_t kOpen = 0x1;
    static constexpr uint32_t kLocked = 0x2;
    static constexpr uint32_t kTrapResets = 0x4;
    static constexpr uint32_t kTrapDetectable = 0x8;
    static constexpr uint32_t kForced = 0x10;
    static constexpr uint32_t kSecret = 0x80;
    static constexpr uint32_t kSecretFound = 0x100;
    static constexpr uint32_t kSeeThrough = 0x200;
    static constexpr uint32_t kKeyUsedUp = 0x400;
    static constexpr uint32_t kClosesOnCreatures = 0x800;
    static constexpr uint32_t kMarkBoth = 0x1000;

    // Ticks a found trap or secret door stays outlined.
    static constexpr int16_t kHighlightTicks = 400;
    static constexpr uint32_t kLockedText = 0xF00511;
    static constexpr uint32_t kLockedColor = 0xBED7D7;
    static constexpr int32_t kSoundChannel = 2;
    static constexpr int32_t kMaxEffectDepth = 8;

    // The search-map cells and outlines written back with the record, as
    // 16-bit x, y pairs.
    struct CArrays {
        std::vector<CAreaFileVertex> closedCells;
        std::vector<CAreaFileVertex> openCells;
        std::vector<CAreaFileVertex> closedOutline;
        std::vector<CAreaFileVertex> openOutline;
    };

    // A bare door of no area (the path search's tests place one by hand).
    CGameDoor();
    // Builds the door of a record over the area's vertex table; lists that
    // run past the table are empty. Nothing is registered yet.
    CGameDoor(CGameArea* pArea, const CAreaFileDoor& record, const CAreaFileVertex* pVertices, uint32_t nVertices);
    // Builds, registers and places the door: its tile-state record joins the
    // area's list, its cells are marked and its name entered. Null (the
    // half-built door deleted) when the registry refuses it.
    static CGameDoor* Create(CGameArea* pArea, const CAreaFileDoor& record, const CAreaFileVertex* pVertices,
                             uint32_t nVertices);
    ~CGameDoor() override;

    // Writes the door back into a zeroed record and hands out its four lists;
    // the area writer fills in the first indices.
    void Marshal(CAreaFileDoor& record, CArrays& arrays) const;

    void AIUpdate() override;
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override;
    bool CanSaveGame(uint32_t& strref) override
    {
        (void)strref;
        return true;
    }
    bool IsOver(const CPoint& point) const override;
    // A click orders the selected group or aims a waiting action-bar button
    // at the object; the pointer over it shows what a click would do.
    void OnLeftClick(const CPoint& point) override;
    void SetCursor(int32_t hoverTime) override;
    // The outline under the pointer, while highlighted, or while the
    // world screen highlights objects (CGameDoorRender.cpp).
    void Render() override;

    // Leaves the tile-state list and the area, unregisters and deletes
    // itself.
    void RemoveFromArea() override;

    // Opens a closed door or closes an open one (CGameDoorOpen.cpp): lock
    // and key, sound, state, search map, status and trap triggers. Force
    // skips the lock.
    void SetDoorOpen(const CAIObjectType& opener, int32_t force);
    // A received status: switches state and cells silently, then takes the
    // flags and trap state as given.
    void SetStatus(int32_t bOpen, uint32_t flags, uint16_t trapped, uint16_t detected);
    // Sets the highlight time; a change is sent to the other players unless
    // sending is off (a received highlight is applied with it off).
    void SetDrawPoly(int16_t ticks, bool bSend = true);
    // The approach point nearer the point, y counted one third larger; the
    // second on a tie.
    CPoint GetNearestUsePoint(const CPoint& point) const;
    // Applies an effect at once by its opcode (knock, detect traps, clean
    // air, an effect file) and deletes it (CGameDoorEffects.cpp). Effect
    // files nest at most kMaxEffectDepth deep.
    void AddEffect(CGameEffect* pEffect, int32_t nDepth = 0);
    // With bShow, the door's state as white lines in the world screen's
    // message box, the text after the first (AreaObjectDebug.cpp).
    void DebugDump(const CString& text, int32_t bShow) override;
    // Makes the door's region inactive (flag 0x800) while closed.
    void SetTriggerClosedFlag(int32_t bClosed);

    bool IsOpen() const { return (m_flags & kOpen) != 0; }
    bool IsLocked() const { return (m_flags & kLocked) != 0; }
    // A secret door not found yet: no hit, cursor or highlight.
    bool IsHidden() const { return (m_flags & (kSecret | kSecretFound)) == kSecret; }
    const std::vector<CPoint>& CurrentOutline() const { return IsOpen() ? m_openOutline : m_closedOutline; }
    const CRect& CurrentBox() const { return IsOpen() ? m_openBox : m_closedBox; }
    CSound* GetSound() const { return m_pSound.get(); }

    CResRef m_doorId;
    // Right and bottom exclusive.
    CRect m_openBox;
    CRect m_closedBox;
    uint32_t m_cursor = 0;
    uint32_t m_flags = 0;
    std::vector<CPoint> m_openOutline;
    std::vector<CPoint> m_closedOutline;
    std::vector<CPoint> m_openCells;
    std::vector<CPoint> m_closedCells;
    CPoint m_approachPoints[2] = {{-1, -1}, {-1, -1}};
    CResRef m_trapScript;
    CTiledObject m_tiledObject;
    CString m_scriptName;
    CString m_triggerName;
    uint16_t m_kept54 = 20;
    uint16_t m_kept56 = 0;
    CResRef m_openSound;
    CResRef m_closeSound;
    uint16_t m_trapDetectDifficulty = 0;
    uint16_t m_trapRemoveDifficulty = 0;
    uint16_t m_trapped = 0;
    uint16_t m_trapDetected = 0;
    CPoint m_trapLaunch{0, 0};
    CResRef m_key;
    uint32_t m_secretDetectDifficulty = 0;
    uint32_t m_lockDifficulty = 0;
    int16_t m_highlightTime = 0;
    CPoint m_openReference{0, 0};
    CPoint m_closedReference{0, 0};
    uint32_t m_unpickableText = 0;
    uint32_t m_kept98 = 0;

private:
    // The state switch shared by a local open and a received status: flags,
    // position, requested tiles, region and search-map cells.
    void SwitchState(bool bOpen);
    void PlayDoorSound(bool bOpening);
    void PostStatus();
    bool UnlockFor(const CAIObjectType& opener);
    void UseKey(const CAIObjectType& opener);

    std::unique_ptr<CSound> m_pSound;
};
