#pragma once
// What the monster kinds share: the "Sprite Mirror" switch, footstep names
// with their variant letter and the terrain footsteps, random start frames,
// the colour ranges from the game's colour-gradient bitmap, the lowered
// tint, the replacement palette and the effect-buffer steps around the
// cells a body draws.

#include "pellix/base/CRect.h"

#include <cstdint>

class CAreaView;
class CGameAnimationType;
class CVidBitmapImage;
class CVidCell;
class CVidColorPalette;

// The kinds test the program option whenever they load, orient or draw.
bool MonsterAnimSpriteMirror();

// A six-character base name with a variant letter 'a' + n x roll / 32768,
// left off when it is the n-th letter: the first n - 1 letters or none,
// each with chance 1 / n. Trailing blanks of the base are dropped.
void MonsterAnimWalkName(char (&out)[9], const char* base, int variants);
// The footstep of a search-map terrain class; false for none.
bool MonsterAnimTerrainSound(uint8_t terrainClass, const char*& base, int& variants);

// One frame back inside the cycle: the frame before the first is the last,
// as the drawing layer reads it, but stored as such so that a body played
// backwards reaches frame 0 again.
void MonsterAnimStepBack(CVidCell& cell);
// A number from 0 to count - 1 from one roll: a random start frame, or a
// random cycle group over `count` groups.
int32_t MonsterAnimRandomFrame(int32_t count);
// The level a translucent body draws at: 128 + t x 128 / 255, capped at 255.
int32_t MonsterAnimTranslucentLevel(int32_t transparency);
// The shown area's script variable FINALFIGHT has reached 8.
bool MonsterAnimFinalFight();

// A colour effect on one cell: with false colour on the range (kind 0 sets
// its colour, others also mark the range); otherwise kind 0 tints the
// whole cell and others become the cell's effect, marked on range 0.
void MonsterAnimCellColorEffect(CVidCell& cell, bool falseColor, uint8_t kind, uint8_t range, uint32_t color,
                                uint8_t period);

// Range `range` of the palette from row `row` of the game's gradient bitmap.
void MonsterAnimSetRange(CVidColorPalette& palette, int range, int row);
// Ranges 0-6 from the creature's seven colour bytes (nothing for null).
void MonsterAnimSetRanges(CVidColorPalette& palette, const uint8_t* colors);

// Each channel lowered by 255 minus the tint's, not below 0.
uint32_t MonsterAnimLowerTint(uint32_t cellTint, uint32_t tint);
// The bitmap's palette made the cell's explicit palette, copied into the
// kind's own 256 entries (a bitmap's palette lies unaligned in its file);
// nothing when the bitmap cannot be had.
void MonsterAnimApplyNewPalette(CVidBitmapImage& bitmap, CVidCell& cell, uint32_t (&entries)[256]);

// A cell's current frame size and centre; false (both zero) without one.
bool MonsterAnimFrame(const CVidCell* cell, CPoint& size, CPoint& centre);
// Joins a second layer's frame into a body frame: the centre (the body's,
// or larger where a glow frame is) becomes the larger of it and the layer's
// per component, the rectangle reaches both frames' far edges.
void MonsterAnimJoinFrame(CRect& rect, CPoint& centre, const CPoint& bodyCentre, const CPoint& bodySize,
                          const CPoint& layerCentre, const CPoint& layerSize);
// The outline growth of the frame: 8 and 4 with outlines, else 2 and 1.
void MonsterAnimGrowFrame(const CGameAnimationType& animation, CRect& rect, CPoint& centre);
// The world rectangle of a frame whose foot point is at `point`; mirrored
// frames hang the other way from the foot point.
CRect MonsterAnimRenderRect(const CPoint& point, const CRect& frame, const CPoint& centre, bool mirrored);

// After the cells were drawn into the effect buffer: the wall mask over the
// frame's world rectangle, the fill, the outline or plain program and the
// blit clipped to the outline rectangle; program 0 after it. Bodies that
// fly over everything skip the wall mask.
void MonsterAnimFinishBuffer(const CGameAnimationType& animation, CAreaView& view, const CPoint& point,
                             const CRect& frame, const CPoint& centre, const CRect& clip, uint32_t flags,
                             bool wallMask = true);
