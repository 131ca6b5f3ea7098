// The lists of characters that already exist, as the import, export,
// pre-rolled and character-select menus show them: character files, the
// party of a saved game, and the saved games of the load screen.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenLoad.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

namespace {

// These are string references, turned into the player's text by GameFetchText. GetStatisticsLine
// uses them as the labels in front of the six ability scores.
constexpr uint32_t kStrengthText = 0xF004BA;
constexpr uint32_t kDexterityText = 0xF003B3;
constexpr uint32_t kConstitutionText = 0xF003A1;
constexpr uint32_t kIntelligenceText = 0xF00407;
constexpr uint32_t kWisdomText = 0xF004DC;
constexpr uint32_t kCharismaText = 0xF0038B;

// The table that receives the field must be on top of the Lua stack when this is called, and it is
// on top again afterwards.
void ListSetField(lua_State* L, const char* key, const CString& text)
{
    lua_pushstring(L, text.GetString());
    // The string just pushed is at -1, so the table has moved to -2. lua_setfield pops the string
    // and leaves the stack as it was found.
    lua_setfield(L, -2, key);
}

CString ListSmallPortrait(const CGameSprite& sprite)
{
    // The portrait name is a fixed field that need not end in a zero when it fills its eight
    // characters. strnlen stops at eight, so a full name such as "ABCDEFGH" is taken whole without
    // reading into the next field.
    return CString(sprite.m_baseStats.m_portraitSmall, int(strnlen(sprite.m_baseStats.m_portraitSmall, 8)));
}

// The creature of a listed file, loaded for its entry and thrown away after.
class ListedCreature {
public:
    // The import registers a creature in the game and returns its id, with 0 for a file that could
    // not be loaded. Get() then returns null, and callers must test for that before using the
    // entry.
    ListedCreature(CVasGame& game, const CString& file, int32_t slot) : m_game(game)
    {
        const uint32_t id = game.ImportCharacter(file, nullptr, slot);
        m_id = id;
        m_sprite = id != 0 ? game.ResolveCreature(int32_t(id)) : nullptr;
    }
    // The registry entry goes first and the sprite is freed only when the registry reports
    // success. Freeing it after a failed Delete would leave the registry pointing at released
    // memory.
    ~ListedCreature()
    {
        if (m_sprite != nullptr && m_game.m_objectRegistry.Delete(m_id) == CGameObjectRegistry::kSuccess)
            delete m_sprite;
    }
    // The destructor removes and frees the creature, so a copy would do both twice. Copying is
    // ruled out for that reason.
    ListedCreature(const ListedCreature&) = delete;
    ListedCreature& operator=(const ListedCreature&) = delete;
    // The pointer is valid only while this object lives. Whatever a list entry needs must be
    // copied out before the object leaves scope.
    CGameSprite* Get() const { return m_sprite; }

private:
    CVasGame& m_game;
    uint32_t m_id = 0;
    CGameSprite* m_sprite = nullptr;
};

} // namespace

// The numbers come from the derived stats, so they are the scores with effects applied, not the
// base bytes of the file. The line ends in a newline, which lets the list builders append the
// class description directly.
CString CScreenCreateChar::GetStatisticsLine(CGameSprite* sprite)
{
    const CEffectiveStats& stats = sprite->m_derivedStats;
    const CString str = GameFetchText(kStrengthText), dex = GameFetchText(kDexterityText),
                  con = GameFetchText(kConstitutionText), intel = GameFetchText(kIntelligenceText),
                  wis = GameFetchText(kWisdomText), cha = GameFetchText(kCharismaText);
    char line[1024];
    // Strength has a second part only at 18. With 18 and an extra of 76 the score is shown as
    // 18\76, while 17, 19 or an 18 with an extra of 0 is shown as a plain number.
    if (stats.m_strength == 18 && stats.m_strengthExtra >= 1)
        std::snprintf(line, sizeof line, "%s %d\\%d, %s %d, %s %d, %s %d, %s %d, %s %d\n", str.GetString(),
                      int(stats.m_strength), int(stats.m_strengthExtra), dex.GetString(), int(stats.m_dexterity),
                      con.GetString(), int(stats.m_constitution), intel.GetString(), int(stats.m_intelligence),
                      wis.GetString(), int(stats.m_wisdom), cha.GetString(), int(stats.m_charisma));
    else
        std::snprintf(line, sizeof line, "%s %d, %s %d, %s %d, %s %d, %s %d, %s %d\n", str.GetString(),
                      int(stats.m_strength), dex.GetString(), int(stats.m_dexterity), con.GetString(),
                      int(stats.m_constitution), intel.GetString(), int(stats.m_intelligence), wis.GetString(),
                      int(stats.m_wisdom), cha.GetString(), int(stats.m_charisma));
    return CString(line);
}

// Joins name, class title and alignment with " - ". The flag only picks the lower-case or
// mixed-case form of the class title: the pre-rolled list asks for the first, the character-select
// list for the second.
CString CScreenCreateChar::GetNameLine(CGameSprite* sprite, bool lowerCase)
{
    const CRuleTables& rules = GameGetGame()->m_ruleTables;
    const uint8_t cls = sprite->m_liveType.GetClass();
    const uint32_t kit = uint32_t(sprite->GetKit());
    CString title;
    if (lowerCase)
        rules.GetClassStringLower(cls, kit, sprite->m_creatureFlags, title, sprite);
    else
        rules.GetClassStringMixed(cls, kit, sprite->m_creatureFlags, title, sprite);
    CString alignment;
    CRuleTables::GetAlignmentName(sprite->m_liveType.m_alignment, alignment);
    return sprite->GetName() + " - " + title + " - " + alignment;
}

CString CScreenCreateChar::GetClassDescription(CGameSprite* sprite)
{
    const CRuleTables& rules = GameGetGame()->m_ruleTables;
    const int32_t strref = rules.GetClassDescriptionStrref(sprite->m_liveType.GetClass(), uint32_t(sprite->GetKit()),
                                                           sprite->m_creatureFlags);
    // A reference of -1 means that there is no description. It is caught before the cast, which
    // would otherwise turn it into the largest unsigned number and ask for a text under it.
    return strref == -1 ? CString() : GameFetchText(uint32_t(strref));
}

// Copies the names of the current import list into a new Lua array and stores it under the given
// global name. A null list gives an empty table, so a menu doesn't keep showing the rows of an
// earlier list.
void CScreenCreateChar::PublishNameList(const char* global)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    lua_createtable(L, m_pImportList != nullptr ? int(m_pImportList->GetCount()) : 0, 0);
    int number = 1;
    for (POSITION at = m_pImportList != nullptr ? m_pImportList->GetHeadPosition() : nullptr; at != nullptr;) {
        lua_pushstring(L, m_pImportList->GetNext(at).GetString());
        // Lua arrays start at 1 while rows of the C++ list count from 0, so list row 0 becomes
        // entry 1. lua_rawseti pops the string and leaves the table on top for the next name.
        lua_rawseti(L, -2, number++);
    }
    lua_setglobal(L, global);
}

// Takes ownership of the list and frees the one held before. The caller must not delete the new
// list, nor pass in the list that is already held, because it would be freed and then kept.
void CScreenCreateChar::ReplaceImportList(CStringList* list)
{
    delete m_pImportList;
    m_pImportList = list;
    // A row number means nothing in another list. With -1 the first click on a row of the new list
    // selects it and cannot count as the second click that confirms.
    m_nImportListSelection = -1;
}

void CScreenCreateChar::ShowExportList(CGameSprite* sprite)
{
    (void)sprite;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    ReplaceImportList(game->ListCharacterFiles());
    PublishNameList("list_GUICG_21_2");
    // The name edit starts empty each time the export list is shown.
    CreateCharLuaSetGlobalText("chargenExportCharacterEdit", CString());
}

// Where the names come from depends on m_nImportSource. Sources 0 and 2 fill the list on this
// screen, while 1, 3 and 4 hand over to the load screen, where a saved game is picked first.
void CScreenCreateChar::ShowImportList()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    switch (m_nImportSource) {
    case 0:
        ReplaceImportList(game->ListCharacterFiles());
        PublishNameList("list_GUICG_20_2");
        break;
    case 2:
        // When the party import has no names to give, the old list and the published table stay as
        // they are. Otherwise the returned list passes into the ownership of this screen.
        if (CStringList* names = m_cPartyImport.GetCharacterNames(0)) {
            ReplaceImportList(names);
            PublishNameList("list_GUICG_20_2");
        }
        break;
    case 1:
    case 3:
    case 4:
        if (CScreenLoad* load = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenLoad : nullptr) {
            // The load screen is given its mode before the engine switches to it. The mode depends
            // on whether the present engine state is kModeImport, so it has to be read before
            // SelectEngine.
            load->RefreshForMode(GetEngineState() == kModeImport ? CScreenLoad::kModeImportNewGame
                                                                 : CScreenLoad::kModeImport);
            SelectEngine(load);
        }
        // Source 3 counts once: after this call it has become 1, even if there was no load screen
        // to switch to.
        if (m_nImportSource == 3)
            m_nImportSource = 1;
        break;
    default:
        break;
    }
}

void CScreenCreateChar::GetImportableCharacters()
{
    CVasGame* game = GameGetGame();
    lua_State* L = PellixGetLua();
    if (game == nullptr || L == nullptr)
        return;
    ReplaceImportList(game->ListCharacterFiles());
    lua_newtable(L);
    int number = 1, row = 0;
    // The row is advanced in the loop header, so names skipped with continue are counted too. The
    // slot worked out from the row therefore follows the position in the list, not the number of
    // entries shown.
    for (POSITION at = m_pImportList->GetHeadPosition(); at != nullptr; ++row) {
        const CString file = m_pImportList->GetNext(at);
        if (file.IsEmpty())
            continue;
        // The slot wraps at 256: row 250 with a base of 10 gives 260 % 256 = 4. The creature lives
        // for one pass of the loop, so the files are loaded one at a time and released again on
        // the continue path as well.
        ListedCreature creature(*game, file, (row + m_nPrerollBase) % 256);
        CGameSprite* sprite = creature.Get();
        if (sprite == nullptr)
            continue;
        lua_newtable(L);
        ListSetField(L, "name", GetNameLine(sprite, true));
        ListSetField(L, "description", GetStatisticsLine(sprite) + GetClassDescription(sprite));
        ListSetField(L, "image", ListSmallPortrait(*sprite));
        ListSetField(L, "file", file);
        // The number moves on only when an entry was built. Files that are skipped leave no hole,
        // which matters because Lua's length of an array with holes is not reliable.
        lua_rawseti(L, -2, number++);
    }
    lua_setglobal(L, "prerollCharacters");
}

void CScreenCreateChar::ShowCharacterSelectList()
{
    CVasGame* game = GameGetGame();
    lua_State* L = PellixGetLua();
    if (game == nullptr || L == nullptr)
        return;
    ReplaceImportList(game->ListCharacterFiles());
    // The setting defaults to 1, so without an entry in the settings the description is the class
    // text alone. With 0 the ability scores are put in front of it.
    const bool shortText = GetPrivateProfileInt("Program Options", "Short Pregen Description", 1) != 0;
    lua_newtable(L);
    int number = 1, row = 0;
    for (POSITION at = m_pImportList->GetHeadPosition(); at != nullptr;) {
        // GetNext moves the position on to the following name. The position of this name is kept
        // because RemoveAt needs it if the file turns out not to load.
        const POSITION here = at;
        const CString file = m_pImportList->GetNext(at);
        if (file.IsEmpty()) {
            // An empty name stays in the list, so it uses up a row although it gets no entry.
            ++row;
            continue;
        }
        ListedCreature creature(*game, file, 0);
        CGameSprite* sprite = creature.Get();
        if (sprite == nullptr) {
            // The row goes, so the entries' ids stay the rows of the list.
            m_pImportList->RemoveAt(here);
            // The row is not advanced here. With files A, B and C where B fails to load, A has id
            // 0, B is removed and C gets id 1, which is also its place in the shortened list.
            continue;
        }
        lua_newtable(L);
        // The id is the row in m_pImportList counted from 0, while the entry's own place in the
        // Lua array counts from 1. The two also drift apart after an empty name, so the id is what
        // must be used to find the file.
        lua_pushnumber(L, row);
        lua_setfield(L, -2, "id");
        ListSetField(L, "name", GetNameLine(sprite, false));
        ListSetField(L, "desc", shortText ? GetClassDescription(sprite) : GetStatisticsLine(sprite) + GetClassDescription(sprite));
        ListSetField(L, "portrait", ListSmallPortrait(*sprite));
        lua_rawseti(L, -2, number++);
        ++row;
    }
    lua_setglobal(L, "character_select");
}

// The first click on a row selects it, and a click on the row already selected acts as the done
// button. Without a character being created the click is ignored.
void CScreenCreateChar::OnCharacterImportItemSelect(int32_t row)
{
    if (Character() == nullptr)
        return;
    if (row == m_nImportListSelection)
        OnDoneButtonClick();
    else
        m_nImportListSelection = row;
}
