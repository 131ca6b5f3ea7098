/*
 * Shared helpers for monster bodies: step sounds, random frames, palettes and tints, frame
 * geometry and the last stage of drawing. They keep no state of their own and work on the cell,
 * palette or rectangles passed in, looking up the game or application object where needed. For a
 * draw, the frame is measured, joined with its layers and grown for the outline before
 * MonsterAnimFinishBuffer puts the filled effect buffer on screen.
 */
#include "tarvon/anim/MonsterAnimation.h"

#include "pellix/app/CPellix.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CAreaView.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cstring>

bool MonsterAnimSpriteMirror()
{
    // Without an application object the answer is false.
    return g_pPellix != nullptr && g_pPellix->m_bUseMirrorFX != 0;
}

void MonsterAnimWalkName(char (&out)[9], const char* base, int variants)
{
    std::memset(out, 0, sizeof(out));
    size_t length = 0;
    // Takes at most six characters, so name, letter and terminator fit into the nine bytes.
    while (length < 6 && base[length])
        ++length;
    while (length > 0 && base[length - 1] == ' ')
        --length;
    std::memcpy(out, base, length);
    // The last variant is the bare name. For "WAL_04" with four variants, a random 10000 gives
    // "WAL_04b", while 30000 gives 'd', the last letter, and so plain "WAL_04".
    const int letter = 'a' + int((int64_t(variants) * (PellixRand() & 0x7FFF)) / 32768);
    if (letter != 'a' + variants - 1)
        out[length] = char(letter);
}

bool MonsterAnimTerrainSound(uint8_t terrainClass, const char*& base, int& variants)
{
    // Set for unknown terrain too; base is then left as it was, so callers must check the result
    // first.
    variants = 4;
    switch (terrainClass) {
    case 1:
    case 15: base = "WAL_04"; return true;
    case 2: base = "WAL_MT"; return true;
    case 3:
    case 9: base = "WAL_02"; return true;
    case 4: base = "WAL_05"; return true;
    case 5: base = "WAL_06"; return true;
    case 6:
    case 11: base = "WAL_01"; return true;
    case 7: base = "WAL_03"; return true;
    default: return false;
    }
}

void MonsterAnimStepBack(CVidCell& cell)
{
    // Wraps from frame 0 to the last frame; an empty cycle stays at 0.
    if (cell.m_nCurrentFrame == 0) {
        const int length = cell.GetSequenceLength(cell.m_nCurrentSequence);
        cell.FrameSet(length > 0 ? length - 1 : 0);
    } else {
        cell.FrameSet(cell.m_nCurrentFrame - 1);
    }
}

int32_t MonsterAnimRandomFrame(int32_t count)
{
    return int32_t((int64_t(PellixRand() & 0x7FFF) * count) / 32768);
}

int32_t MonsterAnimTranslucentLevel(int32_t transparency)
{
    // Levels run from 128 up to 255: a transparency of 100 gives 128 + 50 = 178.
    if (transparency == 0)
        return 128;
    // 128 + 255 x 128 / 255 is 256: a byte would wrap it to 0 and draw the
    // most transparent request fully opaque.
    return std::min(128 + transparency * 128 / 255, 255);
}

bool MonsterAnimFinalFight()
{
    CVasGame* game = GameGetGame();
    // No game, no visible area and no such variable all count as false.
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    const CVariable* variable = area ? area->m_variables.Find("FINALFIGHT") : nullptr;
    return variable != nullptr && variable->m_intValue >= 8;
}

void MonsterAnimSetRange(CVidColorPalette& palette, int range, int row)
{
    // The colours come from the game's master palette, so without a game the range stays
    // unchanged.
    if (CVasGame* game = GameGetGame())
        palette.SetRange(range, row, game->m_masterPalette);
}

void MonsterAnimSetRanges(CVidColorPalette& palette, const uint8_t* colors)
{
    // Null keeps the present ranges; otherwise seven values are read.
    if (colors == nullptr)
        return;
    for (int range = 0; range < 7; ++range)
        MonsterAnimSetRange(palette, range, colors[range]);
}

uint32_t MonsterAnimLowerTint(uint32_t cellTint, uint32_t tint)
{
    uint32_t lowered = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Takes off what the tint lacks to 255: a cell channel of 200 with a tint of 155 becomes
        // 100, and one of 50 stops at 0. White changes nothing, and the top byte comes out as 0.
        const int channel = int(cellTint >> shift & 0xFF) - (255 - int(tint >> shift & 0xFF));
        lowered |= uint32_t(std::max(channel, 0)) << shift;
    }
    return lowered;
}

void MonsterAnimApplyNewPalette(CVidBitmapImage& bitmap, CVidCell& cell, uint32_t (&entries)[256])
{
    CResBitmap* res = bitmap.GetRes();
    // Demand comes before the palette is read. If any of these fails, the cell keeps the colours
    // it has.
    if (res == nullptr || CRes::Demand(res) == nullptr || res->GetPalette() == nullptr)
        return;
    // Bounds the copy to the caller's 256 entries; a shorter palette leaves the rest of them as
    // they were.
    const int count = std::clamp(res->GetPaletteEntryCount(), 0, 256);
    std::memcpy(entries, res->GetPalette(), size_t(count) * sizeof(uint32_t));
    cell.SetPaletteEntries(entries, count, 0);
}

bool MonsterAnimFrame(const CVidCell* cell, CPoint& size, CPoint& centre)
{
    VidPoint s{0, 0}, c{0, 0};
    // A null cell or a missing frame gives false with size and centre both zero, so callers never
    // see old values.
    const bool has = cell != nullptr && cell->GetCurrentFrameSize(s);
    if (has)
        cell->GetCurrentCenterPoint(c);
    size = has ? CPoint(s.x, s.y) : CPoint(0, 0);
    centre = has ? CPoint(c.x, c.y) : CPoint(0, 0);
    return has;
}

void MonsterAnimJoinFrame(CRect& rect, CPoint& centre, const CPoint& bodyCentre, const CPoint& bodySize,
                          const CPoint& layerCentre, const CPoint& layerSize)
{
    // The larger centre leaves room for whichever part reaches further left or up, and both are
    // then measured from it. Body centre (20, 50) and size (40, 60) with layer centre (30, 40) and
    // size (70, 45) give centre (30, 50) and a rectangle of 70 by 60.
    centre = CPoint(std::max(centre.x, layerCentre.x), std::max(centre.y, layerCentre.y));
    rect = CRect(0, 0, centre.x - bodyCentre.x + bodySize.x, centre.y - bodyCentre.y + bodySize.y);
    rect.right = std::max(rect.right, centre.x - layerCentre.x + layerSize.x);
    rect.bottom = std::max(rect.bottom, centre.y - layerCentre.y + layerSize.y);
}

void MonsterAnimGrowFrame(const CGameAnimationType& animation, CRect& rect, CPoint& centre)
{
    // The centre moves by half the growth, which leaves an equal margin on all sides: 4 pixels
    // with an outline, 1 without.
    const int32_t grow = animation.m_bOutline ? 8 : 2;
    const int32_t move = animation.m_bOutline ? 4 : 1;
    rect.right += grow;
    rect.bottom += grow;
    centre.x += move;
    centre.y += move;
}

CRect MonsterAnimRenderRect(const CPoint& point, const CRect& frame, const CPoint& centre, bool mirrored)
{
    const int32_t width = frame.Width(), height = frame.Height();
    // Mirroring swaps the distances to the left and right edges. With width 40, centre 10 and
    // point 100, the rectangle spans 90 to 130 plain and 70 to 110 mirrored.
    const int32_t left = mirrored ? point.x - width + centre.x : point.x - centre.x;
    const int32_t top = point.y - centre.y;
    return CRect(left, top, left + width, top + height);
}

void MonsterAnimFinishBuffer(const CGameAnimationType& animation, CAreaView& view, const CPoint& point,
                             const CRect& frame, const CPoint& centre, const CRect& clip, uint32_t flags,
                             bool wallMask)
{
    // The height above the ground is already in the foot point.
    if (wallMask)
        view.DrawWallMask(point, 0, centre, clip, 0, flags);
    view.FillEffectBufferRect(flags, nullptr, CPoint(point.x + centre.x, point.y + centre.y));
    // A copy, because the clip call may change it while the blit still needs the full frame.
    CRect outline = frame;
    animation.GetOutlineClipRect(outline);
    int program = 0;
    if (animation.m_bOutline)
        program = (flags & CGameAnimationType::kDrawHighlight) ? 7 : 5;
    DrawSetProgram(program);
    view.BlitEffectBufferClipped(frame, point.x, point.y, centre.x, centre.y, flags, outline);
    // Puts program 0 back so that later draws don't inherit the outline's.
    DrawSetProgram(0);
}

void MonsterAnimCellColorEffect(CVidCell& cell, bool falseColor, uint8_t kind, uint8_t range, uint32_t color,
                                uint8_t period)
{
    // With false colour the effect belongs to one range, and kinds other than 0 also set that
    // range's flag. Without it the range is ignored: kind 0 replaces the cell's tint, and the
    // other kinds use flag 0 for the whole image.
    if (falseColor) {
        cell.SetRangeColorEffect(kind, range, color, period);
        if (kind != 0)
            cell.SetRangeEffectFlag(range);
    } else if (kind == 0) {
        cell.SetTintColor(color);
    } else {
        cell.SetColorEffect(kind, color, period);
        cell.SetRangeEffectFlag(0);
    }
}
