// Chapter and text screens and world-map areas shown by scripts
// (CGameMessenger.h): a client's request goes to the host ('J','r',
// 't','r'), the host's announcement to everybody ('J','a', 't','a'); a
// world-map area change is told by whichever machine made it ('m','R').
// Names travel as a length byte and at most eight characters.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenWorld.h"

#include <vector>

namespace {

// Carries chapter, text, movie and world-map changes between the machines of a session. The
// sending methods check this machine's role, build a payload with PutScreenName and hand it to the
// network; the handlers read the name back with TakeScreenName before they touch any game state.
// On the host a request handler either starts the screen or, while HostIsBusy holds, leaves the
// request with the world screen. A handler returns false for a frame it cannot read, but true for
// a request it passes over on purpose or has no screen for.
constexpr uint32_t kScreenNameMax = 8;

// Appends the name as its length byte and characters; false (nothing
// appended) for a name longer than its field.
bool PutScreenName(std::vector<uint8_t>& out, const CString& name)
{
    const uint32_t length = uint32_t(name.GetLength());
    if (length > kScreenNameMax)
        return false;
    // "AR0100" becomes the byte 6 and six characters, seven bytes in all; an empty name is the
    // single byte 0, which is valid and which some handlers treat as a case of its own.
    out.push_back(uint8_t(length));
    out.insert(out.end(), name.GetString(), name.GetString() + length);
    return true;
}

// Reads a name at `at`: false, with a log line naming the packet, when the
// frame ends first or the name is longer than its field.
bool TakeScreenName(const uint8_t* frame, uint32_t length, uint32_t& at, CString& name, const char* what)
{
    if (at >= length) {
        PellixLog("%s packet of %u bytes: no name; dropped\n", what, length);
        return false;
    }
    const uint32_t size = frame[at++];
    // The first check left `at` below `length`, so after the increment the subtraction cannot
    // wrap. With 10 bytes and the length byte at index 3, `at` is now 4 and a size of 6 still
    // fits, while 7 is refused.
    if (size > kScreenNameMax || size > length - at) {
        PellixLog("%s packet of %u bytes: a name of %u characters does not fit; dropped\n", what, length, size);
        return false;
    }
    // The characters have no terminator in the frame, so the size has to be passed along.
    name = CString(reinterpret_cast<const char*>(frame + at), int(size));
    // Leaves `at` on the first byte behind the name, where OnWorldMapAreaVisible goes on to read
    // its value.
    at += size;
    return true;
}

CScreenChapter* MessengerChapterScreen()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenChapter : nullptr;
}

CScreenWorld* MessengerWorldScreen()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

// The host keeps a request while the game is busy (a dialog, the dialog
// lock, players still awaited); its upkeep starts it later.
bool HostIsBusy()
{
    const CScreenWorld* world = MessengerWorldScreen();
    // Without a world screen the host counts as free. A true result therefore proves that the
    // screen exists, and the chapter and text handlers use the pointer in that branch without
    // testing it.
    return world != nullptr && !world->IsFreeForSharedEvent();
}

} // namespace

bool CGameMessenger::IsClientOfSession() const
{
    // The host's slot must be known as well, because the requests are addressed to the host's
    // player id.
    return m_pNetwork != nullptr && m_pNetwork->IsMultiplayer() && !m_pNetwork->IsHosting()
           && m_pNetwork->GetHostSlot() >= 0;
}

bool CGameMessenger::IsHostOfSession() const
{
    return m_pNetwork != nullptr && m_pNetwork->IsMultiplayer() && m_pNetwork->IsHosting();
}

bool CGameMessenger::RequestChapterScreen(uint8_t chapter, const CString& name)
{
    // The braces make a vector of one element holding the chapter number; parentheses would make
    // `chapter` zero bytes instead. The name is appended behind it, so the chapter is the first
    // payload byte.
    std::vector<uint8_t> payload{chapter};
    if (!IsClientOfSession() || !PutScreenName(payload, name))
        return false;
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'J', 'r', payload.data(), uint32_t(payload.size()));
}

bool CGameMessenger::SendChapterScreen(uint8_t chapter, const CString& name)
{
    std::vector<uint8_t> payload{chapter};
    if (!IsHostOfSession() || !PutScreenName(payload, name))
        return false;
    return m_pNetwork->SendPacket(0, 'J', 'a', payload.data(), uint32_t(payload.size()));
}

bool CGameMessenger::OnChapterScreenRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    // Skips the chapter byte, which is read only once the whole frame has proved readable.
    uint32_t at = PAYLOAD_OFFSET + 1;
    CString name;
    if (length <= PAYLOAD_OFFSET || !TakeScreenName(frame, length, at, name, "Chapter screen request"))
        return false;
    const uint8_t chapter = frame[PAYLOAD_OFFSET];
    // With CHAPTER at 3, requests for 2 or 3 end here as handled and only 4 or more goes on. If
    // the variable does not exist, nothing is held back.
    const CVariable* current = GameFindGlobal("CHAPTER");
    // A chapter already reached is not shown again.
    if (current != nullptr && chapter <= current->m_intValue)
        return true;
    if (HostIsBusy()) {
        MessengerWorldScreen()->RequestChapterScreen(chapter, name);
        return true;
    }
    if (CScreenChapter* screen = MessengerChapterScreen())
        screen->StartChapterScreen(chapter, name);
    return true;
}

bool CGameMessenger::OnChapterScreen(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    uint32_t at = PAYLOAD_OFFSET + 1;
    CString name;
    if (length <= PAYLOAD_OFFSET || !TakeScreenName(frame, length, at, name, "Chapter screen"))
        return false;
    // Set before the name is looked at, so an announcement with an empty name still moves the
    // chapter on without showing a screen. The host's number is taken as it is, without the
    // comparison made for a request.
    if (CVariable* variable = GameFindGlobal("CHAPTER"))
        variable->m_intValue = frame[PAYLOAD_OFFSET];
    CScreenChapter* screen = MessengerChapterScreen();
    if (!name.IsEmpty() && screen != nullptr) {
        // The text is loaded before the switch, so that the chapter screen already has its content
        // when it becomes the active engine.
        screen->LoadChapterText(name);
        g_pTarvonPellix->SelectEngine(screen);
    }
    return true;
}

bool CGameMessenger::RequestTextScreen(const CString& name)
{
    std::vector<uint8_t> payload;
    if (!IsClientOfSession() || !PutScreenName(payload, name))
        return false;
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 't', 'r', payload.data(), uint32_t(payload.size()));
}

bool CGameMessenger::SendTextScreen(const CString& name)
{
    std::vector<uint8_t> payload;
    if (!IsHostOfSession() || !PutScreenName(payload, name))
        return false;
    return m_pNetwork->SendPacket(0, 't', 'a', payload.data(), uint32_t(payload.size()));
}

bool CGameMessenger::OnTextScreenRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    uint32_t at = PAYLOAD_OFFSET;
    CString name;
    if (!TakeScreenName(frame, length, at, name, "Text screen request"))
        return false;
    // Unlike a chapter request, a text request is not compared with any progress variable, so the
    // same text can be asked for again.
    if (HostIsBusy()) {
        MessengerWorldScreen()->RequestTextScreen(name);
        return true;
    }
    if (CScreenChapter* screen = MessengerChapterScreen())
        screen->StartTextScreenInGame(name);
    return true;
}

bool CGameMessenger::OnTextScreen(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    uint32_t at = PAYLOAD_OFFSET;
    CString name;
    if (!TakeScreenName(frame, length, at, name, "Text screen"))
        return false;
    CScreenChapter* screen = MessengerChapterScreen();
    if (name.IsEmpty()) {
        // Nothing to show: the host is told this machine is ready.
        SendSignal('S', '1');
        return true;
    }
    if (screen != nullptr) {
        // As with chapters, the screen is given its text first and made active afterwards.
        screen->StartTextScreen(name);
        g_pTarvonPellix->SelectEngine(screen);
    }
    return true;
}

bool CGameMessenger::SendTextScreenContinue()
{
    if (!IsHostOfSession())
        return false;
    // The message is the letter pair alone; OnTextScreenContinue reads nothing from the frame.
    return m_pNetwork->SendPacket(0, 't', 'c', nullptr, 0);
}

bool CGameMessenger::OnTextScreenContinue(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot, (void)frame, (void)length;
    // Only a screen waiting for it takes the continue: a late one must not
    // end the next screen's wait before it began.
    if (CScreenChapter* screen = MessengerChapterScreen(); screen && screen->m_bWaiting)
        screen->m_bContinueReceived = 1;
    return true;
}

bool CGameMessenger::RequestMovie(const CResRef& name)
{
    std::vector<uint8_t> payload;
    if (!IsClientOfSession() || !PutScreenName(payload, name.GetResRefStr()))
        return false;
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'N', 'R', payload.data(), uint32_t(payload.size()));
}

bool CGameMessenger::SendMovie(const CResRef& name)
{
    std::vector<uint8_t> payload;
    if (!IsHostOfSession() || !PutScreenName(payload, name.GetResRefStr()))
        return false;
    return m_pNetwork->SendPacket(0, 'N', 'A', payload.data(), uint32_t(payload.size()));
}

// Only the first seven characters are compared with the day and night names, and case is ignored,
// so "NITEDAY" and "dayniteb" are both answered with true and not passed on to the other players.
bool CGameMessenger::OnMovieRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    uint32_t at = PAYLOAD_OFFSET;
    CString name;
    if (!TakeScreenName(frame, length, at, name, "Movie request"))
        return false;
    // Every machine plays the day and night movies by itself.
    if (name.Left(7).CompareNoCase("NITEDAY") == 0 || name.Left(7).CompareNoCase("DAYNITE") == 0)
        return true;
    CScreenWorld* world = MessengerWorldScreen();
    // Tested once for both branches below, since waiting and immediate movies both go through the
    // world screen.
    if (world == nullptr)
        return true;
    if (HostIsBusy())
        world->RequestMovie(CResRef(name.GetString()));
    else
        world->StartMovieForAll(CResRef(name.GetString()));
    return true;
}

bool CGameMessenger::OnMovie(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    uint32_t at = PAYLOAD_OFFSET;
    CString name;
    if (!TakeScreenName(frame, length, at, name, "Movie"))
        return false;
    // Plays the movie on this machine only; the host has already told the others, so nothing is
    // sent on from here.
    if (CScreenWorld* world = MessengerWorldScreen())
        world->StartMovie(CResRef(name.GetString()), 1, 0);
    return true;
}

bool CGameMessenger::SendWorldMapAreaVisible(const CString& area, uint8_t value)
{
    std::vector<uint8_t> payload;
    // Neither role helper fits here, because the host and the clients may all send this; being in
    // a multiplayer session is enough.
    if (m_pNetwork == nullptr || !m_pNetwork->IsMultiplayer() || !PutScreenName(payload, area))
        return false;
    // The value follows the name, so its place depends on the name's length: "AR1000" with value 1
    // is the byte 6, six characters and the byte 1.
    payload.push_back(value);
    return m_pNetwork->SendPacket(0, 'm', 'R', payload.data(), uint32_t(payload.size()));
}

bool CGameMessenger::OnWorldMapAreaVisible(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    uint32_t at = PAYLOAD_OFFSET;
    CString area;
    if (!TakeScreenName(frame, length, at, area, "World map area"))
        return false;
    // TakeScreenName accepts a name that ends exactly at the end of the frame, so the value byte
    // needs a check of its own before it is read.
    if (at >= length) {
        PellixLog("World map area packet of %u bytes: no value; dropped\n", length);
        return false;
    }
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return false;
    // Any value other than 0 is stored as 1.
    game->m_worldMap.SetAreaVisible(0, CResRef(area), frame[at] != 0 ? 1 : 0);
    return true;
}
