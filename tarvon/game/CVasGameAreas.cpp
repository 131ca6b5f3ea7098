// Loading areas into the game's twelve slots and entering the start area of
// a game.

#include "tarvon/game/CVasGame.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CAreaFileRef.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameFileLayout.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

// Loads areas into the game's slots and puts creatures into them. LoadArea reuses an area already
// in memory or fills the first free slot, gets the area file from the host when this machine is a
// client, and then places the global creatures and pending containers that belong there.
// EnterStartArea calls it for the start area or the party's saved area and adds the party members
// afterwards. The m_bRegisterAs... flags are shared by these steps and stay raised just for their
// own phase, so an early exit must lower what it raised.
uint8_t g_nLoadingPictureCount = 6;
// Starts at 6, one past the last picture the random picks can give, since a remainder modulo 6
// never reaches 6. It is initialised from the count and so must stay below it.
uint8_t g_nNamedLoadingPicture = g_nLoadingPictureCount;

namespace {

constexpr int32_t kWaitingForHostText = 0xF001F8;
constexpr int32_t kAreaProgress = 3000000;
constexpr int32_t kNewGameProgress = 5000000;
constexpr int kAreaResType = 1010;
constexpr int kCreatureResType = 1009;
// Creature-file flag: the companion keeps the level it was made with.
constexpr uint32_t kFileFlagKeepLevel = 0x8000;
constexpr uint8_t kSessionStatusInParty = 11;

// Called between the slow steps of a load; without a mixer it does nothing.
void RefillMusic()
{
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->UpdateMusic();
}

// The last argument of a creature's entry into an area: 1 for a dead
// creature whose animation can lie on the ground (a flying one cannot).
uint8_t LyingFlag(const CGameSprite* creature)
{
    // A creature without an animation counts as not lying, and the pointer is tested before
    // CanLieDown is called on it.
    return (creature->m_baseStats.m_generalState & CGameSprite::kStateDead) != 0 && creature->m_pAnimation != nullptr
                   && creature->m_pAnimation->CanLieDown()
               ? 1
               : 0;
}

} // namespace

uint8_t CVasGame::GetAveragePartyLevel() const
{
    // An empty party counts as level 1, which also keeps the division below from dividing by zero.
    if (m_nCharacters <= 0)
        return 1;
    // The average is rounded down: levels 5, 6 and 8 sum to 19, and 19 / 3 gives 6.
    return uint8_t(GetPartyLevelSum() / uint32_t(m_nCharacters));
}

uint32_t CVasGame::GetPartyLevelSum() const
{
    uint32_t sum = 0;
    // Slots that hold -1, or an id that does not resolve to a creature, add nothing to the sum.
    for (int i = 0; i < m_nCharacters && i < kPartySlots; ++i) {
        CGameObject* object = nullptr;
        if (m_characterPortraits[i] == -1
            || const_cast<CGameObjectRegistry&>(m_objectRegistry).GetShared(uint32_t(m_characterPortraits[i]), &object)
                   != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* creature = static_cast<CGameSprite*>(object);
        sum += creature->GetActiveStats().GetEffectiveLevel(creature->GetAIType().GetClass());
    }
    return sum;
}

void CVasGame::ApplyAreaZoom(CGameArea* area) const
{
    // A zoom of 0 means there is none to apply, so the area keeps the view it has.
    if (m_nZoomPercent == 0)
        return;
    area->m_view.SetZoomEnabled(m_bZoomEnabled);
    // The game keeps a percentage and the view takes a factor: 150 becomes 1.5.
    area->m_view.SetZoom(float(m_nZoomPercent) / 100.0f);
}

// Counts down from -1 to the first number that neither a network player nor an area in a slot
// uses. With areas at -1 and -2 and no player on -3 the result is -3. Without a network just the
// areas are checked.
int32_t CVasGame::NextAreaSessionNumber() const
{
    CNetwork* network = GameGetNetwork();
    int32_t n = -1;
    for (;;) {
        bool taken = network && network->FindPlayerSlot(uint32_t(n), false) != -1;
        for (CGameArea* area : m_gameAreas)
            taken = taken || (area && area->m_nSessionNumber == n);
        if (!taken)
            return n;
        --n;
    }
}

// Takes back a slot whose area could not be completed. The slot must hold an area, as the pointer
// is not tested.
void CVasGame::DropLoadingArea(int slot)
{
    CGameArea* area = m_gameAreas[slot];
    // The flag stays up through both the teardown and the delete, and comes down once the slot is
    // empty again.
    m_bDestroyingGame = 1;
    area->DestroyArea();
    delete area;
    m_gameAreas[slot] = nullptr;
    m_bDestroyingGame = 0;
}

// Returns the area already loaded or the new one, or nullptr when the slots are full, the host's
// file cannot be had or the area does not load. Callers must test the result. A picture of 255
// asks for a random one.
CGameArea* CVasGame::LoadArea(const CString& requested, uint8_t picture, int32_t newGame, int32_t progressShown)
{
    // One spelling serves the slot lookup, the messages to other machines and the resource names.
    CString name = requested;
    name.MakeUpper();
    if (CGameArea* loaded = GetLoadedArea(name)) {
        // An area in memory has nothing to read, so its whole share of the progress is reported at
        // once.
        if (progressShown)
            ReportProgress(kAreaProgress, 0);
        ApplyAreaZoom(loaded);
        return loaded;
    }
    CTarvonPellix* app = g_pTarvonPellix;
    if (progressShown == 0 && app)
        app->m_bRenderPending = 1;

    int slot = 0;
    while (slot < kAreaSlots && m_gameAreas[slot] != nullptr)
        ++slot;
    // With no free slot the call ends before an area is created, so there is nothing to take back.
    if (slot == kAreaSlots)
        return nullptr;

    RefillMusic();
    auto* area = new CGameArea(uint8_t(slot));
    area->m_game = this;
    // The area enters its slot before its file is read. From here on a failing exit has to go
    // through DropLoadingArea, or the slot stays taken.
    m_gameAreas[slot] = area;
    m_nLoadingPicture = picture != 255 ? picture : uint8_t(PellixRand() % g_nLoadingPictureCount);

    const bool session = GameInSession();
    const int32_t shown = (newGame || progressShown) ? 1 : 0;
    if (session) {
        const bool loadScreenActive = app && app->m_pScreenLoad
                                      && app->GetActiveEngine() == reinterpret_cast<CWarp*>(app->m_pScreenLoad);
        // The last argument packs two values: the picture in the low byte and the shown flag above
        // it, so 255 with shown set is sent as 511. The picture goes out as requested, not as the
        // random number picked here.
        if (m_multiplayerSettings.m_acceptJoins && !loadScreenActive)
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->SendLoadArea(name, kAreaResType, uint32_t(picture) + 256u * uint32_t(shown));
        RefillMusic();
    }

    // A new game with the area shown totals 5000000 + 3000000 = 8000000, a shown load alone
    // 3000000, and a load that is not shown 0.
    const int32_t total = (newGame == 1 ? kNewGameProgress : 0) + (shown ? kAreaProgress : 0);
    if (progressShown == 1 && newGame != 1)
        ReportProgress(kAreaProgress - total, 0);

    // A client builds the area from the host's current file: asked for now,
    // taken once this machine is ready to wait for it.
    const bool client = session && !GameIsHost();
    CGameMessenger* messenger = GameGetMessenger();
    // Shared exit for a client that cannot get the host's file: it leaves the session, frees the
    // slot and hands back the nullptr that LoadArea returns.
    auto leaveSession = [this, slot]() {
        if (CNetwork* network = GameGetNetwork())
            network->LeaveSession(1);
        DropLoadingArea(slot);
        return nullptr;
    };
    if (client && (messenger == nullptr || !messenger->RequestResource(name, kAreaResType, 1, 0, 1)))
        return leaveSession();

    const bool progressScreen = newGame == 1 && progressShown == 0;
    if (progressScreen && app) {
        app->m_loadingProgress.Start(total);
    }
    if (client) {
        // The waiting text is set before the second request, the one that waits for the host. The
        // messenger is not null there, because the first request has already left the function in
        // that case.
        if (shown && app)
            app->m_loadingProgress.m_nValues[CLoadingProgress::kText] = kWaitingForHostText;
        if (!messenger->RequestResource(name, kAreaResType, 0, 1, 1))
            return leaveSession();
    }

    if (session) {
        // The new area is already in its slot, so the search below sees it too. With 0 it cannot
        // block any number, since the search tries negative ones. The lowest serial starts at the
        // maximum so that a registered serial can lower it.
        area->m_nSessionNumber = 0;
        m_nLowestRegisteredSerial = 0xFFFFFFFF;
        const int32_t number = NextAreaSessionNumber();
        area->m_nSessionNumber = number;
        m_nRegisterPlayerId = number;
    }

    // Stays set while the file's objects, the spawns and the global creatures are added; both the
    // failing exit and the normal end clear it.
    m_bRegisterAsPlayer = 1;
    CAreaFileRef file;
    file.SetResRef(CResRef(name));
    area->m_resourceName = CResRef(name);
    area->m_resourceName2 = CResRef(name);
    area->m_nLoadedGameTime = m_worldTime.m_gameTime;
    const auto* data = static_cast<const uint8_t*>(file.Demand());
    if (data == nullptr || !area->LoadFromFile(data, file.GetDataSize(), shown)) {
        // A half-built area would keep the slot, and objects registered
        // later would still be filed under its number.
        DropLoadingArea(slot);
        m_bRegisterAsPlayer = 0;
        return nullptr;
    }

    if (m_bRegisterAsHost == 0) {
        area->SortDrawLists();
        // What the spawn file makes now is the area's own, as if read from
        // its file.
        m_bRegisterAsPlayerCheck = 1;
        area->RunSpawnEnter();
        m_bRegisterAsPlayerCheck = 0;
    }

    // These creatures and containers come after the area's own content, but before the flag is
    // cleared and the host records the area's objects.
    PlaceGlobalCreatures(area, name);
    PlacePendingContainers(area, name);

    ApplyAreaZoom(area);
    m_bRegisterAsPlayer = 0;
    // Read once everything is placed, so that the serials of the placed creatures count as well.
    area->m_nFirstSerial = int32_t(m_nLowestRegisteredSerial);
    if (session && GameIsHost())
        m_remoteObjects.AddAreaObjects(area);

    if (progressScreen && app) {
        app->m_loadingProgress.m_nValues[CLoadingProgress::kDone] = total;
        app->m_bRenderPending = 1;
    }
    m_nLoadingPicture = uint8_t(PellixRand() % g_nLoadingPictureCount);
    return area;
}

// Replaces the companion in the registry and the global list by one made from the file. The old
// object and its list position are gone afterwards, even on failure, so the caller must go on with
// the returned pointer; nullptr means there is no companion any more.
CGameSprite* CVasGame::UpgradeCompanion(CGameSprite* creature, POSITION at, const CString& file)
{
    // What the party knows of the companion goes with it to the new file.
    uint8_t entry[GameFile::kEntrySize] = {};
    uint8_t* image = nullptr;
    uint32_t imageSize = 0;
    creature->WritePartyEntry(entry, 0, &image, &imageSize);
    // Just the entry is carried over; the creature image written along with it is not needed.
    std::free(image);

    // The following position is taken first, because the removal ends the use of this one.
    POSITION after = at;
    m_lstGlobals.GetNext(after);
    m_lstGlobals.RemoveAt(at);
    const int32_t oldId = creature->m_id;
    if (m_objectRegistry.Delete(uint32_t(oldId)) == CGameObjectRegistry::kSuccess)
        delete creature;

    CResHelper<CResCRE, kCreatureResType> resource;
    resource.SetResRef(CResRef(file));
    const void* data = resource.Demand();
    if (data == nullptr) {
        PellixLog("Companion file %s cannot be read; the companion is gone", file.GetString());
        return nullptr;
    }
    CGameSprite* fresh = CGameSprite::Create(data, uint32_t(resource.GetRes()->m_nSize), 0, -1, 0, 0, 0x7FFFFFFF,
                                             CPoint(-1, -1), ~uint64_t(0));
    // An id of -1 marks a creature that did not get into the registry, so it is deleted like any
    // failed one.
    if (fresh == nullptr || fresh->m_id == -1) {
        delete fresh;
        return nullptr;
    }
    fresh->ReadPartyEntry(entry, 0, 0);
    void* id = reinterpret_cast<void*>(uintptr_t(uint32_t(fresh->m_id)));
    // The new id lands behind the walk in PlaceGlobalCreatures, which has already moved on to the
    // following position, so the companion is not visited twice.
    if (after != nullptr)
        m_lstGlobals.InsertBefore(after, id);
    else
        m_lstGlobals.AddHead(id);
    fresh->SetResRef(CResRef(file));
    // The script name is recorded with the new id, since the old id no longer leads to a creature.
    if (fresh->m_scriptName[0] != 0) {
        CVariable named = {};
        named.SetName(fresh->m_scriptName);
        named.m_intValue = fresh->m_id;
        m_namedCreatures.Add(named);
    }
    return fresh;
}

// Gives the companion another portrait when its own matches the leader's in all but the last
// character. Small and large portraits are compared separately, and without a leader nothing
// changes.
void CVasGame::ReplaceCompanionPortraits(CGameSprite* creature)
{
    CGameObject* object = nullptr;
    const int32_t leaderId = GetPartyLeaderId();
    if (leaderId == -1 || m_objectRegistry.GetShared(uint32_t(leaderId), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    const auto* leader = static_cast<CGameSprite*>(object);
    const std::pair<const char*, char*> portraits[] = {
        {leader->m_baseStats.m_portraitSmall, creature->m_baseStats.m_portraitSmall},
        {leader->m_baseStats.m_portraitLarge, creature->m_baseStats.m_portraitLarge}};
    for (const auto& [theirs, own] : portraits) {
        // Names may fill all 8 bytes without a terminator, hence the bounded length. HEROM and
        // HEROS have length 5 and share their first 4 characters, so they count as the same
        // portrait.
        const size_t n = strnlen(theirs, 8);
        if (n == 0 || strnlen(own, 8) != n || std::strncmp(theirs, own, n - 1) != 0)
            continue;
        const CString row(std::string(theirs, n).c_str());
        CResRef(m_ruleTables.m_tabPortrait.GetAt("REPLACEMENT", row)).CopyTo(reinterpret_cast<uint8_t*>(own));
    }
}

void CVasGame::PlaceGlobalCreatures(CGameArea* area, const CString& name)
{
    const uint8_t partyLevel = GetAveragePartyLevel();
    CString levelLabel;
    if (m_nCharacters > 0)
        levelLabel.Format("%d", partyLevel);
    // The walk moves on before the body runs, because UpgradeCompanion may remove the current
    // position from the list.
    for (POSITION position = m_lstGlobals.GetHeadPosition(); position != nullptr;) {
        const POSITION at = position;
        auto id = uint32_t(reinterpret_cast<uintptr_t>(m_lstGlobals.GetNext(position)));
        CGameObject* object = nullptr;
        if (m_objectRegistry.GetShared(id, &object) != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* creature = static_cast<CGameSprite*>(object);
        if (creature->m_savedArea != CResRef(name))
            continue;

        // A companion waiting here catches up with the party, unless it has
        // been in the party already (it speaks its post dialog then).
        const CString scriptName(creature->m_scriptName);
        const CResRef post(m_ruleTables.GetPostDialogFile(scriptName));
        const bool waiting = m_bRegisterAsHost == 0 && creature->IsAlive()
                             && (creature->m_baseStats.m_flags & kFileFlagKeepLevel) == 0 && creature->m_dialog != post;
        // With a party average of 7 a companion at level 5 is looked up in the level table, while
        // one at 7 or above stays as it is.
        if (waiting
            && creature->GetActiveStats().GetEffectiveLevel(creature->GetAIType().GetClass()) < partyLevel) {
            const CString file = m_ruleTables.GetCompanionLevelTable().GetAt(levelLabel, scriptName);
            // An empty cell or one that begins with an asterisk names no file, and the companion
            // keeps its level.
            if (!file.IsEmpty() && file[0] != '*') {
                creature = UpgradeCompanion(creature, at, file);
                if (creature == nullptr)
                    continue;
                // The lookup below needs the id of the replacement, as the old one has left the
                // registry.
                id = uint32_t(creature->m_id);
            }
        }
        if (waiting && !GameInSession() && g_engineIdentity.engineMode != 2)
            ReplaceCompanionPortraits(creature);

        if (m_objectRegistry.GetExclusive(id, &object) != CGameObjectRegistry::kSuccess)
            continue;
        creature->AddToArea(area, creature->m_savedPosition, 0, LyingFlag(creature));

        // The visible slot must hold a ready area: move the view to the
        // creature's area when it is a party member, else the leader's.
        CGameArea* visible = m_gameAreas[m_visibleArea];
        if (visible && visible->m_loaded == 0) {
            UnselectAll();
            visible->m_hoverObjectId = -1;
            visible->m_hoverTime = 0;
            visible->OnDeactivation();
            // Starts from the current slot, so the same area is activated again when neither the
            // creature nor the leader has an area.
            uint8_t next = m_visibleArea;
            if (GetPortraitSlot(int32_t(id)) != -1 && creature->m_area) {
                next = creature->m_area->m_areaSlot;
            } else {
                CGameObject* leader = nullptr;
                const int32_t leaderId = GetPartyLeaderId();
                if (leaderId != -1 && m_objectRegistry.GetShared(uint32_t(leaderId), &leader) == CGameObjectRegistry::kSuccess
                    && leader->m_area)
                    next = leader->m_area->m_areaSlot;
            }
            m_visibleArea = next;
            if (CGameArea* now = m_gameAreas[m_visibleArea])
                now->OnActivation();
        }
    }
}

void CVasGame::EnterStartArea(int32_t progressShown)
{
    CResRef startArea;
    CPoint startPoint;
    // When both flags are set, m_bMissionPack25 wins. The start points further down are chosen in
    // the same order and must stay so, or the points would belong to another area.
    if (m_bMissionPack25)
        m_ruleTables.GetMultiplayerStartArea(startArea, startPoint);
    else if (m_bMissionPack)
        m_ruleTables.GetTutorialStartArea(startArea, startPoint);
    else
        m_ruleTables.GetStartArea(startArea, startPoint);

    CGameArea* area = nullptr;
    if (m_bNewGameStart) {
        area = LoadArea(startArea.GetResRefStr(), 255, 1, progressShown);
        if (CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr) {
            world->m_bCenterRequest = 1;
            world->m_centerPoint = startPoint;
        }
    } else {
        area = LoadArea(m_multiplayerSettings.m_partyArea, 255, 0, progressShown);
    }
    if (area == nullptr)
        return;

    const bool hosting = GameInSession() && GameIsHost();
    for (int i = 0; i < kPartySlots; ++i) {
        const int32_t id = m_characters[i];
        // The host places chosen slots; the lobby's start rebuilds the party
        // first, which marks the same slots as in the party (11).
        const uint8_t status = m_multiplayerSettings.m_characterStatus[i];
        // A host skips members whose status is neither 1 nor 11; elsewhere an empty slot is the
        // sole reason to skip here.
        if (id == -1 || (hosting && status != 1 && status != kSessionStatusInParty))
            continue;
        CGameObject* object = nullptr;
        if (m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* creature = static_cast<CGameSprite*>(object);
        // A reputation of -10 or less counts as not set yet, and the alignment of the member in
        // slot 0 decides the starting value.
        if (i == 0 && m_nReputation <= -10)
            SetReputation(m_ruleTables.GetStartingReputation(creature->GetAIType().m_alignment), 1);
        if (!m_bNewGameStart)
            creature->m_baseStats.m_gold = 0;
        // Just a member at (-1, -1) still needs a place; one with a position is left alone.
        if (creature->m_position.x != -1 || creature->m_position.y != -1)
            continue;
        CPoint point(-1, -1);
        if (m_bNewGameStart) {
            point = m_bMissionPack25 ? m_ruleTables.GetStartPointMultiplayer(i)
                    : m_bMissionPack ? m_ruleTables.GetStartPointTutorial(i)
                                     : m_ruleTables.GetStartPoint(i);
        } else if (GameInSession()) {
            // The search map has cells of 16 by 12 pixels. A party location of (330, 250) falls
            // into cell (20, 20), which, if open for the creature's size, gives the point (320,
            // 240).
            const CPoint cell(m_multiplayerSettings.m_partyLocation[0] / 16,
                              m_multiplayerSettings.m_partyLocation[1] / 12);
            const CPoint open = area->m_searchMap.FindNearestOpenCell(cell, area->m_terrainTable,
                                                                       creature->GetFootprintSize(), -1);
            point = CPoint(open.x * 16, open.y * 12);
        }
        // Raised around each member's move and lowered again, since LoadArea skips the spawn file
        // and PlaceGlobalCreatures skips the companions' catching up while it is set.
        m_bRegisterAsHost = 1;
        if (creature->m_area)
            creature->RemoveFromArea();
        const uint8_t lying = LyingFlag(creature);
        creature->AddToArea(area, point, 0, lying);
        if (lying == 0)
            creature->m_bStartPlacement = 1;
        m_currentArea = area->m_resourceName;
        m_nCurrentAreaValue = -1;
        m_bRegisterAsHost = 0;
    }
    if (m_characters[0] != -1)
        SetPartyLeaderId(m_characters[0]);
}
