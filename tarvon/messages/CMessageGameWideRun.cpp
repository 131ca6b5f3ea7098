// What every machine of a session shows at the same moment: the cut-scene
// modes, view scrolls, screen fades, the text screen, stopped time and
// screen shakes, with their payloads.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/ShortNameWire.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"

namespace {

// The resource type under which a scroll's area is looked up before the game is asked to load it.
constexpr int32_t kAreaResType = 1010;
// The world screen's input is held this many updates after a cut scene.
constexpr int32_t kCutSceneInputDelay = 15;
// Written to the game's m_nGameOverDelay each time the full mode is switched on, so a repeated
// message starts it again from 45.
constexpr int32_t kCutSceneCountdown = 45;
// A fade this short or shorter is finished at once, in this many steps.
constexpr uint8_t kLongestInstantFade = 9;
// More than kLongestInstantFade, so a fade of length 1 to 9 reaches its end within the loop and
// the spare steps change nothing.
constexpr int kInstantFadeSteps = 20;

// Null when the application object or its world screen is absent; callers test the result before
// using it.
CScreenWorld* WideWorld()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

// The null test comes first: a world obtained from WideWorld proves that g_pTarvonPellix exists,
// so it can then be dereferenced.
bool WorldIsActive(const CScreenWorld* world)
{
    return world != nullptr && g_pTarvonPellix->GetActiveEngine() == world;
}

// The two parts both cut-scene modes share, around the full mode's flag:
// the world screen's panels shut and the input held in the given state;
// then the plain pointer and the world screen shown.
void HoldInputForCutScene(CVasGame& game, CScreenWorld* world, int32_t inputState)
{
    if (WorldIsActive(world))
        world->ClosePanels();
    // The state doubles as the mark of who holds the input: each mode passes its own kInputState,
    // and its off message compares against that same number before releasing.
    game.SetGameInputState(inputState);
}

void ShowCutScene(CVasGame& game, CScreenWorld* world)
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    game.m_nDefaultPointer = 4;
    // The visible area forgets a held pointer as its activation does.
    if (CGameArea* visible = game.GetVisibleArea())
        visible->m_nPointerLock = 0;
    // A world screen that is already active is not selected a second time.
    if (world != nullptr && !WorldIsActive(world))
        g_pTarvonPellix->SelectEngine(world);
}

// When the registry does not find the target nothing is written at all, not even the byte, so Take
// hands back no array and size 0.
void MarshalReferenceAndByte(int32_t targetId, uint8_t value, uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, targetId, false))
        writer.U8(value);
    writer.Take(out, outSize);
}

} // namespace

// --- Cut scenes -----------------------------------------------------------

void CMessageCutSceneModeStatus::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalReferenceAndByte(m_targetId, m_on, out, outSize);
}

int32_t CMessageCutSceneModeStatus::Unmarshal(const uint8_t* frame, uint32_t size)
{
    // The mode is the game's: the reference only travels along.
    CMessageFrameReader reader(frame, size);
    // In optional mode an unknown pair gives -1 and reading goes on, so the mode switches even on
    // a machine that does not know the object. A frame too short for the reference or the byte is
    // still refused.
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_on) ? 1 : 0;
}

void CMessageCutSceneModeStatus::Run()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    CScreenWorld* world = WideWorld();
    if (!m_on) {
        // A light cut scene's hold is left to its own end.
        if (game->m_nGameInputState == kInputState)
            game->SetGameInputState(-1);
        // The flag is cleared and the delay set whoever holds the input; only the release above
        // depends on the state.
        game->m_bCutSceneMode = 0;
        if (world != nullptr)
            world->m_nCutSceneEndDelay = kCutSceneInputDelay;
        return;
    }
    // The pause is touched only while the world is paused, and only outside a session or on the
    // host; a client leaves it as it is.
    if (world != nullptr && world->m_bPaused && (!GameInSession() || GameIsHost()))
        world->TogglePauseGame(0, 1, 0, 1, 0);
    HoldInputForCutScene(*game, world, kInputState);
    game->m_bCutSceneMode = 1;
    game->m_nGameOverDelay = kCutSceneCountdown;
    ShowCutScene(*game, world);
}

void CMessageCutSceneLite::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalReferenceAndByte(m_targetId, m_on, out, outSize);
}

int32_t CMessageCutSceneLite::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // Here the reference is required: an unknown pair fails the read before m_on is reached, and
    // the message is dropped.
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_on) ? 1 : 0;
}

void CMessageCutSceneLite::Run()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    if (!m_on) {
        // Only a hold under this mode's own number, 0x3016E, is released. If the full mode has set
        // 0x1016E, this off message leaves the input held.
        if (game->m_nGameInputState == kInputState)
            game->SetGameInputState(-1);
        return;
    }
    CScreenWorld* world = WideWorld();
    HoldInputForCutScene(*game, world, kInputState);
    ShowCutScene(*game, world);
}

// --- View scroll ----------------------------------------------------------

void CMessageStartScroll::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The fields follow only if the reference was written, in exactly the order Unmarshal reads
    // them: area, jump, scroll, speed.
    if (WriteObjectReference(writer, m_targetId, false)) {
        WriteShortName(writer, m_area.GetResRef());
        writer.I32(m_jump.x);
        writer.I32(m_jump.y);
        writer.I32(m_scroll.x);
        writer.I32(m_scroll.y);
        writer.U8(m_speed);
    }
    writer.Take(out, outSize);
}

int32_t CMessageStartScroll::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The coordinates go to locals first, so m_jump and m_scroll change only once the whole frame
    // has been read. The target and area are written directly and may already have changed when a
    // later field is refused.
    int32_t values[4] = {};
    if (!ReadObjectReference(reader, kReference, m_targetId) || !ReadShortName(reader, m_area, "an area name length")
        || !reader.I32(values[0]) || !reader.I32(values[1]) || !reader.I32(values[2]) || !reader.I32(values[3])
        || !reader.U8(m_speed))
        return 0;
    m_jump = CPoint(values[0], values[1]);
    m_scroll = CPoint(values[2], values[3]);
    return 1;
}

void CMessageStartScroll::Run()
{
    CVasGame* game = GameGetGame();
    CScreenWorld* world = WideWorld();
    if (game == nullptr)
        return;
    // Without a valid area name there is no change of area and no jump; the scroll below starts
    // from wherever the view is.
    if (m_area.IsValid()) {
        const CString name = m_area.GetResRefStr();
        CGameArea* area = game->GetLoadedArea(name);
        // The resource is looked up before loading, so a name with no area behind it leaves the
        // pointer null and the current area stays visible.
        if (area == nullptr && dimmGetResByName(name.GetString(), kAreaResType, 0) != nullptr)
            area = game->LoadArea(name, 255, 0, 0);
        CGameArea* visible = game->GetVisibleArea();
        if (area != nullptr && area != visible) {
            if (visible != nullptr) {
                // The old area's hover is dropped as it is left, -1 standing for no object. Its
                // deactivation runs while it is still the visible area, and the new area's
                // activation runs after the index has moved.
                visible->m_hoverObjectId = -1;
                visible->m_hoverFound = 0;
                visible->OnDeactivation();
            }
            game->SetVisibleAreaIndex(area->m_areaSlot);
            area->OnActivation();
        }
        if (area != nullptr) {
            // The jump point is the wanted centre of the view, while SetViewPosition is given the
            // corner. With a view of 800 by 600, a jump to (1000, 700) sets the position (600,
            // 400). This also happens when the area was already visible.
            const CRect& rect = area->m_view.m_viewRect;
            area->m_view.SetViewPosition(m_jump.x - rect.Width() / 2, m_jump.y - rect.Height() / 2, true);
        }
    }
    // The scroll point is turned from centre to corner in the same way, using the area visible
    // after any switch above. The result replaces m_scroll, so the message must be marshalled
    // before Run, and a second Run would shift the point again.
    if (CGameArea* visible = game->GetVisibleArea()) {
        const CRect& rect = visible->m_view.m_viewRect;
        m_scroll = CPoint(m_scroll.x - rect.Width() / 2, m_scroll.y - rect.Height() / 2);
    }
    if (world != nullptr)
        // The wire's byte carries the gliding speed -1 as 255.
        world->StartViewScroll(m_scroll, m_speed == 255 ? int16_t(-1) : int16_t(m_speed));
}

// --- Fade -----------------------------------------------------------------

void CMessageFadeColor::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.U8(m_direction);
    writer.U8(m_length);
    writer.U8(m_extra1);
    writer.U8(m_extra2);
    writer.Take(out, outSize);
}

int32_t CMessageFadeColor::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return reader.U8(m_direction) && reader.U8(m_length) && reader.U8(m_extra1) && reader.U8(m_extra2) ? 1 : 0;
}

void CMessageFadeColor::Run()
{
    if (CScreenWorld* world = WideWorld()) {
        world->m_nFadeTimers[0] = 0;
        world->m_nFadeTimers[1] = 0;
    }
    // A length of 0 keeps the length of the last fade, which is shared by the whole display class:
    // after a fade of 8, a message with 0 uses 8 again.
    if (m_length != 0)
        CVidDisplay::s_nFadeLength = m_length;
    const uint8_t length = CVidDisplay::s_nFadeLength;
    CAppDisplay* display = g_pTarvonPellix != nullptr ? g_pTarvonPellix->GetDisplay() : nullptr;
    if (display == nullptr)
        return;
    CVidDisplay& vid = display->m_vid;
    vid.m_bFadeDirection = m_direction != 0;
    // The level counts down to 0 in direction 1 and up to the length otherwise, so it starts at
    // the opposite end.
    vid.m_nFadeLevel = m_direction ? length : 0;
    // A long fade runs gradually with the area's drawing.
    if (m_length > kLongestInstantFade)
        return;
    // Reached only when m_length is 9 or less. For direction 1 and length 6 the level goes from 6
    // to 0 in six steps and the other fourteen do nothing; in the other direction it climbs from 0
    // to 6 and stops there.
    for (int step = 0; step < kInstantFadeSteps; ++step) {
        if (m_direction) {
            if (vid.m_nFadeLevel > 0)
                --vid.m_nFadeLevel;
        } else if (vid.m_nFadeLevel < length) {
            ++vid.m_nFadeLevel;
        }
    }
    // The level has just jumped to its new value outside the area's drawing, so the visible tiles
    // are marked for refresh.
    CVasGame* game = GameGetGame();
    if (CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr)
        visible->m_view.m_bRefreshTiles = 1;
}

// --- Text screen ----------------------------------------------------------

void CMessageStartTextScreen::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // A missing target is written as the pair (0, -1), so the result needs no test and the table
    // name always follows. The reader's optional mode turns that pair into -1 and still shows the
    // screen.
    WriteObjectReference(writer, m_targetId, true);
    WriteShortName(writer, m_table.GetResRef());
    writer.Take(out, outSize);
}

int32_t CMessageStartTextScreen::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && ReadShortName(reader, m_table, "a text table length")
               ? 1
               : 0;
}

void CMessageStartTextScreen::Run()
{
    // A chapter that is not null also proves that g_pTarvonPellix is set, which the call below
    // relies on.
    CScreenChapter* chapter = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenChapter : nullptr;
    if (chapter == nullptr)
        return;
    g_pTarvonPellix->SelectEngine(chapter);
    chapter->StartDreamScreen(0, m_table.GetResRefStr());
}

// --- Time stop ------------------------------------------------------------

void CMessageSetTimeStop::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.I32(m_duration);
    writer.Take(out, outSize);
}

int32_t CMessageSetTimeStop::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // The stopper must be known on the receiving machine, since Run stores its local id as the one
    // time does not stop for.
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I32(m_duration) ? 1 : 0;
}

void CMessageSetTimeStop::Run()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    // Remaining ticks, the stopper and the ticks the grey tint lasts.
    game->m_bTimeStop = m_duration;
    // A new stop replaces the running one and nothing is added up: 100 ticks arriving with 40 left
    // gives 100, under the new stopper. A duration of 0 sets both counts to 0.
    game->m_nTimeStopCaster = m_targetId;
    game->m_nTimeStopTint = m_duration;
    // The cached tile flags are cleared and the view refreshed so that tiles already drawn are
    // drawn again under the tint.
    if (CGameArea* visible = game->GetVisibleArea()) {
        game->GetTileCache()->ClearTileFlags();
        visible->m_view.m_bRefreshTiles = 1;
    }
}

// --- Shake ----------------------------------------------------------------

void CMessageScreenShake::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // Signed values travel as the unsigned value of the same width: an x of -3 is sent as 253, and
    // Unmarshal's cast to int8_t makes it -3 again.
    writer.U16(uint16_t(m_duration));
    writer.U8(uint8_t(m_x));
    writer.U8(uint8_t(m_y));
    writer.U8(m_force);
    writer.Take(out, outSize);
}

int32_t CMessageScreenShake::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t x = 0, y = 0;
    // The offsets are read as raw bytes into locals and stored only when the whole payload fits;
    // m_duration is read in place and may have changed in a refused message.
    if (!reader.I16(m_duration) || !reader.U8(x) || !reader.U8(y) || !reader.U8(m_force))
        return 0;
    m_x = int8_t(x);
    m_y = int8_t(y);
    return 1;
}
