// A stand-in for the client library: exports the entry points the engine
// looks up and answers from the shared script. Results of asynchronous
// calls are delivered by SteamAPI_RunCallbacks, one pump after the call.

#include "tests/pellix/steam/fakelib/FakeSteamScript.h"

#include <algorithm>
#include <cstring>
#include <vector>

// C linkage keeps each name unmangled, so it can be looked up by its plain text, and default
// visibility keeps it exported even from a build that hides symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One answer waiting for a pump. The record is held as raw bytes because each call has its own
// result type; the byte count doubles as a type check at delivery.
struct PendingResult {
    SteamAPICall call;
    std::vector<uint8_t> bytes;
    bool ioFailure;
};

// Handed out by address, so it is reassigned in place and never replaced by another object.
FakeSteamScript g_script;
std::vector<PendingResult> g_pending;
// Keeps counting across FakeSteam_Reset, so an id left over from an earlier test cannot match a
// new call. Tests should not expect fixed ids.
SteamAPICall g_nextCall = 100;
std::map<SteamUGCQueryHandle, uint32_t> g_queryPages; // query handle -> page
SteamUGCQueryHandle g_nextQuery = 500;

void Note(const std::string& line)
{
    g_script.calls.push_back(line);
}

// Gives the record the next call id and stores a byte copy, so T must be trivially copyable and
// the caller's record may go out of scope. The result then waits until someone registers for the
// returned id.
template <class T>
SteamAPICall Queue(const T& record, bool ioFailure = false)
{
    PendingResult pending{g_nextCall++, std::vector<uint8_t>(sizeof(T)), ioFailure};
    std::memcpy(pending.bytes.data(), &record, sizeof(T));
    g_pending.push_back(std::move(pending));
    return g_pending.back().call;
}

// Returns a pointer into the script's vector, valid only until an entry is added or removed.
FakeSteamCloudFile* FindCloud(const char* name)
{
    for (FakeSteamCloudFile& file : g_script.cloud)
        if (file.name == name)
            return &file;
    return nullptr;
}

class FakeUser : public ISteamUser {
public:
    uint64_t GetSteamID() override { return g_script.userId; }
};

class FakeUserStats : public ISteamUserStats {
public:
    bool RequestCurrentStats() override
    {
        Note("RequestCurrentStats");
        return true;
    }
    bool SetAchievement(const char* name) override
    {
        Note(std::string("SetAchievement ") + name);
        return true;
    }
    bool StoreStats() override
    {
        Note("StoreStats");
        return true;
    }
    bool ResetAllStats(bool achievementsToo) override
    {
        Note(std::string("ResetAllStats ") + (achievementsToo ? "1" : "0"));
        return true;
    }
};

class FakeRemoteStorage : public ISteamRemoteStorage {
public:
    bool GetQuota(uint64_t* total, uint64_t* available) override
    {
        *total = g_script.quotaTotal;
        *available = g_script.quotaAvailable;
        return true;
    }
    int32_t GetFileCount() override { return int32_t(g_script.cloud.size()); }
    // The returned name points into the script's own entry. A reportedSize of 0 or more wins over
    // the real size, so 0 is a reportable lie and only a negative value means the data's length.
    const char* GetFileNameAndSize(int32_t index, int32_t* size) override
    {
        if (index < 0 || size_t(index) >= g_script.cloud.size())
            return nullptr;
        const FakeSteamCloudFile& file = g_script.cloud[size_t(index)];
        *size = file.reportedSize >= 0 ? file.reportedSize : int32_t(file.data.size());
        return file.name.c_str();
    }
    int32_t FileRead(const char* name, void* buffer, int32_t size) override
    {
        const FakeSteamCloudFile* file = FindCloud(name);
        if (file == nullptr)
            return 0;
        // Bounded by the real data, not by the listed size: with 12 bytes stored and 100 listed, a
        // read of 100 copies 12 and returns 12. A missing file and an empty one both return 0.
        const int32_t count = std::min<int32_t>(size, int32_t(file->data.size()));
        std::memcpy(buffer, file->data.data(), size_t(count));
        return count;
    }
    bool FileWrite(const char* name, const void* data, int32_t size) override
    {
        Note("FileWrite " + std::string(name) + " " + std::to_string(size));
        FakeSteamCloudFile* file = FindCloud(name);
        if (file == nullptr) {
            // Adding may move the whole vector, so the pointer is taken afresh from the back. The
            // -1 makes a new file list its true size; overwriting an existing file leaves its
            // reportedSize as it was.
            g_script.cloud.push_back({name, "", 0, -1});
            file = &g_script.cloud.back();
        }
        file->data.assign(static_cast<const char*>(data), size_t(size));
        file->timestamp = g_script.nextTimestamp;
        return true;
    }
    int64_t GetFileTimestamp(const char* name) override
    {
        const FakeSteamCloudFile* file = FindCloud(name);
        return file != nullptr ? file->timestamp : 0;
    }
    // Only notes the request. The entry stays in the script's cloud list, so later listings still
    // contain it.
    bool FileDelete(const char* name) override
    {
        Note(std::string("FileDelete ") + name);
        return true;
    }
};

class FakeUGC : public ISteamUGC {
public:
    SteamUGCQueryHandle CreateQueryUserUGCRequest(uint32_t accountId, int32_t, int32_t, int32_t, uint32_t, uint32_t,
                                                  uint32_t page) override
    {
        Note("CreateQuery account=" + std::to_string(accountId) + " page=" + std::to_string(page));
        // The later calls carry only the handle, so the page has to be remembered here.
        g_queryPages[g_nextQuery] = page;
        return g_nextQuery++;
    }
    SteamAPICall SendQueryUGCRequest(SteamUGCQueryHandle query) override
    {
        const uint32_t page = g_queryPages[query];
        // Pages count from 1. With 60 items and a page size of 50, page 2 starts at item 50 and
        // returns 10, while page 3 starts at 100 and returns 0. The total is the same on each
        // page, which lets the caller decide whether to go on.
        const size_t first = size_t(page - 1) * g_script.pageSize;
        const size_t total = g_script.publishedItems.size();
        SteamUGCQueryCompleted_t record{};
        record.m_handle = query;
        record.m_eResult = kSteamResultOK;
        record.m_unNumResultsReturned = first < total ? uint32_t(std::min<size_t>(g_script.pageSize, total - first)) : 0;
        record.m_unTotalMatchingResults = uint32_t(total);
        return Queue(record);
    }
    bool GetQueryUGCResult(SteamUGCQueryHandle query, uint32_t index, SteamUGCDetails* details) override
    {
        // The index is relative to the page: index 3 of page 2 with 50 per page is item 53.
        const size_t item = size_t(g_queryPages[query] - 1) * g_script.pageSize + index;
        if (item >= g_script.publishedItems.size())
            return false;
        // Clearing first also supplies the title's terminator, since the copy below stops one byte
        // short of the array.
        std::memset(details, 0, sizeof(*details));
        details->m_nPublishedFileId = g_script.publishedItems[item].id;
        details->m_eResult = kSteamResultOK;
        std::strncpy(details->m_rgchTitle, g_script.publishedItems[item].title.c_str(),
                     sizeof(details->m_rgchTitle) - 1);
        return true;
    }
    SteamAPICall CreateItem(uint32_t, int32_t fileType) override
    {
        Note("CreateItem " + std::to_string(fileType));
        CreateItemResult_t record{};
        record.m_eResult = kSteamResultOK;
        record.m_nPublishedFileId = g_script.createdId;
        return Queue(record);
    }
    SteamUGCUpdateHandle StartItemUpdate(uint32_t, SteamPublishedFileId id) override
    {
        Note("StartItemUpdate " + std::to_string(id));
        // A fixed handle is enough because the setters and the submit call ignore it; their order
        // shows in the noted lines.
        return 77;
    }
    bool SetItemTitle(SteamUGCUpdateHandle, const char* title) override
    {
        Note(std::string("SetItemTitle ") + title);
        return true;
    }
    bool SetItemContent(SteamUGCUpdateHandle, const char* folder) override
    {
        Note(std::string("SetItemContent ") + folder);
        return true;
    }
    SteamAPICall SubmitItemUpdate(SteamUGCUpdateHandle, const char* note) override
    {
        Note(std::string("SubmitItemUpdate '") + note + "'");
        SubmitItemUpdateResult_t record{};
        record.m_eResult = kSteamResultOK;
        // A scripted failure travels in the ioFailure flag alone; the record still says
        // kSteamResultOK, so a handler has to look at the flag.
        return Queue(record, g_script.submitIoFailure);
    }
    uint32_t GetSubscribedItems(SteamPublishedFileId* ids, uint32_t maxEntries) override
    {
        const uint32_t count = std::min<uint32_t>(maxEntries, uint32_t(g_script.subscribed.size()));
        std::copy_n(g_script.subscribed.begin(), count, ids);
        return count;
    }
    bool GetItemInstallInfo(SteamPublishedFileId, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                            uint32_t* timeStamp) override
    {
        *sizeOnDisk = 0;
        *timeStamp = 0;
        std::strncpy(folder, g_script.installFolder.c_str(), folderSize);
        return true;
    }
    SteamAPICall RequestUGCDetails(SteamPublishedFileId id, uint32_t maxAge) override
    {
        Note("RequestUGCDetails " + std::to_string(id) + " " + std::to_string(maxAge));
        // One static record can serve each request because Queue copies its bytes before
        // returning.
        static SteamUGCRequestUGCDetailsResult_t record;
        std::memset(&record, 0, sizeof(record));
        record.m_details.m_nPublishedFileId = id;
        const bool fails = std::find(g_script.failingDetails.begin(), g_script.failingDetails.end(), id) !=
                           g_script.failingDetails.end();
        // A failing id still gets its result delivered with ioFailure false; only the code inside
        // the details differs.
        record.m_details.m_eResult = fails ? 9 : kSteamResultOK;
        return Queue(record);
    }
};

FakeUser g_user;
FakeUserStats g_userStats;
FakeRemoteStorage g_remoteStorage;
FakeUGC g_ugc;

} // namespace

FAKE_EXPORT FakeSteamScript* FakeSteam_Script()
{
    return &g_script;
}

// Assigning in place keeps pointers from FakeSteam_Script valid. Registered callbacks are
// forgotten with the rest of the script, without being run.
FAKE_EXPORT void FakeSteam_Reset()
{
    g_script = FakeSteamScript{};
    g_pending.clear();
    g_queryPages.clear();
}

FAKE_EXPORT bool SteamAPI_Init()
{
    // Noted before the answer, so a refused start shows up in the calls too.
    Note("Init");
    return g_script.initResult;
}

FAKE_EXPORT void SteamAPI_Shutdown()
{
    Note("Shutdown");
}

FAKE_EXPORT void SteamAPI_RunCallbacks()
{
    // Only results that were ready when the pump started: a handler's new
    // call answers on the next pump, as with the real client.
    std::vector<PendingResult> ready;
    // A result whose call has no registered callback yet stays queued for a later pump.
    for (auto it = g_pending.begin(); it != g_pending.end();) {
        if (g_script.registered.count(it->call) != 0) {
            ready.push_back(std::move(*it));
            it = g_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (PendingResult& result : ready) {
        // Looked up again because a handler run earlier in this loop may have unregistered this
        // call, and its callback object may be gone.
        auto it = g_script.registered.find(result.call);
        if (it == g_script.registered.end())
            continue;
        CCallbackBase* callback = it->second;
        // Erased before Run, so the handler can register the same object for a new call, and the
        // iterator is not used after Run has changed the map.
        g_script.registered.erase(it);
        // A record of another size than the callback expects is dropped, and its registration is
        // already spent.
        if (callback->GetCallbackSizeBytes() != int(result.bytes.size()))
            continue;
        callback->Run(result.bytes.data(), result.ioFailure, result.call);
    }
}

FAKE_EXPORT void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall call)
{
    g_script.registered[call] = callback;
}

FAKE_EXPORT void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall call)
{
    auto it = g_script.registered.find(call);
    // Removes the entry only if this callback still owns it, and only then notes a line. After
    // delivery the entry is gone, so a late unregister leaves no trace. The abandoned result stays
    // queued until the reset.
    if (it != g_script.registered.end() && it->second == callback) {
        Note("Unregister " + std::to_string(call));
        g_script.registered.erase(it);
    }
}

FAKE_EXPORT void SteamAPI_WriteMiniDump(uint32_t, void*, uint32_t) {}

FAKE_EXPORT ISteamUGC* SteamUGC()
{
    return &g_ugc;
}

FAKE_EXPORT ISteamRemoteStorage* SteamRemoteStorage()
{
    return &g_remoteStorage;
}

FAKE_EXPORT ISteamUserStats* SteamUserStats()
{
    return &g_userStats;
}

FAKE_EXPORT ISteamUser* SteamUser()
{
    return &g_user;
}
