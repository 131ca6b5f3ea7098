// The choices the character screens offer from what the player added:
// portraits in home:/portraits, sound sets in sounds folders, compiled
// scripts and character files. Each list is new and the caller's.

#include "pellix/base/CFileFind.h"
#include "pellix/base/CPtrList.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/CVidBitmapImage.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CharacterFileLayout.h"

#include <cstring>
#include <string>

namespace {

constexpr int kMaxPortraits = 0x7FFF;
constexpr int kMaxPortraitSide = 1024;
constexpr int kTypeWave = 4;
constexpr int kTypeScript = 1017;
constexpr uint32_t kAreaLoadingText = 0xF0051C;

bool PortraitSizeFits(const CString& name)
{
    CVidBitmapImage bitmap(name.GetString());
    VidPoint size{};
    return bitmap.GetImageDimensions(size) && size.x >= 1 && size.x <= kMaxPortraitSide && size.y >= 1
           && size.y <= kMaxPortraitSide;
}

} // namespace

// A voice's files lie loose in a folder whose path names "/sounds"; the
// same names inside archives are the game's own voices.
int IsInSoundsFolder(CRes* res)
{
    if (res == nullptr || res->m_nFolderIndex < 0 || res->m_nMemberIndex >= 0)
        return 0;
    const char* path = dimmGetOverridePath(res->m_nFolderIndex);
    return path != nullptr && std::strstr(path, "/sounds") != nullptr ? 1 : 0;
}

CStringList* CVasGame::ListPortraits()
{
    auto* list = new CStringList(10);
    const char* folder = "home:/portraits";
    dimmCreateDirectories(folder);
    const std::string pattern = std::string(dimmResolvePath(folder)) + "/*.bmp";
    CFileFind find;
    int more = find.FindFile(pattern.c_str());
    int taken = 0;
    while (more) {
        more = find.FindNextFile();
        if (find.IsDirectory() || find.IsDots())
            continue;
        const CString fileName = find.GetFileName();
        const CString name = fileName.SpanExcluding(".");
        if (name.GetLength() < 2 || name.GetLength() > 8)
            continue;
        if (taken >= kMaxPortraits)
            break;
        if (!PortraitSizeFits(name))
            continue;
        ++taken;
        // The size letter goes: callers add the one they draw.
        const CString entry = name.Left(name.GetLength() - 1);
        POSITION position = list->GetHeadPosition();
        while (position != nullptr) {
            const POSITION here = position;
            if (std::strcmp(list->GetNext(position).GetString(), fileName.GetString()) > 0) {
                position = here;
                break;
            }
        }
        if (position != nullptr)
            list->InsertBefore(position, entry);
        else
            list->AddTail(entry);
    }
    return list;
}

CStringList* CVasGame::ListSoundSets()
{
    CStringList* sounds = dimmListRes(kTypeWave, IsInSoundsFolder);
    auto* list = new CStringList(10);
    // The last letter names the sound's slot; the rest names the voice.
    for (POSITION position = sounds->GetHeadPosition(); position != nullptr;) {
        CString name = sounds->GetNext(position);
        name = name.Left(name.GetLength() - 1);
        name.MakeUpper();
        if (list->IsEmpty() || list->GetTail() != name)
            list->AddTail(name);
    }
    delete sounds;
    return list;
}

CStringList* CVasGame::ListScriptFiles()
{
    return dimmListRes(kTypeScript, nullptr);
}

CStringList* CVasGame::ListCharacterFiles()
{
    CStringList* list = dimmListRes(CharacterFile::kResType, nullptr);
    if (m_ruleTables.m_tabCAMPAIGN.GetRowCount() < 1)
        return list;
    // Files of the campaigns start with "1", the others with "0".
    const char hidden = m_bCampaignSet ? '0' : '1';
    for (POSITION position = list->GetHeadPosition(); position != nullptr;) {
        const POSITION here = position;
        if (list->GetNext(position).GetString()[0] == hidden)
            list->RemoveAt(here);
    }
    return list;
}

uint32_t CVasGame::GetAreaLoadingText(const CString&) const
{
    return kAreaLoadingText;
}
