#pragma once
// A drawable cell animation: which frame of which sequence is current, the
// colour state to draw it with, and the decoding of that frame through the
// shared colour table into a streaming texture (or straight from texture
// pages for the block-page form).

#include "pellix/res/CResCell.h"
#include "pellix/video/CVidImage.h"
#include "pellix/video/VidImageSeams.h"
#include "pellix/video/VidResHolder.h"
#include "pellix/video/VidTypes.h"

#include <cstdint>

class CVidPoly;

class CVidCell : public CVidImage, public VidResHolder<CResCell, VidFindCell> {
public:
    CVidCell() = default;
    explicit CVidCell(const char* name) { SetResRef(name); }
    virtual ~CVidCell() = default;

    virtual bool FrameAdvance();
    virtual bool Render(int x, int y, const VidRect& clip, CVidPoly* polygons, int polygonCount, uint32_t flags,
                        int alpha);
    virtual bool RenderToBuffer(uint32_t* pixels, int pitchBytes, int x, int y, const VidRect& clip,
                                uint32_t flags, VidPoint origin);
    virtual void GetFrameRect(int x, int y, const VidRect& clip, VidRect& out, bool extended);
    virtual bool GetFrame();

    bool FrameSet(int frame);
    bool SequenceSet(int sequence);
    int GetNumberSequences() const;
    int GetSequenceLength(int sequence) const;
    bool GetFrameSize(int sequence, int frame, VidPoint& size);
    bool GetCurrentFrameSize(VidPoint& size) const;
    bool GetCurrentCenterPoint(VidPoint& center) const;
    bool IsEndOfSequence() const;
    bool IsFrameCycleDone() const;

    void SetPaletteEntries(const uint32_t* entries, int count, int type);
    void SetPalette(const CVidColorPalette& palette);
    void RealizePalette(uint32_t flags);

    bool RenderEx(int x, int y, const VidRect& clip, const VidRect& destination, CVidPoly* polygons,
                  int polygonCount, uint32_t flags, int alpha);
    bool RenderPrepared(int x, int y, const VidRect& clip, uint32_t flags);
    // Decodes into the image display's effect buffer (callers pass 0x40).
    bool RenderToEffectBuffer(int x, int y, const VidRect& clip, uint32_t flags, int transparency, int mode);

    // Decodes the cached frame (version 1) at `position` into 32-bit pixels;
    // mode 0 colour through the colour table, mode 1 mask.
    void DecodeFrame(uint32_t* pixels, int pitchBytes, VidPoint position, const VidRect& clip, uint32_t flags,
                     VidPoint origin, int mode) const;

    uint16_t m_nCurrentFrame = 0;
    uint16_t m_nCurrentSequence = 0;
    int32_t m_bLooping = 1;
    int32_t m_bPaletteSet = 0;
    const CEVFrameEntry* m_pFrame = nullptr;
    uint8_t m_bShadowOn = 1;

private:
    // Sequence and frame after normalisation; false without an entry.
    bool Normalize(int& sequence, int& frame, const CEVFrameEntry*& entry) const;
    // The normalised current frame's entry, nothing stored.
    const CEVFrameEntry* PeekFrame() const;
    void InstallOwnPalette();
    bool RenderPages(int x, int y, const VidRect& clip, uint32_t flags, int alpha);
};
