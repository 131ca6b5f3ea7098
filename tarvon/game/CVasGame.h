#pragma once
// The game object: everything a game in progress holds (the rule tables, the
// world clock, the object-id registry, the party, the areas in memory, the
// options, the world map, the script variables, the stores) and the many
// small state values the screens, scripts and messages share. One per run,
// built by the application at start-up; a game is not a new object:
// DestroyGame empties it between games.

#include "pellix/base/CObject.h"
#include "pellix/base/CPtrArray.h"
#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/sound/CSound.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidColorPalette.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CRemoteObjectMap.h"
#include "tarvon/game/CSourceBudget.h"
#include "tarvon/game/CTimerWorld.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CWorldMap.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/projectiles/CSpellGlowTable.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/screens/CGameJournal.h"
#include "tarvon/script/CAIIdList.h"
#include "tarvon/script/CSelectionGroup.h"
#include "tarvon/area/LimboHackId.h"
#include "tarvon/ui/CVasButtonArray.h"

#include <cstdint>
#include <memory>

class CGameArea;
class CGameObject;
class CGameSprite;
class CAIObjectType;
class CSaveGameInfo;
class CItem;
class CPathFinder;
class CSearchRequest;
class CScriptCompiler;
class CStore;

class CRes;
class CStringList;

// The resource-list filter of sound sets: loose files in a folder whose
// path holds "/sounds".
int IsInSoundsFolder(CRes* res);

// Loading pictures: how many random ones there are (6, 16 once a campaign
// start moved the party), and the value standing for the named picture.
extern uint8_t g_nLoadingPictureCount;
extern uint8_t g_nNamedLoadingPicture;

class CVasGame {
public:
    static constexpr int kKeyBindingCount = 500;
    static constexpr int kChannelCount = 21;
    // The mode word while a dialog with a voiced speaker runs.
    static constexpr uint32_t kDialogMode = 65902;
    static constexpr int kQuickFormationCount = 5;
    // Target modes (m_nActionMode): none, an action on a clicked target
    // (the action's id in m_nCursorNumber, the pick cursor the area objects
    // test), attack.
    static constexpr int16_t kTargetNone = 0;
    static constexpr int16_t kTargetAction = 2;
    static constexpr int16_t kTargetAttack = 3;

    static constexpr int kAreaSlots = 12;
    static constexpr int kPartySlots = 6;
    static constexpr int kPermissionCount = 8;
    static constexpr int kAlignmentCount = 9;
    static constexpr int kFamiliarRanks = 9;
    static constexpr int kGroupSlots = 100;
    static constexpr int kStoreSlots = 12;
    static constexpr int kPaperDollParts = 4;
    // The largest search map, 320 by 320 cells of 8 bytes.
    static constexpr int kPathSearchCells = 320;
    static constexpr size_t kPathSearchBufferSize = size_t(kPathSearchCells) * kPathSearchCells * 8;
    // Input states of the world screen: normal, and the two cut-scene masks.
    static constexpr int32_t kInputNormal = -1;
    static constexpr int32_t kInputCutScene = 0x1016E;
    static constexpr int32_t kInputCutSceneAll = 0x3016E;
    // The party member state flag of a dead creature.
    static constexpr uint32_t kStateDead = 0x800;
    // Progress of a teardown: the text shown and the counter's total.
    static constexpr int32_t kTeardownText = 0xF0051E;
    static constexpr int32_t kTeardownTotal = 5000000;
    static constexpr int32_t kTeardownStep = 555555;
    static constexpr int kGameOverDelay = 45;
    static constexpr int kGameOverTimer = 90;

    // A fetched engine text with its sound.
    struct CEngineText {
        CString m_text;
        CSound m_sound;
    };
    // A store in use and how many users hold it.
    struct CStoreSlot {
        CStore* m_pStore = nullptr;
        uint8_t m_nUseCount = 0;
    };
    // The PLT last turned into a paper-doll part's bitmap.
    struct CPaperDollCacheEntry {
        CResRef m_name;
        uint8_t m_nPaletteKind = 0;
        uint8_t m_colors[7] = {};
    };
    // An object waiting for an area that is not loaded yet: it owns two
    // arrays and a record.
    struct CPendingTransfer {
        ~CPendingTransfer()
        {
            delete[] m_pFirst;
            delete[] m_pSecond;
            delete[] m_pRecord;
        }
        uint8_t* m_pFirst = nullptr;
        uint8_t* m_pSecond = nullptr;
        uint8_t* m_pRecord = nullptr;
    };
    // A saved party location: an area name and a position.
    struct CSavedLocation {
        CResRef m_area;
        CPoint m_position;
    };

    CVasGame();
    ~CVasGame();

    // A normal request goes to the end of the first queue and clears the
    // extended-search flag; an alternate one to the end of the second.
    void QueuePathSearch(CSearchRequest* request);
    // The one finder over the path-search buffer; at the end, the finder
    // and the cancelled requests still queued go.
    void CreatePathFinder();
    void ReleasePathSearches();
    CVasGame(const CVasGame&) = delete;
    CVasGame& operator=(const CVasGame&) = delete;

    // Empties the game between games. showProgress 1 shows the progress
    // screen unless quiet is 1; either one reports progress between steps.
    void DestroyGame(int showProgress, int quiet);
    // Removes and deletes the party members from portrait slot firstSlot to
    // 5 and leaves firstSlot members.
    void ClearParty(int firstSlot);
    // Adds to the application's progress counter; keeps the music playing
    // and, in a session, tells the other players.
    void ReportProgress(int32_t amount, int reset);
    void ClearPendingTransfer();

    // The id in character slot 0-5 (join order); -1 for other slots.
    int32_t GetCharacterSlotId(int slot) const;
    // Saving (CVasGameSave.cpp). Whether the game may be saved now (or,
    // with forRest, rested): true with outReason -1, else false with the
    // engine text of the first refusal.
    bool CanSaveGame(uint32_t& outReason, bool forRest, bool ignoreDialogCountdown, bool checkCombat);
    // Writes the game into the folder of m_sLastSaveName. The new files go
    // into a temporary folder that replaces the old save only once the game
    // file and the archive are complete, so a failed save (popup, false)
    // keeps the earlier one. captureImages takes the portraits now and
    // leaves the screenshot to the next game-screen render (the kind-0 save
    // takes it now); exportZip packs the folder and hands it on.
    bool SaveGame(int32_t progressMode, bool newSessionGame, bool captureImages, bool exportZip);
    // Called by every game screen at the start of its render: the pending
    // save images, a save-and-quit, the cloud copy, the deletion queue.
    void CapturePendingSaveImages();
    // A portrait may need refreshing; nothing is cached, so nothing to do.
    void UpdatePortrait(int32_t portraitSlot, int32_t flag) { (void)portraitSlot, (void)flag; }
    // The folder a save is written into before it replaces the real one.
    CString GetSaveGameTempPath() const;

    // Resting (CVasGameRest.cpp): every rest comes through RestParty, which
    // lets a dream script refuse it and then rests here. DoRest passes the
    // rounds of eight hours, posts the heal, the rest action and the rest
    // trigger to each member and familiar, picks the dream and the rest
    // movie; 0 when it ended in a movie or a dream, else 1.
    int32_t RestParty(int32_t dream, int32_t hitPointsPerRound, int32_t inn, int32_t showMovie, int32_t roomPrice);
    // Lets the visible area try a rest encounter for a rest outside an inn;
    // true when one happened, with how far into the rest it came.
    bool TryRestEncounter(int32_t inn, int32_t& extraTicks);
    int32_t DoRest(int32_t dream, int32_t hitPointsPerRound, int32_t inn, int32_t showMovie, int32_t roomPrice);
    // 1 when a character's dream script answered; its response is queued
    // for that character.
    int32_t CheckDreamScripts();
    // One healing round of a single-player rest; 1 when a spell was cast.
    int32_t RestHealRound(int32_t healedSoFar, int32_t firstRound);
    void RestoreSpellsForRest();
    // Whether the party may rest here (CVasGameRestChecks.cpp); reason is
    // set in every case. inn 1 for a room of a store.
    int32_t IsPartyGathered(uint32_t& reason, int32_t inn);
    // Whether the party may enter a store: everyone living in one area.
    int32_t CanEnterStore(uint32_t& reason);
    // The portrait slot (0-5) holding the id, -1 when none.
    int32_t GetPortraitSlot(int32_t id) const;
    // The game file (CVasGameFile.cpp). The reader refuses, with one log
    // line and 0, a file whose sections or creature data leave its size;
    // it expects an emptied game with m_bRegisterAsHost set.
    void SaveGameFile(const CString& folder);
    // A new zero-filled malloc'ed buffer the caller frees.
    void WriteGameFile(uint8_t** outData, uint32_t* outSize);
    int32_t ReadGameFile(const uint8_t* data, uint32_t size, int32_t progress);
    // Adds the areas a table lists, with their links, to world map map.
    void AddExpansionAreas(int map, const CString& table);
    // The folder of the game in progress's save.
    CString GetSaveGamePath() const;
    // New game, load game and campaigns (CVasGameNewGame.cpp).
    int32_t SetCampaign(const CString& name);
    void LoadCampaign(const CString& name);
    void MovePartyToStart(const CResRef& worldMap, const CResRef& area, const CPoint& point);
    int32_t GetCampaignIcon() const;
    void InitGame();
    void LoadBindings();
    // With showProgress 1 and quiet 0 a progress screen is shown; with
    // either set, progress is reported.
    void NewGame(int showProgress, int quiet);
    // The save named by m_sLastSaveName; 0 when its game file cannot be
    // read (m_bRegisterAsHost is then cleared and a shown progress screen
    // closed; the half-built game waits for the caller's DestroyGame).
    int32_t LoadGame(int showProgress, int quiet);
    // The start menu's new game: a new game whose party enters the start
    // area, with the world screen active and the leader selected. 1 when
    // the first character stands in an area.
    int32_t StartNewGame();
    // The move into the expansion campaign (CVasGameExpansionStart.cpp): the
    // party goes to the expansion's first area on its world map and the game
    // script changes, once per game outside the campaigns of the campaign
    // table; the story variables are set, two companions leave and two cast,
    // familiar items become their twins and the last twin a new familiar,
    // innate abilities are converted, every member comes up to the
    // expansion's starting experience with equipment or the expansion's bag
    // and takes the expansion's dialogs, and the party carries the amulet.
    void BeginExpansionCampaign(int32_t createdCharacter, int32_t giveBag, int32_t xpShortfall);
    // The world map a saved game of the current save folder travels with:
    // its own name, else by its campaign kind; "WORLDMAP" when unreadable.
    CString GetSavedWorldMapName();
    // A creature's move to a point of an area not in memory, in a session
    // (CVasGameSessionMoves.cpp): the host announces it and serves the
    // others' requests for the area file, every machine loads the area and
    // places its own creature at the open cell nearest the point, and the
    // machines wait for each other ('S','3' to the host, 'C','4' back).
    // Nothing outside a session; an empty picture picks a random one.
    void MoveToAreaInSession(int32_t creatureId, const CPoint& point, int32_t facing, const CString& area,
                             const CString& picture);
    // Host: answers up to one area-file request per other player (at most
    // 40 tries) before it loads the area itself; how many it answered.
    void ServeAreaFileRequests();
    int32_t m_nAreaFilesServed = 0;
    int32_t m_nAreaFileTries = 0;
    void PlaceMovedCreature(CGameSprite* creature, CGameArea* area, const CPoint& point, int32_t facing);
    // The arriving creature's area view: centred on it, and given the world
    // screen's viewport first when that area is not the one shown.
    void CenterViewOnArrival(CGameSprite* creature, CGameArea* oldArea);
    // Where a party travel ends, for the waits that follow it.
    struct CTravelArrival {
        CGameArea* m_area;
        CString m_areaName;
        CPoint m_entryPoint;
    };
    // The 'S','3' / 'C','4' exchange. With a travel's arrival the host also
    // runs the others' sprite updates for the destination, drops the
    // players whose characters have not arrived when 10 seconds are left
    // and sends the members it holds after the party (action 110); a client
    // first waits until the whole party stands in the destination.
    void SynchroniseAreaMove(uint8_t acceptJoins, const CTravelArrival* arrival);
    CGameSprite* MemberNotArrived(int slot, const CTravelArrival& arrival);
    void KickPlayersNotArrived(const CTravelArrival& arrival);
    void CarryOverStragglers(const CTravelArrival& arrival);
    void AwaitPartyArrival(const CTravelArrival& arrival);
    int32_t m_nStragglersCarried = 0;
    // The party's travel through a travel region in a session: the host
    // saves automatically first and announces it; every machine loads the
    // region's destination and places the members it controls in
    // formation around the entrance; then the same signals as a move.
    void TravelInSession(int32_t creatureId, int32_t transitionId, const CString& area);
    // The party sent to an entrance of an area at a script's word
    // (CVasGamePartyTransition.cpp): every member is given the travel action
    // to the entrance's point and facing (the point given when the area has
    // no such entrance); the caller is the object that asked.
    void MovePartyToEntrance(const CString& area, const CString& entrance, const CPoint& point, int32_t callerId);
    // The first loaded area of that resource name (without regard to case).
    CGameArea* GetLoadedArea(const CString& name) const;
    int32_t IsAreaControlledBy(int32_t playerId) const;
    void SetVisibleAreaIndex(uint8_t index) { m_visibleArea = index; }
    CGameArea* GetVisibleArea() const { return m_visibleArea < kAreaSlots ? m_gameAreas[m_visibleArea] : nullptr; }
    int32_t GetPartyLeaderId();
    // Records the leader; a leader that resolves fills the protagonist
    // tokens first.
    void SetPartyLeaderId(int32_t id);
    void UnselectAll();
    void UpdatePortraitOnAllScreens(uint8_t slot, int32_t flag);
    // Sets the input-state mask (-1 normal) and follows its changes on the
    // world screen: a cut-scene hides the interface and the pointer and
    // locks the zoom until it ends, a dialog gives the keypad its keyboard
    // repeat (CVasGameInputState.cpp).
    void SetGameInputState(int32_t state);
    // The area of that name, loaded into the lowest free slot when it is
    // not in memory yet; null when it cannot be had or all twelve slots are
    // taken (nothing is evicted). picture 255 picks a loading picture at
    // random; newGame is 1 for the first area of a new game; progressShown
    // 1 when the caller shows progress and expects amounts from the load
    // (CVasGameAreas.cpp).
    CGameArea* LoadArea(const CString& name, uint8_t picture, int32_t newGame, int32_t progressShown);
    // Loads the start area (or, continuing a session, the session party's
    // area) and places the character slots in it.
    void EnterStartArea(int32_t progressShown);
    // The members' effective levels summed (in 32 bits) and divided by the
    // member count; 1 without members.
    uint8_t GetAveragePartyLevel() const;
    // The effective levels of the party members that resolve, summed in 32
    // bits (six high-level members must not wrap).
    uint32_t GetPartyLevelSum() const;

    // Saved-game folders, names and lists (CVasGameSaveFolders.cpp). Kinds:
    // 0 the game in progress, 1 single player, 2 multiplayer, 3 arenas, 4
    // and 5 the arena add-on, 6 and 7 the sibling title; an empty folder
    // means the kind has none.
    CString GetSaveFolder(int kind) const;
    // The name of a save kind (SAVENAME); rotation 1 the free or oldest
    // slot, 2 the newest, for kinds 1 and 4. Kinds 2 and 5 carry the date.
    CString GetSaveGameName(int kind, int rotation) const;
    int GetOldestSaveSlot(int kind) const;
    int GetNewestSaveSlot(int kind) const;
    int32_t GetSaveSlotTime(int row) const;
    // The game file's status-change time in the folder of the game in
    // progress; -1 when there is none.
    int32_t GetSaveGameTime(const CString& name) const;
    bool SaveGameExists(const CString& name, int kind) const;
    bool IsSaveKindName(const CString& name) const;
    // The saved games another game state may import, by full folder path,
    // sorted as ListSaveGames sorts; the caller deletes the list.
    CStringList* ListImportSaveGames();
    bool HasImportSaveGames() const;
    // Folders holding a game file: ordinary saves in byte order, then the
    // saves named after save kinds. The caller deletes the list.
    CStringList* ListSaveGames(bool withFolder, bool bothSessionKinds, int ignored, int filterMode, int wantExpansion,
                               bool withSibling);
    // False when the folder was not deleted (or the name would leave the
    // save folder); then the cloud copy stays.
    bool DeleteSaveGame(const CString& name);
    CString GetCloudSavePrefix() const;
    // A description of the saved game in the folder (CVasGameSaveInfo.cpp);
    // null only for a game file of another version. A game file that cannot
    // be read, or whose party and variables leave its data, gives a record
    // with the names and pictures only.
    CSaveGameInfo* ReadSaveGameInfo(const CString& name, const CString& folderPath, bool pathAsFileName) const;
    // The first member's portrait and name, the chapter (KARSDELL in the
    // arena add-on) and the play time from a game-file image; false when the
    // image does not hold them.
    static bool ReadSaveGameHeader(CSaveGameInfo& info, const uint8_t* data, uint32_t size, int32_t missionPackQES);
    CString ChapterText(int32_t chapter) const;

    // Saved party locations (CVasGameLocations.cpp): list 2 with second set,
    // else list 1, one record per resolving member in portrait order, all
    // naming the first member's area; members elsewhere take its point.
    void SavePartyLocations(int32_t second);
    // Sends the party back to a saved list's places (list 2 with second):
    // -2 for an empty list, -1 for an empty party or once everybody is on
    // the way (the list is then emptied), 0 when the creature is a member.
    int32_t RestorePartyLocations(int32_t creatureId, int32_t second);
    // 1 when a record of either list names the area.
    int32_t IsAreaInSavedLocations(const CString& name) const;
    // The session's party location: the first character slot standing in
    // an area (the settings send it on when hosting).
    void UpdatePartyLocationInSettings();

    // Shows the feedback line of a game event (kinds 1-13: gold,
    // experience, items, reputation, travel and rest time, journal entries,
    // map discoveries, disabled casting) while the effect-text level has bit
    // 0x10 (CVasGameReputation.cpp). The last kind and value asked for are
    // kept.
    void DisplayFeedback(int32_t kind, int32_t amount);
    // The reputation in tenths, kept within 10..200: a change (or the wanted
    // value with absolute) goes to every member controlled here as an effect
    // with its happiness, and is told to the other machines once.
    void ChangeReputation(int16_t value, int32_t absolute);
    // Ten times the value, clamped with clamp; nothing else happens.
    void SetReputation(int32_t reputation, int32_t clamp);
    void ApplyReputationEvent(int32_t column);
    // Experience for the living members, with the difficulty bonus.
    void AddPartyExperience(int32_t xp);
    // The start table of a campaign (CVasGameCampaign.cpp): the start areas
    // and the four start-experience values, of which the session's two are
    // kept when the table gives 0; and the campaign's starting party table.
    void ReadStartExperience(const CString& table);
    void LoadCampaignStartTable(const CString& table);
    // Picks for an ability with several targets (CVasGamePendingActions.cpp):
    // (-1, -1) or id -1 ends the picking. 1 when the picking is over.
    int32_t AddPendingActionPoint(const CPoint& point);
    int32_t AddPendingActionTarget(int32_t targetId);

    // Party death: takes input away and starts the countdowns; then plays
    // the death movie.
    void BeginGameOver();
    // The settings key under which the folder of the last saved game of the
    // current campaign is kept ("Game Options").
    CString GetLastSaveKey() const;
    void EndGameOver();

    // What the menus read through Lua.
    CTimerWorld* GetWorldTimer() { return &m_worldTime; }
    CGameOptions* GetOptions() { return &m_options; }
    uint32_t GetPartyGold() const { return m_nPartyGold; }
    CVasButtonArray* GetButtonArray() { return &m_cButtonArray; }
    // The tile cache every area of the game shares; a game started after
    // another was destroyed sizes it again on first use.
    CAreaTileCache* GetTileCache()
    {
        if (m_tileCache.GetSlotCount() == 0)
            m_tileCache.Init();
        return &m_tileCache;
    }
    int16_t GetCharacterOverflowCount() const { return m_nCharacterOverflowCount; }
    uint8_t GetPartyAI() const { return m_bPartyAI; }
    int32_t GetMissionPackInfo() const { return m_bMissionPack; }
    int32_t GetMissionPackInfo25() const { return m_bMissionPack25; }
    int32_t GetMissionPackInfoQES() const { return m_bMissionPackQES; }
    // 1 in a session that this machine does not host.
    int32_t IsClient() const;

    // Clears every key entry holding the key code, then stores it at the
    // index (0-499; other indexes change nothing). Modifiers stay.
    void SetKey(int32_t nKeyCode, int16_t nIndex);
    int32_t GetKeyBinding(int nIndex) const;

    // The options (CVasGameOptions.cpp): fills the record from the settings
    // store with each value's replacement rule, and writes the saved fields
    // back.
    void ReadGameOptions();
    void SaveGameOptions();
    // Brings the record's difficulty and the game's globals GameDifficulty,
    // QV_STORY_MODE and QV_NIGHTMARE_MODE into agreement after a load.
    void SynchronizeDifficulty();
    // The host's default player permissions, dialog pausing and character
    // import setting of a session; nothing outside a hosted session.
    void ApplyDefaultPermissions();
    void SaveDefaultPermissions();
    // The keyboard scroll speed while keys scroll the visible area, else
    // the mouse scroll speed.
    int32_t GetScrollSpeed() const;

    // Pushes the music, voice, effect and ambient volumes of the options
    // into the mixer's channels, then updates the playing sounds.
    void ApplySoundVolumes() const;
    // Whether sounds of the channel are placed in space: 2, 3, 4, 6, 7-15,
    // 18, 19 and 20 (the party voices and the effects), no others.
    static int32_t IsPositionalSoundChannel(int32_t nChannel);
    // The living party member in portrait order that a script's party
    // specifier names (kinds 1-7: lowest and highest level, most and least
    // damaged, strongest male, highest and lowest armour class); -1 for none.
    int32_t PickPartyMember(int32_t nKind) const;
    // 1 when a loaded area has the extended-night type flag 0x40.
    int32_t IsAnyAreaExtendedNight() const;
    // The character the menus draw (CVasGameCharacterDrawing.cpp): the
    // creature being created while its screen shows, else the party member
    // of the portrait slot the active screen shows. The number of colour
    // choices of a colour location (-1 without a list); a swatch of the
    // character's colour (centred when pressed, else 2 right and 1 down);
    // the band of all choices with its frame; a party member's portrait; a
    // paper-doll part's inventory cell (false without a layer name); and
    // the paper doll, whose parts are recoloured once per image and colours.
    int32_t GetPaletteSize(int32_t location) const;
    // The character these menus show, as above; none when nothing resolves.
    CGameSprite* GetShownCharacter() const;
    void DrawColorGradient(const CRect& rect, int32_t location, int32_t pressed);
    void DrawColorChoices(const CRect& rect, int32_t location);
    void DrawPortraitCharacter(int32_t slot, const CRect& rect, const CRect& clip, int32_t worldScreen);
    bool SetupPaperDollPart(CVidCell& cell, CString& name, int32_t layer);
    void DrawPaperDoll(const CPoint& point, int32_t bodyFromLayer);

    // Items taken out of play wait here until the game deletes them
    // (CVasGameItems.cpp), so that a message or screen still holding one
    // this frame does not see it freed.
    void QueueItemForDeletion(CItem* pItem);
    void DeleteQueuedItems();
    // Takes the item off the queue without deleting it; null does nothing.
    void UnqueueItemForDeletion(CItem* pItem);

    // Item usability and slot rules (CVasGameItemRules.cpp). A refusal is
    // an engine text reference in strref (-1 none); portrait slots outside
    // 0 to m_nCharacters - 1 name no member.
    int32_t CheckItemSlot(CGameSprite* creature, int32_t slot, CItem** hand, uint32_t& strref);
    int32_t CheckPortraitItemSlot(int32_t portraitSlot, int32_t slot, CItem** hand, uint32_t& strref);
    int32_t IsItemUsableBy(CGameSprite* creature, CItem* item, uint32_t& strref);
    int32_t CanCharacterUseItem(int32_t portraitSlot, CItem* item, uint32_t& strref);
    // The overlay drawn over the item's icon for the character the active
    // screen shows; empty for none.
    CResRef GetItemUsabilityTint(CItem* item);
    // 1 when another worn item of the exclusion table bars the item.
    int32_t CheckItemExclusion(CGameSprite* creature, int32_t slot, CItem* item, uint32_t& strref);
    static int32_t IsClassRestricted(uint8_t classId, uint32_t notUsableBy, uint32_t creatureFlags);
    static int32_t CheckClassUsability(CItem* item, uint8_t classValue, uint8_t currentClass, uint8_t formerClass,
                                       int32_t formerActive, uint32_t& strref, uint32_t creatureFlags);
    // The party member in the portrait slot, or null.
    CGameSprite* GetPartyMember(int32_t portraitSlot);

    // Item moves between a hand (the caller's item pointer) and a place
    // (CVasGameItemMoves.cpp). Result 1 done, 0 refused.
    int32_t SwapItemWithCharacterSlot(int32_t portraitSlot, int32_t slot, CItem** hand, uint32_t& strref,
                                      int32_t count, int32_t forced, CGameSprite* creature = nullptr);
    int32_t SwapItemWithBackpackSlot(int32_t portraitSlot, CItem** hand, int32_t slot, uint32_t& strref,
                                     int32_t count, int32_t forced, int32_t mergeStacks, int32_t avoidSwap);
    int32_t SwapItemWithContainer(int32_t containerId, int32_t slot, CItem** hand, uint32_t& strref, int32_t count,
                                  int32_t forced);
    int32_t FindOrCreateGroundPile(int32_t objectId);
    void GetCharacterItemInfo(int32_t portraitSlot, int32_t slot, CItem*& item, int32_t& nameStrref, CResRef& icon,
                              CResRef& itemName, int32_t& count);
    void GetContainerItemInfo(int32_t containerId, int32_t slot, CItem*& item, int32_t& nameStrref, CResRef& icon,
                              CResRef& itemName, int32_t& count);
    int16_t GetContainerItemCount(int32_t containerId);
    uint16_t GetContainerType(int32_t containerId);
    void CompressContainer(int32_t containerId);
    int32_t FindFreeInventorySlot(int32_t portraitSlot);
    int32_t GetPortraitWeaponSlotCount(int32_t portraitSlot);

    // Global creatures that are summoned (GENDER 6 or 9) and in an area.
    int32_t CountGlobalSummons() const;
    // Small queries (CVasGameQueries.cpp). Celestial summons (GENDER 5 with
    // the two celestial animations), in an area or not.
    int32_t CountGlobalCelestialSummons();
    int32_t GetPartyGameKills();
    // Always in engine mode 2, else only on the world or area map screen.
    bool GetJournalOpenable() const;
    // An item left in hand (owned by the call): one that must be kept goes
    // into the creature's backpack, replacing an item that need not be
    // kept when it is full; anything else is deleted.
    void PlaceOverflowItem(CItem* item, int32_t creatureId);
    // Shows the health text over every living, seen creature inside the
    // visible area's view, on a cell the party sees now.
    void ShowHealthTextsInView(int32_t duration);

    // The party roster (CVasGameParty.cpp). Results are 1 for success and 0
    // for failure; an id that does not resolve fails, and what was changed
    // before stays changed.
    // Portrait slot -1 (or 6 and above) puts the member after the last one;
    // a slot below that overwrites its entry.
    int32_t AddCharacterToParty(int32_t id, int portraitSlot);
    // Out of the party, or out of the waiting queue (wasWaiting 1); with
    // keep a former member goes to the head of m_lstGlobals.
    int32_t RemoveCharacterFromParty(int32_t id, int32_t* wasWaiting, int32_t keep);
    // Only into an empty character slot 0-5.
    int32_t SetCharacterSlot(int slot, int32_t id);
    // Empties a character slot and takes its creature out of the party,
    // every list and its area.
    int32_t ClearCharacterSlot(int slot);
    int32_t GetCharacterSlot(int32_t id) const;
    int32_t FindCharacterSlot(int32_t id) const;
    // The portrait order again from the character slots, in join order;
    // in a session only the slots whose status is 1.
    void RebuildParty();
    void MakePartyLeader(int32_t id);
    int32_t SwapPortraitSlots(int a, int b);
    int32_t AddCharacterOverflow(int32_t id);
    // A composition received from another machine: six character slots and
    // the waiting queue.
    int32_t ApplyPartyComposition(const int32_t* characters, int waitingCount, const int32_t* waiting);
    int32_t AddGlobalCreature(int32_t id);
    int32_t RemoveGlobalCreature(int32_t id);
    // Whether the game file keeps this creature (a party member or one of
    // m_lstGlobals): an area file that also kept it would bring it back
    // twice.
    bool IsKeptInGameFile(int32_t id) const;
    int32_t AddFamiliar(int32_t id);
    int32_t RemoveFamiliar(int32_t id);
    // Posts a move of every kept creature of that creature file to the
    // area; point (0, 0) keeps each one's own position.
    void MoveGlobalsByResRef(const CResRef& resRef, const CString& area, const CPoint& point, int32_t id);
    // A familiar for the rank and alignment byte, drawn from the pool (the
    // other machines are told) or the alignment's default; empty for an
    // alignment without an index.
    void PickFamiliarResRef(int32_t rank, uint8_t alignment, CResRef& out);
    void RemoveFamiliarResRef(uint8_t alignment, uint8_t rank, const CResRef& name);
    void AddPartyGold(int32_t amount);
    // Flips the party-AI switch; its new state.
    bool ToggleAI();

    // The store cache and the stock operations (CVasGameStores.cpp). A
    // store name is an eight-character resource name; in a session the
    // host's cached copy is the one that counts.
    CStore* GetStore(const CResRef& name, int32_t bWriteBack);
    // A store may open on every machine of the session: the party stands
    // in one area and the game could be saved now. Else false with the text
    // that says why (CVasGameSharedStore.cpp).
    bool CanOpenSharedStore(uint32_t& outReason);
    CStore* FindStore(const CResRef& name) const;
    void ReleaseStore(const CResRef& name);
    int32_t AddItemToBag(const CResRef& bag, CItem& item, int32_t& refusalStrref);
    int32_t CountItemsInStore(const CResRef& store, const CString& item, int32_t bIdentifiedOnly);
    int32_t RemoveItemsFromStore(const CResRef& store, const CString& item, int32_t count);
    CItem* TakeItemFromStore(const CResRef& store, const CString& item);
    int32_t ReplaceItemInStore(const CResRef& store, const CString& item, const CString& newItem);
    int32_t AddItemToStore(const CResRef& store, const CString& item, int32_t count, uint32_t itemFlags);
    int32_t UseItemChargesInStore(const CResRef& store, const CString& item, int32_t amount, int32_t ability);
    int32_t ChangeStoreMarkup(const CResRef& store, int32_t sellMarkup, int32_t buyMarkup);
    // Takes every entry out of the store and hands the caller (who deletes
    // them) a copy of its items: one stack for a stackable entry, else one
    // item per unit. 0 when the store cannot be had (a client that could
    // not fetch it has left the session then).
    int32_t EmptyStore(const CResRef& store, CTypedPtrList<CPtrList, CItem*>& taken);

    // Selection and the world view (CVasGameSelection.cpp).
    int32_t SelectCharacter(int32_t id, int32_t playSound);
    int32_t SelectAll(int32_t playSound);
    void SelectPortrait(int slot);
    // Leaves targeting and lays the action bar out for the selection.
    void UpdateButtonArrayForSelection();
    void CenterOnGroupLeader();
    void CenterOnCharacter(int slot);
    void ActivateVisibleArea();
    void DeactivateVisibleArea();
    // Bit n for each member in portrait slot n that this machine controls.
    uint8_t GetLocalPortraitMask() const;
    // No session, or this machine's player controls the object.
    static bool IsControlledHere(const CGameObject* object);
    // The creature registered under the id; null for -1, a stale id or
    // another kind of object.
    CGameSprite* ResolveCreature(int32_t id, bool exclusive = false);

    // Character files in home:/characters (CVasGameCharacterFiles.cpp).
    // The export writes name.chr (and name.bio for a biography) and packs
    // name.* into the share file, handed on with share 1; names that are
    // not plain file names are refused. The import gives the new
    // creature's id, or 0 for a file that is short, whose creature data
    // leave it or that has bytes after them; outVersion takes 0x20 for
    // "V2.0", 0x21 for "V2.1".
    void ExportCharacter(uint32_t id, const CString& name, int32_t share);
    uint32_t ImportCharacter(const CString& name, uint8_t* outVersion, int32_t slot);
    // The import over a character file's bytes already read.
    uint32_t ImportCharacterImage(const CString& name, const uint8_t* data, uint32_t size, uint8_t* outVersion,
                                  int32_t slot);

    // The choices of the character screens (CVasGameLists.cpp), new lists
    // the caller deletes. Portraits: home:/portraits (made when missing),
    // one entry per bitmap of 2 to 8 name characters and at most 1024
    // pixels a side, without extension and size letter, sorted. Sound
    // sets: voices loose in sounds folders, upper case, each once.
    // Character files: with a campaign table, those of the other kind
    // (names starting "0" while a campaign is set, "1" otherwise) left out.
    CStringList* ListPortraits();
    CStringList* ListSoundSets();
    CStringList* ListScriptFiles();
    CStringList* ListCharacterFiles();
    // The text shown while any area loads.
    uint32_t GetAreaLoadingText(const CString& area) const;
    // A player's own biography for the party member of slot 0-5 (or, with
    // that slot empty, the creature of the active character creation
    // screen): the default text points the creature back at the default
    // reference, any other text becomes the slot's override. In a session
    // a client only asks the host (CVasGameBiography.cpp).
    void SetBiography(uint32_t slot, const CString& text);
    // The debug keys of the world screen: '7' and '6' dress the first
    // selected creature in the next or previous animation of a fixed list,
    // '1' steps its armour level (CVasGameDebugAnimation.cpp).
    void DebugCycleAnimation(char key);

    // Fills the protagonist's text tokens from the creature and lets the
    // menus rebuild their quest list (CVasGameTokens.cpp).
    void SetProtagonistTokens(CGameSprite* creature);

    // First: everything else may read the rules while it is built.
    CRuleTables m_ruleTables;
    CTimerWorld m_worldTime;
    int32_t m_bGameInProgress = 0;
    // While a game is read: objects register under player 0.
    uint8_t m_bRegisterAsHost = 0;
    // While an area is loaded: objects register under m_nRegisterPlayerId.
    uint8_t m_bRegisterAsPlayer = 0;
    uint8_t m_bRegisterAsPlayerCheck = 0;
    int32_t m_nRegisterPlayerId = 0;
    // Lowered by each registration under m_bRegisterAsPlayer, so that it
    // ends as the loaded area's first serial.
    uint32_t m_nLowestRegisteredSerial = 0;
    uint8_t m_bNewGameStart = 0;
    uint8_t m_bDestroyingGame = 0;
    // Set while the game deletes its areas itself: a deleted visible area
    // then hands the view to no other area.
    uint8_t m_bAreaTeardown = 0;
    uint8_t m_bMovingBetweenAreas = 0;
    int32_t m_bGameOverStarted = 0;
    CPtrList m_lstActionObjects{10};
    CPtrList m_lstActionPoints{10};
    int16_t m_nActionMode = 0;
    // The targeting record's pick kind (0 objects, 1 points) and text.
    int16_t m_nPickKind = 0;
    CString m_sPickText;
    // Forgets a pick a button started: no kind, no mode, no button.
    void ResetPendingPick();
    int32_t m_nCursorArgument = -1;
    // 255 shows cursor 20.
    uint8_t m_nCursorNumber = 255;
    int32_t m_nContainerId = -1;
    int32_t m_nContainerUserId = -1;
    int32_t m_nActionTargetCount = 0;
    uint8_t m_localPermissions[kPermissionCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    CSessionSettings m_multiplayerSettings;
    // Set while a joining machine's handshake holds the session: other
    // players' characters can then be neither changed nor exported.
    int32_t m_bSessionLock = 0;
    // Raised on the host when a player joins a running session; the session
    // step acts on it at the first frame the game can be saved.
    uint8_t m_bPlayerJoined = 0;
    // 4 while the session shows the multiplayer screen reached from a
    // running game.
    uint8_t m_nSessionMode = 0;
    // 1 while a game runs.
    int32_t m_bGameRunning = 0;
    // Per player slot (slot 0 alone outside a session): whether that
    // player's machine leads a dialog (1282), follows one (386) or plays
    // on (-1). Set through CMessageUpdateMachineState.
    static constexpr int32_t kMachineStateNormal = -1;
    static constexpr int32_t kMachineStateLeadsDialog = 1282;
    static constexpr int32_t kMachineStateFollowsDialog = 386;
    int32_t m_machineStates[6] = {-1, -1, -1, -1, -1, -1};
    // Every player's machine back to no dialog (a built game, a new game).
    void ResetMachineStates();
    CAreaTileCache m_tileCache;
    int32_t m_bSaveImagesPending = 0;
    CString m_sSaveImageArea;
    CVidBitmapImage m_masterPalette;
    // What one file or one message may set going; declared before the
    // registry, whose last deletions it still counts.
    CSourceBudget m_sourceBudget;
    CGameObjectRegistry m_objectRegistry;
    CRemoteObjectMap m_remoteObjects;
    uint8_t m_visibleArea = 0;
    uint8_t m_bLoadingPartyEntry = 0;
    CGameArea* m_gameAreas[kAreaSlots] = {};
    CGameArea* m_pMasterArea = nullptr;
    int32_t m_characters[kPartySlots] = {-1, -1, -1, -1, -1, -1};
    int32_t m_characterPortraits[kPartySlots] = {-1, -1, -1, -1, -1, -1};
    int16_t m_nCharacters = 0;
    CPtrList m_lstGlobals{10};
    CPtrArray m_characterOverflow;
    int16_t m_nCharacterOverflowCount = 0;
    int16_t m_nReputation = 0;
    // The shared path-search state and its work buffer, made once for the
    // run.
    CPathFinder* m_pPathSearch = nullptr;
    // Path searches waiting for the next frame: normal requests, then the
    // alternate ones; only the last normal request of a burst may search
    // up to its second node limit (the extended-search flag, 1 at start).
    CTypedPtrList<CPtrList, CSearchRequest*> m_searchRequests;
    CTypedPtrList<CPtrList, CSearchRequest*> m_searchRequestsAlternate;
    int32_t m_bExtendedSearch = 1;
    // 1: a creature's second script slot is read as a player's own script
    // first.
    int32_t m_bPlayerScripts = 0;
    // Every request fails while set.
    int32_t m_bFailAllSearches = 0;
    uint8_t* m_pPathSearchBuffer = nullptr;
    CSelectionGroup m_group;
    CPtrList m_lstGlobalCreatures{10};
    CPtrList m_lstFamiliars{10};
    // Default familiar by alignment: 3 x (law axis - 1) + (moral axis - 1).
    CResRef m_familiarResRefs[kAlignmentCount];
    // Familiars still to hand out (owned CResRef records), by alignment and
    // rank.
    CPtrList m_familiarPool[kAlignmentCount][kFamiliarRanks];
    int32_t m_nScriptPartyFlag = 0;
    int32_t m_nScriptPartySlot = 0;
    // The character slot of the party member who summoned the familiar.
    int32_t m_nFamiliarSummonerSlot = 0;
    // Whether a familiar summoner is recorded, and its object id.
    int32_t m_bHasFamiliarSummoner = 0;
    int32_t m_nFamiliarSummonerId = 0;
    CString m_sLastSaveName;
    int32_t m_nGameInputState = kInputNormal;
    CResRef m_currentArea;
    int32_t m_nCurrentAreaValue = 0;
    uint32_t m_nPartyGold = 0;
    int16_t m_nCurrentFormation = 1;
    int16_t m_formationButtons[kQuickFormationCount] = {-1, -1, -1, -1, -1};
    // Owned records by group slot.
    CObject* m_groupSlots[kGroupSlots] = {};
    // The arena flag: a session played in arena mode, taken from the host
    // in the version exchange. Each machine keeps its own gold, every
    // permission but 3 counts as granted, and other players' creatures
    // show no locator, map dot or cursor of their own.
    int32_t m_bDeathmatch = 0;
    // The arena add-on campaign is being played: a petrified party leader
    // does not end the game, and every petrified member leaves the party.
    int32_t m_bArenaCampaign = 0;
    int32_t m_bCutSceneMode = 0;
    // A script allowed the player to skip the running cut-scene (Escape).
    int32_t m_bCutSceneSkip = 0;
    // Set while a script rests the party.
    int32_t m_bScriptedRest = 0;
    // Set while objects are registered on behalf of another machine, and
    // while a received creature update is applied: such creatures are not
    // announced again. The second switch lets an announcement through
    // while the byte after it is 1, except for a placement.
    uint8_t m_bRemoteRegistration = 0;
    uint8_t m_bRemoteRegistration2 = 0;
    uint8_t m_bRemoteRegistration2Announces = 0;
    uint8_t m_bApplyingSpriteUpdate = 0;
    // While set, areas loaded for play run no spawn-file enter list.
    int32_t m_bSpawningSuppressed = 0;
    // The pointer number shown when nothing else asks for one: 4 the order
    // pointer (whatever the ground or the object under it asks for), 0 the
    // plain pointer (after a scroll, while a drag rectangle grows), 8 the
    // formation pointer, 101 the tooltip pointer. The area's pointer
    // reactions, the game over and the dialogs set it.
    int32_t m_nDefaultPointer = 4;
    // Party changes under way (a pick waits for them before it ends).
    int32_t m_nPartyTransactions = 0;
    // The sequence countdown: 45 when a cut scene or the party's death
    // begins, held through the cut-scene input state and then counted down
    // by the world update; creatures and effects wait while it runs.
    int32_t m_nGameOverDelay = 0;
    CGameOptions m_options;
    CGameJournal m_journal;
    // Whether the area map shows and takes map notes (Lua showNotes); 1 in
    // a new game.
    uint8_t m_bShowNotes = 1;
    CWorldMap m_worldMap;
    // The key codes of bindings 1 to 500 (0 or 32 = none), then the
    // modifier values of the same bindings.
    int32_t m_keyBindings[2 * kKeyBindingCount] = {};
    CVariableHash m_variables{512};
    CVariableHash m_namedCreatures{512};
    CEngineText m_engineText1;
    CEngineText m_engineText2;
    uint8_t m_bPausedByToggle = 0;
    // Outlines every region while set (a world-screen key flips it).
    int32_t m_bHighlightToggle = 0;
    CVidCell m_locatorCell;
    CPtrList m_lstPathRequests{10};
    CPtrList m_lstPathRequestsAll{10};
    int32_t m_bPathSearchIdle = 1;
    CPtrList m_lstItemsToDelete{10};
    // The armour level as a character ('1' is 49) and the animation last
    // chosen by the debug keys.
    int16_t m_nDebugAnimationId = 49;
    int16_t m_nDebugAnimationFrame = -1;
    CAIIdList m_triggerIds;
    int32_t m_nPartyLeaderId = -1;
    uint8_t m_bPartyAI = 0;
    uint8_t m_bMapNotesOn = 0;
    uint8_t m_nLoadingPicture = 0;
    CResRef m_loadingPictureResRef;
    uint32_t m_nProgressMusicTick = 0;
    uint32_t m_nProgressMessageTick = 0;
    uint32_t m_nLastSaveTime = 0;
    uint32_t m_nRealTime = 0;
    uint32_t m_nZoomPercent = 0;
    int32_t m_bZoomEnabled = 0;
    CPoint m_pendingActionPoint{0, 0};
    uint32_t m_pendingActionTarget = 0;
    // In a session: other players' creatures may be ordered like the
    // player's own.
    uint8_t m_bSharedControl = 0;
    // The small portrait shown for a member whose own picture is missing or
    // cannot be drawn.
    CString m_sDefaultSmallPortrait = "NOPORTSM";
    // The arrows at the view's edge toward an off-screen party member or a
    // tracked creature: one sequence per direction, 0 east, counted
    // anticlockwise.
    CVidCell m_locatorArrow{"LOCARROW"};
    CVidColorPalette m_palette54{0};
    CVidColorPalette m_palette65{0};
    int32_t m_nGameOverTimer = 0;
    int32_t m_bDreamShownLastRest = 0;
    uint8_t m_nRestState = 0;
    CPtrList m_lstPendingMoves{10};
    CPtrList m_lstPendingMoves2{10};
    // Owned CPendingTransfer records.
    CPtrList m_lstPendingTransfer{10};
    CString m_sPendingTransferArea;
    CPoint m_nPendingTransferValue{0, 0};
    // Set while code moves a creature into an area (a raised party member
    // joining its leader), so that the move is not taken for a walk in.
    uint8_t m_bAreaTransfer = 0;
    int32_t m_bMissionPack = 0;
    int32_t m_bMissionPack25 = 0;
    int32_t m_bMissionPackQES = 0;
    int32_t m_nGameScriptId = -1;
    // The effect-quality switch: blast rings fall back to their plain look
    // while it is off (the world screen turns it off at a low frame rate).
    int32_t m_bEffectQuality = 1;
    int32_t m_bTimeStop = 0;
    int32_t m_nTimeStopCaster = -1;
    int32_t m_nTimeStopTint = 0;
    int32_t m_nTimeStopTint2 = 0;
    // Set with the time stop: the area draws in grey. Sepia follows the
    // visible area's header flag bit 3.
    uint8_t m_bGreyscale = 0;
    uint8_t m_bSepia = 0;
    CScriptCompiler* m_pScriptCompiler = nullptr;
    CStoreSlot m_stores[kStoreSlots];
    // The four texts the store screens show for the store in use; emptied
    // at each game start.
    CString m_storeTexts[4];
    CPaperDollCacheEntry m_paperDollCache[kPaperDollParts];
    int32_t m_bNoRestEncounter = 0;
    int32_t m_bExpansionCampaign = 0;
    int32_t m_bExpansionAreas = 0;
    CString m_sCampaign;
    int32_t m_bCampaignSet = 0;
    // Owned CSavedLocation records.
    CPtrList m_lstSavedLocations{10};
    CPtrList m_lstSavedLocations2{10};
    CSpellGlowTable m_spellGlowTable;
    int32_t m_nGlowCount = 0;

    int32_t m_nLastFeedbackKind = -1;
    int32_t m_nLastFeedbackAmount = 0;

    uint32_t m_nModeWord = 0;
    // The creature the player last ordered the selection group to attack,
    // and its companion field; both -1 once it turned invisible or died.
    int32_t m_nGroupAttackTargetId = -1;
    int32_t m_nGroupAttackTargetKind = -1;
    // The objects under the pointer and under a hovered portrait (-1: none).
    int32_t m_nHoverObjectId = -1;
    int32_t m_nHoverPortraitId = -1;
    // Where the party was last ordered to, and the object ordered at (-1
    // none); a repeated click on the same point is not a new order.
    CPoint m_lastOrderPoint{-1, -1};
    // Whether clicks on area objects give orders; while clear they count
    // as clicks on the ground.
    uint8_t m_bInputAccepted = 1;
    int32_t m_nLastOrderObject = -1;
    // The icon an item use shows while it waits for its target.
    CResRef m_pickIconResRef;
    // Creatures sent to other areas: those counting down their delay and
    // those waiting for their area to be loaded (owned records).
    LimboHackIdList m_delayedMoveList;
    LimboHackIdList m_pendingMoveList;
    // One update of the delayed moves: each counts down, then its creature
    // enters its area when that is loaded, else waits on the pending list.
    void ProcessDelayedMoves() { UpdateLimboDelays(*this, m_delayedMoveList); }
    // Whether blocked travel cells at an area's edge show the travel pointer.
    int32_t m_bEdgeTravelPointer = 0;
    // Ends a pick: pick mode 0, no counted or chosen targets, no action-bar
    // order, the bar redrawn.
    void EndPick();
    // Made last: it reads the game while it builds its first state.
    CVasButtonArray m_cButtonArray;

private:
    std::unique_ptr<uint8_t[]> m_pathSearchStorage;

    // Save steps (CVasGameSave.cpp).
    bool WriteSaveFolder(const CString& folder);
    void CaptureSaveScreenshot(CGameArea* area);
    void CaptureSavePortraits();
    // The host's save in a session waits here until every player has sent
    // 'S','1' (the world screen's save wait); false when the session ended
    // meanwhile.
    bool WaitForSaveSignals();
    void ExportSaveZip();
    void WriteCloudSave();
    void FinishSaveAndQuit();

    // Area loading steps.
    void ApplyAreaZoom(CGameArea* area) const;
    int32_t NextAreaSessionNumber() const;
    void DropLoadingArea(int slot);
    void PlaceGlobalCreatures(CGameArea* area, const CString& name);
    // A companion brought up to the party's level: the creature of `file`
    // takes its party state, its place in m_lstGlobals (at `at`) and its
    // script name; null when the file gives no creature.
    CGameSprite* UpgradeCompanion(CGameSprite* creature, POSITION at, const CString& file);
    // A companion whose portrait copies the leader's but for its last
    // character shows the leader's replacement portrait.
    void ReplaceCompanionPortraits(CGameSprite* creature);
    // The sibling game's shorter move into its expansion, once per game.
    void BeginSiblingExpansion();
    // Containers sent to the area while it was not loaded join it now.
    void PlacePendingContainers(CGameArea* area, const CString& name);
    void GetSaveSlotRange(int kind, int& first, int& count) const;

    void DestroyAreas();
    void DeleteOwnedRecords();
    void DeleteGameRecords();
    void ReportTeardownStep(bool report);
    // The party's own operations.
    void LetGo(CGameSprite* creature);
    void TakeIn(CGameSprite* creature);
    void SendTriggerToParty(int16_t triggerId, const CAIObjectType& cause);
    void SwitchVisibleArea(CGameArea* area);
};
