// Effects that carry an effect file's effect, on creatures of the real
// application: for a kind of creature (checks once, or none for the cursed
// form) and while an item is worn. The carried file sets the use-any-item
// statistic, so the statistic shows whether it ran on the pass.

#include "tarvon/effects/EffectsItems.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/effects/ItemEffectsFixture.h"

#include <string>

namespace {

// Builds creatures, items and effect files as overrides, queues wrapper effects on a creature with
// Offer, runs Pass and then reads derived statistic 191 or the timed effect list. SetUp writes the
// USEANY and LOOPING files and the HELM01 item that the tests below share. RemoveCurseTest derives
// from this fixture and nests the same files one level deeper, inside a ring's equip effects. A
// wrapper's condition and its carried file are checked together, since the statistic becomes 1
// only when both work.
class WrapperEffectsTest : public EffectPassTest {
protected:
    void SetUp() override
    {
        EffectPassTest::SetUp();
        EffectFile("USEANY", 302, 0, 1);
        // A file that carries itself.
        EffectFile("LOOPING", 177, 0, 8, "LOOPING");
        datakit::ItemFileData helm;
        helm.itemType = 7;
        Item("HELM01", helm);
    }
    // Writes the override under the name plus ".eff", while wrappers name the file without the
    // extension. The resource matters only for a file that itself carries another, so it defaults
    // to empty.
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
};

TEST_F(WrapperEffectsTest, ApplyByKind)
{
    struct Row {
        const char* what;
        // The row gives param2, the field to compare, before param1, the value wanted; Effect
        // takes them the other way round.
        int32_t param2, param1;
        uint8_t alignment;
        uint32_t kit;
        bool applies;
    };
    // A zero nibble in an alignment value leaves that half open: 0x30 accepts 0x33 and 0x31 but
    // not 0x13, 2 accepts 0x32, and 0 accepts any alignment. With both nibbles set, as in 0x21,
    // both halves have to match.
    const Row rows[] = {
        {"alignment high nibble 3", 8, 0x30, 0x33, 0, true},
        {"alignment high nibble 3 on 0x31", 8, 0x30, 0x31, 0, true},
        {"alignment high nibble 3 on 0x13", 8, 0x30, 0x13, 0, false},
        {"alignment low nibble 2", 8, 2, 0x32, 0, true},
        {"alignment exact", 8, 0x21, 0x21, 0, true},
        {"alignment 0: every creature", 8, 0, 0x13, 0, true},
        {"class fighter", 5, 2, 0x11, 0, true},
        {"class mage", 5, 1, 0x11, 0, false},
        {"kit", 9, 0, 0x11, 0x4004, true},
        {"other kit", 9, 1, 0x11, 0x4004, false},
        {"side of the enemy", 2, 255, 0x11, 0, true},
        {"side of the party", 2, 2, 0x11, 0, false},
        {"param2 10 never", 10, 0, 0x11, 0, false},
        {"param2 1 never", 1, 0, 0x11, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* creature = Make([&row](datakit::CreatureFile& f) {
            f.alignment = row.alignment;
            f.kit = row.kit;
            // Fixed for the whole table, so the two side rows differ in param1 alone: 255 matches
            // this creature and 2 does not.
            f.ea = 255;
        });
        ASSERT_NE(creature, nullptr);
        // Kit rows: param1 is the creature's kit value plus the row's.
        const int32_t param1 = row.param2 == 9 ? creature->GetKit() + row.param1 : row.param1;
        Offer(*creature, Effect(177, param1, row.param2, 0, {.res = "USEANY"}));
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.GetStat(191), row.applies ? 1 : 0);
        // A creature not of the kind ends the wrapper at once.
        EXPECT_EQ(creature->m_timedEffectList.HasEffect(177, -1), row.applies);
        // Rows that do not apply stop here, because their wrapper has already left the list and
        // FindEffect would have nothing to return.
        if (row.applies) {
            const CGameEffect* wrapper = creature->m_timedEffectList.FindEffect(177, -1);
            ASSERT_NE(wrapper, nullptr);
            EXPECT_EQ(wrapper->m_param5, 1);  // checks made once
            // The second pass shows that remembering the check does not stop the carried file: the
            // statistic has to come out as 1 again.
            Pass(*creature);
            EXPECT_EQ(creature->m_derivedStats.GetStat(191), 1);
        }
    }
}

TEST_F(WrapperEffectsTest, TheCarriedEffectGivesBackWhatItChanged)
{
    // A carried weapon-type override keeps its chosen slot in param3.
    datakit::EffectFileData data;
    data.opcode = 345;
    data.param2 = 1;
    Override("OVERRIDE.eff", datakit::EffectFile(data));
    CGameSprite* creature = Make();
    ASSERT_NE(creature, nullptr);
    CGameEffect* wrapper = Effect(283, 0, 8, 0, {.special = 2, .res = "OVERRIDE"});
    wrapper->m_firstCall = 0;
    Offer(*creature, wrapper);
    Pass(*creature);
    // Looked up again in the creature's list, so the checks below read the state the pass left on
    // the effect the creature really holds.
    const CGameEffect* listed = creature->m_timedEffectList.FindEffect(283, -1);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->m_param3, 2);
    EXPECT_EQ(listed->m_param5, 0);  // the cursed form makes no checks
    // This has to be an ASSERT: it leaves the test before GetHead is dereferenced on an empty
    // list.
    ASSERT_EQ(creature->m_derivedStats.m_weaponTypeBonuses.GetCount(), 1);
    EXPECT_EQ(creature->m_derivedStats.m_weaponTypeBonuses.GetHead()->m_slot, 9);
}

TEST_F(WrapperEffectsTest, AFileCarryingItselfStopsEightDeep)
{
    CGameSprite* creature = Make();
    ASSERT_NE(creature, nullptr);
    LogCapture log;
    // Alignment value 0 fits any creature, here and in the file itself, so no level is turned away
    // by its check and the depth limit alone ends the chain.
    Offer(*creature, Effect(177, 0, 8, 0, {.res = "LOOPING"}));
    Pass(*creature);
    EXPECT_EQ(log.Count("LOOPING: wrapped more than 8 deep"), 1u);
    log.Clear();
    // Removal has to come to an end as well, although the carried file names itself.
    creature->m_timedEffectList.RemoveAllOfType(creature, 177, nullptr);
    EXPECT_FALSE(creature->m_timedEffectList.HasEffect(177, -1));
}

TEST_F(WrapperEffectsTest, ApplyWhileAnItemIsWorn)
{
    struct Row {
        const char* what;
        int slot;  // where the helm is; -1 nowhere
        bool applies;
    };
    // The three rows separate wearing the item from merely owning it: the pack row carries the
    // same helm as the worn row, yet must not apply.
    for (const Row row : {Row{"worn", 1, true}, Row{"in the pack", 20, false}, Row{"not carried", -1, false}}) {
        SCOPED_TRACE(row.what);
        CGameSprite* creature = Make([&row](datakit::CreatureFile& f) {
            // Returning early leaves the creature without items, which is the "not carried" case.
            if (row.slot < 0)
                return;
            f.items = {datakit::CreatureItem{"HELM01"}};
            // The value stored is an index into f.items, not a slot number: 0 means the helm, the
            // one item listed.
            f.slots[row.slot == 1 ? 1 : 23] = 0;  // file slots of slot 1 and pack slot 20
        });
        ASSERT_NE(creature, nullptr);
        // The two wrappers name their condition differently. 182 takes the item's name in res,
        // which pushes the carried file to res2; 183 takes the item type in param2, 7 as set for
        // HELM01, and keeps the carried file in res.
        Offer(*creature, Effect(182, 0, 0, 0, {.res = "HELM01", .res2 = "USEANY"}));
        Offer(*creature, Effect(183, 0, 7, 0, {.res = "USEANY"}));
        for (int pass = 0; pass < 2; ++pass) {
            Pass(*creature);
            EXPECT_EQ(creature->m_derivedStats.GetStat(191), row.applies ? 1 : 0);
        }
        // Only one of the two carries it: the helm's type alone.
        creature->m_timedEffectList.RemoveAllOfType(creature, 182, nullptr);
        // While both wrappers were listed, either one could have set the statistic. With 182 gone,
        // the result rests on the item type check alone.
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.GetStat(191), row.applies ? 1 : 0);
        // The remaining wrapper stays listed even where the helm is not worn, unlike 177, which
        // ends when its check fails. It can therefore start to apply once the item is put on.
        EXPECT_EQ(creature->m_timedEffectList.GetCount(), 1);
    }
}

} // namespace

namespace {

// Adds cursed items and a scroll that lifts curses to the wrapper files, to check what goes away
// together with a cursed item.
class RemoveCurseTest : public WrapperEffectsTest {
protected:
    static datakit::EffectRecord Record(uint16_t opcode, uint32_t param1, uint32_t param2, const char* resource)
    {
        datakit::EffectRecord record;
        record.opcode = opcode;
        record.param1 = param1;
        record.param2 = param2;
        record.timing = 2;
        record.resource = resource;
        return record;
    }
    void SetUp() override
    {
        // Has to run as well, because the ring's chain ends in the HELM01 item and USEANY file
        // made there.
        WrapperEffectsTest::SetUp();
        // Use any item while the helm is worn: a worn-item wrapper inside
        // the ring's file, since only the long record names a second file.
        datakit::EffectFileData whileHelm;
        whileHelm.opcode = 182;
        whileHelm.resource = "HELM01";
        whileHelm.resource2 = "USEANY";
        Override("HELMUSE.eff", datakit::EffectFile(whileHelm));
        datakit::ItemFileData ring;
        ring.flags = 0x10;
        // The first record forbids SWORD01 and holds 1234, the string reference the slot check
        // reports. The second starts the chain CURSRING, HELMUSE, USEANY: 177 with alignment 0
        // fits any creature, the 182 inside it waits for HELM01, and the last file sets statistic
        // 191.
        ring.equipEffects = {Record(180, 1234, 0, "SWORD01"), Record(177, 0, 8, "HELMUSE")};
        Item("CURSRING", ring);
        datakit::ItemFileData sword;
        sword.itemType = 20;
        sword.flags = 0x10;
        sword.abilities.resize(1);
        Item("CURSWORD", sword);
        // Copied from the cursed sword so that the 0x10 flag, which marks an item as cursed, is
        // the only difference.
        datakit::ItemFileData plainSword = sword;
        plainSword.flags = 0;
        Item("SWORD01", plainSword);
        datakit::ItemFileData scroll;
        scroll.itemType = 11;
        // The ability must exist before its effects are assigned through index 0 below.
        scroll.abilities.resize(1);
        datakit::EffectRecord uncurse;
        uncurse.opcode = 26;
        uncurse.timing = 1;
        scroll.abilities[0].effects = {uncurse};
        Item("SCRLUNCR", scroll);
    }
    // Applies the scroll's first effect directly, without putting the scroll in the creature's
    // inventory. The second pass begins with whatever the first one removed already gone, so
    // callers read statistics that no longer include it.
    void ReadScroll(CGameSprite& creature)
    {
        CItem scroll(CResRef("SCRLUNCR"), 1, 0, 0, 0, 0);
        creature.AddEffect(scroll.GetAbilityEffect(0, 0, &creature), 1, 0, 0);
        Pass(creature);
        Pass(creature);
    }
    // File slots: 1 the helm, 5 (slot 8) a ring, 9 (slot 35) the first
    // weapon slot, 18 (slot 15) the first quick-item slot, 21.. the pack.
    static constexpr int kFileHelm = 1, kFileRing = 5, kFileWeapon = 9;
};

TEST_F(RemoveCurseTest, ACursedRingsRestrictionAndWornItemEffectLeaveWithIt)
{
    CGameSprite* member = Make([](datakit::CreatureFile& f) {
        f.items = {datakit::CreatureItem{"CURSRING"}, datakit::CreatureItem{"HELM01"}};
        f.slots[kFileRing] = 0;
        f.slots[kFileHelm] = 1;
    });
    ASSERT_NE(member, nullptr);
    ASSERT_EQ(Game().AddCharacterToParty(member->m_id, 0), 1);
    Pass(*member);
    EXPECT_EQ(member->m_derivedStats.GetStat(191), 1);
    // Only offered to the slot check and never placed on the member, so the test still owns it and
    // deletes it at the end.
    CItem* sword = new CItem(CResRef("SWORD01"), 0, 0, 0, 0, 0);
    uint32_t strref = 0;
    EXPECT_EQ(Game().CheckItemSlot(member, 35, &sword, strref), 0);
    EXPECT_EQ(strref, 1234u);

    // Without the helm, no use of any item.
    CItem* helm = member->m_items[1];
    member->UnequipSlot(1, 0);
    member->m_items[1] = nullptr;
    Pass(*member);
    // The ring's outer 177 wrapper is still in force; it is the nested 182 that follows the helm,
    // off now and on again after the helm returns.
    EXPECT_EQ(member->m_derivedStats.GetStat(191), 0);
    member->m_items[1] = helm;
    member->EquipSlot(1, 0);
    Pass(*member);
    EXPECT_EQ(member->m_derivedStats.GetStat(191), 1);

    ReadScroll(*member);
    // The ring is moved, not destroyed: from ring slot 8 to 18, a quick-item slot.
    EXPECT_EQ(member->m_items[8], nullptr);
    ASSERT_NE(member->m_items[18], nullptr);
    EXPECT_TRUE(member->m_items[18]->GetResRef() == "CURSRING");
    // The helm is still worn at this point, so the statistic can drop only because the ring's
    // wrapper went with the ring.
    EXPECT_EQ(member->m_derivedStats.GetStat(191), 0);
    EXPECT_EQ(member->m_derivedStats.m_itemEquipRestrictions.GetCount(), 0);
    strref = 0;
    // The same sword and slot that were refused with 0 before the scroll are now accepted.
    EXPECT_EQ(Game().CheckItemSlot(member, 35, &sword, strref), 1);
    delete sword;
}

TEST_F(RemoveCurseTest, ASelectedCursedWeaponGoesAndCursedEffectFilesEnd)
{
    // Both kinds of creature lose the weapon from slot 35, but it ends up in a different place for
    // each.
    for (bool partyMember : {true, false}) {
        SCOPED_TRACE(partyMember ? "party member" : "monster");
        CGameSprite* creature = Make([](datakit::CreatureFile& f) {
            f.items = {datakit::CreatureItem{"CURSWORD"}, datakit::CreatureItem{"SWORD01"}};
            f.slots[kFileWeapon] = 0;
            f.slots[kFileWeapon + 1] = 1;
            f.slots[38] = 0;  // selected: the first weapon slot
        });
        ASSERT_NE(creature, nullptr);
        if (partyMember) {
            ASSERT_EQ(Game().AddCharacterToParty(creature->m_id, 0), 1);
        }
        // Confirms the starting state; otherwise the later check that slot 35 is no longer
        // selected could pass without anything having changed.
        ASSERT_EQ(creature->m_nSelectedWeaponSlot, 35);
        // This wrapper comes from no item, so its end shows that the scroll reaches cursed effects
        // in the list as well as cursed equipment.
        Offer(*creature, Effect(283, 0, 8, 0, {.res = "USEANY"}));
        Pass(*creature);
        ASSERT_EQ(creature->m_derivedStats.GetStat(191), 1);
        ReadScroll(*creature);
        EXPECT_EQ(creature->m_items[35], nullptr);
        EXPECT_NE(creature->m_nSelectedWeaponSlot, 35);
        // A party member gets the sword back in quick-item slot 18, while a monster has it put in
        // the magic weapon slot.
        const int32_t moved = partyMember ? 18 : CGameSprite::kSlotMagicWeapon;
        ASSERT_NE(creature->m_items[moved], nullptr);
        EXPECT_TRUE(creature->m_items[moved]->GetResRef() == "CURSWORD");
        EXPECT_FALSE(creature->m_timedEffectList.HasEffect(283, -1));
        EXPECT_EQ(creature->m_derivedStats.GetStat(191), 0);
    }
}

// Taking the wrapper off undoes the carried effect once: a carried stone
// skin ends with its one closing sound.
TEST_F(WrapperEffectsTest, RemovingTheWrapperEndsTheCarriedEffectOnce)
{
    EffectFile("SKINS", 218, 4, 0);
    CGameSprite* creature = Make();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Effect(177, 0, 8, 0, {.res = "SKINS"}));
    Pass(*creature);
    ASSERT_TRUE(creature->m_timedEffectList.HasEffect(177, -1));
    // Counted after the pass, so messages posted while the effect was being applied stay out of
    // the difference.
    const uint32_t before = m_app->m_router.GetPostedCount();
    creature->m_timedEffectList.RemoveAllOfType(creature, 177, nullptr);
    // A difference of 0 would mean the carried effect was never ended, and 2 that it was ended
    // twice.
    EXPECT_EQ(m_app->m_router.GetPostedCount() - before, 1u);
    EXPECT_FALSE(creature->m_timedEffectList.HasEffect(177, -1));
}

} // namespace
