/*
 * Works out the colour of a creature's circle and draws it in the style its hold count calls for.
 * UpdateColor counts the flash timers down, takes white or SideColor as the base, then applies the
 * time stop tint and the pointer blink in that order, leaving the result in m_rgbColor and
 * m_bPulse. Render and DrawShape read these two, so a drawing shows the colour of the last update.
 * ChangeHold switches between the plain and the held style, and Render borrows a hold for a single
 * drawing.
 */
#include "tarvon/creature/CMarker.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidPrimitives.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>

namespace {

constexpr int32_t kInputDialog = 0x502;
constexpr int32_t kInputDialogToo = 0x182;
constexpr int32_t kStatTimeStopImmunity = 197;
// Set while the creature's summoning is disabled: it shows no circle.
constexpr int32_t kStatSummonDisabled = 150;
constexpr int32_t kPeaceBattleCounter = -45;

// Red sits in the lowest byte and blue in the third, so 0x00FFFF is yellow and 0x2000FF a red with
// a little blue.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
}

// Every channel through the same function of its value.
template <typename F> uint32_t EachChannel(uint32_t color, F f)
{
    return Rgb(f(color & 0xFF), f(color >> 8 & 0xFF), f(color >> 16 & 0xFF));
}

void RefreshPortrait(CVasGame* game, const CGameSprite& creature)
{
    const int32_t slot = game != nullptr ? game->GetPortraitSlot(creature.m_id) : -1;
    if (slot != -1)
        game->UpdatePortrait(slot, 1);
}

// Compares the view's origin with the one that would put the creature in the exact middle. With a
// view 800 wide and an origin x of 100, a creature at x 510 gives 510 - 400 - 100 = 10, which is
// within the 15 allowed.
bool CentredInDialog(const CVasGame* game, const CGameSprite& creature)
{
    if (game == nullptr || creature.m_area == nullptr ||
        (game->m_nGameInputState != kInputDialog && game->m_nGameInputState != kInputDialogToo))
        return false;
    const CAreaView& view = creature.m_area->m_view;
    const CPoint origin = view.GetViewPosition();
    const int32_t dx = creature.m_position.x - (view.m_screenRect.Width() >> 1) - origin.x;
    const int32_t dy = creature.m_position.y - (view.m_screenRect.Height() >> 1) - origin.y;
    return dx >= -15 && dx <= 15 && dy > -12 && dy < 12;
}

} // namespace

// Holds are counted, so with two holders the first release leaves the marker held and the second
// makes it plain. Every release must answer an earlier hold, since the marker turns plain only on
// the step to exactly 0.
uint8_t CMarker::ChangeHold(int32_t mode)
{
    if (mode == 0) {
        m_bUnmarked = 0;
        ++m_nHolders;
    } else if (mode == 1) {
        if (--m_nHolders == 0)
            m_bUnmarked = 1;
    }
    return m_bUnmarked;
}

// The first matching test wins, so the order matters: loss of control outranks the side, and sides
// 28 and 29 must come before the range up to 30, which would otherwise give them the party's
// colours.
uint32_t CMarker::SideColor(const CGameSprite& creature)
{
    const uint8_t ea = creature.GetAIType().m_ea;
    const uint32_t state = creature.GetActiveStats().m_stateFlags;
    // Panic, confusion, a berserker with a target: out of its player's
    // hands.
    if (creature.m_bInPanic || (state & 0x4) || ((state & 0x2) && creature.m_bBerserkHasTarget))
        return 0x00FFFF;
    if (ea == 29)
        return 0xFFFF40;
    if (ea == 28)
        return 0x2000FF;
    if (ea <= 30) {
        CVasGame* game = GameGetGame();
        const CGameArea* area = creature.m_area;
        const bool peace =
            area == nullptr || (area->m_combatCounter <= kPeaceBattleCounter && area->m_combatCounter2 < 1);
        const bool coloured =
            game != nullptr && game->m_options.m_bColorCircles && (peace || game->m_options.m_nCombatUI <= 1);
        const uint32_t party = CreatureColors::GetColor(creature.m_baseStats.m_colors[2]);
        // Selected: seven tenths of the party colour plus three tenths of white, as 765 is 3 *
        // 255. A channel of 0 becomes 76, 100 becomes 146 and 255 stays 255.
        if (creature.m_bSelected)
            return coloured ? EachChannel(party, [](uint32_t c) { return (7 * c + 765) / 10; }) : 0x00FA00;
        if (GameInSession() && !creature.m_bLocal)
            return 0xC66473;
        // Held still by a forced pause that does not keep the player's
        // colour.
        if (creature.m_nForcedPauseTimer != 0 && !(creature.m_nForcedPauseFlags & 0x4))
            return 0xC66473;
        if (coloured)
            return EachChannel(party, [](uint32_t c) { return uint32_t(float(c) * 0.8f); });
        const CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
        const int32_t contrast = app != nullptr ? app->m_vid.m_nContrast : 0;
        return Rgb(0, uint32_t(0x80 - 7 * contrast), 0);
    }
    if (ea < 200 || ea == 202)
        return 0xFFFF40;
    if (ea == 201)
        return 0x008000;
    if (ea == 253)
        return 0xC66473;
    return 0x2000FF;
}

// Meant to run once per update, as each call takes one step off the flash timers still running.
void CMarker::UpdateColor(CGameSprite& creature)
{
    CVasGame* game = GameGetGame();
    if (m_nOrderFlash != 0)
        --m_nOrderFlash;
    if (m_nTargetFlash != 0)
        --m_nTargetFlash;
    m_bPulse = 0;
    // Speaking, or centred by the dialog's view: white and pulsing.
    if (CentredInDialog(game, creature) || creature.m_nTalkTicks > 0) {
        m_rgbColor = 0xFFFFFF;
        m_bPulse = 1;
        if (creature.IsControllable(0)) {
            RefreshPortrait(game, creature);
            creature.m_nPortraitRefreshes = 2;
        }
    } else {
        m_rgbColor = SideColor(creature);
    }
    // Without a game the creature counts as exempt, which is what lets the block below use the
    // pointer. The caster is spared only while the time stop runs.
    const bool exempt = game == nullptr || (game->m_bTimeStop && game->m_nTimeStopCaster == creature.m_id) ||
                        creature.GetActiveStats().GetStat(kStatTimeStopImmunity) != 0;
    if (!exempt) {
        // Dividing the sum of three channels by 4 also darkens: white gives 765 / 4 = 191. The
        // second tint turns that into 212, 191, 159, a warm grey.
        const uint32_t a = ((m_rgbColor & 0xFF) + (m_rgbColor >> 8 & 0xFF) + (m_rgbColor >> 16 & 0xFF)) / 4;
        if (game->m_nTimeStopTint > 0)
            m_rgbColor = Rgb(a, a, a);
        else if (game->m_nTimeStopTint2 > 0)
            m_rgbColor = Rgb(std::min<uint32_t>(a + 21, 255), std::min<uint32_t>(a, 255), a >= 32 ? a - 32 : 0);
    }
    // The portrait keeps its highlight two updates longer than the voice.
    if (creature.m_nTalkTicks <= 0 && creature.m_nPortraitRefreshes != 0) {
        --creature.m_nPortraitRefreshes;
        RefreshPortrait(game, creature);
    }
    // Under the pointer: in from black, up to white and back once every 20
    // frames.
    const CGameArea* area = creature.m_area;
    if (area != nullptr && (area->m_hoverObjectId == creature.m_id || area->m_hoverTargetId == creature.m_id)) {
        // For a channel of 100, step 2 gives 40, step 7 gives 162, step 12 gives 193 and step 17
        // gives 60. The four legs meet at 100 on steps 5 and 15 and at 255 on step 10.
        const uint32_t h = (g_pTarvonPellix ? uint32_t(g_pTarvonPellix->m_nUpdateCount) : 0) % 20;
        m_rgbColor = EachChannel(m_rgbColor, [h](uint32_t c) -> uint32_t {
            if (h < 5)
                return c * h / 5;
            if (h < 10)
                return c + (255 - c) * (h - 5) / 5;
            if (h < 15)
                return 255 - (255 - c) * (h - 10) / 5;
            return c - c * (h - 15) / 5;
        });
    }
}

void CMarker::Render(CGameSprite& creature)
{
    if (creature.m_pAnimation == nullptr || creature.m_area == nullptr)
        return;
    const CRect& ellipse = creature.m_pAnimation->GetEllipseRect();
    if (ellipse.right == 0 || ellipse.bottom == 0 || creature.GetActiveStats().GetStat(kStatSummonDisabled) != 0)
        return;
    CAreaView& view = creature.m_area->m_view;
    if (creature.m_area->m_hoverTargetId != creature.m_id) {
        DrawShape(view, creature.m_position, ellipse.right, ellipse.bottom);
        return;
    }
    // The creature the pointer rests on shows as targeted for this drawing
    // only: the hold is given back at once.
    ChangeHold(0);
    // A marker nobody held goes from 0 holders to 1 and back, so it is plain again afterwards; one
    // with other holders stays held throughout.
    DrawShape(view, creature.m_position, ellipse.right, ellipse.bottom);
    ChangeHold(1);
}

void CMarker::DrawShape(const CAreaView& view, const CPoint& position, int32_t rx, int32_t ry)
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    CVasGame* game = GameGetGame();
    if (app == nullptr)
        return;
    const CPoint centre(position.x - view.m_lastRenderPosition.x + view.m_viewRect.left,
                        position.y - view.m_lastRenderPosition.y + view.m_viewRect.top);
    if (m_bPulse) {
        const int32_t count = g_pTarvonPellix ? g_pTarvonPellix->m_nUpdateCount : 0;
        const int32_t f = (count / 2) % 8;
        // Folds 0..7 into 0, 1, 2, 3, 4, 3, 2, 1, so the radii swell by up to 4 and 3, and a full
        // pulse takes 16 updates.
        const int32_t e = f <= 4 ? f : 8 - f;
        rx += e;
        ry += 3 * e / 4;
    }
    const bool classic = game != nullptr && game->m_options.m_bClassicSelectionCircles;
    const uint32_t colour = app->m_vid.ApplyBrightnessContrast(m_rgbColor);
    const VidPoint at{centre.x, centre.y};
    if (m_bUnmarked == 1) {
        if (rx <= 0 || ry <= 0)
            return;
        // The classic ring ignores ry and flattens rx by a fixed share: 20 across gives 16 down.
        if (classic)
            app->m_vid.DrawRing(at, rx, int32_t(0.8f * float(rx)), colour);
        else
            DrawEllipse(at, rx, ry, colour);
        return;
    }
    if (m_bUnmarked != 0)
        return;
    if (!classic) {
        if (rx > 0 && ry > 0)
            DrawPulsingArcs(at, rx, ry, colour);
        return;
    }
    // The brackets pulse by the clock, not by updates: a step lasts 64 ticks and the cycle 512.
    // Phase 3 gives 3 * 3 / 4 = 2 for the y axis.
    int32_t p = int32_t((PellixGetTicks() / 64) % 8);
    if (p > 4)
        p = 8 - p;
    m_brackets.m_phase = int16_t(p);
    m_brackets.m_phaseY = int16_t(p * 3 / 4);
    m_brackets.m_x = centre.x;
    m_brackets.m_y = centre.y;
    // A body without an ellipse still gets brackets of a small one.
    const bool sized = rx > 0 && ry > 0;
    m_brackets.m_outerX = int16_t(sized ? rx : 17);
    m_brackets.m_outerY = int16_t(sized ? ry : 9);
    m_brackets.m_innerX = int16_t(rx - 2);
    m_brackets.m_innerY = int16_t((rx - 2) * 3 / 4);
    VidEllipse shape;
    shape.center = at;
    shape.rx = m_brackets.m_outerX;
    shape.ry = m_brackets.m_outerY;
    shape.inset = VidPoint{m_brackets.m_phase, m_brackets.m_phaseY};
    // Brackets reach outside the ellipse: kept inside the view, whose
    // scissor box the world screen sets for the frame.
    DrawPushState();
    app->m_vid.EnableScissor();
    app->m_vid.DrawEllipseMarker(shape, colour);
    DrawPopState();
}
