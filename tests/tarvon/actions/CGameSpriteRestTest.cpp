// A creature's rest: fatigue, spells by class, items that recharge (also in
// the bags it carries), the quick buttons' counts and the leader's save.
// Creatures, items and bags come from the data-kit writers.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/StoreFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

constexpr uint32_t kRechargesOnRest = 0x0800;
constexpr int kQuickItemSlot = 16;
constexpr int kBackpackSlot = 20;
constexpr int kBagSlot = 21;
constexpr int kPlainSlot = 22;
constexpr uint8_t kClassMage = 19;

class CGameSpriteRestTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        // A wand of five charges that come back with a rest, a stone of
        // three that do not, and a bag whose contents are a store of type 5.
        Item("WAND", Charged(5, kRechargesOnRest));
        Item("STONE", Charged(3, 0));
        datakit::ItemFileData bag;
        bag.itemType = 36;
        Item("BAG", bag);
        datakit::StoreFileData contents;
        contents.type = 5;
        datakit::StoreEntry wand;
        wand.item = "WAND";
        wand.inStock = 1;
        contents.items = {wand};
        Override("BAG.sto", datakit::StoreFile(contents));
    }
    static datakit::ItemFileData Charged(uint16_t charges, uint32_t flags)
    {
        datakit::ItemFileData item;
        item.itemType = 35;
        datakit::ItemAbilityRecord use;
        use.type = 3;
        use.location = 3;
        use.charges = charges;
        use.flags = flags;
        item.abilities = {use};
        return item;
    }
    CGameSprite& Creature(const CreatureFile& file = CreatureFile{})
    {
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }
    static void Give(CGameSprite& creature, int slot, const char* name, int usage)
    {
        delete creature.m_items[slot];
        creature.m_items[slot] = new CItem(CResRef(name), usage, 0, 0, 0, CItem::kIdentified);
    }
    // The creature file's fatigue byte (offset 0x6B of the file).
    static uint8_t& Fatigue(CGameSprite& creature) { return reinterpret_cast<uint8_t*>(&creature.m_baseStats)[0x6B - 8]; }
    static std::vector<uint32_t> Castable(CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>& list)
    {
        std::vector<uint32_t> flags;
        for (POSITION at = list.GetHeadPosition(); at;)
            flags.push_back(list.GetNext(at)->m_flags & 1);
        return flags;
    }
    std::vector<CMessageSaveGame*> Saves() const
    {
        std::vector<CMessageSaveGame*> found;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* save = dynamic_cast<CMessageSaveGame*>(static_cast<CMessage*>(queue.GetNext(at))))
                found.push_back(save);
        return found;
    }
};

} // namespace

TEST_F(CGameSpriteRestTest, FatigueGoesAndItemsThatRechargeAreFilledAlsoInsideBags)
{
    CGameSprite& creature = Creature();
    creature.m_bGlobal = 1;
    Give(creature, kQuickItemSlot, "WAND", 2);
    Give(creature, kBackpackSlot, "WAND", 1);
    Give(creature, kPlainSlot, "STONE", 1);
    Give(creature, kBagSlot, "BAG", 1);
    creature.m_quickItems[kQuickItemSlot - 15].m_nKind = CButtonData::kKindItemAbility;
    creature.m_quickItems[kQuickItemSlot - 15].m_nSlot = int16_t(kQuickItemSlot);
    creature.m_quickItems[kQuickItemSlot - 15].m_nAbility = 0;
    creature.m_quickItems[kQuickItemSlot - 15].m_nCount = 2;
    creature.m_quickSpells[1].m_nKind = CButtonData::kKindSpell;
    creature.m_quickSpells[1].m_resRef = CResRef("SPNONE");
    creature.m_quickSpells[1].m_nCount = 4;
    creature.m_portraitIcons = {{7, 72, CResRef("STATES")},
                                {CGameSprite::kPortraitIconFatigue, 104, CResRef("STATES")},
                                {12, 77, CResRef("STATES")}};
    Fatigue(creature) = 9;
    Game().m_worldTime.m_gameTime = 4242;

    // The rest without spells (action 243) does all but the spells.
    m_app->m_router.DiscardMessages();
    EXPECT_EQ(creature.Rest(0, 0), -1);
    EXPECT_EQ(Fatigue(creature), 0);
    EXPECT_EQ(creature.m_nLastRestTime, 4242u);
    ASSERT_EQ(creature.m_portraitIcons.size(), 2u);
    EXPECT_EQ(creature.m_portraitIcons[0].m_id, 7);
    EXPECT_EQ(creature.m_portraitIcons[1].m_id, 12);
    EXPECT_EQ(creature.m_quickSpells[1].m_nCount, 0) << "no spells came back to count";
    EXPECT_EQ(creature.m_items[kQuickItemSlot]->GetUsageCount(0), 5);
    EXPECT_EQ(creature.m_items[kBackpackSlot]->GetUsageCount(0), 5);
    EXPECT_EQ(creature.m_items[kPlainSlot]->GetUsageCount(0), 1) << "its charges do not come back";
    // The quick-item button counts the three charges that came back and is
    // rebuilt from the wand.
    const CButtonData& quick = creature.m_quickItems[kQuickItemSlot - 15];
    EXPECT_EQ(quick.m_nCount, 5);
    EXPECT_EQ(quick.m_resRef, CResRef("WAND"));
    CStore bag(CResRef("BAG"));
    ASSERT_EQ(bag.GetEntryCount(), 1);
    EXPECT_EQ(bag.GetItemEntry(0)->m_item.m_usageCount[0], 5) << "the wand in the bag";
    // The fatigue effect goes to the creature.
    bool fatigue = false;
    const CPtrList& queue = m_app->m_router.GetQueue();
    for (POSITION at = queue.GetHeadPosition(); at;) {
        auto* add = dynamic_cast<CMessageAddEffect*>(static_cast<CMessage*>(queue.GetNext(at)));
        fatigue = fatigue || (add && add->m_targetId == creature.m_id && add->m_pEffect->m_effectId == 93);
    }
    EXPECT_TRUE(fatigue);
}

TEST_F(CGameSpriteRestTest, SpellsComeBackByTheCreaturesClass)
{
    // A mage memorises every known spell again, as many copies as its
    // level allows, whatever it had; its quick spell counts the copies.
    CreatureFile mageFile;
    mageFile.klass = kClassMage;
    mageFile.knownSpells = {{"SPWI101", 0, 1}, {"SPWI102", 0, 1}, {"SPWI103", 0, 1}};
    mageFile.memorizationLevels = {{0, 2, 2, 1, 0, 1}};
    mageFile.memorizedSpells = {{"SPWI101", 0}};
    CGameSprite& mage = Creature(mageFile);
    mage.m_bGlobal = 1;
    mage.m_quickSpells[0].m_nKind = CButtonData::kKindSpell;
    mage.m_quickSpells[0].m_resRef = CResRef("SPWI102");
    mage.m_quickSpells[0].m_nCount = 1;
    mage.Rest(1, 0);
    EXPECT_EQ(Castable(mage.m_memorizedSpellsMage[0]), (std::vector<uint32_t>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(mage.m_quickSpells[0].m_nCount, 2);

    // Another class makes its first entries castable, as many as its slots.
    CreatureFile other;
    other.knownSpells = {{"SPPR101", 0, 0}};
    other.memorizationLevels = {{0, 3, 3, 0, 0, 5}};
    other.memorizedSpells = {{"SPPR101", 0}, {"SPPR101", 0}, {"SPPR101", 0}, {"SPPR101", 0}, {"SPPR101", 0}};
    CGameSprite& priest = Creature(other);
    priest.Rest(1, 0);
    EXPECT_EQ(Castable(priest.m_memorizedSpellsPriest[0]), (std::vector<uint32_t>{1, 1, 1, 0, 0}));
}

TEST_F(CGameSpriteRestTest, TheCopiesToRefillComeFromTheStatisticsCounts)
{
    // The mage's own file allows two, its statistics in force three: three
    // copies of its one known spell.
    CreatureFile mageFile;
    mageFile.klass = kClassMage;
    mageFile.knownSpells = {{"SPWI101", 0, 1}};
    mageFile.memorizationLevels = {{0, 2, 2, 1, 0, 0}};
    CGameSprite& mage = Creature(mageFile);
    mage.m_derivedStats.m_memorizedSpellsLevelArcane[0].m_nMemorizableSpellsAfterEffects = 3;
    mage.Rest(1, 0);
    EXPECT_EQ(Castable(mage.m_memorizedSpellsMage[0]), (std::vector<uint32_t>{1, 1, 1}));

    // Another class reads the current statistics even while the previous
    // ones are in force.
    CreatureFile other;
    other.knownSpells = {{"SPPR101", 0, 0}};
    other.memorizationLevels = {{0, 1, 1, 0, 0, 4}};
    other.memorizedSpells = {{"SPPR101", 0}, {"SPPR101", 0}, {"SPPR101", 0}, {"SPPR101", 0}};
    CGameSprite& priest = Creature(other);
    priest.m_derivedStats.m_memorizedSpellsLevelDivine[0].m_nMemorizableSpellsAfterEffects = 2;
    priest.m_previousStats.m_memorizedSpellsLevelDivine[0].m_nMemorizableSpellsAfterEffects = 4;
    priest.m_bUseCurrentStats = 0;
    priest.Rest(1, 0);
    EXPECT_EQ(Castable(priest.m_memorizedSpellsPriest[0]), (std::vector<uint32_t>{1, 1, 0, 0}));
}

TEST_F(CGameSpriteRestTest, OnlyTheLeadersRestWithBothFlagsSavesTheGame)
{
    CVasGame& game = Game();
    CGameSprite& leader = Creature();
    CGameSprite& follower = Creature();
    game.m_characters[0] = leader.m_id;
    struct Case {
        CGameSprite* who;
        int32_t spells;
        int32_t save;
        int32_t expansion;
        int saves;
        int32_t kind;
    };
    for (const Case& c : {Case{&leader, 1, 1, 0, 1, 0}, Case{&leader, 1, 1, 1, 1, 3}, Case{&leader, 1, 0, 0, 0, 0},
                          Case{&leader, 0, 1, 0, 0, 0}, Case{&follower, 1, 1, 0, 0, 0}}) {
        m_app->m_router.DiscardMessages();
        // The kind follows the campaign being played, not the expansion
        // mode the game was started in.
        game.m_bExpansionCampaign = c.expansion;
        game.m_bMissionPack25 = !c.expansion;
        c.who->Rest(c.spells, c.save);
        const auto saves = Saves();
        ASSERT_EQ(int(saves.size()), c.saves) << c.spells << c.save;
        if (!saves.empty()) {
            EXPECT_EQ(saves[0]->m_nSaveKind, c.kind);
        }
    }
    game.m_bMissionPack25 = 0;
    game.m_bExpansionCampaign = 0;
    game.m_characters[0] = -1;
}
