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
        int32_t param2, param1;
        uint8_t alignment;
        uint32_t kit;
        bool applies;
    };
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
        {"param2 10 never", 10, 0, 0x11, 0, false},
        {"param2 1 never", 1, 0, 0x11, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* creature = Make([&row](datakit::CreatureFile& f) {
            f.alignment = row.alignment;
            f.kit = row.kit;
        });
        ASSERT_NE(creature, nullptr);
        // Kit rows: param1 is the creature's kit value plus the row's.
        const int32_t param1 = row.param2 == 9 ? creature->GetKit() + row.param1 : row.param1;
        Offer(*creature, Effect(177, param1, row.param2, 0, {.res = "USEANY"}));
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.GetStat(191), row.applies ? 1 : 0);
        // A creature not of the kind ends the wrapper at once.
        EXPECT_EQ(creature->m_timedEffectList.HasEffect(177, -1), row.applies);
        if (row.applies) {
            const CGameEffect* wrapper = creature->m_timedEffectList.FindEffect(177, -1);
            ASSERT_NE(wrapper, nullptr);
            EXPECT_EQ(wrapper->m_param5, 1);  // checks made once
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
    const CGameEffect* listed = creature->m_timedEffectList.FindEffect(283, -1);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->m_param3, 2);
    EXPECT_EQ(listed->m_param5, 0);  // the cursed form makes no checks
    ASSERT_EQ(creature->m_derivedStats.m_weaponTypeBonuses.GetCount(), 1);
    EXPECT_EQ(creature->m_derivedStats.m_weaponTypeBonuses.GetHead()->m_slot, 9);
}

TEST_F(WrapperEffectsTest, AFileCarryingItselfStopsEightDeep)
{
    CGameSprite* creature = Make();
    ASSERT_NE(creature, nullptr);
    LogCapture log;
    Offer(*creature, Effect(177, 0, 8, 0, {.res = "LOOPING"}));
    Pass(*creature);
    EXPECT_EQ(log.Count("LOOPING: wrapped more than 8 deep"), 1u);
    log.Clear();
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
    for (const Row row : {Row{"worn", 1, true}, Row{"in the pack", 20, false}, Row{"not carried", -1, false}}) {
        SCOPED_TRACE(row.what);
        CGameSprite* creature = Make([&row](datakit::CreatureFile& f) {
            if (row.slot < 0)
                return;
            f.items = {datakit::CreatureItem{"HELM01"}};
            f.slots[row.slot == 1 ? 1 : 23] = 0;  // file slots of slot 1 and pack slot 20
        });
        ASSERT_NE(creature, nullptr);
        Offer(*creature, Effect(182, 0, 0, 0, {.res = "HELM01", .res2 = "USEANY"}));
        Offer(*creature, Effect(183, 0, 7, 0, {.res = "USEANY"}));
        for (int pass = 0; pass < 2; ++pass) {
            Pass(*creature);
            EXPECT_EQ(creature->m_derivedStats.GetStat(191), row.applies ? 1 : 0);
        }
        // Only one of the two carries it: the helm's type alone.
        creature->m_timedEffectList.RemoveAllOfType(creature, 182, nullptr);
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.GetStat(191), row.applies ? 1 : 0);
        EXPECT_EQ(creature->m_timedEffectList.GetCount(), 1);
    }
}

} // namespace
