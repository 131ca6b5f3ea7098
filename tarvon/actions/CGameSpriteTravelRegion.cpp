// The party leaves its area together: through a travel region it has
// reached (93), or by opening the world map where it stands gathered (91).
// Both first check that everybody who travels stands near enough and that
// no player involved is busy in a dialog or a store.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"

#include <cstring>
#include <memory>

namespace {

// Travellers must all stand within this travel distance of the point (256
// pixels to the side), and one of them within the nearer limit of the
// action.
constexpr uint32_t kGatherLimit = 65536;
constexpr uint32_t kWorldMapNearLimit = 36864;
constexpr uint32_t kRegionNearLimit = 4096;
constexpr uint32_t kTextInDialog = 0xF0002C;
constexpr uint32_t kTextInStore = 0xF0002D;
constexpr uint32_t kTextFamiliarAlone = 0xF003DF;
constexpr int kPermissionTravel = 1;
constexpr int32_t kSessionFormationPlaces = 6;
constexpr uint32_t kRegionLoadProgress = 6000000;
constexpr uint32_t kRegionSaveProgress = 3000000;
// An area with this flag is not kept when the party leaves it.
constexpr uint32_t kAreaNeverSaved = 0x1;
constexpr uint8_t kRegionRefused = 0;
constexpr uint8_t kRegionCarriedOut = 1;
constexpr uint8_t kRegionAwaited = 2;

// Search cells are 16 x 12 pixels: a vertical pixel weighs 4/3 of a
// horizontal one.
uint32_t TravelDistance(const CPoint& point, const CPoint& position)
{
    const auto dx = uint32_t(point.x - position.x);
    const auto dy = uint32_t(point.y - position.y);
    return dx * dx + (16u * dy * dy) / 9u;
}

// The gathering's texts share one sound: while it still plays from an
// earlier refusal, a repeated one shows nothing.
void ShowTravelRefusal(CVasGame& game, const CString& text)
{
    CSound& sound = game.m_engineText1.m_sound;
    if (sound.IsSoundPlaying(0))
        return;
    sound.SetChannel(0, nullptr);
    sound.Play(0);
    if (CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr)
        world->DisplayText(CString(), text, -1);
}

void ShowTravelRefusalRef(CVasGame& game, uint32_t strref)
{
    if (!g_pTarvonPellix)
        return;
    CStringTableEntry entry;
    g_pTarvonPellix->m_stringTable.Fetch(strref, entry);
    ShowTravelRefusal(game, entry.m_text);
}

bool IsFamiliarOf(const CVasGame& game, int32_t id)
{
    return game.m_lstFamiliars.Find(reinterpret_cast<void*>(intptr_t(id))) != nullptr;
}

CGameSprite* SharedTraveller(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

CGameSprite* ChangeableTraveller(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

// How a traveller other than the actor stands toward the journey.
struct TravellerCheck {
    bool orderable = false; // may be ordered here, or another player's
    bool inArea = false;    // in the actor's area (a familiar in none counts)
    bool gathered = false;  // within the gather limit
    bool Qualifies() const { return orderable && inArea && gathered; }
};

TravellerCheck CheckTraveller(const CGameSprite& actor, const CGameSprite& other, const CPoint& reference,
                              bool familiar)
{
    TravellerCheck check;
    check.orderable = other.IsControllable(0) != 0
                      || (GameInSession() && uint32_t(other.m_controllerPlayer) != GameLocalPlayerId());
    const bool looseFamiliar = familiar && other.m_area == nullptr;
    check.inArea = looseFamiliar || other.m_area == actor.m_area;
    check.gathered = looseFamiliar || TravelDistance(reference, other.m_position) <= kGatherLimit;
    return check;
}

bool ControlledOnThisMachine(const CGameObject& object)
{
    return !GameInSession() || uint32_t(object.m_controllerPlayer) == GameLocalPlayerId();
}

CPoint TravelCellCentre(const CPoint& cell)
{
    return CPoint(cell.x * 16 + 8, cell.y * 12 + 6);
}

void StartTravelProgress(uint32_t total)
{
    if (CTarvonPellix* app = g_pTarvonPellix)
        app->m_loadingProgress.Start(int32_t(total));
}

void CompleteTravelProgress()
{
    if (CTarvonPellix* app = g_pTarvonPellix) {
        app->m_loadingProgress.Complete();
        app->m_bRenderPending = 1;
    }
}

void SilenceVisibleArea(CVasGame& game, int32_t silence)
{
    if (CGameArea* visible = game.GetVisibleArea())
        visible->m_weather.UpdateRainSound(visible, silence);
}

} // namespace

int16_t CGameSprite::UseTravelRegion()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return STEP_FAILED;
    const int32_t regionId = m_curAction.m_int1;
    // The region must exist and be active.
    CGameObject* object = nullptr;
    if (regionId == -1 || game->m_objectRegistry.GetShared(uint32_t(regionId), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameTrigger::kTypeRegion)
        return STEP_FAILED;
    const auto* region = static_cast<const CGameTrigger*>(object);
    if (region->m_flags & CGameTrigger::kDeactivated)
        return STEP_FAILED;
    const bool gathering = (region->m_flags & CGameTrigger::kPartyRequired) != 0;
    const CPoint reference = region->m_position;
    // Only a party member or familiar the player controls, near enough to the
    // region, travels.
    const bool member = game->GetPortraitSlot(m_id) != -1;
    if ((!member && !IsFamiliarOf(*game, m_id)) || !IsControllable(0))
        return STEP_FINISHED;
    if (TravelDistance(reference, m_position) > kGatherLimit)
        return STEP_FINISHED;
    // A gathering in a session needs the player's travel permission.
    if (gathering && GameInSession() && !GetPlayerPermission(game->m_localPermissions, kPermissionTravel)) {
        ShowTravelRefusal(*game, game->m_engineText2.m_text);
        return STEP_FINISHED;
    }
    // Every other member and familiar going must be out of dialog and stores,
    // and able to travel; at least one traveller must stand near the region.
    bool near = TravelDistance(reference, m_position) <= kRegionNearLimit;
    bool companion = false;
    auto refuse = [&](bool showText) {
        if (showText)
            ShowTravelRefusal(*game, game->m_engineText1.m_text);
        return STEP_FAILED;
    };
    for (int32_t slot = 0; slot < game->m_nCharacters && slot < CVasGame::kPartySlots; ++slot) {
        const int32_t id = game->m_characterPortraits[slot];
        if (id == m_id) {
            if (m_bInStore) {
                ShowTravelRefusalRef(*game, kTextInStore);
                return STEP_FAILED;
            }
            continue;
        }
        CGameSprite* other = SharedTraveller(*game, id);
        if (!other)
            return STEP_FAILED;
        if (!gathering && other->m_nTravelRegionTarget != regionId)
            continue;
        if (!IsControllerOutOfDialog(game->m_machineStates, other->m_id)) {
            ShowTravelRefusalRef(*game, kTextInDialog);
            return STEP_FAILED;
        }
        if (other->m_bInStore) {
            ShowTravelRefusalRef(*game, kTextInStore);
            return STEP_FAILED;
        }
        if (!other->IsAlive())
            continue;
        if (!CheckTraveller(*this, *other, reference, false).Qualifies())
            return refuse(gathering);
        near = near || TravelDistance(reference, other->m_position) <= kRegionNearLimit;
        companion = true;
    }
    for (POSITION pos = game->m_lstFamiliars.GetHeadPosition(); pos;) {
        const auto id = int32_t(reinterpret_cast<intptr_t>(game->m_lstFamiliars.GetNext(pos)));
        if (id == m_id)
            continue;
        CGameSprite* other = SharedTraveller(*game, id);
        if (!other)
            return STEP_FAILED;
        if (!gathering && other->m_nTravelRegionTarget != regionId)
            continue;
        if (!other->IsAlive())
            continue;
        if (!CheckTraveller(*this, *other, reference, true).Qualifies())
            return refuse(gathering);
        near = near || TravelDistance(reference, other->m_position) <= kRegionNearLimit;
    }
    // Nobody near enough: the travel is refused.
    if (!near)
        return refuse(gathering);
    // The region's destination and entrance; without a destination there is
    // nowhere to go.
    const CString destination = region->m_newArea.GetResRefStr();
    char entranceName[33] = {};
    std::memcpy(entranceName, region->m_newEntryPoint, 32);
    const CString entrance(entranceName);
    if (destination.IsEmpty())
        return STEP_FAILED;
    // A familiar alone does not open an area the party is not in.
    if (!member && !companion && game->GetLoadedArea(destination) == nullptr) {
        DisplayTextRef(-1, int32_t(kTextFamiliarAlone), 0xFF, 0xFF);
        return STEP_FINISHED;
    }
    auto stillHere = [&] {
        CGameObject* self = nullptr;
        return game->m_objectRegistry.GetExclusive(uint32_t(m_id), &self) == CGameObjectRegistry::kSuccess
               && self == this;
    };
    CGameMessenger* messenger = GameGetMessenger();
    // In a session the host moves everybody together.
    if (gathering && GameInSession() && messenger) {
        const uint8_t reply = messenger->RequestMoveToArea(m_id, regionId, destination);
        if (!stillHere())
            return STEP_FAILED;
        if (reply == kRegionAwaited)
            return STEP_BUSY;
        if (reply == kRegionRefused)
            return STEP_FAILED;
        if (reply == kRegionCarriedOut)
            return STEP_FINISHED;
    }
    // Another machine still holds the destination back.
    if (!gathering) {
        CGameArea* loadedNow = game->GetLoadedArea(destination);
        if (loadedNow && !loadedNow->m_loaded)
            return stillHere() ? STEP_BUSY : STEP_FAILED;
    }
    // The request is settled; the area map gives way to the world; the areas
    // fall silent.
    CTarvonPellix* app = g_pTarvonPellix;
    if (messenger)
        messenger->ResetMoveToAreaRequest();
    if (app && GameInSession() && app->m_pScreenWorld
        && app->GetActiveEngine() == static_cast<CWarp*>(app->m_pScreenMap))
        app->SelectEngine(app->m_pScreenWorld);
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(nullptr);
    SilenceVisibleArea(*game, 1);
    // A gathering saves the game automatically.
    if (gathering) {
        game->m_sLastSaveName = game->GetSaveGameName(game->m_bExpansionCampaign ? 3 : 0, 1);
        game->SaveGame(1, false, true, false);
    }
    // The loading picture, and a loading display for a destination not in
    // memory.
    const bool loaded = game->GetLoadedArea(destination) != nullptr;
    game->m_nLoadingPicture = g_nLoadingPictureCount > 0 ? uint8_t(PellixRand() % g_nLoadingPictureCount) : 0;
    const bool showProgress = gathering && !loaded;
    // A loading display this move starts is taken down however the move
    // ends, or it would stay up for good.
    bool progressStarted = false;
    if (showProgress) {
        StartTravelProgress(kRegionLoadProgress);
        progressStarted = true;
    }
    auto fail = [&] {
        if (progressStarted)
            CompleteTravelProgress();
        if (CSoundMixer* mixer = SoundGetMixer())
            mixer->SetActiveArea(game->GetVisibleArea());
        SilenceVisibleArea(*game, 0);
        return STEP_FAILED;
    };
    // The destination and its entrance; either missing ends the travel.
    CGameArea* area = game->LoadArea(destination, 255, 0, showProgress ? 1 : 0);
    CPoint entryPoint;
    uint16_t entryFacing = 0;
    if (!stillHere() || !area || !area->GetEntryPoint(entrance, entryPoint, entryFacing))
        return fail();
    // The formation at the entrance, turned to its facing.
    const CPoint entryCell = SearchCellOfPoint(entryPoint);
    const auto facing = int16_t(entryFacing);
    const int32_t formation = GameInSession() ? kSessionFormationPlaces : game->m_nCurrentFormation;
    const auto heading = int16_t((facing * 360 + 2880) / 16 % 360);
    std::unique_ptr<CPoint[]> offsets(game->m_group.GetFormationOffsets(formation, heading, 1));
    int32_t placed = 0;
    bool havePrevious = false;
    CPoint previous;
    bool saved = false;
    CScreenWorld* world = app ? app->m_pScreenWorld : nullptr;

    // One traveller into the destination; false when it vanished.
    auto place = [&](int32_t id, int32_t index, bool familiar) {
        CGameSprite* traveller = ChangeableTraveller(*game, id);
        if (!traveller)
            return false;
        if (!gathering && traveller->m_nTravelRegionTarget != regionId)
            return true;
        traveller->m_nTravelRegionTarget = -1;
        traveller->ClearActions(0);
        traveller->m_destinationMarker = CPoint(-1, -1);
        CGameArea* oldArea = traveller->m_area;
        // The area left is kept once per move.
        if (oldArea && !saved && (!GameInSession() || GameIsHost())) {
            if ((oldArea->GetAreaFlags() & kAreaNeverSaved) || oldArea->m_savedToCache) {
                saved = false;
            } else {
                if (!showProgress) {
                    StartTravelProgress(kRegionSaveProgress);
                    progressStarted = true;
                    if (!stillHere() || ChangeableTraveller(*game, id) != traveller)
                        return false;
                }
                saved = oldArea->SaveToResourceCache();
                if (saved) {
                    oldArea->m_savedToCache = 1;
                    oldArea->m_savedToCacheTime = game->GetWorldTimer()->GetCurrentTime();
                }
            }
        }
        game->m_bMovingBetweenAreas = 1;
        if (traveller->m_area) {
            traveller->RemoveFromArea();
            const CPoint offset = offsets ? offsets[size_t(familiar ? 0 : index)] : CPoint(0, 0);
            const uint8_t* terrain = traveller->GetTerrainTable();
            const int32_t space = traveller->GetFootprintSize();
            CAreaSearchMap& map = area->m_searchMap;
            CPoint cell = map.FindNearestOpenCell(
                CPoint(entryCell.x + offset.x / 1000, entryCell.y + offset.y / 1000), terrain, space, -1);
            // Each traveller must be in sight of the one placed before it,
            // or the party would be split by a wall at the entrance.
            if (havePrevious
                && !area->HasLineOfSight(TravelCellCentre(previous), TravelCellCentre(cell), GetVisibleTerrainTable(),
                                         1, GetVisibleDistance())) {
                const CPoint fromPrevious = map.FindNearestOpenCell(previous, terrain, space, -1);
                if (area->HasLineOfSight(TravelCellCentre(previous), TravelCellCentre(fromPrevious),
                                         GetVisibleTerrainTable(), 1, GetVisibleDistance()))
                    cell = fromPrevious;
                else
                    cell = map.FindNearestOpenCell(entryCell, terrain, space, -1);
            }
            const CPoint position = TravelCellCentre(cell);
            const bool lying = !traveller->IsAlive() && traveller->m_pAnimation != nullptr
                               && traveller->m_pAnimation->CanLieDown();
            if (lying) {
                traveller->AddToArea(area, position, 0, 1);
            } else {
                traveller->AddToArea(area, position, 0, 0);
                traveller->SetDirection(facing);
                CGameArea* visible = game->GetVisibleArea();
                if (visible != area) {
                    CRect size = visible ? visible->m_view.m_viewRect : area->m_view.m_viewRect;
                    if (familiar) {
                        if (world)
                            size = world->GetViewportRect();
                    } else if (world) {
                        area->m_view.SetViewRect(world->GetViewportRect());
                    }
                    area->m_view.SetViewPosition(position.x - size.Width() / 2, position.y - size.Height() / 2,
                                                 true);
                    if (oldArea != area)
                        game->UnselectAll();
                } else if (oldArea == area) {
                    const CRect& size = area->m_view.m_viewRect;
                    area->m_view.SetViewPosition(position.x - size.Width() / 2, position.y - size.Height() / 2,
                                                 true);
                }
                if (oldArea != area)
                    game->SelectCharacter(traveller->m_id, 0);
            }
            if (!familiar) {
                game->m_worldMap.SetAreaVisible(0, area->m_resourceName, 1);
                ++placed;
            }
            havePrevious = true;
            previous = cell;
        }
        game->m_bMovingBetweenAreas = 0;
        if ((traveller->m_position != CPoint(-1, -1) || traveller->m_area) && ControlledOnThisMachine(*traveller))
            GamePostMessage(new CMessageSpriteUpdate(traveller->m_id));
        return true;
    };
    auto vanished = [&] {
        game->UpdateButtonArrayForSelection();
        return fail();
    };
    const bool bySlot = gathering && GameInSession();
    for (int32_t i = 0; i < CVasGame::kPartySlots; ++i) {
        int32_t id = -1;
        if (GameInSession())
            id = game->m_characters[i];
        else if (i < game->m_nCharacters)
            id = game->m_characterPortraits[i];
        if (id == -1)
            continue;
        if (!place(id, bySlot ? i : placed, false))
            return vanished();
    }
    for (POSITION pos = game->m_lstFamiliars.GetHeadPosition(); pos;) {
        const auto id = int32_t(reinterpret_cast<intptr_t>(game->m_lstFamiliars.GetNext(pos)));
        if (!place(id, 0, true))
            return vanished();
    }
    // The loading display ends; the new area's sounds start and the action bar
    // follows the selection.
    offsets.reset();
    if (saved || progressStarted)
        CompleteTravelProgress();
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(area);
    SilenceVisibleArea(*game, 0);
    game->UpdateButtonArrayForSelection();
    // The other machines learn where the traveller went.
    const bool unplaced = m_area == nullptr
                          && ((GameInSession() && !ControlledOnThisMachine(*this)) || m_position == CPoint(-1, -1));
    if (!unplaced)
        GamePostMessage(new CMessageSpriteUpdate(m_id));
    return STEP_FINISHED;
}

int16_t CGameSprite::OpenWorldMap()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return STEP_FINISHED;
    const CPoint reference = m_curAction.m_point;
    const auto direction = int16_t(m_curAction.m_int1);
    // Only a party member or familiar the player controls, near the edge and
    // allowed to travel, opens the world map.
    if ((game->GetPortraitSlot(m_id) == -1 && !IsFamiliarOf(*game, m_id)) || !IsControllable(0))
        return STEP_FINISHED;
    if (TravelDistance(reference, m_position) > kGatherLimit)
        return STEP_FINISHED;
    if (GameInSession() && !GetPlayerPermission(game->m_localPermissions, kPermissionTravel)) {
        ShowTravelRefusal(*game, game->m_engineText2.m_text);
        return STEP_FINISHED;
    }
    // A selected traveller that is merely too far away was seen by the
    // player going off: no text for it.
    bool near = TravelDistance(reference, m_position) <= kWorldMapNearLimit;
    auto refuse = [&](const CGameSprite& other, const TravellerCheck& check) {
        if (!(check.orderable && check.inArea && other.m_bSelected))
            ShowTravelRefusal(*game, game->m_engineText1.m_text);
        return STEP_FAILED;
    };
    for (int32_t slot = 0; slot < game->m_nCharacters && slot < CVasGame::kPartySlots; ++slot) {
        const int32_t id = game->m_characterPortraits[slot];
        if (id == m_id) {
            if (m_bInStore) {
                ShowTravelRefusalRef(*game, kTextInStore);
                return STEP_FAILED;
            }
            continue;
        }
        if (!IsControllerOutOfDialog(game->m_machineStates, id)) {
            ShowTravelRefusalRef(*game, kTextInDialog);
            return STEP_FAILED;
        }
        CGameSprite* other = SharedTraveller(*game, id);
        if (!other)
            return STEP_FAILED;
        if (other->m_bInStore) {
            ShowTravelRefusalRef(*game, kTextInStore);
            return STEP_FAILED;
        }
        if (!other->IsAlive())
            continue;
        const TravellerCheck check = CheckTraveller(*this, *other, reference, false);
        if (!check.Qualifies())
            return refuse(*other, check);
        near = near || TravelDistance(reference, other->m_position) <= kWorldMapNearLimit;
    }
    for (POSITION pos = game->m_lstFamiliars.GetHeadPosition(); pos;) {
        const auto id = int32_t(reinterpret_cast<intptr_t>(game->m_lstFamiliars.GetNext(pos)));
        if (id == m_id)
            continue;
        CGameSprite* other = SharedTraveller(*game, id);
        if (!other)
            return STEP_FAILED;
        if (!other->IsAlive())
            continue;
        const TravellerCheck check = CheckTraveller(*this, *other, reference, true);
        if (!check.Qualifies())
            return refuse(*other, check);
        near = near || TravelDistance(reference, other->m_position) <= kWorldMapNearLimit;
    }
    // Nobody near the edge: the journey is refused.
    if (!near) {
        ShowTravelRefusal(*game, game->m_engineText1.m_text);
        return STEP_FAILED;
    }
    // The selection goes; in a session a client asks the host, who opens the
    // map for everybody.
    game->UnselectAll();
    CGameMessenger* messenger = GameGetMessenger();
    if (GameInSession()) {
        if (!GameIsHost()) {
            // The host opens the map for everybody.
            if (messenger)
                messenger->SendWorldMapRequest(direction);
            return STEP_FINISHED;
        }
        if (messenger)
            messenger->SendWorldMapStatus(1, int32_t(GameLocalPlayerId()), direction);
    }
    // The world map opens for a journey from this side.
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenWorldMap* map = app ? app->m_pScreenWorldMap : nullptr;
    if (!map)
        return STEP_FINISHED;
    map->StartWorldMap(CScreenWorldMap::kModeTravel, direction, 1);
    app->SelectEngine(map);
    map->StartWorldMap(map->m_nMode, map->m_nEntryDirection, map->m_bTravelAllowed);
    return STEP_FINISHED;
}
