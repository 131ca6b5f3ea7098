// The spells a new or levelled caster chooses and memorises, one spell
// level at a time: how many it may choose by class, the spell books
// `mageSpells` and `priestSpells`, the list `choose_spell` of `chargen`
// the choice and memorisation menus show, and the chosen spells learnt.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/rules/CSpell.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSpellMageLevels = 9;
constexpr int kSpellPriestLevels = 7;
constexpr uint32_t kChoiceInfoText = 0xF0012B;
constexpr uint32_t kMageMemoriseText = 0xF00505;
constexpr uint32_t kPriestMemoriseText = 0xF00506;
constexpr uint32_t kMemoriseLevelText = 0xF002A1;
constexpr uint32_t kChangeHelpText = 0xF00533;
constexpr uint32_t kMageHelpText = 0xF00531;
constexpr uint32_t kShamanHelpText = 0xF00532;
// Kit bits of a specialist school or wild magic, and of any mage kit.
constexpr uint32_t kSchoolKits = 0x80003FC0;
// Wider than kSchoolKits by the bit 0x20. A kit with that bit alone is matched against the spells'
// exclusions in UpdateSpellChoiceLua but earns no school bonus.
constexpr uint32_t kMageKits = 0x80003FE0;
constexpr uint32_t kWildMage = 0x80000000;
// The exclusion bit a bard's spells and a wild mage's school carry.
constexpr uint32_t kBardExcluded = 0x4000;

CString SpellIconOf(const CSpell& spell)
{
    char icon[9] = {};
    spell.GetIconResRef(reinterpret_cast<uint8_t*>(icon));
    // Reads at most 8 characters and stops earlier at a zero.
    return CString(icon, int(strnlen(icon, 8)));
}

CString SpellKnownName(const CCreatureFileKnownSpell& known)
{
    // A name that fills the whole field has no closing zero, so the length is bounded by the
    // field's size.
    return CString(known.m_spellId, int(strnlen(known.m_spellId, sizeof known.m_spellId)));
}

// A count table's cell by class level (rows) and spell level (columns);
// outside the table its default.
int32_t SpellCountCell(const C2DATable& table, int32_t classLevel, int32_t spellLevel)
{
    if (classLevel < 1 || spellLevel < 1 || spellLevel > table.GetColumnCount() || classLevel > table.GetRowCount())
        return std::atoi(table.GetDefault());
    // Levels count from 1 and table positions from 0, column first: class level 5 and spell level
    // 2 read column 1, row 4.
    return std::atoi(table.GetAtPosition(spellLevel - 1, classLevel - 1));
}

// The spell belongs to the caster's specialist school (a wild mage's: the
// spells of the exclusion bit 0x4000).
bool SpellIsSchoolSpell(const CSpell& spell, int32_t kit)
{
    // The low 16 bits of the kit give the index of its school. A spell of school 0 is ruled out
    // beforehand, so it cannot match by accident.
    if ((uint32_t(kit) & CScreenCreateChar::kNoKit) == 0 && kit != 0 && spell.GetSchool() != 0
        && spell.GetSchool() == FlagBitToIndex(kit & 0xFFFF))
        return true;
    // A negative kit has its top bit set, 0x80000000, the wild mage's.
    return kit < 0 && (spell.GetExclusionFlags() & kBardExcluded) != 0;
}

void SpellSetToken(const char* token, int32_t value)
{
    // Without the application object the token is left unset.
    if (g_pTarvonPellix == nullptr)
        return;
    CString text;
    text.Format("%d", int(value));
    g_pTarvonPellix->m_stringTable.m_tokens.SetAt(token, text.GetString());
}

void SpellSetNumber(lua_State* L, const char* key, double value)
{
    // The table must be on top of the stack; the value goes above it, which puts the table at -2,
    // and setfield removes the value again.
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void SpellSetText(lua_State* L, const char* key, const char* text)
{
    lua_pushstring(L, text);
    lua_setfield(L, -2, key);
}

// One row of choose_spell: key, enabled false, and known or count.
void SpellAppendChoice(lua_State* L, int number, const CString& key, const char* field, bool known, int count)
{
    lua_createtable(L, 0, 3);
    SpellSetText(L, "key", key.GetString());
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "enabled");
    // The field name also picks the type: "known" stores a boolean and ignores count, while
    // another name stores the number and ignores known.
    if (std::strcmp(field, "known") == 0)
        lua_pushboolean(L, known ? 1 : 0);
    else
        lua_pushnumber(L, count);
    lua_setfield(L, -2, field);
    lua_rawseti(L, -2, number);
}

// The icon with a last letter "A" or "C" made "B".
CString SpellGroundIcon(const CString& icon)
{
    CString ground = icon;
    const int last = ground.GetLength() - 1;
    // "ABC1C" becomes "ABC1B"; other endings, small letters and an empty name come back unchanged.
    if (last >= 0 && (ground[last] == 'A' || ground[last] == 'C'))
        ground.SetAt(last, 'B');
    return ground;
}

} // namespace

// One more than the table's cell, so a cell of 1 gives 2 choices. Neither the sprite nor the game
// is tested here; SetSpellChoiceCount does that before calling.
int32_t CScreenCreateChar::GetMageSpellChoiceCount(CGameSprite* sprite)
{
    const CRuleTables& rules = GameGetGame()->m_ruleTables;
    const uint8_t cls = sprite->m_liveType.GetClass();
    return SpellCountCell(rules.m_tabMxSplWiz, sprite->m_derivedStats.GetArcaneCasterLevel(cls), m_nCurrentSpellLevel) + 1;
}

int32_t CScreenCreateChar::GetBardSpellChoiceCount(CGameSprite* sprite)
{
    const CRuleTables& rules = GameGetGame()->m_ruleTables;
    const uint8_t cls = sprite->m_liveType.GetClass();
    // The row of the bard's table is the level GetThiefLevel returns for the class, with one added
    // to the cell as for a mage.
    return SpellCountCell(rules.m_tabMxSplBrd, sprite->m_derivedStats.GetThiefLevel(cls), m_nCurrentSpellLevel) + 1;
}

int32_t CScreenCreateChar::GetSorcererSpellChoiceCount(CGameSprite* sprite)
{
    const CRuleTables& rules = GameGetGame()->m_ruleTables;
    const uint8_t cls = sprite->m_liveType.GetClass();
    // The cell is taken as it stands, with nothing added, unlike the mage's and the bard's.
    return SpellCountCell(rules.m_tabSplSrcKn, sprite->m_derivedStats.GetArcaneCasterLevel(cls), m_nCurrentSpellLevel);
}

int32_t CScreenCreateChar::GetShamanSpellChoiceCount(CGameSprite* sprite)
{
    const CRuleTables& rules = GameGetGame()->m_ruleTables;
    const uint8_t cls = sprite->m_liveType.GetClass();
    // As for the sorcerer nothing is added, but the row is the divine caster level.
    return SpellCountCell(rules.m_tabSplShmKn, sprite->m_derivedStats.GetDivineCasterLevel(cls), m_nCurrentSpellLevel);
}

// Tells whether the level has a school spell at all, so the answer is 0 or 1 however many there
// are. Levels outside 1 to 9 give 0.
int32_t CScreenCreateChar::GetSchoolBonusSpells(int32_t level, CGameSprite* sprite)
{
    if (sprite == nullptr || level < 1 || level > kSpellMageLevels)
        return 0;
    const int32_t kit = sprite->GetKit();
    for (int n = 0; n < CRuleTables::kSpellsPerLevel; ++n) {
        const CSpell spell(CRuleTables::MakeWizardSpellResRef(level, n));
        if (spell.IsValid() && SpellIsSchoolSpell(spell, kit))
            return 1;
    }
    return 0;
}

void CScreenCreateChar::SetSpellChoiceCount(CGameSprite* sprite)
{
    // In the change mode the count and the tallies keep the values they had.
    if (m_nCreationMode == kModeChange || sprite == nullptr || GameGetGame() == nullptr)
        return;
    switch (sprite->m_liveType.GetClass()) {
    case 5:
        m_nExtraSpells = GetBardSpellChoiceCount(sprite);
        break;
    case 19:
        m_nExtraSpells = GetSorcererSpellChoiceCount(sprite);
        break;
    case 21:
        m_nExtraSpells = GetShamanSpellChoiceCount(sprite);
        break;
    default:
        m_nExtraSpells = GetMageSpellChoiceCount(sprite);
        // A specialist with a cell of 1 gets 1 + 1 = 2 choices, and 3 on a level that holds a
        // spell of the school.
        if ((uint32_t(sprite->GetKit()) & kSchoolKits) != 0)
            m_nExtraSpells += GetSchoolBonusSpells(m_nCurrentSpellLevel, sprite);
        break;
    }
    m_nSchoolSpellsChosen = 0;
    m_nSchoolSpellsMemorised = 0;
    m_strrefInfoTitle = int32_t(kChoiceInfoText);
    m_strrefInfoText = int32_t(kChoiceInfoText);
}

// Fixed numbers instead of the tables: 2 choices, 3 for a kit of kSchoolKits, and 0 unless the
// chosen dual class is 1.
void CScreenCreateChar::SetDualClassSpellCount(CGameSprite* sprite)
{
    if (sprite == nullptr || m_nChosenDualClass != 1) {
        m_nExtraSpells = 0;
        return;
    }
    m_nExtraSpells = 2;
    if ((uint32_t(sprite->GetKit()) & kSchoolKits) != 0) {
        ++m_nExtraSpells;
        m_nSchoolSpellsChosen = 0;
    }
}

// Leaves the new entry on top of the stack; the caller must store it, which also pops it.
void CScreenCreateChar::PushSpellEntry(lua_State* L, const CString& resref, int32_t name, int32_t description,
                                       bool hidden, const CString& icon, const CString& groundIcon, bool autopick,
                                       bool specialist, bool known)
{
    lua_createtable(L, 0, 8);
    SpellSetText(L, "resref", resref.GetString());
    SpellSetNumber(L, "name", name);
    SpellSetNumber(L, "desc", description);
    lua_pushboolean(L, hidden ? 1 : 0);
    lua_setfield(L, -2, "hidden");
    SpellSetText(L, "icon", icon.GetString());
    SpellSetText(L, "groundicon", groundIcon.GetString());
    lua_pushboolean(L, autopick ? 1 : 0);
    lua_setfield(L, -2, "autopick");
    lua_pushboolean(L, specialist ? 1 : 0);
    lua_setfield(L, -2, "specialist");
    lua_pushboolean(L, known ? 1 : 0);
    lua_setfield(L, -2, "known");
}

// Builds both books anew as tables of levels, each holding its spells by resource name.
// UpdateSpellChoiceLua and the button handlers read these globals, so this has to run before them.
void CScreenCreateChar::UpdateSpellBooksLua(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    lua_State* L = PellixGetLua();
    if (sprite == nullptr || game == nullptr || L == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    const int32_t kit = sprite->GetKit();
    for (const bool mage : {true, false}) {
        const int levels = mage ? kSpellMageLevels : kSpellPriestLevels;
        lua_createtable(L, levels, 0);
        for (int level = 1; level <= levels; ++level) {
            lua_newtable(L);
            for (int n = 0; n < CRuleTables::kSpellsPerLevel; ++n) {
                const CResRef name =
                    mage ? CRuleTables::MakeWizardSpellResRef(level, n) : CRuleTables::GetPriestSpellResRef(level, n);
                const CSpell spell(name);
                // Skips names that yield no valid spell, and spells whose own level differs from
                // the one they are listed under.
                if (name.GetResRefStr().IsEmpty() || !spell.IsValid() || spell.GetLevel() != level)
                    continue;
                const uint32_t exclusion = spell.GetExclusionFlags();
                bool hidden = rules.IsSpellHidden(name) != 0;
                bool autopick = false;
                if (mage) {
                    // For a mage, a spell that shares an exclusion bit with m_nSpellKitFlags is
                    // hidden as well, so the offered list leaves it out.
                    hidden = hidden || (exclusion & uint32_t(m_nSpellKitFlags)) != 0;
                    // Hidden spells are not looked up, so they do not carry the autopick flag; the
                    // search ends at the first match.
                    for (int row = 0; !hidden && !autopick && row < rules.m_tabSplAutoP.GetRowCount(); ++row)
                        autopick = rules.GetAutoPriestSpell(level, row) == name;
                }
                const CString icon = SpellIconOf(spell);
                PushSpellEntry(L, name.GetResRefStr(), spell.GetNameStrref(), spell.GetDescriptionStrref(), hidden,
                               icon, SpellGroundIcon(icon), autopick, mage && SpellIsSchoolSpell(spell, kit), false);
                // Moves the entry into the level's table, which is on top again for the next
                // spell.
                lua_setfield(L, -2, name.GetResRefStr().GetString());
            }
            lua_rawseti(L, -2, level);
        }
        // The old book is replaced once the new one is complete. A spellBook set earlier still
        // points at the old table until UpdateSpellChoiceLua runs again.
        lua_setglobal(L, mage ? "mageSpells" : "priestSpells");
    }
}

// Fills choose_spell from the current level of the book, leaving out hidden spells and those
// barred to the caster. The count shown is m_nExtraSpells, so SetSpellChoiceCount or
// SetDualClassSpellCount has to come first when it is to change.
void CScreenCreateChar::UpdateSpellChoiceLua(CGameSprite* sprite)
{
    lua_State* L = PellixGetLua();
    if (sprite == nullptr || GameGetGame() == nullptr || L == nullptr)
        return;
    const bool shaman = sprite->m_liveType.GetClass() == 21;
    const int levelIndex = m_nCurrentSpellLevel - 1;
    lua_getglobal(L, shaman ? "priestSpells" : "mageSpells");
    // Both names now refer to one table, not to a copy, so a change made through spellBook shows
    // in the book itself.
    lua_setglobal(L, "spellBook");
    if (!CreateCharLuaPushTable(L))
        return;
    SpellSetNumber(L, "currentSpellLevelChoice", m_nCurrentSpellLevel);
    lua_newtable(L);
    const int32_t kit = sprite->GetKit();
    // Class 19 and casters without a mage kit are tested against kNoKit. Otherwise the kit's own
    // bits count: with kit 0x40, a spell excluding 0x40 is dropped and one excluding 0x80 stays.
    const uint32_t kitFlags =
        (uint32_t(kit) & kMageKits) == 0 || sprite->m_liveType.GetClass() == 19 ? kNoKit : uint32_t(kit);
    const bool bard = sprite->m_liveType.HasClass(5);
    int offered = 0;
    lua_getglobal(L, "spellBook");
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, m_nCurrentSpellLevel);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            // lua_next visits the keys in no fixed order, so the rows are not sorted by name. It
            // needs the key left on the stack for the next turn, which is why each turn pops the
            // entry alone.
            while (lua_next(L, -2) != 0) {
                // The entry at -1, its key at -2.
                lua_getfield(L, -1, "hidden");
                const bool hidden = lua_toboolean(L, -1) != 0;
                lua_getfield(L, -2, "resref");
                const bool named = lua_type(L, -1) == LUA_TSTRING;
                const CString resref = named ? CString(lua_tostring(L, -1)) : CString();
                lua_pop(L, 2);
                if (named && !hidden) {
                    const CResRef name(resref.GetString());
                    const uint32_t exclusion = CSpell(name).GetExclusionFlags();
                    // A shaman is offered spells with the top exclusion bit clear that suit the
                    // alignment. Others must share no bit with the kit flags, and a bard is also
                    // refused the spells with bit 0x4000.
                    const bool offer =
                        shaman ? int32_t(exclusion) >= 0
                                     && CRuleTables::IsUsableByAlignment(exclusion, sprite->m_liveType.m_alignment) != 0
                               : (exclusion & kitFlags) == 0 && !(bard && (exclusion & kBardExcluded) != 0);
                    if (offer) {
                        const int32_t index = shaman ? sprite->GetKnownSpellIndexPriest(name, levelIndex)
                                                     : sprite->GetKnownSpellIndexMage(name, levelIndex);
                        // Works on a copy of the key: lua_tostring would turn a number into a
                        // string in place, and lua_next must find its key unchanged.
                        lua_pushvalue(L, -2);
                        const CString key = lua_type(L, -1) == LUA_TSTRING ? CString(lua_tostring(L, -1)) : resref;
                        lua_pop(L, 1);
                        // choose_spell lies below spellBook and its level.
                        lua_pushvalue(L, -5);
                        SpellAppendChoice(L, ++offered, key, "known", index != -1, 0);
                        lua_pop(L, 1);
                    }
                }
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // The book and its level are popped by now, so choose_spell is on top with chargen just below.
    lua_setfield(L, -2, "choose_spell");
    SpellSetNumber(L, "extraSpells", m_nExtraSpells);
    SpellSetToken("number", m_nExtraSpells);
    const bool change = m_nCreationMode == kModeChange;
    SpellSetText(L, "title", shaman ? "PRIEST_SCROLL_TITLE" : "MAGE_BOOK_LABEL");
    SpellSetNumber(L, "helpText", change ? kChangeHelpText : shaman ? kShamanHelpText : kMageHelpText);
    lua_pop(L, 1);
    // Runs once the list and the count stand in chargen, so the script finds both up to date.
    if (!change)
        GameLuaRun("autopickMageSpells()");
    // A tally of zero becomes 0 or 1, depending on whether the level has a school spell; another
    // value is kept.
    if (m_nSchoolSpellsChosen == 0)
        m_nSchoolSpellsChosen = int16_t(GetSchoolBonusSpells(m_nCurrentSpellLevel, sprite));
}

// Passes on the rows that are switched on. The rows keep their enabled flags, so a second call
// would add the same spells again.
void CScreenCreateChar::LearnChosenSpells(CGameSprite* sprite)
{
    lua_State* L = PellixGetLua();
    if (sprite == nullptr || L == nullptr || !CreateCharLuaPushTable(L))
        return;
    const bool shaman = sprite->m_liveType.GetClass() == 21;
    const int32_t levelIndex = m_nCurrentSpellLevel - 1;
    lua_getfield(L, -1, "choose_spell");
    if (lua_istable(L, -1)) {
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            lua_getfield(L, -1, "enabled");
            lua_getfield(L, -2, "key");
            // The key was pushed last and is at -1, with enabled at -2. A key that is not a string
            // is passed by.
            if (lua_toboolean(L, -2) && lua_type(L, -1) == LUA_TSTRING) {
                const CResRef name(lua_tostring(L, -1));
                if (shaman)
                    sprite->AddKnownSpellPriest(name, levelIndex);
                else
                    sprite->AddKnownSpellMage(name, levelIndex);
            }
            // Takes off the key, the flag and the row, so that choose_spell is on top for the next
            // index.
            lua_pop(L, 3);
        }
    }
    lua_pop(L, 2);
}

// Sets the number of spells to memorise and the title, but not the list. PublishMemorisation reads
// the number, so this has to run first.
void CScreenCreateChar::PrepareMageMemorisation(CGameSprite* sprite)
{
    if (sprite == nullptr)
        return;
    const CCreatureFileMemorizedSpellLevel* record = sprite->GetMemorizationLevel(1, uint16_t(m_nCurrentSpellLevel - 1));
    // A level without a memorisation record gives 0 spells to choose.
    m_nExtraSpells = record != nullptr ? record->m_nMemorizableSpells : 0;
    CString title;
    // On spell level 3 the title ends in " 3". The fetched texts are temporaries that live to the
    // end of this statement, long enough for Format.
    title.Format("%s: %s %d", GameFetchText(kMageMemoriseText).GetString(), GameFetchText(kMemoriseLevelText).GetString(),
                 int(m_nCurrentSpellLevel));
    CreateCharLuaSetText("title", title);
    SpellSetToken("number", m_nExtraSpells);
    m_nSchoolSpellsMemorised = 0;
}

// As for the mage, with the sprite's records of type 0. The school tally is left alone, since
// ChangeMemorised counts it for mages.
void CScreenCreateChar::PreparePriestMemorisation(CGameSprite* sprite)
{
    if (sprite == nullptr)
        return;
    const CCreatureFileMemorizedSpellLevel* record = sprite->GetMemorizationLevel(0, uint16_t(m_nCurrentSpellLevel - 1));
    m_nExtraSpells = record != nullptr ? record->m_nMemorizableSpells : 0;
    CString title;
    title.Format("%s: %s %d", GameFetchText(kPriestMemoriseText).GetString(),
                 GameFetchText(kMemoriseLevelText).GetString(), int(m_nCurrentSpellLevel));
    CreateCharLuaSetText("title", title);
    SpellSetToken("number", m_nExtraSpells);
}

void CScreenCreateChar::UpdateMageMemorisationLua(CGameSprite* sprite)
{
    PublishMemorisation(sprite, true);
}

void CScreenCreateChar::UpdatePriestMemorisationLua(CGameSprite* sprite)
{
    PublishMemorisation(sprite, false);
}

// Lists the known spells of the level with a count of 0 each, whatever the sprite has memorised
// already. A second call sets the rows that ChangeMemorised has counted up back to 0.
void CScreenCreateChar::PublishMemorisation(CGameSprite* sprite, bool mage)
{
    lua_State* L = PellixGetLua();
    if (sprite == nullptr || L == nullptr || !CreateCharLuaPushTable(L))
        return;
    SpellSetNumber(L, "currentSpellLevelChoice", m_nCurrentSpellLevel);
    lua_newtable(L);
    int listed = 0;
    const int32_t levelIndex = m_nCurrentSpellLevel - 1;
    for (int n = 0;; ++n) {
        CCreatureFileKnownSpell* known =
            mage ? sprite->GetKnownSpellMage(levelIndex, n) : sprite->GetKnownSpellPriest(levelIndex, n);
        // A null entry marks the end of the known spells; with none known, choose_spell is an
        // empty table.
        if (known == nullptr)
            break;
        SpellAppendChoice(L, ++listed, SpellKnownName(*known), "count", false, 0);
    }
    lua_setfield(L, -2, "choose_spell");
    // A mage is never asked for more spells than it knows on the level.
    if (mage)
        m_nExtraSpells = std::min(m_nExtraSpells, listed);
    // Written after the limit above: a mage with 4 slots and 3 known spells is asked for 3, while
    // a priest in the same case is asked for 4.
    SpellSetNumber(L, "extraSpells", m_nExtraSpells);
    lua_pop(L, 1);
}
