#pragma once
// What the test-only client library answers, and what it was asked. The
// library and the tests share one instance (FakeSteam_Script()).

#include "pellix/steam/SteamApi.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FakeSteamItem {
    SteamPublishedFileId id = 0;
    std::string title;
};

struct FakeSteamCloudFile {
    std::string name;
    std::string data;
    int64_t timestamp = 0;
    // Reported size when it differs from the data (a lying listing).
    int32_t reportedSize = -1;
};

struct FakeSteamScript {
    // Answers.
    bool initResult = true;
    uint64_t userId = 0x0110000100000042ull;
    uint64_t quotaTotal = 1000000;
    uint64_t quotaAvailable = 900000;
    std::vector<FakeSteamCloudFile> cloud;
    int64_t nextTimestamp = 1700000000;
    std::vector<FakeSteamItem> publishedItems; // the user's items, in query order
    uint32_t pageSize = 50;
    SteamPublishedFileId createdId = 9001;
    bool submitIoFailure = false;
    std::vector<SteamPublishedFileId> subscribed;
    std::string installFolder; // item files at installFolder + id + "/" + id + ".mod"
    std::vector<SteamPublishedFileId> failingDetails;

    // What was asked, one line per call ("FileWrite a.cloud 12", ...).
    std::vector<std::string> calls;
    // Registered call results not yet delivered.
    std::map<SteamAPICall, CCallbackBase*> registered;
};

extern "C" FakeSteamScript* FakeSteam_Script();
// Forgets every answer, call and pending result.
extern "C" void FakeSteam_Reset();
