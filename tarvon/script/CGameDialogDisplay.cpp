// Showing a dialog on this machine: the state's text and voice, the view
// moved onto the speaker, the offered replies as numbered lines or as a
// continue or end link, the Lua globals of the dialog panel, and the echo
// of the chosen reply.
#include "tarvon/script/CGameDialog.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSound.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"

#include <lua.hpp>

namespace {

constexpr uint32_t kContinueLabel = 0xF00015;
constexpr uint32_t kEndLabel = 0xF00016;
constexpr int32_t kDialogSoundChannel = 6;
// Farther than this from the view's centre (squared pixels) the view jumps
// onto the speaker instead of scrolling there.
constexpr int64_t kJumpDistanceSquared = 700 * 700;
constexpr int16_t kScrollSpeed = -4;
constexpr uint32_t kOverlayResetText = 0xF00000;
constexpr int32_t kOverlayResetMs = 1000;

CStringTableEntry FetchEntry(uint32_t strref)
{
    CStringTableEntry entry;
    if (CStringTable* table = GameGetStringTable())
        table->Fetch(strref, entry);
    return entry;
}

void SetButtonText(const CString& label)
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushstring(L, label.GetString());
        // lua_setglobal pops the pushed string, so the Lua stack is left as it was.
        lua_setglobal(L, "dialogButtonText");
    }
}

// The state's sound through the speaker's voice: only a silent voice, or
// one already playing this sound, is given it.
void PlayStateSound(CGameSprite* speaker, const CString& sound)
{
    if (sound.IsEmpty())
        return;
    CSound& voice = speaker->Sounds().m_voice;
    const CResRef name(sound);
    // A voice busy with another sound keeps it and the state's sound is dropped; one playing this
    // same sound is stopped and starts it afresh.
    if (voice.IsSoundPlaying(0) && !(voice.GetResRef() == name))
        return;
    voice.Stop();
    voice.SetFireForget(0);
    voice.SetResRef(name);
    voice.SetChannel(kDialogSoundChannel, speaker->m_area);
    if (!voice.GetLooping())
        voice.SetFireForget(1);
    voice.Play(0);
}

// Brings the speaker into view: its area becomes the visible one, and the
// view jumps or scrolls onto it.
void MoveViewToSpeaker(CGameSprite* speaker, CScreenWorld* world)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || speaker->m_area == nullptr)
        return;
    bool reset = false;
    CGameArea* visible = game->GetVisibleArea();
    // The old area is deactivated while it is still the visible one, and the new one is activated
    // after the index has moved to its slot.
    if (visible != speaker->m_area) {
        if (visible != nullptr)
            visible->OnDeactivation();
        game->SetVisibleAreaIndex(speaker->m_area->m_areaSlot);
        speaker->m_area->OnActivation();
        visible = speaker->m_area;
        reset = true;
    }
    if (world->IsActive()) {
        const CAreaView& view = visible->m_view;
        const CPoint corner = view.GetViewPosition();
        const CRect shown(corner.x, corner.y, corner.x + view.m_viewRect.Width(),
                          corner.y + view.m_viewRect.Height());
        // Offsets from the view's centre, in 64 bits because the squares of large offsets would
        // overflow 32.
        const int64_t dx = int64_t(speaker->m_position.x) - (corner.x + view.m_viewRect.Width() / 2);
        const int64_t dy = int64_t(speaker->m_position.y) - (corner.y + view.m_viewRect.Height() / 2);
        // A point still on view never causes a jump. Off view, offsets of 500 and 500 give 500000,
        // over 490000, and jump; offsets of 400 and 500 give 410000 and scroll.
        const bool jump = !shown.PtInRect(speaker->m_position) && dx * dx + dy * dy > kJumpDistanceSquared;
        world->StartViewScroll(speaker->m_position, jump ? 0 : kScrollSpeed);
        reset = reset || jump;
    }
    if (reset && GameInSession())
        visible->m_view.ShowMessage("", int32_t(kOverlayResetText), kOverlayResetMs);
}

} // namespace

bool CGameDialog::EnterState(int32_t state, CGameSprite* speaker, int32_t flag, int32_t replyValue,
                             int32_t dialogValue)
{
    (void)flag;
    // Done before the state is checked, so the choices of the previous state are gone even when
    // this call fails.
    GameLuaSetNewTable("worldPlayerDialogChoices");
    if (state < 0 || state >= m_entries.GetSize()) {
        m_currentState = 0;
        return false;
    }
    m_currentState = state;
    m_awaitingReply = 1;
    m_chosenReply = -1;
    m_dialogValue = dialogValue;
    // Must come before Show, which is given the colour that this call refreshes.
    if (!RefreshReplier())
        return false;
    // A non-zero replyValue hides the speaker's name. A non-zero dialogValue passes the dialog's
    // own resource name as the item name, so the speaker is named after that item. Without a
    // speaker the state is entered but nothing is displayed.
    if (speaker != nullptr)
        m_entries.GetAt(state)->Show(speaker, m_replierColor, replyValue, dialogValue != 0 ? m_resRef : CResRef());
    return true;
}

// Works in up to three passes over the replies. The first numbers the kFirstPass ones, the second
// looks for a continue link, and the third runs only without a link and lists the replies whose
// condition holds. If neither of the last two finds a reply, a fixed line stands in. Each pass
// asks ConditionHolds again, and the results are left in m_number, m_isLink and m_lineHandle of
// the replies and in m_nChosenLine of the world screen.
void CGameDialogEntry::Show(CGameSprite* speaker, uint32_t replierColor, int32_t hideName, const CResRef& itemName)
{
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    CVasGame* game = GameGetGame();
    m_hasLink = 0;
    if (world == nullptr || speaker == nullptr)
        return;
    // Without a game the confirming way is taken. With confirm on, the button is labelled in
    // advance and m_bChosenLineFlag is left alone; with it off, the flag is cleared where a link
    // is chosen.
    const bool confirm = game == nullptr || game->m_options.m_bConfirmDialog;
    const CStringTableEntry state = FetchEntry(m_textRef);
    PlayStateSound(speaker, state.m_soundResRef);
    MoveViewToSpeaker(speaker, world);

    if (!state.m_text.IsEmpty()) {
        CString name;
        if (hideName)
            name = "";
        else if (itemName.IsValid())
            name = GameFetchText(uint32_t(CItem(itemName).GetNameStrref()));
        else
            name = speaker->GetName();
        const uint32_t nameColor = CGameDialog::NameColor(speaker->m_nColorIndex);
        world->DisplayColoredText("", "", nameColor, CGameDialog::kTextColor, -1);
        world->DisplayColoredText(name, state.m_text, nameColor, CGameDialog::kTextColor, -1);
        world->DisplayColoredText("", "", nameColor, CGameDialog::kTextColor, -1);
    }

    const uint32_t replyColor = world->m_bAlternateReplyColors ? CGameDialog::kAlternateReplyColor
                                                               : CGameDialog::kTextColor;
    // The number is what the player reads, the index is the reply's place in this array. If
    // replies 0 and 1 fail their conditions and reply 2 holds, its line is labelled 1 but carries
    // index 2.
    auto showNumbered = [&](CGameDialogReply* reply, int32_t index, int32_t number) {
        CString label;
        label.Format("%d", number);
        reply->m_isLink = 0;
        reply->m_number = number;
        reply->m_lineHandle = world->DisplayColoredText(label, FetchEntry(uint32_t(reply->m_textRef)).m_text,
                                                        replierColor, replyColor, index);
    };

    // Replies listed first.
    int32_t number = 0;
    for (int i = 0; i < GetSize(); ++i) {
        CGameDialogReply* reply = GetAt(i);
        if (!(reply->m_flags & CGameDialogReply::kFirstPass))
            continue;
        if (!reply->ConditionHolds(speaker)) {
            // 255 is also the initial value of m_number and marks a reply that is not offered.
            reply->m_number = 255;
            continue;
        }
        // Counted before the text test, so a first-pass reply without text uses up a number
        // without showing a line.
        ++number;
        if (reply->m_flags & CGameDialogReply::kHasText)
            showNumbered(reply, i, number);
    }
    CString label = FetchEntry(kContinueLabel).m_text;
    world->m_nChosenLine = -1;
    if (confirm)
        SetButtonText(label);

    // A reply without text that does not end the dialog is a continue link;
    // with one the state offers nothing else.
    bool link = false;
    for (int i = 0; i < GetSize(); ++i) {
        CGameDialogReply* reply = GetAt(i);
        if (reply->ConditionHolds(speaker)
            && !(reply->m_flags & (CGameDialogReply::kHasText | CGameDialogReply::kEndsDialog))) {
            link = true;
            m_hasLink = 1;
            reply->m_isLink = 1;
            // The loop does not stop at a link, so with several the last one is the chosen line.
            world->m_nChosenLine = i;
            if (!confirm) {
                world->m_bChosenLineFlag = 0;
                label = FetchEntry(kContinueLabel).m_text;
                SetButtonText(label);
            }
            reply->m_lineHandle = world->DisplayColoredText("", "", replierColor, replyColor, i);
        } else if (!(reply->m_flags & CGameDialogReply::kFirstPass)) {
            // First-pass replies are left out so that they keep the line handles set by the pass
            // above.
            reply->m_lineHandle = nullptr;
        }
    }

    bool shown = link;
    if (!link) {
        number = 0;
        for (int i = 0; i < GetSize(); ++i) {
            CGameDialogReply* reply = GetAt(i);
            if (!reply->ConditionHolds(speaker)) {
                reply->m_number = 255;
                continue;
            }
            ++number;
            shown = true;
            if (reply->m_flags & CGameDialogReply::kHasText) {
                showNumbered(reply, i, number);
                continue;
            }
            // Without text: the end (or continue) button.
            m_hasLink = 1;
            // A reply that gets here has no text, and the pass above took those without
            // kEndsDialog as links, so this is normally the end label.
            label = FetchEntry((reply->m_flags & CGameDialogReply::kEndsDialog) ? kEndLabel : kContinueLabel).m_text;
            reply->m_isLink = 1;
            reply->m_number = number;
            world->m_nChosenLine = i;
            if (!confirm)
                world->m_bChosenLineFlag = 0;
            SetButtonText(label);
            reply->m_lineHandle = world->DisplayColoredText("", "", replierColor, replyColor, i);
        }
    }

    if (!shown) {
        // The only way out of a state without an offered reply.
        m_hasLink = 1;
        // Marked as a link, the last reply is not echoed by RemoveReplies; a state without any
        // replies has nothing to mark.
        if (GetSize() > 0)
            GetAt(GetSize() - 1)->m_isLink = 1;
        // The same -2 is given as index to the line below, which keeps it apart from reply indices
        // and from the -1 of plain lines.
        world->m_nChosenLine = -2;
        if (!confirm)
            world->m_bChosenLineFlag = 0;
        world->DisplayColoredText("", "NO VALID REPLIES OR LINKS", CGameDialog::kAlternateReplyColor,
                                  CGameDialog::kAlternateReplyColor, -2);
    }
    world->SetDialogPortrait(
        CResRef(reinterpret_cast<const uint8_t*>(speaker->m_baseStats.m_portraitLarge)).GetResRefStr());
}

void CGameDialogEntry::RemoveReplies(int32_t reply, uint32_t replierColor, const CString& replierName)
{
    // Runs before the range test, so an index such as -1 still drops the handles and just echoes
    // nothing.
    for (int i = 0; i < GetSize(); ++i)
        if (!(GetAt(i)->m_flags & CGameDialogReply::kFirstPass))
            GetAt(i)->m_lineHandle = nullptr;
    if (reply < 0 || reply >= GetSize())
        return;
    const CGameDialogReply* chosen = GetAt(reply);
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world == nullptr || (chosen->m_flags & CGameDialogReply::kFirstPass) || chosen->m_isLink)
        return;
    world->DisplayColoredText(replierName, FetchEntry(uint32_t(chosen->m_textRef)).m_text, replierColor,
                              CGameDialog::kEchoColor, -1);
    world->DisplayColoredText("", "", replierColor, CGameDialog::kEchoColor, -1);
}
