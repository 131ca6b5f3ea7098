// The status triggers a creature answers for itself, over creatures built
// from their files, items and spells from the data-kit writers, and areas
// the game loads from their files, search map included, for the reach of
// the selected weapon.

#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAITrigger.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CGameSpriteStatusTriggersTest : public CreatureAppTest {
protected:
    CGameSprite& Creature()
    {
        CGameSprite* sprite = Build(StandInFile());
        EXPECT_NE(sprite, nullptr);
        sprite->m_creatureFlags |= CGameSprite::kFlagFixedFootprint;
        sprite->m_nFixedFootprint = 3;
        return *sprite;
    }
    static CAITrigger Trigger(int16_t id, int32_t param, int32_t second = 0)
    {
        CAITrigger trigger;
        trigger.m_triggerId = id;
        trigger.m_int1 = param;
        trigger.m_int2 = second;
        return trigger;
    }
    static CAITrigger Caused(int16_t id, const CGameSprite& cause, int32_t param = 0)
    {
        CAITrigger trigger = Trigger(id, param);
        trigger.m_cause = cause.GetAIType();
        trigger.m_cause.m_instance = cause.m_id;
        return trigger;
    }
    bool Holds(CGameSprite& creature, const CAITrigger& trigger)
    {
        CAITriggerList pending(10);
        return creature.EvaluateStatusTrigger(trigger, pending);
    }
    void Spell(const char* name, uint16_t type, uint32_t level, uint32_t flags)
    {
        datakit::SpellFileData spell;
        spell.spellType = type;
        spell.level = level;
        spell.flags = flags;
        spell.abilities.push_back({});
        Override(std::string(name) + ".spl", datakit::SpellFile(spell));
    }
    // An area loaded by the game through the resource manager from its area
    // file, tile map, light and height maps and the search map drawn as
    // text ('#' blocked, '.' open), tiles enough to cover that map.
    CGameArea* LoadedArea(const std::string& name, const std::vector<std::string>& rows)
    {
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, name, 8).Text(0x94, name, 8);
        Override(name + ".ARE", writer.Image());
        const uint16_t across = uint16_t((rows[0].size() * 16 + 63) / 64);
        const uint16_t down = uint16_t((rows.size() * 12 + 63) / 64);
        Override(name + ".WED", datakit::WedFile({datakit::WedOverlay{across, down, name}}, 0));
        Override(name + "LM.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override(name + "HT.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override(name + "SR.BMP", SearchBitmap(rows));
        // Written after the game started: the override folder is read again.
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        CGameArea* area = Game().LoadArea(name.c_str(), 255, 0, 0);
        if (area != nullptr) {
            EXPECT_EQ(area->m_searchMap.m_nWidth, int32_t(rows[0].size()));
        }
        return area;
    }
    static void Memorize(CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>& list, const char* name,
                         uint32_t flags)
    {
        auto* entry = new CCreatureFileMemorizedSpell{};
        std::strncpy(entry->m_spellId, name, 8);
        entry->m_flags = flags;
        list.AddTail(entry);
    }
};

} // namespace

// The counters, timers and marks the triggers compare; indexes from
// compiled scripts are bounded on both sides.
TEST_F(CGameSpriteStatusTriggersTest, CountersTimersAndMarksAsOneTable)
{
    CGameSprite& creature = Creature();
    creature.m_nTalkCount = 4;
    creature.m_interactionCounts[0] = 7;
    creature.m_interactionCounts[23] = 2;
    creature.m_nForcedPauseTimer = 9;
    creature.m_nModalState = 3;
    creature.m_nTriggerCount = 5;
    *creature.m_derivedStats.ScriptingWord(3) = 1;
    struct Row {
        int16_t id;
        int32_t param;
        int32_t second;
        bool holds;
    };
    const Row rows[] = {
        {0x4039, 4, 0, true},   {0x4039, 3, 0, false},  {0x403A, 3, 0, true},  {0x403B, 5, 0, true},
        {0x403B, 4, 0, false},  {0x4059, 0, 7, true},   {0x405A, 0, 6, true},  {0x405B, 23, 3, true},
        {0x405A, 23, 2, false}, {0x4059, 24, 0, false}, {0x4059, -1, 0, false}, {0x405B, -5, 100, false},
        {0x406D, 9, 0, true},   {0x406E, 8, 0, true},   {0x406F, 9, 0, false}, {0x40C9, 3, 0, true},
        {0x40C9, 2, 0, false},  {0x40CD, 5, 0, true},   {0x40CE, 5, 0, false}, {0x40CF, 6, 0, true},
        {0x40E7, 3, 0, true},   {0x40E7, 2, 0, false},  {0x40E7, 16, 0, false}, {0x40E7, -1, 0, false},
        // Ids the creature does not know go to the base, which knows none.
        {0x4001, 0, 0, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Holds(creature, Trigger(row.id, row.param, row.second)), row.holds)
            << std::hex << row.id << std::dec << " " << row.param;
}

TEST_F(CGameSpriteStatusTriggersTest, MemorisedSpellsRespectSilenceBlocksAndUse)
{
    Spell("SPWI912", 1, 12, 0);
    Spell("SPWI913", 1, 12, 0x2000000 | 0x4000);
    Spell("SPPR801", 2, 8, 0);
    Spell("SPIN101", 4, 1, 0);
    CGameSprite& creature = Creature();
    // Levels above 9 (mage) and 7 (priest) are looked up in the last list.
    Memorize(creature.m_memorizedSpellsMage[8], "SPWI912", 1);
    Memorize(creature.m_memorizedSpellsMage[8], "SPWI913", 1);
    Memorize(creature.m_memorizedSpellsPriest[6], "SPPR801", 0);
    Memorize(creature.m_memorizedSpellsInnate, "SPIN101", 1);
    auto memorized = [&](const char* name) { return Holds(creature, [&] {
                                                 CAITrigger trigger = Trigger(0x4031, 0);
                                                 trigger.m_name1 = name;
                                                 return trigger;
                                             }()); };
    EXPECT_TRUE(memorized("SPWI912"));
    EXPECT_FALSE(memorized("SPPR801")) << "a used copy is not castable";
    EXPECT_TRUE(memorized("SPIN101"));
    EXPECT_FALSE(memorized("SPWI999")) << "no such spell";
    // The spell number names the resource when the text is empty.
    EXPECT_TRUE(Holds(creature, Trigger(0x4031, 2912)));
    creature.m_derivedStats.m_stateFlags |= CGameSprite::kStateSilenced;
    EXPECT_FALSE(memorized("SPWI912"));
    EXPECT_TRUE(memorized("SPWI913"));
    creature.m_derivedStats.m_stateFlags = 0;
    creature.m_derivedStats.m_disableSpellType[3] = 1;
    EXPECT_FALSE(memorized("SPWI912"));
    EXPECT_TRUE(memorized("SPWI913"));
    creature.m_derivedStats.m_disableSpellType[3] = 0;
    creature.m_derivedStats.m_disableSpellType[0] = 1;
    EXPECT_FALSE(memorized("SPWI913"));
    EXPECT_TRUE(memorized("SPIN101"));
    creature.m_derivedStats.m_disableSpellType[2] = 1;
    EXPECT_FALSE(memorized("SPIN101"));
    // Known spells need neither a castable copy nor freedom from blocks.
    auto* known = new CCreatureFileKnownSpell{};
    std::strncpy(known->m_spellId, "SPPR801", 8);
    creature.m_knownSpellsPriest[6].AddTail(known);
    CAITrigger knows = Trigger(0x4102, 0);
    knows.m_name1 = "SPPR801";
    EXPECT_TRUE(Holds(creature, knows));
    knows.m_name1 = "SPWI912";
    EXPECT_FALSE(Holds(creature, knows));
    EXPECT_TRUE(Holds(creature, Trigger(0x4032, 0)));
}

TEST_F(CGameSpriteStatusTriggersTest, DamageResistanceByDamageType)
{
    CGameSprite& target = Creature();
    CEffectiveStats& stats = target.m_derivedStats;
    stats.m_resistPiercing = 10;
    stats.m_resistCrushing = 20;
    stats.m_resistSlashing = 30;
    stats.m_resistMissile = 40;
    const int32_t expected[] = {0, 10, 20, 30, 40, 20, 10, 10, 30, 0};
    for (uint16_t type = 0; type < 10; ++type) {
        uint8_t ability[CItem::kAbilitySize] = {};
        ability[0x1C] = uint8_t(type);
        EXPECT_EQ(CGameSprite::GetDamageResistance(&target, ability), expected[type]) << type;
    }
}

// A melee weapon of range 1 between two creatures whose personal space
// counts 1 each reaches 3 cells (squared 9); sight must run between them.
TEST_F(CGameSpriteStatusTriggersTest, WeaponReachThroughTheSearchMap)
{
    datakit::ItemFileData sword;
    sword.itemType = 20;
    datakit::ItemAbilityRecord slash;
    slash.type = 1;
    slash.range = 1;
    sword.abilities.push_back(slash);
    Item("SWORD1", sword);
    Game();
    CGameArea* loaded = LoadedArea("AR84M", {"............", "..#.........", "............", "............"});
    ASSERT_NE(loaded, nullptr);
    CGameArea& area = *loaded;
    CGameSprite& attacker = Creature();
    Place(attacker, area, SearchCellCentre(CPoint(1, 1)));
    attacker.m_items[35] = new CItem(CResRef("SWORD1"), 0, 0, 0, 0, 0);
    attacker.SetSelectedWeapon(35, 0);
    struct Row {
        CPoint cell;
        bool holds;
    };
    const Row rows[] = {{CPoint(1, 3), true}, {CPoint(1, 0), true}, {CPoint(0, 3), true},
                        {CPoint(3, 1), false}, {CPoint(4, 3), false}};
    CGameSprite* last = nullptr;
    for (const Row& row : rows) {
        CGameSprite& target = Creature();
        Place(target, area, SearchCellCentre(row.cell));
        EXPECT_EQ(Holds(attacker, Caused(0x4063, target)), row.holds) << row.cell.x << "," << row.cell.y;
        last = &target;
    }
    CGameSprite& target = *last;
    EXPECT_TRUE(Holds(attacker, Trigger(0x4058, 0)));
    // Without a usable ability nothing is in reach.
    attacker.SetSelectedWeapon(10, 0);
    EXPECT_FALSE(Holds(attacker, Caused(0x4063, target)));
    EXPECT_FALSE(Holds(attacker, Trigger(0x4058, 0)));
}

// A ranged ability measures its reach in cells of 16 by 12 pixels: a thrown
// weapon of range 3 reaches 1 + 4 = 5 (squared 25), so 3 across and 4 down
// holds and 3 across and 5 down does not, nor a target behind a wall. Ammunition
// takes its launcher's range when that is larger.
TEST_F(CGameSpriteStatusTriggersTest, RangedReachAndLauncherRange)
{
    datakit::ItemFileData dagger;
    dagger.itemType = 16;
    datakit::ItemAbilityRecord thrown;
    thrown.type = 2;
    thrown.range = 3;
    dagger.abilities.push_back(thrown);
    Item("THROWN", dagger);
    datakit::ItemFileData arrows;
    arrows.itemType = 5;
    datakit::ItemAbilityRecord shot;
    shot.type = 2;
    shot.range = 1;
    shot.launcherKind = 1;
    arrows.abilities.push_back(shot);
    Item("ARROWS", arrows);
    datakit::ItemFileData bow;
    bow.itemType = 15;
    datakit::ItemAbilityRecord draw;
    draw.type = 4;
    draw.range = 5;
    bow.abilities.push_back(draw);
    Item("LONGBOW", bow);
    Game();
    CGameArea* loaded = LoadedArea("AR84R", {"............", "............", "............", ".#..........",
                                             "............", "............", "............", "............"});
    ASSERT_NE(loaded, nullptr);
    CGameArea& area = *loaded;
    CGameSprite& attacker = Creature();
    Place(attacker, area, SearchCellCentre(CPoint(1, 1)));
    attacker.m_items[35] = new CItem(CResRef("THROWN"), 0, 0, 0, 0, 0);
    attacker.SetSelectedWeapon(35, 0);
    struct Row {
        CPoint cell;
        bool holds;
    };
    std::vector<CGameSprite*> targets;
    auto check = [&](const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            CGameSprite& target = Creature();
            Place(target, area, SearchCellCentre(row.cell));
            EXPECT_EQ(Holds(attacker, Caused(0x4063, target)), row.holds) << row.cell.x << "," << row.cell.y;
        }
    };
    // (6,1): 5 across; (4,5): 3 and 4; (4,6): 3 and 5 (18 if rows were 16
    // pixels); (1,5): in reach behind the wall at (1,3).
    check({{CPoint(6, 1), true}, {CPoint(7, 1), false}, {CPoint(4, 5), true}, {CPoint(4, 6), false},
           {CPoint(1, 5), false}});

    // Arrows of range 1 from a bow of range 5: 1 + 6 = 7 across.
    attacker.m_items[11] = new CItem(CResRef("ARROWS"), 0, 0, 0, 0, 0);
    attacker.m_items[36] = new CItem(CResRef("LONGBOW"), 0, 0, 0, 0, 0);
    attacker.SetSelectedWeapon(11, 0);
    check({{CPoint(8, 1), true}, {CPoint(9, 1), false}});
}

// The specifier an action stored on the creature is resolved against the
// creature before it is compared: "myself" stored matches a cause naming
// the creature's own race and not another.
TEST_F(CGameSpriteStatusTriggersTest, StoredSpecifierIsResolvedBeforeItMatchesTheCause)
{
    CGameSprite& creature = Creature();
    creature.m_storedSpecifier = CAIObjectType();
    creature.m_storedSpecifier.m_specialCase[0] = 1;
    CAITrigger ownRace = Trigger(0x4062, 0);
    ownRace.m_cause.m_race = creature.GetAIType().m_race;
    ASSERT_NE(ownRace.m_cause.m_race, 0);
    EXPECT_TRUE(Holds(creature, ownRace));
    CAITrigger otherRace = ownRace;
    otherRace.m_cause.m_race = uint8_t(ownRace.m_cause.m_race + 1);
    EXPECT_FALSE(Holds(creature, otherRace));
    // Stored as it stands, without the resolution, it names no race at all.
    creature.m_storedSpecifier = CAIObjectType();
    EXPECT_FALSE(Holds(creature, ownRace));
}

// Starting an interaction (action 168) stores the partner, which trigger
// 0x4062 then names; another creature it does not.
TEST_F(CGameSpriteStatusTriggersTest, AnInteractionStoresItsPartnerForTheTrigger)
{
    CGameSprite& creature = Creature();
    CGameSprite& partner = Creature();
    CGameSprite& other = Creature();
    partner.m_liveType.m_class = partner.m_aiObjectType.m_class = 3;
    other.m_liveType.m_class = other.m_aiObjectType.m_class = 4;
    EXPECT_FALSE(Holds(creature, Caused(0x4062, partner))) << "nobody stored yet";
    CAIObjectType named;
    named.m_instance = partner.m_id;
    creature.SetCurrentAction(CAIAction(168, named, 0, 0, 0));
    creature.ExecuteAction();
    EXPECT_TRUE(Holds(creature, Caused(0x4062, partner)));
    EXPECT_FALSE(Holds(creature, Caused(0x4062, other)));
}

// A paladin's or a ranger's fall from grace (actions 281, 282) shows in the
// triggers that ask for it; the restore (283, 284) takes it back.
TEST_F(CGameSpriteStatusTriggersTest, AFallFromGraceShowsInItsTriggers)
{
    Game().m_nReputation = 150;
    const struct {
        uint8_t klass;
        int16_t fall, restore, trigger;
    } cases[] = {{6, 281, 283, 0x40C0}, {12, 282, 284, 0x40BF}};
    for (const auto& c : cases) {
        CGameSprite& creature = Creature();
        creature.m_liveType.m_class = creature.m_aiObjectType.m_class = c.klass;
        const CAITrigger fallen = Caused(c.trigger, creature);
        EXPECT_FALSE(Holds(creature, fallen)) << c.fall;
        creature.SetCurrentAction(CAIAction(c.fall, 0));
        creature.ExecuteAction();
        EXPECT_TRUE(Holds(creature, fallen)) << c.fall;
        creature.SetCurrentAction(CAIAction(c.restore, 0));
        creature.ExecuteAction();
        EXPECT_FALSE(Holds(creature, fallen)) << c.restore;
    }
}

// Which weapons of the attacker a target is neither immune to nor fully
// resists: bit 0 asks about the selected weapon, bit 1 about a melee
// weapon in the off hand, which a weapon for both hands rules out.
TEST_F(CGameSpriteStatusTriggersTest, WeaponsAgainstImmunitiesAndResistances)
{
    auto weapon = [&](const char* name, uint16_t type, uint32_t flags, uint32_t enchantment, uint16_t damage) {
        datakit::ItemFileData item;
        item.itemType = type;
        item.flags = flags;
        item.protectionKey = enchantment;
        datakit::ItemAbilityRecord swing;
        swing.type = 1;
        swing.range = 1;
        swing.damageType = damage;
        item.abilities.push_back(swing);
        Item(name, item);
    };
    weapon("SWORD1", 20, 0, 0, 3);
    weapon("DAGGER3", 16, 0, 3, 1);
    weapon("GREAT1", 20, 0x2000, 0, 3);
    Game();
    CGameArea& area = Area({"........", "........", "........"});
    CGameSprite& attacker = Creature();
    CGameSprite& target = Creature();
    Place(attacker, area, SearchCellCentre(CPoint(1, 1)));
    Place(target, area, SearchCellCentre(CPoint(2, 1)));
    attacker.m_items[35] = new CItem(CResRef("SWORD1"), 0, 0, 0, 0, 0);
    attacker.m_nSelectedWeaponSlot = 35;
    auto hits = [&](int32_t which) { return Holds(attacker, Caused(0x40EC, target, which)); };
    auto unresisted = [&](int32_t which) { return Holds(attacker, Caused(0x40F2, target, which)); };

    EXPECT_TRUE(hits(1));
    EXPECT_FALSE(hits(2)) << "nothing in the off hand";
    EXPECT_FALSE(hits(0));
    // Immune to weapons of enchantment 0 and below.
    target.m_derivedStats.m_weaponImmunities.AddTail(new CWeaponIdentification());
    EXPECT_FALSE(hits(1));
    // A bonus of the attacker's statistics makes the sword count as +2.
    auto* bonus = new CSelectiveWeaponType();
    bonus->m_type = CAIObjectType::AnyObject;
    bonus->m_weapon.m_enchantment = 2;
    attacker.m_derivedStats.m_weaponTypeBonuses.AddTail(bonus);
    EXPECT_TRUE(hits(1));
    attacker.m_derivedStats.m_weaponTypeBonuses.ClearAll();
    attacker.m_items[9] = new CItem(CResRef("DAGGER3"), 0, 0, 0, 0, 0);
    EXPECT_FALSE(hits(1));
    EXPECT_TRUE(hits(2)) << "the +3 dagger in the off hand";
    // The same target, now immune up to +3: the dagger is stopped too.
    target.m_derivedStats.m_weaponImmunities.GetHead()->m_enchantment = 3;
    EXPECT_FALSE(hits(2));

    // Resistance: slashing for the sword, piercing for the dagger.
    target.m_derivedStats.m_resistSlashing = 99;
    EXPECT_TRUE(unresisted(1));
    target.m_derivedStats.m_resistSlashing = 100;
    EXPECT_FALSE(unresisted(1));
    EXPECT_TRUE(unresisted(2));
    target.m_derivedStats.m_resistPiercing = 100;
    EXPECT_FALSE(unresisted(2));
    target.m_derivedStats.m_resistPiercing = 0;
    EXPECT_FALSE(unresisted(0));

    // A weapon for both hands leaves the off hand out of both questions.
    delete attacker.m_items[35];
    attacker.m_items[35] = new CItem(CResRef("GREAT1"), 0, 0, 0, 0, 0);
    target.m_derivedStats.m_weaponImmunities.ClearAll();
    EXPECT_TRUE(hits(1));
    EXPECT_FALSE(hits(2));
    EXPECT_FALSE(unresisted(2));
}

// Turning: an undead target that may be turned, by a creature that is not
// one of the game's global creatures, whose turning level reaches the
// target's level plus the trigger's parameter.
TEST_F(CGameSpriteStatusTriggersTest, TurningNeedsAnUndeadTheTurnerOutranks)
{
    datakit::CreatureFile undeadFile = StandInFile();
    undeadFile.general = 4;
    Game();
    CGameArea& area = Area({"........", "........", "........"});
    CGameSprite& priest = Creature();
    CGameSprite* undead = Build(undeadFile);
    CGameSprite* living = Build(StandInFile());
    ASSERT_NE(undead, nullptr);
    ASSERT_NE(living, nullptr);
    Place(priest, area, SearchCellCentre(CPoint(1, 1)));
    Place(*undead, area, SearchCellCentre(CPoint(3, 1)));
    Place(*living, area, SearchCellCentre(CPoint(5, 1)));
    priest.m_derivedStats.m_turnUndeadLevel = 5;
    undead->m_derivedStats.m_level1 = 3;
    living->m_derivedStats.m_level1 = 3;
    EXPECT_TRUE(Holds(priest, Caused(0x40F6, *undead, 2)));
    EXPECT_TRUE(Holds(priest, Caused(0x40F6, *undead, -1)));
    EXPECT_FALSE(Holds(priest, Caused(0x40F6, *undead, 3)));
    EXPECT_FALSE(Holds(priest, Caused(0x40F6, *living, 0))) << "not undead";
    undead->m_derivedStats.m_turnUndeadImmunity = 1;
    EXPECT_FALSE(Holds(priest, Caused(0x40F6, *undead, 0))) << "cannot be turned";
    undead->m_derivedStats.m_turnUndeadImmunity = 0;
    Game().m_lstGlobalCreatures.AddTail(reinterpret_cast<void*>(intptr_t(priest.m_id)));
    EXPECT_FALSE(Holds(priest, Caused(0x40F6, *undead, 0))) << "a global creature";
}

// A ranged weapon at hand: a party member's selected ranged ability, else
// the first ranged item of the quivers and weapon slots whose ammunition
// the creature can fire. A selected weapon of header flag 0x10 whose own
// bit 0 is set, a conjured weapon, or an off-hand item of flag 0x10 that is
// no shield rule it out; a shield of flag 0x10 skips ammunition of flag 0x2.
TEST_F(CGameSpriteStatusTriggersTest, RangedWeaponReadyAsATable)
{
    auto item = [&](const char* name, uint16_t type, uint32_t flags, std::vector<uint8_t> abilities,
                    uint8_t launcherKind = 0) {
        datakit::ItemFileData data;
        data.itemType = type;
        data.flags = flags;
        // Not known at once: the own bit 0 is the row's to give.
        data.lore = 10;
        for (uint8_t kind : abilities) {
            datakit::ItemAbilityRecord ability;
            ability.type = kind;
            ability.range = 4;
            ability.launcherKind = kind == 2 ? launcherKind : 0;
            data.abilities.push_back(ability);
        }
        Item(name, data);
    };
    item("AXE", 25, 0, {1, 2});          // melee first, thrown second
    item("ARROWS", 5, 0, {2}, 1);
    item("ARROWSR", 5, 0x2, {2}, 1);
    item("BOW", 15, 0, {4});
    item("BOWX", 15, 0x10, {4});
    item("DARTS", 24, 0, {2});
    item("SHIELD", 12, 0x10, {1});
    item("OFFHAND", 15, 0x10, {4});
    item("CONJURED", 20, 0, {1});
    struct Row {
        const char* name;
        bool member;
        std::vector<std::pair<int, const char*>> items;
        int selected;
        int ability;
        uint32_t selectedOwnFlags;
        bool ready;
    };
    const Row rows[] = {
        {"member, thrown ability selected", true, {{35, "AXE"}}, 35, 1, 0, true},
        {"not a member: only first abilities count", false, {{35, "AXE"}}, 35, 1, 0, false},
        {"member, melee ability selected", true, {{35, "AXE"}}, 35, 0, 0, false},
        {"arrows without a bow", false, {{11, "ARROWS"}}, 10, 0, 0, false},
        {"arrows and a bow", false, {{11, "ARROWS"}, {36, "BOW"}}, 10, 0, 0, true},
        {"darts in a weapon slot", false, {{37, "DARTS"}}, 10, 0, 0, true},
        {"selected 0x10 without its own bit 0", false, {{11, "ARROWS"}, {36, "BOWX"}}, 36, 0, 0, true},
        {"selected 0x10 with its own bit 0", false, {{11, "ARROWS"}, {36, "BOWX"}}, 36, 0, 1, false},
        {"own bit 0 without 0x10", false, {{11, "ARROWS"}, {36, "BOW"}}, 36, 0, 1, true},
        {"a conjured weapon", false, {{11, "ARROWS"}, {36, "BOW"}, {34, "CONJURED"}}, 10, 0, 0, false},
        {"off hand 0x10, no shield", false, {{37, "DARTS"}, {9, "OFFHAND"}}, 10, 0, 0, false},
        {"shield 0x10: ammunition 0x2 skipped", false, {{11, "ARROWSR"}, {36, "BOW"}, {9, "SHIELD"}}, 10, 0, 0,
         false},
        {"shield 0x10: other ammunition kept", false, {{11, "ARROWS"}, {36, "BOW"}, {9, "SHIELD"}}, 10, 0, 0, true},
        {"ammunition 0x2 without the shield", false, {{11, "ARROWSR"}, {36, "BOW"}}, 10, 0, 0, true},
    };
    Game();
    for (const Row& row : rows) {
        CGameSprite& creature = Creature();
        for (const auto& [slot, name] : row.items)
            creature.m_items[slot] = new CItem(CResRef(name), 0, 0, 0, 0, slot == row.selected ? row.selectedOwnFlags : 0);
        creature.m_nSelectedWeaponSlot = row.selected;
        creature.m_nSelectedWeaponAbility = row.ability;
        if (row.member)
            Game().m_characterPortraits[0] = creature.m_id;
        EXPECT_EQ(Holds(creature, Trigger(0x40F8, 0)), row.ready) << row.name;
        if (row.member)
            Game().m_characterPortraits[0] = -1;
    }
}
