#pragma once
// Our binding to the client library, which is opened at run time and never
// linked: the entry points looked up by name, the interfaces they hand out
// (only the operations the program uses, as abstract classes), the
// call-result base the library calls back through, and the result records
// the handlers read. Record layouts are packed to 4 bytes, as the library
// lays them out on this platform.

#include <cstdint>

using SteamAPICall = uint64_t;       // 0: no call
using SteamPublishedFileId = uint64_t;
using SteamUGCQueryHandle = uint64_t;
using SteamUGCUpdateHandle = uint64_t;

enum : int32_t { kSteamResultOK = 1 };

// A holder the library runs when a call's result arrives (inside
// SteamAPI_RunCallbacks). Virtual slots in this order.
class CCallbackBase {
public:
    virtual ~CCallbackBase() = default;
    virtual void Run(void* result) = 0;
    virtual void Run(void* result, bool ioFailure, SteamAPICall call) = 0;
    virtual int GetCallbackSizeBytes() = 0;

    uint8_t m_nCallbackFlags = 0;
    int32_t m_iCallback = 0;
};

#pragma pack(push, 4)
struct SteamUGCDetails {
    SteamPublishedFileId m_nPublishedFileId;
    int32_t m_eResult;
    int32_t m_eFileType;
    uint32_t m_nCreatorAppID;
    uint32_t m_nConsumerAppID;
    char m_rgchTitle[129]; // byte 24
    char m_rest[9611];     // description, tags, votes... (not read)
};

struct CreateItemResult_t {
    enum { k_iCallback = 3403 };
    int32_t m_eResult;
    SteamPublishedFileId m_nPublishedFileId; // byte 4
    bool m_bUserNeedsToAcceptAgreement;
};

struct SteamUGCQueryCompleted_t {
    enum { k_iCallback = 3401 };
    SteamUGCQueryHandle m_handle;
    int32_t m_eResult;
    uint32_t m_unNumResultsReturned;
    uint32_t m_unTotalMatchingResults;
    bool m_bCachedData;
};

struct SubmitItemUpdateResult_t {
    enum { k_iCallback = 3404 };
    int32_t m_eResult;
    bool m_bUserNeedsToAcceptAgreement;
};

struct SteamUGCRequestUGCDetailsResult_t {
    enum { k_iCallback = 3402 };
    SteamUGCDetails m_details;
    bool m_bCachedData;
};
#pragma pack(pop)

static_assert(sizeof(CreateItemResult_t) == 16);
static_assert(sizeof(SteamUGCQueryCompleted_t) == 24);
static_assert(sizeof(SubmitItemUpdateResult_t) == 8);
static_assert(sizeof(SteamUGCRequestUGCDetailsResult_t) == 9768);

class ISteamUser {
public:
    virtual uint64_t GetSteamID() = 0;
};

class ISteamUserStats {
public:
    virtual bool RequestCurrentStats() = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;
};

class ISteamRemoteStorage {
public:
    virtual bool GetQuota(uint64_t* totalBytes, uint64_t* availableBytes) = 0;
    virtual int32_t GetFileCount() = 0;
    virtual const char* GetFileNameAndSize(int32_t index, int32_t* size) = 0;
    virtual int32_t FileRead(const char* name, void* buffer, int32_t size) = 0;
    virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
    virtual int64_t GetFileTimestamp(const char* name) = 0;
    virtual bool FileDelete(const char* name) = 0;
};

class ISteamUGC {
public:
    virtual SteamUGCQueryHandle CreateQueryUserUGCRequest(uint32_t accountId, int32_t list, int32_t matchingType,
                                                          int32_t sortOrder, uint32_t creatorAppId,
                                                          uint32_t consumerAppId, uint32_t page) = 0;
    virtual SteamAPICall SendQueryUGCRequest(SteamUGCQueryHandle query) = 0;
    virtual bool GetQueryUGCResult(SteamUGCQueryHandle query, uint32_t index, SteamUGCDetails* details) = 0;
    virtual SteamAPICall CreateItem(uint32_t appId, int32_t fileType) = 0;
    virtual SteamUGCUpdateHandle StartItemUpdate(uint32_t appId, SteamPublishedFileId id) = 0;
    virtual bool SetItemTitle(SteamUGCUpdateHandle update, const char* title) = 0;
    virtual bool SetItemContent(SteamUGCUpdateHandle update, const char* folder) = 0;
    virtual SteamAPICall SubmitItemUpdate(SteamUGCUpdateHandle update, const char* changeNote) = 0;
    virtual uint32_t GetSubscribedItems(SteamPublishedFileId* ids, uint32_t maxEntries) = 0;
    virtual bool GetItemInstallInfo(SteamPublishedFileId id, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                                    uint32_t* timeStamp) = 0;
    virtual SteamAPICall RequestUGCDetails(SteamPublishedFileId id, uint32_t maxAgeSeconds) = 0;
};

// Entry points, by the names the library exports.
extern "C" {
using SteamAPI_InitFn = bool (*)();
using SteamAPI_ShutdownFn = void (*)();
using SteamAPI_RunCallbacksFn = void (*)();
using SteamAPI_RegisterCallResultFn = void (*)(CCallbackBase* callback, SteamAPICall call);
using SteamAPI_UnregisterCallResultFn = void (*)(CCallbackBase* callback, SteamAPICall call);
using SteamAPI_WriteMiniDumpFn = void (*)(uint32_t exceptionCode, void* exceptionInfo, uint32_t buildId);
using SteamUGCFn = ISteamUGC* (*)();
using SteamRemoteStorageFn = ISteamRemoteStorage* (*)();
using SteamUserStatsFn = ISteamUserStats* (*)();
using SteamUserFn = ISteamUser* (*)();
}
