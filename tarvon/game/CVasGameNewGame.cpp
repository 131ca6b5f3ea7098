// How a game comes into being: a new game from the start game file of the
// game data, a loaded game from a saved-game folder, and the campaign whose
// tables, world map and game script both follow.

#include "tarvon/game/CVasGame.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/SaveArchive.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/game/CGameFileRef.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameFileLayout.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/game/GameNames.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/objects/CGameAIGame.h"
#include "tarvon/script/CScriptCompiler.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstring>

namespace {

constexpr int32_t kNewGameText = 0xF00522;
constexpr int32_t kLoadGameText = 0xF00521;
constexpr int32_t kGameProgressTotal = 8000000;
constexpr int32_t kNewGameStep = 156250;
constexpr int32_t kLoadGameStep = 312500;
constexpr int kWorldMapResType = 1015;

void OpenProgress(int32_t text)
{
    if (CTarvonPellix* app = g_pTarvonPellix) {
        app->m_loadingProgress.Start(text, kGameProgressTotal);
    }
}

void CloseProgress()
{
    if (CTarvonPellix* app = g_pTarvonPellix) {
        app->m_loadingProgress.Complete();
        app->m_bRenderPending = 1;
    }
}

void LoadOverrides()
{
    if (CTarvonPellix* app = g_pTarvonPellix)
        app->m_stringTable.LoadOverrides();
}

CGameAIGame* GameScriptOwner(CVasGame& game)
{
    CGameObject* object = nullptr;
    if (game.m_nGameScriptId == -1
        || game.m_objectRegistry.GetExclusive(uint32_t(game.m_nGameScriptId), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeGameScript)
        return nullptr;
    return static_cast<CGameAIGame*>(object);
}

// A campaign cell that holds something other than the table's default.
bool CampaignCell(const CRuleTables& rules, const char* column, const CString& campaign, CString& out)
{
    out = rules.m_tabCAMPAIGN.GetAt(column, campaign);
    return out != rules.m_tabCAMPAIGN.GetDefault();
}

void FetchEngineText(uint32_t strref, CVasGame::CEngineText& out)
{
    out.m_text = CString();
    if (g_pTarvonPellix == nullptr)
        return;
    CStringTableEntry entry;
    g_pTarvonPellix->m_stringTable.Fetch(strref, entry);
    out.m_text = entry.m_text;
    out.m_sound.SetResRef(CResRef(entry.m_soundResRef));
}

} // namespace

int32_t CVasGame::SetCampaign(const CString& name)
{
    if (m_ruleTables.LoadCampaignTables(name)) {
        m_bCampaignSet = 1;
        m_sCampaign = name;
        return 1;
    }
    m_ruleTables.LoadDefaultCampaignTables();
    m_sCampaign = CString();
    m_bCampaignSet = 0;
    return 0;
}

int32_t CVasGame::GetCampaignIcon() const
{
    if (!m_bCampaignSet)
        return m_bMissionPack25 ? 1 : m_bMissionPackQES ? 2 : 0;
    CString icon;
    return CampaignCell(m_ruleTables, "ICON", m_sCampaign, icon) ? int32_t(std::strtol(icon, nullptr, 10)) : 0;
}

void CVasGame::LoadCampaign(const CString& name)
{
    if (!SetCampaign(name))
        return;
    CString worldMap;
    CampaignCell(m_ruleTables, "WORLDMAP", name, worldMap);
    CResRef area;
    CPoint point;
    m_ruleTables.GetStartArea(area, point);
    MovePartyToStart(CResRef(worldMap), area, point);

    CString script;
    if (CampaignCell(m_ruleTables, "WORLDSCRIPT", name, script))
        if (CGameAIGame* owner = GameScriptOwner(*this))
            owner->SetGameScript(CResRef(script));

    for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i) {
        CGameSprite* creature = ResolveCreature(m_characterPortraits[i], true);
        if (creature == nullptr)
            continue;
        const CString scriptName(creature->m_scriptName);
        const CString post = m_ruleTables.GetPostDialogFile(scriptName);
        if (post != m_ruleTables.m_tabPDIALOG.GetDefault())
            creature->m_postDialog = CResRef(post);
        const CString talk = m_ruleTables.GetInteractionDialogFile(scriptName);
        if (talk != m_ruleTables.m_tabINTERDIA.GetDefault())
            creature->m_interactionDialog = CResRef(talk);
        const CString dream = m_ruleTables.GetDreamScriptFile(scriptName);
        if (dream != m_ruleTables.m_tabPDIALOG.GetDefault())
            creature->SetDreamScript(CResRef(dream));
    }
}

void CVasGame::MovePartyToStart(const CResRef& worldMap, const CResRef& area, const CPoint& point)
{
    m_worldMap.Load(worldMap);
    // The party leaves deselected.
    UnselectAll();
    // In a session the host moves the party; the actions below follow it.
    if (GameInSession())
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendAreaTransitionRequest(point, 8, area.GetResRefStr(), CString());
    CMessageRouter* router = GameGetRouter();
    bool first = true;
    for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i) {
        CGameSprite* creature = ResolveCreature(m_characterPortraits[i], true);
        if (creature == nullptr || router == nullptr)
            continue;
        const int32_t id = creature->m_id;
        // Marked so that clearing the queue keeps them.
        auto marked = [](CAIAction action) {
            action.m_flags |= 1;
            return action;
        };
        router->PostMessage(new CMessageAddAction(marked(CAIAction(0, -1)), id, id), 0);
        if (first)
            router->PostMessage(new CMessageInsertAction(marked(CAIAction(121, -1)), id, id), 0);
        const int32_t random = (PellixRand() >> 11) & 15;
        router->PostMessage(
            new CMessageInsertAction(marked(CAIAction(110, point, random, area.GetResRefStr(), CString())), id, id),
            0);
        if (first)
            router->PostMessage(new CMessageInsertAction(marked(CAIAction(122, -1)), id, id), 0);
        first = false;
    }
    g_nLoadingPictureCount = 16;
}

void CVasGame::LoadBindings()
{
    std::memset(m_keyBindings, 0, sizeof(m_keyBindings));
    GameLuaRun("loadBindings()");
}

void CVasGame::InitGame()
{
    CTarvonPellix* app = g_pTarvonPellix;
    // The tile cache; every permission of this machine's player.
    GetTileCache();
    if (!GameInSession() || GameIsHost())
        for (uint8_t& permission : m_localPermissions)
            permission = 1;
    // No player's machine is in a dialog when a game starts.
    ResetMachineStates();

    // Bindings, options, the screens' own start, the action bar.
    LoadBindings();
    ReadGameOptions();
    if (app)
        app->BroadcastEngineEvent9();
    m_cButtonArray.SetState(0);
    // Drawing starts untinted.
    if (app && app->GetDisplay())
        app->GetDisplay()->m_vid.m_tintColor = 0xFFFFFF;

    // The clock; texts of the engine; the portraits.
    m_worldTime.m_gameTime = 1;
    m_worldTime.ApplyTimeOfDay();
    FetchEngineText(0xF003EC, m_engineText1);
    FetchEngineText(0xF00335, m_engineText2);
    for (uint8_t slot = 0; slot < kPartySlots; ++slot)
        UpdatePortraitOnAllScreens(slot, 0);

    // Input, game-over and party state; the lists of the last game.
    for (CObject*& record : m_groupSlots)
        record = nullptr;
    SetGameInputState(kInputNormal);
    m_bCutSceneMode = 0;
    m_nGameOverDelay = 0;
    // A game loaded from the death screen starts with its party alive.
    m_bGameOverStarted = 0;
    for (CString& text : m_storeTexts)
        text = CString();
    m_pMasterArea = nullptr;
    m_bPartyAI = 1;
    GameLuaSetNumber("aiButtonToggle", 1);
    m_bMapNotesOn = 1;
    m_bGameInProgress = 1;
    m_lstGlobalCreatures.RemoveAll();
    m_lstFamiliars.RemoveAll();
    for (CResRef& familiar : m_familiarResRefs)
        familiar = CResRef();
    m_nScriptPartyFlag = 0;
    m_journal.RemoveAll();
    m_variables.RemoveAll();
    m_namedCreatures.RemoveAll();

    // Palettes of the menus' character drawing; rest and game over.
    m_palette54.SetRange(0, 54, m_masterPalette);
    m_palette65.SetRange(0, 65, m_masterPalette);
    m_nGameOverTimer = 0;
    m_nRestState = 0;
    m_lstPendingMoves.RemoveAll();
    m_lstPendingMoves2.RemoveAll();

    // The game script owner.
    auto* owner = new CGameAIGame;
    owner->SetGameScript(CResRef("TARVON"));
    m_nGameScriptId = owner->m_id;
    if (owner->m_id == -1)
        delete owner;

    // Time stop, the script compiler, stores and the loading state.
    m_bTimeStop = 0;
    m_nTimeStopCaster = -1;
    m_nTimeStopTint = 0;
    m_nTimeStopTint2 = 0;
    // The two drawing flags of the whole view.
    m_bGreyscale = 0;
    m_bSepia = 0;
    delete m_pScriptCompiler;
    m_pScriptCompiler = new CScriptCompiler;
    for (CStoreSlot& slot : m_stores)
        slot = CStoreSlot();
    if (app && app->m_pScreenWorld)
        app->m_pScreenWorld->m_nLastTimeJump = 0;
    m_bLoadingPartyEntry = 0;
    m_bExpansionCampaign = 0;
    m_bExpansionAreas = 0;
    m_nGlowCount = 0;

    // The layout settings; the quests and the combat log of the menus.
    if (app)
        app->UpdateResolution();
    GameLuaRun("initQuests()");
    GameLuaSetNewTable("combatLog");

    // The colour choice lists are put in hue order now rather than when
    // character creation first shows them.
    for (CreatureColors::List list :
         {CreatureColors::List::Hair, CreatureColors::List::Skin, CreatureColors::List::Clothing}) {
        int32_t count = 0;
        CreatureColors::GetList(list, count);
    }
}

void CVasGame::NewGame(int showProgress, int quiet)
{
    if (m_bGameInProgress)
        DestroyGame(0, 0);
    const bool screen = showProgress == 1 && quiet == 0;
    const bool report = showProgress != 0 || quiet != 0;
    if (screen)
        OpenProgress(kNewGameText);
    m_bRegisterAsHost = 1;
    m_bPlayerJoined = 0;
    InitGame();

    const int32_t selection = g_engineIdentity.engineMode != 2 ? -1
                              : m_options.m_bStoryMode     ? 1
                              : m_options.m_bNightmareMode ? 7
                                                           : m_options.GetEffectiveDifficulty(0) + 1;
    m_options.SetDifficulty(selection, 1);

    if (report)
        ReportProgress(kNewGameStep, 0);
    for (const CString* name : {&GameNames::CHAPTER, &GameNames::DREAM}) {
        CVariable variable = {};
        variable.SetName(*name);
        variable.m_intValue = -1;
        m_variables.Add(variable);
    }
    m_bNewGameStart = 1;
    LoadOverrides();
    if (report)
        ReportProgress(kNewGameStep, 0);

    m_worldMap.Load(CResRef("WORLDMAP"));

    // The start game file of the game data, not a copy a saved game left
    // in the resource cache.
    dimmDropSaveResources();
    if (CRes* res = dimmGetResByName("TARVON", GameFile::kResType, 0))
        res->DropData();
    CGameFileRef file;
    file.SetResRef(CResRef("TARVON"));
    if (!ReadGameFile(file.GetData(), file.GetDataSize(), report ? 1 : 0))
        PellixLog("New game: the start game file TARVON could not be read");

    m_sLastSaveName = "default";
    m_bRegisterAsHost = 0;
    m_nLastSaveTime = m_worldTime.GetCurrentTime();
    if (report)
        ReportProgress(kNewGameStep, 0);
    if (screen)
        CloseProgress();
    // Not 0: the start area sets the party's reputation when it is entered.
    m_nReputation = -10;
}

int32_t CVasGame::LoadGame(int showProgress, int quiet)
{
    if (m_bGameInProgress) {
        DestroyGame(0, 0);
        // The other machines forget the old game's objects too.
        if (GameInSession() && GameIsHost())
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->SendObjectPurge();
    }
    const bool screen = showProgress == 1 && quiet == 0;
    const bool report = showProgress != 0 || quiet != 0;
    if (screen) {
        OpenProgress(kLoadGameText);
        if (g_pTarvonPellix)
            g_pTarvonPellix->m_bRenderPending = 1;
    }
    // A failed load leaves nothing registering as loaded and no progress
    // screen waiting for a load that will not come.
    auto fail = [this, screen](const char* why) {
        PellixLog("Load game %s: %s", m_sLastSaveName.GetString(), why);
        m_bRegisterAsHost = 0;
        if (screen)
            CloseProgress();
        return 0;
    };
    m_bRegisterAsHost = 1;
    m_bPlayerJoined = 0;
    InitGame();
    if (report)
        ReportProgress(kLoadGameStep, 0);
    m_bNewGameStart = 0;

    const CString path = GetSaveGamePath();
    ReadSaveArchive((path + "/TARVON.SAV").GetString());
    if (report)
        ReportProgress(kLoadGameStep, 0);
    LoadOverrides();

    CRes* res = dimmGetResByName("TARVON", GameFile::kResType, DIMM_CREATE);
    // A session's client starts from the host's game file, which it was sent
    // into its resources: its own folder of the save was emptied for it.
    const bool sent = res != nullptr && res->m_pData != nullptr && res->m_nSize > 0 && GameInSession() && !GameIsHost();
    if (res == nullptr || (!res->LoadFromFile((path + "/TARVON.gam").GetString(), -1, true) && !sent))
        return fail("the folder holds no readable game file");
    CGameFileRef file;
    file.SetResRef(CResRef("TARVON"));
    const uint8_t* data = file.GetData();
    const uint32_t size = file.GetDataSize();
    if (data == nullptr || size < GameFile::kHeaderSize)
        return fail("the game file is not a game file");

    char text[9] = {};
    std::memcpy(text, data + GameFile::kWorldMap, 8);
    CString worldMap(text);
    std::memcpy(text, data + GameFile::kCampaign, 8);
    const CString campaign(text);
    if (SetCampaign(campaign)) {
        CString script;
        if (CampaignCell(m_ruleTables, "WORLDSCRIPT", campaign, script))
            if (CGameAIGame* owner = GameScriptOwner(*this))
                owner->SetGameScript(CResRef(script));
    } else {
        const bool expansion = GameFile::U32(data, GameFile::kCampaignKind) == GameFile::kKindExpansion;
        const char* mapName = expansion ? "WORLDM25" : "WORLDMAP";
        // Saves of this program keep the world map in the archive; a folder
        // that also holds the map file gives that file.
        const CString mapFile = path + "/" + mapName + ".WMP";
        if (dimmFileExists(mapFile.GetString()))
            if (CRes* map = dimmGetResByName(mapName, kWorldMapResType, DIMM_CREATE))
                map->LoadFromFile(mapFile.GetString(), -1, true);
        if (worldMap.IsEmpty())
            worldMap = mapName;
        if (expansion)
            if (CGameAIGame* owner = GameScriptOwner(*this))
                owner->SetGameScript(CResRef("TARVON25"));
    }
    m_worldMap.Load(CResRef(worldMap));

    if (!ReadGameFile(data, size, report ? 1 : 0))
        return fail("its game file was refused or its master area cannot be loaded");
    if (GameInSession() && GameIsHost())
        m_remoteObjects.TakeOverAfterLoad();
    m_bRegisterAsHost = 0;
    m_nLastSaveTime = m_worldTime.GetCurrentTime();
    if (screen)
        CloseProgress();

    // A game of the expansion continues there. A session being set up
    // from the load screen moves again, whatever the save says.
    if (m_bMissionPack25) {
        const CTarvonPellix* app = g_pTarvonPellix;
        const bool again = GameInSession() && app && app->m_pScreenLoad && app->m_pScreenLoad->m_nLoadState != 0;
        const int32_t campaign = m_bExpansionCampaign;
        const int32_t areas = m_bExpansionAreas;
        if (again) {
            m_bExpansionCampaign = 0;
            if (g_engineIdentity.engineMode == 2)
                m_bExpansionAreas = 0;
        }
        BeginExpansionCampaign(0, 0, -1);
        if (again) {
            if (campaign)
                m_bExpansionCampaign = 1;
            if (areas && g_engineIdentity.engineMode == 2)
                m_bExpansionAreas = 1;
        }
    }
    return 1;
}

int32_t CVasGame::StartNewGame()
{
    // The start screens choose the start table before a new game.
    ReadStartExperience(m_bMissionPackQES == 1 ? "STARTXJ" : "STARTARE");
    NewGame(1, 0);
    EnterStartArea(0);
    CTarvonPellix* app = g_pTarvonPellix;
    if (app && app->m_pScreenWorld)
        app->SelectEngine(app->m_pScreenWorld);
    const int32_t leader = GetPartyLeaderId();
    if (leader != -1)
        SelectCharacter(leader, 0);
    UpdateButtonArrayForSelection();
    CGameSprite* first = ResolveCreature(m_characters[0], false);
    return first != nullptr && first->m_area != nullptr ? 1 : 0;
}

void CVasGame::ResetMachineStates()
{
    for (int32_t& state : m_machineStates)
        state = kMachineStateNormal;
}
