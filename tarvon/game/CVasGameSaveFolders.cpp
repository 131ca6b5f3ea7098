// Where saved games live, what the automatic saves are called, and the
// lists of saved games the save and load screens show.

#include "tarvon/game/CVasGame.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/CFile.h"
#include "pellix/base/CFileFind.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/app/EngineIdentity.h"
#include "tarvon/game/GameContext.h"

#include <cstdlib>
#include <ctime>

namespace {

// Works out the folder, name and time of a saved game and builds the lists of saves found on disk.
// A save is a folder that holds the game file, and GetSaveFolder supplies its parent, with kind 0
// standing for the session and campaign in play. Names come from the m_tabSAVENAME table, whose
// rows serve both as save kinds and as slots; the choice of an automatic slot compares file times,
// with -1 for a slot without a save. Both list builders pass their finds through InsertSorted and
// return a list allocated here, which the caller owns.
constexpr const char* kGameFile = "TARVON.gam";
constexpr const char* kExpansionMark = "ZEHTEMP.bmp";

CString FetchText(uint32_t strref)
{
    if (!g_pTarvonPellix)
        return CString();
    CStringTableEntry entry;
    g_pTarvonPellix->m_stringTable.Fetch(strref, entry);
    return entry.m_text;
}

bool HoldsFile(const CString& folder, const char* file)
{
    return dimmFileExists((folder + "/" + file).GetString());
}

// Ordinary saves in ascending byte order, then the saves named after save
// kinds in the order found.
void InsertSorted(const CVasGame& game, CStringList& list, const CString& item, const CString& name)
{
    // The test takes the bare name, because item may carry a folder in front and would then match
    // no save kind.
    if (game.IsSaveKindName(name)) {
        list.AddTail(item);
        return;
    }
    for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
        // GetNext moves at on to the following element, so the position to insert before has to be
        // kept first.
        POSITION here = at;
        const CString& element = list.GetNext(at);
        CString elementName = element;
        const int slash = elementName.ReverseFind('/');
        if (slash >= 0)
            elementName = elementName.Mid(slash + 1);
        // The first save-kind element ends the ordinary part: with a, c and a save-kind name
        // listed, b goes before c and z goes before the save-kind name. When items carry folders
        // the whole path is compared, so ordinary saves group by folder first.
        if (game.IsSaveKindName(elementName) || strcmp(element.GetString(), item.GetString()) > 0) {
            list.InsertBefore(here, item);
            return;
        }
    }
    list.AddTail(item);
}

} // namespace

CString CVasGame::GetSaveFolder(int kind) const
{
    // Kind 0 is settled first, so that both switches below see a definite kind: in a session with
    // neither m_bDeathmatch nor m_bMissionPackQES set it becomes 2.
    if (kind == 0) {
        if (GameInSession())
            kind = m_bDeathmatch ? 3 : m_bMissionPackQES ? 5 : 2;
        else
            kind = m_bMissionPackQES ? 4 : 1;
    }
    // Kinds 6 and 7 have a folder only with a campaign set, kind 3 only without one. An empty
    // result means the kind has no folder; SaveGameExists and ListSaveGames test for it before
    // they build a path.
    if (m_bCampaignSet) {
        const CString dir = m_ruleTables.m_tabCAMPAIGN.GetAt("SAVE_DIR", m_sCampaign.GetString());
        switch (kind) {
        case 1: case 4: return "home:/" + dir;
        case 2: case 5: return "home:/mp" + dir;
        case 6: return "home:/../Tarvon/save";
        case 7: return "home:/../Tarvon/mpsave";
        default: return CString();
        }
    }
    switch (kind) {
    case 1: return "home:/save";
    case 2: return "home:/mpsave";
    case 3: return "home:/arenas";
    case 4: return "home:/xjsave";
    case 5: return "home:/mpxjsave";
    default: return CString();
    }
}

CString CVasGame::GetSaveGameName(int kind, int rotation) const
{
    // For these two kinds a rotation replaces the kind with a slot's table row: 1 takes the oldest
    // slot, 2 the newest. With any other value the kind itself is the row.
    if (kind == 1 || kind == 4) {
        if (rotation == 1)
            kind = GetOldestSaveSlot(kind);
        else if (rotation == 2)
            kind = GetNewestSaveSlot(kind);
    }
    CString name = FetchText(uint32_t(atol(m_ruleTables.m_tabSAVENAME.GetAtPosition(0, kind).GetString())));
    if (kind == 2 || kind == 5) {
        const time_t now = time(nullptr);
        struct tm local {};
        localtime_r(&now, &local);
        char stamp[32] = {};
        asctime_r(&local, stamp);
        name += " - ";
        name += stamp;
        // The name serves as a folder name.
        name.Replace(":", "-");
        // asctime_r ends its text with a line break, which must not stay in the name; 12:34:56 has
        // already become 12-34-56.
        name.Replace("\n", "");
    }
    return name;
}

void CVasGame::GetSaveSlotRange(int kind, int& first, int& count) const
{
    const C2DATable& table = m_ruleTables.m_tabSAVENAME;
    first = atoi(table.GetAtPosition(1, kind).GetString());
    count = atoi(table.GetAtPosition(2, kind).GetString());
    // A count cell past the last row must not send the rotation outside the
    // table.
    if (first < 0)
        first = 0;
    // With 12 rows, a first of 5 and a count of 10 come out as 5 and 7. If first lies past the
    // last row, the count ends at zero or below and the loops of the two slot searches do not run.
    if (count > table.GetRowCount() - first)
        count = table.GetRowCount() - first;
}

int CVasGame::GetOldestSaveSlot(int kind) const
{
    int first = 0, count = 0;
    GetSaveSlotRange(kind, first, count);
    int best = first;
    int32_t bestTime = GetSaveSlotTime(first);
    // A slot without a save has time -1, which counts as older than any save and ends the search:
    // times 50, 30, -1 and 10 give the third slot. Equal times keep the lower row.
    for (int row = first + 1; row < first + count && bestTime != -1; ++row) {
        const int32_t time = GetSaveSlotTime(row);
        if (time < bestTime) {
            best = row;
            bestTime = time;
        }
    }
    return best;
}

int CVasGame::GetNewestSaveSlot(int kind) const
{
    int first = 0, count = 0;
    GetSaveSlotRange(kind, first, count);
    if (count <= 1)
        return first;
    int best = first;
    int32_t bestTime = GetSaveSlotTime(first);
    for (int row = first + 1; row < first + count; ++row) {
        const int32_t time = GetSaveSlotTime(row);
        // The -1 of an empty slot cannot beat a real time, and if all slots are empty the first
        // row stays the answer.
        if (time > bestTime) {
            best = row;
            bestTime = time;
        }
    }
    return best;
}

int32_t CVasGame::GetSaveSlotTime(int row) const
{
    // Rotation 0 matters here: 1 or 2 would send rows 1 and 4 back into the slot searches, which
    // call this method again without end.
    return GetSaveGameTime(GetSaveGameName(row, 0));
}

int32_t CVasGame::GetSaveGameTime(const CString& name) const
{
    // The result is -1 alike for a missing save, a file that does not open and a failed status,
    // and callers take it as "no save".
    if (!SaveGameExists(name, 0))
        return -1;
    CFile file;
    const CString path = GetSaveFolder(0) + "/" + name + "/" + kGameFile;
    if (!file.Open(dimmResolvePath(path.GetString()), CFile::modeRead))
        return -1;
    CFileStatus status;
    if (file.GetStatus(status) == 0)
        return -1;
    return int32_t(status.m_ctime);
}

bool CVasGame::SaveGameExists(const CString& name, int kind) const
{
    const CString folder = GetSaveFolder(kind);
    // Without the empty test, a kind that has no folder would be looked up as a path starting at
    // the root.
    return !folder.IsEmpty() && dimmFileExists((folder + "/" + name + "/" + kGameFile).GetString());
}

bool CVasGame::IsSaveKindName(const CString& name) const
{
    const C2DATable& table = m_ruleTables.m_tabSAVENAME;
    for (int row = 0; row < table.GetRowCount(); ++row)
        if (strcmp(FetchText(uint32_t(atol(table.GetAtPosition(0, row).GetString()))).GetString(), name.GetString())
            == 0)
            return true;
    return false;
}

CStringList* CVasGame::ListSaveGames(bool withFolder, bool bothSessionKinds, int ignored, int filterMode,
                                     int wantExpansion, bool withSibling)
{
    (void)ignored;
    auto* list = new CStringList;
    int kinds[4] = {};
    int kindCount = 0;
    if (bothSessionKinds) {
        kinds[kindCount++] = 1;
        kinds[kindCount++] = 2;
    } else {
        kinds[kindCount++] = 0;
    }
    // Without a campaign these two kinds have no folder, and the loop below passes over them.
    if (withSibling) {
        kinds[kindCount++] = 6;
        kinds[kindCount++] = 7;
    }
    const int filter = GetPrivateProfileInt("Game Options", "Filter Games", 1);
    m_options.m_bFilterGames = filter;
    for (int k = 0; k < kindCount; ++k) {
        const CString folder = GetSaveFolder(kinds[k]);
        if (folder.IsEmpty())
            continue;
        CFileFind find;
        bool more = find.FindFile(dimmResolvePath((folder + "/*.*").GetString())) != 0;
        while (more) {
            // The result speaks of the entry after this one, so the entry in hand is still handled
            // when it turns false. Fetching before the tests also lets each continue move on.
            more = find.FindNextFile() != 0;
            if (!find.IsDirectory() || find.IsDots())
                continue;
            const CString name = find.GetFileName();
            const CString path = folder + "/" + name;
            if (!HoldsFile(path, kGameFile))
                continue;
            if (filter != 0) {
                const bool expansion = HoldsFile(path, kExpansionMark);
                // Mode 0 with wantExpansion 1 drops saves that lack the mark, mode 1 with
                // wantExpansion 0 drops saves that have it, and other combinations keep both
                // sorts.
                if ((filterMode == 0 && wantExpansion == 1 && !expansion)
                    || (filterMode == 1 && wantExpansion == 0 && expansion))
                    continue;
            }
            InsertSorted(*this, *list, withFolder ? path : name, name);
        }
    }
    return list;
}

bool CVasGame::DeleteSaveGame(const CString& name)
{
    // A typed or stored name must not point the deletion at another folder.
    if (name.IsEmpty() || name == "." || name == ".." || name.Find('/') >= 0 || name.Find('\\') >= 0)
        return false;
    // The local folder goes first; if that fails, the cloud copy is left alone. The results of the
    // cloud deletions do not change the return value.
    if (!dimmDeleteDirectory((GetSaveFolder(0) + "/" + name).GetString()))
        return false;
    CTarvonPellix* app = g_pTarvonPellix;
    if (m_options.m_bCloudSavesEnabled && app && app->CanCloudSave()) {
        const CString cloudName = GetCloudSavePrefix() + name;
        app->m_steam.DeleteCloudSave(cloudName.GetString());
        dimmDeleteFile(("home:/cloudsave/" + cloudName + ".cloud").GetString());
        dimmDeleteFile(("home:/cloudsave/" + cloudName + ".cloud.meta").GetString());
    }
    return true;
}

CString CVasGame::GetCloudSavePrefix() const
{
    const CString folder = GetSaveFolder(0);
    const int slash = folder.ReverseFind('/');
    // The folder's last part keeps saves of the same name apart: home:/save gives /save_ and
    // home:/mpsave gives /mpsave_.
    return (slash >= 0 ? folder.Mid(slash) : folder) + "_";
}

CStringList* CVasGame::ListImportSaveGames()
{
    auto* list = new CStringList;
    const int32_t mode = g_engineIdentity.engineMode;
    // Entries not filled below stay null, and the first null ends the search loop.
    const char* folders[7] = {};
    bool skipExpansion = false;
    // The first matching branch wins, so a mission pack decides before a campaign, and a campaign
    // before the engine mode.
    if (m_bMissionPack25 == 1) {
        folders[0] = "home:/save";
        folders[1] = "home:/mpsave";
        skipExpansion = true;
    } else if (m_bMissionPackQES == 1 && mode == 1) {
        folders[0] = "home:/../Tarvon/xjsave";
        folders[1] = "home:/../Tarvon/mpxjsave";
        folders[2] = "home:/importxjsave";
    } else if (m_bMissionPackQES == 1) {
        folders[0] = "home:/xjsave";
        folders[1] = "home:/mpxjsave";
    } else if (!m_sCampaign.IsEmpty()) {
        folders[0] = "home:/save";
        folders[1] = "home:/mpsave";
    } else if (mode == 1) {
        folders[0] = "home:/../Tarvon/save";
        folders[1] = "home:/../Tarvon/wemsave";
        folders[2] = "home:/importsave";
        if (GameInSession()) {
            folders[3] = "home:/../Tarvon/mpsave";
            folders[4] = "home:/../Tarvon/mpwemsave";
        }
        skipExpansion = true;
    } else if (mode == 2) {
        folders[0] = "home:/save";
        folders[1] = "home:/mpsave";
    }
    for (const char* folder : folders) {
        if (folder == nullptr)
            break;
        CFileFind find;
        bool more = find.FindFile(dimmResolvePath((CString(folder) + "/*.*").GetString())) != 0;
        while (more) {
            more = find.FindNextFile() != 0;
            if (!find.IsDirectory() || find.IsDots())
                continue;
            const CString name = find.GetFileName();
            const CString path = CString(folder) + "/" + name;
            if (!HoldsFile(path, kGameFile) || (skipExpansion && HoldsFile(path, kExpansionMark)))
                continue;
            InsertSorted(*this, *list, path, name);
        }
    }
    return list;
}

bool CVasGame::HasImportSaveGames() const
{
    const int32_t mode = g_engineIdentity.engineMode;
    // These conditions must match the branches of ListImportSaveGames. True means that there are
    // folders to search, not that a save was found in them.
    return m_bMissionPack25 == 1 || m_bMissionPackQES == 1 || !m_sCampaign.IsEmpty() || mode == 1 || mode == 2;
}
