// Arbitrary bytes as a creature file, once as a resource (signature tested)
// and once as an image embedded in a save or an area (not tested): every
// table, every usable record and every memorised range inside the table,
// then the same image read into a creature. The input's first bytes are
// also taken as a saved game's party entry (read without placing) and as an
// area's actor record, applied to that creature. Last the image is read
// into a creature of a started game and exported to the menus' table, so
// that any class, alignment, icon or statistic the file holds reaches the
// export.

#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzLua.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/creature/CCreatureFileReader.h"
#include "tarvon/creature/CGameSprite.h"

#include <algorithm>
#include <cstring>

namespace {

struct Quiet {
    Quiet() { PellixLogSetEcho(false); }
};

volatile uint32_t g_sink;

void Visit(const CCreatureFileReader& r)
{
    if (!r.IsValid())
        return;
    uint32_t sum = r.GetHeader().m_baseStats.m_flags;
    for (uint32_t i = 0; i < r.m_knownSpells.GetCount(); ++i) {
        const CCreatureFileKnownSpell spell = r.m_knownSpells[i];
        if (r.IsKnownSpellUsable(spell))
            sum += uint8_t(spell.m_spellId[7]);
    }
    for (uint32_t i = 0; i < r.m_memorizationLevels.GetCount(); ++i) {
        const CCreatureFileMemorizedSpellLevel level = r.m_memorizationLevels[i];
        if (!r.IsLevelUsable(level) || !r.IsMemorizedRangeInside(level))
            continue;
        // Bounded so a huge but valid range does not time the target out.
        for (uint32_t j = 0; j < level.m_nMemorizedSpells && j < 64; ++j)
            sum += r.m_memorizedSpells[level.m_firstMemorizedSpell + j].m_flags;
    }
    for (int i = 0; i < CCreatureFileReader::kSlotEntries; ++i) {
        const uint16_t entry = r.GetSlotEntry(i);
        if (entry < r.m_items.GetCount())
            sum += r.m_items[entry].m_flags;
    }
    const uint8_t* effects = r.GetEffectData();
    for (uint32_t i = 0; i < r.GetEffectCount(); ++i)
        sum += effects[size_t(i) * r.GetEffectRecordSize() + r.GetEffectRecordSize() - 1];
    g_sink = sum;
}

// The export with the menus' characters and t, as the menu scripts make
// them; the table is emptied again so the state does not grow.
void ExportToMenus(CGameSprite& creature)
{
    lua_State* L = FuzzSharedLua();
    if (luaL_dostring(L, "characters = {} function t(key) return key end") != LUA_OK) {
        lua_pop(L, 1);
        return;
    }
    creature.UpdateLuaCharacterTable();
    lua_pushnil(L);
    lua_setglobal(L, "characters");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Quiet quiet;
    Visit(CCreatureFileReader(data, uint32_t(size), "FUZZ", true));
    Visit(CCreatureFileReader(data, uint32_t(size), "FUZZ", false));
    // And through the creature, twice so a second read replaces the first.
    CGameSprite sprite;
    sprite.Unmarshal(data, uint32_t(size), 5, "FUZZ", true);
    sprite.Unmarshal(data, uint32_t(size), 5, "FUZZ", false);
    sprite.Unmarshal(data, uint32_t(size), 5, "FUZZ", false);
    // The records are read from zero-padded copies of fixed size, as their
    // owners hand them over.
    uint8_t entry[CGameSprite::kPartyEntrySize] = {};
    std::memcpy(entry, data, std::min(size, sizeof(entry)));
    sprite.ReadPartyEntry(entry, 0, 0);
    CAreaFileActor record{};
    std::memcpy(&record, data, std::min(size, sizeof(record)));
    sprite.ApplyAreaActorRecord(record);

    FuzzGameScope scope;
    if (CVasGame* game = scope.Game()) {
        FuzzCreature held(*game);
        if (CGameSprite* creature = held.Get()) {
            creature->Unmarshal(data, uint32_t(size), 5, "FUZZ", false);
            held.Step(1);
        }
        if (CGameSprite* creature = held.Get())
            ExportToMenus(*creature);
    }
    return 0;
}
