#pragma once
// One animated cell of a visual effect on the map: a cell animation at a
// point, with an optional underlay and overlay, a ground light spot, a
// palette from a bitmap, start, loop and end sounds and a facing. It is an
// area object that the area draws each frame; it never updates itself: the
// CVisualEffect that owns it moves, turns and advances it each tick and
// deletes it once it has finished or gone stale. Built from a VVC record
// (CreateVEFVidCell) or straight from a cell animation's name.

#include "pellix/base/CResRef.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/projectiles/VvcFile.h"

#include <memory>

class CSound;
class CVidBitmapImage;
class CVidCell;
class CVidColorPalette;

class CVEFVidCell : public CGameObject, public CVEFVidCellBase {
public:
    // How the cell was made.
    static constexpr uint8_t kKindVVC = 1;
    static constexpr uint8_t kKindCEV = 2;
    // Sound stages.
    static constexpr uint8_t kStageStart = 0;
    static constexpr uint8_t kStageLoop = 1;
    static constexpr uint8_t kStageEnd = 2;
    static constexpr int32_t kSoundChannel = 15;
    // Run flag: every sequence of the animation plays in turn.
    static constexpr uint32_t kRunContinuous = 0x1;
    // The ticks a frame rate counts against.
    static constexpr int32_t kTickBase = 30;

    CVEFVidCell();
    ~CVEFVidCell() override;

    // A cell straight from a cell animation (kind 2): visible, 15 frames a
    // second, no end of its own but its animation.
    static CVEFVidCell* FromCEV(const CResRef& animation);

    // Takes the record's fields from a VVC's data and builds the animations
    // they name; false (nothing built) when the data is refused.
    bool LoadFromVVC(const uint8_t* data, uint32_t size, const char* label);
    // Copies the game's glow entry for the VVC name (zeros when unlisted).
    void LookUpGlow();
    // Places the cell: an own duration becomes absolute from the tick, the
    // id is registered (a cell that cannot be deletes itself: false), the
    // cell joins the area and its start sound plays.
    bool AddToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType, int32_t tick);
    using CGameObject::AddToArea;
    // Position = anchor + offset (turned with the wanted facing when the
    // offset flag asks); the sound follows.
    void SetPosition(const CPoint& anchor);
    void UpdateFacing(const CPoint& effectPoint, const CPoint& previousPoint, const CPoint& target,
                      int32_t ownerFacing);
    // Facing from one point to another on the ground (y stretched by 4/3),
    // the default when they coincide.
    static int32_t GetDirection(const CPoint& from, const CPoint& to, int32_t defaultFacing);
    // One tick of animation, sound and life.
    void Advance(int32_t tick);
    // Puts the three animations on the cycle that shows the facing.
    void SetDirection(int32_t facing);
    void PlaySound(const CResRef& name, int32_t looping, int32_t fireAndForget);
    // The drawing rectangle (frame size, or the union with the underlay or
    // the light spot) and the anchor inside it; false without a frame.
    bool GetDrawRect(CRect& rect, CPoint& anchor) const;
    // Cycles a sequence holds: the stored facings, halved and one added for
    // each mirror flag.
    int32_t GetCyclesPerSequence() const;
    // The first cycle of a sequence, (sequence - 1) x n, worked out wide:
    // both come from the file, and a product outside a cell's cycle numbers
    // gives -1 (no such cycle).
    static int32_t FirstCycleOf(int32_t sequence, int32_t n);
    // Cycle offset of a facing inside its sequence; sets the mirror flags it
    // is drawn with.
    int32_t GetFacingOffset(int32_t facing, bool& mirrorX, bool& mirrorY) const;
    // Integer turn of an offset by a facing (1000 x cosine and sine).
    static CPoint TurnOffset(const CPoint& offset, int32_t facing);
    // The anchor moved by an offset from the file, added wide and kept to
    // what a point can hold.
    static CPoint OffsetPoint(const CPoint& anchor, const CPoint& offset);

    bool CanSaveGame(uint32_t& strref) override
    {
        strref = uint32_t(-1);
        return true;
    }
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override
    {
        (void)elapsedTicks;
        return 1;
    }
    void Render() override;

    // Whether the options or the automated speed adjustment switched cells
    // or their sounds off.
    static bool CellsDisabled();
    static bool SoundsDisabled();

    std::unique_ptr<CVidCell> m_cell;
    std::unique_ptr<CVidCell> m_underlayCell;
    std::unique_ptr<CVidCell> m_overlayCell;
    std::unique_ptr<CVidColorPalette> m_palette;
    std::unique_ptr<CVidBitmapImage> m_paletteBitmapImage;
    // The bitmap's colours as the main animation draws with them.
    std::unique_ptr<uint32_t[]> m_paletteEntries;
    int32_t m_bFinished = 0;
    int32_t m_wantedFacing = 0;
    // Costs handed to the search map's occupancy test under the cell.
    uint8_t m_occupancy[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
    std::unique_ptr<CSound> m_sound;
    uint8_t m_kind = kKindVVC;
    uint8_t m_soundStage = kStageStart;
    int32_t m_glowLevel = 0;
    uint32_t m_glowGroup = 0;
    uint32_t m_glowSuppressors = 0;
    // Union of the glow groups of every cell of the owning effect.
    uint32_t m_effectGlowGroups = 0;

private:
    bool AtEndOfCycle() const;
    void SetCycle(int32_t cycle);
    bool AdvancesOn(int32_t tick) const;
    void Draw(const CPoint& point);
};

// A cell from the VVC the holder holds (kind set by the caller), or null
// when it holds none or its data is refused.
CVEFVidCell* CreateVEFVidCell(const CVVCResHelper& holder);
