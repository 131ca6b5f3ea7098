// A journey on the world map: its route, time and chance encounter, the
// autosave before the party leaves, the move of the party and its familiars
// into the destination in formation, and in a session the hand-off to the
// host and the wait until every machine has arrived.

#include "tarvon/screens/CScreenWorldMap.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CSelectionGroup.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kJourneyEncounterText = 0xF004C5;
constexpr int kJourneyEncounterChannel = 5;
constexpr int32_t kJourneyProgressTotal = 6000000;
constexpr int32_t kJourneyLoadingPictures = 6;
constexpr int16_t kJourneySessionFormation = 6;
constexpr int32_t kJourneyFeedbackTime = 6;
constexpr uint32_t kJourneyAreaNotSaved = 0x1;
constexpr int32_t kJourneyRecoverDelay = 5;
constexpr uint32_t kJourneyMostProbability = 100;

CGameSprite* JourneyCreature(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

// The party in the order a journey moves it: the six character slots in a
// session, else the party list.
int32_t JourneyMemberId(const CVasGame& game, int i)
{
    if (GameInSession())
        return game.m_characters[i];
    return i < game.m_nCharacters ? game.m_characterPortraits[i] : -1;
}

bool JourneyLying(const CGameSprite* creature)
{
    return (creature->m_baseStats.m_generalState & CGameSprite::kStateDead) != 0 && creature->m_pAnimation != nullptr
           && creature->m_pAnimation->CanLieDown();
}

CPoint JourneyCellCentre(const CPoint& cell)
{
    return CPoint(cell.x * 16 + 8, cell.y * 12 + 6);
}

} // namespace

void CScreenWorldMap::ShowEncounterText()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app == nullptr)
        return;
    CStringTableEntry entry;
    app->m_stringTable.Fetch(kJourneyEncounterText, entry);
    if (app->m_pScreenWorld != nullptr)
        app->m_pScreenWorld->DisplayText(CString(), entry.m_text);
    const CResRef sound(entry.m_soundResRef);
    if (sound.IsValid()) {
        CSound voice(sound, 0, 0, 0, INT_MAX);
        voice.SetFireForget(1);
        voice.SetChannel(kJourneyEncounterChannel, nullptr);
        voice.Play(0);
    }
}

void CScreenWorldMap::TravelToArea(int32_t dest)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (app == nullptr || game == nullptr)
        return;
    // A journey needs a party leader and the map open for travel, with no
    // request to the host still out.
    CGameObject* leader = nullptr;
    const int32_t leaderId = game->GetPartyLeaderId();
    if (leaderId == -1
        || game->m_objectRegistry.GetExclusive(uint32_t(leaderId), &leader) != CGameObjectRegistry::kSuccess
        || GetEngineState() != kModeTravel || !m_bTravelAllowed || m_bWaitingForHost)
        return;
    CWorldMap& map = game->m_worldMap;
    // Where the journey starts: the party's area on the map, or the link it is
    // on, whose far end is the start when the journey turns back along it (that
    // half of its time is added).
    uint32_t start = 0;
    int32_t skipped = -1;
    uint32_t time = 0;
    if (m_nCurrentLink == -1) {
        // A place the map does not know has no journey, as a missing route.
        if (!map.FindArea(0, m_currentArea, start))
            return;
    } else {
        const int32_t owner = map.FindAreaOfLink(0, uint32_t(m_nCurrentLink));
        const CWorldMapLink* current = map.GetLink(0, uint32_t(m_nCurrentLink));
        if (owner < 0 || current == nullptr)
            return;
        start = uint32_t(owner);
        if (owner == dest) {
            start = current->m_nTarget;
            skipped = map.FindLinkBetween(0, start, uint32_t(dest));
        }
        time = (current->m_nTravelTime * kTicksPerDistance) / 2;
    }
    // Only a place shown and reachable is a destination.
    const CWorldMapArea* destination = map.GetArea(0, uint32_t(dest));
    if (destination == nullptr
        || (destination->m_flags & (kWorldAreaVisible | kWorldAreaReachable))
               != (kWorldAreaVisible | kWorldAreaReachable))
        return;
    // The place the party stands in ends the map at once.
    if (start == uint32_t(dest)) {
        EndWorldMap(0);
        SelectEngine(app->m_pScreenWorld);
        return;
    }
    // Each link of the route may meet an encounter.
    std::unique_ptr<CWorldMapLinkList> route(map.FindRoute(0, start, uint32_t(dest)));
    if (!route || route->IsEmpty())
        return;
    bool encounter = false;
    int32_t encounterLink = -1, lastLink = -1;
    CResRef encounterArea;
    for (POSITION pos = route->GetHeadPosition(); pos != nullptr;) {
        const int32_t index = route->GetNext(pos);
        lastLink = index;
        CWorldMapLink* link = map.GetLink(0, uint32_t(index));
        if (link == nullptr || index == m_nCurrentLink || index == skipped)
            continue;
        CResRef candidates[5];
        int count = 0;
        for (const auto& name : link->m_encounters) {
            const CResRef area(name);
            if (area.IsValid() && game->GetLoadedArea(area.GetResRefStr()) == nullptr)
                candidates[count++] = area;
        }
        if (count == 0) {
            time += link->m_nTravelTime * kTicksPerDistance;
            continue;
        }
        const uint32_t roll = uint32_t(PellixRand() % 101);
        if (roll < link->m_nEncounterChance) {
            encounterArea = candidates[PellixRand() % count];
            encounterLink = index;
            encounter = true;
            time += (link->m_nTravelTime * kTicksPerDistance) / 2;
            break;
        }
        time += link->m_nTravelTime * kTicksPerDistance;
    }
    // The destination and how the party enters: the encounter's area, or the
    // place with the last link's entrance and the side it names.
    CResRef target;
    CString entry;
    int16_t direction = kNoSide;
    int32_t linkIndex = -1;
    if (encounter) {
        target = encounterArea;
        linkIndex = encounterLink;
    } else {
        const CWorldMapLink* last = map.GetLink(0, uint32_t(lastLink));
        target = CResRef(destination->m_name);
        if (last != nullptr) {
            char name[33] = {};
            std::memcpy(name, last->m_entrance, 32);
            entry = CString(name);
            const uint32_t flags = last->m_flags;
            direction = (flags & 0x1) ? 0 : (flags & 0x4) ? 8 : (flags & 0x8) ? 12 : (flags & 0x2) ? 4 : kNoSide;
        }
        linkIndex = m_destinationArea.IsValid() ? lastLink : -1;
    }
    // The area left falls silent; the music goes on where it was.
    CGameArea* visible = game->GetVisibleArea();
    if (visible != nullptr)
        visible->m_weather.UpdateRainSound(visible, 1);
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(nullptr);
    // Only music that was stopped is restored: restoring starts the sound
    // system, which must stay off where it was off.
    if (app->SaveAndStopMusic())
        app->RestoreMusic();
    // The automatic save, unless the area left is not to be saved or this
    // machine is a client.
    const bool client = GameInSession() && !GameIsHost();
    if (visible != nullptr && !(visible->GetAreaFlags() & kJourneyAreaNotSaved) && !client) {
        game->m_sLastSaveName = game->GetSaveGameName(game->m_bExpansionCampaign ? 3 : 0, 0);
        if (CAppDisplay* display = app->GetDisplay())
            display->m_vid.FillScreenBlack();
        game->SaveGame(1, false, true, false);
    }
    // A certain encounter happens once, then it is an ordinary one.
    if (encounter)
        if (CWorldMapLink* link = map.GetLink(0, uint32_t(encounterLink));
            link != nullptr && link->m_nEncounterChance > kJourneyMostProbability)
            link->m_nEncounterChance -= kJourneyMostProbability;
    // The game remembers where the party is going.
    game->m_currentArea = target;
    game->m_nCurrentAreaValue = linkIndex;
    // A client asks the host for the journey and waits for its answer.
    if (client) {
        // Only a request that went out is waited for.
        CGameMessenger* messenger = GameGetMessenger();
        if (messenger != nullptr && messenger->RequestTravel(target, linkIndex, entry, direction, encounter ? 1 : 0, time))
            m_bWaitingForHost = 1;
        return;
    }
    // Travel, close the map and show the world, with the encounter's text.
    Travel(target, entry, direction, encounter ? 1 : 0, time);
    EndWorldMap(1);
    SelectEngine(app->m_pScreenWorld);
    if (encounter)
        ShowEncounterText();
}

CGameSprite* CScreenWorldMap::FirstLocalMember()
{
    CVasGame* game = GameGetGame();
    for (int i = 0; game != nullptr && i < CVasGame::kPartySlots; ++i) {
        CGameSprite* member = JourneyCreature(*game, game->m_characters[i]);
        if (member != nullptr && CVasGame::IsControlledHere(member))
            return member;
    }
    return nullptr;
}

bool CScreenWorldMap::PlaceTraveller(int32_t id, CGameArea* area, int32_t slot, const CPoint* offsets,
                                     int32_t offsetCount, int16_t direction, bool& areaSaved)
{
    CVasGame* game = GameGetGame();
    CGameSprite* member = game != nullptr ? JourneyCreature(*game, id) : nullptr;
    if (member == nullptr)
        return false;
    member->ClearActions(0);
    CGameArea* oldArea = member->m_area;
    if (oldArea != nullptr) {
        // The first area left that wants keeping goes into the cache as it
        // stands.
        if (!areaSaved && (!GameInSession() || GameIsHost()) && !(oldArea->GetAreaFlags() & kJourneyAreaNotSaved)
            && !oldArea->m_savedToCache) {
            if (oldArea->SaveToResourceCache())
                oldArea->m_savedToCache = 1;
            areaSaved = true;
        }
        game->m_bMovingBetweenAreas = 1;
        member->RemoveFromArea();
        game->m_bMovingBetweenAreas = 0;
    }
    // Travellers past the last slot share it: the offsets are as many as
    // the group's members, at least seven.
    const CPoint offset = offsets != nullptr && offsetCount > 0 ? offsets[std::min(slot, offsetCount - 1)] : CPoint(0, 0);
    const uint8_t* terrain = member->GetTerrainTable();
    const int32_t size = member->GetFootprintSize();
    CPoint cell = area->m_searchMap.FindNearestOpenCell(
        CPoint(m_entryCell.x + offset.x / 1000, m_entryCell.y + offset.y / 1000), terrain, size, direction);
    // A member walled off from the first stands near the first instead.
    if (m_pFirstPlaced != nullptr) {
        const uint8_t* sight = member->GetVisibleTerrainTable();
        const CPoint from = JourneyCellCentre(m_firstPlacedCell);
        if (!area->HasLineOfSight(from, JourneyCellCentre(cell), sight, 0, 0)) {
            cell = area->m_searchMap.FindNearestOpenCell(m_firstPlacedCell, terrain, size, direction);
            if (!area->HasLineOfSight(from, JourneyCellCentre(cell), sight, 0, 0))
                cell = area->m_searchMap.FindNearestOpenCell(m_entryCell, terrain, size, direction);
        }
    }
    const bool lying = JourneyLying(member);
    game->m_bMovingBetweenAreas = 1;
    member->AddToArea(area, JourneyCellCentre(cell), 0, lying ? 1 : 0);
    game->m_bMovingBetweenAreas = 0;
    if (!lying)
        member->SetDirection(direction);
    game->CenterViewOnArrival(member, oldArea);
    if (!lying)
        game->SelectCharacter(member->m_id, 0);
    if (member->m_area != nullptr || member->m_position != CPoint(-1, -1))
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageSpriteUpdate(member->m_id), 0);
    if (m_pFirstPlaced == nullptr) {
        m_pFirstPlaced = member;
        m_firstPlacedCell = cell;
    }
    return true;
}

void CScreenWorldMap::Travel(const CResRef& areaName, const CString& entryName, int16_t direction, uint8_t encounter,
                             uint32_t time)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (app == nullptr || game == nullptr)
        return;
    CResRef area = areaName;
    CString entry = entryName;
    CScreenWorld* world = app->m_pScreenWorld;
    // A forced encounter takes the journey over, on every machine.
    if (m_destinationArea.IsValid()) {
        area = m_destinationArea;
        if (!m_sDestinationEntrance.IsEmpty())
            entry = m_sDestinationEntrance;
        else
            direction = kNoDirection;
        GamePostMessage(new CMessageForceRandomEncounter(CResRef(), CString(), -1, -1));
        m_destinationArea = CResRef();
        m_sDestinationEntrance = CString();
        if (world != nullptr)
            world->m_nDisplayRecoverDelay = kJourneyRecoverDelay;
        encounter = 1;
        time = 0;
    } else if (encounter) {
        direction = kNoDirection;
        if (world != nullptr)
            world->m_nDisplayRecoverDelay = kJourneyRecoverDelay;
    }
    const bool session = GameInSession();
    const bool host = session && GameIsHost();
    CGameMessenger* messenger = GameGetMessenger();
    // The host takes every machine along.
    if (host && messenger != nullptr)
        messenger->SendTravel(area, game->m_nCurrentAreaValue, entry, direction, encounter, time);
    // The loading picture and the loading screen.
    game->m_nLoadingPicture = uint8_t(PellixRand() % kJourneyLoadingPictures);
    CLoadingProgress& progress = app->m_loadingProgress;
    progress.Start(kJourneyProgressTotal);
    app->m_bRenderPending = 1;
    // The host keeps joiners out and serves the others' requests for the area's
    // file before it loads.
    CNetwork& network = app->m_network;
    const uint8_t acceptJoins = network.m_bJoinable;
    if (host) {
        network.SetJoinable(0);
        network.UpdateSessionFlags();
        game->ServeAreaFileRequests();
        progress.m_nValues[CLoadingProgress::kDone] = 0;
    }
    // The destination area; one that cannot be loaded ends the journey, and in
    // a session this machine leaves it.
    CGameArea* newArea = game->LoadArea(area.GetResRefStr(), 255, 0, 1);
    if (newArea == nullptr) {
        PellixLog("World map journey: area %s cannot be loaded; the journey ends%s\n", area.GetResRefStr().GetString(),
                  session ? " and this machine leaves the session" : "");
        if (host) {
            network.SetJoinable(acceptJoins);
            network.UpdateSessionFlags();
        }
        if (session)
            network.LeaveSession(1);
        // The loading screen closes with the journey.
        progress.Complete();
        progress.m_bytesA[0] = progress.m_bytesB[0] = 0;
        app->m_bRenderPending = 1;
        return;
    }
    // The first member this machine moves is remembered: its new place goes to
    // the other machines at the end.
    CGameSprite* first = FirstLocalMember();
    m_nFirstMemberId = first != nullptr ? first->m_id : -1;
    // Where the party enters.
    const int32_t width = newArea->m_view.m_nAreaWidth, height = newArea->m_view.m_nAreaHeight;
    CPoint position(width / 2, height / 2);
    int16_t facing = direction;
    if (encounter && direction == kNoDirection && entry.IsEmpty()) {
        facing = 8;
    } else if (!entry.IsEmpty()) {
        uint16_t entryFacing = 0;
        if (newArea->GetEntryPoint(entry, position, entryFacing)) {
            facing = int16_t(entryFacing);
        } else {
            PellixLog("Bad Area file, in area \"%s\" need entry point \"%s\".\n", area.GetResRefStr().GetString(),
                      entry.GetString());
            position = CPoint(width / 2, height / 2);
            facing = 8;
        }
    } else {
        switch (direction) {
        case 0: position = CPoint(width / 2, 120); break;
        case 4: position = CPoint(width - 161, height / 2); break;
        case 8: position = CPoint(width / 2, height - 121); break;
        case 12: position = CPoint(160, height / 2); break;
        default:
            PellixLog("Bad Area file, in area \"%s\" need entry point \"%s\".\n", area.GetResRefStr().GetString(),
                      entry.GetString());
            facing = 8;
            break;
        }
    }
    m_entryCell = CPoint(position.x / 16, position.y / 12);
    // The formation's offsets, turned to the facing the party enters with.
    const int32_t heading = ((int32_t(facing) * 360 + 2880) / 16) % 360;
    const int32_t offsetCount = std::max<int32_t>(game->m_group.GetCount(), CSelectionGroup::kFormationSlots);
    std::unique_ptr<CPoint[]> offsets(
        game->m_group.GetFormationOffsets(session ? kJourneySessionFormation : game->m_nCurrentFormation, heading, 1));
    // The members this machine moves, then the familiars in the next
    // slots. One that no longer resolves is passed over: ending the journey
    // there would split the party.
    m_pFirstPlaced = nullptr;
    bool areaSaved = false;
    int32_t slot = 0;
    for (int i = 0; i < CVasGame::kPartySlots; ++i) {
        const int32_t id = JourneyMemberId(*game, i);
        if (id == -1)
            continue;
        CGameObject* object = nullptr;
        if (session && game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess
            && !CVasGame::IsControlledHere(object))
            continue;
        if (!PlaceTraveller(id, newArea, slot, offsets.get(), offsetCount, facing, areaSaved)) {
            PellixLog("World map journey: party member %d does not resolve; passed over\n", int(id));
            continue;
        }
        ++slot;
    }
    for (POSITION pos = game->m_lstFamiliars.GetHeadPosition(); pos != nullptr;) {
        const auto id = int32_t(reinterpret_cast<intptr_t>(game->m_lstFamiliars.GetNext(pos)));
        CGameObject* object = nullptr;
        if (session && game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess
            && !CVasGame::IsControlledHere(object))
            continue;
        if (!PlaceTraveller(id, newArea, slot, offsets.get(), offsetCount, facing, areaSaved)) {
            PellixLog("World map journey: familiar %d does not resolve; passed over\n", int(id));
            continue;
        }
        ++slot;
    }
    m_pFirstPlaced = nullptr;
    // The action bar follows the selection; the leader's new place goes to the
    // other machines.
    game->UpdateButtonArrayForSelection();
    if (CGameSprite* leader = JourneyCreature(*game, m_nFirstMemberId);
        leader != nullptr && CVasGame::IsControlledHere(leader)
        && (leader->m_area != nullptr || leader->m_position != CPoint(-1, -1)))
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageSpriteUpdate(leader->m_id), 0);
    // Every machine waits for every other.
    progress.Complete();
    if (session) {
        const CVasGame::CTravelArrival arrival{newArea, area.GetResRefStr(),
                                               CPoint(m_entryCell.x * 16, m_entryCell.y * 12)};
        game->SynchroniseAreaMove(acceptJoins, &arrival);
    }
    // The loading screen closes. The journey's hours pass: each member's time
    // of last rest moves on with them, bounded by the fatigue limit, and, alone
    // or on the host, the clock moves on.
    app->m_bRenderPending = 1;
    progress.m_bytesA[0] = progress.m_bytesB[0] = 0;
    if (time != 0) {
        const int64_t now = int64_t(game->m_worldTime.GetCurrentTime());
        for (int i = 0; i < CVasGame::kPartySlots; ++i) {
            CGameSprite* member = JourneyCreature(*game, JourneyMemberId(*game, i));
            if (member == nullptr || !CVasGame::IsControlledHere(member))
                continue;
            const int64_t forward =
                std::max<int64_t>(0, std::min<int64_t>(time, now + time - kFatigueTicks - member->m_nLastRestTime));
            member->m_nLastRestTime = uint32_t(int64_t(member->m_nLastRestTime) + forward);
        }
        if (!session || host) {
            game->m_worldTime.AddCurrentTime(time);
            game->DisplayFeedback(kJourneyFeedbackTime, int32_t(time));
        }
    }
    if (host) {
        // The characters of players who left come along under the host.
        const CVasGame::CTravelArrival arrival{newArea, area.GetResRefStr(),
                                               CPoint(m_entryCell.x * 16, m_entryCell.y * 12)};
        for (int i = 0; i < CVasGame::kPartySlots; ++i)
            if (game->MemberNotArrived(i, arrival) != nullptr
                && game->m_multiplayerSettings.GetCharacterController(i) == -1)
                game->m_multiplayerSettings.SetCharacterController(i, network.m_nLocalSlot, 1, 0);
        game->CarryOverStragglers(arrival);
    }
}

void CScreenWorldMap::EndWorldMap(int32_t flag)
{
    CVasGame* game = GameGetGame();
    CGameMessenger* messenger = GameGetMessenger();
    // Leaving the map without travelling tells the others the map is closed.
    if (flag == 0 && m_bTravelAllowed && messenger != nullptr) {
        if (!GameInSession() || GameIsHost())
            messenger->SendWorldMapStatus(0, 0, 0);
        else
            messenger->SendWorldMapClose();
    }
    // After a journey the selection goes and the party stops what it was doing.
    if (m_nMode == kModeTravel && game != nullptr) {
        game->SelectAll(0);
        game->m_group.StopActions();
    }
    // The map's laid-out labels and icons go.
    m_labelRects.clear();
    m_iconRects.clear();
    m_labelTexts.clear();
}
