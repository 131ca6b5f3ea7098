/*
 * Adapts one CSteam object to plain function pointers, which carry no object of their own: the
 * forwarders share g_pSteam and, when it is null, do nothing or report the sync as done.
 */
#include "pellix/steam/SteamAppWiring.h"

#include "pellix/app/AppServices.h"
#include "pellix/resman/ContentArchives.h"
#include "pellix/steam/CSteam.h"

namespace {

CSteam* g_pSteam = nullptr;

void Sync()
{
    if (g_pSteam != nullptr)
        g_pSteam->SyncWorkshopItems();
}

void RunCallbacks()
{
    if (g_pSteam != nullptr)
        g_pSteam->RunCallbacks();
}

bool IsSyncDone()
{
    return g_pSteam == nullptr || g_pSteam->IsWorkshopSyncDone();
}

} // namespace

void SteamInstallAppServices(CSteam* steam)
{
    g_pSteam = steam;
    DimmWorkshopHooks hooks;
    if (steam != nullptr) {
        hooks.pSync = Sync;
        hooks.pRunCallbacks = RunCallbacks;
        hooks.pIsSyncDone = IsSyncDone;
    }
    // Also called without an object, so that default hooks replace earlier ones.
    dimmSetWorkshopHooks(hooks);
    PellixGetAppServices().pumpClientCallbacks = steam != nullptr ? RunCallbacks : nullptr;
}
