// A party member's portrait box as the party panel and the save's portrait
// files show it.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/text/CVidTextFont.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CTarvonEngine.h"

extern "C" {
#include <lua.h>
}

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kStatMaxHitPoints = 1;
constexpr int32_t kStatTimeStopImmunity = 197;
constexpr uint32_t kAreaFlagGreyUnselectable = 0x10;
constexpr uint32_t kOutlineColour = 0x00FFFF;
constexpr uint32_t kSelectedColour = 0x00FA00;
constexpr uint32_t kOtherPlayerColour = 0xFFB7BE;
constexpr int kFistSlot = 10;
constexpr int kIconDialog = 153;
constexpr int kIconSecondMarker = 154;
constexpr int kIconThirdMarker = 254;

// Red sits in the lowest byte, as in the colour constants of this file: Rgb(0x78, 0x1E, 0x1E) is
// 0x1E1E78.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | g << 8 | b << 16;
}

// The text colour by the share of hit points left.
uint32_t HitPointColour(int32_t current, int32_t maximum)
{
    // Zero is tested before the percentage, so it is grey and not red. 30 of 40 is 75 percent and
    // gives 0x00FA00, while 29 of 40 is 72 and gives 0x00FFFF.
    if (current == 0)
        return 0x808080;
    const int32_t percent = maximum != 0 ? current * 100 / maximum : 0;
    if (percent >= 100)
        return 0xFFFFFF;
    if (percent >= 75)
        return 0x00FA00;
    if (percent >= 50)
        return 0x00FFFF;
    if (percent >= 25)
        return 0x0080FF;
    return 0x0000FF;
}

// Reads a global number that the interface scripts may set. The fallback is used without a Lua
// state or when the global is not a number. The pop takes the value off again, so the stack is
// left as it was found.
int LuaInteger(const char* name, int fallback)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return fallback;
    lua_getglobal(L, name);
    const int value = lua_isnumber(L, -1) ? int(lua_tointeger(L, -1)) : fallback;
    lua_pop(L, 1);
    return value;
}

// The size an action icon is shown at: at most 32 wide for a frame at
// least as wide as high, at most 30 high otherwise, the aspect kept.
CSize ActionIconSize(const CPoint& frame)
{
    // An empty frame gives no size and also keeps the divisions below away from zero. 64 by 48
    // becomes 32 by 24, 20 by 60 becomes 10 by 30, and smaller frames are not enlarged.
    if (frame.x <= 0 || frame.y <= 0)
        return CSize(0, 0);
    if (frame.x >= frame.y)
        return frame.x <= 32 ? CSize(frame.x, frame.y) : CSize(32, frame.y * 32 / frame.x);
    return frame.y <= 30 ? CSize(frame.x, frame.y) : CSize(frame.x * 30 / frame.y, 30);
}

} // namespace

// Outside a session, and for creatures controlled here, the state may be shown. For another
// player's creature it takes the host or one of two permissions, and arena mode refuses it even
// then.
bool CGameSprite::MayShowState() const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || !GameInSession() || CVasGame::IsControlledHere(this))
        return true;
    const bool allowed = GameIsHost() || game->m_multiplayerSettings.GetPermission(-1, PERMISSION_CHARACTER_INFO)
                         || game->m_multiplayerSettings.GetPermission(-1, PERMISSION_LEADER);
    return allowed && !game->m_bDeathmatch;
}

// Draws the box from back to front: the picture, the shade for lost hit points, the inventory
// tint, the frames, the hit point text, and then the state icons, the action icon and the markers.
// Later layers cover earlier ones, so the order of the blocks decides what stays visible.
void CGameSprite::RenderPortrait(const CPoint& point, const CSize& size, const CString& text, bool outline,
                                 bool worldScreen, const CRect& clip, bool frame)
{
    (void)text;
    CVasGame* game = GameGetGame();
    CTarvonPellix* app = g_pTarvonPellix;

    // The picture, or the default one.
    const CResRef own(reinterpret_cast<const uint8_t*>(m_baseStats.m_portraitSmall));
    CVidBitmapImage picture(own.GetResRefStr().GetString());
    const int bits = picture.GetBitCount();
    // A bit count other than 24 or 8 is taken to mean that the creature has no usable picture of
    // its own.
    if (bits != 24 && bits != 8)
        picture.SetResRef(game != nullptr ? game->m_sDefaultSmallPortrait.GetString() : "");
    CPoint pictureSize(0, 0);
    if (!picture.GetImageDimensions(pictureSize))
        pictureSize = CPoint(0, 0);
    // The picture is cut down to leave 10 pixels of width and 6 of height. In a box of 60 by 90 a
    // picture of 54 by 84 becomes 50 by 84, its frame starts 4 to the right and 2 down, and the
    // frame measures 52 by 86.
    pictureSize.x = std::min<int>(pictureSize.x, size.cx - 10);
    pictureSize.y = std::min<int>(pictureSize.y, size.cy - 6);
    const int x = point.x + std::max(0, (size.cx - pictureSize.x) / 2 - 1);
    const int y = point.y + std::max(0, (size.cy - pictureSize.y) / 2 - 1);
    const CRect frameRect(x, y, x + pictureSize.x + 2, y + pictureSize.y + 2);
    // The frame is one pixel larger on each side, so this rectangle is exactly the picture.
    const CRect inner(frameRect.left + 1, frameRect.top + 1, frameRect.right - 1, frameRect.bottom - 1);

    // What this machine may see, and how much is lost.
    const bool mayShow = MayShowState();
    const int32_t maximum = GetActiveStats().GetStat(kStatMaxHitPoints);
    const int32_t current = m_nHitPoints;
    const bool hidden = IsHealthHidden();
    // The lost share as rows of the picture: 10 of 40 hit points on a height of 84 gives 30 * 84 /
    // 40 = 63. Hidden health counts as no damage, so that the shade does not give it away.
    const int32_t damage = hidden ? 0 : (maximum - current) * pictureSize.y / std::max(1, maximum);

    // The frame colour.
    uint32_t frameColour = 0;
    CWarp* active = app != nullptr ? app->GetActiveEngine() : nullptr;
    if (worldScreen) {
        // Hovering or a running highlight comes before selection. If none of them holds, the
        // colour stays 0, which later means no frame.
        const bool hovered = m_area != nullptr && m_area->m_hoverObjectId == m_id;
        if (hovered || m_nHighlightCountdown > 0)
            frameColour = GetCircleColor();
        else if (m_bSelected)
            frameColour = kSelectedColour;
    } else if (app != nullptr && active != nullptr && active == static_cast<CWarp*>(app->m_pScreenMap)) {
        frameColour = GetPortraitColor();
    } else if (auto* screen = dynamic_cast<CTarvonEngine*>(active);
               screen != nullptr && game != nullptr && game->m_characterPortraits[screen->GetSelectedCharacter()] == m_id) {
        const bool otherPlayer = GameInSession() && !CVasGame::IsControlledHere(this);
        frameColour = otherPlayer || m_nUnselectableCountdown > 0 ? kOtherPlayerColour : kSelectedColour;
    }
    // A time stop greys it, unless the member stopped time or is immune.
    if (game != nullptr && (game->m_nTimeStopTint > 0 || game->m_nTimeStopTint2 > 0)
        && !(game->m_bTimeStop && game->m_nTimeStopCaster == m_id)
        && GetActiveStats().GetStat(kStatTimeStopImmunity) == 0) {
        // The sum of three bytes is divided by four, so the grey is darker than the true average.
        // The selected colour has 250 in green alone and gives 62: the first tint makes it 62, 62,
        // 62 and the second 83, 62, 30.
        const uint32_t a = ((frameColour & 0xFF) + (frameColour >> 8 & 0xFF) + (frameColour >> 16 & 0xFF)) / 4;
        frameColour = game->m_nTimeStopTint > 0 ? Rgb(a, a, a)
                                                : Rgb(std::min<uint32_t>(a + 21, 255), a, a >= 32 ? a - 32 : 0);
    }

    // The shade colour; 0 for none.
    const bool dead = current < 1;
    // Stays 0 for a dead member, who is drawn grey instead, and for one whose state may not be
    // shown here.
    uint32_t shade = 0;
    if (!dead && mayShow) {
        const CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
        // The grey shade needs both the countdown and the visible area's flag, and it is preferred
        // to the hit marker.
        if (m_nUnselectableCountdown > 0 && visible != nullptr
            && (visible->GetAreaFlags() & kAreaFlagGreyUnselectable) != 0)
            shade = 0x5B5B5B;
        else if (m_bHitMarker && m_nHitMarkerCountdown != 0)
            shade = Rgb(uint32_t(m_nHitMarkerCountdown + 120) & 0xFF, 0x1E, 0x1E);
        else
            shade = 0x1E1E78;
    }

    // The picture, grey when dead.
    if (dead) {
        // The grey program is set between push and pop, so that it ends with this picture.
        DrawPushState();
        DrawSetProgram(1);
    }
    picture.RenderStretched(inner, clip, 0);
    if (dead)
        DrawPopState();

    // The shade over the lost part, and the inventory tint.
    if (shade != 0 && damage > 0) {
        DrawPushState();
        DrawEnable(GL_BLEND);
        DrawDisable(GL_TEXTURE_2D);
        // This blend multiplies what is already drawn by the shade. 0x1E1E78 keeps about 47
        // percent of red and 12 percent of green and blue, so the picture still shows through in
        // dark red.
        DrawBlendFunc(DRAW_ZERO, DRAW_SRC_COLOR);
        DrawColor(0xFF000000u | shade);
        // The strip grows from the bottom: with 63 of 84 rows lost, the top 21 stay clear.
        DrawRectQuad(CRect(inner.left, inner.top + pictureSize.y - damage, inner.right, inner.bottom), clip);
        DrawPopState();
    }
    if (m_bInventoryTint) {
        DrawPushState();
        DrawEnable(GL_BLEND);
        DrawDisable(GL_TEXTURE_2D);
        DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
        // No opaque alpha is added as it is for the shade; the tint's own top byte sets its
        // strength.
        DrawColor(m_nInventoryTint);
        DrawRectQuad(inner, clip);
        DrawPopState();
    }

    // The frame.
    CAppDisplay* display = app != nullptr ? app->GetDisplay() : nullptr;
    if (display != nullptr) {
        // The plain frame goes first, so the outline covers it when both are asked for, as they
        // share one rectangle.
        if (frame && frameColour != 0)
            display->m_vid.DrawRectOutline(frameRect, clip, frameColour);
        if (outline)
            display->m_vid.DrawRectOutline(frameRect, clip, kOutlineColour);
    }

    // Hit points.
    if (game == nullptr || game->m_options.m_bShowCharacterHP) {
        CVidTextFont font;
        font.SetResRef("FLOATTXT");
        char line[32];
        if (hidden)
            std::snprintf(line, sizeof line, "-/-");
        else
            std::snprintf(line, sizeof line, "%d/%d", int(current), int(maximum));
        font.SetColor(0xFF000000u | HitPointColour(current, maximum));
        font.DrawString(line, inner.left, point.y + 2, inner.Width(), inner.Height(),
                        GuiClip{clip.left, clip.top, clip.Width(), clip.Height()}, 0, 0);
    }

    // A dead member, or one whose state may not be shown, gets no icons, no action and no markers.
    if (dead || !mayShow)
        return;

    // State icons in rows from the top left, wrapping upward.
    const int iconWidth = LuaInteger("portraitIconWidth", 10);
    const int iconHeight = LuaInteger("portraitIconHeight", 10);
    CVidCell icons(kPortraitIconCell);
    int iconX = inner.left;
    int iconY = inner.top;
    for (const CPortraitIcon& icon : m_portraitIcons) {
        // With icons 10 wide in a picture 50 wide, five fit exactly, and the sixth goes back to
        // the left edge one row higher.
        if (iconX + iconWidth > inner.right) {
            iconX = inner.left;
            iconY -= iconHeight;
        }
        // An icon with a cell of its own draws from that cell.
        CVidCell own(icon.m_cell.GetResRefStr().GetString());
        CVidCell& cell = icon.m_cell == CResRef(kPortraitIconCell) ? icons : own;
        cell.SequenceSet(icon.m_sequence);
        cell.FrameSet(0);
        CPoint centre;
        cell.GetCurrentCenterPoint(centre);
        // Adding the frame's centre point cancels the offset the cell draws with, so the icon's
        // top left corner lands on the chosen spot. The other icons below are placed the same way.
        cell.Render(iconX + centre.x, iconY + centre.y, clip, nullptr, 0, 0, 255);
        iconX += iconWidth;
    }
    // This marker is drawn at the place of the first state icon and covers it.
    if (m_bPortraitIcon254) {
        icons.SequenceSet(kIconThirdMarker);
        icons.FrameSet(0);
        CPoint centre;
        icons.GetCurrentCenterPoint(centre);
        icons.Render(inner.left + centre.x, inner.top + centre.y, clip, nullptr, 0, 0, 255);
    }

    // What the member is doing.
    const CAIAction* action = &m_curAction;
    // When no action is running, the head of the queue is looked at, not taken out, so the box
    // shows what comes next.
    if (action->m_actionId == 0 && !m_actionQueue.IsEmpty())
        action = m_actionQueue.GetHead();
    CResRef iconName;
    int sequence = 0;
    int iconFrame = 0;
    switch (action->m_actionId) {
    case 0:
        // An attacking member without an action goes on to the weapon icon below; any other idle
        // member has no icon.
        if (!m_bAttacking)
            break;
        [[fallthrough]];
    case 3:
    case 105:
    case 134:
        // The fist slot has no item to ask and uses a fixed icon. Other slots are checked against
        // the 39 entries of m_items, and an empty one leaves the icon name unset.
        if (m_nSelectedWeaponSlot == kFistSlot)
            iconName = "IFIST";
        else if (m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < 39 && m_items[m_nSelectedWeaponSlot] != nullptr)
            iconName = m_items[m_nSelectedWeaponSlot]->GetIconResRef();
        sequence = 1;
        break;
    case 31:
    case 95:
    case 191:
    case 192: {
        CSpell spell(CResRef(action->m_name1));
        // The icon's name lies 4 bytes into the first ability. A spell without abilities shows no
        // icon.
        if (spell.GetAbilityCount() > 0)
            if (const uint8_t* ability = spell.GetAbility(0))
                iconName = CResRef(ability + 4);
        break;
    }
    case 34:
    case 97:
        // Here the action itself names the item slot, so it gets the same range and null checks
        // before use.
        if (action->m_int1 >= 0 && action->m_int1 < 39 && m_items[action->m_int1] != nullptr)
            iconName = m_items[action->m_int1]->GetIconResRef();
        sequence = 1;
        iconFrame = 1;
        break;
    default:
        break;
    }
    if (iconName.IsValid()) {
        CVidCell actionIcon(iconName.GetResRefStr().GetString());
        actionIcon.SequenceSet(sequence);
        actionIcon.FrameSet(iconFrame);
        CPoint frameSize;
        CPoint centre;
        // Both queries must succeed, since the size and the centre point are needed to place the
        // icon at the top right.
        if (actionIcon.GetCurrentFrameSize(frameSize) && actionIcon.GetCurrentCenterPoint(centre)) {
            const CSize shown = ActionIconSize(frameSize);
            const CRect box(clip.right - shown.cx, clip.top, clip.right, clip.top + shown.cy);
            actionIcon.Render(inner.right - 1 - shown.cx + centre.x, inner.top + centre.y, box, nullptr, 0, 0, 255);
        }
    }

    // The marker icons beside the first.
    for (const auto& [on, icon] : {std::pair<bool, int>(m_bPortraitIcon154 != 0, kIconSecondMarker),
                                   std::pair<bool, int>(m_nInDialog != 0, kIconDialog)}) {
        // Both markers share one place, an icon's width to the right of the first. The dialog
        // marker comes second in the list and so covers the other when both are on.
        if (!on)
            continue;
        icons.SequenceSet(icon);
        icons.FrameSet(0);
        CPoint centre;
        icons.GetCurrentCenterPoint(centre);
        icons.Render(inner.left + iconWidth + centre.x, inner.top + centre.y, clip, nullptr, 0, 0, 255);
    }
}
