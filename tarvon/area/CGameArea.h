#pragma once
// One area of the game in memory, held in one of the game's twelve area
// slots. So far its settings record, slot, name and the values a session
// registers it by (controlling player, session number, first serial); the
// objects, draw lists, view and loading come with the areas.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "tarvon/area/CAreaNoteList.h"
#include "tarvon/area/CAreaSearchMap.h"
#include "tarvon/area/CAreaView.h"
#include "tarvon/area/CAreaVisibilityMap.h"
#include "tarvon/area/CAreaWeather.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/game/CVariableHash.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class CAIObjectType;
class CAreaFileBuilder;
class CGameContainer;
class CGameEffect;
class CGameObject;
class CResWED;
class CSound;
class CSpawnFile;
class CTiledObject;
class CVasGame;
class CVidDisplay;
struct CAreaLoadedData;

class CGameArea {
public:
    static constexpr int kAreaRecordSize = 76;
    // The area flags word lies at this offset of the settings record.
    static constexpr int kAreaFlagsOffset = 0x0C;
    static constexpr int kAreaTypeOffset = 0x40;
    static constexpr int kFogProbabilityOffset = 0x46;
    // Area flags: bit 0 keeps the area from being saved on leaving; bit 4
    // keeps the party's death from ending the game.
    static constexpr uint32_t kAreaFlagNoSave = 0x01;
    static constexpr uint32_t kAreaFlagNoGameOver = 0x10;

    explicit CGameArea(uint8_t areaSlot);
    CGameArea(const CGameArea&) = delete;
    CGameArea& operator=(const CGameArea&) = delete;
    // Takes every object it still holds out of the area, listed or
    // queued, so that none keeps pointing at it.
    ~CGameArea();

    // Tears the area down before the game deletes it.
    void DestroyArea() { m_loaded = 0; }
    // The second copy of the name, kept beside m_resourceName.
    CResRef m_resourceName2;

    // Loading and unloading (CGameAreaLoad.cpp). The caller names the area
    // (m_resourceName) first, then sorts the draw lists and runs the spawn
    // enter list after a successful load. False when the light map or the
    // tile map cannot be had; what was built so far stays until Unload.
    bool LoadFromFile(const void* pData, uint32_t nSize, int32_t bProgress);
    // Removes every object and releases what the load bound; the area can
    // be loaded again.
    void Unload();
    // Saving (CGameAreaSave.cpp): the live area as a new area-file image
    // (malloc'ed; the caller frees it); none on a session client.
    void Marshal(uint8_t** ppImage, uint32_t* pSize, int32_t bProgress);
    // Replaces the area resource's data with a fresh image, so that the next
    // demand reads the saved area; false when no image was made or there is
    // no such resource.
    bool SaveToResourceCache();
    // Whether the game may be saved (or, with forRest, rested) while this
    // area is loaded: not in an area flagged no-save, not resting in a
    // visible area flagged 0x20, not during a fight when checkCombat, and
    // not while one of its objects refuses. False sets reason to the engine
    // text.
    bool CanSaveGame(uint32_t& reason, bool forRest, bool checkCombat);
    // Item piles of this area moved to another (CGameAreaGroundPiles.cpp):
    // with point (0, 0) each keeps its place, merged into a container found
    // there; any other point gathers every item in one container there.
    // To an area not loaded the piles wait with the game.
    void MoveGroundPilesToArea(const CString& areaName, const CPoint& point);
    // Piles holding items leave the area at their next update.
    void MarkGroundPilesToLeave();
    // The container under a point, listed or still waiting to be; -1 none.
    int32_t GetContainerAtPoint(const CPoint& point);
    // The area's share of a frame (CGameAreaUpdate.cpp): the queued list
    // changes, the pointer over the visible area, every object's update and
    // the hover test, music and container upkeep. Nothing while not loaded.
    void AIUpdate();
    // The view scrolled under a still pointer: the drag rectangle and the
    // formation markers follow the ground (CGameAreaUpdate.cpp).
    void FollowScroll(const CPoint& scroll, const CPoint& world, bool inside);
    // Game time passed while the area was not loaded: the objects of the
    // flight, front and back lists catch up, each list from its end.
    void CatchUpElapsedTime(uint32_t elapsedTicks);
    // A dialog starts: no hover, no drag, the order pointer.
    void ClearPointerState();
    // The world screen's selection button: on drops the drag rectangle,
    // off tells the menus.
    void SetSelectionToggle(int32_t on);
    CPoint m_lastViewPosition{-1, -1};
    // The lying mark of the search cell under a point (CGameAreaMarks.cpp),
    // and a creature's place in the two selection markers' lists.
    void SetCellMark(const CPoint& point);
    void ClearCellMark(const CPoint& point);
    void AddToMarkers(int32_t id);
    void RemoveFromMarkers(int32_t id);
    // The spawn file's lists on entering (not while the game suppresses
    // spawning) and leaving; 0 without a spawn file.
    int32_t RunSpawnEnter();
    int32_t RunSpawnExit();
    // Rest encounters (CGameAreaRestEncounter.cpp). The party's rest calls
    // CheckRestEncounter once per rest period: 1 when an encounter stops
    // the rest, with the ticks into the period at which it came.
    int32_t CheckRestEncounter(uint32_t& outTicks);
    int32_t GetRestEncounterProbability(int32_t stored) const;
    int32_t GetRestEncounterMaxCreatures() const;
    uint32_t GetRestEncounterBudget(uint32_t levelSum) const;
    int32_t ChooseRestEncounterEntry(uint32_t totalWeight) const;
    // The cell at the edge of the party's sight where it sees farthest from
    // the start cell, and the step back toward the party; the best run.
    int32_t ChooseRestEncounterCell(const CPoint& start, CPoint& spawnCell, CPoint& backStep);
    // A script's change of the day (day non-zero) or night probability.
    void SetRestEncounterProbability(uint8_t value, int32_t day);
    // Clairvoyance (CGameAreaClairvoyance.cpp): timed extra viewpoints that
    // share one viewer slot of the visibility map.
    struct CClairvoyance {
        CPoint m_point;
        int32_t m_viewerId = kClairvoyanceViewer;
        // Game time (ticks) at which the viewpoint ends.
        int32_t m_expiry = 0;
        // A copy of the caster's sight table: the caster may go first.
        uint8_t m_terrainTable[16] = {};
        int32_t m_objectId = -1;
        int16_t m_range = 448;
    };
    static constexpr int32_t kClairvoyanceViewer = 0x7FFFFFFE;
    std::vector<CClairvoyance> m_clairvoyanceList;
    // A viewpoint cast by the object at the point for the duration (ticks);
    // in a session the caster's own machine tells the others.
    void AddClairvoyance(CGameObject* object, const CPoint& point, int32_t duration);
    // Drops the creature's viewpoints; true when there was one.
    bool RemoveClairvoyance(int32_t creatureId);
    // Expires viewpoints, looking again from those left after one went;
    // every viewpoint keeps the creatures it sees seen. True when one went.
    bool UpdateClairvoyance();
    // Before an area without party members is unloaded: the creatures of
    // its front list that were escaping, travelling, following the party
    // as familiars or chasing someone into another area leave for where
    // they were going.
    void CompleteEscapes();
    // The clairvoyance request of an effect: the area map of the object's
    // area opens with the pending viewpoint when that map exists.
    void ShowClairvoyanceMap(CGameObject* object, int32_t duration, uint8_t anyPoint);
    // Creatures of the front and back list within the viewpoint's range and
    // in its sight count as seen (seen timer 8).
    void MarkSeenAround(const CClairvoyance& record);
    // Music (CGameAreaMusic.cpp). Song types 0 day, 1 night, 3 battle, 2
    // and 4 to 9 special, 256 the day or night song by the time. SetSong
    // makes a type the one in force and, for the visible area, starts its
    // song; a battle request holds the battle music for 150 frames once the
    // counter ran down to 30 or less.
    void SetSong(int16_t songType, int32_t transition, int32_t notify);
    // The music's per-frame step: the delayed start, the end of a battle,
    // the pause at dawn and dusk; out of sight the battle only runs out.
    void AdvanceMusicState(bool visible);
    // The song number of a type: -2 entries follow the time of day (-2
    // through dawn and dusk), -1 entries take the master area's entry as it
    // stands, 0 is none; -1 for no song.
    int32_t GetSongForType(int32_t songType);
    // Types 0 to 9 name the music block's entries; others are ignored.
    void SetSongNumber(int32_t songType, int32_t songNumber);
    // The master percentage of both ambient sounds.
    void SetAmbientVolume(int32_t percent);
    // The entrance of that name (any case): its point and facing; false,
    // the out values untouched, when there is none. The second reads an
    // area file that is not loaded (CGameAreaEntrances.cpp).
    bool GetEntryPoint(const CString& name, CPoint& point, uint16_t& facing) const;
    static bool GetEntryPointFromFile(const CResRef& area, const CString& name, CPoint& point, uint16_t& facing);
    // Adds to the application's progress; music and redraw every 250 ms,
    // the player state every second in a session. restart makes the next
    // call do both at once.
    void ReportProgress(int32_t amount, int32_t restart);

    // The area becomes the visible one, or stops being it
    // (CGameAreaActivation.cpp).
    void OnActivation();
    void OnDeactivation();
    // Puts the sound listener at the view's centre when the party has
    // explored the cell there, or one on the view's row or column through
    // it; else the listener has no position (-1, -1) (CGameAreaListener.cpp).
    void PlaceSoundListener();
    // The day's state at a time of day applied at once: ambient volumes,
    // sounds, song request and view level (CGameAreaTimeOfDay.cpp).
    void ApplyTimeOfDay(uint32_t timeOfDay, int32_t live = 0);
    // On activation: a battle or special song of the area that plays goes
    // on; else the day or night song follows after a short pause.
    void ChooseSongOnActivation();
    // The weather of the area made master: ended, state 7 when fog is
    // certain, and applied at once.
    void RestartWeather();
    // With bShow, the area's name, type bits, weather chances and
    // entrances as white lines in the world screen's message box, the text
    // after the first (CGameAreaDebug.cpp).
    void DebugDump(const CString& text, int32_t bShow) const;
    uint16_t GetFogProbability() const
    {
        return uint16_t(m_areaRecord[kFogProbabilityOffset] | m_areaRecord[kFogProbabilityOffset + 1] << 8);
    }
    // The other weather chances, beside the fog's in the settings record.
    uint16_t GetRainProbability() const
    {
        return uint16_t(m_areaRecord[kFogProbabilityOffset - 4] | m_areaRecord[kFogProbabilityOffset - 3] << 8);
    }
    uint16_t GetSnowProbability() const
    {
        return uint16_t(m_areaRecord[kFogProbabilityOffset - 2] | m_areaRecord[kFogProbabilityOffset - 1] << 8);
    }
    uint16_t GetLightningProbability() const
    {
        return uint16_t(m_areaRecord[kFogProbabilityOffset + 2] | m_areaRecord[kFogProbabilityOffset + 3] << 8);
    }

    // Draw lists (CGameAreaDrawLists.cpp). Objects enter and leave them
    // only through SortDrawLists; until then adds and removals are queued.
    // Queues the id for its draw list; types above 3 are ignored.
    void AddObject(int32_t id, uint8_t listType);
    // Queues the list position for removal; in a session an id still
    // waiting to be listed is only taken off its queue.
    void RemoveObject(POSITION position, uint8_t listType, int32_t id);
    // Takes an id that was never listed off its queue.
    void DropPendingAdd(int32_t id, uint8_t listType);
    // Applies every queued add and removal, keeping the front list in
    // ascending y and the back list in its order of kinds.
    void SortDrawLists();
    // Takes every listed object out of the area (the ids still queued for
    // adding stay queued).
    void RemoveAllObjects();

    // Day and night of the visible area, driven by the world clock: full
    // day, full night, and one step of the dawn (rising) or dusk (falling)
    // fade with a level 0 to 255. The area keeps the phase and level it was
    // given; its ambient sounds cross-fade, the day or night song is asked
    // for at level 128 and the view follows (CGameAreaTimeOfDay.cpp).
    enum : uint8_t { kPhaseNone, kPhaseDay, kPhaseNight, kPhaseDawn, kPhaseDusk };
    void SetDay();
    void SetNight();
    void SetDawnLevel(uint8_t level, int32_t live);
    void SetDuskLevel(uint8_t level, int32_t live);
    // The notices a few minutes before dawn and dusk ask nothing of an area.
    void DawnNotice() {}
    void DuskNotice() {}

    uint32_t GetAreaFlags() const;
    void SetAreaFlags(uint32_t flags);
    // The area-type flags word (bit 0 outdoor, bit 7 resting allowed ...).
    uint16_t GetAreaTypeFlags() const;
    void SetAreaTypeFlags(uint16_t flags);
    // What drawing reads of the ground under a point (CGameAreaLighting.cpp):
    // the height map's vertical offset (-7..7; 0 in the air or without a
    // map) and the light-map colour (red low; white in the air or without
    // a map), both by draw-list type.
    int32_t GetHeightOffsetAt(const CPoint& point, uint8_t listType);
    uint32_t GetLightingAt(const CPoint& point, uint8_t listType);

    // The settings copied from the area file, in file layout.
    uint8_t m_areaRecord[kAreaRecordSize] = {};
    uint8_t m_areaSlot;
    uint8_t m_partyPresence = 0;
    uint8_t m_loaded = 0;
    CResRef m_resourceName;
    // The resource name as text, made once for each name the area takes:
    // every creature's snapshot carries it, and the copies that share this
    // text compare by their buffer.
    const CString& GetResourceNameText() const
    {
        if (std::memcmp(m_nameTextOf.GetResRef(), m_resourceName.GetResRef(), 8) != 0) {
            m_nameText = m_resourceName.GetResRefStr();
            m_nameTextOf = m_resourceName;
        }
        return m_nameText;
    }
    mutable CResRef m_nameTextOf;
    mutable CString m_nameText;
    // Set by the area loading: the player controlling the area, its session
    // number (below 0 in a session) and the first serial the registry gave
    // while loading it.
    int32_t m_controllerPlayer = 0;
    int32_t m_nSessionNumber = 0;
    int32_t m_nFirstSerial = 0;
    // Non-zero while keys scroll the view; activation clears it.
    int32_t m_nViewMovement = 0;
    // Whether the area follows day and night, and what the clock last set.
    uint8_t m_bHasDayNight = 0;
    uint8_t m_nDayPhase = kPhaseNone;
    uint8_t m_nDayLevel = 0;
    int32_t m_bDayLive = 0;
    // Pick and drag state: the drag rectangle's corners (-1 none), where a
    // formation drag started and whether one is in progress.
    int32_t m_dragLeft = -1;
    int32_t m_dragTop = -1;
    int32_t m_dragRight = -1;
    int32_t m_dragBottom = -1;
    CPoint m_formationAnchor{-1, -1};
    int32_t m_formationDrag = 0;
    // Cost per search-map terrain code (255 blocked) for the area's own
    // passability tests, and for sight.
    uint8_t m_terrainTable[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
    uint8_t m_visibleTerrainTable[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
    int32_t m_areaScriptId = 0;
    // Delayed start of the area song, the song type in force (-1 none) and
    // the battle-music counters.
    int32_t m_musicStarted = 0;
    int32_t m_musicDelay = 80;
    int16_t m_songType = -1;
    int32_t m_combatCounter = -45;
    int32_t m_combatCounter2 = 0;
    // The enemy limit that freeing effects keep: hostile creatures passed
    // over in the current counting period and in the two before it, and
    // those set aside for a while instead. m_combatCounter of 1 or more
    // means the area is in combat.
    int32_t m_nEnemyLimitCurrent = 0;
    int32_t m_nEnemyLimitPrevious[2] = {};
    int32_t m_nEnemyLimitSetAside = 0;
    // The traps set in the area, in two counts; a snare is refused while
    // their sum is above the setter's trap limit.
    int32_t m_nTrapCount[2] = {};
    // The two looping ambient sounds (day and night) and their master
    // percentage.
    std::unique_ptr<CSound> m_ambientSound;
    std::unique_ptr<CSound> m_ambientSound2;
    uint8_t m_ambientVolume = 100;
    // The day and night sounds' percentages in force: the music block's,
    // scaled through dawn and dusk.
    uint16_t m_dayAmbientVolume = 0;
    uint16_t m_nightAmbientVolume = 0;
    // Keeps an ambient sound at its effective volume, starting it (looping,
    // on the ambient channel) when allowed and it has a name.
    void KeepAmbientPlaying(CSound& sound, const uint8_t (&name)[8], uint16_t percent, bool mayStart);
    void StepAmbientFade(uint8_t level);
    // Built from the spawn INI at load; none without one.
    std::unique_ptr<CSpawnFile> m_spawnFile;
    // The game that holds the area; the application's game when none is
    // set.
    CVasGame* m_game = nullptr;
    // Frames left after activation or loading before the front list is
    // re-sorted for moving objects again.
    uint8_t m_settleCountdown = 0;

    // Object ids by draw list, and per list the ids waiting to enter it and
    // the positions waiting to leave it.
    CPtrList m_frontList{10};
    CPtrList m_backList{10};
    CPtrList m_flightList{10};
    CPtrList m_underList{10};
    CPtrList m_pendingAdd[4];
    CPtrList m_pendingRemove[4];

    // From the start cell toward the target, at most the step limit of
    // cells: the first cell a search can step on (step cost in force with
    // the flag below 255), or, for FindOpenPointOnLine, the first explored
    // cell the footprint fits (default terrain table). The start is tested
    // first, the target never; the start is changed only when one is found.
    bool FindSteppableCellOnLine(const CPoint& target, CPoint& start, int32_t bFlag, int32_t nStepLimit);
    // Whether a body of that footprint can walk the straight line: samples
    // a cell apart must all be passable. With the limit flag the line is at
    // most 448 pixels long over explored ground.
    bool IsStraightPathClear(const CPoint& from, const CPoint& to, const uint8_t* pTable, int32_t nSize,
                             int32_t bLimit);
    bool FindOpenPointOnLine(const CPoint& target, CPoint& start, int32_t nSize, int32_t nStepLimit);

    // Object queries (CGameAreaObjectQueries.cpp), by object id; each gives
    // -1 when nothing qualifies or the search cannot start. Distances are
    // elliptic: y differences count 4/3. Creatures must be active and
    // targetable, and a creature protected against the searcher's kind is
    // passed over by the searches from an object.
    // The n-th nearest (0 nearest) matching object of the front list within
    // range of the source; a source outside the front list searches from its
    // position. Among equal distances the one met first wins.
    int32_t GetNearestObject(int32_t sourceId, const CAIObjectType& spec, int32_t range, const uint8_t* terrainTable,
                             int32_t sight, int32_t seeInvisible, int32_t skipFlag1, int32_t n, int32_t skipDead = 0);
    // The same with the further state and immunity tests (none yet).
    int32_t GetNearestObjectChecked(int32_t sourceId, const CAIObjectType& spec, int32_t range,
                                    const uint8_t* terrainTable, int32_t sight, int32_t seeInvisible,
                                    int32_t skipFlag1, int32_t n, int32_t skipDead = 0);
    // Around a point; among equal distances the one met later wins.
    int32_t GetNearestObjectToPoint(const CPoint& point, const CAIObjectType& spec, int32_t range,
                                    const uint8_t* terrainTable, int32_t sight, int32_t seeInvisible, int32_t n);
    // The n-th farthest matching object within range of a source in the
    // front list; among equal distances the one met first stays first.
    int32_t GetFarthestObject(int32_t sourceId, const CAIObjectType& spec, int32_t range,
                              const uint8_t* terrainTable, int32_t sight, int32_t seeInvisible, int32_t skipFlag1,
                              int32_t n, int32_t skipDead = 0);
    // The n-th nearest container of the front list to the point, within
    // range and, with the sight flag, in line of sight; -1 for none.
    int32_t GetNearestContainerToPoint(const CPoint& point, int32_t range, const uint8_t* terrainTable,
                                       int32_t sight, int32_t n);
    // The back list's container with this script name (any case), walking
    // from the last entry; null for none.
    CGameContainer* GetContainerByName(const CString& name);
    // The n-th nearest door of the front list whose flags share no bit with
    // the mask; past the doors there are, the nearest within range.
    int32_t GetNearestDoor(int32_t sourceId, int32_t range, const uint8_t* terrainTable, uint32_t flagMask, int32_t n,
                           int32_t visibility);
    // The nearest present creature of the front list, any distance, whose
    // first or second dialog is the name; -1 when none.
    int32_t FindCreatureWithDialog(const CResRef& dialog, const CPoint& from);
    // Searches for many objects append ids to the caller's list. An object
    // qualifies within range (squared distance up to range²), matching with
    // the mode and its negation, in line of sight when asked, and for
    // creatures when active and targetable. From the head of the front
    // list within the y window:
    void GetObjectsInRange(const CPoint& point, const CAIObjectType& spec, int32_t range,
                           const uint8_t* terrainTable, CPtrList& out, int32_t sight, int32_t matchMode);
    // The whole back list; dead creatures only with includeDead.
    void GetBackObjectsInRange(const CPoint& point, const CAIObjectType& spec, int32_t range,
                               const uint8_t* terrainTable, CPtrList& out, int32_t sight, int32_t includeDead,
                               int32_t matchMode);
    // Forward from one front-list position and backward from another (both
    // included), each way until the y distance alone is out of range.
    void GetObjectsInRangeFrom(POSITION forwardFrom, POSITION backwardFrom, const CPoint& point,
                               const CAIObjectType& spec, int32_t range, const uint8_t* terrainTable, CPtrList& out,
                               int32_t sight, int32_t matchMode);
    // Objects (not markers) standing in the rectangle and the polygon (an
    // edge counts as inside): front list, or back list without the dead.
    void GetObjectsInPolygon(const CRect& bounds, const CPoint* points, int32_t count, CPtrList& out);
    void GetObjectsInPolygon2(const CRect& bounds, const CPoint* points, int32_t count, CPtrList& out);
    // Every object of the front list, then the back list, that matches.
    void GetObjectsMatching(const CAIObjectType& spec, CPtrList& out, int32_t matchMode);
    // Posts a copy of the effect to every object of the front list, from
    // and to itself; skipParty passes over the party and its familiars
    // (unless another player controls them), matchSpecific objects of
    // another SPECIFIC value, and excludedId that object (all, when it no
    // longer resolves); the messages carry messageFlag.
    void ApplyEffectToAll(const CGameEffect& effect, int32_t skipParty, int32_t matchSpecific, uint8_t specific,
                          int32_t excludedId, uint8_t messageFlag = 0);
    // Lightning strikes a front-list object picked at random; a creature
    // reacts.
    void StrikeRandomObject();
    // Nearest front-list creature, outward from the source, present and
    // holding the dialog in either of its two dialog references; a range
    // below 0 is unlimited, else each way stops once the y distance alone
    // is out of range. -1 when none (CGameAreaNearestKinds.cpp).
    int32_t GetNearestCreatureWithDialog(int32_t sourceId, const CResRef& dialog, int32_t range);
    // Nearest travel region of the back list within range of a source in
    // the front list; regions for the party only (flag 0x200) serve party
    // members unless skipped; with the visibility flag the source's cell
    // must be seen (party) or explored (others) and the region in sight.
    int32_t GetNearestTravelRegion(int32_t sourceId, int32_t range, const uint8_t* terrainTable, int32_t visibility,
                                   int32_t skipPartyOnly);
    // Nearest back-list region leading to the named area; the walk ends at
    // the first region whose y distance alone cannot beat the best.
    int32_t GetNearestRegionToArea(int32_t sourceId, const CResRef& areaName, int32_t range);
    // Removes the air effects (lingering area projectiles, temporal
    // objects, fireball rings) of the front and back list whose projectile
    // number labels a row of the named table; an empty name, or one no
    // table has, takes the game's default table.
    void ClearAirEffects(const CResRef& tableName);
    // Set by loading: the music and rest-encounter blocks as the file
    // holds them, the rest movies and the overlay transparency.
    CAreaFileMusic m_music = {};
    CAreaFileRestEncounter m_restEncounter = {};
    CResRef m_restMovieDay;
    CResRef m_restMovieNight;
    uint8_t m_overlayTransparency = 128;
    // While set, saving writes area type bit 0x40 without changing the area.
    uint32_t m_bExtendedNightInForce = 0;
    uint8_t m_savedToCache = 0;
    // The game time at which a travel last kept the area in the cache.
    uint32_t m_savedToCacheTime = 0;
    // One byte per search-map cell: marks of creatures lying there.
    std::vector<uint8_t> m_cellMarks;
    // The entrances of the file (owned CAreaFileEntrance records).
    CPtrList m_entryPoints{10};
    CVariableHash m_variables{512};
    // Object ids by scripting name (in the variables' integer value).
    CVariableHash m_scriptingNames{512};
    // The two selection-marker objects (front and flight list).
    int32_t m_frontMarkerId = -1;
    int32_t m_flightMarkerId = -1;
    // The path-search node budget of this area.
    int32_t m_nSearchNodes = 0;
    // Pixels per light-map pixel.
    CSize m_lightMapScale{16, 12};
    // Creatures bound for this area that are written with it.
    CPtrList m_arrivingList{10};
    CAreaLoadedData* m_pLoadedData = nullptr;

    CAreaSearchMap m_searchMap;
    CAreaVisibilityMap m_visibility;
    CAreaView m_view{this};
    // The game's weather; it follows the master area.
    CAreaWeather m_weather;
    // The pointer where the area last saw it, and two pointer-state words
    // the drawing reads; activation takes the application's pointer and
    // clears both.
    CPoint m_pointerPosition{-1, -1};
    int32_t m_nPointerLock = 0;
    int32_t m_nPointerFlags = 0;
    // The direction the view scrolls in (1 up to 8 clockwise; 0 and 9 none).
    int32_t m_nScrollDirection = 0;
    // Set while a path search works on this area's marks.
    int32_t m_bSearchInProgress = 0;

    // The object picked under the pointer (-1 none) with its two pick
    // flags; cleared when the view leaves the area.
    int32_t m_nPickedId = -1;
    uint8_t m_bPickedTarget = 0;
    uint8_t m_bPickedHold = 0;
    // Party members in the area: 255 until known, then the count; neither
    // 0 nor 255 is lowered.
    uint8_t m_nPartyCount = 255;
    // Set for an area whose first ticks must not be saved over; the game
    // time of its load; set when the players of a session refused its
    // unloading.
    uint8_t m_bLoadGuard = 0;
    uint32_t m_nLoadedGameTime = 0;
    uint8_t m_bReleaseRefused = 0;
    // Creatures counted here: those of actor value 1 alive, the enemies the
    // party sees, and those placed by another player.
    int32_t m_nCreatureCount = 0;
    int32_t m_nVisibleEnemies = 0;
    int32_t m_nCountedCreatures = 0;
    // Area projectiles of the few types that limit themselves, counted
    // afresh each tick.
    int32_t m_nCountedProjectiles = 0;
    // Script runs this frame and the two before: the creatures' and a
    // second count; and the runs put off to a later frame.
    int32_t m_scriptsRun[2][3] = {};
    int32_t m_nDeferredScriptRuns = 0;
    // The area's map notes, loaded and saved with it.
    CAreaNoteList m_noteList;
    // Whether sight runs between two points: within range (0: 448 pixels,
    // y counting 4/3), over cells the table does not block, and with the
    // visibility flag from explored ground to ground seen now.
    bool HasLineOfSight(const CPoint& from, const CPoint& to, const uint8_t* pTable, int32_t bVisibility,
                        int32_t nRange);

    // Pointer input (CGameAreaPointer.cpp); every point is a screen point.
    void OnLeftButtonDown(const CPoint& screen);
    void OnLeftButtonUp(const CPoint& screen);
    void OnLeftDoubleClick(const CPoint& screen);
    void OnRightButtonDown(const CPoint& screen);
    void OnRightButtonUp(const CPoint& screen);
    void OnMouseMove(const CPoint& screen);
    // The hover test: the first front-list, then back-list object under the
    // point on explored ground becomes the hovered object; 1 when found.
    int32_t PickObjectAt(const CPoint& screen);
    // The object a touch at the world point means, within the radius; -1
    // when none.
    int32_t SnapToObject(const CPoint& world, int32_t nRadius);
    void ClickObject(const CPoint& world);
    void OnGroundClick(const CPoint& world);
    // The edge a click near the area's border leaves through: 4 west, 12
    // east, 8 north, 0 south; -1 for none.
    int32_t GetTravelEdge(const CPoint& world) const;
    void TravelThroughEdge(const CPoint& world);
    // A formation pick's release: the group moves in formation to the
    // press, spread by the drag's length and facing away from it.
    void MoveInFormationByDrag(const CPoint& release);
    void SetZoom(float fZoom);
    // Ends a pending pick: no targets, no mode, no action-bar order.
    void CancelPick();

    // Frame drawing (CGameAreaRender.cpp): the lists around the tile
    // layers, then the drag feedback and the fade.
    void Render(CVidDisplay* pDisplay);
    // The drawing entry of every screen that shows the area behind it.
    // The party's locator arrows, after everything else of the frame.
    void RenderLocatorArrows(CVasGame* game);
    void RenderWithOverlays();
    void SetFade(int16_t nCounter, int16_t nLength, uint32_t nColour);
    // The view swapped the day and night tile maps: every tile-state record
    // is bound to the new map and applied again.
    void SetTileMap(CResWED* pTileMap) { RebindTileStates(pTileMap); }

    // Pointer state: the object chosen at the press, the hovered object and
    // a controllable creature's target (-1 none), whether this frame's
    // hover test has run, the frames since the hovered object changed and
    // whether the travel pointer shows; while the selection button is on
    // (m_selectionMode) a drag selects instead of ordering.
    int32_t m_selectionMode = 0;
    int32_t m_pressedObjectId = -1;
    int32_t m_hoverObjectId = -1;
    int32_t m_hoverTargetId = -1;
    int32_t m_hoverFound = 0;
    int32_t m_hoverTime = 0;
    uint8_t m_travelCursorShown = 0;
    // The scroll direction the keyboard holds (1 to 8, 0 none).
    int32_t m_keyScrollDirection = 0;
    // The hovered object is the member whose portrait the pointer is over.
    int32_t m_bPortraitHover = 0;
    int16_t m_fadeCounter = 0;
    int16_t m_fadeLength = 0;
    uint32_t m_fadeColour = 0;
    // Objects that asked to be drawn after the area, this frame only.
    CPtrList m_overlayList{10};
    // Set while the overlay list draws: its objects then draw themselves
    // instead of asking for a place in it.
    uint8_t m_bDrawingOverlays = 0;

    // Tile-state records of the area's doors and tiled objects
    // (CGameAreaTileStates.cpp): each render applies their requested
    // states; a new tile map rebinds every record, then applies it.
    void UpdateTileStates();
    // Hands a tiled object's record and cell lists to the image being
    // written (CGameAreaSaveTiled.cpp).
    void SaveTiledObject(CGameObject& object, CAreaFileBuilder& builder);
    void RebindTileStates(CResWED* pTileMap);
    CResWED* GetTileMap() const { return m_view.m_pTileMap; }
    // Enters a named object's id under its name (at most 32 characters),
    // so that scripts find it; an empty name enters nothing.
    void AddScriptingName(const char* szName, int32_t id);
    // The object of that script name, or null.
    CGameObject* FindScriptingName(const char* szName) const;
    CTypedPtrList<CPtrList, CTiledObject*> m_tileStateList;
    // Containers whose items a session's other players must be sent (ids).
    CPtrList m_containerSyncList{10};

private:
    // A source of the searches that stand in the front list: it resolves,
    // stands there and, with the visibility flag, sees its own cell (party
    // members) or has it explored (others); else null.
    CGameObject* FrontListSource(int32_t sourceId, int32_t visibility);
    // The tests the many-object searches share.
    bool QualifiesInRange(const CGameObject* object, const CPoint& point, const CAIObjectType& spec, int32_t range,
                          const uint8_t* terrainTable, int32_t sight, int32_t matchMode);
    void CollectInPolygon(const CPtrList& list, const CRect& bounds, const CPoint* points, int32_t count,
                          CPtrList& out, bool skipDead);
    uint8_t* CellMarkAt(const CPoint& point);
    void ShowPointer(int32_t number);
    void ShowGroundPointer(CVasGame* game, const CPoint& world, bool explored);
    bool DropStrayEntry(CPtrList& list, POSITION entry, CGameObject* object, uint8_t listType);
    CVasGame* GetGame() const;
    bool IsExplored(const CPoint& world) const;
    bool DragIsClick() const;
    void SelectInRect(const CRect& rect);
    void FollowDrag(const CPoint& screen);
    // The object under an id, looked up again at every use; null when stale.
    CGameObject* Resolve(void* element) const;
    // Visits the front list outward from a position, one step back and one
    // forward in turn; a direction ends at the first object whose scaled y
    // distance squared reaches limit(), asked anew at each step
    // (CGameAreaFrontWalk.h).
    template <class Limit, class Visit>
    void WalkFrontListOutward(POSITION start, int64_t scaledY, Limit limit, Visit visit) const;
    CPtrList& DrawList(uint8_t listType);
    void PlaceInBackList(CGameObject* object);
    void PlaceInArrivalList(CPtrList& list, CGameObject* object);
    void RemoveQueued(uint8_t listType, bool checkFound);

    // Work space of the front-list rebuild, kept between frames.
    std::vector<CGameObject*> m_sortNew;
    std::vector<CGameObject*> m_sortExisting;
    // DrawOrderStamp() when the front list was last found in order (0:
    // never); while it stands the re-sort has nothing to look at.
    uint64_t m_frontOrderStamp = 0;
};
