#pragma once
// A container of an area: chests, bodies, shelves, bags and the piles of
// items on the ground. It holds a list of items (entries may be empty until
// the list is compressed), has a box and an outline for hit testing, may be
// locked and trapped, and a pile loses its ordinary items after a day in an
// area that is not loaded. Built from its area-file record while the area
// loads, or as a pile when something is dropped.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/objects/CGameAIBase.h"

#include <cstdint>
#include <vector>

class CGameEffect;
class CGameSprite;
class CItem;
class CVidCell;

class CGameContainer : public CGameAIBase {
public:
    static constexpr uint8_t kTypeContainer = 0x11;
    static constexpr uint16_t kTypePile = 4;
    static constexpr uint16_t kTypeBag = 36;

    // Flag bits.
    static constexpr uint32_t kLocked = 0x1;
    static constexpr uint32_t kTrapResets = 0x8;
    static constexpr uint32_t kHidden = 0x20;
    static constexpr uint32_t kNoDecay = 0x40;
    // Items keep through a pile's decay with this item-file bit.
    static constexpr uint32_t kItemCritical = 0x1;
    static constexpr uint32_t kDecayTicks = 108000;
    static constexpr int32_t kAppendIndex = 0x7FFF;
    static constexpr uint32_t kGoldStack = 50000;
    static constexpr int kMaxPileIcons = 3;

    // The outline and items written back with the record.
    struct CArrays {
        std::vector<CAreaFileVertex> outline;
        std::vector<CAreaFileItem> items;
    };

    // Builds the container of a record over the area's vertex and item
    // tables (lists past a table are empty); "T2" entries name tables whose
    // rows add items. A pile with an all-zero box takes the cell it lies in.
    CGameContainer(CGameArea* pArea, const CAreaFileContainer& record, const CAreaFileVertex* pVertices,
                   uint32_t nVertices, const CAreaFileItem* pItems, uint32_t nItems);
    // A pile made in play over the rectangle.
    CGameContainer(CGameArea* pArea, const CRect& box);
    // Registers and places a built container; null (the container deleted)
    // when the registry refuses it.
    static CGameContainer* Place(CGameContainer* pContainer, CGameArea* pArea);
    static CGameContainer* Create(CGameArea* pArea, const CAreaFileContainer& record,
                                  const CAreaFileVertex* pVertices, uint32_t nVertices, const CAreaFileItem* pItems,
                                  uint32_t nItems);
    static CGameContainer* CreatePile(CGameArea* pArea, const CRect& box);
    ~CGameContainer() override;

    // The container as a zeroed record (box inclusive again) with its
    // outline and non-empty items; the area writer fills in first indices.
    void Marshal(CAreaFileContainer& record, CArrays& arrays) const;
    // What a session announces with the object: area name, counts, record
    // (0x80 and 0x84 zero), outline pairs and item records.
    std::vector<uint8_t> MarshalObject() const;

    void AIUpdate() override;
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override;
    // Each bag in the pile gives up its whole store; its items that would
    // survive decay come into the pile. The number handed over.
    int32_t EmptyBagsIntoPile();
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
    // The outline of a container that is not a pile under the pointer,
    // while highlighted or while objects are highlighted.
    void Render() override;

    void RemoveFromArea() override;

    // Item list (CGameContainerItems.cpp). Positions count empty entries.
    CItem* GetItem(int32_t index);
    void SetItem(int32_t index, CItem* pItem);
    void CompressItemList();
    void AddItem(CItem* pItem, int32_t bCompress, int32_t index, int32_t bSend);
    int32_t GetItemIndex(const CItem* pItem) const;
    // The index of the first item of that name, -1 when none.
    int32_t GetItemIndex(const CResRef& name) const;
    int32_t CountItems() const;
    int32_t CountItemsByName(const CResRef& name) const;
    int32_t HasItemWithFlags(uint32_t mask, int32_t bSkipCritical) const;
    int32_t HasItemOfType(uint16_t type) const;
    void AddGold(uint32_t amount);
    // Moves the creature's droppable items of a kind of slots here: 0 all,
    // 1 the backpack (18-34), 2 all but the backpack, 3 the off hand and
    // the weapons, 4 the quick items; other kinds none. The fist stays.
    void TakeItemsFrom(CGameSprite& creature, int32_t kind);
    uint32_t RemoveGold();
    void FireTrap(const CAIObjectType& opener);
    void SetFlags(uint32_t flags) { m_flags = flags; }
    void SetTrapped(uint16_t trapped) { m_trapped = trapped; }
    void SetTrapDetected(uint16_t detected) { m_trapDetected = detected; }
    void SetDrawPoly(int16_t ticks, bool bSend = true);
    void UpdatePileIcons();
    // With bShow, the container's state and contents as white lines in the world screen's
    // message box, the text after the first (AreaObjectDebug.cpp).
    void DebugDump(const CString& text, int32_t bShow) override;
    // As a door's (CGameContainerEffects.cpp), with the container's knock
    // and trap detection.
    void AddEffect(CGameEffect* pEffect, int32_t nDepth = 0);

    bool IsPile() const { return m_containerType == kTypePile; }
    bool IsLocked() const { return (m_flags & kLocked) != 0; }
    const CRect& GetBoundingBox() const { return m_box; }
    const std::vector<CPoint>& GetPolygon() const { return m_outline; }
    int32_t GetPolygonCount() const { return int32_t(m_outline.size()); }

    CString m_scriptName;
    // The area it was made for: a container is announced to the other
    // machines when it is registered, before it enters that area.
    CResRef m_homeArea;
    // Right and bottom exclusive.
    CRect m_box;
    std::vector<CPoint> m_outline;
    CTypedPtrList<CPtrList, CItem*> m_items;
    uint16_t m_containerType = 0;
    // The ground icons of a pile's first items.
    CResRef m_pileIcons[kMaxPileIcons];
    int32_t m_nPileIcons = 0;
    // Their cells, made as the icons are first needed and kept.
    CVidCell* m_pPileCells[kMaxPileIcons] = {};
    bool m_bLeave = false;
    bool m_bMadeThisTick = false;
    bool m_bRebuild = false;
    // An item of the record came out under another name (a random draw).
    bool m_bDrewRandomItems = false;
    CResRef m_trapScript;
    uint16_t m_lockDifficulty = 0;
    uint32_t m_flags = 0;
    uint16_t m_trapDetectDifficulty = 0;
    uint16_t m_trapRemoveDifficulty = 0;
    uint16_t m_trapped = 0;
    uint16_t m_trapDetected = 0;
    CPoint m_trapLaunch{0, 0};
    uint16_t m_kept56 = 0;
    CString m_keptName;
    CResRef m_key;
    uint32_t m_kept80 = 0;
    int16_t m_highlightTime = 0;
    uint32_t m_unpickableText = 0;

private:
    void AddRecordItem(const CAreaFileItem& record);
    void AddTableItems(const CResRef& table);
    void Rebuild();
    // A pile's icons on top of each other at its position, lit as the
    // ground there (CGameContainerRender.cpp).
    void RenderPileIcons();
    bool ControlledHere() const;
    void PostItems();
    void NotifyScreen(int32_t index);
};
