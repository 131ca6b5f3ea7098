// Actions through which scripts drive the presentation and the flow of the
// game: the next chapter and the chapter and text screens, movies, the
// world map, fades, visual effects, exporting characters, the players'
// synchronisation round and area transitions asked of the host. In a
// session a client asks the host for what changes the shared flow; the host
// acts and tells the others.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformMovies.h"
#include "pellix/res/C2DATable.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMovieResType = 1023;
constexpr uint32_t kFeedbackWorldMapNote = 10;
constexpr uint32_t kExportNoticeText = 0xF0006B;
constexpr int32_t kExportNoticeColour = 0xFFFF00;
constexpr uint32_t kExportableFlag = 0x800;
constexpr int32_t kExportNameMax = 32;
constexpr int32_t kSessionFormation = 6;
constexpr int32_t kVisualHeight = 32;

CScreenChapter* FlowChapterScreen()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenChapter : nullptr;
}

CScreenWorld* FlowWorldScreen()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

// False outside a session as well as on the host, so single play takes the same branches as the
// machine in charge.
bool FlowSessionClient()
{
    return GameInSession() && !GameIsHost();
}

// A script's name for exported characters, reduced to a plain file name:
// path separators, "..", control characters and leading dots go, and at
// most 32 characters stay.
CString PlainExportName(const CString& text)
{
    CString out;
    const char* s = text.GetString();
    // The limit counts characters kept, not characters read. For example, "../a..b.x" comes out as
    // "ab.x": the leading dots, the slash and both dots of the pair go, and the single dot stays.
    for (int i = 0; s[i] != '\0' && out.GetLength() < kExportNameMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            continue;
        if (c == '.' && (out.IsEmpty() || s[i + 1] == '.' || (i > 0 && s[i - 1] == '.')))
            continue;
        out += char(c);
    }
    return out;
}

} // namespace

// A client sends a request and changes nothing itself. Elsewhere the chapter kill counts are
// reset, CHAPTER goes up by one and the screen is opened.
int16_t CGameAIBase::IncrementChapter()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    const CString& text = m_curAction.m_name1;
    CVariable* chapter = GameFindGlobal("CHAPTER");
    if (FlowSessionClient()) {
        // The host's chapter screen sets CHAPTER for everybody.
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->RequestChapterScreen(uint8_t(chapter != nullptr ? chapter->m_intValue + 1 : 1), text);
        return STEP_FINISHED;
    }
    for (POSITION at = game->m_lstGlobalCreatures.GetHeadPosition(); at != nullptr;) {
        // The list stores creature ids in its pointer-sized entries, so the entry is converted
        // back to a number and never followed as a pointer. GetNext also moves the loop on.
        const int32_t id = int32_t(reinterpret_cast<intptr_t>(game->m_lstGlobalCreatures.GetNext(at)));
        if (CGameSprite* creature = game->ResolveCreature(id))
            creature->m_statistics.ResetChapterKills();
    }
    // Party members are reached through the portrait slots in a separate pass. Both limits apply,
    // so the index stays inside the slot array.
    for (int slot = 0; slot < game->m_nCharacters && slot < CVasGame::kPartySlots; ++slot)
        if (CGameSprite* member = game->ResolveCreature(game->m_characterPortraits[slot]))
            member->m_statistics.ResetChapterKills();
    // The count goes up before the screen opens, because the session branch passes the new number
    // to it.
    if (chapter != nullptr)
        ++chapter->m_intValue;
    CScreenChapter* screen = FlowChapterScreen();
    if (screen == nullptr)
        return STEP_FINISHED;
    if (GameInSession()) {
        screen->StartChapterScreen(uint8_t(chapter != nullptr ? chapter->m_intValue : 0), text);
    } else if (!text.IsEmpty()) {
        // In single play an empty text means the chapter advances without a screen. A screen that
        // is not null implies that g_pTarvonPellix is set, which is why it is used unchecked.
        screen->LoadChapterText(text);
        g_pTarvonPellix->SelectEngine(screen);
    }
    return STEP_FINISHED;
}

// Takes one of three routes: a client asks the host, the host starts the screen for the session,
// and single play switches to the screen locally. Only the last one ignores an empty text.
int16_t CGameAIBase::StartTextScreen()
{
    const CString& text = m_curAction.m_name1;
    CScreenChapter* screen = FlowChapterScreen();
    if (FlowSessionClient()) {
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->RequestTextScreen(text);
    } else if (GameInSession()) {
        if (screen != nullptr)
            screen->StartTextScreenInGame(text);
    } else if (!text.IsEmpty() && screen != nullptr) {
        g_pTarvonPellix->SelectEngine(screen);
        screen->StartTextScreen(text);
    }
    return STEP_FINISHED;
}

int16_t CGameAIBase::PlayMovie()
{
    const CString& name = m_curAction.m_name1;
    if (name.IsEmpty() || !dimmResExists(name.GetString(), kMovieResType)) {
        // A movie the resources lack may still have its sound-track
        // override; without one there is nothing to play.
        C2DATable sounds;
        sounds.Load(CResRef("MVESND"));
        const CString& cell = sounds.GetAt("OVERRIDE", name.GetString());
        // The action fails only when the movie resource, the override entry and the native player
        // are all unavailable.
        if (cell == sounds.GetDefault() && !UseNativeMoviePlayer())
            return STEP_FAILED;
    }
    // Without a world screen nothing is played, yet the action still finishes, so the script is
    // not held up.
    if (CScreenWorld* world = FlowWorldScreen())
        world->StartMovie(CResRef(name), 0, 1);
    return STEP_FINISHED;
}

int16_t CGameAIBase::RevealWorldMapArea()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    // Action 170 shows the area; any other id that reaches this method hides it.
    const uint8_t show = m_curAction.m_actionId == 170 ? 1 : 0;
    game->m_worldMap.SetAreaVisible(0, CResRef(m_curAction.m_name1), show);
    game->DisplayFeedback(kFeedbackWorldMapNote, 0);
    // The local map has already been changed above; this passes the same area and flag on through
    // the messenger.
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->SendWorldMapAreaVisible(m_curAction.m_name1, show);
    return STEP_FINISHED;
}

int16_t CGameAIBase::FadeScreen()
{
    // Action 202 sets the flag and any other id clears it. The three values below are each cut to
    // one byte, so 300 would be sent as 44.
    const uint8_t out = m_curAction.m_actionId == 202 ? 1 : 0;
    GamePostMessage(new CMessageFadeColor(out, uint8_t(m_curAction.m_point.x), uint8_t(m_curAction.m_point.y),
                                          uint8_t(m_curAction.m_int1), m_id, m_id));
    return STEP_FINISHED;
}

// One tick of a script's wait at a synchronisation point: a client asks the
// host once and waits for its release; the host starts the point and waits
// until every player signalled. Whoever finishes clears the four bytes.
int16_t CGameAIBase::SyncPointAction()
{
    CGameMessenger* messenger = GameGetMessenger();
    // Outside a session there is nobody to wait for, so the script goes straight on.
    if (messenger == nullptr || !GameInSession())
        return STEP_FINISHED;
    CGameMessenger& m = *messenger;
    if (!GameIsHost()) {
        // First tick on a client. The release flag is cleared before the request goes out, so a
        // release left from an earlier point cannot end this wait.
        if (!m.m_bSyncRequested) {
            m.m_bSyncRequested = 1;
            m.m_bSyncReleased = 0;
            m.RequestSyncPoint();
            return STEP_BUSY;
        }
        if (!m.m_bSyncReleased)
            return STEP_BUSY;
        // Clearing also resets the request flag, without which the next synchronisation point
        // would wait without ever asking the host.
        m.ClearSyncPoint();
        return STEP_FINISHED;
    }
    // A client's release ends the point before this step sees it, whether
    // the client joined the host's point or asked first and the host's
    // action joined its point: either way the host waited in it, the point
    // is done, and starting another would ask every player a second time.
    if (!m.m_bSyncPointActive) {
        // The host was waiting and the point is no longer active, so it has already been
        // completed.
        if (m.m_bSyncHostWaiting) {
            m.ClearSyncPoint();
            return STEP_FINISHED;
        }
        // The flags are set before the signal request is sent, so the point is already active when
        // answers are recorded. The host then stays busy on later ticks until all have signalled
        // or the point is released.
        m.m_bSyncHostWaiting = 1;
        m.m_bSyncRequested = 0;
        m.m_bSyncPointActive = 1;
        m.m_bSyncAllSignalled = 0;
        m.m_bSyncReleased = 0;
        m.SendSignalRequest('5');
        return STEP_BUSY;
    }
    // Also reached when a client's request made the point active first. Marking the host as
    // waiting here lets a later tick recognise that the point has ended instead of starting
    // another.
    m.m_bSyncHostWaiting = 1;
    if (!m.m_bSyncAllSignalled)
        return STEP_BUSY;
    m.ClearSyncPoint();
    return STEP_FINISHED;
}

// Outside a session no request is sent and the action finishes without effect.
int16_t CGameAIBase::RequestAreaTransition()
{
    if (GameInSession())
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendAreaTransitionRequest(m_curAction.m_point, int16_t(m_curAction.m_int1),
                                                 m_curAction.m_name1, m_curAction.m_name2);
    return STEP_FINISHED;
}

// Works out the destination from the Entries table, shifts it by the actor's place in the
// formation and asks for the transition. As in RequestAreaTransition, the request is sent only in
// a session.
int16_t CGameAIBase::RequestAreaTransitionFromTable()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    C2DATable entries;
    entries.Load(CResRef("Entries"));
    const CString& cell = entries.GetAt(m_curAction.m_name2.GetString(), m_curAction.m_name1.GetString());
    const char* text = cell.GetString();
    char* rest = nullptr;
    const int32_t x = int32_t(std::strtol(text, &rest, 10));
    // The dot separates two whole numbers and is not a decimal point: "1200.850" gives x 1200 and
    // y 850. Without a dot y is 0.
    const int32_t y = *rest == '.' ? int32_t(std::strtol(rest + 1, nullptr, 10)) : 0;
    // Turns a direction in sixteenths of a circle into degrees and adds half a turn: 0 gives 180,
    // 4 gives 270 and 8 gives 360, which wraps to 0.
    const int32_t angle = ((m_curAction.m_int1 * 360 + 2880) / 16) % 360;
    const bool session = GameInSession();
    CPoint offset(0, 0);
    if (CPoint* offsets =
            game->m_group.GetFormationOffsets(session ? kSessionFormation : game->m_nCurrentFormation, angle, 1)) {
        const int32_t slot = game->GetPortraitSlot(m_id);
        // An actor outside the party has no valid slot and takes the first offset. The value is
        // copied because the array belongs to this method and is freed on the next line.
        offset = offsets[slot >= 0 && slot < CVasGame::kPartySlots ? slot : 0];
        delete[] offsets;
    }
    // Offsets are in thousandths of a map unit, so 2500 moves the point by 2; the division drops
    // the remainder.
    if (session)
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendAreaTransitionRequest(CPoint(x + offset.x / 1000, y + offset.y / 1000),
                                                 int16_t(m_curAction.m_int1), m_curAction.m_name1, CString());
    return STEP_FINISHED;
}

int16_t CGameAIBase::StartVisualEffectAtPoint()
{
    if (m_area == nullptr)
        return STEP_FAILED;
    CGameArea* area = m_area;
    // A game script object plays the effect in the area on view when there is one, not in its own.
    if (GetObjectType() == kTypeGameScript)
        if (CVasGame* game = GameGetGame(); game != nullptr && game->GetVisibleArea() != nullptr)
            area = game->GetVisibleArea();
    const CResRef name(m_curAction.m_name1);
    const CPoint& point = m_curAction.m_point;
    CVisualEffect::StartByResRef(name, area, point, -1, CPoint(-1, -1), 0, 0, -1);
    // The message names the area chosen above, so the announced effect matches the one started
    // here.
    GamePostMessage(
        new CMessageStartVEF(name, area->m_resourceName.GetResRefStr(), point, kVisualHeight, m_id, m_id));
    return STEP_FINISHED;
}

int16_t CGameAIBase::StartVisualEffectAtTarget(CGameObject* target)
{
    CVasGame* game = GameGetGame();
    CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    // Unlike the version for a point, this one also fails when no area is visible, because the
    // effect is started there.
    if (target == nullptr || m_area == nullptr || visible == nullptr)
        return STEP_FAILED;
    const CResRef name(m_curAction.m_name1);
    CVisualEffect::StartByResRef(name, visible, target->m_position, -1, CPoint(-1, -1), 0, 0, -1);
    GamePostMessage(new CMessageStartVEF(name, m_area->m_resourceName.GetResRefStr(), target->m_position,
                                         kVisualHeight, m_id, m_id));
    return STEP_FINISHED;
}

int16_t CGameAIBase::ExportPartyCharacters()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FINISHED;
    // The notice is posted before the name is checked, so it also appears when the export is then
    // refused.
    GamePostMessage(new CMessageDisplayTextRef(-1, kExportNoticeText, 0, kExportNoticeColour, -1, 0, 0, 0, 1, 0, 0));
    const CString base = PlainExportName(m_curAction.m_name1);
    if (base.IsEmpty()) {
        PellixLog("Character export refused: \"%s\" leaves no plain file name\n", m_curAction.m_name1.GetString());
        return STEP_FINISHED;
    }
    int32_t number = 1;
    for (int slot = 0; slot < game->m_nCharacters && slot < CVasGame::kPartySlots; ++slot) {
        CGameSprite* member = game->ResolveCreature(game->m_characterPortraits[slot]);
        // Members that cannot be resolved or lack the flag are skipped before the number advances.
        // If only the first and third qualify, "Hero" gives Hero1 and Hero2 with no gap.
        if (member == nullptr || (member->m_creatureFlags & kExportableFlag) == 0)
            continue;
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%d", int(number++));
        // The number is added after the base was cut to 32 characters, so it is never cut off and
        // the names stay distinct, though the full name can exceed 32.
        game->ExportCharacter(uint32_t(member->m_id), base + suffix, 0);
    }
    return STEP_FINISHED;
}
