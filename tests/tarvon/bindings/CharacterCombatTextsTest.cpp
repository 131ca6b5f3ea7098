// The record sheet's breakdown texts of armor class, hit points, THAC0 and
// damage, through the real application: a fighter from the data-kit
// creature writer with weapons and armour from the item writer, rule
// tables from the table writer and a self-naming talk table, so that each
// line shows the references it came from. Every expected text is worked
// by hand from the tables below.

#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/CharacterExport.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/bindings/BindingFixture.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <string>
#include <vector>

namespace {

const std::vector<uint32_t> kBreakdownStrings = {
    0xF00234, 0xF000E7, 0xF0032A, 0xF00327, 0xF00328, 0xF00329, 0xF00336, 0xF00337, 0xF00344, 0xF0035B,
    0xF0038C, 0xF003B3, 0xF003FC, 0xF00458, 0xF00478, 0xF004BA, 0xF004BC, 0xF004BD, 0xF004C2, 0xF004E2,
    0xF004E3, 0xF004E7, 0xF004FC, 0xF00535,
};

datakit::ItemAbilityRecord MeleeAbility(int16_t toHit, uint32_t flags)
{
    datakit::ItemAbilityRecord ability;
    ability.type = 1;
    ability.location = 1;
    ability.toHitBonus = toHit;
    ability.diceCount = 1;
    ability.diceSides = 8;
    ability.flags = flags;
    return ability;
}

// A sword (type 20) named by its strref with one melee ability.
datakit::ItemFileData Sword(uint32_t name, int16_t toHit, uint32_t abilityFlags)
{
    datakit::ItemFileData item;
    item.identifiedName = item.unidentifiedName = name;
    item.itemType = 20;
    item.abilities.push_back(MeleeAbility(toHit, abilityFlags));
    return item;
}

datakit::EffectRecord EquipEffect(uint16_t opcode, uint32_t param1, uint32_t param2, uint16_t timing = 2,
                                  uint8_t power = 0)
{
    datakit::EffectRecord effect;
    effect.opcode = opcode;
    effect.param1 = param1;
    effect.param2 = param2;
    effect.timing = timing;
    effect.power = power;
    return effect;
}

// A level-5 fighter of strength 17 and constitution 16 with rating 2 in
// swords, holding the sword in the first weapon slot, selected.
datakit::CreatureFile Swordsman(const std::string& sword = "SWORD")
{
    datakit::CreatureFile file;
    file.name = 3;
    file.klass = 2;
    file.levels = {5, 0, 0};
    file.str = 17;
    file.con = 16;
    file.kept006E[0] = 2;
    file.items = {{sword}};
    file.slots[9] = 0; // first weapon slot
    file.slots[38] = 0;
    return file;
}

void HoldInOffHand(datakit::CreatureFile& file, const char* item)
{
    file.items.push_back({item});
    file.slots[2] = uint16_t(file.items.size() - 1);
}

datakit::CreatureEffect TimedEffect(uint16_t opcode, int32_t param1, int32_t param2, uint8_t power = 0)
{
    datakit::CreatureEffect effect;
    effect.opcode = opcode;
    effect.param1 = param1;
    effect.param2 = param2;
    effect.power = power;
    effect.timing = 0;
    effect.duration = 100000;
    return effect;
}

const std::string kHitDiceAndConstitution = "F0038C F003FC: +10\nF0035B F003FC: +2";

} // namespace

class CharacterCombatTextsTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        WriteSelfNamingStrings(m_install, kBreakdownStrings, 14050, {{0xF00234, "d"}});
        WriteTables();
    }
    // Strength 17 hits at +1 and deals +1; proficiency rating 2 hits at +2 and
    // deals +1; a fighter without the skill hits at -2; a level-5 fighter's
    // hit dice are 1 x 10; constitution 16 gives a warrior +2.
    void WriteTables()
    {
        datakit::TwoDAWriter strength("0");
        strength.Columns({"TO_HIT", "DAMAGE", "BEND", "WEIGHT"});
        strength.Row("17", {"1", "1", "0", "100"});
        Table("STRMOD", strength);
        datakit::TwoDAWriter special("0");
        special.Columns({"HIT", "DAMAGE", "SPEED"});
        special.Row("0", {"0", "0", "0"});
        special.Row("1", {"0", "0", "0"});
        special.Row("2", {"2", "1", "0"});
        Table("WSPECIAL", special);
        datakit::TwoDAWriter zeroSkill("0");
        zeroSkill.Columns({"ZERO_SKILL_THAC0"});
        zeroSkill.Row("FIGHTER", {"2"});
        Table("CLSWPBON", zeroSkill);
        datakit::TwoDAWriter hpClass("*");
        hpClass.Columns({"TABLE"});
        hpClass.Row("FIGHTER", {"HPWAR"});
        Table("HPCLASS", hpClass);
        datakit::TwoDAWriter hpWar("0");
        hpWar.Columns({"SIDES", "ROLLS", "MODIFIER"});
        hpWar.Row("5", {"10", "1", "0"});
        Table("HPWAR", hpWar);
        datakit::TwoDAWriter conBonus("0");
        conBonus.Columns({"WARRIOR", "OTHER", "MIN_ROLL"});
        conBonus.Row("16", {"2", "1", "0"});
        Table("HPCONBON", conBonus);
    }
    CGameSprite* Creature(const datakit::CreatureFile& file)
    {
        Game();
        EXPECT_EQ(LuaRunText("characters = {} function t(key) return key end"), "");
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        if (creature != nullptr) {
            creature->m_bStatsChanged = 1;
            creature->RefreshDerivedStats(1);
        }
        return creature;
    }
    struct Texts {
        std::string armor, hitPoints, thac0, damage;
    };
    static std::string Trimmed(const CString& text)
    {
        std::string s = text.GetString();
        s.erase(0, s.find_first_not_of(" \n"));
        s.erase(s.find_last_not_of(" \n") + 1);
        return s;
    }
    static Texts Build4(CGameSprite& creature)
    {
        CString armor, hitPoints, thac0, damage;
        BuildCombatDetailTexts(creature, armor, hitPoints, thac0, damage);
        return {Trimmed(armor), Trimmed(hitPoints), Trimmed(thac0), Trimmed(damage)};
    }
};

// One weapon: strength -1, proficiency -2 (or the zero-skill +2), and the
// rest of the right hand's bonus (stat 84 = 5 with the weapon's own +2) as
// the weapon's line; its dice, the proficiency and strength damage.
TEST_F(CharacterCombatTextsTest, OneWeaponShowsEachBonusAndTheRemainder)
{
    struct Case {
        const char* what;
        uint8_t proficiencyType, rating;
        uint32_t headerFlags;
        std::string thac0, damage, hitPoints;
    } cases[] = {
        {"proficient", 0, 2, 0, "F00344: 20\n#14042: -1\nF00478: -2\n#7: -2", "#7: 1d8\nF00478: +1\nF004BA: +1",
         kHitDiceAndConstitution},
        {"unskilled", 89, 0, 0, "F00344: 20\n#14042: -1\nF00478: +2\n#7: -2", "#7: 1d8\nF004BA: +1",
         kHitDiceAndConstitution},
        {"hit points hidden", 0, 2, 0x1000, "F00344: 20\n#14042: -1\nF00478: -2\n#7: -2",
         "#7: 1d8\nF00478: +1\nF004BA: +1", "F004E3: ?\nF004E7: ?\n" + kHitDiceAndConstitution},
    };
    // The items are all written before the game reads its sources.
    for (const Case& c : cases) {
        datakit::ItemFileData sword = Sword(7, 2, 0x1);
        sword.proficiency = c.proficiencyType;
        Item("SWORD" + std::to_string(&c - cases), sword);
    }
    for (const Case& c : cases) {
        datakit::CreatureFile file = Swordsman("SWORD" + std::to_string(&c - cases));
        file.flags = c.headerFlags;
        file.kept006E[0] = c.rating;
        CGameSprite* creature = Creature(file);
        ASSERT_NE(creature, nullptr);
        const Texts texts = Build4(*creature);
        EXPECT_EQ(texts.thac0, c.thac0) << c.what;
        EXPECT_EQ(texts.damage, c.damage) << c.what;
        EXPECT_EQ(texts.hitPoints, c.hitPoints) << c.what;
        EXPECT_EQ(texts.armor, "F004E2: 10") << c.what;

        // The export keeps each text in its place; one weapon has no
        // off-hand part.
        creature->UpdateLuaCharacterTable();
        ASSERT_EQ(LuaRunText("R = characters[" + std::to_string(creature->m_id) + "]"), "");
        EXPECT_EQ(LuaValueText("R.AC.details"), "F004E2: 10") << c.what;
        EXPECT_EQ(LuaValueText("R.HP.details"), c.hitPoints) << c.what;
        EXPECT_EQ(LuaValueText("R.THAC0.details"), c.thac0) << c.what;
        EXPECT_EQ(LuaValueText("R.damage.details"), c.damage) << c.what;
        EXPECT_EQ(LuaValueText("type(R.THAC0.detailsOffhand)") + LuaValueText("type(R.damage.detailsOffhand)"),
                  "nilnil")
            << c.what;
    }
}

// Two weapons: a main-hand part and an off-hand part of each text split by
// a blank line; the off-hand sword (to-hit 0, no strength) leaves no
// remainder. Bless shows once in THAC0 form before both parts and ends
// both damage parts.
TEST_F(CharacterCombatTextsTest, TwoWeaponsSplitIntoHandsAndBlessShowsInBoth)
{
    Item("SWORD", Sword(7, 2, 0x1));
    Item("SWORD2", Sword(8, 0, 0));
    const std::string mainThac0 = "F00344: 20\n#14042: -1\nF00478: -2\nF004BD-#7: -2";
    const std::string offThac0 = "F00344: 20\nF00478: -2";
    const std::string mainDamage = "#7: 1d8\nF00478: +1\nF004BA: +1";
    const std::string offDamage = "#8: 1d8\nF00478: +1\nF004BA: +1";
    struct Case {
        bool blessed;
        std::string thac0, damage;
    } cases[] = {
        {false, mainThac0 + "\n\n" + offThac0, mainDamage + "\n\n" + offDamage},
        {true, "F00535: -1\n" + mainThac0 + "\n\n" + offThac0,
         mainDamage + "\nF00535: +1\n\n" + offDamage + "\nF00535: +1"},
    };
    for (const Case& c : cases) {
        datakit::CreatureFile file = Swordsman();
        HoldInOffHand(file, "SWORD2");
        if (c.blessed)
            file.effects.push_back(TimedEffect(130, 1, 0));
        CGameSprite* creature = Creature(file);
        ASSERT_NE(creature, nullptr);
        const Texts texts = Build4(*creature);
        EXPECT_EQ(texts.thac0, c.thac0) << c.blessed;
        EXPECT_EQ(texts.damage, c.damage) << c.blessed;

        // The export stores the parts apart.
        creature->UpdateLuaCharacterTable();
        ASSERT_EQ(LuaRunText("R = characters[" + std::to_string(creature->m_id) + "]"), "");
        const std::string prefix = c.blessed ? "F00535: -1\n" : "";
        EXPECT_EQ(LuaValueText("R.THAC0.details"), prefix + mainThac0);
        EXPECT_EQ(LuaValueText("R.THAC0.detailsOffhand"), offThac0);
        EXPECT_EQ(LuaValueText("R.damage.details"), mainDamage + (c.blessed ? "\nF00535: +1" : ""));
        EXPECT_EQ(LuaValueText("R.damage.detailsOffhand"), offDamage + (c.blessed ? "\nF00535: +1" : ""));
    }
}

// The weapon's dice line in its four forms; without dice the first damage
// feature of the ability, else the "no damage" text.
TEST_F(CharacterCombatTextsTest, WeaponDiceInEachForm)
{
    datakit::EffectRecord hit;
    hit.opcode = 12;
    hit.param1 = 3;
    hit.diceCount = 2;
    hit.diceSize = 4;
    struct Case {
        uint8_t count, sides;
        int16_t bonus;
        bool feature;
        std::string line;
    } cases[] = {
        {1, 8, 0, false, "#7: 1d8\n"},       {1, 6, -1, false, "#7: 1d6 - 1\n"},
        {1, 8, 2, false, "#7: 1d8 + 2\n"},   {0, 0, 0, false, "#7: F000E7\n"},
        {0, 0, 0, true, "\n#7: 2d4 + 3\n"},
    };
    for (const Case& c : cases) {
        datakit::ItemFileData sword = Sword(7, 0, 0);
        sword.abilities[0].diceCount = c.count;
        sword.abilities[0].diceSides = c.sides;
        sword.abilities[0].damageBonus = c.bonus;
        if (c.feature)
            sword.abilities[0].effects.push_back(hit);
        Item("SWORD" + std::to_string(&c - cases), sword);
    }
    for (const Case& c : cases) {
        CGameSprite* creature = Creature(Swordsman("SWORD" + std::to_string(&c - cases)));
        ASSERT_NE(creature, nullptr);
        CString armor, hitPoints, thac0, damage;
        BuildCombatDetailTexts(*creature, armor, hitPoints, thac0, damage);
        EXPECT_EQ(std::string(damage.GetString()).substr(0, c.line.size()), c.line) << c.line;
    }
}

// Worn items: the lowest base armor class any of them sets names its item,
// an armor bonus shows as its change to armor class, and an item damage
// bonus shows in the damage text; effects of other timing modes get no
// line of their item.
TEST_F(CharacterCombatTextsTest, WornItemsSetTheBaseArmorClassAndTheirBonuses)
{
    Item("SWORD", Sword(7, 0, 0));
    datakit::ItemFileData armour;
    armour.identifiedName = armour.unidentifiedName = 9;
    armour.itemType = 2;
    armour.equipEffects = {EquipEffect(0, 6, 16), EquipEffect(0, 2, 0)};
    Item("ARMOUR", armour);
    datakit::ItemFileData helm;
    helm.identifiedName = helm.unidentifiedName = 10;
    helm.itemType = 7;
    helm.equipEffects = {EquipEffect(0, 4, 16), EquipEffect(73, 3, 0), EquipEffect(73, 5, 0, 1)};
    Item("HELM", helm);
    datakit::CreatureFile file = Swordsman();
    file.items.push_back({"HELM"});
    file.slots[0] = 1;
    file.items.push_back({"ARMOUR"});
    file.slots[1] = 2;
    CGameSprite* creature = Creature(file);
    ASSERT_NE(creature, nullptr);
    const Texts texts = Build4(*creature);
    EXPECT_EQ(texts.armor, "#10\nF004E2: 4\n#9: -2");
    // The helm's permanent +5 is no item line: it is the rest of the damage
    // bonus the effects give.
    EXPECT_EQ(texts.damage, "#10: +3\n#7: 1d8\nF00478: +1\nF0035B: +5");
}

// THAC0 set outright: an item's opcode 54 names the item; a timed one that
// scales the header THAC0 by half replaces it only when stronger.
TEST_F(CharacterCombatTextsTest, StrongerTimedThac0OverridesWinOverTheItems)
{
    datakit::ItemFileData sword = Sword(7, 0, 0);
    sword.equipEffects = {EquipEffect(54, 15, 1, 2, 1)};
    Item("SWORD", sword);
    struct Case {
        uint8_t timedPower;
        std::string base;
    } cases[] = {{2, "F00344: 10\n"}, {1, "#7\nF004FC: 15\n"}};
    for (const Case& c : cases) {
        datakit::CreatureFile file = Swordsman();
        file.effects.push_back(TimedEffect(54, 50, 2, c.timedPower));
        CGameSprite* creature = Creature(file);
        ASSERT_NE(creature, nullptr);
        const Texts texts = Build4(*creature);
        EXPECT_EQ(texts.thac0.substr(0, c.base.size()), c.base) << texts.thac0;
    }
}

// Arrows shot from a bow: dexterity and the missile bonus count, the arrows'
// own to-hit and the bow's to-hit each get a line, the bow's damage bonus
// its own damage line; the proficiency is the bow's (of weapon class 0,
// rating 2), and no remainder line is made with a launcher.
TEST_F(CharacterCombatTextsTest, AmmunitionFromALauncherShowsBothItems)
{
    datakit::TwoDAWriter dexterity("0");
    dexterity.Columns({"REACTION", "MISSILE", "AC"});
    dexterity.Row("17", {"2", "2", "-3"});
    Table("DEXMOD", dexterity);
    datakit::ItemFileData bow;
    bow.identifiedName = bow.unidentifiedName = 11;
    bow.itemType = 15;
    datakit::ItemAbilityRecord shoot;
    shoot.type = 4;
    shoot.location = 1;
    shoot.toHitBonus = 1;
    shoot.damageBonus = 2;
    bow.abilities.push_back(shoot);
    Item("BOW", bow);
    datakit::ItemFileData arrows;
    arrows.identifiedName = arrows.unidentifiedName = 12;
    arrows.itemType = 5;
    datakit::ItemAbilityRecord arrow = MeleeAbility(3, 0);
    arrow.type = 2;
    arrow.launcherKind = 1;
    arrow.diceSides = 6;
    arrows.abilities.push_back(arrow);
    Item("ARROWS", arrows);
    datakit::CreatureFile file = Swordsman("BOW");
    file.dex = 17;
    file.items.push_back({"ARROWS", 0, {10, 0, 0}});
    file.slots[13] = 1; // first quiver
    CGameSprite* creature = Creature(file);
    ASSERT_NE(creature, nullptr);
    int32_t launcherSlot = -1;
    ASSERT_NE(creature->GetLauncher(launcherSlot), nullptr) << "the quiver is not selected";
    const Texts texts = Build4(*creature);
    EXPECT_EQ(texts.thac0, "F00344: 20\n#14024: -2\n#12: -3\nF00478: -2\n#11: -1");
    EXPECT_EQ(texts.damage, "#12: 1d6\nF00478: +1\n#11: +2");
    EXPECT_EQ(texts.armor, "F004E2: 10\nF003B3: -3");
}

// The hit-point lines of engine mode 2: the header's current hit points
// and the most (stat 1), 7 of 10 in the file and each 10 more with the
// constitution bonus of five warrior levels (2 each); hidden by spell state 35 as by header
// flag 0x1000, the class hit dice and constitution lines staying.
TEST_F(CharacterCombatTextsTest, HitPointsInEngineModeTwoAndHiddenByTheSpellState)
{
    Item("SWORD", Sword(7, 0, 0));
    const int32_t savedMode = g_engineIdentity.engineMode;
    g_engineIdentity.engineMode = 2;
    struct Case {
        bool hidden;
        std::string text;
    } cases[] = {
        {false, "F004E3: 17\nF004E7: 20\n" + kHitDiceAndConstitution},
        {true, "F004E3: ?\nF004E7: ?\n" + kHitDiceAndConstitution},
    };
    for (const Case& c : cases) {
        datakit::CreatureFile file = Swordsman();
        file.hitPoints = 7;
        if (c.hidden) {
            datakit::EffectFileData state;
            state.opcode = 328;
            state.param2 = 35;
            state.special = 1;
            state.timing = 1;
            file.effectVersion = 1;
            file.effectRecords = {state};
            file.effects.resize(1);
        }
        CGameSprite* creature = Creature(file);
        ASSERT_NE(creature, nullptr);
        EXPECT_EQ(Build4(*creature).hitPoints, c.text) << c.hidden;
    }
    g_engineIdentity.engineMode = savedMode;
}

// Lines of the record sheet that only some characters get, one character
// each: a fighting style's bonuses (STYLBONU through the style's
// proficiency), a fist's own bonuses, the armour class of a polymorph
// form, and a two-handed weapon leaving the off-hand shield's bonus out.
// The style's THAC0 column counts against the right hand's bonus (stat 84
// = sword 2 + strength 1 + proficiency 2 - style 1), so the sword's
// remainder is -1 beside the style's own +1; its missile armour class is
// also a modifier of the armour class. A fist's rating-2 proficiency is
// no part of stat 84, so its remainder takes back both bonuses.
TEST_F(CharacterCombatTextsTest, LinesOfStylesFistsFormsAndTheOffHand)
{
    datakit::TwoDAWriter styles("0");
    styles.Columns({"DAMAGE_RIGHT", "DAMAGE_LEFT", "THAC0_RIGHT", "THAC0_LEFT", "AC_BASE", "AC_MISSILE", "SPEED",
                    "CRITICALROLL"});
    styles.Row("SINGLEWEAPON-2", {"1", "0", "1", "0", "1", "2", "0", "0"});
    Table("STYLBONU", styles);
    Table("WeapProf", datakit::TwoDAWriter("0").Columns({"ID", "NAME", "DESC"}).Row("SINGLEWEAPON", {"113", "20", "21"}));
    Item("SWORD", Sword(7, 2, 0x1));
    datakit::ItemFileData greatSword = Sword(7, 2, 0x1);
    greatSword.flags = 0x2;
    Item("GREAT", greatSword);
    datakit::ItemFileData fist = Sword(13, 0, 0);
    fist.itemType = 28;
    Item("FIST", fist);
    datakit::ItemFileData shield;
    shield.identifiedName = shield.unidentifiedName = 14;
    shield.itemType = 12;
    shield.equipEffects = {EquipEffect(0, 1, 0)};
    Item("SHIELD", shield);
    datakit::CreatureFile form;
    form.naturalArmorClass = 3;
    form.armorClass = {3, 0, 0, 0, 0};
    Override("FORM.CRE", datakit::WriteCreatureFile(form));

    enum Text { kArmor, kThac0, kDamage };
    struct Case {
        const char* what;
        std::string item;
        std::vector<datakit::CreatureEffect> effects;
        const char* offHand;
        Text text;
        std::string expected;
    };
    datakit::CreatureEffect polymorph = TimedEffect(135, 0, 0);
    polymorph.resource = "FORM";
    const Case cases[] = {
        {"single-weapon style 2: its THAC0", "SWORD", {TimedEffect(233, 2, 113)}, nullptr, kThac0,
         "F00344: 20\n#14042: -1\nF00478: -2\n#7: -1\n#20: +1"},
        {"single-weapon style 2: its damage", "SWORD", {TimedEffect(233, 2, 113)}, nullptr, kDamage,
         "#7: 1d8\nF00478: +1\n#20: +1\nF004BA: +1"},
        {"single-weapon style 2: its armour class", "SWORD", {TimedEffect(233, 2, 113)}, nullptr, kArmor,
         "F004E2: 10\n#20\nF00336: +1\n#20\nF00458: +2\nF00337\nF00328: +2"},
        {"no style proficiency: no style lines", "SWORD", {}, nullptr, kArmor, "F004E2: 10"},
        {"fist bonuses", "FIST", {TimedEffect(288, 2, 0), TimedEffect(289, 3, 0)}, nullptr, kThac0,
         "F00344: 20\n#13 F0035B: -2\nF00478: -2\n#13: +4"},
        {"fist damage bonus", "FIST", {TimedEffect(288, 2, 0), TimedEffect(289, 3, 0)}, nullptr, kDamage,
         "#13: 1d8\nF00478: +1\n#13 F0035B: +3"},
        {"polymorphed: the form's armour class", "SWORD", {polymorph}, nullptr, kArmor, "F004E2: 3"},
        {"one-handed sword and shield: the shield's bonus", "SWORD", {}, "SHIELD", kArmor,
         "F004E2: 10\n#14: -1"},
        {"two-handed sword: the off hand left out", "GREAT", {}, "SHIELD", kArmor, "F004E2: 10"},
    };
    for (const Case& c : cases) {
        datakit::CreatureFile file = Swordsman(c.item);
        file.effects = c.effects;
        if (c.offHand != nullptr)
            HoldInOffHand(file, c.offHand);
        CGameSprite* creature = Creature(file);
        ASSERT_NE(creature, nullptr) << c.what;
        const Texts texts = Build4(*creature);
        const std::string shown[] = {texts.armor, texts.thac0, texts.damage};
        EXPECT_EQ(shown[c.text], c.expected) << c.what;
    }
}
