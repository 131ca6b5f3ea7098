// The item effects on creatures of the real application: items and effect
// files from the data-kit writers read by the real resource manager, the
// effects built by the factory and stepped by the creature's own pass, and
// the test reads the slots, the expiry, the lists and the statistics.

#include "tarvon/area/CGameContainer.h"
#include "tarvon/effects/EffectsItems.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/effects/ItemEffectsFixture.h"
#include "tools/datakit/RiffWriter.h"

#include <memory>
#include <string>

namespace {

// Checks the effects that create, destroy, replace, drain and drop items, and those that fill the
// item lists of a creature's statistics. SetUp writes the items the cases name, and Put places
// records in a creature file before Make builds the creature. A case then offers an effect, runs a
// pass so that it acts, and reads the slots through SlotOf and Count or searches the timed list
// for a companion effect. Limited effects get a further pass before the clock moves, since the
// companion's delay starts at its first step. Time runs at 15 ticks a second and 4500 an hour.
class ItemEffectsTest : public EffectPassTest {
protected:
    void SetUp() override
    {
        EffectPassTest::SetUp();
        datakit::ItemFileData plain;
        Item("RING01", plain);
        Item("RING02", plain);
        Item("RING03", plain);
        datakit::ItemFileData sword;
        sword.itemType = 20;
        // One ability with default fields gives the sword a use count, which the created-weapon
        // cases read back with GetUsageCount(0).
        sword.abilities.resize(1);
        Item("SWORD01", sword);
        // The staff is a copy of the sword, so its ability and type 20 come along and the flag
        // 0x2000 is the one difference. A case that behaves differently for STAFF01 therefore does
        // so because the weapon is two-handed.
        datakit::ItemFileData twoHanded = sword;
        twoHanded.flags = 0x2000;
        Item("STAFF01", twoHanded);
        datakit::ItemFileData shield;
        shield.itemType = 12;
        Item("SHIELD1", shield);
        datakit::ItemFileData dagger;
        dagger.itemType = 16;
        Item("DAGGER1", dagger);
        datakit::ItemFileData helm;
        helm.itemType = 7;
        Item("HELM01", helm);
    }
    // A wrapped effect in its own file.
    void EffectFile(const std::string& name, uint32_t opcode, uint32_t param1, uint32_t param2,
                    const std::string& resource = "")
    {
        datakit::EffectFileData data;
        data.opcode = opcode;
        data.param1 = param1;
        data.param2 = param2;
        data.resource = resource;
        Override(name + ".eff", datakit::EffectFile(data));
    }
    // Puts item record `index` of the creature file into an equipment slot
    // (the file keeps its slots in another order).
    static void Put(datakit::CreatureFile& file, int slot, uint16_t index)
    {
        // The index is the file's slot and the value is the creature's slot. File slot 2 holds 9,
        // for example, so Put(file, 9, 0) writes record 0 into file.slots[2]. The cases can then
        // speak in the slot numbers that m_items uses.
        static constexpr int8_t kSlotOfFileSlot[38] = {6,  1,  9,  5,  7,  8,  0,  2,  3,  35, 36, 37, 38,
                                                       11, 12, 13, 14, 4,  15, 16, 17, 18, 19, 20, 21, 22,
                                                       23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
        // The table is searched backwards, from value to index. A slot number that is not among
        // its values matches nothing, and the file stays as it was without an error.
        for (int fileSlot = 0; fileSlot < 38; ++fileSlot)
            if (kSlotOfFileSlot[fileSlot] == slot)
                file.slots[fileSlot] = index;
    }
    static int32_t SlotOf(CGameSprite& creature, const char* name)
    {
        // The search goes up from slot 0, so with several items of one name the lowest slot is
        // returned. Callers must check for -1 before they index m_items with the result.
        for (int32_t slot = 0; slot < CGameSprite::kSlotCount; ++slot)
            if (creature.m_items[slot] != nullptr && creature.m_items[slot]->GetResRef() == name)
                return slot;
        return -1;
    }
    static int Count(CGameSprite& creature, const char* name)
    {
        int n = 0;
        // Empty slots hold null and are skipped before the name is read. Each match adds 1 through
        // the bool, so duplicates are counted and not merely found.
        for (CItem* item : creature.m_items)
            n += item != nullptr && item->GetResRef() == name;
        return n;
    }
};

TEST_F(ItemEffectsTest, CreateItemExpiryCompanionAndChoice)
{
    // At 4500 ticks an hour this is hour 10 exactly, so the expected expiry values need no
    // rounding of the current time.
    const uint32_t now = 10 * 4500;
    const uint32_t hour = 10;
    struct Row {
        const char* what;
        int32_t opcode, timing;
        uint32_t ticksLeft;
        uint16_t expiry;
        bool companion;
    };
    // The expected expiry is the current hour plus the item's life in hours plus 255. Opcode 255
    // reads its seconds as days, so 3 seconds give 10 + 72 + 255 = 337. Opcode 122 reads game
    // hours, so 4500 seconds are 67500 ticks or 15 hours, giving 10 + 15 + 255 = 280. The 200
    // seconds of the fourth row are 3000 ticks, less than one hour, and leave the expiry at 0.
    const Row rows[] = {
        {"255, 3 seconds: three days", 255, 4096, 45, uint16_t(hour + 3 * 24 + 255), false},
        {"255, 300 seconds: never", 255, 4096, 4500, 0, false},
        {"122 running, 4500 seconds: 15 hours", 122, 4096, 4500 * 15, uint16_t(15 + hour + 255), true},
        {"122 running, 200 seconds: no expiry", 122, 4096, 200 * 15, 0, true},
        {"122 for good: neither", 122, 1, 4500 * 15, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetTime(now);
        CGameSprite* creature = Make();
        ASSERT_NE(creature, nullptr);
        CGameEffect* effect = Effect(row.opcode, 2, 0, row.timing, {.res = "RING01"});
        // Timing 4096 takes the tick at which the effect ends, so the current time is added. The
        // other timing gets a length in seconds, hence the division by 15.
        effect->m_duration = row.timing == 4096 ? now + row.ticksLeft : row.ticksLeft / 15;
        Offer(*creature, effect);
        Pass(*creature);
        const int32_t slot = SlotOf(*creature, "RING01");
        // This also stops the case when SlotOf found nothing, because -1 would otherwise be used
        // as an index on the next line.
        ASSERT_GE(slot, 18);
        EXPECT_EQ(creature->m_items[slot]->GetExpiry(), row.expiry);
        // Opcode 123 destroys an item by name. The rows for opcode 122 with a running time expect
        // one on the list even where the item has no expiry of its own, as the companion is then
        // what ends the item.
        CGameEffect* destroyer = creature->m_timedEffectList.FindEffect(123, -1);
        EXPECT_EQ(destroyer != nullptr, row.companion);
        if (destroyer == nullptr)
            continue;
        EXPECT_TRUE(destroyer->m_res == "RING01");
        // The companion takes the item when the creating effect's time is
        // up (its delay starts at its first step).
        Pass(*creature);
        // One second past the end. In the 4500-second row that is 45000 + 67500 + 15 = 112515
        // ticks.
        SetTime(now + row.ticksLeft + 15);
        Pass(*creature);
        EXPECT_EQ(Count(*creature, "RING01"), 0);
    }
}

TEST_F(ItemEffectsTest, CreateItemChoosesByTheGamesRollAndSkipsMissingItems)
{
    struct Row {
        const char *res2, *res3;
        int roll;
        const char* made;
    };
    // With both alternatives named, the roll picks among three: 0 makes the item in res, 1 the one
    // in res2 and 2 the one in res3.
    const Row rows[] = {
        {"", "RING03", 1, "RING01"},       {"RING02", "RING03", 0, "RING01"}, {"RING02", "RING03", 1, "RING02"},
        {"RING02", "RING03", 2, "RING03"}, {"RING02", "", 1, "RING02"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.res2 << "/" << row.res3 << " roll " << row.roll);
        CGameSprite* creature = Make();
        ASSERT_NE(creature, nullptr);
        // The roll has to be set before the pass, because the choice is made when the effect is
        // stepped and not when it is built or offered.
        Rand({row.roll});
        CGameEffect* effect = Effect(122, 0, 0, 1, {.res = "RING01", .res2 = row.res2, .res3 = row.res3});
        // The same 7 is set for each row while the expected item changes from row to row, so the
        // choice must come from the names and the roll and not from this field.
        effect->m_param3 = 7;
        Offer(*creature, effect);
        Pass(*creature);
        Rand({});
        EXPECT_EQ(Count(*creature, row.made), 1);
        // The first check finds the right ring and this one rules out a second ring beside it.
        EXPECT_EQ(Count(*creature, "RING01") + Count(*creature, "RING02") + Count(*creature, "RING03"), 1);
    }
    CGameSprite* creature = Make();
    ASSERT_NE(creature, nullptr);
    auto carried = [creature] {
        int n = 0;
        for (CItem* item : creature->m_items)
            n += item != nullptr;
        return n;
    };
    // Counted before the offer and compared afterwards, so whatever the creature carries from the
    // start does not matter. An item name without a file must neither fill a slot nor leave the
    // effect waiting on the list.
    const int before = carried();
    Offer(*creature, Effect(122, 0, 0, 1, {.res = "NOSUCH"}));
    Pass(*creature);
    EXPECT_EQ(carried(), before);
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
}

TEST_F(ItemEffectsTest, CreateWeaponSelectsItAndItsDestroyerTakesItBack)
{
    SetTime(1000);
    CGameSprite* creature = Make([](datakit::CreatureFile& f) {
        f.items = {datakit::CreatureItem{"SHIELD1"}, datakit::CreatureItem{"DAGGER1"}};
        // The shield goes to the off hand, slot 9. The dagger lies in slot 34, where the created
        // weapon will go, so the case also shows that the former item there is replaced.
        Put(f, 9, 0);
        Put(f, 34, 1);
    });
    ASSERT_NE(creature, nullptr);
    // Timing 0 counts its duration from the start: 20 seconds are 300 ticks, so the weapon is due
    // to go at tick 1300.
    CGameEffect* effect = Effect(111, 0, 0, 0, {.res = "SWORD01", .duration = 20});
    Offer(*creature, effect);
    Pass(*creature);
    CItem* weapon = creature->m_items[CGameSprite::kSlotMagicWeapon];
    ASSERT_NE(weapon, nullptr);
    EXPECT_TRUE(weapon->GetResRef() == "SWORD01");
    // With param1 0 the weapon still gets one use. The two-handed case passes 3 and reads back 3.
    EXPECT_EQ(weapon->GetUsageCount(0), 1);
    EXPECT_EQ(Count(*creature, "DAGGER1"), 0);
    EXPECT_EQ(creature->m_nSelectedWeaponSlot, CGameSprite::kSlotMagicWeapon);
    EXPECT_NE(creature->m_items[9], nullptr);  // a one-handed weapon leaves the shield
    CGameEffect* destroyer = creature->m_timedEffectList.FindEffect(112, -1);
    ASSERT_NE(destroyer, nullptr);
    EXPECT_TRUE(destroyer->m_res == "SWORD01");

    // This pass lets the destroyer take its first step while the clock still stands at 1000.
    // Without it the delay would start only after the jump, and the weapon would still be there at
    // the last check.
    Pass(*creature);
    // Tick 1315, one second after the 300 ticks have run out.
    SetTime(1000 + 21 * 15);
    Pass(*creature);
    EXPECT_EQ(creature->m_items[CGameSprite::kSlotMagicWeapon], nullptr);
    // Taking the weapon back must also move the selection off the magic slot, which is now empty.
    // The destroyer itself leaves the list once it has acted.
    EXPECT_NE(creature->m_nSelectedWeaponSlot, CGameSprite::kSlotMagicWeapon);
    EXPECT_FALSE(creature->m_timedEffectList.HasEffect(112, -1));
}

TEST_F(ItemEffectsTest, ATwoHandedCreatedWeaponTakesOffAnOffHandWeaponButNotAShield)
{
    // Each off-hand item's equipping effect shows whether it is still on.
    datakit::EffectRecord useAny;
    // With param2 1 this opcode sets statistic 191 to 1. As an equipping effect it lasts only
    // while the item counts as worn, so the statistic tells more than the slot could.
    useAny.opcode = 302;
    useAny.param2 = 1;
    useAny.timing = 2;
    for (auto [name, type] : {std::pair{"SHIELDFX", 12}, std::pair{"DAGGERFX", 16}}) {
        datakit::ItemFileData item;
        item.itemType = uint16_t(type);
        item.equipEffects = {useAny};
        Item(name, item);
    }
    for (auto [offHand, staysOn] : {std::pair{"SHIELDFX", true}, std::pair{"DAGGERFX", false}}) {
        SCOPED_TRACE(offHand);
        CGameSprite* creature = Make([offHand](datakit::CreatureFile& f) {
            f.items = {datakit::CreatureItem{offHand}};
            Put(f, 9, 0);
        });
        ASSERT_NE(creature, nullptr);
        Pass(*creature);
        // The starting state has to be proved first. If the effect were not working before the
        // staff arrives, a 0 afterwards would say nothing about the off hand.
        ASSERT_EQ(creature->m_derivedStats.GetStat(191), 1);
        Offer(*creature, Effect(111, 3, 0, 1, {.res = "STAFF01"}));
        // The staff is made in the first of these passes. The statistic is read after a second
        // one, which builds the statistics with the staff already in its slot.
        Pass(*creature);
        Pass(*creature);
        EXPECT_EQ(creature->m_items[CGameSprite::kSlotMagicWeapon]->GetUsageCount(0), 3);
        EXPECT_EQ(creature->m_derivedStats.GetStat(191), staysOn ? 1 : 0);
        EXPECT_FALSE(creature->m_timedEffectList.HasEffect(112, -1));  // for good: no destroyer
    }
}

// The sound goes to the other players only, so the test counts what the
// router was given: one message more for each param1 that names a sound.
TEST_F(ItemEffectsTest, DestroyWeaponTakesTheLowerSlotAndSoundsByParam1)
{
    // The index is the param1 that selects the sound. The third name is not fixed by the effect
    // but is the one the case passes in res2.
    const char* const kSounds[] = {"EFF_M02", "AMB_D02B", "SNDOWN"};
    const std::string pcm(400, '\x11');
    for (const char* sound : kSounds)
        Override(std::string(sound) + ".wav",
                 datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
    // Index 3 is the measure for the rest, since param1 3 plays nothing. It is filled last, so the
    // comparisons have to wait until the loop is over.
    uint32_t posted[4] = {};
    for (int32_t param1 = 0; param1 < 4; ++param1) {
        SCOPED_TRACE(param1);
        CGameSprite* creature = Make([](datakit::CreatureFile& f) {
            f.items = {datakit::CreatureItem{"DAGGER1"}, datakit::CreatureItem{"DAGGER1"}};
            Put(f, 36, 0);
            Put(f, 37, 1);
        });
        ASSERT_NE(creature, nullptr);
        Pass(*creature);
        Offer(*creature, Effect(112, param1, 0, 1, {.res = "DAGGER1", .res2 = "SNDOWN"}));
        // Taken after the offer, so that messages sent by adding the effect are not counted with
        // those of the pass.
        const uint32_t before = m_app->m_router.GetPostedCount();
        Pass(*creature);
        posted[param1] = m_app->m_router.GetPostedCount() - before;
        // Two daggers of the same name lie in slots 36 and 37. One effect removes one item, and
        // the lower slot is the one emptied.
        EXPECT_EQ(Count(*creature, "DAGGER1"), 1);
        EXPECT_EQ(creature->m_items[36], nullptr);
        EXPECT_NE(creature->m_items[37], nullptr);
    }
    EXPECT_EQ(posted[0], posted[3] + 1);
    EXPECT_EQ(posted[1], posted[3] + 1);
    EXPECT_EQ(posted[2], posted[3] + 1);

    // The sound each param1 names, read from the effect that played it.
    for (int32_t param1 = 0; param1 < 3; ++param1) {
        CGameSprite* creature = Make([](datakit::CreatureFile& f) {
            f.items = {datakit::CreatureItem{"DAGGER1"}};
            Put(f, 36, 0);
        });
        ASSERT_NE(creature, nullptr);
        // The effect is applied directly and stays owned by the test. After a normal pass it would
        // have ended and left the list, and there would be no object left to ask for its sound.
        std::unique_ptr<CGameEffect> effect(Effect(112, param1, 0, 1, {.res = "DAGGER1", .res2 = "SNDOWN"}));
        effect->ApplyEffect(creature);
        ASSERT_NE(effect->GetSound(), nullptr) << param1;
        EXPECT_TRUE(effect->GetSound()->GetResRef() == kSounds[param1]) << param1;
    }
}

TEST_F(ItemEffectsTest, DestroyAndReplace)
{
    CGameSprite* creature = Make([](datakit::CreatureFile& f) {
        f.items = {datakit::CreatureItem{"RING01"}, datakit::CreatureItem{"RING01"}, datakit::CreatureItem{"RING02"}};
        // The first record goes to the higher slot, so the destroyed ring shows that the search
        // follows slot order and not the order of the records in the file.
        Put(f, 20, 0);
        Put(f, 4, 1);
        Put(f, 5, 2);
    });
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Effect(123, 0, 0, 1, {.res = "RING01"}));
    Pass(*creature);
    EXPECT_EQ(creature->m_items[4], nullptr);
    EXPECT_NE(creature->m_items[20], nullptr);

    // For opcode 143 param1 is the slot. RING02 lay in slot 5 and must be gone afterwards, not
    // moved to another slot.
    Offer(*creature, Effect(143, 5, 0, 1, {.res = "RING03"}));
    Pass(*creature);
    ASSERT_NE(creature->m_items[5], nullptr);
    EXPECT_TRUE(creature->m_items[5]->GetResRef() == "RING03");
    EXPECT_EQ(Count(*creature, "RING02"), 0);

    // A slot outside the creature's changes nothing and ends.
    for (int32_t slot : {39, -1}) {
        // A new capture for each slot, so the message for -1 cannot be satisfied by the one logged
        // for 39.
        LogCapture log;
        Offer(*creature, Effect(143, slot, 0, 1, {.res = "RING02"}));
        Pass(*creature);
        EXPECT_EQ(Count(*creature, "RING02"), 0);
        EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
        EXPECT_TRUE(log.Contains("slot " + std::to_string(slot))) << slot;
    }

    // A limited replacement is taken back when its effect ends.
    SetTime(3000);
    // 10 seconds are 150 ticks, so the item is due at 3150. The clock is later moved to 3165,
    // after a pass that starts the companion's delay.
    Offer(*creature, Effect(143, 6, 0, 0, {.res = "RING02", .duration = 10}));
    Pass(*creature);
    ASSERT_NE(creature->m_items[6], nullptr);
    Pass(*creature);
    SetTime(3000 + 11 * 15);
    Pass(*creature);
    EXPECT_EQ(creature->m_items[6], nullptr);
}

TEST_F(ItemEffectsTest, ListsOfTheStatisticsBeingBuilt)
{
    EffectFile("HITFX", 12, 3, 0);
    CGameSprite* creature = Make();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Effect(120, 2, 0, 0));
    Offer(*creature, Effect(120, 0, 3, 0));
    Offer(*creature, Effect(120, 0, 12, 0));
    Offer(*creature, Effect(180, 1234, 0, 0, {.res = "SWORD01"}));
    Offer(*creature, Effect(180, 55, 1, 0, {.res = "RING01"}));
    Offer(*creature, Effect(181, 16, 0, 0, {.special = 77}));
    Offer(*creature, Effect(248, 0, 4, 0, {.res = "HITFX"}));
    // No effect file of this name was written, so this offer must add no entry. The melee list is
    // expected to hold one effect, from HITFX alone.
    Offer(*creature, Effect(248, 0, 0, 0, {.res = "NOFILE"}));
    Offer(*creature, Effect(249, 0, 0, 0, {.res = "HITFX"}));
    CGameEffect* override = Effect(345, 1, 0, 0, {.special = 2});
    override->m_param4 = 20;
    Offer(*creature, override);
    Offer(*creature, Effect(302, 0, 1, 0));
    // Two passes with unchanged counts show that the lists are built anew in a pass. If entries
    // were kept, the three immunities would have become six.
    for (int pass = 0; pass < 2; ++pass)
        Pass(*creature);
    // A reference into the creature, so the checks at the end of the case see the lists as the
    // last pass left them.
    const CEffectiveStats& stats = creature->m_derivedStats;
    ASSERT_EQ(stats.m_weaponImmunities.GetCount(), 3);
    const CWeaponIdentification* first = stats.m_weaponImmunities.GetHead();
    EXPECT_EQ(first->m_enchantment, 2u);
    EXPECT_EQ(first->m_mask, 0u);
    const CWeaponIdentification* last = stats.m_weaponImmunities.GetTail();
    EXPECT_EQ(last->m_flags, 0u);
    EXPECT_EQ(last->m_mask, 0u);
    EXPECT_EQ(last->m_enchantment, 0u);
    ASSERT_EQ(stats.m_itemEquipRestrictions.GetCount(), 1);
    EXPECT_EQ(stats.m_itemEquipRestrictions2.GetCount(), 1);
    EXPECT_EQ(stats.m_itemTypeEquipRestrictions.GetHead()->m_strref, 77);
    ASSERT_EQ(stats.m_meleeHitEffects.GetCount(), 1);
    // The entry carries opcode 12, the one written into HITFX, and not 248, which merely put it on
    // the list. The param2 of 248 comes back as the bit 4 in m_special.
    EXPECT_EQ(stats.m_meleeHitEffects.GetHead()->m_effectId, 12);
    EXPECT_EQ(stats.m_meleeHitEffects.GetHead()->m_special & 4u, 4u);
    EXPECT_EQ(stats.m_rangedHitEffects.GetCount(), 1);
    ASSERT_EQ(stats.m_weaponTypeBonuses.GetCount(), 1);
    const CSelectiveWeaponType* type = stats.m_weaponTypeBonuses.GetHead();
    EXPECT_EQ(type->m_slot, 9);
    // The 20 put into m_param4 above comes back as the item type the bonus applies to.
    EXPECT_EQ(type->m_weapon.m_itemType, 20);
    EXPECT_EQ(type->m_weapon.m_flags, 0x40u);
    EXPECT_EQ(stats.GetStat(191), 1);
    EXPECT_EQ(creature->m_timedEffectList.FindEffect(345, -1)->m_param3, 2);

    // The slot check refuses the restricted sword and the dagger's type.
    CVasGame& game = Game();
    for (const char* name : {"SWORD01", "DAGGER1"}) {
        // SWORD01 is refused by its name with the text number 1234, DAGGER1 by its type 16 with
        // 77. The items are made for the check alone and deleted here, as they are not put into a
        // slot.
        CItem* hand = new CItem(CResRef(name), 0, 0, 0, 0, 0);
        uint32_t strref = 0;
        EXPECT_EQ(game.CheckItemSlot(creature, 35, &hand, strref), 0) << name;
        EXPECT_EQ(strref, std::string(name) == "SWORD01" ? 1234u : 77u);
        delete hand;
    }
    creature->m_timedEffectList.RemoveAllOfType(creature, 180, nullptr);
    creature->m_timedEffectList.RemoveAllOfType(creature, 302, nullptr);
    // Removing the effects does not touch statistics already built. The restriction and statistic
    // 191 go with the next pass.
    Pass(*creature);
    EXPECT_EQ(stats.m_itemEquipRestrictions.GetCount(), 0);
    EXPECT_EQ(stats.GetStat(191), 0);
}

TEST_F(ItemEffectsTest, WeaponFlagTable)
{
    struct Row {
        int32_t param2;
        uint32_t value, mask, enchantment;
    };
    // The mask names the bit that counts and the value says how it must stand: param2 1 wants 0x40
    // set, 2 wants it clear. Rows 4 and 5 share their flags and differ in the enchantment, ~0u
    // against 0. A number outside the table gives zeros throughout.
    const Row rows[] = {{1, 0x40, 0x40, ~0u}, {2, 0, 0x40, ~0u},   {3, 0x100, 0x100, ~0u}, {4, 0, 0x100, ~0u},
                        {5, 0, 0x100, 0},     {6, 0x2, 0x2, ~0u},  {7, 0, 0x2, ~0u},       {8, 0x10, 0x10, ~0u},
                        {9, 0, 0x10, ~0u},    {10, 0x200, 0x200, ~0u}, {11, 0, 0x200, ~0u}, {-1, 0, 0, 0}};
    for (const Row& row : rows) {
        const CWeaponIdentification weapon = WeaponFlagsFor(row.param2, 5, false);
        EXPECT_EQ(weapon.m_flags, row.value) << row.param2;
        EXPECT_EQ(weapon.m_mask, row.mask) << row.param2;
        EXPECT_EQ(weapon.m_enchantment, row.enchantment) << row.param2;
    }
    // With the last argument true and param2 0, the second argument decides: 3 gives the flag 0x40
    // and 0 gives none.
    EXPECT_EQ(WeaponFlagsFor(0, 3, true).m_flags, 0x40u);
    EXPECT_EQ(WeaponFlagsFor(0, 0, true).m_flags, 0u);
}

} // namespace

namespace {

// Wands with charges in the pack: drained by what they hold, a critical one
// and a stack left alone, an emptied one gone.
TEST_F(ItemEffectsTest, DrainChargesEmptiesTheItemUseAbilitiesOfSingleItems)
{
    datakit::ItemFileData wand;
    // The critical copy adds the bit 0x1 to these flags, and the stack differs by its maxStack of
    // 10. Each copy thus has one reason to be left alone.
    wand.flags = 0x44;
    datakit::ItemAbilityRecord use;
    use.type = 3;
    use.charges = 5;
    use.depletion = 1;
    wand.abilities = {use};
    Item("WAND01", wand);
    datakit::ItemFileData critical = wand;
    critical.flags = 0x45;
    Item("WANDX01", critical);
    datakit::ItemFileData stack = wand;
    stack.maxStack = 10;
    Item("DARTS01", stack);
    CGameSprite* creature = Make([](datakit::CreatureFile& f) {
        f.items = {{"WAND01", 0, {5, 0, 0}}, {"WAND01", 0, {2, 0, 0}}, {"WANDX01", 0, {5, 0, 0}},
                   {"DARTS01", 0, {5, 0, 0}}};
        Put(f, 18, 0);
        Put(f, 19, 1);
        Put(f, 20, 2);
        Put(f, 21, 3);
    });
    ASSERT_NE(creature, nullptr);
    // Param1 is the number of charges taken from each item: 5 - 2 leaves 3 in slot 18, and 2 - 2
    // leaves none in slot 19, which removes that wand.
    Offer(*creature, Effect(243, 2, 0, 1));
    Pass(*creature);
    ASSERT_NE(creature->m_items[18], nullptr);
    EXPECT_EQ(creature->m_items[18]->GetUsageCount(0), 3);
    EXPECT_EQ(creature->m_items[19], nullptr) << "its last charges drained, the wand is gone";
    ASSERT_NE(creature->m_items[20], nullptr);
    EXPECT_EQ(creature->m_items[20]->GetUsageCount(0), 5);
    ASSERT_NE(creature->m_items[21], nullptr);
    EXPECT_EQ(creature->m_items[21]->GetUsageCount(0), 5);
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0) << "done at once";
}

// The first droppable item falls, from the weapon slots only with param2 1;
// the magic slot, critical and undroppable items stay.
TEST_F(ItemEffectsTest, RandomDropLetsTheFirstDroppableItemFall)
{
    datakit::ItemFileData droppable;
    droppable.flags = 0x4;
    Item("DROPS01", droppable);
    datakit::ItemFileData critical;
    critical.flags = 0x5;
    Item("CRITS01", critical);
    // Each pair is param2 and the slot that must end up empty. With 1 the weapon slots come first:
    // 35 holds an undroppable item, so 36 falls although slot 2 could too. With 0 the critical
    // item in slot 1 is passed over and slot 2 falls.
    for (const auto& [param2, emptied] : {std::pair{1, 36}, {0, 2}}) {
        SCOPED_TRACE(param2);
        CGameSprite* creature = Make([](datakit::CreatureFile& f) {
            f.items = {{"CRITS01"}, {"DROPS01"}, {"DROPS01", 0, {0, 0, 0}, 0x8}, {"DROPS01"}, {"DROPS01"}};
            Put(f, 1, 0);
            Put(f, 2, 1);
            Put(f, 35, 2);
            Put(f, 10, 3);
            Put(f, 36, 4);
        });
        ASSERT_NE(creature, nullptr);
        // The creature needs an area under it, as the fallen item has to lie somewhere.
        Place(*creature, Area({"..........", ".........."}), CPoint(40, 12));
        Offer(*creature, Effect(264, 0, param2, 1));
        Pass(*creature);
        for (int slot : {1, 2, 10, 35, 36})
            EXPECT_EQ(creature->m_items[slot] == nullptr, slot == emptied) << slot;
    }
}

// A party member whose created weapon is taken back is told, through the
// world screen's auto-pause for its first event, and a destroyed item
// leaves no quick button behind.
TEST_F(ItemEffectsTest, TakingItemsBackPausesForAMemberAndClearsQuickButtons)
{
    CGameSprite* creature = Make([](datakit::CreatureFile& f) {
        f.items = {datakit::CreatureItem{"RING01"}, datakit::CreatureItem{"DAGGER1"}};
        Put(f, 19, 0);
        Put(f, 36, 1);
    });
    ASSERT_NE(creature, nullptr);
    creature->m_bGlobal = 1;
    // The creature is entered as a party member by its id, the auto-pause is switched on and the
    // world screen made the active one. The later pause counts depend on this set-up.
    Game().m_characterPortraits[0] = creature->m_id;
    Game().m_characters[0] = creature->m_id;
    Game().GetOptions()->m_nAutoPauseState = 1;
    m_app->m_pActiveEngine = m_app->m_pScreenWorld;
    CButtonData& quick = creature->m_quickItems[1];
    quick.m_nKind = CButtonData::kKindItemAbility;
    // The button points at slot 19, where the ring lies, so destroying the ring must empty the
    // button as well.
    quick.m_nSlot = 19;
    quick.m_nAbility = 0;
    quick.m_resRef = "RING01";
    quick.m_nCount = 1;

    Offer(*creature, Effect(123, 0, 0, 1, {.res = "RING01"}));
    Pass(*creature);
    EXPECT_EQ(creature->m_items[19], nullptr);
    EXPECT_TRUE(creature->m_quickItems[1].IsEmpty());
    EXPECT_EQ(creature->m_nAutoPauses, 0) << "only the weapon's companion pauses";

    // Param1 3 takes the dagger without a sound, so the pause is the one notice the case looks
    // for.
    Offer(*creature, Effect(112, 3, 0, 1, {.res = "DAGGER1"}));
    Pass(*creature);
    EXPECT_EQ(creature->m_items[36], nullptr);
    EXPECT_EQ(creature->m_nAutoPauses, 1);
    EXPECT_EQ(creature->m_nLastAutoPause, 1u);

    // Nothing of that name left: no pause.
    Offer(*creature, Effect(112, 3, 0, 1, {.res = "DAGGER1"}));
    Pass(*creature);
    EXPECT_EQ(creature->m_nAutoPauses, 1);
    // The party entries are cleared again, so that nothing later finds this creature's id in them.
    Game().m_characterPortraits[0] = -1;
    Game().m_characters[0] = -1;
}

// A created item that finds no room lies in the pile at the creature's
// feet; a creature outside the party takes items into slots 33 down to 15.
TEST_F(ItemEffectsTest, ACreatedItemForAFullPackFallsIntoThePileAtTheFeet)
{
    CGameSprite* creature = Make([](datakit::CreatureFile& f) {
        // Fills 19 slots, with record 0 in slot 15 and record 18 in slot 33, so no pack slot is
        // left for the new ring.
        for (int slot = 15; slot <= 33; ++slot) {
            f.items.push_back(datakit::CreatureItem{"RING01"});
            Put(f, slot, uint16_t(slot - 15));
        }
    });
    ASSERT_NE(creature, nullptr);
    CGameArea& area = Area({"..........", ".........."});
    Place(*creature, area, CPoint(40, 12));
    Offer(*creature, Effect(122, 1, 0, 1, {.res = "RING02"}));
    Pass(*creature);
    EXPECT_EQ(Count(*creature, "RING02"), 0);
    // The pile takes it when its message runs.
    m_app->m_router.ProcessMessages();
    // The new pile waits in the area's list of objects still to be sorted.
    int piled = 0;
    for (CPtrList* list : {&area.m_backList, &area.m_pendingAdd[DRAW_LIST_BACK]})
        for (POSITION at = list->GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            // The lists store object ids in place of pointers. GetNext also moves the position on,
            // so the loop advances even when the id is not found and the entry is skipped.
            const auto id = uint32_t(reinterpret_cast<uintptr_t>(list->GetNext(at)));
            if (Game().m_objectRegistry.GetShared(id, &object) != CGameObjectRegistry::kSuccess)
                continue;
            if (auto* pile = dynamic_cast<CGameContainer*>(object)) {
                // The pile may lie a little to the left of the creature's x of 40, by less than
                // 17, but not to its right.
                EXPECT_TRUE(pile->m_position.x <= 40 && 40 - pile->m_position.x < 17);
                piled += pile->CountItemsByName(CResRef("RING02"));
            }
        }
    EXPECT_EQ(piled, 1);
}

} // namespace

// Knock, identify, detect traps and usability do their work on doors,
// containers, the identify screen and items; a creature given one, for good
// or for a while, is done with it on its next pass and keeps none of them.
TEST_F(ItemEffectsTest, EffectsWhoseWorkIsElsewhereLeaveTheCreatureAtOnce)
{
    CGameSprite* creature = Make();
    const int32_t before = creature->m_timedEffectList.GetCount();
    for (const int32_t opcode : {125, 149, 150, 319})
        for (const int32_t timing : {CGameEffect::kTimingSeconds, CGameEffect::kTimingPermanent}) {
            // The limited ones get the default 100 seconds and the clock is not moved, so leaving
            // the list after one pass cannot be put down to their time running out.
            Offer(*creature, Effect(opcode, 0, 0, timing));
            Pass(*creature);
            EXPECT_EQ(creature->m_timedEffectList.GetCount(), before) << opcode << " timing " << timing;
        }
}
