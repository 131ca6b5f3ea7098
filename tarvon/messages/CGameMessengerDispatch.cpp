// Received packets: the table of every two-letter packet type with the role
// its direction gives, its length rule and its handler, the one checked
// entry that applies it, the path of 'C' frames, and the blocking pump.
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFactory.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/network/CNetwork.h"

#include <iterator>

namespace {

// The direction decides who may act on a packet; DispatchFrame turns each value into one test of
// this machine's side and the sender's slot. It says nothing of what the sender may change: where
// that matters, the handler looks for itself, as OnUserEntryChangeRequest does.
enum class Role : uint8_t {
    kToHost,   // a client's request: taken only on the host
    kFromHost, // the host's announcement or its reply: only on a client, only from the host
    kAny,      // any machine to the others, or a reply between players
    kHostActs, // sent to all, acted on by the host only
    kByKind,   // the handler decides by the packet's kind
    kBothSides, // on the host from anyone (the handler checks the right), on a client only from the host
};

// Bits that combine in PacketRule::marks, so each new mark needs its own power of two. A rule
// without kExact treats its length as a minimum.
enum : uint8_t {
    kPump = 1,     // also answered by the blocking pump
    kUnlisted = 2, // applied before this machine is listed
    kExact = 4,    // the length must be exactly `length`
};

using Handler = bool (CGameMessenger::*)(int, const uint8_t*, uint32_t);

// One row of kRules. The pair major and minor is the key, and case counts: 'M','n' is the request
// for the difficulty flags and 'M','N' is the answer. The length covers the whole frame, header
// included, so a handler may read that many bytes without checking again; what lies beyond must be
// measured by the handler.
struct PacketRule {
    uint8_t major;
    uint8_t minor;
    Role role;
    uint8_t marks;
    uint16_t length; // exact (kExact) or least frame length
    Handler handler; // null: dropped until its handler is built
};

// The least length of any frame: the mark, the major letter and the minor letter. Rows that add to
// it state their payload size, so kHeader + 17 means a frame of 20 bytes. Rows with a bare number,
// such as 12 for 'M','p', already count the header.
constexpr uint16_t kHeader = PAYLOAD_OFFSET;
// Header and settings body together, 245 bytes. A shorter 'M','S' frame is refused before its
// handler runs; a longer one passes, since the row does not carry kExact.
constexpr uint16_t kSettingsFrame = 3 + 242;

// Every pair a peer may send. Types whose handlers come with their own
// packet families are listed with their role and dropped until then.
const PacketRule kRules[] = {
    {'A', 'n', Role::kToHost, 0, kHeader + 17, &CGameMessenger::OnMapNoteRequest},
    {'A', 'a', Role::kFromHost, 0, kHeader + 17, &CGameMessenger::OnMapNoteUpdate},
    {'A', '1', Role::kToHost, 0, kHeader + 17, &CGameMessenger::OnMapNoteAddRequest},
    {'A', '2', Role::kFromHost, 0, kHeader + 17, &CGameMessenger::OnMapNoteAdd},
    {'B', 'S', Role::kAny, 0, kHeader + 18, &CGameMessenger::OnPlayerState},
    {'D', 'R', Role::kToHost, kPump, kHeader + 1, &CGameMessenger::OnDialogRequest},
    {'D', 'r', Role::kFromHost, 0, kHeader + 1, &CGameMessenger::OnDialogReply},
    {'D', 'K', Role::kFromHost, 0, kHeader, &CGameMessenger::OnDialogKill},
    {'D', 'C', Role::kToHost, 0, kHeader + 1, &CGameMessenger::OnDialogClose},
    {'I', 'R', Role::kAny, kPump, kHeader + 16, &CGameMessenger::OnItemSwapRequest},
    {'I', 'r', Role::kAny, 0, kHeader + 5, &CGameMessenger::OnItemSwapReply},
    {'J', 'r', Role::kToHost, 0, kHeader + 2, &CGameMessenger::OnChapterScreenRequest},
    {'J', 'a', Role::kFromHost, 0, kHeader + 2, &CGameMessenger::OnChapterScreen},
    {'K', 'R', Role::kToHost, 0, kHeader + 1, &CGameMessenger::OnKickRequest},
    {'K', 'H', Role::kFromHost, 0, kHeader, &CGameMessenger::OnKicked},
    {'K', 'S', Role::kFromHost, 0, kHeader + 4, &CGameMessenger::OnPlayerKicked},
    {'M', 'S', Role::kFromHost, kUnlisted, kSettingsFrame, &CGameMessenger::OnSessionSettings},
    {'M', 'D', Role::kToHost, kPump, kHeader, &CGameMessenger::OnSessionSettingsRequest},
    {'M', 'p', Role::kBothSides, 0, 12, &CGameMessenger::OnSetPermissionRequest},
    {'M', 'y', Role::kToHost, 0, 8, &CGameMessenger::OnSetPlayerListedRequest},
    {'M', 'c', Role::kBothSides, 0, 13, &CGameMessenger::OnSetCharacterControllerRequest},
    {'M', 'r', Role::kBothSides, 0, 8, &CGameMessenger::OnSetCharacterReadyRequest},
    {'M', '6', Role::kToHost, 0, 11, &CGameMessenger::OnGoreLimits},
    {'M', 'i', Role::kBothSides, 0, 4, &CGameMessenger::OnSetImportSettingRequest},
    {'M', '9', Role::kBothSides, 0, 4, &CGameMessenger::OnSetSessionOptionRequest},
    {'M', 'j', Role::kBothSides, 0, 4, &CGameMessenger::OnSetAcceptJoinsRequest},
    {'M', 's', Role::kToHost, 0, 6, &CGameMessenger::OnSetCharacterStatusRequest},
    {'M', 'L', Role::kToHost, 0, 4, &CGameMessenger::OnModifyCharactersRequest},
    {'M', 'l', Role::kFromHost, kExact, 4, &CGameMessenger::OnMultiplayerFromInGame},
    {'M', 'a', Role::kFromHost, 0, 4, &CGameMessenger::OnSessionState},
    {'M', 'n', Role::kToHost, kPump, kHeader, &CGameMessenger::OnDifficultyFlagsRequest},
    {'M', 'N', Role::kFromHost, 0, kHeader + 1, &CGameMessenger::OnDifficultyFlags},
    {'N', 'R', Role::kToHost, 0, kHeader + 1, &CGameMessenger::OnMovieRequest},
    {'N', 'E', Role::kToHost, 0, kHeader, &CGameMessenger::OnExportRequest},
    {'N', 'A', Role::kFromHost, 0, kHeader + 1, &CGameMessenger::OnMovie},
    {'O', 'A', Role::kAny, 0, kHeader + 13, &CGameMessenger::OnObjectAdd},
    {'O', 's', Role::kFromHost, 0, kHeader + 8, &CGameMessenger::OnGiveObjectControl},
    {'O', 'c', Role::kToHost, 0, kHeader + 16, &CGameMessenger::OnTakeObjectControl},
    {'O', 'C', Role::kFromHost, 0, kHeader, &CGameMessenger::OnObjectControlChangesFrame},
    {'O', 'D', Role::kFromHost, 0, kHeader + 2, &CGameMessenger::OnObjectDeletes},
    {'O', 'd', Role::kToHost, 0, kHeader + 8, &CGameMessenger::OnObjectDelete},
    {'O', 'P', Role::kFromHost, 0, kHeader, &CGameMessenger::OnObjectPurge},
    {'P', 'U', Role::kAny, kPump, kHeader + 3, &CGameMessenger::OnCharacterUpdateRequest},
    {'P', 'u', Role::kAny, 0, kHeader + 3, &CGameMessenger::OnCharacterUpdate},
    {'P', 'D', Role::kAny, kPump, kHeader + 2, &CGameMessenger::OnCharacterDataRequest},
    {'P', 'd', Role::kAny, kUnlisted, kHeader + 3, &CGameMessenger::OnCharacterData},
    {'Q', 'R', Role::kToHost, 0, kHeader, &CGameMessenger::OnPauseRequest},
    {'Q', 'A', Role::kFromHost, 0, kHeader, &CGameMessenger::OnPauseState},
    {'R', 'D', Role::kToHost, kPump, kHeader, &CGameMessenger::OnResourceRequest},
    {'R', 'R', Role::kFromHost, 0, kHeader, &CGameMessenger::OnResourceReply},
    {'R', 'S', Role::kAny, 0, kHeader + 8, &CGameMessenger::OnLoadArea},
    {'R', 'C', Role::kToHost, 0, kHeader, &CGameMessenger::OnResourceUpload},
    {'S', 'R', Role::kFromHost, 0, kHeader + 1, &CGameMessenger::OnSignalRequest},
    {'S', 'S', Role::kByKind, 0, kHeader + 2, &CGameMessenger::OnSignal},
    {'T', 't', Role::kFromHost, 0, kHeader + 5, &CGameMessenger::OnGameTime},
    {'T', 'c', Role::kToHost, 0, kHeader + 4, &CGameMessenger::OnTimeChangeRequest},
    {'V', 's', Role::kFromHost, kUnlisted, kHeader + 2, &CGameMessenger::OnVersionCheck},
    {'W', 'w', Role::kFromHost, 0, kHeader + 2, &CGameMessenger::OnWeather},
    {'X', 'R', Role::kToHost, kPump, kHeader + 20, &CGameMessenger::OnTravelTransitionRequest},
    {'X', 'r', Role::kFromHost, 0, kHeader + 1, &CGameMessenger::OnTravelTransitionReply},
    {'X', 'A', Role::kFromHost, 0, kHeader + 20, &CGameMessenger::OnTravelTransition},
    {'X', 'P', Role::kToHost, 0, 15, &CGameMessenger::OnAreaTransitionRequest},
    {'b', 'c', Role::kToHost, 0, kHeader + 5, &CGameMessenger::OnBiographyChangeRequest},
    {'b', 'C', Role::kFromHost, 0, kHeader + 5, &CGameMessenger::OnBiographyChange},
    {'c', 's', Role::kFromHost, 0, kHeader, &CGameMessenger::OnSessionCloseVote},
    {'c', 'r', Role::kToHost, 0, kHeader + 1, &CGameMessenger::OnSessionCloseAnswer},
    {'c', 'd', Role::kFromHost, 0, kHeader + 1, &CGameMessenger::OnSessionCloseDecision},
    {'j', 'E', Role::kToHost, 0, kHeader + 14, &CGameMessenger::OnJournalAddRequest},
    {'j', 'd', Role::kToHost, 0, kHeader + 4, &CGameMessenger::OnQuestDoneRequest},
    {'j', 'r', Role::kToHost, 0, kHeader + 4, &CGameMessenger::OnJournalRemoveRequest},
    {'j', 'u', Role::kToHost, 0, kHeader + 23, &CGameMessenger::OnUserEntryAddRequest},
    {'j', 'c', Role::kToHost, 0, kHeader + 13, &CGameMessenger::OnUserEntryChangeRequest},
    {'j', 'A', Role::kFromHost, 0, kHeader + 14, &CGameMessenger::OnJournalAdd},
    {'j', 'D', Role::kFromHost, 0, kHeader + 4, &CGameMessenger::OnQuestDone},
    {'j', 'R', Role::kFromHost, 0, kHeader + 4, &CGameMessenger::OnJournalRemove},
    {'j', 'U', Role::kFromHost, 0, kHeader + 23, &CGameMessenger::OnUserEntryAdd},
    {'j', 'C', Role::kFromHost, 0, kHeader + 13, &CGameMessenger::OnUserEntryChange},
    {'k', 's', Role::kFromHost, 0, kHeader + 1, &CGameMessenger::OnAreaReleaseVote},
    {'k', 'r', Role::kToHost, 0, kHeader + 2, &CGameMessenger::OnAreaReleaseVoteAnswer},
    {'k', 'd', Role::kFromHost, 0, kHeader + 2, &CGameMessenger::OnAreaReleaseDecision},
    {'m', 'r', Role::kToHost, 0, kHeader + 4, &CGameMessenger::OnWorldMapRequest},
    {'m', 'c', Role::kToHost, 0, kHeader, &CGameMessenger::OnWorldMapClose},
    {'m', 's', Role::kFromHost, 0, kHeader + 9, &CGameMessenger::OnWorldMapStatus},
    {'m', 'Q', Role::kHostActs, 0, kHeader + 13, &CGameMessenger::OnTravelRequest},
    {'m', 'a', Role::kFromHost, 0, kHeader + 13, &CGameMessenger::OnTravel},
    {'m', 'R', Role::kAny, 0, kHeader + 2, &CGameMessenger::OnWorldMapAreaVisible},
    {'p', 'R', Role::kToHost, 0, kHeader + 49, &CGameMessenger::OnPartyRequest},
    {'p', 'A', Role::kFromHost, 0, kHeader + 49, &CGameMessenger::OnPartyState},
    {'p', 'P', Role::kFromHost, 0, kHeader, &CGameMessenger::OnPickPartyEnd},
    {'q', 'r', Role::kToHost, 0, kHeader, &CGameMessenger::OnPickPartyRequest},
    {'q', 's', Role::kFromHost, 0, kHeader + 1, &CGameMessenger::OnPickPartyStart},
    {'r', 'R', Role::kToHost, 0, kHeader + 10, &CGameMessenger::OnRestRequest},
    {'r', 'A', Role::kFromHost, 0, kHeader + 11, &CGameMessenger::OnRestStart},
    {'s', 'R', Role::kToHost, 0, kHeader, &CGameMessenger::OnSyncPointRequest},
    {'s', 'P', Role::kFromHost, 0, kHeader, &CGameMessenger::OnSyncPointRelease},
    {'t', 'r', Role::kToHost, 0, kHeader + 1, &CGameMessenger::OnTextScreenRequest},
    {'t', 'a', Role::kFromHost, 0, kHeader + 1, &CGameMessenger::OnTextScreen},
    {'t', 'c', Role::kFromHost, 0, kHeader, &CGameMessenger::OnTextScreenContinue},
    {'x', 'R', Role::kToHost, kPump, kHeader + 17, &CGameMessenger::OnMoveToAreaRequest},
    {'x', 'r', Role::kFromHost, 0, kHeader + 1, &CGameMessenger::OnMoveToAreaReply},
    {'x', 'A', Role::kFromHost, 0, kHeader + 17, &CGameMessenger::OnRegionTravel},
};

// A linear search in which the first matching row wins, so a second row for the same pair would
// never be reached. The result points into the constant table and stays valid for the whole run.
const PacketRule* FindRule(uint8_t major, uint8_t minor)
{
    // Both letters must match, because many types share a major letter and differ in the minor
    // letter only.
    for (const PacketRule& rule : kRules)
        if (rule.major == major && rule.minor == minor)
            return &rule;
    // Null means that no packet has this pair. It also covers 'C' frames, which have no row here
    // and are sorted out by DispatchFrame before the search.
    return nullptr;
}

// The pump's request types, in the order it serves them.
const uint8_t kPumpOrder[][2] = {{'R', 'D'}, {'M', 'D'}, {'P', 'U'}, {'P', 'D'}, {'I', 'R'},
                                 {'D', 'R'}, {'X', 'R'}, {'x', 'R'}, {'M', 'n'}};

// The host is known by its slot alone, so the slot handed to DispatchFrame must be the one the
// frame really came from.
bool FromHost(const CNetwork* network, int senderSlot)
{
    // A negative host slot means that there is no host to compare with. Then nobody counts as the
    // host and a client refuses every kFromHost and kBothSides packet.
    const int host = network->GetHostSlot();
    return host >= 0 && senderSlot == host;
}

} // namespace

// True for the few types marked kUnlisted. A pair that is missing from the table gives false, so
// an unknown type is not let through early.
bool CGameMessenger::IsAcceptedBeforeListing(uint8_t major, uint8_t minor)
{
    const PacketRule* rule = FindRule(major, minor);
    return rule && (rule->marks & kUnlisted);
}

// This reads the kPump mark, while ServiceBlockingMessages walks kPumpOrder. A type added to one
// must be added to the other as well, or the two will disagree about what the pump answers.
bool CGameMessenger::IsPumpType(uint8_t major, uint8_t minor)
{
    const PacketRule* rule = FindRule(major, minor);
    return rule && (rule->marks & kPump);
}

// Lets a caller walk the table by counting up from 0 until false comes back. The three outputs are
// written on success only and must not be null.
bool CGameMessenger::GetPacketRow(int index, uint8_t* pMajor, uint8_t* pMinor, bool* pHandled)
{
    // The negative test comes first: cast to size_t, -1 would turn into a huge number, which the
    // second test catches too, but the int comparison keeps the cast meaningful.
    if (index < 0 || size_t(index) >= std::size(kRules))
        return false;
    // A row with a null handler is still reported, with *pHandled false, so a caller can tell a
    // listed but dropped type from an index past the end.
    const PacketRule& rule = kRules[index];
    *pMajor = rule.major;
    *pMinor = rule.minor;
    *pHandled = rule.handler != nullptr;
    return true;
}

// The checks run in a fixed order: session, header, slot, type, role, length, handler. Each relies
// on the ones before it, and a handler may therefore assume a live multiplayer session, a sender
// slot in range and its row's length. The result is the handler's own, so false can mean a refused
// frame or a change that was not applied. The frame stays the caller's.
bool CGameMessenger::DispatchFrame(int senderSlot, const uint8_t* frame, uint32_t length)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !frame)
        return false;
    // The length is tested before frame[0] is read; the three header bytes may be read freely from
    // here on.
    if (length < kHeader || frame[0] != FRAME_MARK) {
        PellixLog("Refused frame of %u bytes from slot %d: %s", unsigned(length), senderSlot,
                  length < kHeader ? "shorter than its 3-byte header" : "it does not start with the frame mark");
        return false;
    }
    // Later code asks the network for this slot's name and player ID, so a number outside 0 to
    // kMaxPlayers - 1 stops here.
    if (senderSlot < 0 || senderSlot >= CNetwork::kMaxPlayers)
        return false;
    // 'C' frames rebuild a message object instead of calling a handler from the table, and they
    // have a check of their own for who may send them.
    if (frame[FRAME_MAJOR_OFFSET] == MESSAGE_MAJOR_TYPE)
        return RunMessageFrame(senderSlot, frame, length);
    const uint8_t major = frame[FRAME_MAJOR_OFFSET];
    const uint8_t minor = frame[FRAME_SUBTYPE_OFFSET];
    const PacketRule* rule = FindRule(major, minor);
    // The table search and the handler test share one exit; the log line keeps them apart. The
    // bytes are printed in hex since an unknown pair need not be printable letters.
    if (!rule || !rule->handler) {
        PellixLog("Refused packet 0x%02X,0x%02X of %u bytes from slot %d: %s", major, minor, unsigned(length),
                  senderSlot, rule ? "this build does not handle that type" : "no packet has that type");
        return false;
    }
    // Read once, before the handler runs, as a handler may change the session.
    const bool host = m_pNetwork->IsHosting();
    bool accepted = true;
    const char* why = "";
    switch (rule->role) {
    case Role::kToHost:
    case Role::kHostActs:
        // kHostActs packets reach clients too, because they are sent to all. A client ends up here
        // with accepted false, logs the refusal and leaves the act to the host.
        accepted = host;
        why = "only the host takes it";
        break;
    case Role::kFromHost:
        // The host refuses its own kind of announcement from anyone; a client takes it only if the
        // sender sits in the host's slot. A client in slot 2 with the host in slot 0 thus drops an
        // 'M','N' from slot 1.
        accepted = !host && FromHost(m_pNetwork, senderSlot);
        why = "only a client takes it, from the host";
        break;
    case Role::kBothSides:
        // On the host every sender passes this test, so the handler has to check whether that
        // player has the right to ask.
        accepted = host || FromHost(m_pNetwork, senderSlot);
        why = "a client takes it from the host only";
        break;
    // No side is excluded here. The handler must tell from the packet's content or the sender's
    // slot whether it applies.
    case Role::kAny:
    case Role::kByKind:
        break;
    }
    if (!accepted) {
        PellixLog("Refused packet '%c','%c' of %u bytes from slot %d: %s", rule->major, rule->minor, unsigned(length),
                  senderSlot, why);
        return false;
    }
    // With kExact both shorter and longer frames fail: 'M','l' must have 4 bytes, so 5 are
    // refused. Without it only shorter ones fail: 'D','R' needs 4 and takes 40. A packet with a
    // text or an item passes on its fixed part alone, so its handler measures the rest.
    if ((rule->marks & kExact) ? length != rule->length : length < rule->length) {
        PellixLog("Refused packet '%c','%c' from slot %d: %u bytes, it needs %s %u", rule->major, rule->minor,
                  senderSlot, unsigned(length), (rule->marks & kExact) ? "exactly" : "at least",
                  unsigned(rule->length));
        return false;
    }
    // The handler runs inside this call and the caller frees the frame afterwards, so a handler
    // copies whatever it wants to keep.
    return (this->*rule->handler)(senderSlot, frame, length);
}

// Rebuilds the message from the frame and runs it at once. True means that it was read in full and
// run. The entry checks of DispatchFrame are repeated, so a direct call is held to the same rules.
bool CGameMessenger::RunMessageFrame(int senderSlot, const uint8_t* frame, uint32_t length)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !frame || senderSlot < 0 || senderSlot >= CNetwork::kMaxPlayers)
        return false;
    if (length < kHeader || frame[0] != FRAME_MARK || frame[FRAME_MAJOR_OFFSET] != MESSAGE_MAJOR_TYPE) {
        PellixLog("Refused 'C' frame of %u bytes from slot %d: %s", unsigned(length), senderSlot,
                  length < kHeader ? "shorter than its 3-byte header" : "its first bytes are not 0xFF 'C'");
        return false;
    }
    // Taken from one byte, so it lies between 0 and 255 and only the upper bound needs a test
    // below.
    const int subtype = frame[FRAME_SUBTYPE_OFFSET];
    // The heartbeat only keeps the session alive; it is never rebuilt.
    if (subtype == CMessageHeartbeat::kSubtype)
        return false;
    if (subtype >= kMessageSubtypeCount) {
        PellixLog("Refused 'C' frame of subtype %d (%u bytes) from slot %d: no message has that subtype", subtype,
                  unsigned(length), senderSlot);
        return false;
    }
    // The message is created with this storage and must be released with it. Every return after a
    // successful creation has to call ReleaseMessage first, while the storage is still in scope.
    CMessageStorage storage;
    CMessage* message = CreateMessageOfSubtypeIn(subtype, storage);
    if (!message)
        return false;
    // Only an object's controller announces its changes to the others: a
    // frame of that kind naming another player's object is forged.
    const int32_t routing = message->GetRoutingClass();
    // Other routing classes, and subtypes that carry no object reference, skip this test: their
    // first payload bytes are not a controller pair and comparing them would refuse good frames.
    if ((routing == ROUTE_CONTROLLED_ALL || routing == ROUTE_CONTROLLED_OTHERS) && MessageSubtypeHasReference(subtype)) {
        // A reader of its own looks ahead at the pair. Unmarshal gets the whole frame again below,
        // so nothing is consumed for it.
        CMessageFrameReader reader(frame, length);
        uint32_t controller = 0;
        int32_t remote = 0;
        const uint32_t sender = m_pNetwork->GetPlayerID(senderSlot);
        // The pair (0, -1) names no object, so it forges nothing: the class's
        // own reading decides whether it may run without one.
        const bool read = reader.U32(controller);
        // The second number is read only if the first is 0. With sender 7, a pair starting with 7
        // goes on, one starting with 9 is refused, (0, -1) goes on and (0, 5) is refused.
        const bool nullPair = read && controller == 0 && reader.I32(remote) && remote == -1;
        if (!nullPair && (!read || controller != sender)) {
            // A recorded refusal means that the frame ended inside the pair, so the reader's
            // reason is logged; otherwise the pair was readable and names someone other than the
            // sender.
            if (reader.GetRefusal().kind != CFrameRefusal::kNone) {
                char reason[160];
                FormatFrameRefusal(reader.GetRefusal(), reason, sizeof reason);
                PellixLog("Refused 'C' frame %s (subtype %d, %u bytes) from slot %d: %s", MessageClassName(subtype),
                          subtype, unsigned(length), senderSlot, reason);
            } else
                PellixLog("Refused 'C' frame %s (subtype %d, %u bytes) from slot %d: its controller pair names "
                          "player %u, not its sender, player %u",
                          MessageClassName(subtype), subtype, unsigned(length), senderSlot, unsigned(controller),
                          unsigned(sender));
            ReleaseMessage(message, storage);
            return false;
        }
    }
    // Must come before Unmarshal, since the failure branch reads the reason back through
    // GetFrameRefusal.
    BeginFrameRefusals();
    // Only the value 1 counts as read; with anything else the message is not run, so a half-filled
    // one changes nothing through Run.
    const bool run = message->Unmarshal(frame, length) == 1;
    if (run) {
        message->Run();
    } else {
        char reason[160];
        FormatFrameRefusal(GetFrameRefusal(), reason, sizeof reason);
        PellixLog("Refused 'C' frame %s (subtype %d, %u bytes) from slot %d: %s", MessageClassName(subtype), subtype,
                  unsigned(length), senderSlot, reason);
    }
    ReleaseMessage(message, storage);
    return run;
}

// Takes at most one waiting frame of the type. Slots are tried from 0 upwards, so the lowest slot
// is served first. The caller owns the returned buffer and frees it with delete[]; the sender slot
// is set only when a frame comes back.
uint8_t* CGameMessenger::FetchMessageFromAnyPlayer(uint8_t major, uint8_t minor, int* pSenderSlot, uint32_t* pLength)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer())
        return nullptr;
    m_pNetwork->PumpMessages();
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        if (!m_pNetwork->IsPlayerSlotActive(slot))
            continue;
        // Waiting frames are looked up by player name, so the slot is turned into a name for each
        // try.
        CString name;
        m_pNetwork->GetPlayerName(slot, name);
        if (uint8_t* frame = m_pNetwork->FetchSpecificMessage(name, major, minor, pLength)) {
            *pSenderSlot = slot;
            return frame;
        }
    }
    return nullptr;
}

// One pass serves at most one frame of each type in kPumpOrder; further ones wait for the next
// call. WaitForReply calls this again and again, which lets this machine answer others while it
// waits for its own reply.
void CGameMessenger::ServiceBlockingMessages()
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer())
        return;
    // OnItemSwapRequest reads this flag and turns swaps down while it is set, so it must be
    // cleared on every way out after this point.
    m_bPumping = 1;
    m_pNetwork->PumpMessages();
    for (const auto& type : kPumpOrder) {
        int slot = -1;
        uint32_t length = 0;
        uint8_t* frame = FetchMessageFromAnyPlayer(type[0], type[1], &slot, &length);
        if (!frame)
            continue;
        DispatchFrame(slot, frame, length);
        delete[] frame;
        // A handler may have ended the session. Leaving by break and not by return lets the flag
        // be cleared below.
        if (!m_pNetwork->IsMultiplayer())
            break;
    }
    m_bPumping = 0;
}

// Blocks until the named player's packet of this type is there, then applies it. With maxPumps 0
// there is no limit, so the other side has to answer even when it refuses. With maxPumps 2 the
// pump runs twice and the reply is looked for a third time before giving up.
bool CGameMessenger::WaitForReply(const CString& name, uint8_t major, uint8_t minor, uint32_t maxPumps)
{
    for (uint32_t pumps = 0;; ++pumps) {
        // Tested anew on each pass, because the pump or the handlers it runs can close the session
        // or drop the player.
        if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || m_pNetwork->FindPlayerSlotByName(name, false) < 0)
            return false;
        // Peeking leaves the frame in the queue; it is taken once, after the loop.
        if (m_pNetwork->PeekSpecificMessage(name, major, minor))
            break;
        if (maxPumps != 0 && pumps >= maxPumps)
            return false;
        if (BlockingWaitEnds("Reply wait"))
            return false;
        // Without this, two machines each waiting for the other's answer would both stand still.
        ServiceBlockingMessages();
        BlockingWaitPause();
    }
    const int slot = m_pNetwork->FindPlayerSlotByName(name, false);
    uint32_t length = 0;
    uint8_t* frame = m_pNetwork->FetchSpecificMessage(name, major, minor, &length);
    if (!frame)
        return false;
    // The reply goes through the same role and length checks as any other packet. A reply that
    // arrives but is refused gives false, just like none at all.
    const bool applied = DispatchFrame(slot, frame, length);
    delete[] frame;
    return applied;
}
