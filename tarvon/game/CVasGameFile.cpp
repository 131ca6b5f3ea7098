// The game file: written from the running game for a save, read back into
// an emptied game for a load or a new game.

#include "tarvon/game/CVasGame.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"
#include "pellix/resman/ResTable.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameFileLayout.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuItems.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace GameFile;

namespace {

constexpr int kCreatureResType = 1009;
constexpr int32_t kBulkStep = 156250;
constexpr int32_t kCreatureShare = 4375000;
constexpr int32_t kNoCreatureStep = 1250000;

bool Fits(uint64_t offset, uint64_t length, uint32_t size) { return offset + length <= size; }

bool SectionFits(const uint8_t* data, uint32_t size, size_t offsetAt, size_t countAt, uint32_t recordSize)
{
    const uint32_t count = U32(data, countAt);
    return count == 0 || Fits(U32(data, offsetAt), uint64_t(count) * recordSize, size);
}

bool EntriesFit(const uint8_t* data, uint32_t size, size_t offsetAt, size_t countAt)
{
    if (!SectionFits(data, size, offsetAt, countAt, kEntrySize))
        return false;
    const uint32_t first = U32(data, offsetAt);
    for (uint32_t i = 0; i < U32(data, countAt); ++i) {
        const uint8_t* entry = data + first + size_t(i) * kEntrySize;
        if (!Fits(U32(entry, kEntryDataOffset), U32(entry, kEntryDataSize), size))
            return false;
    }
    return true;
}

CResRef NameAt(const uint8_t* data, size_t at)
{
    char text[9] = {};
    std::memcpy(text, data + at, 8);
    return CResRef(text);
}

void PutName(uint8_t* data, size_t at, const CResRef& name) { std::memcpy(data + at, name.GetResRef(), 8); }

void RefillMusic()
{
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->UpdateMusic();
}

// The creature of an entry: built from the data stored with it when its
// name is empty or starts with "*", else from the named creature resource.
// Null when neither gives a creature (one log line).
CGameSprite* BuildEntryCreature(const uint8_t* data, const uint8_t* entry)
{
    const CResRef name = NameAt(entry, kEntryResRef);
    const char first = name.GetResRef()[0];
    CResHelper<CResCRE, kCreatureResType> resource;
    const void* image = nullptr;
    uint32_t imageSize = 0;
    if (first == 0 || first == '*') {
        image = data + U32(entry, kEntryDataOffset);
        imageSize = U32(entry, kEntryDataSize);
    } else {
        resource.SetResRef(name);
        image = resource.Demand();
        imageSize = image ? uint32_t(resource.GetRes()->m_nSize) : 0;
    }
    if (image == nullptr || imageSize == 0) {
        PellixLog("Game file: the creature entry %s has no creature data; skipped", name.GetResRefStr().GetString());
        return nullptr;
    }
    // Hours 0xFFFFFF: a kept creature is active at every hour; scripts load.
    CGameSprite* creature = CGameSprite::Create(image, imageSize, 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1),
                                                uint64_t(1) << 32, name.GetResRefStr().GetString());
    // Only a registered creature is ever found (and deleted) again.
    if (creature != nullptr && creature->m_id == -1) {
        delete creature;
        return nullptr;
    }
    return creature;
}

} // namespace

bool GameFile::CheckGameFile(const uint8_t* data, uint32_t size, const char** reason)
{
    auto refuse = [reason](const char* why) {
        *reason = why;
        return false;
    };
    if (data == nullptr || size < kHeaderSize)
        return refuse("shorter than its header");
    if (!EntriesFit(data, size, kPartyOffset, kPartyCount))
        return refuse("its party entries or their creature data leave the file");
    if (!EntriesFit(data, size, kGlobalsOffset, kGlobalsCount))
        return refuse("its kept creatures or their creature data leave the file");
    if (!SectionFits(data, size, kVariablesOffset, kVariablesCount, kVariableSize))
        return refuse("its variables leave the file");
    if (!SectionFits(data, size, kJournalOffset, kJournalCount, kJournalSize))
        return refuse("its journal leaves the file");
    if (!SectionFits(data, size, kLocationsOffset, kLocationsCount, kLocationSize)
        || !SectionFits(data, size, kLocations2Offset, kLocations2Count, kLocationSize))
        return refuse("its saved locations leave the file");
    if (const uint32_t block = U32(data, kFamiliarOffset)) {
        if (!Fits(block, kFamiliarBlockSize, size))
            return refuse("its familiar block leaves the file");
        uint64_t names = 0;
        for (int i = 0; i < kFamiliarAlignments * kFamiliarRanks; ++i)
            names += U32(data, block + kFamiliarCounts + 4 * size_t(i));
        if (names != 0 && !Fits(U32(data, block + kFamiliarPoolOffset), names * kPoolNameSize, size))
            return refuse("its familiar names leave the file");
    }
    return true;
}

CString CVasGame::GetSaveGamePath() const
{
    return GetSaveFolder(0) + "/" + m_sLastSaveName;
}

int32_t CVasGame::ReadGameFile(const uint8_t* data, uint32_t size, int32_t progress)
{
    // Saved games come from import folders, shared archives and the host:
    // nothing is read from a file that points outside itself.
    const char* reason = "";
    if (!CheckGameFile(data, size, &reason)) {
        PellixLog("Game file refused: %s", reason);
        return 0;
    }

    // Loading pictures and the campaign kind.
    const uint32_t kind = U32(data, kCampaignKind);
    g_nLoadingPictureCount = 6;
    if (kind == kKindExpansion) {
        m_bExpansionCampaign = 1;
        m_bExpansionAreas = 1;
        g_nLoadingPictureCount = 16;
    } else if (kind == kKindExpansionAreas) {
        m_bExpansionAreas = 1;
    }

    // Clock, zoom, formations, gold, flags, reputation.
    m_worldTime.m_gameTime = U32(data, kTime) * 15;
    m_worldTime.ApplyTimeOfDay();
    m_nRealTime = U32(data, kRealTime);
    m_nZoomPercent = U32(data, kZoom);
    m_bZoomEnabled = 1;
    for (int i = 0; i < kQuickFormationCount; ++i)
        m_formationButtons[i] = int16_t(U16(data, kFormations + 2 * size_t(i)));
    const uint16_t formationIndex = U16(data, kFormationIndex);
    if (formationIndex < kQuickFormationCount)
        m_nCurrentFormation = m_formationButtons[formationIndex];
    m_currentArea = NameAt(data, kCurrentArea);
    m_nCurrentAreaValue = int32_t(U32(data, kCurrentAreaValue));
    m_nPartyGold = U32(data, kGold);
    const uint32_t flags = U32(data, kFlags);
    if (((flags & kFlagPartyAIOff) != 0) == (m_bPartyAI != 0))
        ToggleAI();
    m_bMapNotesOn = (flags & kFlagMapNotesOff) ? 0 : 1;
    m_nReputation = int16_t(int32_t(U32(data, kReputation)));
    m_nScriptPartySlot = int32_t(U32(data, kScriptPartySlot));

    // Progress shares. The party has its six slots, and one file may
    // keep no more creatures than the game's budget for one file: a count
    // past either is cut where it enters.
    uint32_t partyCount = U32(data, kPartyCount);
    if (partyCount > uint32_t(kPartySlots)) {
        PellixLog("Game file: %u party entries, only the first %d are read", partyCount, kPartySlots);
        partyCount = uint32_t(kPartySlots);
    }
    uint32_t globalCount = U32(data, kGlobalsCount);
    if (globalCount > uint32_t(CSourceBudget::kObjects)) {
        PellixLog("Game file: %u kept creatures, only the first %d are read", globalCount, CSourceBudget::kObjects);
        globalCount = uint32_t(CSourceBudget::kObjects);
    }
    const uint64_t creatures = uint64_t(partyCount) + globalCount;
    const int32_t creatureStep = creatures ? int32_t(kCreatureShare / creatures) : 0;
    if (progress) {
        ReportProgress(0, 1);
        ReportProgress(creatures ? kBulkStep : kNoCreatureStep, 0);
    }

    // The journey the world map holds and the weather in force.
    CTarvonPellix* app = g_pTarvonPellix;
    if (app && app->m_pScreenWorldMap) {
        app->m_pScreenWorldMap->m_destinationArea = NameAt(data, kDestinationArea);
        char entrance[kEntranceLength + 1] = {};
        std::memcpy(entrance, data + kDestinationEntrance, kEntranceLength);
        app->m_pScreenWorldMap->m_sDestinationEntrance = entrance;
    }
    if (app && app->m_pScreenWorld)
        app->m_pScreenWorld->SetWeatherState(U16(data, kWeather));

    // Variables, then the difficulty agrees with them.
    const uint32_t variables = U32(data, kVariablesCount);
    for (uint32_t i = 0; i < variables; ++i) {
        CVariable variable;
        std::memcpy(&variable, data + U32(data, kVariablesOffset) + size_t(i) * kVariableSize, kVariableSize);
        m_variables.Add(variable);
    }
    SynchronizeDifficulty();
    if (progress)
        ReportProgress(kBulkStep, 0);

    const int32_t xpCap = kind <= 1 ? START_XP_CAP : kind == kKindSession ? START_MP_XP_CAP : -1;
    auto capExperience = [xpCap](CGameSprite* creature) {
        if (xpCap >= 0 && creature->m_baseStats.m_xp > uint32_t(xpCap))
            creature->m_baseStats.m_xp = uint32_t(xpCap);
    };
    auto nameCreature = [this](CGameSprite* creature) {
        if (creature->m_scriptName[0] == 0)
            return;
        CVariable named = {};
        named.SetName(creature->m_scriptName);
        named.m_intValue = creature->m_id;
        m_namedCreatures.Add(named);
    };

    // Players asking the host for files wait while it loads: it answers
    // them between creatures.
    CGameMessenger* messenger = progress && GameIsHost() ? GameGetMessenger() : nullptr;

    // Kept creatures.
    for (uint32_t i = 0; i < globalCount; ++i) {
        RefillMusic();
        if (messenger)
            messenger->ServeResourceRequests();
        const uint8_t* entry = data + U32(data, kGlobalsOffset) + size_t(i) * kEntrySize;
        const char first = char(entry[kEntryResRef]);
        if ((first == 0 || first == '*') && (U32(entry, kEntryDataOffset) == 0 || U32(entry, kEntryDataSize) == 0))
            continue;
        CGameSprite* creature = BuildEntryCreature(data, entry);
        if (progress)
            ReportProgress(creatureStep, 0);
        if (creature == nullptr)
            continue;
        creature->ReadPartyEntry(entry, 0, 0);
        creature->SetResRef(NameAt(entry, kEntryResRef));
        m_lstGlobals.AddTail(reinterpret_cast<void*>(uintptr_t(uint32_t(creature->m_id))));
        if (creature->GetAIType().m_ea == 3)
            AddFamiliar(creature->m_id);
        capExperience(creature);
        nameCreature(creature);
    }

    // The master area.
    const CResRef master = NameAt(data, kMasterArea);
    if (master.IsValid() && LoadArea(master.GetResRefStr(), 255, 0, progress) == nullptr) {
        PellixLog("Game file: the master area %s cannot be loaded", master.GetResRefStr().GetString());
        return 0;
    }

    // The party.
    const uint16_t visibleSlot = U16(data, kVisibleSlot);
    bool anySelected = false;
    for (uint32_t i = 0; i < partyCount; ++i) {
        RefillMusic();
        if (messenger)
            messenger->ServeResourceRequests();
        const uint8_t* entry = data + U32(data, kPartyOffset) + size_t(i) * kEntrySize;
        m_bLoadingPartyEntry = 1;
        CGameSprite* creature = BuildEntryCreature(data, entry);
        if (progress)
            ReportProgress(creatureStep, 0);
        if (creature == nullptr) {
            m_bLoadingPartyEntry = 0;
            continue;
        }
        creature->SetResRef(NameAt(entry, kEntryResRef));
        if (i < uint32_t(kPartySlots))
            UpdatePortraitOnAllScreens(uint8_t(i), 1);
        creature->ReadPartyEntry(entry, 1, progress);
        m_bLoadingPartyEntry = 0;
        if (U16(entry, kEntryFlags) & kEntrySelected)
            anySelected = true;
        if (i == visibleSlot && creature->m_area)
            m_visibleArea = creature->m_area->m_areaSlot;
        const CString scriptName(creature->m_scriptName);
        creature->m_interactionDialog = CResRef(m_ruleTables.GetInteractionDialogFile(scriptName));
        const CString join = m_ruleTables.GetJoinDialogFile(scriptName);
        if (join != m_ruleTables.m_tabPDIALOG.GetDefault())
            creature->m_dialog = CResRef(join);
        else
            creature->m_dialog = CResRef(GetPortraitSlot(creature->m_id) != -1 ? "MULTIG" : "MULTIJ");
        capExperience(creature);
        nameCreature(creature);
    }

    // Selection, action bar, leader.
    if (partyCount == 0 || !anySelected)
        SelectAll(1);
    UpdateButtonArrayForSelection();
    if (m_characters[0] != -1)
        SetPartyLeaderId(m_characters[0]);

    // Reputation of an older session game; the clock again.
    if (g_engineIdentity.engineMode == 1 && kind <= 2)
        ChangeReputation(100, 1);
    m_worldTime.m_gameTime = U32(data, kTime) * 15;
    m_worldTime.ApplyTimeOfDay();

    // Interface states.
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world) {
        if (flags & kFlagMenusHidden) {
            uiSetGuiHidden(1);
            // The menus make room for the view even while the world screen
            // is not showing yet: its position is clamped to them again.
            uiHooks().reapplyWorldView();
        }
        GameLuaSetField("sidebarVisible", "LEFT", (flags & kFlagLeftSidebarHidden) ? 0 : 1);
        GameLuaSetField("sidebarVisible", "RIGHT", (flags & kFlagRightSidebarHidden) ? 0 : 1);
        GameLuaSetNumber("groundItemsButtonToggle", (flags & kFlagGroundItemsButton) ? 1 : 0);
        GameLuaSetNumber("highlightButtonToggle", (flags & kFlagHighlightButton) ? 1 : 0);
    } else {
        GameLuaSetField("sidebarVisible", "LEFT", 1);
        GameLuaSetField("sidebarVisible", "RIGHT", 1);
        GameLuaSetNumber("groundItemsButtonToggle", 0);
        GameLuaSetNumber("highlightButtonToggle", 0);
    }

    // Journal.
    m_journal.RemoveAll();
    if (const uint32_t count = U32(data, kJournalCount)) {
        std::vector<CGameJournalSavedEntry> entries(count);
        std::memcpy(entries.data(), data + U32(data, kJournalOffset), size_t(count) * kJournalSize);
        m_journal.Unmarshal(entries.data(), int32_t(count));
    }

    // Familiars.
    if (const uint32_t block = U32(data, kFamiliarOffset)) {
        for (int a = 0; a < kAlignmentCount; ++a)
            m_familiarResRefs[a] = NameAt(data, block + 8 * size_t(a));
        size_t name = U32(data, block + kFamiliarPoolOffset);
        for (int a = 0; a < kAlignmentCount; ++a)
            for (int r = 0; r < kFamiliarRanks; ++r) {
                const uint32_t count = U32(data, block + kFamiliarCounts + 36 * size_t(a) + 4 * size_t(r));
                for (uint32_t n = 0; n < count; ++n, name += kPoolNameSize)
                    m_familiarPool[a][r].AddTail(new CResRef(NameAt(data, name)));
            }
    } else {
        static constexpr uint8_t kAlignments[kAlignmentCount] = {0x11, 0x12, 0x13, 0x21, 0x22,
                                                                 0x23, 0x31, 0x32, 0x33};
        for (int a = 0; a < kAlignmentCount; ++a)
            m_familiarResRefs[a] = m_ruleTables.GetFamiliar(kAlignments[a]);
    }

    // Saved party locations.
    auto readLocations = [data](CPtrList& list, size_t offsetAt, size_t countAt) {
        for (uint32_t i = 0; i < U32(data, countAt); ++i) {
            const size_t at = U32(data, offsetAt) + size_t(i) * kLocationSize;
            auto* location = new CSavedLocation;
            location->m_area = NameAt(data, at);
            location->m_position = CPoint(int16_t(U16(data, at + 8)), int16_t(U16(data, at + 10)));
            list.AddTail(location);
        }
    };
    readLocations(m_lstSavedLocations, kLocationsOffset, kLocationsCount);
    readLocations(m_lstSavedLocations2, kLocations2Offset, kLocations2Count);

    // Campaign kind again; an older session game gains the new areas.
    if (kind == kKindExpansion) {
        m_bExpansionCampaign = 1;
        m_bExpansionAreas = 1;
    } else if (kind == kKindExpansionAreas) {
        m_bExpansionAreas = 1;
    } else if (kind == kKindSession) {
        AddExpansionAreas(0, "XNewArea");
    }

    // The last progress step; a joining client starts a new game when no time
    // ran.
    if (progress)
        ReportProgress(kBulkStep, 0);
    if (IsClient())
        m_bNewGameStart = U32(data, kRealTime) == 0 ? 1 : 0;
    return 1;
}

void CVasGame::WriteGameFile(uint8_t** outData, uint32_t* outSize)
{
    struct Entry {
        uint8_t bytes[kEntrySize];
        uint8_t* image = nullptr;
        uint32_t imageSize = 0;
    };
    std::vector<Entry> party;
    std::vector<Entry> globals;
    CGameArea* visible = GetVisibleArea();
    uint16_t visibleSlot = 0;

    // The entries and their creature data.
    for (int slot = 0; slot < kPartySlots; ++slot) {
        CGameSprite* creature = ResolveCreature(m_characters[slot], true);
        if (creature == nullptr)
            continue;
        RefillMusic();
        party.emplace_back();
        creature->WritePartyEntry(party.back().bytes, 0, &party.back().image, &party.back().imageSize);
        if (visible && creature->m_area == visible)
            visibleSlot = uint16_t(slot);
    }
    for (POSITION at = m_lstGlobals.GetHeadPosition(); at;) {
        const auto id = int32_t(reinterpret_cast<uintptr_t>(m_lstGlobals.GetNext(at)));
        CGameSprite* creature = ResolveCreature(id, true);
        if (creature == nullptr)
            continue;
        RefillMusic();
        globals.emplace_back();
        creature->WritePartyEntry(globals.back().bytes, 0, &globals.back().image, &globals.back().imageSize);
    }

    // Variables and journal.
    CVariable* variables = nullptr;
    uint16_t variableCount = 0;
    m_variables.ExportVariables(&variables, &variableCount);
    const uint32_t journalCount = uint32_t(m_journal.CountEntries());
    uint32_t poolNames = 0;
    for (auto& alignment : m_familiarPool)
        for (CPtrList& rank : alignment)
            poolNames += uint32_t(rank.GetCount());
    const uint32_t locations = uint32_t(m_lstSavedLocations.GetCount());
    const uint32_t locations2 = uint32_t(m_lstSavedLocations2.GetCount());

    // One zeroed buffer of the whole size.
    uint64_t size = kHeaderSize + uint64_t(kEntrySize) * (party.size() + globals.size());
    for (const Entry& e : party)
        size += e.imageSize;
    for (const Entry& e : globals)
        size += e.imageSize;
    size += uint64_t(kVariableSize) * variableCount + uint64_t(kJournalSize) * journalCount + kFamiliarBlockSize
            + uint64_t(kPoolNameSize) * poolNames + uint64_t(kLocationSize) * (locations + locations2);
    auto* data = static_cast<uint8_t*>(std::calloc(size_t(size), 1));

    // Header.
    std::memcpy(data, m_bMissionPack25 ? "GAMEV2.1" : "GAMEV2.0", 8);
    PutU32(data, kTime, m_worldTime.GetCurrentTime() / 15);
    uint16_t formationIndex = 0;
    for (int i = kQuickFormationCount - 1; i >= 0; --i)
        if (m_formationButtons[i] == m_nCurrentFormation)
            formationIndex = uint16_t(i);
    PutU16(data, kFormationIndex, formationIndex);
    for (int i = 0; i < kQuickFormationCount; ++i)
        PutU16(data, kFormations + 2 * size_t(i), uint16_t(m_formationButtons[i]));
    PutU32(data, kGold, m_nPartyGold);
    PutU16(data, kVisibleSlot, visibleSlot);
    CTarvonPellix* app = g_pTarvonPellix;
    if (app && app->m_pScreenWorld)
        PutU16(data, kWeather, app->m_pScreenWorld->GetWeatherState());
    if (app && app->m_pScreenWorldMap) {
        PutName(data, kDestinationArea, app->m_pScreenWorldMap->m_destinationArea);
        // Cut to the field; the reader adds the terminator.
        const CString& entrance = app->m_pScreenWorldMap->m_sDestinationEntrance;
        std::memcpy(data + kDestinationEntrance, entrance.GetString(),
                    std::min<size_t>(size_t(entrance.GetLength()), kEntranceLength));
    }
    PutName(data, kCurrentArea, m_currentArea);
    PutU32(data, kCurrentAreaValue, uint32_t(m_nCurrentAreaValue));
    PutU32(data, kReputation, uint32_t(int32_t(m_nReputation)));
    if (m_pMasterArea)
        PutName(data, kMasterArea, m_pMasterArea->m_resourceName);
    uint32_t flags = 0;
    if (!m_bPartyAI)
        flags |= kFlagPartyAIOff;
    if (GameLuaGetField("sidebarVisible", "LEFT", 1) == 0)
        flags |= kFlagLeftSidebarHidden;
    if (GameLuaGetField("sidebarVisible", "RIGHT", 1) == 0)
        flags |= kFlagRightSidebarHidden;
    if (!m_bMapNotesOn)
        flags |= kFlagMapNotesOff;
    if (GameLuaGetNumber("groundItemsButtonToggle", 0) != 0)
        flags |= kFlagGroundItemsButton;
    if (GameLuaGetNumber("highlightButtonToggle", 0) != 0)
        flags |= kFlagHighlightButton;
    PutU32(data, kFlags, flags);
    const uint32_t kind = g_engineIdentity.engineMode == 0 ? kKindMain
                          : m_bExpansionCampaign          ? kKindExpansion
                          : m_bExpansionAreas              ? kKindExpansionAreas
                                                           : kKindSession;
    PutU32(data, kCampaignKind, kind);
    PutU32(data, kRealTime, m_nRealTime);
    PutU32(data, kZoom, m_nZoomPercent);
    PutName(data, kWorldMap, m_worldMap.GetResRef());
    if (m_bCampaignSet)
        std::strncpy(reinterpret_cast<char*>(data + kCampaign), m_sCampaign.GetString(), 8);
    PutU32(data, kScriptPartySlot, uint32_t(m_nScriptPartySlot));

    // The sections in their order.
    uint32_t at = kHeaderSize;
    auto writeEntries = [&](std::vector<Entry>& entries, size_t offsetAt, size_t countAt) {
        PutU32(data, offsetAt, at);
        PutU32(data, countAt, uint32_t(entries.size()));
        const uint32_t first = at;
        at += uint32_t(entries.size()) * kEntrySize;
        for (size_t i = 0; i < entries.size(); ++i) {
            Entry& e = entries[i];
            uint8_t* entry = data + first + i * kEntrySize;
            std::memcpy(entry, e.bytes, kEntrySize);
            if (e.imageSize) {
                PutU32(entry, kEntryDataOffset, at);
                std::memcpy(data + at, e.image, e.imageSize);
                at += e.imageSize;
            }
            std::free(e.image);
            e.image = nullptr;
        }
    };
    writeEntries(party, kPartyOffset, kPartyCount);
    writeEntries(globals, kGlobalsOffset, kGlobalsCount);
    if (variableCount) {
        PutU32(data, kVariablesOffset, at);
        PutU32(data, kVariablesCount, variableCount);
        std::memcpy(data + at, variables, size_t(variableCount) * kVariableSize);
        at += uint32_t(variableCount) * kVariableSize;
    }
    delete[] variables;
    PutU32(data, kJournalOffset, at);
    PutU32(data, kJournalCount, journalCount);
    if (journalCount) {
        std::vector<CGameJournalSavedEntry> entries(journalCount);
        m_journal.Marshal(entries.data());
        std::memcpy(data + at, entries.data(), size_t(journalCount) * kJournalSize);
        at += journalCount * kJournalSize;
    }
    const uint32_t block = at;
    PutU32(data, kFamiliarOffset, block);
    for (int a = 0; a < kAlignmentCount; ++a)
        PutName(data, block + 8 * size_t(a), m_familiarResRefs[a]);
    at += kFamiliarBlockSize;
    PutU32(data, block + kFamiliarPoolOffset, at);
    for (int a = 0; a < kAlignmentCount; ++a)
        for (int r = 0; r < kFamiliarRanks; ++r) {
            CPtrList& pool = m_familiarPool[a][r];
            PutU32(data, block + kFamiliarCounts + 36 * size_t(a) + 4 * size_t(r), uint32_t(pool.GetCount()));
            for (POSITION p = pool.GetHeadPosition(); p; at += kPoolNameSize)
                PutName(data, at, *static_cast<CResRef*>(pool.GetNext(p)));
        }
    auto writeLocations = [&](CPtrList& list, size_t offsetAt, size_t countAt) {
        PutU32(data, offsetAt, at);
        PutU32(data, countAt, uint32_t(list.GetCount()));
        for (POSITION p = list.GetHeadPosition(); p; at += kLocationSize) {
            const auto* location = static_cast<CSavedLocation*>(list.GetNext(p));
            PutName(data, at, location->m_area);
            PutU16(data, at + 8, uint16_t(location->m_position.x));
            PutU16(data, at + 10, uint16_t(location->m_position.y));
        }
    };
    writeLocations(m_lstSavedLocations, kLocationsOffset, kLocationsCount);
    writeLocations(m_lstSavedLocations2, kLocations2Offset, kLocations2Count);

    *outData = data;
    *outSize = uint32_t(size);
}

void CVasGame::SaveGameFile(const CString& folder)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    WriteGameFile(&data, &size);
    if (!dimmWriteResFile(folder.GetString(), "TARVON", kResType, data, int(size)))
        PellixLog("Game file: cannot write TARVON.gam into %s", folder.GetString());
    std::free(data);
}
