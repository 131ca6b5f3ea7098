#pragma once
// The session messenger: what the application sets and reads of the
// session (left and closed flags, the players who departed) and the
// operations it asks of it. Sending to other machines goes through the
// network object, which does not carry messages yet.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/messages/CChatLog.h"

#include <cstdint>
#include <vector>

class CItem;
class CNetwork;
class CSessionSettings;

class CGameMessenger {
public:
    static constexpr int kMaxDeparted = 6;

    void SetNetwork(CNetwork* pNetwork) { m_pNetwork = pNetwork; }
    // Removes a named player from the session, never the host: the host
    // tells the others ('K','S') and the player ('K','H') and drops it; a
    // client asks the host ('K','R'). False outside a session, without a
    // host, for the host's own name, or (client) a name over 32 bytes.
    bool KickPlayer(const CString& name);
    // 'K','S' with the player's id to every active player but that one and
    // this machine.
    void SendPlayerKicked(const CString& name);
    // Records the id in the first free entry; always true.
    bool AddDepartedPlayer(uint32_t nPlayerId);
    // Shows the chat lines not shown yet in the world screen; run by the
    // application's frame step in a session.
    void UpdateChatDisplay() { m_chatLog.Flush(); }
    // A line typed by the local player (CGameMessengerChat.cpp): outside a
    // session only the log hears it; "name:text" naming an active player is
    // whispered to that player, anything else said to everybody, under the
    // local player's name unless noLabel. Always true.
    bool SendChatMessage(const CString& line, int32_t noLabel);
    // A chat frame (no frame mark) from any machine, listed or not: refused
    // with a line when its lengths do not add up; a label naming another
    // speaker is replaced by the sender's name.
    bool OnChatMessage(int senderSlot, const uint8_t* frame, uint32_t length);
    CChatLog m_chatLog;

    // 'O','A' to every player: a new object's controller pair, kind and
    // data. Only in a session, not while objects are made on a peer's order.
    void SendObjectAdd(uint32_t nObjectId, uint8_t kind, const uint8_t* data, uint32_t length);
    // The local controller deleted an object: the host queues its removal,
    // a client tells the host ('O','d'). Not on a peer's order.
    void SendObjectDelete(uint32_t nObjectId);
    // Host: sends the remote-id map's queued changes ('O','C') and removals
    // ('O','D') to every player.
    void SendObjectControlChanges();
    // 'O','C' received: taken only on a client and only from the host.
    void OnObjectControlChanges(int nSenderSlot, const uint8_t* payload, uint32_t length);
    // 'B','S' to every player: this machine's loading progress.
    void SendPlayerState();
    // 'T','t' to every player from the host of a session: the game time and
    // whether it jumped (1) or is the periodic notice (0).
    bool SendGameTime(uint32_t nTime, uint8_t bAdvanced);
    // 'T','c' to the host from a client of a session: ticks to add to the
    // game time.
    bool RequestTimeChange(int32_t nTicks);
    // 'T','t' received on a client (CGameMessengerTime.cpp): a jump sets the
    // clock and hands the jump to the world screen's catch-up; a periodic
    // notice corrects a clock more than 5 ticks off.
    bool OnGameTime(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'T','c' received on the host: the clock moves forward by the ticks
    // asked for (and tells everybody); a backward request is refused.
    bool OnTimeChangeRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'M','n' to the host from a client of a session: asks for the story,
    // nightmare and nightmare-bonus flags (CGameMessengerDifficulty.cpp).
    // The answer comes through the dispatcher, or with bWait before the
    // call returns (false when the session or the host ends first).
    bool RequestDifficultyFlags(int32_t bWait);
    // 'M','N' from the host of a session: its difficulty flags byte (bit 0
    // nightmare, 1 story, 2 nightmare bonus gold, 3 nightmare bonus
    // experience) to the named player, or to all, joining ones included.
    bool SendDifficultyFlags(const CString& name);
    // A biography edit of a party slot (CGameMessengerBiography.cpp): a
    // client's request to the host ('b','c'), the host's announcement to
    // every player ('b','C'). Both false outside their role.
    bool RequestBiographyChange(uint32_t slot, const CString& text);
    bool SendBiographyChange(uint32_t slot, const CString& text);
    // The host takes a request only from the player who controls that
    // character slot; a client applies the host's announcement.
    bool OnBiographyChangeRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnBiographyChange(int senderSlot, const uint8_t* frame, uint32_t length);
    // Map notes (CGameMessengerMapNotes.cpp), each carrying the area name,
    // the point (16 bits a coordinate), the text, the colour word and the
    // text reference: a client's change request ('A','n') and add request
    // ('A','1') to the host; the host's change ('A','a') and add ('A','2')
    // to the others. False outside their role, and when the name or the
    // point does not fit its field.
    bool SendMapNoteRequest(const CResRef& area, int32_t x, int32_t y, const CString& text, uint32_t flags,
                            int32_t strRef);
    bool SendMapNoteUpdate(const CResRef& area, int32_t x, int32_t y, const CString& text, uint32_t flags,
                           int32_t strRef);
    bool SendMapNoteAddRequest(const CResRef& area, int32_t x, int32_t y, const CString& text, uint32_t flags,
                               int32_t strRef);
    bool SendMapNoteAdd(const CResRef& area, int32_t x, int32_t y, const CString& text, uint32_t flags,
                        int32_t strRef, uint32_t exceptPlayerId = 0);
    bool OnMapNoteRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnMapNoteUpdate(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnMapNoteAddRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnMapNoteAdd(int senderSlot, const uint8_t* frame, uint32_t length);
    // Journal changes (CGameMessengerJournal.cpp): a client's request to
    // the host ('j','E' add, 'j','d' quest done, 'j','r' remove, 'j','u'
    // player's note, 'j','c' note change) and the host's announcement to
    // all ('j','A', 'j','D', 'j','R', 'j','U', 'j','C'). False outside
    // their role. A client applies an announcement with the journal guard
    // set, so that the change is not sent again.
    bool RequestJournalAdd(uint32_t strref, int32_t chapter, int32_t time, uint16_t type);
    bool SendJournalAdd(uint32_t strref, int32_t chapter, int32_t time, uint16_t type);
    bool RequestQuestDone(uint32_t strref);
    bool SendQuestDone(uint32_t strref);
    bool RequestJournalRemove(uint32_t strref);
    bool SendJournalRemove(uint32_t strref);
    bool RequestUserEntryAdd(const CString& text, uint8_t mask, int32_t chapter, int32_t time, int32_t position,
                             uint16_t type, int32_t strref);
    bool SendUserEntryAdd(const CString& text, uint8_t mask, int32_t chapter, int32_t time, int32_t position,
                          uint16_t type, int32_t strref);
    bool RequestUserEntryChange(const CString& text, uint8_t mask, int32_t chapter, int32_t position);
    bool SendUserEntryChange(const CString& text, uint8_t mask, int32_t chapter, int32_t position);
    bool OnJournalAddRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnJournalAdd(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnQuestDoneRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnQuestDone(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnJournalRemoveRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnJournalRemove(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnUserEntryAddRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnUserEntryAdd(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnUserEntryChangeRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnUserEntryChange(int senderSlot, const uint8_t* frame, uint32_t length);
    // Reads "Client Timeout" of "Multiplayer" (seconds, 31 to 9999; else
    // 200).
    void ReadClientTimeout();
    // The party composition (CGameMessengerPartyState.cpp): a client's
    // change goes to the host ('p','R'; on the host this is the state
    // itself), the host sends the session settings and then the party to
    // all ('p','A'). The six slots and the further list travel as
    // controller pairs; the receiver hands them to the game's party setter.
    bool SendPartyRequest();
    bool SendPartyState();
    bool OnPartyRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnPartyState(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'R','S' to every player: load this area too. The payload is the
    // resource type, the flags (picture, and bit 8 for a shown progress)
    // and the name without a terminator (CGameMessengerLoadArea.cpp).
    bool SendLoadArea(const CString& name, int32_t type, uint32_t flags);
    // 'R','S' received: loads the area in a session (area files only); a
    // payload shorter than its two numbers or with a name longer than eight
    // characters is dropped with a log line.
    bool OnLoadArea(int senderSlot, const uint8_t* frame, uint32_t length);

    // Asks the host to move the party to an area (point, facing, area,
    // entrance). The host keeps the request on the world screen, due in six
    // seconds; a client sends 'X','P' to the host. False outside a session,
    // without a host, or for names longer than their fields.
    bool SendAreaTransitionRequest(const CPoint& point, int16_t facing, const CString& area, const CString& entrance);
    // 'X','P' received on the host: the same as the host's own request.
    bool OnAreaTransitionRequest(int senderSlot, const uint8_t* frame, uint32_t length);

    // Resource transfer (CGameMessengerResources.cpp). A client asks the host
    // for a resource ('R','D'; send) and waits for its answer (wait), pumping
    // and answering others meanwhile; the answer is installed under the same
    // name and type, tagged with the save generation when tag is set. False on
    // the host, outside a session, without a host, for a name of more than 8
    // characters, when the session ends during the wait, or when the host stays
    // silent for m_nClientTimeout seconds.
    bool RequestResource(const CString& name, int32_t type, int32_t send, int32_t wait, int32_t tag);
    // Host: answers 'R','D' with the resource's current bytes ('R','R');
    // a missing resource is answered with none.
    bool OnResourceRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    // Client: installs an 'R','R' answer to a request this machine sent and
    // has not had answered; any other answer is dropped with a log line.
    bool OnResourceData(const uint8_t* frame, uint32_t length, int32_t tag);
    bool OnResourceReply(int senderSlot, const uint8_t* frame, uint32_t length);
    // Host: answers every resource request waiting, during a long load.
    void ServeResourceRequests();
    // Answers the first resource request waiting from any player; false
    // when none was waiting.
    bool ServeOneResourceRequest();
    // One pass of a host's blocking wait for the players: the first
    // resource request waiting is answered and the players' states taken
    // in, so a client that asks for a file while the others load is served.
    void ServeWaitingPlayers();
    // Client: a request for the resource was sent and its answer has not
    // come yet.
    bool IsResourcePending(const CString& name, int32_t type) const;

    // Session settings ('M' family). Requests go from a client to the host
    // (false on the host, outside a session or with no host slot); the
    // host's sends are false on a client.
    bool SendSessionSettings(const CString& name);
    bool RequestSetPermission(const CString& name, int permission, uint8_t value);
    bool RequestSetPlayerListed(int32_t playerId, uint8_t mode);
    bool RequestSetCharacterController(int characterSlot, const CString& name, uint8_t send, uint8_t collectFirst);
    bool RequestSetCharacterReady(int characterSlot, uint8_t value);
    bool SendGoreLimits(int32_t gore, int32_t memoryAccess);
    bool RequestSetImportSetting(uint8_t value);
    bool RequestSetSessionOption(uint8_t value);
    bool RequestSetAcceptJoins(uint8_t value);
    bool RequestSetCharacterStatus(int16_t characterSlot, uint8_t status);
    bool SendMultiplayerFromInGame(uint8_t flag);
    bool SendSessionState(uint8_t value);
    // 'M','L' to the host: the multiplayer screen's character modification.
    bool RequestModifyCharacters(uint8_t value);
    // Lobby characters (CGameMessengerCharacterData.cpp). 'P','D' to the
    // named player asks for the character of a slot; with bWait the answer
    // is applied before the call returns (false when the player or the
    // session ends first, or after the client time-out). 'P','d' carries the
    // slot's party record, creature image, variables, name text and list
    // type, or says the slot is empty; the receiver builds the creature
    // into the slot (the host marks it filled, 11) or empties it (the host
    // marks 12, a client whose slot is in play asks the host again).
    bool RequestCharacterData(const CString& name, int characterSlot, int32_t bWait);
    // A joining client asks the host for a character slot ('P','D' with
    // the 2-byte slot); the answer is left waiting for the caller.
    bool RequestCharacter(int characterSlot);
    bool SendCharacterData(const CString& name, int characterSlot, int32_t hasCharacter);
    bool OnCharacterDataRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnCharacterData(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'P','d' of every chosen slot (all, or the one) to every other active
    // player: the host sends every character, a client the ones it controls.
    void SendAllCharacterData(int32_t all, int characterSlot, int32_t showProgress);
    // Character updates during play (CGameMessengerCharacterUpdate.cpp).
    // 'P','U' asks the player of a network slot for a character slot's
    // creature (leaveScreen: its inventory or store screen closes first);
    // 'P','u' carries the statistics block, variables, animation, script,
    // icons, party record, image, name text and list type, to the named
    // player or, for the empty name, to all. The receiver rebuilds the copy
    // under the same object id; a character controlled here never changes.
    bool SendCharacterUpdateRequest(int characterSlot, int playerSlot, uint8_t leaveScreen);
    bool SendCharacterUpdate(const CString& name, int characterSlot, int32_t hasCharacter);
    bool OnCharacterUpdateRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnCharacterUpdate(int senderSlot, const uint8_t* frame, uint32_t length);
    // Fetches the chosen slots (all, or the one) from their controllers and
    // applies them before returning: re-asked every 8 seconds, a silent
    // controller dropped by the host at the fourth silence; a client whose
    // controller left asks the host.
    void RequestCharacterUpdates(int32_t all, int characterSlot, int32_t showProgress, uint8_t leaveScreen);
    // Pushes the chosen slots to everybody: the host every character, a
    // client the ones it controls.
    void SendCharacterUpdates(int32_t all, int characterSlot, int32_t showProgress);
    // Object control (CGameMessengerObjectControl.cpp). Host: hands an
    // object to a player ('O','s' to it, or takes it itself); nothing when
    // that player controls it already or has no slot.
    void GiveObjectControl(int32_t objectId, uint32_t playerId);
    // Makes this machine the object's controller: the host re-maps it and
    // queues the change, a client asks the host ('O','c').
    void TakeObjectControl(int32_t objectId);
    bool OnGiveObjectControl(int senderSlot, const uint8_t* frame, uint32_t length);
    // Host: re-maps a pair to the sender, which must name itself.
    bool OnTakeObjectControl(int senderSlot, const uint8_t* frame, uint32_t length);
    // Host: hands the objects of the players who left to itself.
    void ProcessDepartedPlayers();
    // Objects made and deleted during play on another machine
    // (CGameMessengerObjectAdd.cpp). 'O','A': builds the announced creature
    // or container in its loaded area and maps the sender's pair to it,
    // once per pair, without announcing it back.
    bool OnObjectAdd(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'O','d' on the host: the sender deleted an object it controls.
    bool OnObjectDelete(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'O','D' on a client: the host lists the pairs deleted everywhere.
    bool OnObjectDeletes(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'O','P' from the host that loads a saved game during a session: every
    // client forgets the old game's objects and the pair map
    // (CGameMessengerObjectPurge.cpp).
    bool SendObjectPurge();
    bool OnObjectPurge(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'R','C' is refused with a line: the host installs nothing a client
    // uploads.
    bool OnResourceUpload(int senderSlot, const uint8_t* frame, uint32_t length);
    // Host: queues the pair of a deleted object for 'O','D' and, unless the
    // host controls it (its own code deletes it), deletes the local copy.
    void DeleteObjectOnHost(int32_t objectId);
    // Item moves with places other machines control
    // (CGameMessengerItemSwap.cpp). 'I','R' asks the controller of an object
    // to move an item between the hand and one of its places ('G'
    // container, 'P' character slot, 'g' backpack, with merge and avoid-swap
    // as the two extra bytes) and waits for 'I','r'; on success the old hand
    // item is queued for deletion and the answer's item held. 0 with strref
    // -1 when the controller leaves or the session ends first.
    int32_t RequestItemSwap(char kind, int32_t objectId, int32_t slot, int32_t count, int32_t arg1, int32_t arg2,
                            CItem** hand, uint32_t& strref);
    // The controller's side: carries the move out (forced) and answers;
    // refused while this machine waits in the blocking pump itself.
    bool OnItemSwapRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool SendItemSwapReply(int playerSlot, int32_t result, const CItem* item, int32_t code);
    bool OnItemSwapReply(int senderSlot, const uint8_t* frame, uint32_t length);
    // The dialog token (CGameMessengerDialog.cpp). RequestDialog: 1 granted
    // (always alone), 0 refused or not possible, 2 asked and not answered
    // yet, 3 busy or no permission; polled until it is not 2.
    int32_t RequestDialog(uint8_t checkPermission);
    bool OnDialogRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnDialogReply(int senderSlot, const uint8_t* frame, uint32_t length);
    // Host: asks the holder to give the token back; a token the host holds
    // itself, or whose holder left, it gives back at once.
    void SendDialogKill();
    bool OnDialogKill(int senderSlot, const uint8_t* frame, uint32_t length);
    // Gives the token back (the host when it holds it, a client by 'D','C')
    // and ends the dialog request. Also when the reply countdown ran out.
    void SendDialogClose();
    bool OnDialogClose(int senderSlot, const uint8_t* frame, uint32_t length);
    // Host, once per world update: a held token that sits unused outside a
    // dialog for more than 28 updates is taken back.
    void UpdateDialogToken();
    // Rests of a session (CGameMessengerRest.cpp): a client's request to
    // the host ('r','R') and the host's announcement to all ('r','A', with
    // the dream it chose, 255 for none). The host starts or defers a
    // requested rest; a client rests with the announced values, guarded
    // so that its rest does not ask the host again.
    bool RequestRest(int32_t hitPointsPerRound, int32_t inn, int32_t showMovie, int32_t roomPrice);
    bool SendRestStart(int32_t dream, int32_t hitPointsPerRound, int32_t inn, int32_t showMovie, int32_t roomPrice);
    bool OnRestRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnRestStart(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'S','S' with a signal's kind and value: kind 'S' from a client goes
    // to the host, any other to all. False outside a session.
    bool SendSignal(uint8_t kind, uint8_t value);
    // The world map (CGameMessengerWorldMap.cpp): the host's open or
    // closed status with the opener's player id and the direction; a
    // client's closing; a client's journey request to the host and the
    // host's journey to all, carried out by the world map screen. The host
    // takes a journey only from the player who opened the map.
    bool RequestTravel(const CResRef& area, int32_t link, const CString& entry, int16_t direction, uint8_t encounter,
                       uint32_t time);
    bool SendTravel(const CResRef& area, int32_t link, const CString& entry, int16_t direction, uint8_t encounter,
                    uint32_t time);
    bool OnTravelRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnTravel(int senderSlot, const uint8_t* frame, uint32_t length);
    bool SendWorldMapStatus(uint8_t open, int32_t openerId, int32_t direction);
    bool OnWorldMapStatus(int senderSlot, const uint8_t* frame, uint32_t length);
    bool SendWorldMapClose();
    bool OnWorldMapClose(int senderSlot, const uint8_t* frame, uint32_t length);
    // The player who opened the world map; 0 while it is closed.
    uint32_t m_nWorldMapOpener = 0;
    // Moves to an area point (CGameMessengerTravel.cpp): the host's
    // announcement to all ('X','A': the creature's reference, the point,
    // the facing, the loading picture and the area), its answer to a
    // client's request ('X','r': 4 paused, 0 busy, 3 already loaded, 1
    // carried out) and the client's side of the announcement.
    bool SendTravelTransition(int32_t creatureId, const CPoint& point, int16_t facing, const CString& area,
                              const CString& picture);
    bool OnTravelTransitionRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnTravelTransition(int senderSlot, const uint8_t* frame, uint32_t length);
    // A party's travel through a region ('x','A': the creature's and the
    // region's references and the area name), host to all.
    bool SendRegionTravel(int32_t creatureId, int32_t regionId, const CString& area);
    // A client asks the host to open the world map for a journey toward an
    // edge ('m','r': int32; CGameMessengerWorldMap.cpp); false where it
    // does not apply.
    bool SendWorldMapRequest(int32_t direction);
    // The host opens the map for everybody at a client's request, or keeps
    // the request while the game is busy.
    bool OnWorldMapRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnRegionTravel(int senderSlot, const uint8_t* frame, uint32_t length);
    // Chapter and text screens, world-map areas and the players'
    // synchronisation round (CGameMessengerScreens.cpp). Requests go from a
    // client to the host, announcements from the host to all; each is false
    // outside its role or for a name longer than eight characters.
    bool RequestChapterScreen(uint8_t chapter, const CString& name);
    bool SendChapterScreen(uint8_t chapter, const CString& name);
    // Host: a chapter above the current CHAPTER opens the chapter screen
    // (which tells everybody). Client: CHAPTER and the chapter text.
    bool OnChapterScreenRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnChapterScreen(int senderSlot, const uint8_t* frame, uint32_t length);
    bool RequestTextScreen(const CString& name);
    bool SendTextScreen(const CString& name);
    bool OnTextScreenRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnTextScreen(int senderSlot, const uint8_t* frame, uint32_t length);
    // Host: every player has seen the chapter or text screen; go on ('t','c',
    // no payload). A client's handler sets the chapter screen's continue
    // flag.
    bool SendTextScreenContinue();
    bool OnTextScreenContinue(int senderSlot, const uint8_t* frame, uint32_t length);
    // Movies for everybody: a client asks the host ('N','R': name length,
    // name), the host tells every player to play one ('N','A'). The
    // day/night movies every machine plays by itself are never asked for;
    // a request that finds the host busy waits in the world screen.
    bool RequestMovie(const CResRef& name);
    bool SendMovie(const CResRef& name);
    bool OnMovieRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnMovie(int senderSlot, const uint8_t* frame, uint32_t length);
    // Any machine of a session: an area of the first world map shown (1) or
    // hidden (0) there, told to the others.
    bool SendWorldMapAreaVisible(const CString& area, uint8_t value);
    bool OnWorldMapAreaVisible(int senderSlot, const uint8_t* frame, uint32_t length);
    // Synchronisation points (CGameMessengerSyncPoint.cpp): a script step
    // that must wait for every machine. A client asks the host ('s','R', no
    // payload); the host asks every player for signal '5' and, once all
    // sent it, releases the clients that asked ('s','P', no payload).
    bool RequestSyncPoint();
    bool OnSyncPointRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    // Host: 's','P' to every requesting player, then the point is over.
    // With nobody requesting nothing is sent and nothing cleared.
    bool SendSyncPointRelease();
    bool OnSyncPointRelease(int senderSlot, const uint8_t* frame, uint32_t length);
    // Clears the four bytes a finished synchronisation step leaves.
    void ClearSyncPoint();
    // The messenger outlives sessions: what a session left open (a point
    // waited for, its askers, an area vote, a close) is forgotten when it
    // ends, or the next session would never ask again.
    void ResetSessionRecords();
    // Client: request outstanding, released. Host: point active, every
    // player signalled. The players that asked for the running point, in
    // the order asked (a later request joins, it does not replace: each
    // asking action waits for its own release).
    uint8_t m_bSyncRequested = 0;
    uint8_t m_bSyncReleased = 0;
    uint8_t m_bSyncPointActive = 0;
    uint8_t m_bSyncAllSignalled = 0;
    // Host: its own script waits at the running point (a client that joined
    // it is let go when it is reached, which ends the point first).
    uint8_t m_bSyncHostWaiting = 0;
    uint8_t m_syncRequesters[6] = {255, 255, 255, 255, 255, 255};
    uint8_t m_nSyncRequesters = 0;
    bool IsClientOfSession() const;
    bool IsHostOfSession() const;
    // The last signal each player sent ('S','S'), taken from the queue or
    // through the dispatcher; the host's drop of the first that has not
    // sent a pair; forgetting a pair once waited for; a client's wait for
    // the host's pair, ended by the session's end or the client time-out.
    bool OnSignal(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'W','w' from the host of a session to all: the weather's state word,
    // which a client applies to its visible area.
    bool SendWeather(uint16_t state);
    bool OnWeather(int senderSlot, const uint8_t* frame, uint32_t length);
    // Pausing in a session (CGameMessengerPause.cpp). A client asks the
    // host with 'Q','R' (by-player flag, requested paused state); without a
    // host's name it forgets its pause instead. The host applies a request
    // from a player allowed to pause, outside dialogs and a hard pause, and
    // broadcasts the result as 'Q','A' (hard pause, paused state, player
    // id, by-player, force, host-only); a client follows it, a periodic
    // state (force 0) only where it differs. 'p','P' (one byte, the paused
    // state before the pick) ends the party pick on the clients.
    bool RequestPause(uint8_t byPlayer, uint8_t paused);
    bool OnPauseRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool SendPauseState(uint8_t hardPaused, uint8_t paused, int32_t playerId, uint8_t byPlayer, uint8_t force,
                        uint8_t hostOnly);
    bool OnPauseState(int senderSlot, const uint8_t* frame, uint32_t length);
    bool SendPickPartyEnd(uint8_t pausedBeforePick);
    bool OnPickPartyEnd(int senderSlot, const uint8_t* frame, uint32_t length);
    void TakeSignals();
    void DropFirstUnsignalled(uint8_t kind, uint8_t value);
    void ForgetSignals(uint8_t kind, uint8_t value);
    bool WaitForSignalFromHost(uint8_t kind, uint8_t value);
    // Signal requests (CGameMessengerSignals.cpp): the host asks every
    // player for the pair ('S', value) by 'S','R'; a client answers it at
    // once. False outside the role.
    bool SendSignalRequest(uint8_t value);
    bool OnSignalRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    // Host: drops the first player that has not sent the pair; 255 outside
    // a session, else 1.
    int32_t CheckSignal(uint8_t kind, uint8_t value);
    // One step of a wait for the pair: takes the signals that arrived and
    // counts them (kind 'S': every player but the host; other kinds: the
    // host alone). 1 when nobody is missing (the pair is then forgotten),
    // 0 when somebody is, 255 outside a session.
    uint8_t WaitForSignal(uint8_t kind, uint8_t value);
    // The whole wait, keeping the display and the music going: 1 when
    // nobody is missing, 0 when the session ends first. A host waiting for
    // its players drops the first silent one after each minute.
    uint8_t WaitForAllSignals(uint8_t kind, uint8_t value);
    // The first player slot whose signal the pair still needs, or -1.
    int FindMissingSignal(uint8_t kind, uint8_t value) const;
    uint8_t m_signalKind[6] = {};
    uint8_t m_signalValue[6] = {};
    // Each player's signals not yet forgotten, one bit per pair.
    uint32_t m_signalsSeen[6] = {};
    void RecordSignal(int slot, uint8_t kind, uint8_t value);
    bool HasSignalled(int slot, uint8_t kind, uint8_t value) const;
    // 'B','S' received (CGameMessengerTravelRequests.cpp): the sender's
    // progress goes into its entries of the application's record; the
    // host's also brings the countdown shown to everybody. Taking them in
    // drains the queue while a machine waits.
    bool OnPlayerState(int senderSlot, const uint8_t* frame, uint32_t length);
    void TakePlayerStates();
    // Runs the waiting sprite updates of any player that are for the named
    // area (or for no area) and drops the others; how many ran.
    int RunSpriteUpdatesForArea(const CString& area);
    // A creature's move to an area point (answer codes: 0 refused, 1 the
    // host carries it out, 2 awaited, 3 move it yourself, 4 ask again) and
    // a party's travel through a region (0 refused, 1 carried out, 2
    // awaited). On the host they decide at once; a client's first call
    // sends 'X','R' or 'x','R' and later calls take the host's answer.
    uint8_t RequestTravelTransition(int32_t creatureId, const CPoint& point, int16_t facing, const CString& area,
                                    const CString& picture);
    uint8_t RequestMoveToArea(int32_t creatureId, int32_t regionId, const CString& area);
    void ResetTravelTransitionRequest() { m_bTravelRequested = m_bTravelReplied = m_nTravelReply = 0; }
    void ResetMoveToAreaRequest() { m_bRegionRequested = m_bRegionReplied = m_nRegionReply = 0; }
    bool OnTravelTransitionReply(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnMoveToAreaRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnMoveToAreaReply(int senderSlot, const uint8_t* frame, uint32_t length);
    uint8_t m_bTravelRequested = 0;
    uint8_t m_bTravelReplied = 0;
    uint8_t m_nTravelReply = 0;
    uint8_t m_bRegionRequested = 0;
    uint8_t m_bRegionReplied = 0;
    uint8_t m_nRegionReply = 0;

    // Handlers: sender slot, whole frame, its length.
    bool OnSessionSettings(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnSessionSettingsRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnObjectControlChangesFrame(int senderSlot, const uint8_t* frame, uint32_t length);
    // The host's side of the 'M' requests (CGameMessengerSessionRequests.cpp):
    // changes of the session need permission 6 of the sender, a character
    // slot's ready and status bytes its controller; on a client the host's
    // own packets of these kinds pass to the same setters.
    bool OnSetPermissionRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnSetPlayerListedRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnSetCharacterControllerRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnSetCharacterReadyRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnGoreLimits(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnSetImportSettingRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnSetSessionOptionRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnSetAcceptJoinsRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnSetCharacterStatusRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnModifyCharactersRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnMultiplayerFromInGame(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnSessionState(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'K','R' on the host (sender with permission 6, a player other than
    // the host), 'K','H' and 'K','S' on a client from the host.
    bool OnKickRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnKicked(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnPlayerKicked(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'M','n' on the host: the flags to the asking player. 'M','N' on a
    // client: takes the host's flags and sets QV_STORY_MODE and
    // QV_NIGHTMARE_MODE to match.
    bool OnDifficultyFlagsRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    bool OnDifficultyFlags(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'V','s' from the host to a joining player (CGameMessengerVersion.cpp):
    // version text, game mode, frame rate and arena flag. Nothing to the
    // host's own name. The client leaves the session on the first that
    // differs, keeping the reason (1 version, 3 frame rate, 4 arena) and
    // both texts for the screens; a client started to join from its
    // command line takes the host's arena flag instead.
    bool SendVersionCheck(const CString& name);
    bool OnVersionCheck(int senderSlot, const uint8_t* frame, uint32_t length);
    uint8_t m_bVersionMismatch = 0;
    int32_t m_nMismatchReason = 0;
    CString m_sMismatchHost;
    CString m_sMismatchOwn;

    // The one checked entry for a received framed packet that is not a
    // 'C' message: session, role, sender, length, then its handler. False
    // when it was dropped.
    bool DispatchFrame(int senderSlot, const uint8_t* frame, uint32_t length);
    // A received 'C' frame: checked the same way, rebuilt by its subtype and
    // run when its payload reads. False when it was dropped.
    bool RunMessageFrame(int senderSlot, const uint8_t* frame, uint32_t length);
    // Whether a machine not yet listed applies this pair.
    static bool IsAcceptedBeforeListing(uint8_t major, uint8_t minor);
    // Whether the pair is served by the blocking pump.
    static bool IsPumpType(uint8_t major, uint8_t minor);
    // Each pair of the received-packet table and whether a handler takes it
    // (the wiring check lists the pairs still dropped); false past the end.
    static bool GetPacketRow(int index, uint8_t* pMajor, uint8_t* pMinor, bool* pHandled);
    // Pumps the network and answers at most one waiting frame of each
    // request type another machine may be blocked on.
    void ServiceBlockingMessages();
    // The first waiting frame of the pair from any player, slots 0-5 in
    // order, after a pump; null when none (the caller frees it).
    uint8_t* FetchMessageFromAnyPlayer(uint8_t major, uint8_t minor, int* pSenderSlot, uint32_t* pLength);
    // A blocking wait's check before each pass: true (the wait ends) when
    // the session is over or the program is asked to end; the quit request
    // stays queued for the main loop, and `what` names the wait in the line.
    bool BlockingWaitEnds(const char* what);
    // A blocking wait's pass that found nothing: the display and the music
    // go on, and the machine is given back for a moment.
    void BlockingWaitPause();
    // Sends nothing itself: waits until the named player's frame of the pair
    // arrives and hands it to its handler. False when the session ends or
    // the player leaves first, or after `maxPumps` pumps (0: no limit).
    bool WaitForReply(const CString& name, uint8_t major, uint8_t minor, uint32_t maxPumps);
    // One 'P','U' to a player and its 'P','u' applied; false when the player
    // left (or was dropped, mayKick) first.
    bool WaitForCharacterUpdate(int characterSlot, int playerSlot, uint8_t leaveScreen, bool mayKick);
    // A slot's character from its controller, or from the host when the
    // controller left first (a client only).
    void FetchCharacterUpdate(int slot, int32_t controller, uint8_t leaveScreen, bool host);
    bool PlayerActive(int playerSlot) const;

    int32_t m_bSessionLeft = 0;
    int32_t m_bSessionClosed = 0;
    // Set while this machine plays a game of a session; cleared when a
    // save-and-quit or the end of the game leaves it.
    uint8_t m_bInSession = 0;
    uint32_t m_departedPlayers[kMaxDeparted] = {};
    int32_t m_bDepartedChanged = 0;
    // Guard bytes: set while objects are made on a peer's order (the
    // registry then enters nothing under the local player) and while they
    // are deleted on a peer's order (deletions then send no notice).
    uint8_t m_bCreatingFromNetwork = 0;
    uint8_t m_bDeletingOnOrder = 0;
    // Set while a host announcement is applied, so that the change it
    // causes is not announced again: rest, journal, map notes, biography.
    enum { kGuardRest = 0, kGuardJournal = 1, kGuardMapNotes = 2, kGuardBiography = 3 };
    uint8_t m_bGuards[4] = {};
    // Set while another machine's reputation change is applied, so that
    // the game does not announce it again.
    uint8_t m_bReputationGuard = 0;
    uint8_t m_bPumping = 0;    // the blocking pump runs
    // The dialog request: outstanding, reply received, reply value, and the
    // passes left before the dialog is closed.
    uint8_t m_bDialogRequested = 0;
    uint8_t m_bDialogReplied = 0;
    uint8_t m_nDialogReply = 0;
    int32_t m_nDialogCountdown = 0;
    int32_t m_nLastGivenObject = -1;
    uint32_t m_nLastGivenPlayer = 0;
    // The last item swap answer.
    uint8_t m_bItemSwapReplied = 0;
    uint8_t m_bItemSwapHasItem = 0;
    int32_t m_nItemSwapResult = 0;
    int32_t m_nItemSwapCode = -1;
    CItemFileRecord m_itemSwapItem{};
    // Seconds a client waits for a blocking answer.
    int32_t m_nClientTimeout = 200;

    // Party reform and export (CGameMessengerPartyReform.cpp): 'q','s' (one
    // byte, 1) from the host opens the picker on the clients; 'N','E' from
    // a client asks the host to export the party.
    bool SendPickPartyStart(uint8_t value);
    bool OnPickPartyStart(int senderSlot, const uint8_t* frame, uint32_t length);
    // The client's requests return false on the host, outside a session and
    // when the host has no name (no host to ask).
    bool RequestExport();
    bool OnExportRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    // 'q','r' (no payload): a client asks the host to reform the party;
    // heeded only from a player allowed to lead, kept for later while the
    // host's game is busy.
    bool RequestPickParty();
    bool OnPickPartyRequest(int senderSlot, const uint8_t* frame, uint32_t length);
    // The host's vote on releasing an unused area
    // (CGameMessengerAreaRelease.cpp): 'k','s' (name length, name) asks
    // every player; each client answers 'k','r' (name length, name, 'y' or
    // 'n'); 'k','d' (name length, name, decision) ends it everywhere, a
    // client unloading the area on 1 and marking it refused otherwise.
    // Replies per slot: 'e' nobody or the host, 'p' pending, 'y', 'n'.
    static constexpr uint32_t kVoteReaskMs = 5000;
    void StartAreaReleaseVote(const CString& area, int32_t keepReplies);
    bool OnAreaReleaseVote(int senderSlot, const uint8_t* frame, uint32_t length);
    bool SendAreaReleaseVote(const CString& area, bool agrees);
    bool OnAreaReleaseVoteAnswer(int senderSlot, const uint8_t* frame, uint32_t length);
    // Host: done when nobody is pending or the players changed; agreed when
    // the players did not change and every other one said 'y'. False
    // outside a session and on a client.
    bool IsAreaReleaseVoteDone() const;
    bool IsAreaReleaseAgreed() const;
    void SendAreaReleaseDecision(const CString& area, uint8_t decision);
    void ResetAreaReleaseVote();
    bool OnAreaReleaseDecision(int senderSlot, const uint8_t* frame, uint32_t length);
    CString m_sAreaVoteName;
    uint8_t m_bAreaVoteOpen = 0;
    int32_t m_nAreaVoteReaskTime = 0;
    uint8_t m_areaVoteReplies[6] = {'e', 'e', 'e', 'e', 'e', 'e'};
    uint32_t m_areaVotePlayers[6] = {};

    // The close of a finished session game (CGameMessengerSessionClose.cpp):
    // 'c','s' (no payload) from the host; each client answers 'c','r'
    // ('y' or 'n'), then leaves the session and tears its game down on its
    // next world update; 'c','d' (decision byte) from the host ends the
    // close. Same reply rules as the area vote.
    void StartSessionCloseVote(int32_t keepReplies);
    bool OnSessionCloseVote(int senderSlot, const uint8_t* frame, uint32_t length);
    bool SendSessionCloseAnswer(bool agrees);
    bool OnSessionCloseAnswer(int senderSlot, const uint8_t* frame, uint32_t length);
    // True outside a session and on a client.
    bool IsSessionCloseVoteDone() const;
    void SendSessionCloseDecision(uint8_t decision);
    void ResetSessionCloseVote();
    bool OnSessionCloseDecision(int senderSlot, const uint8_t* frame, uint32_t length);
    // Host: the close vote, the replies waited for (at most the client
    // time-out, then whoever is still pending is kicked) and the decision.
    void RunSessionClose();
    // Host, after its close: one look for every client's signal that it
    // left the game (kind 'S', `value`). A client that answered the close
    // but never signals is dropped once the client time-out has passed
    // since the first look, so that it cannot hold the host for good.
    bool CheckLeaveSignals(uint8_t value);
    // Leaves a session whose game ends, as the lobby's quit does: the
    // lobby's session view, the connection screen with its reason, the
    // session itself; no session-lost handling follows.
    void LeaveEndedSession();
    // Client: the host's close arrived. The answer went out at once; the
    // leave and the game's teardown wait for the world screen's update,
    // since whoever drained the messages may still hold the game's objects.
    bool IsSessionCloseReceived() const { return m_bCloseReceived != 0; }
    void CarryOutReceivedSessionClose();
    uint8_t m_bCloseReceived = 0;
    uint8_t m_bCloseOpen = 0;
    int32_t m_nCloseReaskTime = 0;
    uint32_t m_nCloseStartTime = 0;
    uint8_t m_bLeaveWaitStarted = 0;
    uint32_t m_nLeaveWaitStart = 0;
    uint8_t m_closeReplies[6] = {'e', 'e', 'e', 'e', 'e', 'e'};
    uint32_t m_closePlayers[6] = {};

private:
    // The resources asked of the host and not answered yet, oldest first;
    // when more are outstanding the oldest is forgotten.
    static constexpr int kMaxPendingResources = 32;
    struct CPendingResource {
        char m_name[9];
        int32_t m_type;
    };
    void AddPendingResource(const CString& name, int32_t type);
    bool TakePendingResource(const char* name, int32_t type);
    CPendingResource m_pendingResources[kMaxPendingResources] = {};
    int m_nPendingResources = 0;

    // Host: 'K','S' to the others, 'K','H' to the player (delivered before
    // its slot goes), then the player is dropped.
    void RemoveKickedPlayer(const CString& name);
    bool SendEmptyRequestToHost(uint8_t major, uint8_t minor);
    void RecordVersionMismatch(int32_t reason, const CString& host, const CString& own);


    CNetwork* m_pNetwork = nullptr;
};
