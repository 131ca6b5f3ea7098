// The record sheet of a character: the table proficiencies, which the menus
// list item by item with their help texts, and the one long record text
// built alongside it and stored as its details.

#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/bindings/CharacterTableEntries.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/script/CAIScript.h"

#include <lua.h>

#include <cstdlib>
#include <string>

namespace {

// Fills two outputs in one pass over a creature: the Lua table proficiencies, and a long text that
// is stored last as its field details. PushLuaRecordSheet drives the work and hands the same
// record string by reference to the Write helpers, so their call order is the order of the text.
// The helpers write to the table on top of the stack, and those that open a subtable pop it again
// before returning. The to-hit modifier and the saving throw adjustment read the active
// statistics, where the skill, ability and resistance lines read m_derivedStats.
constexpr uint32_t kStateDead = 0x800;
constexpr uint32_t kStateHasted = 0x8000;
constexpr uint32_t kStateSaveDrop = 0x400000;
constexpr uint32_t kItemFlagNoOffHandCount = 0x2000;
constexpr int32_t kScriptLevelPlayer = 4;

// "label: n" under the label of a string reference.
CString Labelled(uint32_t strref, int32_t value)
{
    return ExportFormat("%s: %d", ExportText(strref).GetString(), value);
}

// The to-hit modifier the sheet's THAC0 lines take off: from the state
// flags and stat 151 of the statistics in force, and whether the selected
// weapon's ability in use is ranged.
int32_t ToHitModifier(const CGameSprite& creature)
{
    const CEffectiveStats& inForce = creature.GetActiveStats();
    const uint32_t flags = inForce.m_stateFlags;
    // The amounts add up and are later subtracted from stat 7. With flags 0x2 and 0x10 set, an
    // ability of type 1 and stat 151 at 1, the result is 2 + 4 + 1 = 7.
    int32_t m = (flags & 0x2) != 0 ? 2 : 0;
    CItem* weapon = creature.GetSelectedWeaponItem();
    const uint8_t* ability = weapon != nullptr ? weapon->GetAbility(creature.m_nSelectedWeaponAbility) : nullptr;
    // Without a weapon or an ability at that index the type is 0, which is not 2, so flag 0x10
    // still adds its 4.
    const uint8_t abilityType = ability != nullptr ? ability[0] : 0;
    if (abilityType != 2 && (flags & 0x10) != 0)
        m += 4;
    return m + inForce.GetStat(151);
}

// Decides between one THAC0 line and two. The off-hand item must not be a shield and needs an
// ability at the index selected for the main weapon; the selected weapon must exist and lack flag
// 0x2000.
bool IsTwoHandCase(CGameSprite& creature)
{
    CItem* offHand = creature.m_items[kExportOffHandSlot];
    CItem* weapon = creature.GetSelectedWeaponItem();
    return offHand != nullptr && offHand->GetItemType() != kExportItemTypeShield &&
           offHand->GetAbility(creature.m_nSelectedWeaponAbility) != nullptr && weapon != nullptr &&
           (weapon->GetFlags() & kItemFlagNoOffHandCount) == 0;
}

CString AttacksText(const CGameSprite& creature)
{
    const int32_t n = creature.m_derivedStats.GetStat(8);
    const bool hasted = (creature.m_derivedStats.m_stateFlags & kStateHasted) != 0;
    // Stat 8 is a code: up to 5 it is the number of attacks, and from 6 on it stands for halves,
    // so 6 gives "1/2", 7 gives "3/2" and 10 gives "9/2". The effect test keeps this plain form
    // even when the haste flag is set.
    if (!hasted || creature.m_equipedEffectList.HasEffect(1, 3))
        return n < 6 ? ExportDecimal(n) : ExportFormat("%d/2", 2 * n - 11);
    // Twice the plain rate, which makes the halves whole: 2 becomes 4, 6 ("1/2") becomes 1 and 7
    // ("3/2") becomes 3.
    return ExportDecimal(n <= 5 ? 2 * n : 2 * n - 11);
}

// The party's reputation; while no area exists (character creation) the
// starting reputation of the member in the highest occupied slot.
int32_t ShownReputation(CVasGame& game)
{
    // The game keeps the reputation in tenths, so a stored 115 shows as 11.
    int32_t r = game.m_nReputation / 10;
    if (game.GetVisibleArea() != nullptr)
        return r;
    // The loop does not stop at the first member found: a later slot replaces an earlier one. If
    // no slot resolves, the party's value stands.
    for (int32_t slot = 0; slot < CVasGame::kPartySlots; ++slot)
        if (CGameSprite* member = game.ResolveCreature(game.m_characters[slot]))
            r = game.m_ruleTables.GetStartingReputation(member->m_startType.m_alignment);
    return r;
}

// The column name is looked up in the thief skill scale and decides whether the row is shown at
// all; stat supplies the value, while label and help are string references.
struct ThiefSkillRow {
    const char* column;
    uint32_t label;
    int32_t stat;
    uint32_t help;
};

constexpr ThiefSkillRow kThiefSkills[] = {
    {"OPEN_LOCKS", 0xF0046C, 26, 0xF001B9},      {"FIND_TRAPS", 0xF003EB, 28, 0xF0013A},
    {"PICK_POCKETS", 0xF0046E, 29, 0xF001BE},    {"MOVE_SILENTLY", 0xF0045A, 27, 0xF001B3},
    {"HIDE_IN_SHADOWS", 0xF003FB, 135, 0xF00172}, {"DETECT_ILLUSION", 0xF003B2, 136, 0xF00139},
    {"SET_TRAPS", 0xF004A3, 137, 0xF001CA},
};

// Builds the list class_skills on top of the stack and its lines of the
// record text.
class SkillList {
public:
    // Keeps a reference to the caller's text, so the list must not outlive that string. The Lua
    // table that takes the entries has to be on top of the stack at each Add.
    SkillList(lua_State* L, CString& record) : m_L(L), m_record(record) {}
    void Add(const CString& line, const CString& current, uint32_t strref, uint32_t help = 0)
    {
        m_record += line;
        // Counting up before use starts the Lua list at 1. Skills that are skipped never reach
        // Add, so the positions have no gaps.
        PushLuaStatListEntry(m_L, ++m_count, strref, current, help);
    }

private:
    lua_State* m_L;
    CString& m_record;
    int64_t m_count = 0;
};

// Writes two rows, dice and crippling strike, when the alternative sneak attack option is on, and
// one multiplier row from stat 56 otherwise.
void AddSneakAttack(SkillList& list, CGameSprite& creature, const CVasGame& game)
{
    const CRuleTables& rules = game.m_ruleTables;
    const CEffectiveStats& stats = creature.m_derivedStats;
    if (const_cast<CVasGame&>(game).GetOptions()->m_bAltThiefSneakAttack) {
        const int32_t dice = rules.GetSneakAttackDice(creature.GetAIType(), stats, creature.GetKit());
        const int32_t crippling = rules.GetCripplingStrike(creature.GetAIType(), stats, creature.GetKit());
        // The list value starts with a space and the record line does not: three dice give " 3d6"
        // in the list and "label: 3d6" in the text.
        list.Add(ExportFormat("%s: %dd%d\n", ExportText(0xF00325).GetString(), dice, 6), ExportFormat(" %dd%d", dice, 6), 0xF00325);
        list.Add(ExportFormat("%s: %d\n", ExportText(0xF003A6).GetString(), crippling), ExportDecimal(crippling), 0xF003A6);
    } else {
        const int32_t multiplier = stats.GetStat(56);
        list.Add(ExportFormat("%s: x%d\n", ExportText(0xF0033C).GetString(), multiplier), ExportDecimal(multiplier), 0xF0033C);
    }
}

void WriteClassSkills(lua_State* L, CGameSprite& creature, CVasGame& game, CString& record)
{
    const CRuleTables& rules = game.m_ruleTables;
    const CEffectiveStats& stats = creature.m_derivedStats;
    const CAIObjectType& type = creature.GetAIType();
    const int32_t kit = creature.GetKit();
    PushLuaNewField(L, "class_skills");
    SkillList list(L, record);
    for (const ThiefSkillRow& skill : kThiefSkills) {
        // A zero scale means that the creature has no use of this skill, so neither the list nor
        // the text mentions it, whatever the stat holds.
        if (rules.GetThiefSkillScale(&creature, skill.column, 0) == 0)
            continue;
        const int32_t value = stats.GetStat(skill.stat);
        list.Add(ExportText(skill.label) + ": " + ExportDecimal(value) + "\n", ExportDecimal(value), skill.label, skill.help);
    }
    if (type.HasClass(4))
        AddSneakAttack(list, creature, game);
    if (type.HasClass(12)) {
        const CString enemy = ExportText(uint32_t(rules.GetHatedRaceNameStrref(creature.m_baseStats.m_racialEnemy)));
        list.Add(ExportFormat("%s: %s\n", ExportText(0xF003F9).GetString(), enemy.GetString()), enemy, 0xF003F9);
        // Kit bit 0x10000 gives a class 12 creature the sneak attack rows that class 4 gets above.
        if ((kit & 0x10000) != 0)
            AddSneakAttack(list, creature, game);
    }
    // Tests GetClass for equality, unlike the HasClass tests around it. Stat 55 is always listed
    // here, stat 57 only when both kit bits of 0x30 are clear.
    if (type.GetClass() == 6) {
        list.Add(ExportFormat("%s: %d\n", ExportText(0xF004C8).GetString(), stats.GetStat(55)), ExportDecimal(stats.GetStat(55)),
                 0xF004C8);
        if ((kit & 0x30) == 0)
            list.Add(ExportFormat("%s: %d\n", ExportText(0xF0043D).GetString(), stats.GetStat(57)),
                     ExportDecimal(stats.GetStat(57)), 0xF0043D);
    }
    if (type.HasClass(3))
        list.Add(ExportFormat("%s: %d\n", ExportText(0xF004C8).GetString(), stats.GetStat(55)), ExportDecimal(stats.GetStat(55)),
                 0xF004C8);
    lua_pop(L, 1);
}

CString ScriptName(CGameSprite& creature, const CRuleTables& rules)
{
    const CAIScript* script = creature.m_scripts[kScriptLevelPlayer];
    // Without a script at the player level the translated text is returned as it is; the cut and
    // the lower case below apply only to titles from the rule tables.
    if (script == nullptr)
        return GameLuaTranslate("CHARACTER_SCRIPT_NONE");
    CString title, description;
    rules.GetScriptDescription(script->m_resRef.GetResRefStr(), title, description);
    // Only the part before the first colon is kept: "Guard: ranged" becomes "guard".
    const int colon = title.Find(':');
    if (colon >= 0)
        title = title.Left(colon);
    title.MakeLowerUTF8();
    return title;
}

struct SaveRow {
    const char* key;
    uint32_t label;
    int32_t stat;
};

constexpr SaveRow kSaves[] = {
    {"saveDeath", 0xF0049C, 9},  {"saveWand", 0xF0049F, 10},  {"savePoly", 0xF0049D, 11},
    {"saveBreath", 0xF0049B, 12}, {"saveSpell", 0xF0049E, 13},
};

void WriteSavingThrows(lua_State* L, CGameSprite& creature, CString& record)
{
    record += ExportText(0xF004A0) + "\n";
    // The state flag is read from the active statistics, while the values it shifts come from
    // m_derivedStats.
    const int32_t adjustment = (creature.GetActiveStats().m_stateFlags & kStateSaveDrop) != 0 ? -4 : 0;
    // Matched with kSaves by position, so both have to keep the same order; a swapped row would
    // compare one save with the base of another.
    const uint8_t header[] = {creature.m_baseStats.m_saveDeath, creature.m_baseStats.m_saveWand,
                              creature.m_baseStats.m_savePoly, creature.m_baseStats.m_saveBreath,
                              creature.m_baseStats.m_saveSpell};
    CString lines;
    for (size_t i = 0; i < std::size(kSaves); ++i) {
        const int32_t value = creature.m_derivedStats.GetStat(kSaves[i].stat) + adjustment;
        // With a base of 14, a stat of 12 and the state flag set, value is 8: the text line reads
        // "label: 8 (-6)" and the Lua entry below "14 (8)".
        lines += FormatSavingThrow(kSaves[i].label, header[i], value);
        if (i + 1 < std::size(kSaves))
            lines += "\n";
        PushLuaStatEntry(L, kSaves[i].key, kSaves[i].label, ExportFormat("%d (%d)", header[i], value), 0);
    }
    // The lines carry no newline after the last one, so the record gets its own here while the
    // field savingThrows ends cleanly.
    record += lines + "\n";
    SetLuaText(L, "savingThrows", lines);
}

// The proficiency lines of a range of stats: name and a plus per point.
void WriteProficiencies(lua_State* L, CGameSprite& creature, const CRuleTables& rules, const int32_t* stats,
                        size_t count, const char* labelKey, const char* key, CString& record)
{
    CString lines;
    for (size_t i = 0; i < count; ++i) {
        const int32_t rating = creature.GetProficiency(stats[i]);
        // Ratings outside 1 to 19 are left out. The lower bound also keeps the size_t cast below
        // from turning a negative rating into a huge repeat count.
        if (rating < 1 || rating > 19)
            continue;
        if (!lines.IsEmpty())
            lines += "\n";
        lines += ExportText(uint32_t(rules.GetProficiencyNameStrref(stats[i]))) + " " +
                 CString(std::string(size_t(rating), '+').c_str());
    }
    // The heading goes into the text only when at least one line exists, but the Lua entry below
    // is written in both cases, with an empty text if there is none.
    if (!lines.IsEmpty())
        record += "\n" + GameLuaTranslate(labelKey) + "\n" + lines + "\n";
    PushLuaStatEntry(L, key, -1, lines, 0);
}

struct ArmorRow {
    const char* key;
    uint32_t label;
    int32_t stat;
};

constexpr ArmorRow kArmorMods[] = {
    {"crushingACMod", 0xF00327, 3}, {"missileACMod", 0xF00328, 4},
    {"piercingACMod", 0xF00329, 5}, {"slashingACMod", 0xF0032A, 6},
};

void WriteArmorModifiers(lua_State* L, const CEffectiveStats& stats, CString& record)
{
    bool any = false;
    // Looks through all rows first, because the heading must come before the lines and must not
    // appear when every modifier is 0.
    for (const ArmorRow& row : kArmorMods)
        any = any || stats.GetStat(row.stat) != 0;
    if (!any)
        return;
    record += "\n" + ExportText(0xF00337) + "\n";
    for (const ArmorRow& row : kArmorMods) {
        const int32_t value = stats.GetStat(row.stat);
        if (value == 0)
            continue;
        // The sign is always printed: a value of 2 reads "+2" and a value of -1 reads "-1".
        record += ExportFormat("%s: %+d", ExportText(row.label).GetString(), value) + "\n";
        PushLuaStatEntry(L, row.key, row.label, ExportFormat("%+d", value), 0);
    }
}

// A cell of the first row at a column position; outside it the default.
int32_t FirstRowCell(const C2DATable& table, int32_t column)
{
    return std::atoi(table.GetAtPosition(column, 0));
}

void WriteAbilityBonuses(lua_State* L, CGameSprite& creature, CVasGame& game, CString& record)
{
    const CRuleTables& rules = game.m_ruleTables;
    const CEffectiveStats& stats = creature.m_derivedStats;
    const CAIObjectType& type = creature.GetAIType();
    record += "\n" + ExportText(0xF00326) + "\n";
    PushLuaNewField(L, "ability");
    int64_t index = 0;
    // Adds one line to the ability list and, unless told otherwise, to the record. Both share the
    // running index, so the call order fixes the position in the list.
    auto add = [&](const CString& line, int64_t strref, bool inRecord = true) {
        if (inRecord)
            record += line + "\n";
        PushLuaStatListEntry(L, ++index, strref, line, 0);
    };
    // The same column is read from two tables, by stat 36 and by stat 37, and summed: 1 from the
    // first and 2 from the second give a bonus of 3.
    auto strength = [&](int column) {
        return CRuleTables::GetCellOfRow(rules.m_tabSTRMOD, stats.GetStat(36), column) +
               CRuleTables::GetCellOfRow(rules.m_tabSTRMODEX, stats.GetStat(37), column);
    };
    auto dexterity = [&](int column) { return CRuleTables::GetCellOfRow(rules.m_tabDEXMOD, stats.GetStat(40), column); };
    add(FormatSignedBonus(strength(0), 0xF004C2), 0xF004C2);
    add(FormatSignedBonus(strength(1), 0xF003A8), 0xF003A8);
    add(Labelled(0xF0046B, strength(2)), 0xF0046B);
    add(Labelled(0xF004DB, strength(3)), 0xF004DB);
    add(Labelled(0xF00336, dexterity(2)), 0xF00336);
    add(FormatSignedBonus(dexterity(1), 0xF00458), 0xF00458);
    add(FormatSignedBonus(dexterity(0), 0xF0047F), 0xF0047F);
    uint8_t current = 0, former = 0;
    type.GetDualClasses(&current, &former);
    int32_t hitPointBonus = 0, minRoll = 0;
    // When the two dual classes differ, the current one decides the bonus. If they are equal, as
    // when both stay 0, the creature's own class is used.
    rules.GetConHitPointBonus(current != former ? current : type.GetClass(), stats.GetStat(41), hitPointBonus,
                              minRoll);
    add(FormatSignedBonus(hitPointBonus, 0xF003FC), 0xF003FC);
    if (type.HasClass(1)) {
        // These two lines go into the Lua list only, with -1 as string reference; the record text
        // leaves them out.
        add(Labelled(0xF0052F, rules.GetMaxWizardSpellLevel(stats)), -1, false);
        add(Labelled(0xF00530, rules.GetMaxWizardSpellsPerLevel(stats)), -1, false);
    }
    if (type.HasClass(1) || type.HasClass(5))
        add(ExportText(0xF0043E) + ": " +
                ExportFormat("%d%%", CRuleTables::GetCellOfRow(rules.m_tabINTMOD, stats.GetStat(38), 0)),
            0xF0043E);
    const int32_t reputation = game.m_nReputation / 10;
    // Both tables hold one row with a column per score, the first column standing for score 1,
    // hence the -1. A cell of 2 for stat 42 and one of -1 for the reputation give +1.
    add(FormatSignedBonus(FirstRowCell(rules.m_tabRModCHR, stats.GetStat(42) - 1) +
                              FirstRowCell(rules.m_tabRModRep, reputation - 1),
                          0xF00480),
        0xF00480);
    if (type.HasClass(3) || type.HasClass(11) || type.HasClass(21) || type.HasClass(12) || type.HasClass(6)) {
        int32_t bonus = 0;
        // Asks for level 1 first: without a bonus there, neither the heading nor any level line is
        // written, even for these classes.
        rules.GetMaxPriestSpells(type, stats, 1, bonus);
        if (bonus > 0) {
            record += "\n" + ExportText(0xF00475) + "\n";
            // The heading takes a list position of its own and the levels follow it directly: with
            // the heading at 12, level 1 goes to 13 and level 2 to 14.
            const int64_t heading = ++index;
            PushLuaStatListEntry(L, heading, 0xF00475, ExportText(0xF00475), 0);
            // At most seven levels, each while the wisdom gives a bonus.
            for (int32_t level = 1; level <= 7 && bonus > 0; ++level) {
                // Set before the label is fetched, in each pass, so that a label using this token
                // shows the level being written and not the one before.
                SetCharacterToken("SPELLLEVEL", ExportDecimal(level));
                PushLuaStatListEntry(L, heading + level, 0xF00476,
                                     ExportFormat("%s: +%d", ExportText(0xF00476).GetString(), bonus), 0);
                record += FormatSignedBonus(bonus, 0xF00476) + "\n";
                index = heading + level;
                // Fetches the bonus of the next level for the loop condition, so the first level
                // without a bonus ends the list.
                rules.GetMaxPriestSpells(type, stats, level + 1, bonus);
            }
        }
    }
    lua_pop(L, 1);
}

// Each stat listed here needs a case in GetResistanceLabelStrref, because its result is cast to an
// unsigned string reference without a test for -1.
constexpr int32_t kResistanceStats[] = {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 73, 74};

void WriteResistances(lua_State* L, const CEffectiveStats& stats, CString& record)
{
    record += "\n" + ExportText(0xF00485) + "\n";
    CString lines;
    for (int32_t stat : kResistanceStats)
        if (const int32_t value = stats.GetStat(stat); value != 0)
            lines += ExportFormat("%s: %d\n", ExportText(uint32_t(GetResistanceLabelStrref(stat))).GetString(), value);
    // If every resistance is 0, one fixed line takes the place of the list, so the section and the
    // field are never left without an entry.
    if (lines.IsEmpty())
        lines = ExportText(0xF00486) + "\n";
    record += lines;
    // Trimmed only after the record has taken the lines: the text needs the final newline, the Lua
    // field is stored without it.
    lines.TrimRight();
    SetLuaText(L, "resistances", lines);
}

} // namespace

CString FormatSavingThrow(uint32_t strref, int32_t base, int32_t value)
{
    if (value == base)
        return Labelled(strref, value);
    // The difference is value minus base, so a base of 15 and a value of 13 read "label: 13 (-2)".
    return ExportFormat("%s: %d (%+d)", ExportText(strref).GetString(), value, value - base);
}

CString FormatSignedBonus(int32_t value, uint32_t strref)
{
    // Zero is handled apart because "%+d" would print it as "+0".
    if (value != 0)
        return ExportFormat("%s: %+d", ExportText(strref).GetString(), value);
    return Labelled(strref, 0);
}

int32_t GetResistanceLabelStrref(int32_t stat)
{
    switch (stat) {
    case 14: return 0xF00489;
    case 15: return 0xF00487;
    case 16: return 0xF00488;
    case 17: return 0xF00484;
    case 18: return 0xF0048A;
    case 19: return 0xF0048D;
    case 20: return 0xF0048B;
    case 21: return 0xF0032A;
    case 22: return 0xF00327;
    case 23: return 0xF00329;
    case 24: return 0xF00328;
    case 73: return 0xF0048C;
    case 74: return 0xF0048E;
    default: return -1;
    }
}

CString FormatWeaponStyleBonus(int32_t style, int32_t rating)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return CString();
    // All eight start at 0, so a bonus that the look-up does not set adds no line.
    int32_t values[8] = {};
    game->m_ruleTables.GetWeaponStyleBonus(style, rating, &values[0], &values[1], &values[2], &values[3],
                                           &values[4], &values[5], &values[6], &values[7]);
    // Matched with values by position. The first two share one label, so a text may hold two lines
    // with the same name.
    static constexpr uint32_t kLabels[] = {0xF003A8, 0xF003A8, 0xF004BD, 0xF004BC,
                                           0xF00336, 0xF00458, 0xF004D4, 0xF003A7};
    CString text;
    for (int i = 0; i < 8; ++i)
        if (values[i] != 0)
            text += ExportFormat(values[i] > 0 ? "%s: %+d\n" : "%s: %d\n", ExportText(kLabels[i]).GetString(), values[i]);
    return text;
}

void PushLuaRecordSheet(lua_State* L, CGameSprite& creature)
{
    CVasGame* game = GameGetGame();
    // Leaves before anything is written, so the caller's table gets neither the class levels nor
    // proficiencies.
    if (game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    const CEffectiveStats& stats = creature.m_derivedStats;
    CString record;
    if ((stats.m_stateFlags & kStateDead) != 0)
        record += ExportText(0xF003AB) + "\n";
    // Has to run before proficiencies is opened: it writes classlevel and level into the table on
    // top of the stack, which at this point is still the caller's.
    record += PushLuaClassLevelInfo(L, creature) + "\n";
    PushLuaNewField(L, "proficiencies");
    record += ExportText(0xF00478) + "\n";
    const int32_t m = ToHitModifier(creature);

    const int32_t baseThac0 = creature.m_baseStats.m_thac0;
    record += Labelled(0xF00344, baseThac0) + "\n";
    PushLuaStatEntry(L, "baseTHAC0", 0xF00344, ExportDecimal(baseThac0), 0);
    // The shared modifier and the hand's own stat are both taken off stat 7: 15 with a modifier of
    // 2 and stat 84 at 3 gives 10. The left hand differs only in using stat 85.
    const int32_t right = stats.GetStat(7) - m - stats.GetStat(84);
    if (IsTwoHandCase(creature)) {
        const int32_t left = stats.GetStat(7) - m - stats.GetStat(85);
        record += Labelled(0xF004BD, right) + "\n";
        PushLuaStatEntry(L, "THAC0Right", 0xF004BD, ExportDecimal(right), 0);
        record += Labelled(0xF004BC, left) + "\n";
        PushLuaStatEntry(L, "THAC0Left", 0xF004BC, ExportDecimal(left), 0);
    } else {
        record += Labelled(0xF004BB, right) + "\n";
        // The single line has its own label in the text, but the Lua entry keeps the key and label
        // of the right hand. THAC0Left is not written in this case.
        PushLuaStatEntry(L, "THAC0Right", 0xF004BD, ExportDecimal(right), 0);
    }

    const CString attacks = AttacksText(creature);
    record += GameLuaTranslate("NUM_ATTACKS_LABEL") + ": " + attacks + "\n";
    PushLuaStatEntry(L, "numAttacks", 0xF00469, attacks, 0);

    record += Labelled(0xF0044D, stats.GetStat(25)) + "\n";
    PushLuaStatEntry(L, "lore", 0xF0044D, ExportDecimal(stats.GetStat(25)), 0);

    const int32_t reputation = ShownReputation(*game);
    const CString standing =
        ExportText(uint32_t(rules.GetReputationEntry(reputation))) + ExportFormat(" (%d)", reputation);
    record += ExportText(0xF00483) + ": " + standing + "\n";
    PushLuaStatEntry(L, "reputation", 0xF00483, standing, 0);

    WriteClassSkills(L, creature, *game, record);

    const CString script = ScriptName(creature, rules);
    SetLuaText(L, "currentScript", script);
    record += ExportFormat("%s: %s", ExportText(0xF00331).GetString(), script.GetString()) + "\n \n";

    WriteSavingThrows(L, creature, record);

    static constexpr int32_t kWeaponStats[] = {89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100,
                                               101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 115};
    static constexpr int32_t kStyleStats[] = {111, 112, 113, 114};
    // The same helper serves both ranges; the weapons come first, so their section stands above
    // the fighting styles in the text.
    WriteProficiencies(L, creature, rules, kWeaponStats, std::size(kWeaponStats), "PROFICIENCIES_LABEL", "weapons",
                       record);
    WriteProficiencies(L, creature, rules, kStyleStats, std::size(kStyleStats), "FIGHTING_STYLES_LABEL",
                       "fightingstyles", record);
    WriteArmorModifiers(L, stats, record);
    WriteAbilityBonuses(L, creature, *game, record);
    WriteResistances(L, stats, record);

    int32_t rating = 0;
    const int32_t style = creature.GetWeaponStyle(rating);
    // Below 1 there is no style to describe: the field weaponStyleBonus is not set and the text
    // gets no such section.
    if (style >= 1) {
        const CString bonus = FormatWeaponStyleBonus(style, rating);
        SetLuaText(L, "weaponStyleBonus", bonus);
        record += "\n" + ExportText(0xF004D5) + "\n" + bonus;
    }
    // Stored last, once every section has added its lines, and while proficiencies is still on top
    // of the stack; the pop then gives the caller its own table back.
    SetLuaText(L, "details", record);
    lua_pop(L, 1);
}
