// The buttons of the spell menus: a spell of `choose_spell` switched on or
// off for learning, and a known spell memorised once more or once less;
// each keeps the count still to choose in `chargen.extraSpells`.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/lua/PellixLua.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/creature/CGameSprite.h"

#include <lua.hpp>

#include <cstring>

namespace {

// Pushes row `row` of chargen.choose_spell (over chargen); false, with
// nothing pushed, when there is no such row.
bool SpellPushChoiceRow(lua_State* L, int32_t row)
{
    // On success three values stay on the stack, chargen, choose_spell and the row on top, and the
    // caller must pop all three.
    if (!CreateCharLuaPushTable(L))
        return false;
    lua_getfield(L, -1, "choose_spell");
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, row);
        if (lua_istable(L, -1))
            return true;
        lua_pop(L, 1);
    }
    // Reached with chargen and whatever choose_spell held still pushed; the row was popped above.
    lua_pop(L, 2);
    return false;
}

// The specialist flag of the named spell in book[level].
bool SpellIsSpecialistEntry(lua_State* L, const char* book, int level, const char* key)
{
    // Stays false when the book, the level or the spell is missing. Each value pushed is popped at
    // its own depth, so the caller's row is on top again afterwards.
    bool specialist = false;
    lua_getglobal(L, book);
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, level);
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, key);
            if (lua_istable(L, -1)) {
                lua_getfield(L, -1, "specialist");
                specialist = lua_toboolean(L, -1) != 0;
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return specialist;
}

CString SpellFieldText(lua_State* L, const char* field)
{
    lua_getfield(L, -1, field);
    // The strict type test turns a missing field or a number into an empty text. The copy is made
    // before the pop, after which Lua may free the string.
    const CString text = lua_type(L, -1) == LUA_TSTRING ? CString(lua_tostring(L, -1)) : CString();
    lua_pop(L, 1);
    return text;
}

bool SpellFieldFlag(lua_State* L, const char* field)
{
    lua_getfield(L, -1, field);
    const bool flag = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return flag;
}

void SpellSetExtraSpells(lua_State* L, int32_t count)
{
    // Works at any stack depth, as it pushes chargen itself and pops it again.
    if (!CreateCharLuaPushTable(L))
        return;
    lua_pushnumber(L, count);
    lua_setfield(L, -2, "extraSpells");
    lua_pop(L, 1);
}

} // namespace

// A toggle: with 2 spells to choose, switching one on leaves 1 and switching it off gives 2 again.
// With 0 left, a row that is off stays off.
void CScreenCreateChar::OnLearnMageSpellButtonClick(int32_t row)
{
    lua_State* L = PellixGetLua();
    // The row is pushed by the last test, so an early return leaves nothing on the stack.
    if (Character() == nullptr || L == nullptr || !SpellPushChoiceRow(L, row))
        return;
    const bool known = SpellFieldFlag(L, "known"), enabled = SpellFieldFlag(L, "enabled");
    const CString key = SpellFieldText(L, "key");
    // Read from spellBook, the global UpdateSpellChoiceLua points at the book in use; that has to
    // run before the button can tell a school spell.
    const bool specialist = SpellIsSpecialistEntry(L, "spellBook", m_nCurrentSpellLevel, key.GetString());
    // A spell known already is neither chosen nor given back.
    if (!known && enabled) {
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "enabled");
        ++m_nExtraSpells;
        if (specialist)
            --m_nSchoolSpellsChosen;
    } else if (!known && m_nExtraSpells > 0) {
        lua_pushboolean(L, 1);
        lua_setfield(L, -2, "enabled");
        --m_nExtraSpells;
        if (specialist)
            ++m_nSchoolSpellsChosen;
    }
    lua_pop(L, 3);
    // The member is the master count and the Lua field its copy, written even when the click
    // changed nothing.
    SpellSetExtraSpells(L, m_nExtraSpells);
}

void CScreenCreateChar::OnMemorizeMageSpellButtonClick(int32_t row, int32_t change)
{
    ChangeMemorised(row, change, true);
}

void CScreenCreateChar::OnMemorizePriestSpellButtonClick(int32_t row, int32_t change)
{
    ChangeMemorised(row, change, false);
}

// The sign of change picks memorising or forgetting. One call handles a single copy of the spell
// while the row's count moves by change, so the two stay in step for +1 and -1.
void CScreenCreateChar::ChangeMemorised(int32_t row, int32_t change, bool mage)
{
    lua_State* L = PellixGetLua();
    CGameSprite* sprite = Character();
    if (sprite == nullptr || L == nullptr || !SpellPushChoiceRow(L, row))
        return;
    const CString key = SpellFieldText(L, "key");
    lua_getfield(L, -1, "count");
    // A missing count reads as 0.
    const int32_t count = int32_t(lua_tonumber(L, -1));
    lua_pop(L, 1);
    const bool specialist = SpellIsSpecialistEntry(L, mage ? "mageSpells" : "priestSpells", m_nCurrentSpellLevel,
                                              key.GetString());
    // Spell levels count from 1 in the Lua books and from 0 in the sprite's lists.
    const int32_t levelIndex = m_nCurrentSpellLevel - 1;
    const CResRef name(key.GetString());
    const int32_t known = mage ? sprite->GetKnownSpellIndexMage(name, levelIndex)
                               : sprite->GetKnownSpellIndexPriest(name, levelIndex);
    bool done = false;
    // An index of -1 means the spell is not known on this level, and then neither branch runs.
    if (known != -1 && change > 0) {
        int32_t memorized = -1;
        done = (mage ? sprite->MemorizeSpellMage(levelIndex, known, memorized)
                     : sprite->MemorizeSpellPriest(levelIndex, known, memorized))
               != 0;
        if (done)
            --m_nExtraSpells;
    } else if (known != -1 && change < 0) {
        // Searches the memorised entries for the first copy of the spell and forgets that one. A
        // null entry ends the list.
        for (int n = 0; !done; ++n) {
            CCreatureFileMemorizedSpell* memorized =
                mage ? sprite->GetMemorizedSpellMage(levelIndex, n) : sprite->GetMemorizedSpellPriest(levelIndex, n);
            if (memorized == nullptr)
                break;
            // The id is read up to 8 characters and need not end in a zero, hence strnlen.
            if (CResRef(CString(memorized->m_spellId, int(strnlen(memorized->m_spellId, 8))).GetString()) != name)
                continue;
            done = (mage ? sprite->UnmemorizeSpellMage(levelIndex, n) : sprite->UnmemorizeSpellPriest(levelIndex, n))
                   != 0;
            if (!done)
                break;
            ++m_nExtraSpells;
        }
    }
    // The row and the school tally change after the sprite has accepted the change; a refusal
    // leaves both as they were.
    if (done) {
        lua_pushnumber(L, count + change);
        lua_setfield(L, -2, "count");
        if (specialist && mage)
            m_nSchoolSpellsMemorised = int16_t(m_nSchoolSpellsMemorised + change);
    }
    lua_pop(L, 3);
    SpellSetExtraSpells(L, m_nExtraSpells);
}
