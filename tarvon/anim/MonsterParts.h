#pragma once
// What the big monster kinds share: the colour operations on a set of body
// cells, and for the bodies drawn in several parts the joined frame of the
// parts, the frame steps over every part and one effect-buffer pass per
// part.

#include "pellix/base/CRect.h"
#include "tarvon/anim/CGameAnimationType.h"

#include <cstdint>

class CAreaView;
class CVidBitmapImage;
class CVidCell;

// Clears the colour effects of one cell: with false colour those of the
// range and its mark; otherwise the cell's tint goes back to white and,
// with `wholeImage`, its whole-image effects and every range mark go too.
void MonsterPartsClearCell(CVidCell& cell, bool falseColor, bool wholeImage, int range);

// The frame of several parts joined into one: the centre is the largest
// of the parts' centres per component, the rectangle reaches every part's
// far edges from it. A body with no height yet takes part 0's frame height.
void MonsterPartsBoundingRect(const CGameAnimationType& animation, const CVidCell* parts, int count, CRect& rect,
                              CPoint& centre);

// Frame steps over every part; the first part answers the frame queries.
void MonsterPartsAdvance(CVidCell* parts, int count);
void MonsterPartsStepBack(CVidCell* parts, int count);
void MonsterPartsSetCycle(CVidCell* parts, int count, int cycle);
void MonsterPartsSetFrame(CVidCell* parts, int count, int frame);

// The world rectangle the view shows.
CRect MonsterPartsVisibleRect(const CAreaView& view);

// How one part is drawn.
struct MonsterPartPass {
    uint32_t flags = 0;
    uint32_t tint = 0xFFFFFF;
    int32_t level = 0;
    bool lowerTint = true;  // the part's own tint lowered by the given one
    bool mirrored = false;
    bool cull = false;      // a part outside the view's rectangle is skipped
    CVidBitmapImage* palette = nullptr;  // a replacement palette, when one applies
    uint32_t (*paletteEntries)[256] = nullptr;  // where the palette is copied to
};
// One effect-buffer pass for a part whose foot point is `point`: begin the
// buffer for the part's frame, draw it, mask it by the walls in front of
// its own world rectangle, fill and blit without an outline program. A part
// without a frame draws nothing. True when the part was drawn.
bool MonsterPartsDrawPart(CAreaView& view, CVidCell& part, const CPoint& point, const MonsterPartPass& pass);

// The base of the kinds drawn in parts: part 0 of the current cell set
// answers the frame queries, and every step moves all the parts.
class CGameAnimationTypeMonsterParts : public CGameAnimationType {
public:
    int32_t IsBeginningOfSequence() const override;
    int32_t IsEndOfSequence() const override;
    int32_t IsFrameCycleDone() const override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    bool GetFrameAndCycle(int16_t& cycle, int16_t& frame) const override;
    // The parts' frames joined.
    void GetBoundingRect(CRect& rect, CPoint& centre) const override;
    CRect GetRenderRect(const CPoint& point) const override;

    // The parts of the cell set in use, m_quadrants in a row.
    CVidCell* m_currentCell = nullptr;
    // At least 1: part 0 answers the frame queries.
    uint8_t m_quadrants = 1;
};

