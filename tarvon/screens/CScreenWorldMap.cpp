/*
 * Keeps the state of the world map screen and answers its input, while DrawMap reads that state to
 * paint it. StartWorldMap loads the art, records where the party is and has LayoutArea fill three
 * parallel lists, indexed by area number, with icon rectangles, label rectangles and label texts.
 * Those rectangles are in picture coordinates; m_scroll alone links them to the view, so hit
 * testing adds it and drawing subtracts it. A press either selects an open area or may grow into a
 * drag, and a selected area is handed to TravelToArea. OnDeactivate drops the selection and the
 * mode, so StartWorldMap has to set the screen up again for the next showing.
 */
#include "tarvon/screens/CScreenWorldMap.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t kWorldMapTimeText = 0xF004FD;
constexpr uint32_t kWorldMapNoRouteText = 0xF004FE;
constexpr int32_t kWorldMapNoPointer = 4;
constexpr int kWorldMapChatBinding = 26;
constexpr int32_t kWorldMapLabelWidth = 4096;
// Pointer moves within these distances of the press do not drag the map.
constexpr int32_t kWorldMapDragX = 5;
constexpr int32_t kWorldMapDragY = 4;

// In this mode labels start out black and carry no travel time, and a press on an open area
// travels without a separate confirmation.
bool WorldMapSecondMode()
{
    return g_engineIdentity.engineMode == 2;
}

} // namespace

// Null for a negative index, so -1 for "no area" can be passed straight in. Without that test the
// cast would turn -1 into 4294967295.
CWorldMapArea* CScreenWorldMap::Area(int32_t i)
{
    CVasGame* game = GameGetGame();
    return game != nullptr && i >= 0 ? game->m_worldMap.GetArea(0, uint32_t(i)) : nullptr;
}

uint32_t CScreenWorldMap::AreaCount()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->m_worldMap.GetAreaCount(0) : 0;
}

void CScreenWorldMap::OnInit()
{
    // A starting value only: OnActivate replaces it when the campaign table gives a colour.
    m_nLabelColour = WorldMapSecondMode() ? 0x000000 : 0xFFFFFF;
}

void CScreenWorldMap::OnGameInit()
{
    m_nSelectedCharacter = 0;
    m_scroll = CPoint(0, 0);
    m_nIconPaletteColour = 0;
    m_bIconPaletteBuilt = 0;
    m_nHoveredArea = m_nSelectedArea = -1;
    m_bPressed = m_bPressActive = m_bDragging = 0;
    m_nMessageCounter = 0;
}

// The order matters. Art and font come before LayoutArea, which measures them; the party's link
// and area come before it too, because LabelText works out travel times from them; the marker is
// centred last, as its position is read from the finished icon rectangles.
void CScreenWorldMap::StartWorldMap(int32_t mode, int32_t direction, uint8_t travelAllowed)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    // The map's picture and icons.
    m_nMode = mode;
    if (CWorldMapMap* map = game->m_worldMap.GetMap(0)) {
        m_picture.SetResRef(CResRef(map->m_mosaic).GetResRefStr().GetString());
        m_areaIcons.SetResRef(CResRef(map->m_iconCell).GetResRefStr().GetString());
    }
    // The icons start with their own colours; a map that tints them builds
    // its palette as it draws.
    m_areaIcons.SetPaletteEntries(nullptr, 0, 0);
    // Without this, BuildIconPalette would return early if the first colour asked for matched the
    // last one built, and the icons would stay untinted after their palette was dropped.
    m_bIconPaletteBuilt = 0;
    m_marker.SetResRef("WMDAG");
    m_labelFont.SetResRef("FLOATTXT");
    // Where the party stands: the side it left by, the link it is on, the area.
    m_nEntryDirection = direction;
    m_nCurrentLink = game->m_nCurrentAreaValue;
    m_currentArea = game->m_currentArea;
    // Every area's icon and label laid out.
    const uint32_t count = AreaCount();
    // All three lists get their full size before the first layout, since LayoutArea skips an index
    // beyond them instead of growing them.
    m_labelRects.assign(count, CRect());
    m_iconRects.assign(count, CRect());
    m_labelTexts.assign(count, CString());
    for (uint32_t i = 0; i < count; ++i)
        LayoutArea(int32_t(i));
    // Nothing hovered or chosen, nothing asked of the host yet.
    m_nHoveredArea = m_nSelectedArea = -1;
    m_bWaitingForHost = 0;
    m_bTravelAllowed = travelAllowed;
    // The areas behind the side the party left by come into view.
    if (mode == kModeTravel && m_nCurrentLink == -1) {
        int group = -1;
        // Four sides have a group to reveal; any other direction, kNoSide (10) among them, leaves
        // group at -1 and reveals nothing.
        switch (direction) {
        case 0: group = CWorldMap::kGroup60; break;
        case 4: group = CWorldMap::kGroup58; break;
        case 8: group = CWorldMap::kGroup50; break;
        case 12: group = CWorldMap::kGroup68; break;
        default: break;
        }
        if (group != -1) {
            game->m_worldMap.RevealGroup(0, m_currentArea, group);
            // The labels of areas just shown carry their travel time.
            for (uint32_t i = 0; i < count; ++i)
                m_labelTexts[i] = LabelText(int32_t(i));
        }
    }
    // The view centres on the party's marker.
    CenterMarker();
}

// Frames 0 to 3 show an area's state, so the animation runs from frame 4 on. A sequence of 10
// frames has 6 animated ones, and update 20 gives 4 + 20 % 6 = 6. The unsigned cast keeps the
// remainder from going negative if the counter does.
int32_t CScreenWorldMap::HoverFrame(int32_t sequence)
{
    const int animated = m_areaIcons.GetSequenceLength(sequence) - 4;
    const int32_t tick = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_nUpdateCount : 0;
    return 4 + (animated > 0 ? int(uint32_t(tick) % uint32_t(animated)) : 0);
}

CString CScreenWorldMap::LabelText(int32_t i)
{
    CWorldMapArea* area = Area(i);
    // A caption of all one bits means the area has none; LayoutArea makes the same test and then
    // leaves the label rectangle equal to the icon's.
    if (area == nullptr || area->m_caption == 0xFFFFFFFFu)
        return CString();
    CString text = FetchString(area->m_caption);
    if (WorldMapSecondMode() || !(area->m_flags & kWorldAreaVisible))
        return text;
    const int32_t time = GetTravelTime(i);
    if (time == -1)
        return text + "\n" + FetchString(kWorldMapNoRouteText);
    char hours[16];
    // Travel times are multiples of 9000 ticks, half a distance unit, so whole hours lose nothing:
    // three units are 54000 ticks and read 12.
    std::snprintf(hours, sizeof hours, ": %d", int(time / int32_t(kTicksPerHour)));
    return text + "\n" + FetchString(kWorldMapTimeText) + hours;
}

void CScreenWorldMap::LayoutArea(int32_t i)
{
    CWorldMapArea* area = Area(i);
    if (area == nullptr || size_t(i) >= m_iconRects.size() || size_t(i) >= m_labelTexts.size())
        return;
    // The frame by the area's state, pressed or hovered while the map
    // takes input.
    m_areaIcons.SequenceSet(area->m_iconSequence);
    // Visited is tested before reachable, and an area that is neither gets frame 2. DrawArea
    // chooses in the same order, so a change here belongs there too, or icons are drawn with a
    // frame other than the one measured.
    int frame = (area->m_flags & kWorldAreaVisited) ? 1 : (area->m_flags & kWorldAreaReachable) ? 0 : 2;
    if (!m_bDragging && TakesInput()) {
        if (i == m_nSelectedArea && m_bPressed) {
            frame = 3;
        } else if (i == m_nHoveredArea && m_nSelectedArea == -1) {
            frame = HoverFrame(area->m_iconSequence);
        }
    }
    // The size and centre queries below answer for the frame set here.
    m_areaIcons.FrameSet(frame);
    // The frame's centre point on the area's map position.
    VidPoint size{0, 0}, centre{0, 0};
    m_areaIcons.GetCurrentFrameSize(size);
    m_areaIcons.GetCurrentCenterPoint(centre);
    // An area at (300, 200) whose frame is 40 by 30 with its centre at (20, 15) gets the rectangle
    // (280, 185) to (320, 215).
    const CRect icon(area->m_x - centre.x, area->m_y - centre.y, area->m_x - centre.x + size.x,
                     area->m_y - centre.y + size.y);
    m_iconRects[size_t(i)] = icon;
    // Widened and lengthened to hold the label.
    CRect label = icon;
    if (area->m_caption != 0xFFFFFFFFu) {
        m_labelTexts[size_t(i)] = LabelText(i);
        const CString& text = m_labelTexts[size_t(i)];
        const int32_t w = std::min(m_labelFont.GetStringWidth(text.GetString(), kWorldMapLabelWidth),
                                   kWorldMapLabelWidth);
        const int32_t h = m_labelFont.GetStringHeight(text.GetString(), w);
        // The extra 1 covers the half pixel lost in the division: text 101 wide under an icon 40
        // wide widens each side by 61 / 2 + 1 = 31, giving 102.
        const int32_t widen = std::max(0, w - icon.Width()) / 2 + 1;
        label.left -= widen;
        label.right += widen;
        // The top stays at the icon's, so a press on either the icon or its text hits the area.
        // DrawArea puts the text in the strip added here.
        label.bottom += h + 2;
    }
    m_labelRects[size_t(i)] = label;
}

// Sums the links of the route from the party's place. A party on a link counts as standing at its
// middle, so half of that link is charged first and the link itself is left out of the sum.
int32_t CScreenWorldMap::GetTravelTime(int32_t dest)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return -1;
    CWorldMap& map = game->m_worldMap;
    uint32_t start = 0;
    int32_t skipped = -1;
    uint32_t time = 0;
    if (m_nCurrentLink == -1) {
        if (!map.FindArea(0, m_currentArea, start))
            return -1;
    } else {
        const int32_t owner = map.FindAreaOfLink(0, uint32_t(m_nCurrentLink));
        CWorldMapLink* link = map.GetLink(0, uint32_t(m_nCurrentLink));
        if (owner < 0 || link == nullptr)
            return -1;
        start = uint32_t(owner);
        // Going back to the area the link starts from: the route is taken from the far end
        // instead, and the link leading straight back is skipped, so that only the half already
        // charged counts. On a link of 4 units, turning back costs 36000 ticks, the same as going
        // on to its end.
        if (owner == dest) {
            start = link->m_nTarget;
            skipped = map.FindLinkBetween(0, start, uint32_t(dest));
        }
        time = (link->m_nTravelTime * kTicksPerDistance) / 2;
    }
    if (start == uint32_t(dest))
        return int32_t(time);
    // The list belongs to this method, which deletes it after the sum; null means no route and
    // becomes the -1 that LabelText turns into the no-route line.
    CWorldMapLinkList* route = map.FindRoute(0, start, uint32_t(dest));
    if (route == nullptr)
        return -1;
    for (POSITION pos = route->GetHeadPosition(); pos != nullptr;) {
        const int32_t index = route->GetNext(pos);
        if (index == m_nCurrentLink || index == skipped)
            continue;
        if (CWorldMapLink* link = map.GetLink(0, uint32_t(index)))
            time += link->m_nTravelTime * kTicksPerDistance;
    }
    delete route;
    return int32_t(time);
}

int32_t CScreenWorldMap::HitTestArea(const CPoint& point) const
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return -1;
    // With the view scrolled to (200, 0), a press at (100, 50) tests the picture point (300, 50).
    const CPoint at(point.x + m_scroll.x, point.y + m_scroll.y);
    int32_t found = -1;
    for (size_t i = 0; i < m_labelRects.size(); ++i) {
        const CRect& r = m_labelRects[i];
        if (at.x < r.left || at.x >= r.right || at.y < r.top || at.y >= r.bottom)
            continue;
        const CWorldMapArea* area = game->m_worldMap.GetArea(0, uint32_t(i));
        const bool open = area != nullptr && (area->m_flags & (kWorldAreaVisible | kWorldAreaReachable))
                                                 == (kWorldAreaVisible | kWorldAreaReachable);
        // Where labels overlap, a closed area is kept only until an open one is found, and the
        // last open one wins, which is also the one drawn on top. The result may still be a hidden
        // or closed area, so OnMapMouseDown checks the flags again.
        if (found == -1 || open)
            found = int32_t(i);
    }
    return found;
}

void CScreenWorldMap::OnMapMouseDown(int32_t x, int32_t y)
{
    // A press remembers its point and the scroll, in case it becomes a drag.
    m_pressPoint = CPoint(x, y);
    m_pressScroll = m_scroll;
    m_bPressActive = 1;
    m_bDragging = 0;
    m_bPressed = 0;
    // Only a map that takes input chooses an area under the press.
    if (!TakesInput())
        return;
    m_nSelectedArea = HitTestArea(CPoint(x, y));
    if (m_nSelectedArea == -1)
        return;
    // Only a place shown and reachable stays chosen; the second map mode
    // travels at once.
    const CWorldMapArea* area = Area(m_nSelectedArea);
    if (area == nullptr
        || (area->m_flags & (kWorldAreaVisible | kWorldAreaReachable)) != (kWorldAreaVisible | kWorldAreaReachable)) {
        // Clearing the choice also lets this press become a drag, which OnMapMouseMove refuses
        // while an area is selected.
        m_nSelectedArea = -1;
        return;
    }
    m_bPressed = 1;
    if (WorldMapSecondMode())
        TravelToArea(m_nSelectedArea);
}

void CScreenWorldMap::OnMapMouseMove(int32_t x, int32_t y)
{
    // With no press under way, or with an area held, moving only updates the hover; otherwise the
    // press fell on open map and may drag it.
    if (!m_bPressActive || (TakesInput() && m_nSelectedArea != -1)) {
        m_nHoveredArea = HitTestArea(CPoint(x, y));
        return;
    }
    // Moving 5 across or 4 down is still a click; 6 or 5 starts the drag. Once started it goes on
    // even if the pointer returns near the press.
    if (std::abs(x - m_pressPoint.x) > kWorldMapDragX || std::abs(y - m_pressPoint.y) > kWorldMapDragY)
        m_bDragging = 1;
    // Measured from the press, not from the last move, so clamping at an edge adds up no error.
    // Pressed at x 100 with scroll 50, a pointer at 80 scrolls to 70.
    if (m_bDragging)
        ScrollTo(m_pressScroll.x + m_pressPoint.x - x, m_pressScroll.y + m_pressPoint.y - y);
}

void CScreenWorldMap::ScrollTo(int32_t x, int32_t y)
{
    const VidPoint size = m_picture.GetSize();
    // Works for pictures larger and smaller than the view, with the bounds swapped because
    // std::clamp needs the lower one first. In a view of 1000, a picture of 1400 scrolls from 0 to
    // 400 and one of 800 from -200 to 0.
    auto clamp = [](int32_t value, int32_t s, int32_t v) {
        return v < s ? std::clamp(value, 0, s - v) : std::clamp(value, s - v, 0);
    };
    m_scroll = CPoint(clamp(x, size.x, m_nViewWidth), clamp(y, size.y, m_nViewHeight));
}

void CScreenWorldMap::CenterMarker()
{
    const VidPoint size = m_picture.GetSize();
    // A picture smaller both ways is centred itself, whatever the marker's place: 800 in a view of
    // 1000 gives scroll -100, a margin of 100 on each side.
    if (size.x < m_nViewWidth && size.y < m_nViewHeight) {
        ScrollTo((size.x - m_nViewWidth) / 2, (size.y - m_nViewHeight) / 2);
        return;
    }
    const CPoint marker = GetMarkerPosition();
    ScrollTo(marker.x - m_nViewWidth / 2, marker.y - m_nViewHeight / 2);
}

// In picture coordinates, like the rectangles it reads; (0, 0) when the party's place can't be
// found or is not laid out.
CPoint CScreenWorldMap::GetMarkerPosition()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return CPoint(0, 0);
    CWorldMap& map = game->m_worldMap;
    if (m_nCurrentLink == -1) {
        uint32_t index = 0;
        // A party whose area is not on the map is shown at AR2626 instead.
        if (!map.FindArea(0, m_currentArea, index) && !map.FindArea(0, CResRef("AR2626"), index))
            return CPoint(0, 0);
        if (index >= m_iconRects.size())
            return CPoint(0, 0);
        return m_iconRects[index].CenterPoint();
    }
    const CWorldMapLink* link = map.GetLink(0, uint32_t(m_nCurrentLink));
    const int32_t owner = map.FindAreaOfLink(0, uint32_t(m_nCurrentLink));
    const CWorldMapArea* from = owner >= 0 ? map.GetArea(0, uint32_t(owner)) : nullptr;
    const CWorldMapArea* to = link != nullptr ? map.GetArea(0, link->m_nTarget) : nullptr;
    if (from == nullptr || to == nullptr)
        return CPoint(0, 0);
    return CPoint((from->m_x + to->m_x) / 2, (from->m_y + to->m_y) / 2);
}

void CScreenWorldMap::TravelToSelected()
{
    if (m_nSelectedArea != -1)
        TravelToArea(m_nSelectedArea);
}

// Viewing returns to the area map, a journey not taken returns to the world. A machine that may
// not travel, or is waiting for the host, can't close the travel map from here. Escape calls this
// on key down and again on key up; once OnDeactivate has set kModeNone, neither branch is taken.
void CScreenWorldMap::OnCancelButtonClick()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app == nullptr)
        return;
    if (m_nMode == kModeView) {
        EndWorldMap(0);
        SelectEngine(app->m_pScreenMap);
    } else if (m_nMode == kModeTravel && m_bTravelAllowed && !m_bWaitingForHost) {
        EndWorldMap(0);
        SelectEngine(app->m_pScreenWorld);
    }
}

void CScreenWorldMap::RefreshWorldMap()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app == nullptr || app->m_pScreenWorld == nullptr)
        return;
    const int32_t opener = app->m_pScreenWorld->m_nWorldMapPlayerId;
    // Zero stands for no opener and is ruled out first, so it can't match a local player id of 0.
    m_bTravelAllowed = opener != 0 && uint32_t(opener) == app->m_network.GetLocalPlayerID() ? 1 : 0;
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->m_nWorldMapOpener = uint32_t(opener);
}

bool CScreenWorldMap::IsForcedEncounterArea(const CString& name) const
{
    if (name.IsEmpty())
        return !m_destinationArea.IsValid();
    return m_destinationArea == name;
}

void CScreenWorldMap::OnActivate()
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    m_bDropShadow = WorldMapSecondMode() ? 0 : 1;
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_bCampaignSet) {
        const C2DATable& table = game->m_ruleTables.m_tabCAMPAIGN;
        // An entry of "*" keeps the default. The shadow is read as a decimal number, where 0 turns
        // it off, and the colour below as hexadecimal 0xRRGGBB.
        const CString shadow = table.GetAt("MAP_DROPSHADOW", game->m_sCampaign.GetString());
        if (shadow != "*")
            m_bDropShadow = int32_t(std::strtol(shadow.GetString(), nullptr, 10));
        const CString colour = table.GetAt("MAP_FONTCOLOR", game->m_sCampaign.GetString());
        if (colour != "*")
            m_nLabelColour = uint32_t(std::strtoul(colour.GetString(), nullptr, 16));
    }
    // Paired with the uiPopMenu in OnDeactivate.
    uiPushMenu(kMenu);
}

void CScreenWorldMap::OnDeactivate()
{
    uiResetInputState();
    m_nHoveredArea = m_nSelectedArea = -1;
    m_bPressed = m_bPressActive = m_bDragging = 0;
    if (CVasGame* game = GameGetGame())
        game->m_nDefaultPointer = kWorldMapNoPointer;
    uiPopMenu(kMenu);
    // Makes TakesInput false, so a late press or hover can't choose a destination.
    m_nMode = kModeNone;
}

// The button handlers pass on only the pressed state; places on the map are chosen through
// OnMapMouseDown, which takes a point relative to the map's menu item.
void CScreenWorldMap::OnLeftButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenWorldMap::OnLeftButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}

void CScreenWorldMap::OnRightButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenWorldMap::OnRightButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}

void CScreenWorldMap::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    for (int32_t i = 0; keys != nullptr && i < count; ++i) {
        const uint32_t key = keys[i];
        // Return leaves the map just as Escape does; it does not confirm the chosen destination.
        if (key == uint32_t(SDLK_RETURN) || key == uint32_t(SDLK_ESCAPE)) {
            OnCancelButtonClick();
        } else if (key == uint32_t(SDLK_PRINTSCREEN)) {
            ScreensRequestScreenshot();
        } else if (key == uint32_t(SDLK_KP_5)) {
            CenterMarker();
        } else if (ScreensFindKeyBinding(key, m_bCtrlKey != 0) == kWorldMapChatBinding && GameInSession()) {
            uiFocusTextEdit("mpChatWorldmap");
        }
    }
}

void CScreenWorldMap::OnKeyUp(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    for (int32_t i = 0; keys != nullptr && i < count; ++i)
        if (keys[i] == uint32_t(SDLK_ESCAPE))
            OnCancelButtonClick();
}

void CScreenWorldMap::OnUpdate()
{
    // Viewing the map keeps the world running; choosing a journey holds it.
    if (m_nMode == kModeView)
        CTarvonEngine::OnUpdate();
}

void CScreenWorldMap::OnRender()
{
    // Draws the world behind the menu; the map itself comes from DrawMap, within its menu item.
    ScreensRenderCoveredWorld();
}
