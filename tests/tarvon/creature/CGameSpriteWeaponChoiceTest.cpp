// Choosing the weapon a creature fights with, through the creature action
// dispatcher's rows and directly: damage scores over real item files and
// the rule tables of the fixture, ranged abilities and their launchers.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tests/tarvon/creature/CombatFixture.h"

namespace weapon_choice_test {

// These numbers go into the item files as item types and flags. The type decides how an item is
// treated beside its ability: a shield in the off hand leaves the ranged choice open, while a
// sword type holding the off hand makes it fail.
constexpr uint16_t kTypeArrow = 5;
constexpr uint16_t kTypeBow = 15;
constexpr uint16_t kTypeShield = 12;
constexpr uint16_t kTypeSword = 20;
constexpr uint16_t kTypeDart = 24;
constexpr uint32_t kStrengthDamage = 0x1;
constexpr uint32_t kHoldsOffHand = 0x10;
// The same item flag bit as kHoldsOffHand, passed through the same argument of Weapon(). Its
// effect shows in different places: on an item in slot 9 it holds the off hand, on the weapon in
// use it blocks a checked change.
constexpr uint32_t kKeptInHand = 0x10;
constexpr uint32_t kLeftToPlayer = 0x40;
constexpr uint16_t kTypeSling = 18;

// Builds on a melee ability and turns it into a ranged one. A launcherKind of 0 makes the item
// usable without a launcher, as with darts, while 1 needs a bow in a weapon slot. The icon is what
// a launcher's quick-weapon record takes over, so distinct icons show whose ability was copied.
datakit::ItemAbilityRecord Ranged(uint8_t launcherKind, const char* icon = "")
{
    datakit::ItemAbilityRecord ability = CombatTest::Melee(1, 6, 0, 1);
    ability.type = 2;
    ability.launcherKind = launcherKind;
    ability.icon = icon;
    return ability;
}

class CGameSpriteWeaponChoiceTest : public CombatTest {
protected:
    void MoreFiles() override
    {
        // Swords that raise strength while in hand.
        datakit::ItemFileData sword = Weapon(kTypeSword, {Melee(1, 8, 0)});
        datakit::EffectRecord stronger;
        stronger.opcode = 44;
        stronger.param1 = 1;
        stronger.timing = 2;
        sword.equipEffects.push_back(stronger);
        Item("SWORD", sword);
        Item("SWORD2", sword);
        // The fist item carries the same equip effect as the swords, so whichever of them is
        // selected, the creature should hold exactly one such effect.
        sword.itemType = 28;
        Item("FISTS", sword);
        datakit::ItemAbilityRecord strong = Melee(1, 8, 0);
        strong.flags = kStrengthDamage;
        // Same dice as SWORD3 without its bonus of 3. As equal scores go to the later slot,
        // STRSWORD in slot 35 beats SWORD3 in slot 36 only if the strength bonus is above 3.
        Item("STRSWORD", Weapon(kTypeSword, {strong}));
        Item("SWORD3", Weapon(kTypeSword, {Melee(1, 8, 3)}));
        Item("GREAT", Weapon(kTypeSword, {Melee(1, 4, 0)}, CItem::kFlagTwoHanded));
        // The bonus of -20 outweighs the dice, so the score stays below 0 and the fist is kept.
        Item("BLUNT", Weapon(kTypeSword, {Melee(1, 1, -20)}));
        // 32767 is the largest 16-bit signed value. With 9 added the sum is 32776, which becomes
        // -32760 in 16 bits and loses to a plain sword.
        Item("HUGE", Weapon(kTypeSword, {Melee(1, 8, 32767)}));
        Item("DARTS", Weapon(kTypeDart, {Ranged(0, "IDART")}));
        // Needs no launcher, so only the two-handed flag can rule it out when a shield holds the
        // off hand.
        Item("HEAVY", Weapon(kTypeDart, {Ranged(0)}, CItem::kFlagTwoHanded));
        Item("ARROWS", Weapon(kTypeArrow, {Ranged(1, "IARROW")}));
        // The ability of a launcher. It is the bow's single ability, but on the sling it comes
        // first and pushes the sling's own ranged ability to index 1.
        datakit::ItemAbilityRecord fires;
        fires.type = 4;
        fires.location = 1;
        Item("BOW", Weapon(kTypeBow, {fires}));
        datakit::ItemFileData shield = Weapon(kTypeShield, {}, kHoldsOffHand);
        Item("SHIELD", shield);
        // A shield without the off-hand flag, for the row where a two-handed weapon may win
        // although slot 9 is filled.
        Item("BUCKLER", Weapon(kTypeShield, {}));
        Item("TORCH", Weapon(kTypeSword, {Melee(1, 2, 0)}, kHoldsOffHand));
        // A damage feature whose amount and dice take the whole 32 bits.
        datakit::ItemAbilityRecord wild = Melee(1, 8, 0);
        datakit::EffectRecord damage;
        damage.opcode = 12;
        damage.param1 = 0x7FFFFFFF;
        // Count times size is about 2 to the power of 62, far past 32 bits, and param1 is added on
        // top, so both the product and the sum must be computed with care.
        damage.diceCount = 0x7FFFFFFF;
        damage.diceSize = 0x7FFFFFFF;
        wild.effects.push_back(damage);
        Item("WILDDICE", Weapon(kTypeSword, {wild}));
        // Items the selection keeps in hand or leaves to the player.
        Item("KEPTSWORD", Weapon(kTypeSword, {Melee(1, 8, 0)}, kKeptInHand));
        Item("KEPTARROW", Weapon(kTypeArrow, {Ranged(1, "IKEPT")}, kKeptInHand));
        Item("ARROWS2", Weapon(kTypeArrow, {Ranged(1, "IARROW2")}));
        Item("SPARE", Weapon(kTypeArrow, {Ranged(1, "ISPARE")}, kLeftToPlayer));
        // A sling fires bullets and can be used on its own.
        Item("SLING", Weapon(kTypeSling, {fires, Ranged(0, "ISLING")}));
    }
    void SetUp() override
    {
        CombatTest::SetUp();
        datakit::CreatureFile file;
        file.klass = 2;
        // Strength 18/50 is what gives a flagged ability its damage bonus from the fixture's rule
        // tables.
        file.str = 18;
        file.strExtra = 50;
        m_fighter = Fighter(file);
    }
    // Every slot but the fist's emptied. The weapon in hand is taken off
    // first, so its equip effects leave with it as in play.
    void Empty()
    {
        m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
        for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot)
            if (slot != CGameSprite::kSlotFist) {
                // The array holds owning raw pointers. A slot is nulled together with the delete,
                // or the next selection would read a freed item.
                delete m_fighter->m_items[slot];
                m_fighter->m_items[slot] = nullptr;
            }
    }
    // Runs one action through the dispatcher and returns its step result. In these tests 149 is
    // the choice by damage score and 174 the ranged choice.
    int16_t Run(int16_t action)
    {
        m_fighter->SetCurrentAction(CAIAction(action, 0));
        return m_fighter->ExecuteAction();
    }
    CGameSprite* m_fighter = nullptr;
};

TEST_F(CGameSpriteWeaponChoiceTest, BestWeaponByDamageScore)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> items;
        int32_t style113Level;
        // The slot expected in use afterwards. 10 is the fist's slot and means that nothing else
        // qualified.
        int32_t slot;
    } cases[] = {
        {"equal scores take the later slot", {{35, "SWORD"}, {37, "SWORD2"}}, 0, 37},
        {"strength counts for a flagged ability", {{35, "STRSWORD"}, {36, "SWORD3"}}, 0, 35},
        {"every score below 0 leaves the fist", {{35, "BLUNT"}}, 0, 10},
        {"ranged abilities are not scored", {{35, "DARTS"}}, 0, 10},
        // 1 + 10 + 4 for the two-handed style against 1 + 0 + 8 for sword
        // and shield.
        {"two-handed style despite the shield", {{9, "BUCKLER"}, {35, "GREAT"}, {36, "SWORD"}}, 0, 35},
        // Single weapon at level 2: 1 + 10 + 8 beats 1 + 10 + 4.
        {"single weapon with an empty off hand", {{35, "SWORD"}, {36, "GREAT"}}, 2, 35},
        // 32767 + 9 wraps below 0 as a 16-bit score.
        {"scores truncate to 16 bits", {{35, "HUGE"}, {36, "SWORD"}}, 0, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        for (const auto& [slot, name] : c.items)
            Equip(*m_fighter, slot, name);
        // The proficiency array starts at stat 89, so stat 113 sits at index 24. The value is
        // written for every row, which also clears the level 2 an earlier row left behind.
        m_fighter->m_derivedStats.m_proficiency[113 - 89] = c.style113Level;
        // Starting from the fist makes the slot read below the result of the action and not a
        // leftover of the previous row.
        m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
        EXPECT_EQ(Run(149), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, c.slot);
        EXPECT_EQ(m_fighter->m_nSelectedWeaponAbility, 0);
    }
}

// Damage dice of any size from an item's data are scored without
// overflowing (the sanitizers stop the test at an overflow).
TEST_F(CGameSpriteWeaponChoiceTest, HugeDamageDiceAreScoredWithoutOverflow)
{
    // The test asks only that scoring this item finishes. The slot is not compared, since the
    // score itself is not the point.
    Empty();
    Equip(*m_fighter, 35, "WILDDICE");
    m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
    EXPECT_EQ(Run(149), CGameAIBase::STEP_FINISHED);
}

// Slots 35 and 11 hold a candidate for each of the two actions, so the failures come from the item
// in slot 34 and not from a lack of weapons. The weapon in hand must stay as it was.
TEST_F(CGameSpriteWeaponChoiceTest, SlotThirtyFourForbidsAnyChange)
{
    Equip(*m_fighter, 35, "SWORD");
    Equip(*m_fighter, 34, "SWORD2");
    Equip(*m_fighter, 11, "DARTS");
    m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
    EXPECT_EQ(Run(149), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(Run(174), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, CGameSprite::kSlotFist);
}

TEST_F(CGameSpriteWeaponChoiceTest, RangedWeaponChoice)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> items;
        // -1 where a weapon was selected, including the fallback to the best melee weapon, and -2
        // where the off hand forbids a ranged weapon.
        int32_t result;
        int32_t slot;
    } cases[] = {
        {"arrows without a bow are passed over", {{11, "ARROWS"}, {12, "DARTS"}}, -1, 12},
        {"arrows with a bow", {{11, "ARROWS"}, {36, "BOW"}, {12, "DARTS"}}, -1, 11},
        {"a weapon-slot item without launcher", {{11, "ARROWS"}, {35, "SWORD"}, {36, "DARTS"}}, -1, 36},
        {"a held shield passes over two-handed items", {{9, "SHIELD"}, {11, "HEAVY"}, {12, "DARTS"}}, -1, 12},
        {"another item holding the off hand fails", {{9, "TORCH"}, {11, "DARTS"}}, -2, 10},
        {"nothing ranged selects the best weapon", {{35, "SWORD"}}, -1, 35},
    };
    // The quiver slots from 11 come before the weapon slots from 35. With arrows in 11 and a bow
    // in 36 the arrows' slot is selected, not the bow's. Without a bow the arrows are skipped, and
    // darts in 12 or even in weapon slot 36 are taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        for (const auto& [slot, name] : c.items)
            Equip(*m_fighter, slot, name);
        m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
        EXPECT_EQ(Run(174), c.result);
        EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, c.slot);
    }
}

TEST_F(CGameSpriteWeaponChoiceTest, RangedChoiceFillsTheLaunchersQuickWeapon)
{
    Equip(*m_fighter, 11, "ARROWS");
    Equip(*m_fighter, 36, "BOW");
    // A marker in the record of weapon slot 35. It must survive, because the bow is in slot 36 and
    // only the record at index 36 - 35 = 1 belongs to it.
    m_fighter->m_quickWeapons[0].m_icon = CResRef("KEEP");
    EXPECT_EQ(m_fighter->EquipRangedWeapon(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_fighter->m_quickWeapons[1].m_icon, CResRef("IARROW"));
    EXPECT_EQ(m_fighter->m_quickWeapons[0].m_icon, CResRef("KEEP"));

    // Darts need no launcher: no quick-weapon record is theirs to change.
    Equip(*m_fighter, 11, "DARTS");
    m_fighter->m_quickWeapons[1].m_icon = CResRef("KEEP");
    // Back to the fist first, so that slot 11 below has to come from a new choice and not from the
    // arrows selected earlier.
    m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
    EXPECT_EQ(m_fighter->EquipRangedWeapon(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 11);
    for (const CButtonData& record : m_fighter->m_quickWeapons)
        EXPECT_NE(record.m_icon, CResRef("IDART"));
}

TEST_F(CGameSpriteWeaponChoiceTest, PartyMemberKeepsItsSelectedRangedAbility)
{
    // Party membership needs both the portrait entry and the character count. With equal darts in
    // 11 and 12, a member that already uses 12 keeps it, although a search from the first quiver
    // would find 11.
    Game().m_characterPortraits[0] = m_fighter->m_id;
    Game().m_nCharacters = 1;
    Equip(*m_fighter, 11, "DARTS");
    Equip(*m_fighter, 12, "DARTS");
    m_fighter->SetSelectedWeapon(12, 0);
    EXPECT_EQ(Run(174), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 12);

    // Outside the party the first quiver slot is taken again.
    Game().m_characterPortraits[0] = -1;
    Game().m_nCharacters = 0;
    EXPECT_EQ(Run(174), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 11);
}

TEST_F(CGameSpriteWeaponChoiceTest, SelectionMovesTheEquipEffects)
{
    // Fists and swords raise strength while they are the selected weapon;
    // choosing the fists again does not raise it twice.
    Equip(*m_fighter, CGameSprite::kSlotFist, "FISTS");
    // The fist item was placed straight into the slot, so its effect is applied by hand. The
    // effect list then starts with the single entry that the loop expects to stay single.
    m_fighter->m_items[CGameSprite::kSlotFist]->Equip(m_fighter, CGameSprite::kSlotFist, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m_fighter->SelectBestWeapon(), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, CGameSprite::kSlotFist);
        EXPECT_EQ(m_fighter->m_equipedEffectList.GetCount(), 1);
    }
    Equip(*m_fighter, 35, "SWORD");
    EXPECT_EQ(m_fighter->SelectBestWeapon(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 35);
    // Still one effect: the fist's has left and the sword's has come. A count of 2 would mean the
    // old one stayed behind, 0 that the new one was never applied.
    EXPECT_EQ(m_fighter->m_equipedEffectList.GetCount(), 1);
    // SWORD2 scores the same as SWORD, and the later slot wins the tie, so this forces a change
    // from one weapon to another with the same effect.
    Equip(*m_fighter, 36, "SWORD2");
    EXPECT_EQ(m_fighter->SelectBestWeapon(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 36);
    EXPECT_EQ(m_fighter->m_equipedEffectList.GetCount(), 1);
}

// The selection as its caller asks it: the result, the slot and ability
// in use, and what was posted to the router meanwhile.
TEST_F(CGameSpriteWeaponChoiceTest, SetSelectedWeaponTable)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> items;
        std::pair<int, int> from;
        std::pair<int, int> asked;
        // With check set, a weapon flagged to stay in hand refuses to give way to a melee weapon.
        // With fallback set, a failed choice returns to the previous selection; without it the
        // choice ends on the fist, slot 10.
        int32_t check, fallback;
        int32_t result;
        std::pair<int, int> after;
        // Sequence messages posted: 0 when nothing changes or the change is refused at once, 1 for
        // a change that holds, and 2 when the asked choice is tried and then replaced by the
        // fallback.
        int sequences;
        int32_t feedback;
    } cases[] = {
        {"the selection already in use", {{35, "SWORD"}}, {35, 0}, {35, 0}, 1, 1, 1, {35, 0}, 0, -1},
        {"a created weapon stays in hand", {{34, "SWORD"}, {35, "SWORD2"}}, {34, 0}, {35, 0}, 1, 1, 0, {34, 0}, 0, -1},
        {"a bow takes the arrows of quiver 2", {{13, "ARROWS"}, {35, "BOW"}}, {10, 0}, {35, 0}, 1, 1, 1, {13, 0}, 1, -1},
        {"a bow without arrows restores the choice", {{36, "SWORD"}, {35, "BOW"}}, {36, 0}, {35, 0}, 1, 1, 0, {36, 0}, 2, -1},
        {"a bow without arrows and no fallback: the fist", {{36, "SWORD"}, {35, "BOW"}}, {36, 0}, {35, 0}, 1, 0, 0, {10, 0}, 2, -1},
        {"a weapon kept in hand against a melee weapon", {{35, "KEPTSWORD"}, {36, "SWORD"}}, {35, 0}, {36, 0}, 1, 1, 0, {35, 0}, 0, 12},
        {"without the check it goes", {{35, "KEPTSWORD"}, {36, "SWORD"}}, {35, 0}, {36, 0}, 0, 1, 1, {36, 0}, 1, -1},
        {"kept arrows for other arrows", {{11, "KEPTARROW"}, {12, "ARROWS"}, {35, "BOW"}}, {11, 0}, {12, 0}, 1, 1, 1, {12, 0}, 1, -1},
        {"arrows without their bow fall back", {{12, "ARROWS"}, {36, "SWORD"}}, {36, 0}, {12, 0}, 1, 1, 0, {36, 0}, 2, -1},
        {"a missing ability falls back", {{36, "SWORD"}}, {10, 0}, {36, 3}, 1, 1, 0, {10, 0}, 2, -1},
        {"a slot outside the equipment counts as empty", {{36, "SWORD"}}, {36, 0}, {200, 0}, 1, 0, 0, {10, 0}, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        for (const auto& [slot, name] : c.items)
            Equip(*m_fighter, slot, name);
        m_fighter->SetSelectedWeapon(c.from.first, c.from.second);
        // The setup selection above may leave feedback and messages of its own. Both are cleared
        // here so that the checks count only what the asked selection causes; -1 stands for no
        // feedback.
        m_fighter->m_nLastFeedback = -1;
        Drain();
        // For the bow in 35 with arrows in 13, asking for slot 35 returns 1 but leaves slot 13
        // selected, since quivers count from slot 11 and the arrows become the weapon in use.
        EXPECT_EQ(m_fighter->SetSelectedWeapon(c.asked.first, c.asked.second, c.check, c.fallback), c.result);
        EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, c.after.first);
        EXPECT_EQ(m_fighter->m_nSelectedWeaponAbility, c.after.second);
        const auto sequences = Queued<CMessageSetSequence>();
        EXPECT_EQ(int(sequences.size()), c.sequences);
        for (const CMessageSetSequence* sequence : sequences)
            EXPECT_EQ(sequence->m_sequence, 7);
        EXPECT_EQ(m_fighter->m_nLastFeedback, c.feedback);
    }
}

TEST_F(CGameSpriteWeaponChoiceTest, ABowIsUsedThroughItsArrows)
{
    Empty();
    Equip(*m_fighter, 13, "ARROWS");
    Equip(*m_fighter, 35, "BOW");
    m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
    // Asserted rather than expected, because the launcher lookup below means nothing unless the
    // bow was accepted.
    ASSERT_EQ(m_fighter->SetSelectedWeapon(35, 0, 1, 1), 1);
    // Starts at a value that is no slot, so 35 can come only from GetLauncher writing its output
    // argument.
    int32_t launcherSlot = -1;
    EXPECT_EQ(m_fighter->GetLauncher(launcherSlot), m_fighter->m_items[35]);
    EXPECT_EQ(launcherSlot, 35);
    // The chosen slot follows the arrows as well, not the bow that was asked for.
    EXPECT_EQ(m_fighter->m_chosenWeaponSlot, 13);
    EXPECT_EQ(m_fighter->m_bRefreshRequested, 1);
}

TEST_F(CGameSpriteWeaponChoiceTest, ADeadCreatureChangesWeaponsSilently)
{
    Empty();
    Equip(*m_fighter, 35, "SWORD");
    // Dead in its base state too, as a death leaves it: the sword's equip
    // effect runs the paused game's statistics pass, which rebuilds the
    // state from the base.
    m_fighter->m_baseStats.m_generalState |= CGameSprite::kStateDead;
    // The derived and previous copies are flagged along with the base, so that no copy still
    // describes a living creature when the selection runs.
    m_fighter->m_derivedStats.m_stateFlags |= CGameSprite::kStateDead;
    m_fighter->m_previousStats.m_stateFlags |= CGameSprite::kStateDead;
    Drain();
    EXPECT_EQ(m_fighter->SetSelectedWeapon(35, 0, 1, 1), 1);
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 35);
    // The change itself succeeds, but the sequence message that a living creature's change would
    // post is left out.
    EXPECT_TRUE(Queued<CMessageSetSequence>().empty());
}

TEST_F(CGameSpriteWeaponChoiceTest, InASessionOnlyTheControllingMachineAnnouncesTheEquipment)
{
    for (const bool here : {true, false}) {
        SCOPED_TRACE(here ? "controlled here" : "controlled elsewhere");
        Empty();
        Equip(*m_fighter, 35, "SWORD");
        m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
        // The session is switched on only after the setup, so emptying the slots and selecting the
        // fist run as in a single game.
        m_app->m_network.m_nSessionState = 1;
        // Any number other than the local player's id would do; the offset merely makes the two
        // differ.
        m_fighter->m_controllerPlayer = here ? int32_t(GameLocalPlayerId()) : int32_t(GameLocalPlayerId() + 7);
        // The baseline is taken after the setup selection, so the difference below covers the one
        // change under test.
        const uint32_t posted = m_app->m_router.GetPostedCount();
        EXPECT_EQ(m_fighter->SetSelectedWeapon(35, 0, 1, 1), 1);
        // The sequence message always, the equipment only from here.
        EXPECT_EQ(m_app->m_router.GetPostedCount() - posted, here ? 2u : 1u);
        // Back to no session before the next round empties the creature's slots and selects the
        // fist again.
        m_app->m_network.m_nSessionState = 0;
    }
}

// Fallback and restore never ask each other forever: without a fist, a
// bow without arrows ends on the empty fist slot.
TEST_F(CGameSpriteWeaponChoiceTest, AChainOfFallbacksEnds)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> items;
        // No row offers a place to return to: slot 10 has lost its item and 200 lies outside the
        // equipment.
        std::pair<int, int> from;
        int32_t fallback;
    } cases[] = {
        {"no fist, a bow without arrows", {{35, "BOW"}}, {10, 0}, 1},
        {"no fist, no fallback", {{35, "BOW"}}, {10, 0}, 0},
        {"a previous choice outside the equipment", {{35, "BOW"}}, {200, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        // Empty() spares the fist's item, so it is removed here by hand, after the fist has become
        // the selection.
        delete m_fighter->m_items[CGameSprite::kSlotFist];
        m_fighter->m_items[CGameSprite::kSlotFist] = nullptr;
        for (const auto& [slot, name] : c.items)
            Equip(*m_fighter, slot, name);
        m_fighter->SetSelectedWeapon(c.from.first, c.from.second);
        EXPECT_EQ(m_fighter->SetSelectedWeapon(35, 0, 1, c.fallback), 0);
        // The fist's slot is the end of the chain even though it holds no item, so a selected slot
        // may be empty.
        EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, CGameSprite::kSlotFist);
        EXPECT_EQ(m_fighter->m_nSelectedWeaponAbility, 0);
    }
}

TEST_F(CGameSpriteWeaponChoiceTest, SelectAmmunitionTable)
{
    struct Case {
        const char* what;
        uint8_t ea;
        // Slot, item and stack size of each quiver.
        std::vector<std::tuple<int, const char*, uint16_t>> quivers;
        const char* named;
        int32_t switching;
        int32_t slot;
    } cases[] = {
        {"a player character takes the named stack", 2, {{11, "ARROWS2", 20}, {12, "ARROWS", 5}}, "ARROWS", 0, 12},
        {"others take the largest stack", 255, {{11, "ARROWS2", 20}, {12, "ARROWS", 5}}, "ARROWS", 0, 11},
        {"equal stacks keep the earlier quiver", 2, {{11, "ARROWS2", 7}, {13, "ARROWS", 7}}, "", 0, 11},
        {"an empty stack never counts", 2, {{11, "ARROWS", 0}, {14, "ARROWS2", 1}}, "ARROWS", 0, 14},
        {"flagged arrows only by name", 2, {{11, "SPARE", 30}, {12, "ARROWS", 2}}, "", 0, 12},
        {"flagged arrows by name", 2, {{11, "SPARE", 30}, {12, "ARROWS", 2}}, "SPARE", 0, 11},
        {"flagged arrows when switching is allowed", 2, {{11, "SPARE", 30}, {12, "ARROWS", 2}}, "", 1, 11},
    };
    // With 20 ARROWS2 in 11 and 5 ARROWS in 12, naming ARROWS gives a player character slot 12,
    // while another creature gets 11 because 20 is more than 5. The name does not help an empty
    // stack: 0 named arrows in 11 lose to a single one in 14.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        Equip(*m_fighter, 35, "BOW");
        for (const auto& [slot, name, count] : c.quivers) {
            Equip(*m_fighter, slot, name);
            m_fighter->m_items[slot]->SetUsageCount(0, count);
        }
        CAIObjectType type = m_fighter->GetAIType();
        // Only this field changes; the rest of the type stays as the creature has it. The value 2
        // makes it a player character, for whom the named stack counts.
        type.m_ea = c.ea;
        m_fighter->SetAITypeAll(type, 1, 1);
        Game().GetOptions()->m_bRangedWeaponSwitching = c.switching;
        m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
        // The launcher is passed as an item, and the result is a quiver slot. A flagged stack of
        // 30 is passed over for 2 plain arrows unless it is named or the switching option is on.
        m_fighter->SelectAmmunition(m_fighter->m_items[35], CString(c.named));
        EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, c.slot);
        // The bow's quick weapon shows the stack in use.
        EXPECT_EQ(m_fighter->m_quickWeapons[0].m_nSlot, c.slot);
        EXPECT_EQ(m_fighter->m_quickWeapons[0].m_resRef, m_fighter->m_items[c.slot]->GetResRef());
    }
    // The last row turns the option on, so it is put back here.
    Game().GetOptions()->m_bRangedWeaponSwitching = 0;
}

TEST_F(CGameSpriteWeaponChoiceTest, SelectAmmunitionWithoutAmmunition)
{
    // A sling uses its own ranged ability.
    Empty();
    Equip(*m_fighter, 36, "SLING");
    m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
    m_fighter->SelectAmmunition(m_fighter->m_items[36], CString());
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 36);
    // Index 1 is the sling's own ranged ability; index 0 is the one that fires bullets and finds
    // none here.
    EXPECT_EQ(m_fighter->m_nSelectedWeaponAbility, 1);

    // A bow without arrows gives up its quick weapon for the best weapon.
    Empty();
    Equip(*m_fighter, 35, "BOW");
    Equip(*m_fighter, 36, "SWORD");
    // The record is filled first, or finding it empty afterwards would prove nothing.
    m_fighter->m_quickWeapons[0].m_nSlot = 35;
    m_fighter->SetSelectedWeapon(CGameSprite::kSlotFist, 0);
    m_fighter->SelectAmmunition(m_fighter->m_items[35], CString());
    EXPECT_TRUE(m_fighter->m_quickWeapons[0].IsEmpty());
    EXPECT_EQ(m_fighter->m_nSelectedWeaponSlot, 36);
}

} // namespace weapon_choice_test
