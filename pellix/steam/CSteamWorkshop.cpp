// Workshop: uploading the player's mod (find it among the player's items by
// title, page by page, or create it; then submit the staged archive) and
// copying subscribed mods into install:/workshop/ before the content
// archives are mounted.

#include "pellix/base/EngineUtils.h"
#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformFolders.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ZipTransfer.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/steam/CSteam.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Settings section with one key per item, the decimal item id, and "1" or "0" as its value.
const char* const kWorkshopSection = "Workshop Enabled";
constexpr uint32_t kDetailsMaxAgeSeconds = 60;
constexpr size_t kInstallFolderLength = 64;

std::string IdText(SteamPublishedFileId id)
{
    return std::to_string((unsigned long long)id);
}

// Gathers the key names first, so that SyncWorkshopItems rewrites the section only after the walk
// over it has ended.
void CollectKey(const char* key, const char*, void* keys)
{
    static_cast<std::vector<std::string>*>(keys)->push_back(key);
}

} // namespace

// Item 123 is staged as 123.mod in the staging folder, the same file name OnItemDetails looks for
// in an installed item.
CString CSteam::StagedArchivePath(SteamPublishedFileId id) const
{
    return m_stagingFolder + "/" + IdText(id).c_str() + ".mod";
}

// Only starts the upload. The rest runs in the call-result handlers: the query pages, then an
// update of the matching item or the creation of a new one, then the submission. The mod name is
// kept in m_modName because those handlers need it after this call has returned.
void CSteam::UploadMod(const char* modName)
{
    if (!m_bActive || m_pUGC == nullptr) {
        Message("ERROR: A connection to steam is required to upload to the workshop.");
        return;
    }
    // The name becomes the staged archive's file name.
    if (!IsSafePlainName(modName)) {
        PellixLog("UploadMod: refusing mod name %s", modName != nullptr ? modName : "(null)");
        Message("Mod upload failed.");
        return;
    }
    Message("Uploading your mod: %s.", modName);
    m_modName = modName;
    m_bUploading = 1;
    m_nQueryPage = 1;
    QueryUserItems();
}

void CSteam::QueryUserItems()
{
    // The query takes the 32-bit account id, which is the low half of the 64-bit Steam id. Pages
    // count from 1.
    const SteamUGCQueryHandle query = m_pUGC->CreateQueryUserUGCRequest(uint32_t(m_nUserId), 0, 0, 0, m_nAppId,
                                                                       m_nAppId, uint32_t(m_nQueryPage));
    m_userItemsQueried.Set(m_pUGC->SendQueryUGCRequest(query), this, &CSteam::OnUserItemsQueried);
}

void CSteam::OnUserItemsQueried(SteamUGCQueryCompleted_t* result, bool ioFailure)
{
    if (ioFailure || result == nullptr) {
        Message("Mod upload failed.");
        m_bUploading = 0;
        return;
    }
    SteamUGCDetails details;
    for (uint32_t i = 0; i < result->m_unNumResultsReturned; ++i) {
        if (!m_pUGC->GetQueryUGCResult(result->m_handle, i, &details))
            continue;
        // Terminates the title before it is compared as a string, whatever the record holds.
        details.m_rgchTitle[sizeof(details.m_rgchTitle) - 1] = '\0';
        if (m_modName != details.m_rgchTitle)
            continue;
        Message("You already have a mod on Workshop with this name. Updating your mod with new files.");
        const SteamPublishedFileId id = details.m_nPublishedFileId;
        // The content handed over is the whole staging folder, so the archive must carry the
        // item's id as its name before the update is submitted.
        StageModArchive(id);
        const SteamUGCUpdateHandle update = m_pUGC->StartItemUpdate(m_nAppId, id);
        m_pUGC->SetItemContent(update, m_stagingFolder.GetString());
        m_nUpdatingId = id;
        m_itemUpdateSubmitted.Set(m_pUGC->SubmitItemUpdate(update, "Content update."), this,
                                  &CSteam::OnItemUpdateSubmitted);
        return;
    }
    // The total is taken from the first page and each page's count is subtracted from it. With 120
    // items in pages of 50, 70 remain, then 20, then 0, and only then is a new item created.
    if (m_nQueryPage == 1)
        m_nResultsRemaining = int32_t(result->m_unTotalMatchingResults);
    m_nResultsRemaining -= int32_t(result->m_unNumResultsReturned);
    // An empty page also ends the search, so a short total cannot page forever.
    if (m_nResultsRemaining <= 0 || result->m_unNumResultsReturned == 0) {
        m_itemCreated.Set(m_pUGC->CreateItem(m_nAppId, 0), this, &CSteam::OnItemCreated);
        return;
    }
    ++m_nQueryPage;
    QueryUserItems();
}

// Continues an upload for which no item had the mod's title. The title set here is what
// OnUserItemsQueried will match at the next upload of the same name, which then updates this item.
void CSteam::OnItemCreated(CreateItemResult_t* result, bool ioFailure)
{
    if (ioFailure || result == nullptr || result->m_eResult != kSteamResultOK) {
        Message("Mod upload failed.");
        m_bUploading = 0;
        return;
    }
    const SteamPublishedFileId id = result->m_nPublishedFileId;
    StageModArchive(id);
    const SteamUGCUpdateHandle update = m_pUGC->StartItemUpdate(m_nAppId, id);
    m_pUGC->SetItemTitle(update, m_modName.GetString());
    m_pUGC->SetItemContent(update, m_stagingFolder.GetString());
    m_itemUpdateSubmitted.Set(m_pUGC->SubmitItemUpdate(update, ""), this, &CSteam::OnItemUpdateSubmitted);
    m_nUpdatingId = id;
}

void CSteam::OnItemUpdateSubmitted(SubmitItemUpdateResult_t* result, bool ioFailure)
{
    if (ioFailure || result == nullptr || result->m_eResult != kSteamResultOK)
        Message("Mod upload failed.");
    else
        Message("Your mod has been uploaded. Thank-you for contributing to the Tarvon Ostrel modding community!");
    // Runs after success and failure alike, so a failed submission leaves no staged archive behind
    // either.
    RemoveStagedArchive(m_nUpdatingId);
    m_bUploading = 0;
}

bool CSteam::StageModArchive(SteamPublishedFileId id)
{
    const CString source = m_stagingFolder + "/" + m_modName + ".mod";
    // The archive is moved, not copied: afterwards it exists only under the item's id.
    return rename(source.GetString(), StagedArchivePath(id).GetString()) == 0;
}

void CSteam::RemoveStagedArchive(SteamPublishedFileId id)
{
    // The archive goes before the folder, which has to be empty to be removed.
    remove(StagedArchivePath(id).GetString());
    PlatformRemoveDirectory(m_stagingFolder.GetString());
}

// Works in two passes. The first marks items already known to the settings as subscribed or not;
// the second asks for the details of the subscribed items one after another, and OnItemDetails
// copies their archives. An item new to the settings gets its key there.
void CSteam::SyncWorkshopItems()
{
    if (!m_bActive || m_pUGC == nullptr)
        return;
    SteamPublishedFileId ids[kMaxSubscribedItems] = {};
    const uint32_t count = std::min<uint32_t>(m_pUGC->GetSubscribedItems(ids, kMaxSubscribedItems),
                                              kMaxSubscribedItems);
    std::vector<std::string> keys;
    ForEachPrivateProfileKey(kWorkshopSection, CollectKey, &keys);
    for (const std::string& key : keys) {
        const SteamPublishedFileId id = strtoull(key.c_str(), nullptr, 10);
        bool subscribed = false;
        for (uint32_t i = 0; i < count; ++i)
            subscribed = subscribed || ids[i] == id;
        WritePrivateProfileString(kWorkshopSection, key.c_str(), subscribed ? "1" : "0");
    }

    m_nSubscribed = int32_t(m_pUGC->GetSubscribedItems(m_subscribed, kMaxSubscribedItems));
    // Keeps the count between 0 and 16, so the index never runs past m_subscribed.
    m_nSubscribed = std::min<int32_t>(std::max<int32_t>(m_nSubscribed, 0), kMaxSubscribedItems);
    m_nSubscribedIndex = 0;
    RequestNextItemDetails();
}

void CSteam::RequestNextItemDetails()
{
    // A request the library refuses counts as examined, so the resource
    // manager's wait for the sync always ends.
    for (; m_nSubscribedIndex < m_nSubscribed; ++m_nSubscribedIndex) {
        const SteamAPICall call = m_pUGC->RequestUGCDetails(m_subscribed[m_nSubscribedIndex], kDetailsMaxAgeSeconds);
        if (call != 0) {
            // The index stays on this item while the request is pending; OnItemDetails moves it
            // on. There is one holder, so only one request is under way at a time.
            m_itemDetails.Set(call, this, &CSteam::OnItemDetails);
            return;
        }
    }
}

void CSteam::OnItemDetails(SteamUGCRequestUGCDetailsResult_t* result, bool ioFailure)
{
    PellixLog("OnRequestUGCDetailsCompleted");
    if (!ioFailure && result != nullptr && result->m_details.m_eResult == kSteamResultOK) {
        const std::string id = IdText(result->m_details.m_nPublishedFileId);
        // One byte longer than the length passed to the library, so the terminator set below
        // always has room.
        char folder[kInstallFolderLength + 1] = {};
        uint64_t sizeOnDisk = 0;
        uint32_t timeStamp = 0;
        if (m_pUGC->GetItemInstallInfo(result->m_details.m_nPublishedFileId, &sizeOnDisk, folder,
                                       uint32_t(kInstallFolderLength), &timeStamp)) {
            folder[kInstallFolderLength] = '\0';
            const std::string source = std::string(folder) + id + "/" + id + ".mod";
            const std::string target = std::string(dimmResolvePath("install:/workshop/")) + id + ".mod";
            dimmCreateDirectories(dimmResolvePath("install:/workshop"));
            // The key is set only once the copy has succeeded, so a failed copy does not enable
            // the item.
            if (CopyFile(source.c_str(), target.c_str()))
                WritePrivateProfileString(kWorkshopSection, id.c_str(), "1");
            else
                PellixLog("Workshop: %s could not be copied", source.c_str());
        }
    }
    // Moves on whether or not this item could be copied; otherwise one failure would keep
    // IsWorkshopSyncDone false for good.
    if (m_nSubscribedIndex < m_nSubscribed) {
        ++m_nSubscribedIndex;
        RequestNextItemDetails();
    }
}

bool CSteam::IsWorkshopSyncDone() const
{
    // With nothing subscribed both numbers are 0, so the sync counts as done at once.
    return !m_bActive || m_nSubscribedIndex >= m_nSubscribed;
}
