/*
 * Draws a creature's current action and its queued actions over the area view, as lines, item or
 * spell icons and pointer frames. The tables at the top map action ids to line styles and cursor
 * frames, and the drawing method looks each action up in them. Its local lambdas share one running
 * world point, which starts at the creature and moves on to the destination of each move action.
 * Actions must therefore be drawn in execution order, current one first. Actions of unlisted kinds
 * draw nothing.
 */
#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAIAction.h"

#include <algorithm>
#include <initializer_list>

namespace {

// How an action's line to its target looks: width, trims at the start and
// the end in personal spaces (s) or pixels, dash and gap.
struct QueueLine {
    // Unused places hold -1; the lookup compares them like any other id.
    int16_t ids[4];
    int32_t width;
    int32_t startSpaces, startPixels, endSpaces, endPixels;
    int32_t dash, gap;
};

// With a personal space of 3, the first row trims 8 * 3 + 0 = 24 pixels at the start and 0 * 3 + 4
// = 4 at the end, while the second trims 24 at both ends.
constexpr QueueLine kTargetLines[] = {
    {{3, 105, 134, -1}, 2, 8, 0, 0, 4, 10, 0},
    {{22, -1, -1, -1}, 1, 8, 0, 8, 0, 4, 10},
    {{28, 87, 139, -1}, 1, 0, 0, 0, 0, 4, 10},
    {{31, 95, 191, 192}, 2, 8, 0, 0, 0, 4, 10},
};
constexpr int16_t kActionMove = 23;
// Item and spell icons show at most this square of their frame.
constexpr int32_t kIconSide = 16;
// Script data names the slot of a use-item action; only equipment slots
// have an item to show.
constexpr int32_t kEquipmentSlots = 39;

// The "CURSORS" frame an action shows beside the chain point.
struct QueueCursor {
    int16_t id;
    int32_t frame;
};
// These actions show a cursor at the chain point and nothing else; those in the next table also
// get a line to their target.
constexpr QueueCursor kChainCursors[] = {{25, 40}, {27, 16}, {145, 26}, {112, 2}};
constexpr QueueCursor kTargetCursors[] = {{28, 38}, {87, 16}, {139, 18}};

// Frame 0 would be a valid answer, so a missing id gives -1 and callers test for >= 0.
int32_t CursorFor(const QueueCursor* table, size_t count, int16_t id)
{
    for (size_t i = 0; i < count; ++i)
        if (table[i].id == id)
            return table[i].frame;
    return -1;
}

bool IsOneOf(int16_t id, std::initializer_list<int16_t> ids)
{
    for (int16_t listed : ids)
        if (listed == id)
            return true;
    return false;
}

// The result points into the constant table, so it stays valid; null means the action has no line
// to a target.
const QueueLine* TargetLineFor(int16_t id)
{
    for (const QueueLine& line : kTargetLines)
        for (int16_t listed : line.ids)
            if (listed == id)
                return &line;
    return nullptr;
}

} // namespace

void CGameSprite::RenderActionQueue()
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    CVasGame* game = GameGetGame();
    if (!app || !game || !m_area || (m_curAction.m_actionId == 0 && m_actionQueue.IsEmpty()))
        return;
    // World points are converted with the view of the area on screen; the creature's own area
    // serves only when none is visible.
    const CGameArea* visible = game->GetVisibleArea();
    const CAreaView& view = visible ? visible->m_view : m_area->m_view;
    const VidRect clip{view.m_viewRect.left, view.m_viewRect.top, view.m_viewRect.right, view.m_viewRect.bottom};
    // World to screen: with the last render position at (400, 250) and the view rectangle starting
    // at (0, 0), world point (500, 300) lands on (100, 50).
    const auto screen = [&](const CPoint& at) {
        return CPoint(at.x - view.m_lastRenderPosition.x + view.m_viewRect.left,
                      at.y - view.m_lastRenderPosition.y + view.m_viewRect.top);
    };
    // Without an animation a personal space of 3 stands in, so the trims can still be worked out.
    const int32_t p = int32_t(m_pAnimation ? m_pAnimation->GetPersonalSpace() : 3);
    const uint32_t colour = GetCircleColor();
    CPoint chain = m_position;
    // The line starts from the chain point as it is at the time of the call, because the lambda
    // captures it by reference.
    const auto line = [&](const CPoint& to, int32_t width, float startTrim, float endTrim, int32_t dash, int32_t gap) {
        const CPoint a = screen(chain), b = screen(to);
        app->m_vid.DrawTexturedLine(a.x, a.y, b.x, b.y, clip, colour, float(width) / 2.0f, startTrim, endTrim, dash,
                                    gap);
    };
    // An item or spell icon at the creature: a frame of 16 pixels or more
    // each way shows only its top-left 16 x 16.
    const auto icon = [&](const CResRef& name, int32_t sequence, int32_t frame) {
        if (!name.IsValid())
            return;
        CVidCell cell(name.GetResRefStr().GetString());
        VidPoint size{}, centre{};
        // Sequence and frame are chosen before the size and centre are asked for, since both
        // queries concern the current frame.
        if (!cell.SequenceSet(sequence) || !cell.FrameSet(frame) || !cell.GetCurrentFrameSize(size) ||
            !cell.GetCurrentCenterPoint(centre))
            return;
        const CPoint at = screen(CPoint(m_position.x + 4, m_position.y + 4));
        VidRect box = clip;
        if (size.x >= kIconSide && size.y >= kIconSide) {
            box.left = std::max(box.left, at.x);
            box.top = std::max(box.top, at.y);
            box.right = std::min(box.right, at.x + kIconSide);
            box.bottom = std::min(box.bottom, at.y + kIconSide);
        }
        // An icon scrolled out of view leaves an empty or inverted box and is skipped. Adding the
        // centre to the position puts the frame's top-left corner, not its centre, at the chosen
        // point.
        if (box.left < box.right && box.top < box.bottom)
            cell.Render(at.x + centre.x, at.y + centre.y, box, nullptr, 0, 0, 255);
    };
    // A frame of the pointer cells at half its size, its top-left (or its
    // middle) at a world point moved by (4, 4).
    CVidCell* cursors = view.m_pTriggerIcons;
    const auto cursor = [&](int32_t frame, const CPoint& world, bool centred) {
        VidPoint size{}, centre{};
        // The number from the tables selects a sequence of the cursor cell, of which frame 0 is
        // drawn.
        if (!cursors || !cursors->GetRes() || !cursors->SequenceSet(frame) || !cursors->FrameSet(0) ||
            !cursors->GetCurrentFrameSize(size) || !cursors->GetCurrentCenterPoint(centre))
            return;
        // A 32 x 32 frame is stretched to 16 x 16; one only a pixel wide or high halves to 0 and
        // is not drawn.
        const int32_t w = size.x / 2, h = size.y / 2;
        CPoint at = screen(CPoint(world.x + 4, world.y + 4));
        if (centred)
            at = CPoint(at.x - w / 2, at.y - h / 2);
        const VidRect destination{at.x, at.y, at.x + w, at.y + h};
        if (w > 0 && h > 0)
            cursors->RenderEx(at.x + centre.x, at.y + centre.y, clip, destination, nullptr, 0, VIDFLAG_STRETCH, 255);
    };
    // The lookup runs on each draw, so a target that is gone gives null and each caller decides
    // what to leave out.
    const auto resolve = [&](const CAIAction& action) -> CGameObject* {
        CGameObject* target = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(action.m_target.m_instance), &target) !=
            CGameObjectRegistry::kSuccess)
            return nullptr;
        return target;
    };
    const auto draw = [&](const CAIAction& action) {
        const int16_t id = action.m_actionId;
        if (id == kActionMove) {
            line(action.m_point, 1, float(8 * p), 0.0f, 10, 20);
            // Later lines and chain cursors start from here: after a move to (300, 200), a queued
            // attack's line runs from (300, 200), not from where the creature stands now.
            chain = action.m_point;
            return;
        }
        if (const int32_t frame = CursorFor(kChainCursors, std::size(kChainCursors), id); frame >= 0) {
            cursor(frame, chain, false);
            return;
        }
        if (IsOneOf(id, {34, 97})) {
            const int32_t slot = action.m_int1;
            // The slot comes from the action's data, so its range is checked before it indexes the
            // items; 0 to 38 pass.
            if (slot >= 0 && slot < kEquipmentSlots && m_items[slot])
                icon(m_items[slot]->GetIconResRef(), 1, 1);
            return;
        }
        if (IsOneOf(id, {91, 93})) {
            CGameObject* target = resolve(action);
            // The condition groups as (name given or id 91), giving 34, else 42. A target that is
            // a region overrides either with its own cursor type.
            int32_t frame = !action.m_name1.IsEmpty() || id == 91 ? 34 : 42;
            if (target && target->GetObjectType() == CGameTrigger::kTypeRegion)
                frame = static_cast<CGameTrigger*>(target)->m_cursorType;
            cursor(frame, chain, true);
            return;
        }
        if (IsOneOf(id, {142, 143})) {
            if (CGameObject* target = resolve(action))
                cursor(30, target->m_position, true);
            return;
        }
        if (IsOneOf(id, {3, 105, 134})) {
            // The target is checked before the weapon icon, so a lost target shows neither icon
            // nor line.
            if (!resolve(action))
                return;
            if (m_nSelectedWeaponSlot == kSlotFist)
                icon(CResRef("IFIST"), 0, 0);
            else if (m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < kEquipmentSlots &&
                     m_items[m_nSelectedWeaponSlot])
                icon(m_items[m_nSelectedWeaponSlot]->GetIconResRef(), 0, 0);
        } else if (IsOneOf(id, {31, 95, 191, 192})) {
            CSpell spell{CResRef(action.m_name1.GetString())};
            // A spell that is not there shows nothing, its line neither.
            if (!spell.IsValid())
                return;
            // The spell's icon is drawn before the target is resolved, so a spell whose target is
            // missing still shows its icon, but no line.
            if (spell.GetAbilityCount() > 0)
                if (const uint8_t* ability = spell.GetAbility(0))
                    icon(CResRef(ability + 4), 0, 0);
        }
        const QueueLine* kind = TargetLineFor(id);
        if (!kind)
            return;
        CGameObject* target = resolve(action);
        if (!target)
            return;
        // A target at the map's corner is no place to point at.
        if (id == 22 && target->m_position == CPoint(0, 0))
            return;
        if (const int32_t frame = CursorFor(kTargetCursors, std::size(kTargetCursors), id); frame >= 0)
            cursor(frame, m_position, false);
        // The chain point does not advance to the target, so several such actions in a row all fan
        // out from the same point.
        line(target->m_position, kind->width, float(kind->startSpaces * p + kind->startPixels),
             float(kind->endSpaces * p + kind->endPixels), kind->dash, kind->gap);
    };
    // The current action goes first because its move, if it is one, sets where the queue's lines
    // begin.
    draw(m_curAction);
    for (POSITION pos = m_actionQueue.GetHeadPosition(); pos;)
        draw(*m_actionQueue.GetNext(pos));
}
