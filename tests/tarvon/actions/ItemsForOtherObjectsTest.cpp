// Items and gold aimed at objects that can hold neither: a door and a
// region of a data-kit area file take no item and no gold, and the acting
// script's variable stays as it was.

#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"

#include <gtest/gtest.h>

namespace {

class ItemsForOtherObjectsTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        datakit::ItemFileData sword;
        sword.itemType = 20;
        sword.flags = 0x4;
        m_itemFiles.push_back({"SWORD", sword});
        StartObjects();
    }
    static CAIAction GoldAction(int16_t id, const CGameObject* target)
    {
        CAIAction action = Aimed(id, target);
        action.m_name1 = "PURSE";
        action.m_name2 = "GLOBAL";
        return action;
    }
};

// Deleted with the drop flag, left to the caller without it; never placed.
TEST_F(ItemsForOtherObjectsTest, ADoorOrARegionTakesNoItem)
{
    for (CGameAIBase* holder : {static_cast<CGameAIBase*>(m_door), static_cast<CGameAIBase*>(m_region)}) {
        SCOPED_TRACE(int(holder->GetObjectType()));
        EXPECT_EQ(holder->AddItemToInventory(new CItem(CResRef("SWORD")), 0, 1, 1, 0), 0);
        CItem kept(CResRef("SWORD"));
        EXPECT_EQ(holder->AddItemToInventory(&kept, 0, 0, 1, 0), 0);
        EXPECT_EQ(kept.GetResRef(), CResRef("SWORD"));
    }
    EXPECT_TRUE(Queued<CMessageContainerAddItem>().empty());
}

TEST_F(ItemsForOtherObjectsTest, GoldIntoOrOutOfADoorFails)
{
    SetGlobal("PURSE", 500);
    for (int16_t id : {381, 380}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Step(*m_chest, GoldAction(id, m_door)), CGameAIBase::STEP_FAILED);
        EXPECT_EQ(Global("PURSE"), 500);
        EXPECT_TRUE(Queued<CMessagePartyGold>().empty());
        EXPECT_TRUE(Queued<CMessageSetVariable>().empty());
        EXPECT_TRUE(Queued<CMessageContainerAddItem>().empty());
    }
}

} // namespace
