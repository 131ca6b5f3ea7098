// Building an area from its area file, and letting it go again.

#include "tarvon/area/CGameArea.h"
#include "tarvon/projectiles/CProjectileArea.h"
#include "tarvon/area/CSpawnFile.h"
#include "pellix/sound/CSound.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixClock.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CAreaFileReader.h"
#include "tarvon/area/CAreaLoadedData.h"
#include "pellix/res/CResGameFiles.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/area/CGameSound.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/area/CGameTiledObject.h"
#include "tarvon/area/CObjectMarker.h"
#include "tarvon/area/PathSearchNodes.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIArea.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>
#include <cstring>

namespace {

// Progress is counted in stages of this size, whatever work a stage holds. A list of 10 records
// reports 12500 for each; with 3 records each reports 41666, and the remainder of 2 is dropped.
constexpr int32_t kStageUnits = 125000;
constexpr uint32_t kTicksPerDay = 108000;
// The area file keeps its times in seconds and the world clock runs in ticks, so a time from the
// file is multiplied by this before the two are compared.
constexpr uint32_t kTicksPerSecond = 15;
constexpr uint16_t kAreaTypeExtendedNight = 0x40;
constexpr int kTileMapType = 1001;
constexpr int kCreatureType = 1009;

void RefillMusic()
{
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->UpdateMusic();
}

// GetRes is asked first, so Demand is called only when the name led to a resource.
bool HasData(const CResHelper<CResBitmap, 1>& holder)
{
    return holder.GetRes() && holder.Demand();
}

// Without an application, a display or a usable size, the view still gets a rectangle of 1024 by
// 768 instead of an empty one.
CRect ScreenRect()
{
    CTarvonPellix* app = g_pTarvonPellix;
    const CAppDisplay* display = app ? app->GetDisplay() : nullptr;
    if (display && display->m_nVirtualWidth > 0 && display->m_nVirtualHeight > 0)
        return CRect(0, 0, display->m_nVirtualWidth, display->m_nVirtualHeight);
    return CRect(0, 0, 1024, 768);
}

// The draw list an actor of the area file enters: a dead one whose
// animation lies on the ground goes to the back list; any other, dead or
// alive, to the list its animation gives (a flyer's own list holds no
// footprint, so none is left behind where it starts).
} // namespace

// LoadFromFile reports its restart before it has set m_game, so the game is looked up here when
// the member is still null. Without a game nothing is reported.
void CGameArea::ReportProgress(int32_t amount, int32_t restart)
{
    // The application has one progress record: the game keeps its counter,
    // the network reports and the music refills, for area loads as for the
    // rest of a long load.
    if (CVasGame* game = m_game ? m_game : GameGetGame())
        game->ReportProgress(amount, restart ? 1 : 0);
}

// Builds the area in an order its steps depend on: the header, the maps, the view and the fog come
// first, and the creatures and objects then enter an area that has them. It returns false when the
// file is rejected, the light map is missing, or the tile map is missing or unreadable. What was
// made up to that point stays until the next load or Unload. Without a game the maps are still
// loaded, but no creatures or objects are made.
bool CGameArea::LoadFromFile(const void* pData, uint32_t nSize, int32_t bProgress)
{
    auto stage = [&] {
        if (bProgress)
            ReportProgress(kStageUnits, 0);
    };
    // A share of a stage per record; the whole stage when there are none.
    auto recordStage = [&](uint32_t count) {
        if (bProgress && count == 0)
            ReportProgress(kStageUnits, 0);
        return count ? kStageUnits / int32_t(count) : 0;
    };
    if (bProgress)
        ReportProgress(0, 1);
    if (m_loaded)
        Unload();
    if (!m_game)
        m_game = GameGetGame();
    CVasGame* game = GetGame();
    RefillMusic();
    const CString name = m_resourceName.GetResRefStr();
    CAreaFileReader reader(pData, nSize, name.GetString());
    if (!reader.IsValid())
        return false;  // the reader said why
    const CAreaFileHeader& header = reader.GetHeader();
    // The area's own record is the header from its eighth byte on, copied as raw bytes, so its
    // layout has to match the header's from there.
    std::memcpy(m_areaRecord, reinterpret_cast<const uint8_t*>(&header) + 0x08, kAreaRecordSize);
    m_bExtendedNightInForce = 0;
    const uint32_t gameTime = game ? game->m_worldTime.m_gameTime : 0;
    // A save time of 0 means there is nothing to catch up on. Otherwise, at tick 1600, a save at
    // second 100 gives 1600 - 1500 + 1 = 101; the added 1 keeps the result from being 0 when the
    // area is loaded at the very tick of its save.
    const uint32_t elapsed = header.m_lastSaved == 0 ? 0 : gameTime - header.m_lastSaved * kTicksPerSecond + 1;
    stage();

    // Unload above runs only for a loaded area, so data left by a load that failed is let go here.
    delete m_pLoadedData;
    m_pLoadedData = new CAreaLoadedData;
    CAreaLoadedData& data = *m_pLoadedData;
    data.m_areaFile.SetResRef(m_resourceName);
    const CString base = AreaFileBaseName(header);
    const bool extendedNight = (GetAreaTypeFlags() & kAreaTypeExtendedNight) != 0;
    data.m_lightMap.SetResRef(CResRef(AreaFileCompanionName(base, "LM").GetString()));
    if (!HasData(data.m_lightMap)) {
        PellixLog("Area %s: light map %sLM missing; not loaded", name.GetString(), base.GetString());
        return false;
    }
    if (extendedNight) {
        data.m_nightLightMap = std::make_unique<CResHelper<CResBitmap, 1>>();
        data.m_nightLightMap->SetResRef(CResRef(AreaFileCompanionName(base, "LN").GetString()));
        data.m_nightLightMap->Demand();
    }
    // Unlike the light map, this map may be missing, and so may the night light map:
    // GetHeightOffsetAt then gives 0, and GetLightingAt uses the day map alone.
    data.m_heightMap.SetResRef(CResRef(AreaFileCompanionName(base, "HT").GetString()));
    data.m_heightMap.Demand();
    m_searchMap.Load(this, AreaFileCompanionName(base, "SR").GetString());
    stage();

    // The weather step near the end asks whether this is the master area, so the choice has to be
    // made before it.
    if (game && game->m_pMasterArea != this) {
        std::pair<int, int> cell;
        if (game->m_ruleTables.m_tabMastArea.Find(name.GetString(), cell, true))
            game->m_pMasterArea = this;
    }
    stage();
    // One mark for each search map cell, all cleared. The size comes from the search map, so this
    // has to follow its Load.
    m_cellMarks.assign(size_t(m_searchMap.m_nWidth) * size_t(m_searchMap.m_nHeight), 0);
    stage();

    // The remainder drops the whole days: tick 230000 is 14000 into its day, which is before
    // 29250, so an area with an extended night takes the tile map whose name ends in N.
    const uint32_t timeOfDay = gameTime % kTicksPerDay;
    const bool night = extendedNight && (timeOfDay < 29250 || timeOfDay > 96749);
    data.m_tileMap.SetResRef(CResRef((night ? base + "N" : base).GetString()));
    if (!data.m_tileMap.GetRes()) {
        PellixLog("Area %s: tile map %s missing; not loaded", name.GetString(), base.GetString());
        return false;
    }
    if (!m_view.LoadTileSets(data.m_tileMap.GetRes(), GetAreaTypeFlags(), night ? 1 : 0)) {
        PellixLog("Area %s: tile map %s unreadable; not loaded", name.GetString(), base.GetString());
        return false;
    }
    if (game)
        m_view.SetTileCache(&game->m_tileCache);
    m_view.InitViewport(ScreenRect());
    m_view.SetViewPosition(0, 0, true);
    stage();

    // The fog map is sized in pixels, 64 to a tile, so 40 tiles across make 2560. Init comes
    // first, and the saved explored state is then loaded into the map.
    m_visibility.Init(m_view.m_nAreaTilesAcross * 64, m_view.m_nAreaTilesDown * 64);
    m_visibility.m_bOutdoor = GetAreaTypeFlags() & 0x1;
    // The world clock steps day and night only for areas with the cycle.
    m_bHasDayNight = (GetAreaTypeFlags() & 0x2) ? 1 : 0;
    const CAreaFileBlock explored = reader.GetExplored();
    if (explored.nSize)
        m_visibility.LoadExplored(explored.pData, explored.nSize);
    stage();

    reader.ReadMusic(m_music);
    m_musicDelay = 80;
    // Both limits lie 2250 ticks earlier than those of the night tile map. At 28000 the night
    // tiles are still chosen, but the song type is already 0.
    m_songType = (timeOfDay < 27000 || timeOfDay > 94499) ? 1 : 0;
    reader.ReadRestEncounter(m_restEncounter);
    m_restMovieDay = AreaFileResRef(header.m_restMovieDay);
    m_restMovieNight = AreaFileResRef(header.m_restMovieNight);
    // A 0 in the file stands for 128, so a value of 0 can never come out of a load.
    m_overlayTransparency = header.m_overlayTransparency ? header.m_overlayTransparency : 128;
    stage();

    if (game) {
        // The circle marker first, under the bodies of the front list; the
        // overlay marker in the flight list, over them.
        for (uint8_t overlay = 0; overlay <= 1; ++overlay) {
            auto* marker = new CObjectMarker();
            marker->m_bOverlay = overlay;
            if (marker->Enter(this, CPoint(-1, -1), 0, overlay ? DRAW_LIST_FLIGHT : DRAW_LIST_FRONT) !=
                CGameObjectRegistry::kSuccess) {
                // A marker that could not enter the area belongs to nobody, so it is deleted here
                // and its id is not recorded.
                delete marker;
                continue;
            }
            (overlay ? m_flightMarkerId : m_frontMarkerId) = marker->m_id;
        }
    }
    stage();
    // The spawn INI goes by the base name of the companion files, which
    // need not be the area resource's own name; an area without one gets
    // an empty spawn file.
    {
        auto ini = std::make_unique<CMemINI>();
        ini->Read(CResRef(base.GetString()));
        m_spawnFile = std::make_unique<CSpawnFile>(std::move(ini));
    }
    stage();

    const int32_t actorShare = recordStage(reader.m_actors.GetCount());
    for (uint32_t i = 0; i < reader.m_actors.GetCount(); ++i) {
        const CAreaFileActor actor = reader.m_actors[i];
        // Reported at the head of the turn, because many of the ways out below skip the rest; at
        // the end, each skipped actor would leave the progress short.
        if (bProgress)
            ReportProgress(actorShare, 0);
        // An expiry of -1 means the actor never expires. An expiry of 200 seconds is tick 3000,
        // and from that tick on the actor is no longer created.
        if (actor.m_expiry != -1 && uint32_t(actor.m_expiry) * kTicksPerSecond <= gameTime)
            continue;
        if (!game)
            continue;
        const CResRef creatureName = AreaFileResRef(actor.m_creature);
        const void* image = nullptr;
        uint32_t imageSize = 0;
        // Declared outside the branch because `image` may point into its data, which has to stay
        // until Create has read it.
        CResHelper<CResCRE, kCreatureType> resource;
        const bool embedded = AreaFileActorHasEmbeddedCreature(actor);
        if (embedded) {
            const CAreaFileBlock block = reader.GetCreatureData(actor);
            image = block.pData;
            imageSize = block.nSize;
        } else {
            resource.SetResRef(creatureName);
            image = resource.Demand();
            imageSize = image ? uint32_t(resource.GetRes()->m_nSize) : 0;
        }
        if (!image || imageSize == 0) {
            PellixLog("Area %s: actor %u has no creature data; skipped", name.GetString(), i);
            continue;
        }
        // Built as every creature is, so that it animates, walks and runs
        // its scripts like the party's own.
        // In 64 bits, kept within 32: the seconds come from the file.
        const int32_t expiry =
            actor.m_expiry == -1
                ? -1
                : int32_t(std::clamp<int64_t>(int64_t(actor.m_expiry) * kTicksPerSecond, INT32_MIN, INT32_MAX));
        CGameSprite* creature =
            CGameSprite::Create(image, imageSize, actor.m_placement, expiry, int16_t(actor.m_wanderDistance),
                                int16_t(actor.m_secondDistance), AreaFileReadSchedule(actor.m_schedule),
                                CPoint(actor.m_destX, actor.m_destY), uint64_t(1) << 32 | (actor.m_facing & 15),
                                creatureName.GetResRefStr().GetString());
        if (creature == nullptr)
            continue;
        // An id of -1 means the creature has no place among the game's objects, so it is deleted
        // before it enters the area.
        if (creature->m_id == -1) {
            delete creature;
            continue;
        }
        creature->m_bDeleteOnLeave = 1;
        // The mask keeps the facing within 0 to 15: an 18 in the file becomes 2. Create is given
        // the same masked value.
        creature->m_nDirection = int16_t(actor.m_facing & 15);
        creature->SetResRef(creatureName);
        creature->m_creatureFlags &= ~CGameSprite::kFlagWaitingMove;
        creature->AddToArea(this, CPoint(actor.m_x, actor.m_y), 0, creature->GetEntryListType());
        creature->ApplyAreaActorRecord(actor);
        // A first type byte below 16, other than 3, also puts the creature on the game's global
        // list: 2 and 15 do, 3 and 16 do not.
        const uint8_t ea = creature->m_typeBytes[0];
        if (ea < 16 && ea != 3)
            game->AddGlobalCreature(creature->m_id);
        // The id and the script name are copied before the catch-up, because a creature that
        // returns false from it is not to be touched again. Only one that stays has its name
        // entered for scripts, and that comes before FinishAreaLoad.
        const int32_t creatureId = creature->m_id;
        const CString scriptName(creature->m_scriptName);
        if (creature->CatchUpElapsedTime(elapsed)) {
            if (!scriptName.IsEmpty()) {
                CVariable entry = {};
                entry.SetName(scriptName.GetString());
                entry.m_intValue = creatureId;
                m_scriptingNames.Add(entry);
            }
            creature->FinishAreaLoad();
        }
    }

    if (game)
        m_nSearchNodes = game->m_ruleTables.GetAreaSearchNodes(m_resourceName);
    // A count of 0 means that the area has no number of its own, and the general one is used.
    if (m_nSearchNodes == 0)
        m_nSearchNodes = g_nPathSearchNodes;
    stage();

    const int32_t variableShare = recordStage(reader.m_variables.GetCount());
    for (uint32_t i = 0; i < reader.m_variables.GetCount(); ++i) {
        const CAreaFileVariable record = reader.m_variables[i];
        CVariable variable;
        static_assert(sizeof(record) == sizeof(variable), "an area variable is a stored variable");
        // The bytes are copied as they are. The assertion compares only the sizes, so a change to
        // the order of the fields in either type would pass it and still mix up the values.
        std::memcpy(&variable, &record, sizeof(variable));
        m_variables.Add(variable);
        if (bProgress)
            ReportProgress(variableShare, 0);
    }
    const int32_t entranceShare = recordStage(reader.m_entrances.GetCount());
    for (uint32_t i = 0; i < reader.m_entrances.GetCount(); ++i) {
        // The list owns these copies through bare pointers, and Unload deletes each as a
        // CAreaFileEntrance; nothing of another type may be added to it.
        m_entryPoints.AddTail(new CAreaFileEntrance(reader.m_entrances[i]));
        if (bProgress)
            ReportProgress(entranceShare, 0);
    }

    // The objects of the records; each keeps itself while its catch-up on
    // the elapsed time says so.
    std::vector<CAreaFileVertex> vertices(reader.m_vertices.GetCount());
    // Doors, regions, tiled objects and containers all refer to this one array by a first index
    // and a count, so the whole of it is copied before the first of them is made.
    reader.m_vertices.CopyTo(vertices.data(), 0, uint32_t(vertices.size()));
    // Changes the cells in the shared array itself, so it must run before the Create that reads
    // them. It is meant only for ranges that hold search map cells, as it limits them to that
    // map's width and height.
    auto clampCells = [&](uint32_t first, uint32_t count) {
        const CAreaFileRange range = AreaFileRange(first, count, uint32_t(vertices.size()));
        AreaFileClampCells(vertices.data() + range.nFirst, int(range.nCount), m_searchMap.m_nWidth,
                           m_searchMap.m_nHeight);
    };
    // Create may give null, which is passed over. The answer of the catch-up is not used here, and
    // the object must not be touched after it, since it may not have stayed.
    auto catchUp = [&](CGameObject* object) {
        if (object)
            object->CatchUpElapsedTime(elapsed);
    };
    const int32_t doorShare = recordStage(reader.m_doors.GetCount());
    for (uint32_t i = 0; i < reader.m_doors.GetCount() && game; ++i) {
        const CAreaFileDoor door = reader.m_doors[i];
        clampCells(door.m_openCellsFirst, door.m_openCellsCount);
        clampCells(door.m_closedCellsFirst, door.m_closedCellsCount);
        catchUp(CGameDoor::Create(this, door, vertices.data(), uint32_t(vertices.size())));
        if (bProgress)
            ReportProgress(doorShare, 0);
    }
    const int32_t regionShare = recordStage(reader.m_regions.GetCount());
    for (uint32_t i = 0; i < reader.m_regions.GetCount() && game; ++i) {
        catchUp(CGameTrigger::Create(this, reader.m_regions[i], vertices.data(), uint32_t(vertices.size())));
        if (bProgress)
            ReportProgress(regionShare, 0);
    }
    const int32_t tiledShare = recordStage(reader.m_tiledObjects.GetCount());
    for (uint32_t i = 0; i < reader.m_tiledObjects.GetCount() && game; ++i) {
        const CAreaFileTiledObject tiled = reader.m_tiledObjects[i];
        clampCells(tiled.m_firstCellsFirst, tiled.m_firstCellsCount);
        clampCells(tiled.m_secondCellsFirst, tiled.m_secondCellsCount);
        catchUp(CGameTiledObject::Create(this, tiled, vertices.data(), uint32_t(vertices.size())));
        if (bProgress)
            ReportProgress(tiledShare, 0);
    }
    const int32_t spawnShare = recordStage(reader.m_spawnPoints.GetCount());
    for (uint32_t i = 0; i < reader.m_spawnPoints.GetCount() && game; ++i) {
        catchUp(CGameSpawning::Create(this, reader.m_spawnPoints[i]));
        if (bProgress)
            ReportProgress(spawnShare, 0);
    }
    const int32_t soundShare = recordStage(reader.m_sounds.GetCount());
    for (uint32_t i = 0; i < reader.m_sounds.GetCount() && game; ++i) {
        catchUp(CGameSound::Create(this, reader.m_sounds[i]));
        if (bProgress)
            ReportProgress(soundShare, 0);
    }
    const int32_t staticShare = recordStage(reader.m_statics.GetCount());
    for (uint32_t i = 0; i < reader.m_statics.GetCount() && game; ++i) {
        catchUp(CGameStatic::Create(this, reader.m_statics[i]));
        if (bProgress)
            ReportProgress(staticShare, 0);
    }
    const int32_t trapShare = recordStage(reader.m_traps.GetCount());
    for (uint32_t i = 0; i < reader.m_traps.GetCount() && game; ++i) {
        const CAreaFileProjectileTrap trap = reader.m_traps[i];
        // The effects of a trap lie outside its record, so they are fetched as a block of their
        // own and handed over with their size.
        const CAreaFileBlock effects = reader.GetEffectData(trap);
        catchUp(CProjectileArea::CreateFromSaveRecord(this, trap, effects.pData, effects.nSize, elapsed));
        if (bProgress)
            ReportProgress(trapShare, 0);
    }
    // Containers share this array as the objects above share the vertices. Both arrays end with
    // this method, so an object that needs its part later has to hold a copy.
    std::vector<CAreaFileItem> items(reader.m_items.GetCount());
    reader.m_items.CopyTo(items.data(), 0, uint32_t(items.size()));
    const int32_t containerShare = recordStage(reader.m_containers.GetCount());
    for (uint32_t i = 0; i < reader.m_containers.GetCount() && game; ++i) {
        catchUp(CGameContainer::Create(this, reader.m_containers[i], vertices.data(), uint32_t(vertices.size()),
                                       items.data(), uint32_t(items.size())));
        if (bProgress)
            ReportProgress(containerShare, 0);
    }

    if (game) {
        // The area's scripts run on an object of their own. Slot 6 is filled only when the header
        // names a script, while slot 7 gets its script in every area.
        auto* script = new CGameAIArea;
        if (script->m_id != -1) {
            // Every machine loads the area, so the scripts go in without a
            // message.
            const CResRef areaScript = AreaFileResRef(header.m_script);
            if (areaScript.IsValid())
                script->m_scripts[6] = new CAIScript(areaScript, false);
            script->m_scripts[7] = new CAIScript(CResRef("ACHIEVEM"), false);
            m_areaScriptId = script->m_id;
            script->AddToArea(this, CPoint(0, 0), 0, DRAW_LIST_BACK);
        } else {
            // Without an id the object cannot enter the area, so it is dropped and m_areaScriptId
            // is left as it was.
            delete script;
        }
    }
    stage();

    m_settleCountdown = 8;
    // Set only here, as all the returns of false lie above. From now on another load begins by
    // unloading this one.
    m_loaded = 1;
    m_partyPresence = 255;
    if (game && game->m_pMasterArea == this) {
        // A loaded game's weather continues where it was saved.
        CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
        if (world && world->m_bWeatherStatePending) {
            m_weather.SetState(world->m_nWeatherState);
            // Clearing the mark makes the saved weather count once; a later load of the master
            // area does not bring it back.
            world->m_bWeatherStatePending = 0;
        }
        // This follows the saved state so that a fog probability of 100 overrides it. Apply comes
        // last and works on whichever state was left.
        if (GetFogProbability() == 100) {
            m_weather.EndWeather(gameTime);
            m_weather.SetState(7);
        }
        m_weather.Apply(this, 1);
    }
    stage();
    if (game)
        MoveLimboCreaturesIntoArea(game->m_pendingMoveList, this);
    const int32_t noteShare = recordStage(reader.m_mapNotes.GetCount());
    // The list names its area in every session packet, also before the area
    // map ever showed it (a script's note, a peer's change).
    m_noteList.m_areaName = m_resourceName;
    for (uint32_t i = 0; i < reader.m_mapNotes.GetCount(); ++i) {
        m_noteList.AppendNote(reader.m_mapNotes[i]);
        if (bProgress)
            ReportProgress(noteShare, 0);
    }

    // GetLightingAt divides a point by this scale to find its light map pixel. When the map's size
    // cannot be read, the scale stays as it was, and GetLightingAt raises either part to 1 if it
    // is less.
    int tilesetWidth = m_view.m_nAreaTilesAcross * 64, tilesetHeight = m_view.m_nAreaTilesDown * 64;
    int lightWidth = 0, lightHeight = 0;
    if (data.m_lightMap.GetRes() && data.m_lightMap.GetRes()->GetSize(lightWidth, lightHeight)) {
        const CSize scale = AreaFileLightMapScale(tilesetWidth, tilesetHeight, lightWidth, lightHeight);
        m_lightMapScale = scale;
    }
    return true;
}

// Takes the area back to its state before a load. The objects go first, while the view, the fog,
// the search map and the loaded data are still there for them.
void CGameArea::Unload()
{
    // A load that failed halfway leaves m_loaded at 0 but may have named its area file already, so
    // either sign is enough to clear the objects and tile sets.
    if (m_pLoadedData && m_pLoadedData->m_areaFile.GetRes()) {
        RemoveAllObjects();
        m_view.ReleaseTileSets();
    } else if (m_loaded) {
        RemoveAllObjects();
        m_view.ReleaseTileSets();
    }
    m_ambientSound->Stop();
    m_ambientSound2->Stop();
    m_visibility.Release();
    m_searchMap.ReleaseCells();
    delete m_pLoadedData;
    // The null is what tells GetHeightOffsetAt and GetLightingAt that there are no maps; they then
    // answer 0 and white.
    m_pLoadedData = nullptr;
    m_cellMarks.clear();
    m_noteList.RemoveAll();
    while (!m_entryPoints.IsEmpty())
        delete static_cast<CAreaFileEntrance*>(m_entryPoints.RemoveHead());
    // The markers went with the other objects, so their ids must not be left pointing at something
    // that may take the same number later.
    m_frontMarkerId = m_flightMarkerId = -1;
    m_loaded = 0;
}
