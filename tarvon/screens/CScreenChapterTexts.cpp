// The texts a chapter screen shows: the paragraphs of a table chosen for
// the protagonist, joined into the scrolling text of the menus, with the
// table's song, spell and pictures; and the four ways a text starts.
#include "tarvon/screens/CScreenChapter.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/CPtrList.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/C2DATable.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResTable.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/script/CAIObjectType.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMosaicType = 1004;
constexpr int32_t kArenaBackground = 20;
constexpr int32_t kMosaicBackground = 62;
constexpr int32_t kImageBackground = 63;
// Added to the number at the front of the table's default text: a table that starts with 7 asks
// for background 57.
constexpr int32_t kNumberedBackgrounds = 50;
constexpr int32_t kEpilogueSong = 83;
constexpr uint32_t kChapterTitleText = 15873;
constexpr uint32_t kPrologueTitleText = 16202;
constexpr uint32_t kChapterPauseText = 0xF0050C;
constexpr uint32_t kTextPauseText = 0xF00510;

CString ChapterString(uint32_t strref)
{
    CStringTableEntry entry;
    if (g_pTarvonPellix)
        g_pTarvonPellix->m_stringTable.Fetch(strref, entry);
    return entry.m_text;
}

// The table's default value: the text it names, and the number read from
// its front.
CString TableDefault(const CString& name, int32_t& number)
{
    C2DATable table;
    table.Load(CResRef(name.GetString()));
    // Zeroed first because sscanf leaves the number untouched when the text does not begin with
    // digits. "12" gives 12, while "*PIC" gives 0.
    number = 0;
    std::sscanf(table.GetDefault().GetString(), "%d", &number);
    return table.GetDefault();
}

} // namespace

// The held paragraph list marks a text as being on show. Signal, narration stop and index reset
// all hang on it, so a second call in a row sends no second answer. With tell false the text is
// dropped silently, which is what the loaders want when they replace one text by another.
void CScreenChapter::ClearText(bool tell)
{
    if (m_pParagraphs) {
        m_pParagraphs.reset();
        // Only a client of a session answers; the host takes these answers in its own wait.
        if (tell)
            if (CGameMessenger* messenger = GameGetMessenger(); messenger && messenger->IsClientOfSession())
                messenger->SendSignal('S', '1');
        m_narration.Stop();
        m_nNarrationIndex = -1;
        m_bRendered = 0;
    }
    m_images.clear();
    m_nImageIndex = 0;
    m_nImageTimer = 0;
}

// Returns true only with at least one entry held. The callers here run ClearText first, since the
// return without a game leaves an earlier list in place.
bool CScreenChapter::LoadText(const CString& name)
{
    m_bRendered = 0;
    m_sTextTable = name;
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    // Whole tenths are passed on, the remainder dropped: a stored 125 becomes 12.
    const int32_t reputation = game->m_nReputation / 10;
    // These stand in when the first character does not resolve to a creature, so the table can
    // still be searched.
    uint8_t race = 1, cls = 2;
    if (const CGameSprite* protagonist = game->ResolveCreature(game->m_characters[0])) {
        race = protagonist->GetAIType().m_race;
        cls = protagonist->GetAIType().GetClass();
    }
    m_pParagraphs.reset(game->m_ruleTables.GetChapterTextList(name, race, cls, reputation, m_spell));
    m_nSong = game->m_ruleTables.GetChapterSong(name);
    // The pictures call gets a copy, so whatever it does to its argument, m_spell keeps the value
    // FinishDream later reads.
    CResRef unused = m_spell;
    CTypedPtrList<CPtrList, CResRef*> pictures;
    game->m_ruleTables.GetChapterPictures(name, race, cls, reputation, unused, pictures);
    m_images.clear();
    // The picture list owns nothing: each entry is copied into m_images and then deleted here, or
    // it would leak.
    while (!pictures.IsEmpty()) {
        CResRef* picture = pictures.RemoveHead();
        m_images.push_back(*picture);
        delete picture;
    }
    // An empty list is dropped like a missing one, so that ClearText later sees no text and sends
    // no answer for it.
    if (!m_pParagraphs || m_pParagraphs->IsEmpty()) {
        m_pParagraphs.reset();
        return false;
    }
    return true;
}

// Besides the picture this builds the scrolling text from m_pParagraphs, so LoadText has to come
// first. Without paragraphs the scroll is set to an empty text.
void CScreenChapter::SetBackground(int32_t number)
{
    // Each path leaves the Lua stack as it was: a successful call removes the function and its
    // argument, a failed one leaves a message that is popped after logging, and a global that is
    // no function is popped unused.
    if (lua_State* L = PellixGetLua()) {
        lua_getglobal(L, "setChapterBackground");
        if (lua_isfunction(L, -1)) {
            lua_pushinteger(L, number);
            if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
                PellixLog("setChapterBackground(%d) failed: %s\n", number, lua_tostring(L, -1));
                lua_pop(L, 1);
            }
        } else {
            lua_pop(L, 1);
        }
    }
    m_nBackground = number;
    CString scroll;
    if (m_pParagraphs) {
        POSITION position = m_pParagraphs->GetHeadPosition();
        bool first = true;
        while (position) {
            const uint32_t strref = m_pParagraphs->GetNext(position);
            // The first entry names the text; it is not a paragraph.
            if (first) {
                first = false;
                continue;
            }
            // The blank line goes between paragraphs, not before the first: entries 100, 101, 102
            // give the text of 101, a blank line, then the text of 102.
            if (!scroll.IsEmpty())
                scroll += "\n\n";
            scroll += ChapterString(strref);
        }
    }
    uiSetGlobalText("text_CHAPTERSCROLL", scroll.GetString());
    uiSetGlobalInt("text_CHAPTERSCROLL_timeStart", int(PellixGetTicks()));
    uiSetGlobalInt("text_CHAPTERSCROLL_auto", 1);
    // Position 0 is the naming entry skipped above, so 1 is the first real paragraph.
    m_nNarrationIndex = 1;
    m_bAutoScroll = 1;
}

// The menu is pushed and the world unfrozen whether or not a text was loaded; the result tells the
// caller which it was.
bool CScreenChapter::LoadChapterText(const CString& name)
{
    m_nEngineState = kStateChapter;
    const CVariable* chapter = GameFindGlobal("CHAPTER");
    // A missing variable counts as chapter 0, which takes the prologue title; 40 would be held at
    // 31.
    m_nChapter = std::clamp<int32_t>(chapter ? chapter->m_intValue : 0, 0, 31);
    if (g_engineIdentity.engineMode == 2) {
        CString title;
        if (m_nChapter > 0) {
            CString number;
            number.Format("%d", m_nChapter);
            // The token has to be in place before the title is fetched on the next step, or the
            // title could not carry this chapter's number.
            if (g_pTarvonPellix)
                g_pTarvonPellix->m_stringTable.m_tokens.SetAt("CurrentChapter", number.GetString());
            title = ChapterString(kChapterTitleText);
        } else {
            title = ChapterString(kPrologueTitleText);
        }
        // Set as a value: a quote in a string must not end or run as Lua.
        uiSetGlobalText("text_CHAPTERSCROLL_title", title.GetString());
    }
    ClearText(false);
    bool loaded = false;
    if (!name.IsEmpty() && LoadText(name)) {
        loaded = true;
        const CVasGame* game = GameGetGame();
        SetBackground(game && game->m_bArenaCampaign ? kArenaBackground : m_nChapter);
    }
    uiPushMenu("CHAPTER");
    if (CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr)
        world->m_bFrozen = 0;
    return loaded;
}

// Picks one of three displays. A text that is empty or names no mosaic gives the numbered
// background, an existing mosaic name gives the mosaic one, and image mode gives the epilogue menu
// with its song. The caller has already removed the '*' from the text.
void CScreenChapter::ShowTableText(const CString& text, bool imageMode, int32_t number)
{
    if (!imageMode && (text.IsEmpty() || !dimmResExists(text.GetString(), kMosaicType))) {
        SetBackground(number + kNumberedBackgrounds);
        uiPushMenu("CHAPTER");
    } else if (!imageMode) {
        SetBackground(kMosaicBackground);
        uiSetGlobalText("chapterBackground", text.GetString());
        uiPushMenu("CHAPTER");
    } else {
        SetBackground(kImageBackground);
        uiSetGlobalText("epilogueImage", text.GetString());
        uiPushMenu("EPILOGUE");
        if (CSoundMixer* mixer = SoundGetMixer())
            mixer->StartSong(kEpilogueSong, 3, 0);
    }
}

bool CScreenChapter::StartTextScreen(const CString& name)
{
    CString table = name;
    m_nEngineState = kStateText;
    if (name.CompareNoCase("25ecred") == 0) {
        m_nEngineState = kStateCredits;
    } else if (name.CompareNoCase("25ecredNORM") == 0) {
        // The plain credits have no table name of their own: they read the same table and differ
        // in the engine state alone.
        m_nEngineState = kStatePlainCredits;
        table = "25ecred";
    }
    int32_t number = 0;
    CString text = TableDefault(table, number);
    const bool imageMode = !text.IsEmpty() && text[0] == '*';
    if (imageMode) {
        text = CString(text.GetString() + 1);
        const bool credits = m_nEngineState == kStateCredits || m_nEngineState == kStatePlainCredits;
        if (!credits)
            if (CSoundMixer* mixer = SoundGetMixer())
                for (int channel : {1, 17, 16})
                    mixer->SetChannelVolume(channel, 0);
    }
    // Follows the reading of the default text and precedes LoadText, which fills the paragraphs
    // and images this call empties. If loading then fails, no menu is pushed.
    ClearText(false);
    if (!LoadText(table))
        return false;
    ShowTableText(text, imageMode, number);
    return true;
}

// Outside a session nothing is held. Inside one, new joins are refused and the world is paused for
// the length of the text.
void CScreenChapter::HoldSessionForText(uint32_t feedbackText)
{
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    CVasGame* game = GameGetGame();
    if (!world || !game || !GameInSession())
        return;
    // Saved before the next line overwrites it, so that the setting can be put back.
    world->m_nTextScreenJoins = game->m_multiplayerSettings.m_acceptJoins;
    game->m_multiplayerSettings.SetAcceptJoins(0, 1);
    m_bSessionHold = 1;
    // An answer left from an earlier event must not count for this one.
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->ForgetSignals('S', '1');
    // Records the pause state from before the toggle below, to tell a pause that was already there
    // from one made for the text.
    world->m_bTextScreenPaused = world->m_bPaused ? 1 : 0;
    world->m_bInTextScreen = 1;
    // The call below toggles, so on a paused world it would start the game again.
    if (world->m_bPaused)
        return;
    GamePostMessage(new CMessageDisplayTextRef(-1, feedbackText, 0xFF, 0xFF, -1, 0, 0, 0, 1, -1, -1));
    CNetwork* network = GameGetNetwork();
    world->TogglePauseGame(0, 1, network ? int32_t(network->GetLocalPlayerID()) : 0, 1, 0);
}

// The variable is written first because LoadChapterText reads the chapter back from it. The hold
// comes before the message: it forgets old answers, and done later it could also forget an answer
// to this very message. An empty name still changes the chapter and tells the others, but opens no
// screen.
void CScreenChapter::StartChapterScreen(uint8_t chapter, const CString& name)
{
    if (CVariable* variable = GameFindGlobal("CHAPTER"))
        variable->m_intValue = chapter;
    if (!name.IsEmpty())
        HoldSessionForText(kChapterPauseText);
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->SendChapterScreen(chapter, name);
    if (name.IsEmpty())
        return;
    LoadChapterText(name);
    if (g_pTarvonPellix != nullptr)
        g_pTarvonPellix->SelectEngine(this);
}

// Keeps the order of StartChapterScreen, hold, message, then screen, but leaves the chapter
// variable alone.
void CScreenChapter::StartTextScreenInGame(const CString& name)
{
    if (!name.IsEmpty())
        HoldSessionForText(kTextPauseText);
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->SendTextScreen(name);
    if (name.IsEmpty())
        return;
    StartTextScreen(name);
    if (g_pTarvonPellix != nullptr)
        g_pTarvonPellix->SelectEngine(this);
}
