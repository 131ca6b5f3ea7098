/*
 * Loads the Steam library at run time, so the program also runs without it. Open finds the entry
 * points by name, initialises the library and, only if that succeeds, fetches the interfaces the
 * other methods use. The call-result holders register through this class, and their results arrive
 * while RunCallbacks runs.
 */
#include "pellix/steam/CSteam.h"

#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformFolders.h"
#include "pellix/platform/PlatformLibrary.h"

namespace {

// Tried in order until one loads; the null ends the list.
const char* const kLibraryNames[] = {"steam_api", "libsteam_api.dylib", "libsteam_api.so", nullptr};

template <class F>
F Symbol(void* library, const char* name)
{
    // The cast is unchecked: F must match the exported function's signature.
    return reinterpret_cast<F>(PlatformLibrarySymbol(library, name));
}

} // namespace

CSteam::CSteam()
{
    Open(kLibraryNames);
}

CSteam::CSteam(const char* const* libraryNames)
{
    Open(libraryNames);
}

void CSteam::Open(const char* const* libraryNames)
{
    for (const char* const* name = libraryNames; name != nullptr && *name != nullptr; ++name) {
        m_pLibrary = PlatformLoadLibrary(*name);
        if (m_pLibrary != nullptr)
            break;
    }
    if (m_pLibrary == nullptr) {
        PellixLog("Steam not found");
        return;
    }
    // A missing symbol leaves its pointer null, which is why each one is tested before use.
    const auto init = Symbol<SteamAPI_InitFn>(m_pLibrary, "SteamAPI_Init");
    m_pShutdown = Symbol<SteamAPI_ShutdownFn>(m_pLibrary, "SteamAPI_Shutdown");
    m_pRunCallbacks = Symbol<SteamAPI_RunCallbacksFn>(m_pLibrary, "SteamAPI_RunCallbacks");
    m_pRegister = Symbol<SteamAPI_RegisterCallResultFn>(m_pLibrary, "SteamAPI_RegisterCallResult");
    m_pUnregister = Symbol<SteamAPI_UnregisterCallResultFn>(m_pLibrary, "SteamAPI_UnregisterCallResult");
    // Looked up with the others; the program installs no crash handler.
    (void)Symbol<SteamAPI_WriteMiniDumpFn>(m_pLibrary, "SteamAPI_WriteMiniDump");
    const auto ugc = Symbol<SteamUGCFn>(m_pLibrary, "SteamUGC");
    const auto remoteStorage = Symbol<SteamRemoteStorageFn>(m_pLibrary, "SteamRemoteStorage");
    const auto userStats = Symbol<SteamUserStatsFn>(m_pLibrary, "SteamUserStats");
    const auto user = Symbol<SteamUserFn>(m_pLibrary, "SteamUser");

    // The interfaces are asked for only after a successful init. Otherwise m_bActive stays 0 and
    // the public calls do nothing.
    m_bActive = init != nullptr && init() ? 1 : 0;
    if (!m_bActive)
        return;
    if (userStats != nullptr && userStats() != nullptr)
        userStats()->RequestCurrentStats();
    if (user != nullptr && user() != nullptr)
        m_nUserId = user()->GetSteamID();
    m_pRemoteStorage = remoteStorage != nullptr ? remoteStorage() : nullptr;
    m_pUGC = ugc != nullptr ? ugc() : nullptr;
    m_stagingFolder = CString(GetWorkingDirectory().c_str()) + "/mod_staging";
    m_pUserStats = userStats != nullptr ? userStats() : nullptr;
}

CSteam::~CSteam()
{
    // The holders unregister through the library, so before it goes.
    m_itemCreated.Cancel();
    m_userItemsQueried.Cancel();
    m_itemUpdateSubmitted.Cancel();
    m_itemDetails.Cancel();
    if (m_pShutdown != nullptr)
        m_pShutdown();
    // Last, because m_pShutdown points into the library.
    PlatformUnloadLibrary(m_pLibrary);
}

void CSteam::RunCallbacks()
{
    // Has to be called regularly, or pending call results never reach their handlers.
    if (m_bActive && m_pRunCallbacks != nullptr)
        m_pRunCallbacks();
}

void CSteam::RegisterCallResult(CCallbackBase* callback, SteamAPICall call)
{
    if (m_pRegister != nullptr)
        m_pRegister(callback, call);
}

void CSteam::UnregisterCallResult(CCallbackBase* callback, SteamAPICall call)
{
    // Reached from CCallResult's Cancel, also when a holder is set to a new call while one is
    // pending.
    if (m_pUnregister != nullptr)
        m_pUnregister(callback, call);
}

void CSteam::Message(const char* format, const char* argument) const
{
    // The format can use one string argument at most, as nothing else is passed.
    if (m_pMessage != nullptr)
        m_pMessage(format, argument);
    else
        PellixLog(format, argument);
}

void CSteam::UnlockAchievement(const char* name)
{
    if (!m_bActive || m_pUserStats == nullptr || name == nullptr)
        return;
    m_pUserStats->SetAchievement(name);
    // SetAchievement alone changes only the local state; this sends it.
    m_pUserStats->StoreStats();
}

void CSteam::ResetAchievements()
{
    // True resets the achievements along with the stats.
    if (m_bActive && m_pUserStats != nullptr)
        m_pUserStats->ResetAllStats(true);
}
