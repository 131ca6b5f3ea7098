// Descriptions of saved games: what the game file, its first party member
// and the folder's pictures tell about a save.

#include "tarvon/game/CSaveGameInfo.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameNames.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"

#include <lua.hpp>

#include <cctype>
#include <cstring>
#include <memory>

namespace {

// Builds the description of a saved game from its folder and hands it to Lua. ReadSaveGameInfo
// loads the game file, checks its version, lets ReadSaveGameHeader take the character, chapter and
// time out of the raw bytes, and then reads the pictures. Offsets and lengths taken from the file
// are checked against its size before they are followed. The description is allocated here and
// owned by the caller; PushLuaSaveGameEntry stores pointers into it, so it has to outlive their
// use in Lua.
constexpr uint32_t kEntrySize = 352;
constexpr uint32_t kVariableSize = 84;
constexpr uint32_t kHeaderSize = 180;
// Behind the creature data's signature and version: the name reference,
// and the small portrait at 0x2C.
constexpr uint32_t kStatsOffset = 8;
constexpr uint32_t kPortraitOffset = 0x2C;
constexpr uint32_t kChapterFormat = 0xF004C1;
constexpr uint32_t kTimeFormat = 0xF0007C;

uint32_t U32(const uint8_t* at)
{
    // Copying the bytes avoids a misaligned read, since offsets taken from a file need not be
    // multiples of four.
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

bool Fits(uint64_t offset, uint64_t length, uint64_t size)
{
    // The sum is made in 64 bits so that it cannot wrap: 0xFFFFFFF0 plus 352 would become 336 in
    // 32 bits and pass for a small file.
    return offset + length <= size;
}

CString FetchText(uint32_t strref)
{
    if (!g_pTarvonPellix)
        return CString();
    CStringTableEntry entry;
    g_pTarvonPellix->m_stringTable.Fetch(strref, entry);
    return entry.m_text;
}

CString FixedText(const uint8_t* at, size_t width)
{
    char text[64] = {};
    // At most 63 bytes are copied into the zeroed buffer, so the text ends properly even when the
    // field is filled to its last byte.
    std::memcpy(text, at, width < sizeof text - 1 ? width : sizeof text - 1);
    return CString(text);
}

// The menus draw a picture from its parsed headers; one that does not parse
// is no picture at all, so the lists show no broken image for it.
void ReadSavePicture(CResBitmap& picture, const CString& path)
{
    if (!picture.LoadFromFile(path.GetString(), -1, false) || picture.Demand() != nullptr)
        return;
    PellixLog("Saved game picture %s: not a readable bitmap; the list shows none\n", path.GetString());
    // PushLuaSaveGameEntry tells whether there is a picture by its data pointer, so data that does
    // not parse must not stay.
    picture.DropData();
}

} // namespace

void CSaveGameInfo::Reset()
{
    m_fileName.Empty();
    m_slotName.Empty();
    m_screenshot.DropData();
    for (CResBitmap& portrait : m_portraits)
        portrait.DropData();
    m_portraitName = CResRef();
    m_characterName.Empty();
    m_nTime = 0;
    m_nChapter = 0;
    m_chapterText.Empty();
}

CString SaveSlotName(const CString& name)
{
    int digits = 0;
    // The cast keeps bytes above 127 from reaching isdigit as negative values, for which its
    // behaviour is undefined.
    while (digits < name.GetLength() && isdigit(static_cast<unsigned char>(name[digits])))
        ++digits;
    // 000000012-Bridge gives Bridge, while 2nd try has no hyphen right after its digits and stays
    // whole.
    if (digits < name.GetLength() && name[digits] == '-')
        return name.Mid(digits + 1);
    return name;
}

// The first text of the chapter's text table, for a save's description.
CString CVasGame::ChapterText(int32_t chapter) const
{
    CString table;
    table.Format("CHPTXT%d", chapter);
    CResRef sound;
    // The list is handed over to this method, and the unique_ptr frees it on either outcome. A
    // missing or empty list gives an empty text.
    std::unique_ptr<CList<uint32_t, uint32_t>> texts(m_ruleTables.GetChapterTextList(table, 1, 2, 10, sound));
    return texts && !texts->IsEmpty() ? FetchText(texts->GetHead()) : CString();
}

CSaveGameInfo* CVasGame::ReadSaveGameInfo(const CString& name, const CString& folderPath, bool pathAsFileName) const
{
    auto* info = new CSaveGameInfo;
    info->m_fileName = pathAsFileName ? folderPath : name;
    info->m_slotName = SaveSlotName(name);

    // Read outside the resource table; its data goes with it.
    struct GameImage : CResGame {
        ~GameImage() override { DropData(); }
    } game;
    if (game.LoadFromFile((folderPath + "/TARVON.gam").GetString(), -1, false) && game.m_pData != nullptr) {
        const auto* data = static_cast<const uint8_t*>(game.m_pData);
        const uint32_t size = game.m_nSize > 0 ? uint32_t(game.m_nSize) : 0;
        if (size >= 8) {
            // The mask sets the lowest bit of the fourth character on a little-endian machine, so
            // 0 (0x30) and 1 (0x31) compare as equal.
            uint32_t version = U32(data + 4) | 0x01000000u;
            if (version != (U32(reinterpret_cast<const uint8_t*>("V2.0")) | 0x01000000u)
                && version != (U32(reinterpret_cast<const uint8_t*>("V2.1")) | 0x01000000u)) {
                // A wrong version is the one case that returns null. A file that does not load, or
                // whose header is refused, still gives a description with names and pictures.
                delete info;
                return nullptr;
            }
        }
        // On failure the header reader has not yet written to info. On success with
        // m_bMissionPackQES set it has made the chapter text itself; otherwise the text is looked
        // up here.
        if (!ReadSaveGameHeader(*info, data, size, m_bMissionPackQES))
            PellixLog("Saved game %s: its game file does not hold its party and variables; no description\n",
                      name.GetString());
        else if (!m_bMissionPackQES)
            info->m_chapterText = ChapterText(info->m_nChapter);
    }

    ReadSavePicture(info->m_screenshot, folderPath + "/Tarvon.BMP");
    for (int i = 0; i < CSaveGameInfo::kPortraits; ++i) {
        CString path;
        path.Format("%s/PORTRT%d.BMP", folderPath.GetString(), i);
        ReadSavePicture(info->m_portraits[i], path);
    }
    return info;
}

bool CVasGame::ReadSaveGameHeader(CSaveGameInfo& info, const uint8_t* data, uint32_t size, int32_t missionPackQES)
{
    if (size < kHeaderSize)
        return false;
    const uint32_t entryAt = U32(data + 0x20);
    if (!Fits(entryAt, kEntrySize, size))
        return false;
    const uint8_t* entry = data + entryAt;
    const uint32_t variablesAt = U32(data + 0x38);
    const uint32_t variables = U32(data + 0x3C);
    // The offset is not checked when the count is zero, because the loop over the variables then
    // reads nothing.
    if (variables != 0 && !Fits(variablesAt, uint64_t(variables) * kVariableSize, size))
        return false;

    // The first member's creature data: in the file, or the named resource.
    const CResRef creatureName(entry + 0x0C);
    const uint8_t* creature = nullptr;
    uint32_t creatureSize = 0;
    // Declared at this level because creature may point into its data until the method ends.
    CResHelper<CResCRE, 1009> resource;
    // An invalid name or one starting with an asterisk means that the creature data lies inside
    // the game file, at the offset and length in the party entry.
    if (!creatureName.IsValid() || creatureName.GetResRef()[0] == '*') {
        const uint32_t at = U32(entry + 0x04);
        const uint32_t length = U32(entry + 0x08);
        if (Fits(at, length, size)) {
            creature = data + at;
            creatureSize = length;
        }
    } else {
        resource.SetResRef(creatureName);
        creature = static_cast<const uint8_t*>(resource.Demand());
        creatureSize = creature ? uint32_t(resource.GetRes()->m_nSize) : 0;
    }
    // The last field read is the portrait name, so at least 8 + 44 + 8 = 60 bytes are needed.
    if (creature == nullptr || creatureSize < kStatsOffset + kPortraitOffset + 8)
        return false;
    const uint32_t nameRef = U32(creature + kStatsOffset);
    info.m_portraitName = CResRef(creature + kStatsOffset + kPortraitOffset);
    // The reference 0xFFFFFFFF stands for no string, and the name then comes from the 32-byte text
    // in the party entry.
    info.m_characterName = nameRef == 0xFFFFFFFF ? FixedText(entry + 0xC0, 32) : FetchText(nameRef);

    const CString& chapterName = missionPackQES ? GameNames::KARSDELL : GameNames::CHAPTER;
    int32_t chapter = 0;
    for (uint32_t i = 0; i < variables; ++i) {
        const uint8_t* record = data + variablesAt + size_t(i) * kVariableSize;
        // The loop does not stop at a match, so of several records with this name the last one
        // counts.
        if (strncmp(reinterpret_cast<const char*>(record), chapterName, 32) == 0)
            std::memcpy(&chapter, record + 0x28, 4);
    }
    info.m_nChapter = chapter < 0 ? 0 : chapter;
    if (missionPackQES)
        info.m_chapterText.Format("%s %d -", FetchText(kChapterFormat).GetString(), info.m_nChapter);
    // The header value is scaled by 15 before the entry's value is taken off: 1000 and 3000 give
    // 12000.
    info.m_nTime = int32_t(15 * U32(data + 8) - U32(entry + 0xF0));
    return true;
}

void PushLuaSaveGameEntry(lua_State* L, CSaveGameInfo& info, int index)
{
    lua_newtable(L);
    auto text = [L](const char* key, const CString& value) {
        lua_pushstring(L, value.GetString());
        // The value is on top of the stack and the table just below it; setfield pops the value,
        // so the table is on top again for the next key.
        lua_setfield(L, -2, key);
    };
    auto number = [L](const char* key, lua_Number value) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, key);
    };
    text("fileName", info.m_fileName);
    text("slotName", info.m_slotName);
    text("sName", info.m_characterName);
    // The menus draw what they are handed as images.
    info.m_screenshotImage.SetResource(&info.m_screenshot);
    // Lua gets a bare pointer and keeps nothing alive: once info is deleted, this entry must no
    // longer be used.
    lua_pushlightuserdata(L, &info.m_screenshotImage);
    lua_setfield(L, -2, "screenshot");
    number("hasScreenShot", info.m_screenshot.m_pData != nullptr ? 1 : 0);
    for (int i = 0; i < CSaveGameInfo::kPortraits; ++i) {
        char key[32];
        snprintf(key, sizeof key, "portrait%d", i);
        info.m_portraitImages[i].SetResource(&info.m_portraits[i]);
        lua_pushlightuserdata(L, &info.m_portraitImages[i]);
        lua_setfield(L, -2, key);
        snprintf(key, sizeof key, "hasPortrait%d", i);
        number(key, info.m_portraits[i].m_pData != nullptr ? 1 : 0);
    }
    CString time;
    if (CVasGame* game = g_pTarvonPellix ? g_pTarvonPellix->m_pGame : nullptr)
        game->m_worldTime.GetTimeText(uint32_t(info.m_nTime), kTimeFormat, &time);
    text("time", time);
    text("chapter", info.m_chapterText);
    number("slotIndex", index);
    CVasGame* game = g_pTarvonPellix ? g_pTarvonPellix->m_pGame : nullptr;
    number("fileTime", game ? game->GetSaveGameTime(info.m_fileName) : -1);
}
