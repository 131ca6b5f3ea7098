// Cloud copies of saved games: a save's local .cloud file goes up after it
// is written; at start every .cloud file comes down into home:/cloudsave/
// with its cloud timestamp in a .meta file beside it.

#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformLibrary.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ZipTransfer.h"
#include "pellix/steam/CSteam.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void RaiseCloudEvent(int32_t code)
{
    // The code goes to the log and, as a platform event of type kSteamCloudEvent, to whoever
    // handles platform events.
    PellixLog("Steam Cloud: error %d", code);
    PlatformPostEvent(kSteamCloudEvent, code);
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = fwrite(data, 1, size, file) == size;
    // fclose comes first in the expression, so the file is closed even after a short write, and a
    // failure to flush buffered bytes at closing also counts as a failed write.
    return fclose(file) == 0 && written;
}

bool WriteMeta(const std::string& path, int64_t timestamp)
{
    char text[32];
    // The timestamp is stored as plain decimal digits with no line end; a 64-bit number needs at
    // most 20 of them, so 32 bytes always suffice.
    const int length = snprintf(text, sizeof(text), "%llu", (unsigned long long)timestamp);
    return WriteWholeFile(path, text, size_t(length));
}

// Reads a local cloud file whole, within the size limit and the quota; 0 or
// the event code of the refusal.
int32_t ReadCloudFile(const std::string& path, uint64_t available, std::vector<char>& data)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return kSteamCloudReadFailed;
    // Starting at -1 lets a failed seek and a failed ftell end in the same read error below.
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    int32_t code = 0;
    // The order decides which code is reported. The limit itself is refused: 100000000 bytes is
    // too large, 99999999 goes on to the quota check. The limit also keeps the size within the
    // int32_t that FileWrite takes.
    if (size < 0 || fseek(file, 0, SEEK_SET) != 0)
        code = kSteamCloudReadFailed;
    else if (size >= CSteam::kMaxCloudFileSize)
        code = kSteamCloudTooLarge;
    else if (uint64_t(size) > available)
        code = kSteamCloudOverQuota;
    else {
        data.resize(size_t(size));
        if (fread(data.data(), 1, data.size(), file) != data.size())
            code = kSteamCloudReadFailed;
    }
    fclose(file);
    return code;
}

} // namespace

void CSteam::UploadCloudSave(const char* name)
{
    if (!m_bActive || m_pRemoteStorage == nullptr)
        return;
    uint64_t total = 0;
    uint64_t available = 0;
    m_pRemoteStorage->GetQuota(&total, &available);
    PellixLog("Steam Cloud Quota: %d / %d bytes", int(total - available), int(total));

    // The name becomes part of local paths and of the cloud file's name, so it is checked before
    // either is built.
    if (!IsSafePlainName(name)) {
        PellixLog("UploadCloudSave: refusing save name %s", name != nullptr ? name : "(null)");
        RaiseCloudEvent(kSteamCloudReadFailed);
        return;
    }
    const std::string cloudName = std::string(name) + ".cloud";
    const std::string localPath = dimmResolvePath(("home:/cloudsave/" + cloudName).c_str());
    std::vector<char> data;
    if (const int32_t code = ReadCloudFile(localPath, available, data); code != 0) {
        RaiseCloudEvent(code);
        return;
    }
    if (!m_pRemoteStorage->FileWrite(cloudName.c_str(), data.data(), int32_t(data.size()))) {
        PellixLog("Steam Cloud: %s was not written", cloudName.c_str());
        return;
    }
    // Asked for only after the write, so that the .meta files hold the time the cloud gives to the
    // new copy.
    const int64_t timestamp = m_pRemoteStorage->GetFileTimestamp(cloudName.c_str());
    std::vector<std::string> metaPaths{localPath + ".meta"};
    // The save folder keeps its own copy: KIND_SAVE lives in home:/KIND/SAVE/.
    const std::string saveName = name;
    // Only the first underscore splits the name: for "A_B_C" the second .meta goes to
    // home:/A/B_C/A_B_C.cloud.meta. A name without one gets just the .meta beside the local .cloud
    // file.
    const size_t underscore = saveName.find('_');
    if (underscore != std::string::npos)
        metaPaths.push_back(dimmResolvePath(("home:/" + saveName.substr(0, underscore) + "/" +
                                             saveName.substr(underscore + 1) + "/" + cloudName + ".meta")
                                                .c_str()));
    for (const std::string& metaPath : metaPaths)
        if (!WriteMeta(metaPath, timestamp))
            RaiseCloudEvent(kSteamCloudMetaNotCreated);
}

// The status is 0 once the download starts and returns to -1 when a local file cannot be written,
// which also ends the loop. Cloud files that are refused or unreadable are skipped and leave the
// status alone.
void CSteam::DownloadCloudSaves()
{
    if (!m_bActive || m_pRemoteStorage == nullptr) {
        m_nCloudStatus = -1;
        return;
    }
    m_nCloudStatus = 0;
    dimmCreateDirectories(dimmResolvePath("home:/cloudsave"));
    const std::string folder = dimmResolvePath("home:/cloudsave/");
    const int32_t count = m_pRemoteStorage->GetFileCount();
    std::vector<char> data;
    for (int32_t i = 0; i < count; ++i) {
        int32_t size = 0;
        const char* fileName = m_pRemoteStorage->GetFileNameAndSize(i, &size);
        if (fileName == nullptr)
            continue;
        PellixLog("%s: %d bytes", fileName, size);
        const std::string name = fileName;
        // The length test must come first, since size() - 6 would wrap around for a shorter name.
        if (name.size() < 6 || name.compare(name.size() - 6, 6, ".cloud") != 0)
            continue;
        // The name is about to be joined to a local folder, and a negative size would turn into a
        // huge one in resize.
        if (!IsSafePlainName(name.c_str()) || size < 0 || size >= kMaxCloudFileSize) {
            PellixLog("DownloadCloudSaves: refusing cloud file %s", name.c_str());
            continue;
        }
        data.resize(size_t(size));
        if (m_pRemoteStorage->FileRead(name.c_str(), data.data(), size) != size) {
            PellixLog("DownloadCloudSaves: %s could not be read", name.c_str());
            continue;
        }
        if (!WriteWholeFile(folder + name, data.data(), data.size())) {
            m_nCloudStatus = -1;
            RaiseCloudEvent(kSteamCloudDataNotCreated);
            return;
        }
        if (!WriteMeta(folder + name + ".meta", m_pRemoteStorage->GetFileTimestamp(name.c_str()))) {
            m_nCloudStatus = -1;
            RaiseCloudEvent(kSteamCloudMetaNotCreated);
            return;
        }
    }
}

// Removes the cloud copy only; the local .cloud and .meta files stay where they are.
void CSteam::DeleteCloudSave(const char* name)
{
    if (!m_bActive || m_pRemoteStorage == nullptr || name == nullptr)
        return;
    m_pRemoteStorage->FileDelete((std::string(name) + ".cloud").c_str());
}
