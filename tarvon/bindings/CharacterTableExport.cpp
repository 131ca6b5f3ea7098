// The export of a creature's state into the menus' table characters[id]:
// the frame, the top-level values, the state icons and the party
// statistics; the record sheet, the class levels and the spell-book
// tables come from their own files.

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/bindings/CharacterTableEntries.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/CSpell.h"

#include <lua.h>

#include <cstdlib>
#include <cstring>

namespace {

// Rebuilds a creature's entry in the Lua global characters from its current state.
// UpdateLuaCharacterTable puts a fresh table under the creature's id and keeps it on top of the
// stack while the writers fill it one after another. A writer that opens a subtable pops it before
// returning, because the next one writes to whatever table is on top. Stored values come from
// m_baseStats and computed ones mostly from m_derivedStats, while the party shares also read the
// statistics of the other members.
constexpr uint32_t kFlagPlayerCharacter = 0x800;
// Pushed as this number, not as -1, for an alignment or gender outside its
// table.
constexpr int64_t kNoStrref = 4294967295LL;

bool IsDualWielding(CGameSprite& creature)
{
    // An empty slot, a shield or an item without a first ability rules dual wielding out. The
    // result decides whether the off-hand THAC0 and damage keys are written at all.
    CItem* offHand = creature.m_items[kExportOffHandSlot];
    if (offHand == nullptr)
        return false;
    const uint16_t type = offHand->GetItemType();
    return type != kExportItemTypeShield && offHand->GetAbility(0) != nullptr &&
           !creature.IsTwoHandedWeaponSelected(type);
}

int64_t AlignmentStrref(uint8_t alignment)
{
    // Only bytes whose two hex digits both lie between 1 and 3 have a text; any other, 0 included,
    // gives kNoStrref.
    switch (alignment) {
    case 0x11: return 0xF0043A;
    case 0x12: return 0xF0043B;
    case 0x13: return 0xF00439;
    case 0x21: return 0xF0045F;
    case 0x22: return 0xF004C7;
    case 0x23: return 0xF0045E;
    case 0x31: return 0xF00387;
    case 0x32: return 0xF00388;
    case 0x33: return 0xF00386;
    default: return kNoStrref;
    }
}

// The gender byte read signed, as the creature keeps it.
int64_t GenderStrref(int8_t gender)
{
    switch (gender) {
    case 1: return 0xF00455;
    case 2: return 0xF003E3;
    case 3: return 0xF002D1;
    case 4: return 0xF002C2;
    case 5: return 0xF00213;
    default: return kNoStrref;
    }
}

void WriteAttributes(lua_State* L, const CGameSprite& creature, const CEffectiveStats& stats)
{
    const CCreatureFileBaseStats& base = creature.m_baseStats;
    PushLuaNewField(L, "attr");
    const int32_t strength = stats.GetStat(36);
    // The extra value counts only at exactly 18, tested separately for the current and the base
    // score. A base of 18 with extra 50, raised to 19, exports extra 0 and extraBase 50.
    PushLuaAttribute(L, "str", 0xF004BA, strength, base.m_str, strength == 18 ? stats.GetStat(37) : 0,
                     base.m_str == 18 ? base.m_strExtra : 0);
    PushLuaAttribute(L, "dex", 0xF003B3, stats.GetStat(40), base.m_dex);
    PushLuaAttribute(L, "con", 0xF003A1, stats.GetStat(41), base.m_con);
    PushLuaAttribute(L, "int", 0xF00407, stats.GetStat(38), base.m_int);
    PushLuaAttribute(L, "wis", 0xF004DC, stats.GetStat(39), base.m_wis);
    PushLuaAttribute(L, "cha", 0xF0038B, stats.GetStat(42), base.m_cha);
    lua_pop(L, 1);
}

// Without the line breaks the texts start or end with.
CString Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// details and, after a blank line in the text, detailsOffhand.
void WriteSplitDetails(lua_State* L, const CString& text)
{
    // In "main\n\noff" the blank line is found at 4, so details is "main" and detailsOffhand
    // starts at 6 with "off". Only the first blank line splits; later ones stay in the second
    // part.
    const int blank = text.Find("\n\n");
    // detailsOffhand is then not set at all, so it reads as nil.
    if (blank < 0) {
        SetLuaText(L, "details", text);
        return;
    }
    SetLuaText(L, "details", text.Left(blank));
    SetLuaText(L, "detailsOffhand", text.Mid(blank + 2));
}

// The armor class, hit points, THAC0 and damage, each with its breakdown
// text, trimmed, in details.
void WriteCombatValues(lua_State* L, CGameSprite& creature, bool dualWielding)
{
    const CEffectiveStats& stats = creature.m_derivedStats;
    const CEffectiveStats& inForce = creature.GetActiveStats();
    CString armorText, hitPointText, thac0Text, damageText;
    // The four texts come back through references of one type, so a swapped pair would compile and
    // land under the wrong keys.
    BuildCombatDetailTexts(creature, armorText, hitPointText, thac0Text, damageText);
    // Trimming has to come before WriteSplitDetails: a text starting with a blank line would split
    // at 0 and leave details empty.
    armorText = Trimmed(armorText);
    hitPointText = Trimmed(hitPointText);
    thac0Text = Trimmed(thac0Text);
    damageText = Trimmed(damageText);

    PushLuaNewField(L, "AC");
    SetLuaNumber(L, "current", stats.GetStat(2));
    SetLuaNumber(L, "crushing", stats.GetStat(3));
    SetLuaNumber(L, "missile", stats.GetStat(4));
    SetLuaNumber(L, "piercing", stats.GetStat(5));
    SetLuaNumber(L, "slashing", stats.GetStat(6));
    SetLuaText(L, "details", armorText);
    lua_pop(L, 1);

    PushLuaNewField(L, "HP");
    // Current hit points are a stored value, while the maximum is a computed stat.
    SetLuaNumber(L, "current", creature.m_baseStats.m_hitPoints);
    SetLuaNumber(L, "max", stats.GetStat(1));
    SetLuaText(L, "details", hitPointText);
    lua_pop(L, 1);

    PushLuaNewField(L, "THAC0");
    SetLuaNumber(L, "current", creature.GetDisplayThac0());
    // Both corrections are subtracted, so a negative one raises the result: stats of 10, 2 and -3
    // give 11. This reads the active stats, not the derived ones used for the armor class.
    if (dualWielding)
        SetLuaNumber(L, "offhand", inForce.GetStat(7) - inForce.GetStat(85) - inForce.GetStat(151));
    WriteSplitDetails(L, thac0Text);
    lua_pop(L, 1);

    PushLuaNewField(L, "damage");
    SetLuaNumber(L, "min", creature.GetMinDamage(false));
    SetLuaNumber(L, "max", creature.GetMaxDamage(false));
    // Without an off-hand weapon these keys stay nil rather than 0, which lets a menu tell the
    // cases apart.
    if (dualWielding) {
        SetLuaNumber(L, "minOffhand", creature.GetMinDamage(true));
        SetLuaNumber(L, "maxOffhand", creature.GetMaxDamage(true));
    }
    WriteSplitDetails(L, damageText);
    lua_pop(L, 1);
}

// The same layout as the kit built in PushLuaSpellBook; the two have to stay in step.
uint32_t KitFromHeader(const CCreatureFileBaseStats& base)
{
    return uint32_t(base.m_kitHigh) << 16 | base.m_kitLow;
}

void WriteNamesAndLooks(lua_State* L, CGameSprite& creature, CVasGame& game)
{
    const CCreatureFileBaseStats& base = creature.m_baseStats;
    const CAIObjectType& type = creature.GetAIType();
    const CRuleTables& rules = game.m_ruleTables;
    // A name reference of 0xFFFFFFFF means there is no string to fetch, and the creature's own
    // name is used instead.
    SetLuaText(L, "name", base.m_name == 0xFFFFFFFF ? creature.GetName() : ExportText(base.m_name));
    CString title;
    rules.GetClassStringMixed(type.GetClass(), KitFromHeader(base), base.m_flags, title, &creature);
    SetLuaText(L, "class", title);
    SetLuaNumber(L, "race", rules.GetRaceSummaryStrref(type.m_race));
    SetLuaNumber(L, "alignment", AlignmentStrref(type.m_alignment));
    SetLuaNumber(L, "gender", GenderStrref(int8_t(type.m_gender)));
    // The party's gold, so the same figure appears in the table of each creature exported at that
    // moment.
    SetLuaNumber(L, "gold", game.GetPartyGold());
    PushLuaColorChoices(L, creature);
    // Written as a number, and 0 counts as true in Lua, so a script has to compare it with 1 or 0.
    SetLuaNumber(L, "PC", (base.m_flags & kFlagPlayerCharacter) != 0 ? 1 : 0);
    SetLuaNumber(L, "biography", creature.GetBiographyStrRef());
    SetLuaText(L, "kitDesc", GetKitDescriptionText(creature));
    // With no weapon item selected, weaponName is left out of the table.
    if (CItem* weapon = creature.GetSelectedWeaponItem())
        SetLuaText(L, "weaponName", ExportText(uint32_t(weapon->GetNameStrref())));
}

void WriteStatusEffects(lua_State* L, const CGameSprite& creature, const CRuleTables& rules)
{
    PushLuaNewField(L, "statusEffects");
    for (const CGameSprite::CPortraitIcon& icon : creature.m_portraitIcons) {
        // The id becomes a string key, so icon 12 is found at statusEffects["12"] and not at
        // statusEffects[12]. If two icons share an id, the later one replaces the earlier.
        const CString key = ExportDecimal(icon.m_id);
        // atoi turns a cell that does not start with a number into 0.
        const int64_t strref = std::atoi(rules.m_tabStatDesc.GetAt("DESCRIPTION", key));
        PushLuaStatusEffect(L, key, icon.m_cell.GetResRefStr(), strref, icon.m_sequence);
    }
    lua_pop(L, 1);
}

CString FavouriteSpellText(const CCreatureStatistics& record)
{
    // No favourite gives an empty text, whereas a favourite whose spell is not valid gives a
    // visible message. FavouriteWeaponText returns an empty text in both cases.
    const CResRef name = record.GetFavouriteSpell();
    if (!name.IsValid())
        return CString();
    const CSpell spell(name);
    if (!spell.IsValid())
        return CString("Bad spell resref");
    return ExportText(uint32_t(spell.GetNameStrref()));
}

// A sentence naming the favourite weapon by its item type; the token
// WEAPONNAME names the item.
CString FavouriteWeaponText(const CCreatureStatistics& record)
{
    const CResRef name = record.GetFavouriteWeapon();
    if (!name.IsValid())
        return CString();
    const CItem item(name);
    if (!item.IsValid())
        return CString();
    // The token must be set before the sentence is fetched below, and it keeps this value
    // afterwards.
    SetCharacterToken("WEAPONNAME", ExportText(uint32_t(item.GetNameStrref())));
    switch (item.GetItemType()) {
    case 5: return ExportText(0xF004D6);
    case 14: return ExportText(0xF004D8);
    case 31: return ExportText(0xF004D9);
    default: return ExportText(0xF004D7);
    }
}

// This creature's share of a party sum in whole percent, 0 of a sum of 0.
int64_t Share(uint32_t value, uint64_t sum)
{
    // Widening before the multiplication prevents a 32-bit overflow: 50,000,000 times 100 is
    // already past that range. The division rounds down, so 1 of 3 gives 33 and three equal shares
    // add up to 99.
    return sum == 0 ? 0 : int64_t(uint64_t(value) * 100 / sum);
}

void WritePartyStatistics(lua_State* L, CGameSprite& creature, CVasGame& game)
{
    const CCreatureStatistics& record = creature.m_statistics;
    // The order is chapter experience, chapter kills, game experience, game kills; the shares
    // below rely on the same order.
    uint64_t sums[4] = {};
    for (int32_t id : game.m_characterPortraits) {
        // An id of -1 is not looked up, and an id that resolves to no creature adds nothing to the
        // sums.
        const CGameSprite* member = id == -1 ? nullptr : game.ResolveCreature(id);
        if (member == nullptr)
            continue;
        sums[0] += member->m_statistics.m_nChapterKillsXPValue;
        sums[1] += member->m_statistics.m_nChapterKillsCount;
        sums[2] += member->m_statistics.m_nGameKillsXPValue;
        sums[3] += member->m_statistics.m_nGameKillsCount;
    }
    const CAIObjectType& type = creature.GetAIType();
    CString lower;
    game.m_ruleTables.GetClassStringLower(type.GetClass(), KitFromHeader(creature.m_baseStats),
                                          creature.m_baseStats.m_flags, lower, &creature);

    PushLuaNewField(L, "Stats");
    PushLuaStatEntry(L, "bestenemy", 11947, ExportText(record.GetMostPowerfulKill()), 0);
    CString time;
    game.GetWorldTimer()->GetTimeText(record.GetTimeInParty(), 0xF0023F, &time);
    PushLuaStatEntry(L, "timespent", 11948, time, 0);
    PushLuaStatEntry(L, "favspell", 11949, FavouriteSpellText(record), 0);
    PushLuaStatEntry(L, "favweapon", 11950, FavouriteWeaponText(record), 0);
    PushLuaStatEntry(L, "chapxpvalue", 11953, ExportDecimal(int32_t(record.m_nChapterKillsXPValue)), 0);
    PushLuaStatEntry(L, "chapkills", 11954, ExportDecimal(int32_t(record.m_nChapterKillsCount)), 0);
    // The game figures reuse the string references of the chapter figures, so only the keys tell
    // them apart.
    PushLuaStatEntry(L, "gamexpvalue", 11953, ExportDecimal(int32_t(record.m_nGameKillsXPValue)), 0);
    PushLuaStatEntry(L, "gamekills", 11954, ExportDecimal(int32_t(record.m_nGameKillsCount)), 0);
    const int64_t shares[4] = {Share(record.m_nChapterKillsXPValue, sums[0]),
                               Share(record.m_nChapterKillsCount, sums[1]),
                               Share(record.m_nGameKillsXPValue, sums[2]), Share(record.m_nGameKillsCount, sums[3])};
    // The share is passed as both current and base because the attribute shape carries both; extra
    // and extraBase are left at their defaults.
    PushLuaAttribute(L, "partychapxp", 11951, shares[0], shares[0]);
    PushLuaAttribute(L, "partychapkills", 11952, shares[1], shares[1]);
    PushLuaAttribute(L, "partygamexp", 11951, shares[2], shares[2]);
    PushLuaAttribute(L, "partygamekills", 11952, shares[3], shares[3]);
    lua_pop(L, 1);
}

} // namespace

void CGameSprite::UpdateLuaCharacterTable()
{
    lua_State* L = PellixGetLua();
    CVasGame* game = GameGetGame();
    // Returning here leaves any table exported earlier in place.
    if (L == nullptr || game == nullptr)
        return;
    const bool dualWielding = IsDualWielding(*this);
    // Remembering the height lets both later exits restore the stack with one call, however much
    // lies above it.
    const int top = lua_gettop(L);
    lua_getglobal(L, "characters");
    if (!lua_istable(L, -1)) {
        PellixLog("Character table: the global characters is not a table, creature %d not exported", m_id);
        lua_settop(L, top);
        return;
    }
    // A new table replaces the old one whole: keys this export does not
    // write are gone.
    lua_newtable(L);
    // The raw store takes one reference and the other stays on top for the writers. The table is
    // therefore already reachable through characters while it is being filled.
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, int(m_id));

    PushLuaEquipment(L, *this);
    PushLuaSpellBook(L, *this);
    // The field is bounded to eight bytes, as a portrait name of full length need not end in a
    // zero.
    SetLuaText(L, "portrait", CString(m_baseStats.m_portraitLarge, int(strnlen(m_baseStats.m_portraitLarge, 8))));
    WriteAttributes(L, *this, m_derivedStats);
    WriteCombatValues(L, *this, dualWielding);
    WriteNamesAndLooks(L, *this, *game);
    WriteStatusEffects(L, *this, game->m_ruleTables);
    WritePartyStatistics(L, *this, *game);
    PushLuaRecordSheet(L, *this);

    // Drops the character table and characters together; the new entry lives on because characters
    // refers to it.
    lua_settop(L, top);
    // A full collection frees the replaced table at once if nothing else refers to it. It walks
    // the whole Lua heap, so each export carries that cost.
    lua_gc(L, LUA_GCCOLLECT, 0);
}
