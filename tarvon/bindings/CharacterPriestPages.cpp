// The priest book's pages of the character table.

#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CSpell.h"

#include <lua.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr int kCharacterPriestLevels = 7;

// Display names by spell resource name, for one refresh: a priest lists
// the same few spells as known and as several memorised copies on each
// level, and each look-up otherwise asks for the spell's resource again.
using SpellNames = std::map<std::string, CString>;

// Sets record.resref and record.name for the spell of that resource name.
void SetCharacterSpellFields(lua_State* L, const char (&spellId)[8], SpellNames& names)
{
    const size_t length = strnlen(spellId, sizeof spellId);
    lua_pushlstring(L, spellId, length);
    lua_setfield(L, -2, "resref");
    std::string key(spellId, length);
    auto found = names.find(key);
    if (found == names.end()) {
        const CSpell spell{CResRef(key.c_str())};
        const int32_t strref = spell.GetNameStrref();
        CString name = strref >= 0 ? GameFetchText(uint32_t(strref)) : CString(key.c_str());
        found = names.emplace(std::move(key), std::move(name)).first;
    }
    const CString& name = found->second;
    lua_pushlstring(L, name.GetString(), size_t(name.GetLength()));
    lua_setfield(L, -2, "name");
}

} // namespace

// characters[id].priestSpells[level 1..7] = {slots = n, known = {{resref,
// name}...}, memorized = {{resref, name, ready}...}}: what the priest book
// draws, in the creature's own list order, so that a row's index is the
// index the book's operations take.
void PushLuaPriestPages(lua_State* L, CGameSprite& self)
{
    const CEffectiveStats& stats = self.GetActiveStats();
    SpellNames names;
    lua_newtable(L);
    for (int32_t level = 0; level < kCharacterPriestLevels; ++level) {
        lua_newtable(L);
        lua_pushinteger(L, stats.m_memorizedSpellsLevelDivine[level].m_nMemorizableSpellsAfterEffects);
        lua_setfield(L, -2, "slots");
        lua_newtable(L);
        for (int32_t n = 0; const CCreatureFileKnownSpell* known = self.GetKnownSpellPriest(level, n); ++n) {
            lua_newtable(L);
            SetCharacterSpellFields(L, known->m_spellId, names);
            lua_rawseti(L, -2, n + 1);
        }
        lua_setfield(L, -2, "known");
        lua_newtable(L);
        for (int32_t n = 0; const CCreatureFileMemorizedSpell* copy = self.GetMemorizedSpellPriest(level, n); ++n) {
            lua_newtable(L);
            SetCharacterSpellFields(L, copy->m_spellId, names);
            lua_pushboolean(L, (copy->m_flags & 1) != 0);
            lua_setfield(L, -2, "ready");
            lua_rawseti(L, -2, n + 1);
        }
        lua_setfield(L, -2, "memorized");
        lua_rawseti(L, -2, level + 1);
    }
    lua_setfield(L, -2, "priestSpells");
}

