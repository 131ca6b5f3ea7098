// The action-bar buttons a creature builds and what using them does:
// spell and item lists, item ability buttons, quick buttons, the target
// pick a button starts, acting at once, using an item on itself and
// spending memorised copies; over real item and spell files.

#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/ui/CVasButtonArray.h"
#include "tests/tarvon/creature/CombatFixture.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace buttons_test {

// These numbers become the item type in the files built by Weapon(). The type matters to the lists
// tested here: a bow-type item stays out of the item list even when its ability is of the listed
// kind, and a scroll has its first ability treated apart.
constexpr uint16_t kTypeArrow = 5;
constexpr uint16_t kTypeBow = 15;
constexpr uint16_t kTypeShield = 12;
constexpr uint16_t kTypeSword = 20;
constexpr uint16_t kTypeScroll = 11;
constexpr uint16_t kTypePotion = 9;

// Builds one item ability from the few fields the tests vary. In this suite location 1 marks
// abilities offered by a weapon slot and location 3 those offered as an item, so the value decides
// which button list can show the ability. The icon is how a test tells afterwards which ability
// was chosen.
datakit::ItemAbilityRecord Use(uint8_t location, const char* icon, uint8_t targetType = 1, uint8_t type = 3)
{
    datakit::ItemAbilityRecord ability;
    ability.type = type;
    ability.location = location;
    ability.icon = icon;
    ability.targetType = targetType;
    ability.targetCount = 1;
    return ability;
}

// The targetKind given here is the delivery kind that UseItemAbilityDeliversByTargetKind walks
// through from 1 to 10; it is separate from the target type in Use(), which decides how the player
// picks a target.
datakit::EffectRecord Feature(uint16_t opcode, uint8_t targetKind = 1, const std::string& res = "", int32_t p1 = 0,
                              int32_t p2 = 0)
{
    datakit::EffectRecord effect;
    effect.opcode = opcode;
    effect.targetType = targetKind;
    effect.resource = res;
    effect.param1 = p1;
    effect.param2 = p2;
    effect.timing = 1;
    return effect;
}

// One row of the ability lists passed to Spell(). The rows are brace-initialised by position, so
// reordering these fields would silently change the meaning of the numeric ones in every table
// entry.
struct SpellAbility {
    uint16_t minLevel;
    uint16_t location;
    const char* icon;
    uint8_t targetType;
    uint16_t projectile;
};

// Runs the button code over small item and spell files made for it. MoreFiles() defines the
// resources by name, SetUp() leaves a class 2, level 6 creature in m_creature, and the tests equip
// or memorise those names on it. Tables that need an untouched creature call Fresh() for each
// case.
class CGameSpriteButtonsTest : public CombatTest {
protected:
    // Nearly every ability gets its own icon, because the tests recognise a chosen ability by
    // icon. Changing an icon, level or projectile here changes expected values further down.
    void MoreFiles() override
    {
        datakit::ItemAbilityRecord fires = Use(1, "IBOW", 1, 4);
        Item("BOW", Weapon(kTypeBow, {fires}));
        datakit::ItemAbilityRecord arrow = Use(1, "IARROW", 1, 2);
        // This ties the arrows to a launcher: QuickButtons expects slot 12 to be refused while no
        // bow is equipped and accepted once BOW is back in slot 35.
        arrow.launcherKind = 1;
        datakit::ItemFileData arrows = Weapon(kTypeArrow, {arrow});
        arrows.maxStack = 40;
        Item("ARROWS", arrows);
        // The same record is written a second time with only the icon changed, so two stacks fired
        // by one bow can be told apart.
        arrows.abilities[0].icon = "IARROW2";
        Item("ARROWS2", arrows);
        Item("SWORD", Weapon(kTypeSword, {Melee(1, 8, 0)}));
        Item("FISTS", Weapon(28, {Use(1, "FIST", 1, 1)}));
        Item("SHIELD", Weapon(kTypeShield, {}));
        // The flag 0x2 makes this the two-handed item of ItemListTable. Its ability has location 3
        // so that it can appear in the item list at all, where the shield rule is then checked.
        Item("GREAT", Weapon(kTypeSword, {Use(3, "IGREAT")}, 0x2));
        Item("BOWITEM", Weapon(kTypeBow, {Use(3, "ILAUNCH", 1, 4)}));
        Item("POTION", Weapon(kTypePotion, {Use(3, "IPOTION")}));
        Item("CLUB", Weapon(kTypeSword, {Use(1, "ICLUB", 1, 1)}));
        // The order of the two scroll abilities matters. Ability 0 carries opcode 147, the
        // learning one, which the item list leaves out; ability 1 is then the only button expected
        // from that list.
        datakit::ItemAbilityRecord learn = Use(3, "ILEARN");
        learn.effects = {Feature(147)};
        datakit::ItemAbilityRecord read = Use(3, "IREAD");
        read.effects = {Feature(17)};
        Item("SCROLL", Weapon(kTypeScroll, {learn, read}));
        // The high type byte restricts the ability to an identified item. ItemAbilityButtons gets
        // no list for it until item flag 0x1 is set.
        datakit::ItemAbilityRecord secret = Use(3, "ISECRET");
        secret.typeHigh = 0x01;
        datakit::ItemFileData unknown = Weapon(kTypePotion, {secret});
        unknown.lore = 10;
        Item("SECRET", unknown);
        // A wand of five charges that vanishes with the last.
        datakit::ItemAbilityRecord zap = Use(3, "IWAND", 5);
        zap.charges = 5;
        zap.depletion = 3;
        zap.effects = {Feature(17)};
        Item("WAND", Weapon(kTypePotion, {zap}));
        // One wand per delivery kind of its feature.
        for (uint8_t kind = 1; kind <= 10; ++kind) {
            // Only the delivery kind differs between KIND1 and KIND10. Five charges let one use be
            // seen as a drop to 4, and target type 7 matches the buttons that act at once.
            datakit::ItemAbilityRecord use = Use(3, "IKIND", 7);
            use.charges = 5;
            use.effects = {Feature(17, kind)};
            Item("KIND" + std::to_string(kind), Weapon(kTypePotion, {use}));
        }
        // A projectile that casts two spells at a point.
        datakit::ItemAbilityRecord burst = Use(3, "IBURST");
        // The item's own projectile is 1, while the spells named by its features use 5, 7 and 9.
        // With all numbers distinct, the result of GetButtonProjectile shows which source
        // answered.
        burst.projectile = 1;
        burst.effects = {Feature(148, 2, "SPONE", 1, 0), Feature(148, 2, "SPTWO", 5, 0)};
        Item("BURST", Weapon(kTypePotion, {burst}));
        // Only the last feature changes, so BURST and BURST2 differ in one thing: whether the
        // spell level is the feature's first parameter or the level the caller passes.
        burst.effects[1].param2 = 1;
        Item("BURST2", Weapon(kTypePotion, {burst}));
        datakit::ItemAbilityRecord shot = Use(3, "ISHOT");
        shot.projectile = 4;
        Item("SHOT", Weapon(kTypePotion, {shot}));

        Spell("SPPR101", 2, 1, {{0, 2, "IPR1", 1, 0}});
        // The flag 0x4000 is the one that keeps a spell listed while casting is blocked; SPPR101
        // lacks it and drops out in the same case.
        Spell("SPPR102", 2, 1, {{0, 2, "IPR2", 1, 0}}, 0x4000);
        Spell("SPWI110", 1, 1, {{0, 2, "IWI1", 1, 0}});
        // Three abilities at levels 1, 5 and 9 with different icons and target types. A level 6
        // creature must get the middle one, which rules out both taking the first and taking the
        // last.
        Spell("SPIN101", 4, 1, {{1, 4, "A1", 1, 0}, {5, 4, "A5", 3, 0}, {9, 4, "A9", 4, 0}});
        Spell("SPIN102", 4, 1, {{5, 4, "B5", 1, 0}});
        Spell("SPSELF5", 2, 1, {{0, 2, "ISELF5", 5, 0}});
        Spell("SPSELF7", 2, 1, {{0, 2, "ISELF7", 7, 0}});
        Spell("SPONE", 1, 1, {{0, 2, "I1", 1, 5}});
        Spell("SPTWO", 1, 1, {{0, 2, "I2", 1, 7}, {5, 2, "I2B", 1, 9}});
    }
    // Writes a spell file under the given name. The name number is 100 plus the last character's
    // code, so SPPR101 gets 100 + 49 = 149. The name must not be empty, since back() needs a
    // character. Abilities keep the order of the list, and the tables give them by rising level.
    void Spell(const std::string& name, uint16_t type, uint32_t level, const std::vector<SpellAbility>& abilities,
               uint32_t flags = 0)
    {
        datakit::SpellFileData spell;
        spell.spellType = type;
        spell.level = level;
        spell.flags = flags;
        spell.name = 100 + uint32_t(name.back());
        for (const SpellAbility& a : abilities) {
            datakit::SpellAbilityRecord record;
            record.minLevel = a.minLevel;
            record.location = a.location;
            record.icon = a.icon;
            record.targetType = a.targetType;
            record.projectile = a.projectile;
            spell.abilities.push_back(record);
        }
        Override(name + ".spl", datakit::SpellFile(spell));
    }
    void SetUp() override
    {
        // The base set-up has to come first, because Fresh() builds a creature and equips it with
        // a file of this fixture.
        CombatTest::SetUp();
        m_creature = Fresh(2, 6);
    }
    // Only the first class level is set, the other two are 0. The fist item goes in so that an
    // empty weapon slot has something to fall back on; the tests see that fallback as slot 10.
    CGameSprite* Fresh(uint8_t klass, uint8_t level)
    {
        datakit::CreatureFile file;
        file.klass = klass;
        file.levels = {level, 0, 0};
        CGameSprite* creature = Fighter(file);
        creature->m_bGlobal = 1;
        Equip(*creature, CGameSprite::kSlotFist, "FISTS");
        return creature;
    }
    // Appends a copy, so list order is the order of calls, which the flag checks rely on. Bit 0 of
    // the flags means the copy can still be cast; pass 0 for a spent one. The record starts zeroed
    // and strncpy writes at most 8 bytes, so an 8-character name fills the field without a
    // terminator.
    static void Memorize(CGameSprite::CMemorizedSpellList& list, const char* name, uint32_t flags = 1)
    {
        auto* copy = new CCreatureFileMemorizedSpell{};
        std::strncpy(copy->m_spellId, name, 8);
        copy->m_flags = flags;
        list.AddTail(copy);
    }
    // Copies the buttons out and then frees the list, so the caller must not use the pointer
    // again. A null list and an empty one both give an empty vector; where the difference matters,
    // the tests compare the returned pointer with nullptr directly.
    static std::vector<CButtonData> Buttons(CGameButtonList* list)
    {
        std::vector<CButtonData> out;
        if (list != nullptr)
            for (POSITION at = list->GetHeadPosition(); at;)
                out.push_back(*list->GetNext(at));
        FreeButtonList(list);
        return out;
    }
    static std::string Name(const CResRef& name) { return name.GetResRefStr().GetString(); }
    // Makes the creature the only party member, entered both in portrait order and in character
    // order. The area's ban on items and spells and the party delivery kind are tested on such a
    // member.
    void Party(CGameSprite& creature)
    {
        Game().m_characterPortraits[0] = Game().m_characters[0] = creature.m_id;
        Game().m_nCharacters = 1;
    }
    CGameSprite* m_creature = nullptr;
};

// Asks for list kind 2, the priest and mage spells, or kind 4, the innate abilities. Each case
// memorises copies on a new creature and compares the icons in order, then the count on the first
// button.
TEST_F(CGameSpriteButtonsTest, SpellListsTable)
{
    struct Case {
        const char* what;
        // The level counts from 1 and is turned into a list index by subtracting 1; innate copies
        // share one list, so theirs is ignored. In the first case the flags are 1, 1, 1 and 3, and
        // the count expected is 3: the copy with bit 1 set is not counted.
        std::vector<std::tuple<int, int, const char*, uint32_t>> copies; // list 0 priest 1 mage 2 innate, level
        uint8_t level;
        int32_t kind, firstOnly;
        bool blocked;
        std::vector<std::string> icons;
        uint16_t count;
    } cases[] = {
        {"copies of one spell make one button",
         {{0, 1, "SPPR101", 1}, {0, 1, "SPPR101", 1}, {0, 1, "SPPR101", 1}, {0, 1, "SPPR101", 3}}, 6, 2, 0, false,
         {"IPR1"}, 3},
        {"the last ability the level reaches", {{2, 1, "SPIN101", 1}}, 6, 4, 0, false, {"A5"}, 1},
        {"no ability the level reaches", {{2, 1, "SPIN102", 1}}, 3, 4, 0, false, {}, 0},
        {"blocked casting keeps the spells flagged for it", {{0, 1, "SPPR101", 1}, {0, 1, "SPPR102", 1}}, 6, 2, 0,
         true, {"IPR2"}, 1},
        {"the first only", {{0, 1, "SPPR101", 1}, {0, 1, "SPPR102", 1}}, 6, 2, 1, false, {"IPR1"}, 1},
        {"an innate ability is not a spell", {{2, 1, "SPIN101", 1}}, 6, 2, 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* creature = Fresh(2, c.level);
        for (const auto& [list, level, name, flags] : c.copies)
            Memorize(list == 0   ? creature->m_memorizedSpellsPriest[level - 1]
                     : list == 1 ? creature->m_memorizedSpellsMage[level - 1]
                                 : creature->m_memorizedSpellsInnate,
                     name, flags);
        // The block is set in both the derived and the previous statistics, so the case does not
        // depend on which of the two is read.
        creature->m_derivedStats.m_disableSpellType[3] = c.blocked ? 1 : 0;
        creature->m_previousStats.m_disableSpellType[3] = c.blocked ? 1 : 0;
        const std::vector<CButtonData> buttons = Buttons(creature->GetSpellButtonList(c.kind, c.firstOnly));
        // This has to stop the test on a mismatch, because the loop below indexes both vectors by
        // the same number.
        ASSERT_EQ(buttons.size(), c.icons.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(Name(buttons[i].m_icon), c.icons[i]);
            EXPECT_EQ(buttons[i].m_nKind, CButtonData::kKindSpell);
        }
        if (!buttons.empty()) {
            EXPECT_EQ(buttons[0].m_nCount, c.count);
        }
    }
    // The level-5 ability's target bytes; the renamed mage spell.
    Memorize(m_creature->m_memorizedSpellsInnate, "SPIN101");
    Memorize(m_creature->m_memorizedSpellsMage[0], "SPWI110");
    const auto innate = Buttons(m_creature->GetSpellButtonList(4, 0));
    ASSERT_EQ(innate.size(), 1u);
    // SPIN101 has target types 1, 3 and 4 for levels 1, 5 and 9. At level 6 the button must carry
    // 3, so the target type comes from the same ability as the icon.
    EXPECT_EQ(innate[0].m_targetType, 3);
    const auto mage = Buttons(m_creature->GetSpellButtonList(2, 0));
    ASSERT_EQ(mage.size(), 1u);
    // The file gives SPWI110 the name 100 + 48 = 148. Expecting 11555 for both name and tooltip
    // shows that this spell's text is replaced and not read from its file.
    EXPECT_EQ(mage[0].m_nName, 11555);
    EXPECT_EQ(mage[0].m_nTooltip, 11555);
    EXPECT_EQ(mage[0].m_nFlags & 0xFF, 1);
}

// Asks for list kind 3, the usable items, and compares slot and ability pairs in order, so the
// sequence of the buttons is checked too.
TEST_F(CGameSpriteButtonsTest, ItemListTable)
{
    struct Case {
        const char* what;
        // In the first case each missing slot has its own reason: 15 is a quick-item slot, the
        // club in 3 has a location 1 ability, and the item in 4 is of bow type. Only the potion in
        // slot 2 remains. The second case equips 15 before 2 yet expects 2 first, so the list
        // follows slot order.
        std::vector<std::pair<int, const char*>> items;
        int32_t selected;
        int32_t mapping;
        std::vector<std::pair<int, int>> buttons; // slot, ability
    } cases[] = {
        {"quick item mapping leaves out the quick-item slots",
         {{15, "POTION"}, {2, "POTION"}, {3, "CLUB"}, {4, "BOWITEM"}}, 10, 1, {{2, 0}}},
        {"without it they are listed", {{15, "POTION"}, {2, "POTION"}}, 10, 0, {{2, 0}, {15, 0}}},
        {"a two-handed item with a shield and a one-handed weapon", {{35, "GREAT"}, {9, "SHIELD"}, {36, "SWORD"}},
         36, 0, {}},
        {"a two-handed item without a shield", {{35, "GREAT"}, {36, "SWORD"}}, 36, 0, {{35, 0}}},
        {"a scroll's learning ability", {{16, "SCROLL"}}, 10, 0, {{16, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* creature = Fresh(2, 6);
        for (const auto& [slot, name] : c.items)
            Equip(*creature, slot, name);
        // Selecting comes after equipping, so the selected slot already holds its item. The
        // selected weapon counts for the shield case, where a one-handed sword is in hand.
        creature->SetSelectedWeapon(c.selected, 0);
        Game().GetOptions()->m_bStupidQuickItemStuff = c.mapping;
        std::vector<std::pair<int, int>> got;
        for (const CButtonData& button : Buttons(creature->GetSpellButtonList(3, 0)))
            got.emplace_back(button.m_nSlot, button.m_nAbility);
        EXPECT_EQ(got, c.buttons);
    }
    // The option belongs to the game and not to the creature, so the value of the last case is put
    // back to 0.
    Game().GetOptions()->m_bStupidQuickItemStuff = 0;
}

// Asks for the buttons of a single slot. The second argument is the wanted location, 1 for a
// weapon and 3 for an item, and a slot with nothing to offer returns nullptr instead of an empty
// list.
TEST_F(CGameSpriteButtonsTest, ItemAbilityButtons)
{
    CGameSprite& c = *m_creature;
    // A created weapon stands in for the weapon slots.
    Equip(c, 34, "SWORD");
    // Slot 36 really holds a club, so the nullptr expected for it below shows that the created
    // weapon in slot 34 hides a filled weapon slot and not just empty ones. Only the first weapon
    // slot, 35, answers for it.
    Equip(c, 36, "CLUB");
    const auto created = Buttons(c.GetItemAbilityButtons(35, 1, -1));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].m_nSlot, 34);
    for (int slot = 36; slot <= 38; ++slot)
        EXPECT_EQ(c.GetItemAbilityButtons(slot, 1, -1), nullptr);
    delete c.m_items[34];
    // The pointer must be cleared after the delete, or the slot lookups that follow would still
    // find a created weapon and read freed memory.
    c.m_items[34] = nullptr;

    // An empty weapon slot offers the fist; as an item nothing.
    const auto fist = Buttons(c.GetItemAbilityButtons(37, 1, -1));
    ASSERT_EQ(fist.size(), 1u);
    EXPECT_EQ(fist[0].m_nSlot, 10);
    EXPECT_EQ(c.GetItemAbilityButtons(37, 3, -1), nullptr);

    // A bow lists each arrow stack it fires under its own icon.
    Equip(c, 35, "BOW");
    // The stacks go into slots 11 and 13 with 12 left empty, so the list has to step over a gap
    // and still return both in slot order.
    Equip(c, 11, "ARROWS");
    Equip(c, 13, "ARROWS2");
    c.m_items[13]->SetUsageCount(0, 12);
    const auto bow = Buttons(c.GetItemAbilityButtons(35, 1, -1));
    ASSERT_EQ(bow.size(), 2u);
    EXPECT_EQ(bow[0].m_nSlot, 11);
    EXPECT_EQ(bow[1].m_nSlot, 13);
    EXPECT_EQ(bow[1].m_nCount, 12);
    for (const CButtonData& b : bow) {
        // Each button mixes two items: the slot, count and main icon come from the arrows, while
        // the item name and the launcher icon come from the bow.
        EXPECT_EQ(b.m_resRef, CResRef("BOW"));
        EXPECT_EQ(b.m_launcherIcon, CResRef("IBOW"));
    }
    EXPECT_EQ(Name(bow[1].m_icon), "IARROW2");

    // Identified-only abilities need the item identified.
    Equip(c, 15, "SECRET");
    EXPECT_EQ(c.GetItemAbilityButtons(15, 3, -1), nullptr);
    c.m_items[15]->SetItemFlags(0x1);
    EXPECT_EQ(Buttons(c.GetItemAbilityButtons(15, 3, -1)).size(), 1u);

    // A scroll's abilities beyond the first are not listed as a whole.
    Equip(c, 16, "SCROLL");
    const auto scroll = Buttons(c.GetItemAbilityButtons(16, 3, -1));
    // Both scroll abilities have location 3, yet only ability 0 is expected here. The item list of
    // ItemListTable gives the opposite, ability 1 alone, so the two paths must not be merged.
    ASSERT_EQ(scroll.size(), 1u);
    EXPECT_EQ(scroll[0].m_nAbility, 0);
}

// Covers the functions that fill a button from a slot and ability, from an inventory button
// number, or from a quick weapon index, along with what each does when the slot has nothing to
// give.
TEST_F(CGameSpriteButtonsTest, QuickButtons)
{
    CGameSprite& c = *m_creature;
    Equip(c, 35, "BOW");
    Equip(c, 36, "SWORD");
    Equip(c, 12, "ARROWS");
    Equip(c, 16, "POTION");
    // Refusals leave the button as it was.
    const std::pair<int16_t, int16_t> refused[] = {{-1, 0}, {36, -1}, {37, 0}, {36, 4}, {35, 0}, {200, 0}};
    // The pairs stand for a negative slot, a negative ability, an empty slot, an ability the sword
    // does not have, the bow itself and a slot past the end. The icon KEEP is a marker: it
    // survives only if the button is not written.
    for (const auto& [slot, ability] : refused) {
        CButtonData button;
        button.m_icon = "KEEP";
        c.SetQuickButton(slot, ability, button);
        EXPECT_EQ(Name(button.m_icon), "KEEP") << slot << " " << ability;
    }
    delete c.m_items[35];
    c.m_items[35] = nullptr;
    CButtonData arrows;
    arrows.m_icon = "KEEP";
    // With the bow gone the arrows have nothing to fire them and the button keeps its marker. The
    // same call after the bow returns must fill it, so the launcher alone makes the difference.
    c.SetQuickButton(12, 0, arrows);
    EXPECT_EQ(Name(arrows.m_icon), "KEEP");
    Equip(c, 35, "BOW");
    c.SetQuickButton(12, 0, arrows);
    EXPECT_EQ(Name(arrows.m_icon), "IARROW");

    // Inventory buttons rebuild their quick button; 8 does nothing.
    c.m_quickWeapons[0] = CButtonData();
    // Button 2 refreshes quick weapon 1 from slot 36, and button 6 refreshes quick item 1 from
    // slot 16.
    c.SetQuickSlot(2);
    EXPECT_EQ(c.m_quickWeapons[1].m_nSlot, 36);
    c.SetQuickSlot(6);
    EXPECT_EQ(c.m_quickItems[1].m_nSlot, 16);
    EXPECT_EQ(Name(c.m_quickItems[1].m_icon), "IPOTION");
    const CButtonData before = c.m_quickItems[2];
    c.SetQuickSlot(8);
    EXPECT_EQ(c.m_quickItems[2].m_nSlot, before.m_nSlot);

    // A quick weapon without a slot takes its weapon slot's first button,
    // else the fist's.
    c.m_quickWeapons[1] = CButtonData();
    CButtonData shown;
    // The result goes to two places, the output argument and the stored quick weapon, and both are
    // checked. Index 1 maps to slot 35 + 1 = 36 and finds the sword; index 3 maps to slot 38,
    // which is empty, so the fist in slot 10 is taken.
    c.GetQuickWeaponButton(1, shown);
    EXPECT_EQ(shown.m_nSlot, 36);
    EXPECT_EQ(c.m_quickWeapons[1].m_nSlot, 36);
    c.m_quickWeapons[3] = CButtonData();
    c.GetQuickWeaponButton(3, shown);
    EXPECT_EQ(shown.m_nSlot, 10);
    EXPECT_EQ(c.m_quickWeapons[3].m_nSlot, 10);

    // Without a chosen item the chosen button is the placeholder.
    c.m_chosenWeaponSlot = 37;
    c.GetChosenWeaponButton(shown);
    // Slot 37 is empty. The placeholder still names the fist's slot 10, but with ability 1, count
    // 0 and tooltip -1, so it differs from a real fist button.
    EXPECT_EQ(Name(shown.m_icon), "NOICON");
    EXPECT_EQ(shown.m_nCount, 0);
    EXPECT_EQ(shown.m_nKind, 2);
    EXPECT_EQ(shown.m_nSlot, 10);
    EXPECT_EQ(shown.m_nAbility, 1);
    EXPECT_EQ(shown.m_nTooltip, -1);
    c.m_chosenWeaponSlot = 36;
    c.GetChosenWeaponButton(shown);
    EXPECT_EQ(shown.m_nSlot, 36);

    // A class the class table has no label for gives four weapon buttons.
    EXPECT_EQ(Fresh(22, 1)->GetQuickWeaponCount(), 4);
}

TEST_F(CGameSpriteButtonsTest, QuickSpellCountsPriestCopiesFirst)
{
    CGameSprite& c = *m_creature;
    CButtonData button;
    Memorize(c.m_memorizedSpellsMage[0], "SPPR101");
    c.SetQuickSpell(CResRef("SPPR101"), button);
    EXPECT_EQ(button.m_nCount, 1);
    EXPECT_EQ(Name(button.m_icon), "IPR1");
    EXPECT_EQ(button.m_nKind, CButtonData::kKindSpell);
    Memorize(c.m_memorizedSpellsPriest[0], "SPPR101");
    Memorize(c.m_memorizedSpellsPriest[0], "SPPR101");
    // This copy is already spent. With two usable priest copies and one mage copy also present,
    // the expected count is 2: neither the spent copy nor the mage copy is added.
    Memorize(c.m_memorizedSpellsPriest[0], "SPPR101", 0);
    c.SetQuickSpell(CResRef("SPPR101"), button);
    EXPECT_EQ(button.m_nCount, 2);
    Memorize(c.m_memorizedSpellsInnate, "SPIN101");
    c.SetQuickSpell(CResRef("SPIN101"), button);
    // The same button object is filled again, so the count of 1 shows that the earlier 2 was
    // replaced and not added to.
    EXPECT_EQ(button.m_nCount, 1);
    EXPECT_EQ(Name(button.m_icon), "A5");
    // A spell without its file leaves the button as it was.
    c.SetQuickSpell(CResRef("NOSPELL"), button);
    EXPECT_EQ(Name(button.m_icon), "A5");
}

// Selecting a quick weapon has two stages: the first choice only changes the weapon in hand, and
// choosing the weapon already in hand starts a target pick. The test tells them apart by the
// action mode, 0 or 2.
TEST_F(CGameSpriteButtonsTest, SelectQuickWeapon)
{
    CGameSprite& c = *m_creature;
    CVasGame& game = Game();
    Equip(c, 36, "SWORD");
    c.m_quickWeapons[0] = CButtonData();
    c.SelectQuickWeapon(0);
    // The quick weapon is blank and slot 35 is empty, so the selection falls to the fist in slot
    // 10 and no pick starts.
    EXPECT_EQ(c.m_nSelectedWeaponSlot, 10);
    EXPECT_EQ(game.m_nActionMode, 0);

    c.SetQuickSlot(2);
    c.SelectQuickWeapon(1);
    EXPECT_EQ(c.m_nSelectedWeaponSlot, 36);
    EXPECT_EQ(c.m_bOrderGiven, 1);
    EXPECT_EQ(game.m_nActionMode, 0);
    // Choosing it again starts the attack pick.
    game.m_lstActionObjects.AddTail(reinterpret_cast<void*>(uintptr_t(5)));
    c.SelectQuickWeapon(1);
    EXPECT_EQ(game.m_nPickKind, 0);
    EXPECT_EQ(game.m_nActionMode, 2);
    // The entry added before the call is an arbitrary number cast to a pointer, so it must never
    // be dereferenced. It is there only to show that starting a pick empties the list.
    EXPECT_TRUE(game.m_lstActionObjects.IsEmpty());
    EXPECT_EQ(game.m_nCursorNumber, 12);
    EXPECT_EQ(game.m_nActionTargetCount, -1);
    // So does any quick weapon while a created weapon is in hand.
    game.m_nActionMode = 0;
    Equip(c, 34, "CLUB");
    c.m_quickWeapons[2] = CButtonData();
    c.SelectQuickWeapon(2);
    EXPECT_EQ(game.m_nActionMode, 2);
    // Quick weapon 2 would lead to slot 37, but the selection stays on 36. With a created weapon
    // in hand the call starts the attack and changes no slot.
    EXPECT_EQ(c.m_nSelectedWeaponSlot, 36);
}

// Presets the game's pick state to marker values, prepares the current button for each target
// type, and checks which values were overwritten.
TEST_F(CGameSpriteButtonsTest, PrepareButtonTargetTable)
{
    CGameArea& area = Area(std::vector<std::string>(10, std::string(20, '.')));
    Place(*m_creature, area, CPoint(80, 60));
    CVasGame& game = Game();
    game.GetOptions()->m_bShowAOE = 1;
    // A 9 or 99 in the expected columns is the preset value and means the field is left alone.
    // Types 2 and 8 return 1 without touching the pick. Types 5 to 7 return 0 and reset kind and
    // mode to 0 but keep cursor and target count. A count of 1 is stored as -1, while 3 stays 3.
    struct Case {
        uint8_t type, count;
        int32_t result;
        int16_t kind, mode;
        uint8_t cursor;
        int32_t targets;
        bool area;
    } cases[] = {
        {1, 3, 1, 0, 2, 20, 3, true},   {1, 1, 1, 0, 2, 20, -1, true},  {2, 3, 1, 9, 9, 99, 99, false},
        {3, 2, 1, 1, 2, 20, 2, false},  {4, 3, 1, 0, 1, 20, 3, true},   {5, 3, 0, 0, 0, 99, 99, false},
        {6, 3, 0, 0, 0, 99, 99, false}, {7, 3, 0, 0, 0, 99, 99, false}, {8, 3, 1, 9, 9, 99, 99, false},
    };
    // The cases share one area, so their order does some work: types 2 and 5 each follow a type
    // that marks an area, and their empty shape list shows that the old marking was removed.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        game.m_nPickKind = 9;
        game.m_nActionMode = 9;
        game.m_nCursorNumber = 99;
        game.m_nActionTargetCount = 99;
        game.m_cButtonArray.m_nActiveFunction = 27;
        m_creature->m_currentButton = CButtonData();
        m_creature->m_currentButton.m_nKind = CButtonData::kKindItemAbility;
        m_creature->m_currentButton.m_resRef = "SHOT";
        m_creature->m_currentButton.m_nAbility = 0;
        m_creature->m_currentButton.m_targetType = c.type;
        m_creature->m_currentButton.m_targetCount = c.count;
        EXPECT_EQ(m_creature->PrepareButtonTarget(), c.result);
        EXPECT_EQ(game.m_nPickKind, c.kind);
        EXPECT_EQ(game.m_nActionMode, c.mode);
        EXPECT_EQ(game.m_nCursorNumber, c.cursor);
        EXPECT_EQ(game.m_nActionTargetCount, c.targets);
        // A result of 0 means there is no target to pick, and the active function moves to 100;
        // otherwise the preset 27 must remain.
        EXPECT_EQ(game.m_cButtonArray.m_nActiveFunction, c.result == 0 ? 100 : 27);
        // The area shown is marked on the view until the next pick.
        EXPECT_EQ(area.m_view.m_targetShapes.empty(), !c.area);
    }
    // Without "Show AOE" no area is marked.
    game.GetOptions()->m_bShowAOE = 0;
    m_creature->m_currentButton.m_targetType = 1;
    m_creature->PrepareButtonTarget();
    EXPECT_TRUE(area.m_view.m_targetShapes.empty());
}

// Follows a button from selection to its effect. Target type 5 puts an action on the creature's
// queue, type 7 acts at once and leaves the queue empty. The steps share one creature, so the
// queue and messages are cleared between them.
TEST_F(CGameSpriteButtonsTest, UsingButtons)
{
    CGameArea& area = Area(std::vector<std::string>(10, std::string(20, '.')));
    CGameSprite& c = *m_creature;
    Place(c, area, CPoint(80, 60));
    Party(c);
    CButtonData spell;
    spell.m_nKind = CButtonData::kKindSpell;
    CButtonData item;
    item.m_nKind = CButtonData::kKindItemAbility;

    // An area that forbids them refuses items and spells of the party.
    area.SetAreaFlags(0x4);
    spell.m_resRef = "SPSELF5";
    spell.m_targetType = 5;
    c.SelectSpellButton(spell, 0);
    EXPECT_EQ(c.m_nLastFeedback, 73);
    // The feedback is reset so that the item's refusal cannot pass on the number left by the
    // spell's refusal.
    c.m_nLastFeedback = -1;
    item.m_targetType = 5;
    c.SelectItemButton(item, 0);
    EXPECT_EQ(c.m_nLastFeedback, 73);
    EXPECT_TRUE(c.m_actionQueue.IsEmpty());
    area.SetAreaFlags(0);

    // A spell on itself is queued at the head as the player's order.
    c.InsertAction(CAIAction(83, 0));
    c.SelectSpellButton(spell, 0);
    // An action 83 was waiting before the call. A count of one with action 31 at the head shows
    // that the order took its place and did not just go in front of it.
    ASSERT_EQ(c.m_actionQueue.GetCount(), 1);
    EXPECT_EQ(c.m_actionQueue.GetHead()->m_actionId, 31);
    EXPECT_EQ(c.m_actionQueue.GetHead()->m_name1, CString("SPSELF5"));
    EXPECT_EQ(c.m_nOrderHold, 75);
    EXPECT_EQ(c.m_nOrderTarget, -1);
    EXPECT_EQ(c.m_bOrderGiven, 1);
    // The no-immediate flag keeps it from acting.
    c.ClearActions(0);
    c.SelectSpellButton(spell, 1);
    EXPECT_TRUE(c.m_actionQueue.IsEmpty());

    // An item on itself: action 34 with slot and ability.
    Equip(c, 15, "KIND1");
    // The button carries the item name as well as its slot, because UseItemAbility does nothing
    // when the item in the slot has another name.
    item.m_resRef = "KIND1";
    item.m_nSlot = 15;
    item.m_nAbility = 0;
    c.SelectItemButton(item, 0);
    ASSERT_EQ(c.m_actionQueue.GetCount(), 1);
    EXPECT_EQ(c.m_actionQueue.GetHead()->m_actionId, 34);
    EXPECT_EQ(c.m_actionQueue.GetHead()->m_int1, 15);
    EXPECT_EQ(c.m_actionQueue.GetHead()->m_int2, 0);
    // Target type 7 uses it at once.
    c.ClearActions(0);
    c.m_items[15]->SetUsageCount(0, 5);
    item.m_targetType = 7;
    // Messages left from earlier steps are dropped first, so the single effect message counted
    // below belongs to this use; KIND1 has exactly one feature.
    Drain();
    c.SelectItemButton(item, 0);
    EXPECT_TRUE(c.m_actionQueue.IsEmpty());
    EXPECT_EQ(c.m_items[15]->GetUsageCount(0), 4);
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 1u);

    // Target type 7 casts at once and spends a copy.
    Memorize(c.m_memorizedSpellsPriest[0], "SPSELF7");
    spell.m_resRef = "SPSELF7";
    spell.m_targetType = 7;
    Drain();
    c.SelectSpellButton(spell, 0);
    // Spending a copy clears bit 0 and leaves the entry in the list. The list was empty before
    // this copy, so it is the head.
    EXPECT_EQ(c.m_memorizedSpellsPriest[0].GetHead()->m_flags & 1, 0u);
    EXPECT_FALSE(Casts().empty());
    EXPECT_TRUE(c.m_actionQueue.IsEmpty());

    // Special buttons act by their kind.
    const std::pair<uint16_t, int16_t> specials[] = {{3, 191}, {4, 113}};
    for (const auto& [kind, action] : specials) {
        CButtonData special;
        special.m_nKind = kind;
        special.m_resRef = "SPSELF5";
        special.m_targetType = 5;
        // The counter is preset to 4 to show the difference between the kinds: kind 3 queues
        // action 191 and sets it to -1, kind 4 queues action 113 and leaves it at 4.
        c.m_nCastCounter = 4;
        c.SelectSpecialButton(special, 0);
        ASSERT_EQ(c.m_actionQueue.GetCount(), 1);
        EXPECT_EQ(c.m_actionQueue.GetHead()->m_actionId, action);
        EXPECT_EQ(c.m_nCastCounter, kind == 3 ? -1 : 4);
        c.ClearActions(0);
    }
    Memorize(c.m_memorizedSpellsPriest[0], "SPSELF5");
    CButtonData atOnce;
    // Kind 5 overrides the target type: type 5 would normally queue an action, but here the spell
    // is cast at once.
    atOnce.m_nKind = 5;
    atOnce.m_resRef = "SPSELF5";
    atOnce.m_targetType = 5;
    Drain();
    c.SelectSpecialButton(atOnce, 0);
    EXPECT_TRUE(c.m_actionQueue.IsEmpty());
    EXPECT_FALSE(Casts().empty());
    // The new copy was appended behind the spent SPSELF7, so the tail is the one to check.
    EXPECT_EQ(c.m_memorizedSpellsPriest[0].GetTail()->m_flags & 1, 0u);
}

TEST_F(CGameSpriteButtonsTest, ButtonProjectileOfASpellCastAtAPoint)
{
    CButtonData button;
    button.m_nKind = CButtonData::kKindItemAbility;
    button.m_nAbility = 0;
    // The last feature answers, at its own level 5: the second ability.
    button.m_resRef = "BURST";
    // SPTWO at level 5 uses its second ability, projectile 9. The answer 5 would mean that the
    // first feature was taken, 7 that the asked level 1 was used, and 1 that the item's own
    // projectile was.
    EXPECT_EQ(m_creature->GetButtonProjectile(button, 1), 9);
    // With its second parameter set, at the level asked.
    button.m_resRef = "BURST2";
    // Now the caller's level counts: level 1 reaches only the first ability of SPTWO, projectile
    // 7, and level 6 also reaches the second, projectile 9.
    EXPECT_EQ(m_creature->GetButtonProjectile(button, 1), 7);
    EXPECT_EQ(m_creature->GetButtonProjectile(button, 6), 9);
    button.m_resRef = "SHOT";
    // SHOT has no spell-casting feature, so its own projectile is returned. An ability number the
    // item lacks gives 0.
    EXPECT_EQ(m_creature->GetButtonProjectile(button, 1), 4);
    button.m_nAbility = 3;
    EXPECT_EQ(m_creature->GetButtonProjectile(button, 1), 0);
    CButtonData spell;
    spell.m_nKind = CButtonData::kKindSpell;
    spell.m_resRef = "SPTWO";
    // A spell button goes straight to the spell's abilities; level 4 is still below 5, so the
    // first one answers.
    EXPECT_EQ(m_creature->GetButtonProjectile(spell, 4), 7);
}

// Uses one wand per delivery kind among three creatures: the user, who alone is in the party, one
// with the same specific value and one with another. The queued effect messages show who was
// reached.
TEST_F(CGameSpriteButtonsTest, UseItemAbilityDeliversByTargetKind)
{
    CGameArea& area = Area(std::vector<std::string>(10, std::string(20, '.')));
    CGameSprite& user = *m_creature;
    Place(user, area, CPoint(80, 60));
    Party(user);
    CGameSprite* same = Fresh(2, 1);
    CGameSprite* other = Fresh(2, 1);
    Place(*same, area, CPoint(140, 60));
    Place(*other, area, CPoint(200, 60));
    CAIObjectType type = other->GetAIType();
    // The type is read, changed in this one field and set again, so the creature differs from the
    // others only in its specific value. That is what separates kind 7, which misses it, from kind
    // 4, which reaches all three.
    type.m_specific = 9;
    other->SetAITypeAll(type, 1, 1);
    struct Case {
        uint8_t kind;
        std::vector<int32_t> targets;
        uint8_t flag;
    } cases[] = {
        {3, {user.m_id}, 0},
        {4, {user.m_id, same->m_id, other->m_id}, 0x4},
        {5, {same->m_id, other->m_id}, 0x4},
        {6, {user.m_id}, 0},
        {7, {user.m_id, same->m_id}, 0x4},
        {8, {same->m_id, other->m_id}, 0x4},
        {1, {user.m_id}, 0x2},
        {2, {user.m_id}, 0x2},
        {9, {user.m_id}, 0x2},
        {10, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const std::string name = "KIND" + std::to_string(c.kind);
        Equip(user, 15, name.c_str());
        // The charges are set back to 5 each time, so every case must end at 4. That includes kind
        // 10, which reaches nobody but still costs a charge.
        user.m_items[15]->SetUsageCount(0, 5);
        // The quick button has to be filled before the use, since the test checks that its count
        // follows the item down to 4.
        user.SetQuickButton(15, 0, user.m_quickItems[0]);
        Drain();
        user.UseItemAbility(CResRef(name.c_str()), 15, 0);
        std::vector<int32_t> targets;
        for (const CMessageAddEffect* message : Queued<CMessageAddEffect>()) {
            targets.push_back(message->m_targetId);
            EXPECT_EQ(message->m_flag, c.flag);
        }
        std::vector<int32_t> expected = c.targets;
        // Both lists are sorted because only the set of targets matters, not the order in which
        // the messages were queued.
        std::sort(targets.begin(), targets.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(targets, expected);
        EXPECT_EQ(user.m_items[15]->GetUsageCount(0), 4);
        EXPECT_EQ(user.m_quickItems[0].m_nCount, 4);
    }
    // Another item of that slot, or another ability, does nothing.
    Drain();
    // After the loop slot 15 holds KIND10 with 4 charges. The first call gives the wrong name, the
    // second the right name with an ability the item does not have, and neither may spend a
    // charge.
    user.UseItemAbility(CResRef("KIND1"), 15, 0);
    user.UseItemAbility(CResRef("KIND10"), 15, 2);
    EXPECT_EQ(user.m_items[15]->GetUsageCount(0), 4);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
}

TEST_F(CGameSpriteButtonsTest, ADrainedWandOnlyReports)
{
    CGameSprite& c = *m_creature;
    Party(c);
    Equip(c, 15, "WAND");
    c.m_items[15]->SetUsageCount(0, 1);
    c.SetQuickButton(15, 0, c.m_quickItems[0]);
    // The button was filled while one charge was left, so it shows an outdated count. The attempt
    // to use the wand must bring it down to 0 although nothing is delivered.
    c.m_items[15]->SetUsageCount(0, 0);
    Drain();
    c.UseItemAbility(CResRef("WAND"), 15, 0);
    EXPECT_EQ(c.m_nLastFeedback, 65);
    const auto triggers = Queued<CMessageSetTrigger>();
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 9);
    EXPECT_EQ(triggers[0]->m_targetId, c.m_id);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    EXPECT_EQ(c.m_quickItems[0].m_nCount, 0);
    // WAND is set to vanish with its last charge, but finding it already at 0 does not remove it.
    ASSERT_NE(c.m_items[15], nullptr);
}

// The second argument of ToggleMemorizedSpell is 0 to spend and 1 to restore. Most classes change
// one copy per call, while the two classes tested at the end change a whole spell level.
TEST_F(CGameSpriteButtonsTest, ToggleMemorizedSpell)
{
    CGameSprite& c = *m_creature;
    Memorize(c.m_memorizedSpellsPriest[0], "SPPR101", 0);
    Memorize(c.m_memorizedSpellsPriest[0], "SPPR101");
    Memorize(c.m_memorizedSpellsPriest[0], "SPPR101");
    c.SetQuickSpell(CResRef("SPPR101"), c.m_quickSpells[0]);
    ASSERT_EQ(c.m_quickSpells[0].m_nCount, 2);
    CSpell spell(CResRef("SPPR101"));
    // Reads the flags in list order, so the comparisons show which copy changed and not only how
    // many.
    const auto flags = [&](CGameSprite::CMemorizedSpellList& list) {
        std::vector<uint32_t> out;
        for (POSITION at = list.GetHeadPosition(); at;)
            out.push_back(list.GetNext(at)->m_flags);
        return out;
    };
    c.ToggleMemorizedSpell(spell, 0);
    // The list starts as 0, 1, 1. Spending takes the first usable copy and gives 0, 0, 1;
    // restoring then takes the first spent one and gives 1, 0, 1. The quick spell's count follows
    // from 2 to 1 and back to 2.
    EXPECT_EQ(flags(c.m_memorizedSpellsPriest[0]), (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(c.m_quickSpells[0].m_nCount, 1);
    c.ToggleMemorizedSpell(spell, 1);
    EXPECT_EQ(flags(c.m_memorizedSpellsPriest[0]), (std::vector<uint32_t>{1, 0, 1}));
    EXPECT_EQ(c.m_quickSpells[0].m_nCount, 2);

    // Casters by level use up and restore the whole level.
    CGameSprite* priest = Fresh(21, 6);
    Memorize(priest->m_memorizedSpellsPriest[0], "SPPR101");
    Memorize(priest->m_memorizedSpellsPriest[0], "SPPR102");
    priest->ToggleMemorizedSpell(spell, 0);
    // The second entry is a different spell, SPPR102, yet it is spent along with SPPR101 because
    // both are on the same level.
    EXPECT_EQ(flags(priest->m_memorizedSpellsPriest[0]), (std::vector<uint32_t>{0, 0}));
    priest->ToggleMemorizedSpell(spell, 1);
    EXPECT_EQ(flags(priest->m_memorizedSpellsPriest[0]), (std::vector<uint32_t>{1, 1}));

    CGameSprite* sorcerer = Fresh(19, 6);
    Memorize(sorcerer->m_memorizedSpellsMage[0], "SPWI110", 0);
    Memorize(sorcerer->m_memorizedSpellsInnate, "SPIN101", 0);
    CSpell innate(CResRef("SPIN101"));
    // The spell handed over is innate, but the level 1 mage copy is the one restored, and the
    // innate copy stays spent.
    sorcerer->ToggleMemorizedSpell(innate, 1);
    EXPECT_EQ(flags(sorcerer->m_memorizedSpellsMage[0]), (std::vector<uint32_t>{1}));
    EXPECT_EQ(flags(sorcerer->m_memorizedSpellsInnate), (std::vector<uint32_t>{0}));
}

// The action bar of a party member read from its creature file: a bow in
// the first weapon slot, arrows in the third quiver, two memorised copies
// of a priest spell.
class CVasButtonArrayTest : public CGameSpriteButtonsTest {};

// Takes the whole route from a creature file to the action bar: slots, charges and memorised
// spells are read from the file, the bar lays out its buttons from them, and clicks change the
// creature and the game's pick.
TEST_F(CVasButtonArrayTest, TheBarShowsAndUsesTheButtonsOfAPartyMemberFromItsFile)
{
    datakit::CreatureFile file;
    file.klass = 2;
    const auto carry = [&](int fileSlot, const char* name, uint16_t usage) {
        // The slot stores the item's index, so it has to be set from the list size before the item
        // is appended. The bow gets 0, the sword 1 and the arrows 2.
        file.slots[size_t(fileSlot)] = uint16_t(file.items.size());
        datakit::CreatureItem item;
        item.name = name;
        item.usage[0] = usage;
        file.items.push_back(item);
    };
    // File slots are numbered differently from the creature's own: 9 and 10 come out as weapon
    // slots 35 and 36, and 15 as the quiver slot 13.
    carry(9, "BOW", 0);
    carry(10, "SWORD", 0);
    carry(15, "ARROWS", 17);
    file.slots[38] = 1; // the sword in hand
    datakit::CreatureMemorizationLevel level;
    // The level in the file counts from 0. The fields first and count select entries 0 and 1 of
    // the memorised spells below, so they must be kept in step with that list.
    level.level = 0;
    level.slots = 2;
    level.slotsAfterEffects = 2;
    level.type = 0;
    level.first = 0;
    level.count = 2;
    file.memorizationLevels = {level};
    file.memorizedSpells = {{"SPPR101", 1}, {"SPPR101", 1}};
    CGameSprite* member = Fighter(file);
    ASSERT_NE(member, nullptr);
    member->m_bGlobal = 1;
    Party(*member);
    CVasGame& game = Game();
    game.m_group.Add(member);
    // Everything about the equipped marks below depends on the sword being in hand at the start,
    // so the test stops here if the file was read otherwise.
    ASSERT_EQ(member->m_nSelectedWeaponSlot, 36);
    CVasButtonArray& bar = *game.GetButtonArray();
    bar.SetState(2);

    // Slot 1 is the first quick weapon: the arrows over the bow.
    ASSERT_EQ(bar.GetButtonType(1), 27);
    EXPECT_EQ(Name(bar.m_buttons[1].m_icon), "IARROW");
    EXPECT_EQ(Name(bar.m_buttons[1].m_secondIcon), "IBOW");
    EXPECT_EQ(bar.m_buttons[1].m_nCount, 17);
    // The bow's button is filled but not marked, since the sword of button 2 is in hand; the click
    // further down moves the mark.
    EXPECT_EQ(bar.m_buttons[1].m_bEquipped, 0);
    EXPECT_EQ(bar.m_buttons[2].m_bEquipped, 1);

    // Clicking it shoots the arrows from the third quiver.
    bar.OnLButtonPressed(1);
    // The selected slot is that of the arrow stack, 13, and not the bow's slot 35, because the
    // button stands for the ammunition.
    EXPECT_EQ(member->m_nSelectedWeaponSlot, 13);
    EXPECT_EQ(member->m_nSelectedWeaponAbility, 0);
    EXPECT_EQ(bar.m_buttons[1].m_bEquipped, 1);

    // The spell page lists the spell once, counting both copies.
    bar.SetState(103);
    ASSERT_EQ(bar.GetButtonType(0), 31);
    EXPECT_EQ(Name(bar.m_buttons[0].m_icon), "IPR1");
    EXPECT_EQ(bar.m_buttons[0].m_nCount, 2);
    EXPECT_EQ(bar.m_buttons[1].m_bFilled, 0);
    // Choosing it readies the spell's pick and brings the layout back.
    bar.OnLButtonPressed(0);
    // SPPR101 has target type 1, which starts a pick in mode 2, the same result
    // PrepareButtonTargetTable expects for that type.
    EXPECT_EQ(game.m_nActionMode, 2);
    EXPECT_EQ(member->m_pendingButton.m_res, CResRef("SPPR101"));
    EXPECT_EQ(bar.m_nState, 2);
    game.m_group.Remove(member);
}

} // namespace buttons_test
