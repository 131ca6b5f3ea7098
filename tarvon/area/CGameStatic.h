#pragma once
// A static animation of the area: scenery drawn from a cell animation (a
// WebM video or a texture page when its flags say so), shown in the hours of
// its schedule, looping or restarting now and then by its chance and period.
// It stands at y + height and is written back where it was read.

#include "pellix/base/CResRef.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CAreaRecordObject.h"

#include <vector>

class CResPVR;
class CResWebm;
class CVidBitmapImage;
class CVidCell;

class CGameStatic : public CAreaRecordObject {
public:
    // Flag bits of the record.
    static constexpr uint32_t kShown = 0x1;
    static constexpr uint32_t kBlended = 0x2;
    static constexpr uint32_t kLit = 0x4;
    static constexpr uint32_t kStopped = 0x8;
    static constexpr uint32_t kFirstFrame = 0x10;
    static constexpr uint32_t kOverWalls = 0x40;
    static constexpr uint32_t kEveryTick = 0x80;
    static constexpr uint32_t kBehind = 0x100;
    static constexpr uint32_t kAllSequences = 0x200;
    static constexpr uint32_t kPalette = 0x400;
    static constexpr uint32_t kMirrored = 0x800;
    static constexpr uint32_t kAlwaysRuns = 0x1000;
    static constexpr uint32_t kVideo = 0x2000;
    static constexpr uint32_t kFlying = 0x4000;
    static constexpr uint32_t kTexture = 0x8000;

    static CGameStatic* Create(CGameArea* pArea, const CAreaFileStatic& record);
    ~CGameStatic() override;
    // The record for the area file, as loaded (y without the height).
    void Marshal(CAreaFileStatic& record) const { record = m_record; }

    // A name sets flag 0x400 and takes that bitmap's palette; an empty
    // name clears the flag.
    void SetPalette(const CResRef& name);
    // Stops or starts the animation's advance (flag 0x8).
    void SetStopped(bool bStopped);
    // A new sequence of the cell, the frame field cleared.
    void SetSequence(uint16_t sequence);

    bool ShouldAIUpdate(int32_t active, uint32_t frame) const override;
    void AIUpdate() override;
    void Render() override;

    // Bit h of the 24-hour schedule turned left by one place covers the
    // hour from half an hour before h; 0 is never active.
    static bool ScheduleActive(uint32_t schedule, uint32_t gameTime);

    CAreaFileStatic m_record;
    int16_t m_height = 0;
    uint8_t m_loopChance = 100;
    bool m_bPlaying = false;
    CVidCell* m_pCell = nullptr;
    std::vector<CVidCell*> m_extraCells;
    CVidBitmapImage* m_pPalette = nullptr;
    CResWebm* m_pVideo = nullptr;
    CResPVR* m_pTexture = nullptr;

private:
    explicit CGameStatic(const CAreaFileStatic& record);
    void LoadPicture();
    // The start rule: on the ticks the period allows, a roll below the loop
    // chance sets it playing from frame 0 (with bResetFrame).
    void TryStart(bool bResetFrame);
    // Whether the low-end and schedule rules let it run now.
    bool Runs() const;
    void RenderCell();
    void RenderVideo();
    void RenderTexture();
    // The video's or texture's rectangle in world pixels, and whether the
    // view shows part of it.
    CRect PictureRect() const;
    bool PictureInView() const;
};
