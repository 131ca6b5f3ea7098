// Copies of creatures, taking weapons out of hand and joining the
// selection, over creature and item files read through the resource
// manager.

#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIScript.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/CompiledScriptWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using datakit::CreatureFile;

namespace {

class CGameSpriteCopyTest : public CreatureAppTest {
protected:
    // An item with one equipping effect that lasts while worn.
    void Equipment(const std::string& name, uint32_t flags, uint16_t abilityType = 1, uint16_t itemType = 0,
                   uint8_t launcherKind = 0)
    {
        datakit::ItemFileData item;
        item.flags = flags;
        item.itemType = itemType;
        datakit::ItemAbilityRecord ability;
        ability.type = uint8_t(abilityType);
        ability.launcherKind = launcherKind;
        item.abilities = {ability};
        datakit::EffectRecord effect;
        effect.opcode = 1;
        effect.timing = 2;
        item.equipEffects = {effect};
        Item(name, item);
    }
    CGameSprite& Creature(uint32_t gold = 0)
    {
        CreatureFile file;
        file.gold = gold;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }
    // Puts an item into a slot and wears it, as equipping does.
    CItem* Wear(CGameSprite& sprite, int slot, const char* name, uint32_t instanceFlags = 0)
    {
        auto* item = new CItem(CResRef(name), 1, 1, 1, 0, instanceFlags);
        delete sprite.m_items[slot];
        sprite.m_items[slot] = item;
        item->Equip(&sprite, slot, 0);
        return item;
    }
};

} // namespace

TEST_F(CGameSpriteCopyTest, UnequipSlotTakesWeaponsOffOnlyWhileInHand)
{
    Equipment("SWORD", 0);
    Equipment("BOW", 0, 4, 15);
    Equipment("ARROW", 0, 2, 0, 1);
    Equipment("HELM", 0);
    CGameSprite& sprite = Creature();
    Wear(sprite, 35, "SWORD");
    Wear(sprite, 6, "HELM");
    const int worn = sprite.m_equipedEffectList.GetCount();
    ASSERT_GT(worn, 0);

    // Not in hand, out of range or empty: nothing.
    sprite.SetSelectedWeapon(36, 0);
    for (int slot : {35, 36, 39, -1, 20})
        sprite.UnequipSlot(slot, 0);
    EXPECT_EQ(sprite.m_equipedEffectList.GetCount(), worn);
    EXPECT_EQ(sprite.m_nSelectedWeaponSlot, 36);

    // Worn slots always come off.
    sprite.UnequipSlot(6, 0);
    EXPECT_EQ(sprite.m_equipedEffectList.GetCount(), worn - 1);

    // In hand: the item comes off and the fist takes over.
    sprite.SetSelectedWeapon(35, 0);
    sprite.UnequipSlot(35, 0);
    EXPECT_EQ(sprite.m_equipedEffectList.GetCount(), worn - 2);
    EXPECT_EQ(sprite.m_nSelectedWeaponSlot, 10);
    EXPECT_NE(sprite.m_items[35], nullptr); // taken off, still carried

    // Ammunition in hand takes its launcher along.
    Wear(sprite, 36, "BOW");
    Wear(sprite, 11, "ARROW");
    const int armed = sprite.m_equipedEffectList.GetCount();
    sprite.SetSelectedWeapon(11, 0);
    int32_t launcherSlot = -1;
    EXPECT_EQ(sprite.GetLauncher(launcherSlot), sprite.m_items[36]);
    EXPECT_EQ(launcherSlot, 36);
    sprite.UnequipSlot(11, 0);
    EXPECT_EQ(sprite.m_equipedEffectList.GetCount(), armed - 2);
    EXPECT_EQ(sprite.m_nSelectedWeaponSlot, 10);
}

TEST_F(CGameSpriteCopyTest, CopiesKeepOnlyCopyableItemsAndForgetScriptsAndDialog)
{
    Equipment("RING", 0x4);
    Equipment("SWORD", 0);
    Equipment("CLOAK", 0x4);
    CGameSprite& source = Creature(250);
    source.SetResRef(CResRef("SOURCE"));
    source.m_creatureFlags |= 0x800;
    source.m_dialog = CResRef("TALK");
    Wear(source, 7, "RING");
    Wear(source, 35, "SWORD");
    Wear(source, 4, "CLOAK", 0x8); // a copy's already

    CGameSprite* dropped = source.CreateCopy(0, 0, 0);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->m_baseStats.m_gold, 0u);
    EXPECT_NE(dropped->m_items[7], nullptr);
    EXPECT_EQ(dropped->m_items[35], nullptr);
    EXPECT_EQ(dropped->m_items[4], nullptr);
    EXPECT_NE(dropped->m_items[10], nullptr); // the fist stays
    EXPECT_EQ(dropped->m_creatureFlags & 0x800, 0u);
    EXPECT_FALSE(dropped->m_dialog.IsValid());
    EXPECT_EQ(dropped->m_scripts[7], nullptr);
    EXPECT_EQ(dropped->m_resRef, CResRef("SOURCE"));
    EXPECT_EQ(dropped->m_bIsCopy, 1);
    // The source keeps everything.
    EXPECT_NE(source.m_items[35], nullptr);
    EXPECT_EQ(source.m_baseStats.m_gold, 250u);

    CGameSprite* marked = source.CreateCopy(1, 1, 0);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->m_baseStats.m_gold, 250u);
    for (int slot : {7, 35, 4})
        ASSERT_NE(marked->m_items[slot], nullptr) << slot;
    for (int slot : {7, 35})
        EXPECT_EQ(marked->m_items[slot]->GetItemFlags() & 0x8, 0x8u) << slot;
    EXPECT_EQ(marked->m_items[10]->GetItemFlags() & 0x8, 0u);
    // Marking the copy's items leaves the source's alone.
    EXPECT_EQ(source.m_items[7]->GetItemFlags() & 0x8, 0u);

    // A party member's copy takes its party record: facing, modal state,
    // statistics; the copy itself is no party member.
    Game().m_characterPortraits[0] = source.m_id;
    source.SetDirection(6);
    source.m_nModalState = 2;
    source.m_statistics.m_nGameKillsCount = 7;
    source.m_nTalkCount = 3;
    CGameSprite* member = source.CreateCopy(1, 0, 0);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->m_nDirection, 6);
    EXPECT_EQ(member->m_nModalState, 2);
    EXPECT_EQ(member->m_statistics.m_nGameKillsCount, 7u);
    EXPECT_EQ(member->m_nTalkCount, 3u);
    EXPECT_EQ(member->m_bPartyEntryRead, 0);
    EXPECT_EQ(member->m_area, nullptr);
    Game().m_characterPortraits[0] = -1;
}

// Anybody else's copy takes its area actor record: its specific script and
// its talk count, but never its dialog.
TEST_F(CGameSpriteCopyTest, CopiesOutsideThePartyTakeTheActorRecord)
{
    datakit::CompiledScriptWriter writer;
    writer.Block(datakit::CompiledBlock{{}, {datakit::CompiledResponse{10, {}}}});
    // Written before the application starts, which finds it as it scans.
    Override("SPECIAL.qsc", writer.Build());
    CGameSprite& source = Creature();
    source.m_dialog = CResRef("TALK");
    source.m_nTalkCount = 4;
    source.SetScript(2, new CAIScript(CResRef("SPECIAL"), false));
    ASSERT_EQ(source.m_scripts[2]->m_blocks.GetCount(), 1);
    CGameSprite* copy = source.CreateCopy(1, 0, 0);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->m_scripts[2], nullptr);
    EXPECT_NE(copy->m_scripts[2], source.m_scripts[2]);
    EXPECT_EQ(copy->m_scripts[2]->m_resRef, CResRef("SPECIAL"));
    EXPECT_EQ(copy->m_scripts[2]->m_blocks.GetCount(), 1);
    EXPECT_EQ(copy->m_nTalkCount, 4u);
    EXPECT_FALSE(copy->m_dialog.IsValid());
    EXPECT_EQ(copy->m_bPartyEntryRead, 0);
}

TEST_F(CGameSpriteCopyTest, SelectMovesToTheEndAndRaisesTheTargetsMarker)
{
    CGameSprite& a = Creature();
    CGameSprite& b = Creature();
    CGameSprite& target = Creature();
    a.m_targetId = target.m_id;
    a.Select();
    b.Select();
    a.Select(); // listed once
    EXPECT_EQ(Game().m_group.GetCount(), 2);
    EXPECT_EQ(target.m_targetMarker.m_nHolders, 2);
    EXPECT_EQ(target.m_targetMarker.m_bUnmarked, 0);
    EXPECT_EQ(a.m_bJustSelected, 1);
    // A target that is no creature or does not resolve is left alone.
    b.m_targetId = 987654;
    b.Select();
    a.Unselect();
    EXPECT_EQ(a.m_bSelected, 0);
    EXPECT_EQ(Game().m_group.GetCount(), 1);
    EXPECT_EQ(target.m_targetMarker.m_nHolders, 1);
    EXPECT_EQ(target.m_targetMarker.m_bUnmarked, 0);
    a.Unselect();
    EXPECT_EQ(target.m_targetMarker.m_nHolders, 0);
    EXPECT_EQ(target.m_targetMarker.m_bUnmarked, 1);
}

// A copy, through the party entry or the actor record, writes the image its
// source writes but for the instance.
TEST_F(CGameSpriteCopyTest, ACopyWritesTheImageItsSourceWrites)
{
    Equipment("SWORD", 0);
    auto image = [](CGameSprite& creature) {
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
        EXPECT_TRUE(creature.Marshal(&bytes, &size));
        std::string text(reinterpret_cast<const char*>(bytes), size);
        std::free(bytes);
        // The instance is each object's own.
        if (text.size() >= 0x280)
            std::fill(text.begin() + 0x27C, text.begin() + 0x280, '\0');
        return text;
    };
    for (const bool member : {true, false}) {
        CGameSprite& source = Creature(25);
        Wear(source, 35, "SWORD");
        source.SetSelectedWeapon(35, 0);
        ASSERT_TRUE(source.AddKnownSpell(CResRef("SPWI101"), 1, 0));
        source.SetDirection(4);
        Game().m_characterPortraits[0] = member ? source.m_id : -1;
        Game().m_nCharacters = member ? 1 : 0;
        CGameSprite* copy = source.CreateCopy(1, 0, 0);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(image(*copy), image(source)) << (member ? "party member" : "other creature");
    }
    Game().m_characterPortraits[0] = -1;
    Game().m_nCharacters = 0;
}
