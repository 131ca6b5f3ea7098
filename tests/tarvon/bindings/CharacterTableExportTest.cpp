// The export of a creature into the menus' table characters[id], through
// the real application: creatures from the data-kit creature writer, items
// and spells from their writers, rule tables from the table writer, and a
// self-naming talk table, so that every text shows the reference it came
// from. The menus' t returns its key; characters is made as the menu
// scripts make it.

#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/game/GameContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/bindings/BindingFixture.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace {

// Every engine string the export fetches.
const std::vector<uint32_t> kExportStrings = {
    0xF0023F, 0xF00325, 0xF00326, 0xF00327, 0xF00328, 0xF00329, 0xF0032A, 0xF00331, 0xF00336, 0xF00337,
    0xF0033C, 0xF00344, 0xF003A6, 0xF003A7, 0xF003A8, 0xF003AB, 0xF003C8, 0xF003D0, 0xF003D1, 0xF003F9,
    0xF003FC, 0xF00403, 0xF00404, 0xF0043D, 0xF0043E, 0xF00447, 0xF0044B, 0xF0044D, 0xF00458, 0xF0046B,
    0xF0046C, 0xF0046E, 0xF00475, 0xF00476, 0xF00478, 0xF0047F, 0xF00480, 0xF00483, 0xF00484, 0xF00485,
    0xF00486, 0xF00487, 0xF00488, 0xF00489, 0xF0048A, 0xF0048B, 0xF0048C, 0xF0048D, 0xF0048E, 0xF0049B,
    0xF0049C, 0xF0049D, 0xF0049E, 0xF0049F, 0xF004A0, 0xF004BB, 0xF004BC, 0xF004BD, 0xF004C2, 0xF004C8,
    0xF004CB, 0xF004D4, 0xF004D5, 0xF004D6, 0xF004D7, 0xF004DB, 0xF0052F, 0xF00530, 0xF00534, 0xF003EB,
};

// Gives the text the self-naming table holds for a reference, so an expected value can be written
// as the number of the string that should appear. Short references show as "#" and the number:
// name 3 reads "#3".
std::string Self(uint32_t strref)
{
    return SelfName(strref);
}

// The base creature of these tests: class 2 at level 5 with large and small portraits. It is
// returned by value, so a test changes only the fields it is about. The level matters to the
// tables: 5 picks row "5" of MXSPLPRS and makes column "6" of XPLEVEL the next threshold.
datakit::CreatureFile Fighter()
{
    datakit::CreatureFile file;
    file.name = 3;
    file.klass = 2;
    file.levels = {5, 0, 0};
    file.alignment = 0x11;
    file.gender = 1;
    file.portraitLarge = "PORTL";
    file.portraitSmall = "PORTS";
    return file;
}

// A melee weapon (type 20) of one ability, or a shield (type 12).
datakit::ItemFileData Weapon(uint32_t name, uint16_t type = 20)
{
    // Both names get the same reference, so R.weaponName reads "#7" for Weapon(7) whether or not
    // the item counts as identified. The one ability does 1d8.
    datakit::ItemFileData item;
    item.identifiedName = name;
    item.unidentifiedName = name;
    item.itemType = type;
    datakit::ItemAbilityRecord ability;
    ability.type = 1;
    ability.location = 1;
    ability.diceCount = 1;
    ability.diceSides = 8;
    item.abilities.push_back(ability);
    return item;
}

} // namespace

// A test first writes its items, spells and tables, then calls Creature, which starts the game and
// builds the creature, then Export, which fills the Lua global R, and last reads R through V.
// Tables written after the game has started are not part of that order, so keep the writers ahead
// of Start and Creature.
class CharacterTableExportTest : public CreatureAppTest {
protected:
    // The base set-up has to run first, because the strings are written into m_install. XPLEVEL
    // has one column per level, and the next threshold is the column after the current level: a
    // fighter of level 5 needs 32000, a mage of level 4 needs 20000.
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        WriteSelfNamingStrings(m_install, kExportStrings);
        datakit::TwoDAWriter xp("0");
        xp.Columns({"1", "2", "3", "4", "5", "6", "7", "8"});
        xp.Row("FIGHTER", {"0", "2000", "4000", "8000", "16000", "32000", "64000", "99999999"});
        xp.Row("MAGE", {"0", "2500", "5000", "10000", "20000", "40000", "60000", "90000"});
        xp.Row("THIEF", {"0", "1250", "2500", "5000", "10000", "20000", "40000", "70000"});
        Table("XPLEVEL", xp);
    }
    // The game, with the menus' t and characters in the Lua state.
    CVasGame& Start()
    {
        // The game comes before the Lua text, which defines its globals in the state the export
        // will use. Each call also replaces characters with an empty table, so records exported
        // earlier are dropped from it. Creature calls this too, which is why a test exports only
        // after building its creatures.
        CVasGame& game = Game();
        EXPECT_EQ(LuaRunText("characters = {} function t(key) return key end"), "");
        return game;
    }
    // Builds the creature and brings its derived stats up to date before anything is exported,
    // since several tests compare the record with m_derivedStats. EXPECT_NE does not stop the
    // function, hence the separate null check around the refresh.
    CGameSprite* Creature(const datakit::CreatureFile& file)
    {
        Start();
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        if (creature != nullptr) {
            creature->m_bStatsChanged = 1;
            creature->RefreshDerivedStats(1);
        }
        return creature;
    }
    // Exports the creature; the value of an expression over its record R.
    std::string Export(CGameSprite& creature)
    {
        // R is a Lua global and outlives this call, so V reads the record exported last. The
        // returned type is "table" when the export stored a record under the creature's id and
        // "nil" when it did not. Tests assert on it first, because indexing a nil R would fail in
        // every later expression.
        creature.UpdateLuaCharacterTable();
        EXPECT_EQ(LuaRunText("R = characters[" + std::to_string(creature.m_id) + "]"), "");
        return LuaValueText("type(R)");
    }
    // Results come back as text: numbers are compared as strings such as "32000", and a missing
    // field reads "nil", which differs from an empty text.
    static std::string V(const std::string& expression) { return LuaValueText(expression); }
    static std::string Token(const char* name)
    {
        // Tokens are the values put into a text's placeholders. They stay in the string table
        // after the text is made, so this shows what the most recent text that set the token used.
        // Read it before another export can overwrite it.
        CString value;
        GameGetStringTable()->m_tokens.Lookup(name, value);
        return value.GetString();
    }
};

TEST_F(CharacterTableExportTest, ShieldAndEmptyOffHandNeverDualWield)
{
    // The two swords and the shield have different names, so the weaponName check also proves that
    // the main hand was read and not the off hand: "#7" is expected even with SWORD2, "#8", in the
    // other hand.
    Item("SWORD", Weapon(7));
    Item("SWORD2", Weapon(8));
    Item("SHIELD", Weapon(9, 12));
    struct Case {
        const char* offHand;
        bool dual;
    } cases[] = {{nullptr, false}, {"SHIELD", false}, {"SWORD2", true}};
    for (const Case& c : cases) {
        datakit::CreatureFile file = Fighter();
        file.items = {{"SWORD"}};
        // Slots hold indexes into file.items. SWORD is item 0, and the off-hand item, pushed
        // second, is item 1.
        file.slots[9] = 0; // first weapon slot
        file.slots[38] = 0;
        if (c.offHand != nullptr) {
            file.items.push_back({c.offHand});
            file.slots[2] = 1; // off hand
        }
        CGameSprite* creature = Creature(file);
        ASSERT_EQ(Export(*creature), "table") << c.offHand;
        // Without a second weapon the off-hand fields must be absent, not 0, so a script can test
        // for nil to tell whether there is a second attack to show.
        const std::string present = c.dual ? "number" : "nil";
        EXPECT_EQ(V("type(R.THAC0.offhand)"), present) << c.offHand;
        EXPECT_EQ(V("type(R.damage.minOffhand)"), present) << c.offHand;
        EXPECT_EQ(V("type(R.damage.maxOffhand)"), present) << c.offHand;
        EXPECT_EQ(V("type(R.THAC0.detailsOffhand)"), c.dual ? "string" : "nil") << c.offHand;
        EXPECT_EQ(V("R.weaponName"), "#7") << c.offHand;
        // The expected maximum comes from the creature itself, so this checks that the export
        // passes the main hand's value on, not how the damage is worked out.
        EXPECT_EQ(V("R.damage.max"), std::to_string(creature->GetMaxDamage(false))) << c.offHand;
    }
}

TEST_F(CharacterTableExportTest, NamesAlignmentsAndGendersByTheirTables)
{
    // The second case has an alignment and a gender with no entry in their tables. The missing
    // reference is -1, but references are exported unsigned, so it reads 4294967295. The third
    // mixes a known alignment with an unknown gender, which shows that the two lookups fail
    // independently.
    struct Case {
        uint32_t name;
        uint8_t alignment, gender;
        std::string shownName, alignmentRef, genderRef;
    } cases[] = {
        {3, 0x12, 5, "#3", std::to_string(0xF0043B), std::to_string(0xF00213)},
        {3, 0x44, 6, "#3", "4294967295", "4294967295"},
        {0xFFFFFFFF, 0x33, 0xFF, "TESTCRE", std::to_string(0xF00386), "4294967295"},
    };
    for (const Case& c : cases) {
        datakit::CreatureFile file = Fighter();
        file.name = c.name;
        file.alignment = c.alignment;
        file.gender = c.gender;
        CGameSprite* creature = Creature(file);
        // A name reference of 0xFFFFFFFF has no text, and the export then shows m_sName. It is set
        // after the build, on the creature itself, because the file is given only the reference.
        if (c.name == 0xFFFFFFFF)
            creature->m_sName = "TESTCRE";
        ASSERT_EQ(Export(*creature), "table");
        EXPECT_EQ(V("R.name"), c.shownName);
        EXPECT_EQ(V("R.alignment"), c.alignmentRef);
        EXPECT_EQ(V("R.gender"), c.genderRef);
        // The large portrait is the one exported, under the plain key portrait; there is no
        // separate portraitLarge field.
        EXPECT_EQ(V("R.portrait"), "PORTL");
        EXPECT_EQ(V("R.portraitLarge"), "nil");
    }
}

TEST_F(CharacterTableExportTest, EachExportReplacesTheTableAndCollectsTheOldOne)
{
    Item("SWORD", Weapon(7));
    datakit::CreatureFile file = Fighter();
    file.items = {{"SWORD"}};
    file.slots[9] = 0;
    file.slots[38] = 0;
    CGameSprite* creature = Creature(file);
    ASSERT_EQ(Export(*creature), "table");
    EXPECT_EQ(V("R.weaponName"), "#7");
    // Marks the first record and makes it a key of a table with weak keys, which does not keep it
    // alive. R must be cleared because it is a strong reference; after that only characters[id]
    // holds the record, until the next export replaces it.
    ASSERT_EQ(LuaRunText("R.stale = 1 old = setmetatable({}, {__mode = 'k'}) old[R] = true R = nil"), "");
    // An empty quick-weapon slot selected.
    creature->SetSelectedWeapon(36, 0);
    lua_State* L = PellixGetLua();
    // The stack height is taken around the whole export, so one value left behind by any branch it
    // takes would make the two heights differ.
    const int top = lua_gettop(L);
    ASSERT_EQ(Export(*creature), "table");
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(V("R.weaponName"), "nil");
    EXPECT_EQ(V("R.stale"), "nil");
    // Only the weak table still named the old record: the collection at the
    // end of the export took it.
    EXPECT_EQ(V("next(old)"), "nil");
}

TEST_F(CharacterTableExportTest, WithoutATableCharactersNothingIsWritten)
{
    CGameSprite* creature = Creature(Fighter());
    // This has to follow Creature, whose call to Start would set characters back to a table. The
    // test calls the export directly because the Export helper would index characters, and
    // indexing the number 5 is an error in Lua.
    ASSERT_EQ(LuaRunText("characters = 5"), "");
    LogCapture log;
    creature->UpdateLuaCharacterTable();
    EXPECT_TRUE(log.Contains("characters is not a table"));
    EXPECT_EQ(V("characters"), "5");
}

TEST_F(CharacterTableExportTest, StatusEffectsCarryTheirFrameCellAndDescription)
{
    // Row 12 has "****" for its cell, so the icon falls back on the shared cell STATES and needs a
    // frame in it, 77. Row 30 names a cell of its own and uses frame 0.
    datakit::TwoDAWriter statDesc("-1");
    statDesc.Columns({"DESCRIPTION", "CEV_FILE"});
    statDesc.Row("12", {"40", "****"});
    statDesc.Row("30", {"41", "OWNCELL"});
    Table("STATDESC", statDesc);
    CGameSprite* creature = Creature(Fighter());
    creature->AddPortraitIcon(12);
    creature->AddPortraitIcon(30);
    ASSERT_EQ(Export(*creature), "table");
    // The keys of statusEffects are strings. In Lua '12' and 12 are different keys, so an
    // expression with the bare number would find nil.
    EXPECT_EQ(V("R.statusEffects['12'].current"), "77");
    EXPECT_EQ(V("R.statusEffects['12'].cev"), "STATES");
    EXPECT_EQ(V("R.statusEffects['12'].strRef"), "40");
    EXPECT_EQ(V("R.statusEffects['30'].current"), "0");
    EXPECT_EQ(V("R.statusEffects['30'].cev"), "OWNCELL");
    EXPECT_EQ(V("R.statusEffects['30'].strRef"), "41");
}

TEST_F(CharacterTableExportTest, StrengthExtrasOnlyAtEighteen)
{
    // The extra value counts only when the strength beside it is 18, judged separately for current
    // and base. In the third case the effect adds 1 to 17, so current is 18 and shows the stored
    // 50, while the base is still 17 and shows 0. The second case hides the same 50 in both
    // places.
    struct Case {
        uint8_t str, strExtra;
        int32_t strengthEffect;
        std::string current, extra, extraBase;
    } cases[] = {
        {18, 76, 0, "18", "76", "76"},
        {17, 50, 0, "17", "0", "0"},
        {17, 50, 1, "18", "50", "0"},
    };
    for (const Case& c : cases) {
        datakit::CreatureFile file = Fighter();
        file.str = c.str;
        file.strExtra = c.strExtra;
        if (c.strengthEffect != 0)
            file.effects = {{44, 1, 0, c.strengthEffect, 0, 0, 1000, ""}};
        CGameSprite* creature = Creature(file);
        ASSERT_EQ(Export(*creature), "table");
        EXPECT_EQ(V("R.attr.str.current"), c.current) << int(c.str);
        EXPECT_EQ(V("R.attr.str.base"), std::to_string(c.str));
        EXPECT_EQ(V("R.attr.str.extra"), c.extra) << int(c.str) << " " << c.strengthEffect;
        EXPECT_EQ(V("R.attr.str.extraBase"), c.extraBase) << int(c.str);
        EXPECT_EQ(V("R.attr.str.strRef"), std::to_string(0xF004BA));
        // The extra field belongs to strength alone among these two; on dexterity it is absent,
        // not 0.
        EXPECT_EQ(V("R.attr.dex.extra"), "nil");
    }
}

TEST_F(CharacterTableExportTest, PartyStatisticsShareTheSumsAndNameTheFavourites)
{
    datakit::ItemFileData club = Weapon(12);
    club.itemType = 5;
    Item("CLUB", club);
    CVasGame& game = Start();
    CGameSprite* first = Creature(Fighter());
    CGameSprite* second = Creature(Fighter());
    // The party sums run over the portrait slots, so both ids are entered once the creatures
    // exist. An id that finds no creature must be passed over without spoiling the sum.
    game.m_characterPortraits[0] = first->m_id;
    game.m_characterPortraits[1] = second->m_id;
    game.m_characterPortraits[2] = 999999; // resolves to nothing
    for (int i = 0; i < 30; ++i)
        first->m_statistics.CountKill(5, 0);
    for (int i = 0; i < 10; ++i)
        second->m_statistics.CountKill(5, 0);
    first->m_statistics.CountSpellUse(CResRef("NOSPELL"));
    first->m_statistics.CountWeaponUse(CResRef("CLUB"));
    ASSERT_EQ(Export(*first), "table");
    // The first creature has 30 of the 40 kills, 30 * 100 / 40 = 75, and the second 10 of 40,
    // which is 25. The own count, chapkills, stays a plain number and is not a percentage.
    EXPECT_EQ(V("R.Stats.partychapkills.current"), "75");
    EXPECT_EQ(V("R.Stats.partygamekills.base"), "75");
    EXPECT_EQ(V("R.Stats.partychapxp.current"), "0");
    EXPECT_EQ(V("R.Stats.chapkills.current"), "30");
    EXPECT_EQ(V("R.Stats.chapkills.strRef"), "11954");
    // No NOSPELL resource was written, so the favourite spell cannot be loaded and a fixed text
    // takes its place. CLUB does exist: its text is reference 0xF004D6, and the item's name goes
    // in through the WEAPONNAME token.
    EXPECT_EQ(V("R.Stats.favspell.current"), "Bad spell resref");
    EXPECT_EQ(V("R.Stats.favweapon.current"), Self(0xF004D6));
    EXPECT_EQ(Token("WEAPONNAME"), "#12");
    ASSERT_EQ(Export(*second), "table");
    EXPECT_EQ(V("R.Stats.partychapkills.current"), "25");
    // A creature that has used no spell or weapon gets empty texts in entries that still exist, so
    // a script can read current without testing for nil.
    EXPECT_EQ(V("R.Stats.favspell.current"), "");
    EXPECT_EQ(V("R.Stats.favweapon.current"), "");
    EXPECT_EQ(V("R.Stats.favweapon.helpStrRef"), "0");
}

TEST_F(CharacterTableExportTest, ThreeClassesGetThreeEntriesUnderTheHeading)
{
    datakit::CreatureFile file = Fighter();
    file.klass = 10; // fighter/mage/thief
    file.levels = {2, 2, 2};
    file.xp = 6000;
    CGameSprite* creature = Creature(file);
    ASSERT_EQ(Export(*creature), "table");
    const std::string paragraph = Self(0xF003D0);
    EXPECT_EQ(V("R.classlevel.first.details"), paragraph);
    EXPECT_EQ(V("R.classlevel.second.active"), "true");
    EXPECT_EQ(V("R.classlevel.third.active"), "true");
    const std::string details = V("R.proficiencies.details");
    // rfind with position 0 looks for a match only at the start, so a result of 0 means that
    // details begins with this text. Several classes put a heading first, then one paragraph for
    // each, parted by a line holding a single space. A lone class has no such heading.
    EXPECT_EQ(details.rfind(Self(0xF0044B) + "\n \n" + paragraph + "\n \n" + paragraph + "\n \n" + paragraph +
                                "\n \n" + Self(0xF00478) + "\n",
                            0),
              0u)
        << details;
}

TEST_F(CharacterTableExportTest, LevelIsTheHighestClassAndTheNearestThreshold)
{
    datakit::CreatureFile file = Fighter();
    file.klass = 7; // fighter/mage
    file.levels = {5, 4, 0};
    // The experience is written as twice 15000 because a creature of two classes divides it
    // between them. 15000 lies below both next thresholds, 32000 for the fighter at level 5 and
    // 20000 for the mage at level 4.
    file.xp = 2 * 15000;
    CGameSprite* creature = Creature(file);
    ASSERT_EQ(Export(*creature), "table");
    EXPECT_EQ(V("R.level.current"), "5");
    EXPECT_EQ(V("R.classlevel.first.nextLvlXp"), "32000");
    EXPECT_EQ(V("R.classlevel.second.nextLvlXp"), "20000");
    // The shown level and the shown threshold may come from different classes: the level 5 is the
    // fighter's, while the smaller threshold 20000 and the experience beside it are the mage's.
    EXPECT_EQ(V("R.level.nextLvlXp"), "20000");
    EXPECT_EQ(V("R.level.xp"), V("R.classlevel.second.xp"));
    EXPECT_EQ(V("R.classlevel.third"), "nil");
    // The last class described leaves its tokens behind.
    EXPECT_EQ(Token("LEVEL"), "4");
    EXPECT_EQ(Token("NEXTLEVEL"), "20000");
}

TEST_F(CharacterTableExportTest, DualClassShowsTheFormerClassAsInactive)
{
    datakit::CreatureFile file = Fighter();
    file.klass = 7;
    file.flags = 0x8; // a fighter that became a mage
    file.levels = {7, 3, 0};
    CGameSprite* creature = Creature(file);
    ASSERT_EQ(Export(*creature), "table");
    // The entries follow the current state, not the order of the file's levels: the mage at level
    // 3 comes first and the former fighter at level 7 second. R.level.current is therefore 3,
    // although 7 is the higher number.
    EXPECT_EQ(V("R.classlevel.second.active"), "false");
    EXPECT_EQ(V("R.classlevel.second.details"), Self(0xF004CB));
    EXPECT_EQ(V("R.classlevel.first.details"), Self(0xF003D0));
    EXPECT_EQ(V("R.level.current"), "3");
    EXPECT_NE(V("R.kitDesc").find("\n\n(" + Self(0xF00404) + ")\n"), std::string::npos) << V("R.kitDesc");
    const std::string details = V("R.proficiencies.details");
    // The heading is 0xF003C8 here, not the 0xF0044B of a creature with several active classes.
    // The paragraph of the inactive class ends in an empty line, without the space that parts the
    // other paragraphs.
    EXPECT_EQ(details.rfind(Self(0xF003C8) + "\n \n" + Self(0xF003D0) + "\n \n" + Self(0xF004CB) + "\n\n", 0), 0u)
        << details;
}

TEST_F(CharacterTableExportTest, DrainedAndTopLevelTexts)
{
    datakit::CreatureFile drained = Fighter();
    // One drained level adds a second line to the class paragraph and also changes the paragraph's
    // own reference, from 0xF003D0 to 0xF003D1.
    drained.effects = {{216, 1, 0, 1, 0, 0, 1000, ""}};
    CGameSprite* creature = Creature(drained);
    ASSERT_EQ(Export(*creature), "table");
    EXPECT_EQ(V("R.classlevel.first.details"), Self(0xF003D1) + "\n" + Self(0xF00447));

    // Engine mode 2 is set before the second creature is built. At level 7 its NEXTLEVEL token
    // then holds a text, 0xF00534, and not the 99999999 that stands in column 8 of XPLEVEL.
    g_engineIdentity.engineMode = 2;
    datakit::CreatureFile top = Fighter();
    top.levels = {7, 0, 0};
    creature = Creature(top);
    ASSERT_EQ(Export(*creature), "table");
    EXPECT_EQ(V("R.classlevel.first.details"), Self(0xF003D0));
    EXPECT_EQ(Token("NEXTLEVEL"), Self(0xF00534));
}

TEST_F(CharacterTableExportTest, AttacksPerRoundFromTheStatAndHaste)
{
    // Haste makes two attacks stat 8 = 7; the ring's equipped effect holds
    // stat 8 at 7 whatever haste does.
    struct Case {
        // Stat 8 is a code and not a plain count: 5 means five attacks, 6 means 1/2 and 7 means
        // 3/2. The first two cases share code 7 and haste but differ in what is shown: normally
        // haste doubles 3/2 to 3, while a value held by the ring stays at 3/2. The stat alone is
        // therefore not enough to choose the text.
        uint8_t baseAttacks;
        bool hasted, ring;
        int32_t stat;
        std::string shown;
    } cases[] = {
        {2, true, false, 7, "3"}, {2, true, true, 7, "3/2"}, {6, false, false, 6, "1/2"}, {5, false, false, 5, "5"},
    };
    datakit::ItemFileData ring;
    ring.itemType = 10;
    datakit::EffectRecord hold;
    hold.opcode = 1;
    hold.param1 = 7;
    hold.param2 = 3;
    hold.timing = 2;
    ring.equipEffects.push_back(hold);
    Item("RING", ring);
    for (const Case& c : cases) {
        datakit::CreatureFile file = Fighter();
        file.attacks = c.baseAttacks;
        if (c.hasted)
            file.state = 0x8000;
        if (c.ring) {
            file.items = {{"RING"}};
            file.slots[4] = 0; // a ring
        }
        CGameSprite* creature = Creature(file);
        ASSERT_EQ(Export(*creature), "table");
        // Checks the starting point first, so a wrong text below points to the formatting and not
        // to the stat.
        ASSERT_EQ(creature->m_derivedStats.GetStat(8), c.stat) << c.shown;
        EXPECT_EQ(V("R.proficiencies.numAttacks.current"), c.shown);
        EXPECT_NE(V("R.proficiencies.details").find("NUM_ATTACKS_LABEL: " + c.shown + "\n"), std::string::npos);
    }
}

TEST_F(CharacterTableExportTest, SavesDropWithTheStateAndShowTheirDifference)
{
    // The effect takes 2 from the first save, 12 to 10, and that is what stat 9 holds. The state
    // takes off 4 more only for display, giving 6. The other saves have no effect on them and go
    // from 14 to 10.
    datakit::CreatureFile file = Fighter();
    file.saves = {12, 14, 14, 14, 14};
    file.state = 0x400000;
    file.effects = {{33, 1, 0, 2, 0, 0, 1000, ""}};
    CGameSprite* creature = Creature(file);
    ASSERT_EQ(Export(*creature), "table");
    ASSERT_EQ(creature->m_derivedStats.GetStat(9), 10);
    // The two forms put different numbers in brackets. The single fields show the base and then
    // the final value, "12 (6)"; the combined text shows the final value and then the change, "6
    // (-6)". With no change the brackets are left out.
    EXPECT_EQ(V("R.proficiencies.saveDeath.current"), "12 (6)");
    EXPECT_EQ(V("R.proficiencies.saveWand.current"), "14 (10)");
    EXPECT_EQ(V("R.proficiencies.savingThrows"),
              Self(0xF0049C) + ": 6 (-6)\n" + Self(0xF0049F) + ": 10 (-4)\n" + Self(0xF0049D) + ": 10 (-4)\n" +
                  Self(0xF0049B) + ": 10 (-4)\n" + Self(0xF0049E) + ": 10 (-4)");
    EXPECT_EQ(FormatSavingThrow(0xF0049C, 12, 12).GetString(), Self(0xF0049C) + ": 12");
}

TEST_F(CharacterTableExportTest, EmptyListsStillHaveTheirShape)
{
    CGameSprite* creature = Creature(Fighter());
    ASSERT_EQ(Export(*creature), "table");
    // With no proficiencies the weapons entry is still a table with its usual fields, and the
    // section label is missing from details. The fourth argument of find makes it a plain search,
    // without pattern characters.
    EXPECT_EQ(V("R.proficiencies.weapons.current"), "");
    EXPECT_EQ(V("R.proficiencies.weapons.strRef"), "-1");
    EXPECT_EQ(V("R.proficiencies.weapons.helpStrRef"), "0");
    EXPECT_EQ(V("R.proficiencies.details:find('PROFICIENCIES_LABEL', 1, true)"), "nil");
    EXPECT_EQ(V("R.proficiencies.resistances"), Self(0xF00486));
    EXPECT_EQ(V("R.proficiencies.weaponStyleBonus"), "nil");
    EXPECT_EQ(V("R.proficiencies.currentScript"), "CHARACTER_SCRIPT_NONE");
    // The length operator would raise an error on nil, so a "0" also proves that the list itself
    // exists.
    EXPECT_EQ(V("#R.proficiencies.class_skills"), "0");
}

TEST_F(CharacterTableExportTest, ClassSkillsInTheSheetsOrder)
{
    // Columns by class, rows by skill.
    datakit::TwoDAWriter scale("0");
    scale.Columns({"THIEF", "CLERIC_RANGER"});
    // The thief gets an entry for each of the two skills with a value of 100, and none for
    // FIND_TRAPS, whose value is 0.
    scale.Row("PICK_POCKETS", {"100", "0"});
    scale.Row("OPEN_LOCKS", {"100", "0"});
    scale.Row("FIND_TRAPS", {"0", "0"});
    Table("THIEFSCL", scale);
    datakit::CreatureFile thief = Fighter();
    thief.klass = 4;
    CGameSprite* creature = Creature(thief);
    ASSERT_EQ(Export(*creature), "table");
    EXPECT_EQ(V("R.proficiencies.class_skills[1].strRef"), std::to_string(0xF0046C));
    EXPECT_EQ(V("R.proficiencies.class_skills[1].helpStrRef"), std::to_string(0xF001B9));
    EXPECT_EQ(V("R.proficiencies.class_skills[2].strRef"), std::to_string(0xF0046E));
    // The sneak attack's multiplier follows the skills.
    EXPECT_EQ(V("R.proficiencies.class_skills[3].strRef"), std::to_string(0xF0033C));
    EXPECT_EQ(V("R.proficiencies.class_skills[4]"), "nil");

    datakit::CreatureFile clericRanger = Fighter();
    clericRanger.klass = 18;
    creature = Creature(clericRanger);
    ASSERT_EQ(Export(*creature), "table");
    // The values in this class's column are all 0, yet two skills are listed, so these entries do
    // not depend on THIEFSCL.
    EXPECT_EQ(V("R.proficiencies.class_skills[1].strRef"), std::to_string(0xF003F9));
    EXPECT_EQ(V("R.proficiencies.class_skills[2].strRef"), std::to_string(0xF004C8));
}

TEST_F(CharacterTableExportTest, WisdomBonusesListOneEntryPerLevel)
{
    datakit::TwoDAWriter wisdom("0");
    wisdom.Columns({"1", "2", "3", "4"});
    // The row is the wisdom score and the columns are spell levels. MXSPLPRS gives a cleric of
    // level 5 slots at spell levels 1 to 3, so there are three bonus entries, +2, +1 and +1. They
    // follow the heading at index 10, which puts spell level n at index 10 + n.
    wisdom.Row("18", {"2", "1", "1", "0"});
    Table("MXSPLWIS", wisdom);
    datakit::TwoDAWriter slots("0");
    slots.Columns({"1", "2", "3"});
    slots.Row("5", {"3", "2", "1"});
    Table("MXSPLPRS", slots);
    datakit::CreatureFile cleric = Fighter();
    cleric.klass = 3;
    cleric.wis = 18;
    CGameSprite* creature = Creature(cleric);
    ASSERT_EQ(Export(*creature), "table");
    // Eight fixed entries, the lore bonus of a non-caster is absent, the
    // reaction bonus, then the heading and one entry per level.
    EXPECT_EQ(V("R.proficiencies.ability[9].strRef"), std::to_string(0xF00480));
    EXPECT_EQ(V("R.proficiencies.ability[10].current"), Self(0xF00475));
    EXPECT_EQ(V("R.proficiencies.ability[11].current"), Self(0xF00476) + ": +2");
    EXPECT_EQ(V("R.proficiencies.ability[13].current"), Self(0xF00476) + ": +1");
    EXPECT_EQ(V("R.proficiencies.ability[14]"), "nil");
    // The last entry made was for spell level 3, so no text was prepared for level 4.
    EXPECT_EQ(Token("SPELLLEVEL"), "3");
}

TEST_F(CharacterTableExportTest, WithoutAnAreaTheLastMembersStartingReputationShows)
{
    datakit::TwoDAWriter start("10");
    start.Columns({"VALUE"});
    start.Row("L_G", {"12"});
    start.Row("C_E", {"2"});
    Table("REPSTART", start);
    CVasGame& game = Start();
    // Reputation is stored in tenths, so the game's own value would read 15. The expected 12 is
    // neither that nor the 2 of the exported creature's alignment: it belongs to the good member
    // in the last filled slot.
    game.m_nReputation = 150;
    datakit::CreatureFile good = Fighter();
    datakit::CreatureFile evil = Fighter();
    evil.alignment = 0x33;
    CGameSprite* first = Creature(evil);
    CGameSprite* last = Creature(good);
    game.m_characters[0] = first->m_id;
    game.m_characters[3] = last->m_id;
    ASSERT_EQ(Export(*first), "table");
    // The pattern takes only the number in brackets at the end of the text, so the wording before
    // it does not matter.
    EXPECT_EQ(V("R.proficiencies.reputation.current:match('%((%d+)%)$')"), "12");
    // Puts both slots back to -1 so that the party no longer names these creatures.
    game.m_characters[0] = game.m_characters[3] = -1;
}

TEST_F(CharacterTableExportTest, SignedBonusesAndResistanceLabels)
{
    // No creature is needed, but the formatting fetches its labels from the string table, so the
    // game must be running.
    Start();
    EXPECT_EQ(FormatSignedBonus(3, 0xF004C2).GetString(), Self(0xF004C2) + ": +3");
    EXPECT_EQ(FormatSignedBonus(-2, 0xF004C2).GetString(), Self(0xF004C2) + ": -2");
    // Zero carries no sign. The plus is added only to positive values, and a negative number
    // brings its own minus.
    EXPECT_EQ(FormatSignedBonus(0, 0xF004C2).GetString(), Self(0xF004C2) + ": 0");
    EXPECT_EQ(GetResistanceLabelStrref(14), 0xF00489);
    EXPECT_EQ(GetResistanceLabelStrref(74), 0xF0048E);
    // A stat that is not a resistance has no label and gives -1.
    EXPECT_EQ(GetResistanceLabelStrref(25), -1);
}

TEST_F(CharacterTableExportTest, WeightAllowanceAddsBothStrengthTables)
{
    // The two tables have different defaults, 7 and 3, so a sum shows which of them took part.
    // Strength 18 with 76 finds both rows: 200 + 50 = 250. Strength 19 with 0 finds neither, and
    // the defaults add up to 7 + 3 = 10.
    datakit::TwoDAWriter strength("7");
    strength.Columns({"TOHIT", "DAMAGE", "BEND", "WEIGHT"});
    strength.Row("18", {"1", "2", "16", "200"});
    Table("STRMOD", strength);
    datakit::TwoDAWriter extra("3");
    extra.Columns({"TOHIT", "DAMAGE", "BEND", "WEIGHT"});
    extra.Row("76", {"2", "3", "25", "50"});
    Table("STRMODEX", extra);
    datakit::CreatureFile file = Fighter();
    file.str = 18;
    file.strExtra = 76;
    EXPECT_EQ(Creature(file)->GetWeightAllowance(), 250);
    file.str = 19;
    file.strExtra = 0;
    EXPECT_EQ(Creature(file)->GetWeightAllowance(), 10);
}

// A fighter of level 5 read from its creature file, exported as the record
// screen exports it: every line of the sheet worked out by hand.
TEST_F(CharacterTableExportTest, TheWholeSheetOfAFighter)
{
    datakit::TwoDAWriter strength("0");
    strength.Columns({"TOHIT", "DAMAGE", "BEND", "WEIGHT"});
    // Each column feeds its own line of the sheet: damage 1 reads "+1", bend 10 and weight 150 are
    // shown without a sign, and the reaction of dexterity 15 reads "-1".
    strength.Row("16", {"0", "1", "10", "150"});
    Table("STRMOD", strength);
    datakit::TwoDAWriter dexterity("0");
    dexterity.Columns({"MISSILE", "AC", "REACTION"});
    dexterity.Row("15", {"0", "0", "-1"});
    Table("DEXMOD", dexterity);
    datakit::TwoDAWriter reputationText("-1");
    reputationText.Columns({"TEXT"});
    // Each reputation points to its own text, so the line shows which row was read: 12 gives 40 +
    // 12 = 52, hence "#52 (12)". The remainder keeps the references between 40 and 59, row 20
    // sharing 40 with row 0.
    for (int r = 0; r <= 20; ++r)
        reputationText.Row(std::to_string(r), {std::to_string(40 + (r % 20))});
    Table("REPTXT", reputationText);
    datakit::CreatureFile file = Fighter();
    file.str = 16;
    file.dex = 15;
    file.thac0 = 16;
    file.saves = {11, 13, 12, 13, 14};
    file.resistances[0] = 10; // fire
    CVasGame& game = Start();
    game.m_nReputation = 120;
    CGameSprite* creature = Creature(file);
    // With an area present the sheet shows the game's reputation, 120 / 10 = 12, and not a
    // member's starting value.
    Area(std::vector<std::string>(4, std::string(4, '.')));
    ASSERT_EQ(Export(*creature), "table");
    const auto line = [](uint32_t strref, const std::string& value) { return Self(strref) + ": " + value + "\n"; };
    // The final value is taken from the stat, while the line before it in the sheet shows the 16
    // written in the file.
    const int32_t thac0 = creature->m_derivedStats.GetStat(7);
    const std::string expected =
        Self(0xF003D0) + "\n \n" + Self(0xF00478) + "\n" + line(0xF00344, "16") +
        line(0xF004BB, std::to_string(thac0)) + "NUM_ATTACKS_LABEL: 1\n" + line(0xF0044D, "0") +
        line(0xF00483, "#52 (12)") + line(0xF00331, "CHARACTER_SCRIPT_NONE") + " \n" + Self(0xF004A0) + "\n" +
        line(0xF0049C, "11") + line(0xF0049F, "13") + line(0xF0049D, "12") + line(0xF0049B, "13") +
        line(0xF0049E, "14") + "\n" + Self(0xF00326) + "\n" + line(0xF004C2, "0") + line(0xF003A8, "+1") +
        line(0xF0046B, "10") + line(0xF004DB, "150") + line(0xF00336, "-1") + line(0xF00458, "0") +
        line(0xF0047F, "0") + line(0xF003FC, "0") + line(0xF00480, "0") + "\n" + Self(0xF00485) + "\n" +
        line(0xF00489, "10");
    EXPECT_EQ(V("R.proficiencies.details"), expected);
    // The same resistance line as at the end of details, but without the closing line break.
    EXPECT_EQ(V("R.proficiencies.resistances"), Self(0xF00489) + ": 10");
    EXPECT_EQ(V("R.HP.current"), "10");
    EXPECT_EQ(V("R.AC.current"), std::to_string(creature->m_derivedStats.GetStat(2)));
    EXPECT_EQ(V("R.biography"), std::to_string(creature->GetBiographyStrRef()));
    EXPECT_EQ(V("R.PC"), "0");
}
