// Moves into an area that is not in memory, in a session: every machine
// loads the area together. The host announces the move, serves the other
// players' requests for the area file and, once every player has signalled
// that its part is done ('S','3'), releases them all ('C','4').

#include "tarvon/game/CVasGame.h"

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
constexpr int kProgressText = 2;
constexpr int kProgressDone = 0;
constexpr int kProgressTotal = 1;

uint8_t LyingFlag(const CGameSprite* creature)
{
    return (creature->m_baseStats.m_generalState & CGameSprite::kStateDead) != 0 && creature->m_pAnimation != nullptr
                   && creature->m_pAnimation->CanLieDown()
               ? 1
               : 0;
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
    app->m_loadingProgress.m_nValues[kProgressText] = kWaitingForFilesText;
    int served = 0, tries = 0;
    for (; tries < kMostServingTries && served < players - 1; ++tries) {
        int slot = -1;
        uint32_t length = 0;
        if (uint8_t* frame = messenger->FetchMessageFromAnyPlayer('R', 'D', &slot, &length)) {
            messenger->OnResourceRequest(slot, frame, length);
            delete[] frame;
            ++served;
        }
        app->m_bRenderPending = 1;
        players = CountPlayers(*this);
    }
    if (players > 1 && tries < kMostServingTries)
        app->m_bRenderPending = 1;
    m_nAreaFilesServed = served;
}

void CVasGame::MoveToAreaInSession(int32_t creatureId, const CPoint& point, int32_t facing, const CString& area,
                                   const CString& picture)
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (!GameInSession() || !app)
        return;
    CScreenWorld* world = app->m_pScreenWorld;
    // 1-2. The area map gives way to the world; the areas fall silent.
    if (world && app->GetActiveEngine() == static_cast<CWarp*>(app->m_pScreenMap))
        app->SelectEngine(world);
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(nullptr);
    if (CGameArea* visible = GetVisibleArea())
        visible->m_weather.UpdateRainSound(1);
    app->SaveAndStopMusic();
    app->RestoreMusic();

    const bool host = GameIsHost();
    CGameMessenger* messenger = GameGetMessenger();
    // 3.
    if (host && messenger)
        messenger->SendTravelTransition(creatureId, point, int16_t(facing), area, CString());
    // 4. The loading picture.
    if (picture.IsEmpty()) {
        m_nLoadingPicture = g_nLoadingPictureCount > 0 ? rand() % g_nLoadingPictureCount : 0;
    } else {
        m_nLoadingPicture = g_nNamedLoadingPicture;
        m_loadingPictureResRef = CResRef(picture);
    }
    // 5.
    app->m_loadingProgress.m_nValues[kProgressDone] = 0;
    app->m_loadingProgress.m_nValues[kProgressTotal] = kMoveProgressTotal;
    // 6. Joiners wait; the others fetch the area file from the host.
    CNetwork& network = app->m_network;
    const uint8_t acceptJoins = network.m_bAcceptJoins;
    if (host) {
        network.SetAcceptJoins(0);
        ServeAreaFileRequests();
    }
    // 7.
    CGameArea* newArea = LoadArea(area, picture.IsEmpty() ? uint8_t(255) : uint8_t(g_nNamedLoadingPicture), 0, 1);
    if (newArea) {
        // 8. This machine's creature enters.
        CGameObject* object = nullptr;
        if (creatureId != -1
            && m_objectRegistry.GetExclusive(uint32_t(creatureId), &object) == CGameObjectRegistry::kSuccess
            && object->GetObjectType() == CGameObject::kTypeCreature) {
            auto* creature = static_cast<CGameSprite*>(object);
            if (!GameInSession() || creature->m_bLocal)
                PlaceMovedCreature(creature, newArea, point, facing);
        }
    }
    // 10. Everybody waits for everybody.
    if (newArea)
        SynchroniseAreaMove(acceptJoins);
    else if (host)
        network.SetAcceptJoins(acceptJoins);
    // 11.
    app->m_loadingProgress.m_nValues[kProgressDone] = app->m_loadingProgress.m_nValues[kProgressTotal];
    app->m_bRenderPending = 1;
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(GetVisibleArea());
    if (CGameArea* visible = GetVisibleArea())
        visible->m_weather.UpdateRainSound(0);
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
    SelectCharacter(creature->m_id, 0);
    UpdateButtonArrayForSelection();
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(new CMessageSpriteUpdate(creature->m_id), 0);
}

void CVasGame::SynchroniseAreaMove(uint8_t acceptJoins)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CGameMessenger* messenger = GameGetMessenger();
    if (!app || !messenger)
        return;
    CNetwork& network = app->m_network;
    app->m_bRenderPending = 1;
    messenger->SendPlayerState();
    if (!GameIsHost()) {
        messenger->SendSignal('S', '3');
        messenger->WaitForSignalFromHost('C', '4');
        return;
    }
    // The host waits for every player's 'S','3', at most the client time-out
    // before it drops the first that has not signalled.
    const uint32_t timeout = uint32_t(messenger->m_nClientTimeout) * 1000u;
    uint32_t countdownStart = PellixGetTicks();
    while (network.IsMultiplayer() && !messenger->AllSignalled('S', '3')) {
        if (PellixGetTicks() - countdownStart >= timeout) {
            messenger->DropFirstUnsignalled('S', '3');
            countdownStart = PellixGetTicks();
        }
        int slot = -1;
        uint32_t length = 0;
        if (uint8_t* frame = messenger->FetchMessageFromAnyPlayer('R', 'D', &slot, &length)) {
            messenger->OnResourceRequest(slot, frame, length);
            delete[] frame;
        }
        app->m_bRenderPending = 1;
    }
    messenger->ForgetSignals('S', '3');
    messenger->SendSignal('C', '4');
    network.SetAcceptJoins(acceptJoins);
}

namespace {

constexpr uint32_t kTravelProgressTotalHost = 11000000;
constexpr int16_t kSessionFormation = 6;

const CAreaFileEntrance* FindEntrance(CGameArea* area, const CString& name)
{
    for (POSITION pos = area->m_entryPoints.GetHeadPosition(); pos;) {
        const auto* entrance = static_cast<const CAreaFileEntrance*>(area->m_entryPoints.GetNext(pos));
        char text[33] = {};
        std::memcpy(text, entrance->m_name, 32);
        if (name.CompareNoCase(text) == 0)
            return entrance;
    }
    return nullptr;
}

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
        visible->m_weather.UpdateRainSound(1);

    const bool host = GameIsHost();
    CGameMessenger* messenger = GameGetMessenger();
    // 2. The host saves before the party goes, then tells everybody.
    if (host) {
        m_sLastSaveName = GetSaveGameName(m_bExpansionCampaign ? 3 : 0, 0);
        SaveGame(1, false, true, false);
        if (messenger)
            messenger->SendRegionTravel(creatureId, transitionId, area);
    }
    // 3-4.
    m_nLoadingPicture = g_nLoadingPictureCount > 0 ? rand() % g_nLoadingPictureCount : 0;
    app->m_loadingProgress.m_nValues[kProgressDone] = 0;
    app->m_loadingProgress.m_nValues[kProgressTotal] = host ? kTravelProgressTotalHost : kMoveProgressTotal;
    CNetwork& network = app->m_network;
    const uint8_t acceptJoins = network.m_bAcceptJoins;
    auto stop = [&] {
        // Joining comes back and the progress goes away whatever stopped
        // the travel.
        if (host)
            network.SetAcceptJoins(acceptJoins);
        app->m_loadingProgress.m_nValues[kProgressDone] = app->m_loadingProgress.m_nValues[kProgressTotal];
    };
    if (host)
        network.SetAcceptJoins(0);
    // 5.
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
    // 6-7.
    if (host)
        ServeAreaFileRequests();
    CGameArea* newArea = LoadArea(CString(destination), 255, 0, 1);
    const CAreaFileEntrance* entrance = newArea ? FindEntrance(newArea, CString(entranceName)) : nullptr;
    if (!entrance) {
        stop();
        return;
    }
    // 8. The party this machine controls stands in formation around the
    // entrance, facing its way.
    const CPoint entryCell(entrance->m_x / 16, entrance->m_y / 12);
    const int32_t facing = int32_t(entrance->m_facing);
    const int32_t heading = ((facing * 360 + 2880) / 16) % 360;
    std::unique_ptr<CPoint[]> offsets(
        m_group.GetFormationOffsets(GameInSession() ? kSessionFormation : m_nCurrentFormation, heading, 1));
    int placed = 0;
    for (int i = 0; i < kPartySlots; ++i) {
        const int32_t id = GameInSession() ? m_characters[i] : (i < m_nCharacters ? m_characterPortraits[i] : -1);
        if (id == -1 || m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* member = static_cast<CGameSprite*>(object);
        if (GameInSession() && !member->m_bLocal)
            continue;
        member->ClearActions(0);
        const CPoint offset = offsets ? offsets[size_t(placed < 7 ? placed : 6)] : CPoint(0, 0);
        const CPoint cell(entryCell.x + offset.x / 1000, entryCell.y + offset.y / 1000);
        PlaceMovedCreature(member, newArea, CPoint(cell.x * 16, cell.y * 12), facing);
        ++placed;
    }
    // 9-10.
    SynchroniseAreaMove(acceptJoins);
    app->m_loadingProgress.m_nValues[kProgressDone] = app->m_loadingProgress.m_nValues[kProgressTotal];
    app->m_bRenderPending = 1;
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(newArea);
    newArea->m_weather.UpdateRainSound(0);
}
