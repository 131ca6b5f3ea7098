// Areas that no party member uses any more leave memory: their state goes
// into the game's cache (so that they load again as they were left), the
// view moves off them and they are destroyed. In a session the host first
// asks every player whether an unused area may go.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"

namespace {

// An area loaded under its load guard is saved only this many ticks after
// its load: before then its state is still the one it was loaded with.
constexpr uint32_t kLoadGuardTicks = 45;

bool HoldsMember(CVasGame* game, const CGameArea* area)
{
    for (int32_t id : game->m_characters)
        if (CGameSprite* member = game->ResolveCreature(id); member && member->m_area == area)
            return true;
    return area->m_nPartyCount != 255 && area->m_nPartyCount > 0;
}

} // namespace

void CScreenWorld::UnloadArea(int32_t slot)
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game && slot >= 0 && slot < CVasGame::kAreaSlots ? game->m_gameAreas[slot] : nullptr;
    if (area)
        UnloadArea(area);
}

void CScreenWorld::UnloadArea(CGameArea* area)
{
    CVasGame* game = GameGetGame();
    if (!game || !area)
        return;
    area->SortDrawLists();
    const uint32_t now = game->m_worldTime.m_gameTime;
    const bool guardPassed = !area->m_bLoadGuard || now - area->m_nLoadedGameTime >= kLoadGuardTicks;
    if ((!GameInSession() || GameIsHost()) && !(area->GetAreaFlags() & CGameArea::kAreaFlagNoSave) && guardPassed)
        area->SaveToResourceCache();
    int32_t slot = -1;
    for (int i = 0; i < CVasGame::kAreaSlots; ++i)
        if (game->m_gameAreas[i] == area)
            slot = i;
    if (game->GetVisibleArea() == area) {
        area->m_hoverObjectId = -1;
        area->OnDeactivation();
        CGameArea* next = nullptr;
        for (int i = 0; i < CVasGame::kPartySlots && !next; ++i)
            if (CGameSprite* member = game->ResolveCreature(game->m_characterPortraits[i]);
                member && member->m_area && member->m_area != area)
                next = member->m_area;
        if (!next && game->m_pMasterArea != area)
            next = game->m_pMasterArea;
        if (next) {
            game->SetVisibleAreaIndex(next->m_areaSlot);
            next->OnActivation();
        }
    }
    if (slot != -1) {
        game->m_gameAreas[slot] = nullptr;
        m_areaKeep[slot] = AreaKeep();
    }
    if (game->m_pMasterArea == area)
        game->m_pMasterArea = nullptr;
    area->DestroyArea();
    delete area;
}

// The host offers one unused area at a time, starting the search at a
// random slot so that no slot is always looked at first; the slot before
// the start waits for another pass.
void CScreenWorld::UpdateAreaRelease()
{
    CVasGame* game = GameGetGame();
    CGameMessenger* messenger = GameGetMessenger();
    if (!game || !messenger || !GameInSession() || !GameIsHost())
        return;
    auto eligible = [game](CGameArea* area) {
        return area && area->m_loaded && !HoldsMember(game, area) && area != game->GetVisibleArea()
               && area != game->m_pMasterArea;
    };
    if (!messenger->m_bAreaVoteOpen) {
        const int32_t start = int32_t(uint32_t(PellixRand()) % CVasGame::kAreaSlots);
        const int32_t stop = (start + CVasGame::kAreaSlots - 1) % CVasGame::kAreaSlots;
        CGameArea* candidate = nullptr;
        for (int32_t slot = start; slot != stop && !candidate; slot = (slot + 1) % CVasGame::kAreaSlots) {
            CGameArea* area = game->m_gameAreas[slot];
            if (eligible(area) && !game->IsAreaInSavedLocations(area->m_resourceName.GetResRefStr()))
                candidate = area;
        }
        if (!candidate)
            return;
        candidate->m_bReleaseRefused = 0;
        messenger->StartAreaReleaseVote(candidate->m_resourceName.GetResRefStr(), 0);
    }
    const CString name = messenger->m_sAreaVoteName;
    CGameArea* area = game->GetLoadedArea(name);
    if (messenger->IsAreaReleaseVoteDone()) {
        const uint8_t decision = messenger->IsAreaReleaseAgreed() && eligible(area) ? 1 : 0;
        messenger->SendAreaReleaseDecision(name, decision);
        if (decision)
            UnloadArea(area);
        else if (area)
            area->m_bReleaseRefused = 1;
        return;
    }
    if (!area || !area->m_loaded) {
        messenger->ResetAreaReleaseVote();
        return;
    }
    if (int32_t(PellixGetTicks()) - messenger->m_nAreaVoteReaskTime >= 0)
        messenger->StartAreaReleaseVote(name, 1);
}

// The host's side of a synchronisation point: once every player sent
// signal '5' the point is reached, and the clients that asked are let go.
void CScreenWorld::UpdateSyncPoint()
{
    CGameMessenger* messenger = GameGetMessenger();
    if (!messenger || !messenger->m_bSyncPointActive || !GameInSession() || !GameIsHost())
        return;
    // A request that joins a point already reached is let go at once.
    if (!messenger->m_bSyncAllSignalled) {
        if (messenger->WaitForSignal('S', '5') != 1)
            return;
        messenger->m_bSyncAllSignalled = 1;
    }
    if (!messenger->m_bSyncRequested)
        messenger->SendSyncPointRelease();
}
