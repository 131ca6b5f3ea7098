#pragma once
// The one object that talks to the client library: cloud copies of saved
// games, mods shared as ".mod" archives through the Workshop, achievements.
// The library is opened at run time; without it (the usual case here) the
// object stays inactive and every operation returns at once.

#include "pellix/base/CString.h"
#include "pellix/steam/CCallResult.h"
#include "pellix/steam/SteamApi.h"

#include <cstdint>

// Code field of the platform event the cloud operations raise on failure.
enum : uint32_t { kSteamCloudEvent = 0x108 };
enum : int32_t {
    kSteamCloudDataNotCreated = 1,
    kSteamCloudMetaNotCreated = 2,
    kSteamCloudReadFailed = 5,
    kSteamCloudOverQuota = 6,
    kSteamCloudTooLarge = 7,
};

class CSteam {
public:
    using MessageFunction = void (*)(const char* format, ...);

    static constexpr int kMaxSubscribedItems = 16;
    static constexpr int64_t kMaxCloudFileSize = 100000000;

    // Opens the library under its usual names.
    CSteam();
    // Opens the first library of a null-terminated list that opens.
    explicit CSteam(const char* const* libraryNames);
    ~CSteam();
    CSteam(const CSteam&) = delete;
    CSteam& operator=(const CSteam&) = delete;

    bool IsActive() const { return m_bActive != 0; }
    void RunCallbacks();
    void SetMessageFunction(MessageFunction function) { m_pMessage = function; }
    MessageFunction GetMessageFunction() const { return m_pMessage; }
    int32_t GetCloudStatus() const { return m_nCloudStatus; }
    // The game's application id, passed as creator and consumer in queries.
    void SetApplicationId(uint32_t appId) { m_nAppId = appId; }

    void UploadCloudSave(const char* name);
    void DownloadCloudSaves();
    void DeleteCloudSave(const char* name);

    void UploadMod(const char* modName);
    void OnUserItemsQueried(SteamUGCQueryCompleted_t* result, bool ioFailure);
    void OnItemCreated(CreateItemResult_t* result, bool ioFailure);
    void OnItemUpdateSubmitted(SubmitItemUpdateResult_t* result, bool ioFailure);
    bool StageModArchive(SteamPublishedFileId id);
    void RemoveStagedArchive(SteamPublishedFileId id);

    void SyncWorkshopItems();
    void OnItemDetails(SteamUGCRequestUGCDetailsResult_t* result, bool ioFailure);
    bool IsWorkshopSyncDone() const;

    void UnlockAchievement(const char* name);
    void ResetAchievements();

    // For the call-result holders.
    void RegisterCallResult(CCallbackBase* callback, SteamAPICall call);
    void UnregisterCallResult(CCallbackBase* callback, SteamAPICall call);

    const CString& GetStagingFolder() const { return m_stagingFolder; }

private:
    void Open(const char* const* libraryNames);
    void Message(const char* format, const char* argument = nullptr) const;
    void QueryUserItems();
    void RequestNextItemDetails();
    CString StagedArchivePath(SteamPublishedFileId id) const;

    uint8_t m_bActive = 0;
    uint64_t m_nUserId = 0;
    CCallResult<CSteam, CreateItemResult_t> m_itemCreated;
    CCallResult<CSteam, SteamUGCQueryCompleted_t> m_userItemsQueried;
    CCallResult<CSteam, SubmitItemUpdateResult_t> m_itemUpdateSubmitted;
    CCallResult<CSteam, SteamUGCRequestUGCDetailsResult_t> m_itemDetails;
    int32_t m_nResultsRemaining = 0;
    int32_t m_nQueryPage = 0;
    int32_t m_bUploading = 0;
    CString m_modName;
    CString m_stagingFolder;
    int32_t m_nCloudStatus = -1;
    SteamPublishedFileId m_subscribed[kMaxSubscribedItems] = {};
    int32_t m_nSubscribed = 0;
    int32_t m_nSubscribedIndex = 0;
    SteamPublishedFileId m_nUpdatingId = 0;
    ISteamRemoteStorage* m_pRemoteStorage = nullptr;
    ISteamUGC* m_pUGC = nullptr;
    ISteamUserStats* m_pUserStats = nullptr;
    MessageFunction m_pMessage = nullptr;
    uint32_t m_nAppId = 0;

    void* m_pLibrary = nullptr;
    SteamAPI_ShutdownFn m_pShutdown = nullptr;
    SteamAPI_RunCallbacksFn m_pRunCallbacks = nullptr;
    SteamAPI_RegisterCallResultFn m_pRegister = nullptr;
    SteamAPI_UnregisterCallResultFn m_pUnregister = nullptr;
};
