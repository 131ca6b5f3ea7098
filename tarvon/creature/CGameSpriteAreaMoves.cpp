#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstdlib>

namespace {

constexpr int16_t kActionTravel = 110;
constexpr uint32_t kLoadProgressTotal = 6000000;
constexpr uint32_t kSaveProgressTotal = 3000000;
// Bit 0 of an area's flags keeps it from being saved when it is left.
constexpr uint32_t kAreaNotSaved = 0x1;

void StartProgress(uint32_t total)
{
    if (CTarvonPellix* app = g_pTarvonPellix) {
        app->m_loadingProgress.Start(int32_t(total));
    }
}

void CompleteProgress()
{
    if (CTarvonPellix* app = g_pTarvonPellix) {
        app->m_loadingProgress.Complete();
        app->m_bRenderPending = 1;
    }
}

CAreaWeather* VisibleWeather(CVasGame& game, CGameArea** area)
{
    *area = game.GetVisibleArea();
    return *area ? &(*area)->m_weather : nullptr;
}

} // namespace

int32_t CGameSprite::TravelToArea(const CString& area, const CPoint& point, int16_t facing, const CString& picture,
                                  int32_t noVote)
{
    // A travel needs a destination; it is recorded as the creature's area move.
    if (area.IsEmpty())
        return STEP_FAILED;
    m_areaMove = CAreaMove{CAreaMove::kTravel, area, point, facing, picture, noVote};
    CVasGame* game = GameGetGame();
    if (!game)
        return STEP_FAILED;
    const bool local = CVasGame::IsControlledHere(this);
    // The leader's familiars come along on their own travel.
    if (local && game->GetPartyLeaderId() == m_id) {
        if (CMessageRouter* router = GameGetRouter())
            for (POSITION pos = game->m_lstFamiliars.GetHeadPosition(); pos;) {
                const auto familiar = int32_t(reinterpret_cast<intptr_t>(game->m_lstFamiliars.GetNext(pos)));
                CAIAction follow(kActionTravel, point, facing, area, picture);
                follow.m_int2 = noVote;
                router->PostMessage(new CMessageAddAction(follow, m_id, familiar), 0);
            }
    }
    // Already there, maybe brought by the host's move of the party: a
    // pending travel is over, or it would hold up the next one for good.
    if (m_area && area.CompareNoCase(m_area->m_resourceName.GetResRefStr()) == 0) {
        m_bTravelPending = 0;
        return JumpToPoint(point, 1, 0, 1, 0);
    }
    // Only creatures the game keeps across areas travel: the global
    // ones and the party, which the game holds without the global mark.
    if (!m_bGlobal && !IsPartyMember())
        return STEP_FAILED;
    // In a session the move is voted on unless the action says not to.
    const bool vote = noVote == 0 && GameInSession();
    CGameArea* loaded = game->GetLoadedArea(area);
    // The host is moving the party: done once the area is here.
    if (m_bTravelPending) {
        if (!loaded)
            return STEP_BUSY;
        m_bTravelPending = 0;
        return STEP_FINISHED;
    }
    CGameMessenger* messenger = GameGetMessenger();
    // In a session a move into an area not in memory is asked of the host:
    // refused, it fails; carried out by the host, it waits for that; left to
    // this machine, it goes on; otherwise it waits for the answer.
    if (vote && !loaded && messenger) {
        switch (messenger->RequestTravelTransition(m_id, point, facing, area, picture)) {
        case 0:
            return STEP_FAILED;
        case 1:
            m_bTravelPending = 1;
            return STEP_BUSY;
        case 3:
            break;
        default:
            return STEP_BUSY;
        }
    }
    // Another machine is still loading it.
    if (local && loaded && !loaded->m_loaded)
        return STEP_BUSY;
    // The request is settled; the area map gives way to the world; the areas
    // fall silent.
    CTarvonPellix* app = g_pTarvonPellix;
    if (messenger)
        messenger->ResetTravelTransitionRequest();
    if (app && GameInSession() && app->m_pScreenWorld
        && app->GetActiveEngine() == static_cast<CWarp*>(app->m_pScreenMap))
        app->SelectEngine(app->m_pScreenWorld);
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(nullptr);
    CGameArea* visible = nullptr;
    if (CAreaWeather* weather = VisibleWeather(*game, &visible))
        weather->UpdateRainSound(visible, 1);
    // The loading picture: the one named, else a random one.
    if (picture.IsEmpty()) {
        game->m_nLoadingPicture = g_nLoadingPictureCount > 0 ? uint8_t(PellixRand() % g_nLoadingPictureCount) : 0;
    } else {
        game->m_nLoadingPicture = g_nNamedLoadingPicture;
        game->m_loadingPictureResRef = CResRef(picture);
    }
    // The destination, with a loading display when it is not in memory.
    if (!loaded)
        StartProgress(kLoadProgressTotal);
    CGameArea* destination = game->LoadArea(area, g_nNamedLoadingPicture, 0, loaded ? 0 : 1);
    // Loading can change the object tables.
    CGameObject* self = nullptr;
    if (!destination || game->m_objectRegistry.GetExclusive(uint32_t(m_id), &self) != CGameObjectRegistry::kSuccess
        || self != this) {
        // The loading display it started must not stay up for good.
        if (!loaded)
            CompleteProgress();
        return STEP_FAILED;
    }
    // The travel must not clear the creature's own queue, and the
    // area left is kept as it stands unless it asks not to be.
    m_bClearActionsOnLeave = 0;
    CGameArea* oldArea = m_area;
    bool saved = false;
    if (oldArea && (!GameInSession() || GameIsHost()) && !(oldArea->GetAreaFlags() & kAreaNotSaved)
        && !oldArea->m_savedToCache) {
        if (loaded)
            StartProgress(kSaveProgressTotal);
        saved = oldArea->SaveToResourceCache();
        if (saved)
            oldArea->m_savedToCache = 1;
    }
    // The creature leaves its area and enters the destination at the open cell
    // nearest the point, lying when dead, facing the way given.
    game->m_bMovingBetweenAreas = 1;
    if (oldArea) {
        RemoveFromArea();
        m_bClearActionsOnLeave = 1;
        const CPoint cell = destination->m_searchMap.FindNearestOpenCell(SearchCellOfPoint(point), GetTerrainTable(),
                                                                        GetFootprintSize(), facing);
        const CPoint arrival = SearchCellCentre(cell);
        const bool lying = (m_baseStats.m_generalState & kStateDead) != 0 && m_pAnimation != nullptr
                           && m_pAnimation->CanLieDown();
        AddToArea(destination, arrival, 0, lying ? 1 : 0);
    }
    m_bClearActionsOnLeave = 1;
    game->m_bMovingBetweenAreas = 0;
    SetDirection(facing);
    // The map shows the destination; the view, the selection and the action bar
    // follow the creature.
    game->m_worldMap.SetAreaVisible(0, destination->m_resourceName, 1);
    if (m_area)
        game->CenterViewOnArrival(this, oldArea);
    game->SelectCharacter(m_id, 0);
    game->UpdateButtonArrayForSelection();
    // The other machines learn where it went.
    if (local && (m_area || m_position != CPoint(-1, -1)))
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageSpriteUpdate(m_id), 0);
    // The loading display ends; the new area's sounds and weather start.
    if (!loaded || saved)
        CompleteProgress();
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetActiveArea(game->GetVisibleArea());
    if (CAreaWeather* weather = VisibleWeather(*game, &visible))
        weather->UpdateRainSound(visible, 0);
    return STEP_FINISHED;
}

void CGameSprite::LeaveForArea(const CString& area)
{
    if (area.IsEmpty())
        return;
    m_areaMove = CAreaMove{CAreaMove::kLeave, area, m_position, m_nDirection, CString(), 0};
}

void CGameSprite::MoveGlobalToArea(const CString& area, const CPoint& point)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    // The leader's familiars come along.
    if (CVasGame::IsControlledHere(this) && game->GetPartyLeaderId() == m_id) {
        for (POSITION pos = game->m_lstFamiliars.GetHeadPosition(); pos;) {
            const auto familiar = int32_t(reinterpret_cast<intptr_t>(game->m_lstFamiliars.GetNext(pos)));
            CAIAction follow(kActionTravel, point, 0, area, CString());
            follow.m_int2 = 0;
            GamePostMessage(new CMessageAddAction(follow, m_id, familiar));
        }
    }
    // Only creatures the game keeps across areas.
    if (!m_bGlobal && !IsPartyMember())
        return;
    CGameArea* target = game->GetLoadedArea(area);
    CGameArea* old = m_area;
    if (old != nullptr && old == target) {
        JumpToPoint(point, 1, 0, 1, 0);
        return;
    }
    if (target != nullptr)
        game->m_bMovingBetweenAreas = 1;
    // Held clear so that the creature survives leaving its area.
    const uint8_t deleteOnLeave = m_bDeleteOnLeave;
    m_bDeleteOnLeave = 0;
    const bool wasVisible = old != nullptr && old == game->GetVisibleArea();
    if (old != nullptr) {
        if (m_bSelected) {
            Unselect();
            game->UpdateButtonArrayForSelection();
        }
        RemoveFromArea();
    }
    if (target != nullptr) {
        const bool lying = (m_baseStats.m_generalState & kStateDead) != 0 && m_pAnimation != nullptr
                           && m_pAnimation->CanLieDown();
        AddToArea(target, point, 0, lying ? 1 : 0);
        if (IsPartyMember() && wasVisible && target != old) {
            game->CenterViewOnArrival(this, old);
            game->SelectCharacter(m_id, 0);
            game->UpdateButtonArrayForSelection();
            if (CSoundMixer* mixer = SoundGetMixer())
                mixer->SetActiveArea(game->GetVisibleArea());
            CGameArea* visible = nullptr;
            if (CAreaWeather* weather = VisibleWeather(*game, &visible))
                weather->UpdateRainSound(visible, 0);
        }
        game->m_bMovingBetweenAreas = 0;
    } else {
        // Not in memory here: it waits in the game's list for the area.
        m_areaName = CResRef(area);
        m_position = point;
    }
    m_bDeleteOnLeave = deleteOnLeave;
}
