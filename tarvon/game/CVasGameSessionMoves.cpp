// Moves into an area that is not in memory, in a session: every machine
// loads the area together. The host announces the move, serves the other
// players' requests for the area file and, once every player has signalled
// that its part is done ('S','3'), releases them all ('C','4').

#include "tarvon/game/CVasGame.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kMoveProgressTotal = 6000000;
constexpr uint32_t kWaitingForFilesText = 0xF001F5;
constexpr int kMostServingTries = 40;
// Players whose characters have not arrived when this few seconds of a
// party travel's countdown are left are dropped.
constexpr int32_t kKickSecondsLeft = 10;
constexpr int16_t kActionTravel = 110;

uint8_t LyingFlag(const CGameSprite* creature)
{
    return (creature->m_baseStats.m_generalState & CGameSprite::kStateDead) != 0 && creature->m_pAnimation != nullptr
                   && creature->m_pAnimation->CanLieDown()
               ? 1
               : 0;
}

bool ControlledHere(const CGameObject* object)
{
    return !GameInSession() || uint32_t(object->m_controllerPlayer) == GameLocalPlayerId();
}

CGameSprite* ChangeableCreature(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

int CountPlayers(const CVasGame& game)
{
    int players = 0;
    for (int slot = 0; slot < 6; ++slot)
        players += game.m_multiplayerSettings.m_playerIds[slot] != 0 ? 1 : 0;
    return players;
}

} // namespace

void CVasGame::ServeAreaFileRequests()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CGameMessenger* messenger = GameGetMessenger();
    if (!app || !messenger)
        return;
    int players = CountPlayers(*this);
    app->m_loadingProgress.m_nValues[CLoadingProgress::kText] = kWaitingForFilesText;
    app->m_loadingProgress.m_bytesA[0] = 1;
    int served = 0, tries = 0;
    for (; tries < kMostServingTries && served < players - 1; ++tries) {
        if (messenger->ServeOneResourceRequest())
            ++served;
        app->m_bRenderPending = 1;
        players = CountPlayers(*this);
    }
    if (players > 1 && tries < kMostServingTries)
        app->m_bRenderPending = 1;
    app->m_loadingProgress.m_bytesA[0] = 0;
    m_nAreaFilesServed = served;
    m_nAreaFileTries = tries;
}

void CVasGame::MoveToAreaInSession(int32_t creatureId, const CPoint& point, int32_t facing, const CString& area,
                                   const CString& picture)
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (!GameInSession() || !app)
        return;
    CScreenWorld* world = app->m_pScreenWorld;
    // The area map gives way to the world; the areas fall silent.
    if (world && app->GetActiveEngine() == static_cast<CWarp*>(app->m_pScreenMap))
        app->SelectEngine(world);
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(nullptr);
    if (CGameArea* visible = GetVisibleArea())
        visible->m_weather.UpdateRainSound(visible, 1);
    app->SaveAndStopMusic();
    app->RestoreMusic();

    const bool host = GameIsHost();
    CGameMessenger* messenger = GameGetMessenger();
    // The host tells every machine where the creature goes.
    if (host && messenger)
        messenger->SendTravelTransition(creatureId, point, int16_t(facing), area, picture);
    // The loading picture.
    if (picture.IsEmpty()) {
        m_nLoadingPicture = g_nLoadingPictureCount > 0 ? PellixRand() % g_nLoadingPictureCount : 0;
    } else {
        m_nLoadingPicture = g_nNamedLoadingPicture;
        m_loadingPictureResRef = CResRef(picture);
    }
    // The loading screen shows the move.
    app->m_loadingProgress.Start(kMoveProgressTotal);
    // Joiners wait; the others fetch the area file from the host.
    CNetwork& network = app->m_network;
    const uint8_t acceptJoins = network.m_bJoinable;
    if (host) {
        network.SetJoinable(0);
        network.UpdateSessionFlags();
        ServeAreaFileRequests();
    }
    // The area is loaded, on a client from the host's file.
    CGameArea* newArea = LoadArea(area, picture.IsEmpty() ? uint8_t(255) : uint8_t(g_nNamedLoadingPicture), 0, 1);
    if (newArea) {
        // This machine's creature enters.
        if (CGameSprite* creature = ChangeableCreature(*this, creatureId); creature && ControlledHere(creature))
            PlaceMovedCreature(creature, newArea, point, facing);
    }
    // Everybody waits for everybody.
    if (newArea)
        SynchroniseAreaMove(acceptJoins, nullptr);
    else if (host) {
        network.SetJoinable(acceptJoins);
        network.UpdateSessionFlags();
    }
    // The move is over: the loading screen closes and the new visible area's
    // sounds start.
    app->m_loadingProgress.Complete();
    app->m_bRenderPending = 1;
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(GetVisibleArea());
    if (CGameArea* visible = GetVisibleArea())
        visible->m_weather.UpdateRainSound(visible, 0);
}

void CVasGame::PlaceMovedCreature(CGameSprite* creature, CGameArea* area, const CPoint& point, int32_t facing)
{
    CGameArea* oldArea = creature->m_area;
    creature->m_bAreaTransition = 0;
    if (oldArea && oldArea != area && (!GameInSession() || GameIsHost()))
        oldArea->SaveToResourceCache();
    m_bMovingBetweenAreas = 1;
    if (oldArea != area) {
        if (oldArea)
            creature->RemoveFromArea();
        creature->m_bAreaTransition = 1;
        const CPoint cell = area->m_searchMap.FindNearestOpenCell(CPoint(point.x / 16, point.y / 12),
                                                                  creature->GetTerrainTable(),
                                                                  creature->GetFootprintSize(), facing);
        creature->AddToArea(area, CPoint(cell.x * 16 + 8, cell.y * 12 + 6), 0, LyingFlag(creature));
    }
    m_bMovingBetweenAreas = 0;
    creature->SetDirection(int16_t(facing));
    m_worldMap.SetAreaVisible(0, area->m_resourceName, 1);
    CenterViewOnArrival(creature, oldArea);
    SelectCharacter(creature->m_id, 0);
    UpdateButtonArrayForSelection();
    if (CMessageRouter* router = GameGetRouter(); router && (creature->m_area || creature->m_position != CPoint(-1, -1)))
        router->PostMessage(new CMessageSpriteUpdate(creature->m_id), 0);
}

void CVasGame::CenterViewOnArrival(CGameSprite* creature, CGameArea* oldArea)
{
    CGameArea* area = creature->m_area;
    if (!area)
        return;
    CAreaView& view = area->m_view;
    auto centre = [&] {
        view.SetViewPosition(creature->m_position.x - view.m_viewRect.Width() / 2,
                             creature->m_position.y - view.m_viewRect.Height() / 2, false);
    };
    if (area == GetVisibleArea()) {
        if (oldArea == area)
            centre();
        return;
    }
    // Arriving in an area that is not on screen yet: its view takes the
    // world screen's viewport first, so that the centre is the one shown.
    if (CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr)
        view.SetViewRect(world->GetViewportRect());
    centre();
    if (ControlledHere(creature))
        UnselectAll();
}

void CVasGame::SynchroniseAreaMove(uint8_t acceptJoins, const CTravelArrival* arrival)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CGameMessenger* messenger = GameGetMessenger();
    if (!app || !messenger)
        return;
    CNetwork& network = app->m_network;
    CLoadingProgress& progress = app->m_loadingProgress;
    app->m_bRenderPending = 1;
    progress.Complete();
    messenger->SendPlayerState();
    if (!GameIsHost()) {
        if (arrival)
            AwaitPartyArrival(*arrival);
        messenger->SendSignal('S', '3');
        messenger->WaitForSignalFromHost('C', '4');
        progress.m_bytesB[0] = 0;
        return;
    }
    // The host counts the client time-out down for everybody to see; once
    // it is used up, each pass drops the first player still silent.
    const int32_t timeout = messenger->m_nClientTimeout;
    const uint32_t start = PellixGetTicks();
    int32_t secondsLeft = timeout;
    bool kicked = false;
    progress.m_bytesB[0] = 1;
    progress.m_nExtra = secondsLeft;
    messenger->SendPlayerState();
    while (network.IsMultiplayer() && messenger->WaitForSignal('S', '3') == 0) {
        if (messenger->BlockingWaitEnds("Area move"))
            break;
        const int32_t before = secondsLeft;
        secondsLeft = timeout - int32_t((PellixGetTicks() - start) / 1000);
        if (secondsLeft <= 0) {
            messenger->DropFirstUnsignalled('S', '3');
            secondsLeft = 0;
        }
        if (secondsLeft != before) {
            progress.m_nExtra = secondsLeft;
            messenger->SendPlayerState();
        }
        messenger->ServeWaitingPlayers();
        if (arrival) {
            messenger->RunSpriteUpdatesForArea(arrival->m_areaName);
            if (!kicked && before > kKickSecondsLeft && secondsLeft <= kKickSecondsLeft) {
                kicked = true;
                KickPlayersNotArrived(*arrival);
            }
            CarryOverStragglers(*arrival);
        }
        messenger->BlockingWaitPause();
    }
    if (!network.IsMultiplayer()) {
        progress.m_bytesB[0] = 0;
        return;
    }
    if (arrival)
        messenger->RunSpriteUpdatesForArea(arrival->m_areaName);
    messenger->SendSignal('C', '4');
    progress.m_bytesB[0] = 0;
    network.SetJoinable(acceptJoins);
    network.UpdateSessionFlags();
}

CGameSprite* CVasGame::MemberNotArrived(int slot, const CTravelArrival& arrival)
{
    CGameSprite* member = ChangeableCreature(*this, m_characters[slot]);
    if (!member || !member->IsAlive() || !member->m_area || member->m_area == arrival.m_area)
        return nullptr;
    return member;
}

void CVasGame::KickPlayersNotArrived(const CTravelArrival& arrival)
{
    CNetwork* network = GameGetNetwork();
    if (!network)
        return;
    for (int slot = 0; slot < kPartySlots; ++slot) {
        CGameSprite* member = MemberNotArrived(slot, arrival);
        if (!member)
            continue;
        const uint32_t player = uint32_t(m_multiplayerSettings.GetCharacterControllerId(slot));
        if (player != 0 && player != network->GetLocalPlayerID()) {
            PellixLog("Player %u: character slot %d has not arrived in %s; dropped from the session\n", player, slot,
                      arrival.m_areaName.GetString());
            network->KickPlayer(player, 0);
        }
    }
}

void CVasGame::CarryOverStragglers(const CTravelArrival& arrival)
{
    CNetwork* network = GameGetNetwork();
    if (!network)
        return;
    for (int slot = 0; slot < kPartySlots; ++slot) {
        CGameSprite* member = MemberNotArrived(slot, arrival);
        // A character of a player who left falls back to the host here.
        if (!member || m_multiplayerSettings.GetCharacterController(slot) != network->m_nLocalSlot)
            continue;
        m_multiplayerSettings.SetCharacterController(slot, network->m_nLocalSlot, 1, 0);
        // The others learn the member's new controller before its arrival,
        // or they could not tell whose update brings it in.
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendObjectControlChanges();
        member->m_syncState.Reset(1);
        member->ClearActions(0);
        member->SetCurrentAction(CAIAction(kActionTravel, arrival.m_areaName, arrival.m_entryPoint, 1));
        member->ExecuteAction();
        ++m_nStragglersCarried;
        CGameArea* visible = GetVisibleArea();
        if (member->m_area && (!visible || !visible->m_loaded))
            SetVisibleAreaIndex(member->m_area->m_areaSlot);
    }
}

void CVasGame::AwaitPartyArrival(const CTravelArrival& arrival)
{
    CGameMessenger* messenger = GameGetMessenger();
    CNetwork* network = GameGetNetwork();
    if (!messenger || !network)
        return;
    // Never longer than the client time-out: a host that stops sending
    // leaves the client to go on with whoever arrived.
    const uint32_t start = PellixGetTicks();
    const uint32_t timeout = uint32_t(messenger->m_nClientTimeout) * 1000u;
    auto allArrived = [&] {
        for (int slot = 0; slot < kPartySlots; ++slot)
            if (MemberNotArrived(slot, arrival))
                return false;
        return true;
    };
    while (network->IsMultiplayer() && !allArrived()) {
        if (PellixGetTicks() - start >= timeout) {
            PellixLog("The party did not arrive in %s within %d seconds; going on\n", arrival.m_areaName.GetString(),
                      messenger->m_nClientTimeout);
            return;
        }
        if (messenger->BlockingWaitEnds("Party arrival"))
            return;
        network->PumpMessages();
        messenger->TakePlayerStates();
        // Members the host took over from a dropped player arrive under the
        // host's pair: the change of controller must be known first.
        int slot = -1;
        uint32_t length = 0;
        while (uint8_t* frame = messenger->FetchMessageFromAnyPlayer('O', 'C', &slot, &length)) {
            messenger->DispatchFrame(slot, frame, length);
            delete[] frame;
        }
        messenger->RunSpriteUpdatesForArea(arrival.m_areaName);
        messenger->BlockingWaitPause();
    }
}

namespace {

constexpr uint32_t kTravelProgressTotalHost = 11000000;
constexpr int16_t kSessionFormation = 6;

} // namespace

void CVasGame::TravelInSession(int32_t creatureId, int32_t transitionId, const CString& area)
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (!GameInSession() || !app)
        return;
    CScreenWorld* world = app->m_pScreenWorld;
    if (world && app->GetActiveEngine() == static_cast<CWarp*>(app->m_pScreenMap))
        app->SelectEngine(world);
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(nullptr);
    if (CGameArea* visible = GetVisibleArea())
        visible->m_weather.UpdateRainSound(visible, 1);

    const bool host = GameIsHost();
    CGameMessenger* messenger = GameGetMessenger();
    // The host saves before the party goes, then tells everybody.
    if (host) {
        m_sLastSaveName = GetSaveGameName(m_bExpansionCampaign ? 3 : 0, 0);
        SaveGame(1, false, true, false);
        if (messenger)
            messenger->SendRegionTravel(creatureId, transitionId, area);
    }
    // The loading picture and the loading screen.
    m_nLoadingPicture = g_nLoadingPictureCount > 0 ? PellixRand() % g_nLoadingPictureCount : 0;
    app->m_loadingProgress.Start(host ? kTravelProgressTotalHost : kMoveProgressTotal);
    CNetwork& network = app->m_network;
    const uint8_t acceptJoins = network.m_bJoinable;
    auto stop = [&] {
        // Joining comes back and the progress goes away whatever stopped
        // the travel.
        if (host) {
            network.SetJoinable(acceptJoins);
            network.UpdateSessionFlags();
        }
        app->m_loadingProgress.Complete();
    };
    if (host) {
        network.SetJoinable(0);
        network.UpdateSessionFlags();
    }
    // Only a region that still exists leads anywhere.
    CGameObject* object = nullptr;
    if (transitionId == -1 || m_objectRegistry.GetShared(uint32_t(transitionId), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameTrigger::kTypeRegion) {
        stop();
        return;
    }
    const CGameTrigger& region = *static_cast<CGameTrigger*>(object);
    char destination[9] = {}, entranceName[33] = {};
    std::memcpy(destination, region.m_newArea.GetResRef(), 8);
    std::memcpy(entranceName, region.m_newEntryPoint, 32);
    // The host serves the others' requests for the destination's file before it
    // loads it too; a destination without the region's entrance ends the
    // travel.
    if (host)
        ServeAreaFileRequests();
    CGameArea* newArea = LoadArea(CString(destination), 255, 0, 1);
    CPoint entryPoint;
    uint16_t entryFacing = 0;
    if (!newArea || !newArea->GetEntryPoint(CString(entranceName), entryPoint, entryFacing)) {
        stop();
        return;
    }
    // The party this machine controls stands in formation around the
    // entrance, facing its way.
    const CPoint entryCell(entryPoint.x / 16, entryPoint.y / 12);
    const int32_t facing = int32_t(entryFacing);
    const int32_t heading = ((facing * 360 + 2880) / 16) % 360;
    std::unique_ptr<CPoint[]> offsets(
        m_group.GetFormationOffsets(GameInSession() ? kSessionFormation : m_nCurrentFormation, heading, 1));
    CGameSprite* traveller = ChangeableCreature(*this, creatureId);
    const bool travellerHere = traveller && ControlledHere(traveller);
    int placed = 0;
    for (int i = 0; i < kPartySlots; ++i) {
        const int32_t id = GameInSession() ? m_characters[i] : (i < m_nCharacters ? m_characterPortraits[i] : -1);
        CGameSprite* member = ChangeableCreature(*this, id);
        if (!member || !ControlledHere(member))
            continue;
        member->ClearActions(0);
        member->m_targetId = -1;
        const CPoint offset = offsets ? offsets[size_t(placed < 7 ? placed : 6)] : CPoint(0, 0);
        const CPoint cell(entryCell.x + offset.x / 1000, entryCell.y + offset.y / 1000);
        PlaceMovedCreature(member, newArea, CPoint(cell.x * 16, cell.y * 12), facing);
        ++placed;
    }
    // The host then counts down for the others, carrying over the
    // members it holds and running the arrivals others announce; a client
    // that did not move the traveller waits until the whole party stands
    // in the destination.
    CTravelArrival arrival{newArea, CString(destination), entryPoint};
    SynchroniseAreaMove(acceptJoins, host || !travellerHere ? &arrival : nullptr);
    app->m_loadingProgress.Complete();
    app->m_bRenderPending = 1;
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(newArea);
    newArea->m_weather.UpdateRainSound(newArea, 0);
}
