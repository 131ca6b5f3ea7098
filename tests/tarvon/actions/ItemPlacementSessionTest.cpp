// An item placed into a creature's pack in a session of two machines: the
// machine that places it keeps its own copy, and the machine that controls
// the creature gets the item by message; on the controller itself it is
// placed once, with no message back to itself.

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kController = 1;

class ItemPlacementSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::ItemFileData sword;
        sword.itemType = 20;
        sword.flags = 0x4;
        Override("SWORD.itm", datakit::ItemFile(sword));
        StartMachines(2, true);
        ListEveryone();
        m_image = datakit::WriteCreatureFile(datakit::CreatureFile{});
        const auto objects = MakeShared(kController, [this](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                        0xFFFFFF, CPoint(0, 0), uint64_t(1) << 32, "CARRIER");
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
            return creature;
        });
        for (int machine = 0; machine < m_count; ++machine)
            m_carriers[machine] = static_cast<CGameSprite*>(objects[size_t(machine)]);
    }
    // The pack slots of a machine's carrier that hold a sword.
    std::vector<int> Swords(int machine)
    {
        std::vector<int> slots;
        for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
            const CItem* item = m_carriers[machine]->m_items[slot];
            if (item != nullptr && item->GetResRef() == CResRef("SWORD"))
                slots.push_back(slot);
        }
        return slots;
    }
    void Frames()
    {
        for (int step = 0; step < 6; ++step)
            Frame();
    }

    std::string m_image;
    CGameSprite* m_carriers[2] = {};
};

TEST_F(ItemPlacementSessionTest, TheControllingMachineGetsTheItemByMessage)
{
    ASSERT_NE(m_carriers[0], nullptr);
    ASSERT_NE(m_carriers[1], nullptr);
    // Placed on the host, whose copy the client controls: the host's copy
    // holds it at the top of the pack at once, the client's pack takes it
    // by message, and the client's equipment then sets the host's copy
    // alike: one sword on each machine.
    Use(0);
    EXPECT_EQ(m_carriers[0]->AddItemToInventory(new CItem(CResRef("SWORD")), 0, 1, 1, 0), 1);
    EXPECT_EQ(Swords(0), std::vector<int>{33});
    Frames();
    EXPECT_EQ(Swords(1), std::vector<int>{18});
    EXPECT_EQ(Swords(0), std::vector<int>{18});
}

TEST_F(ItemPlacementSessionTest, TheControllerPlacesItsOwnItemOnce)
{
    ASSERT_NE(m_carriers[kController], nullptr);
    Use(kController);
    EXPECT_EQ(m_carriers[kController]->AddItemToInventory(new CItem(CResRef("SWORD")), 0, 1, 1, 0), 1);
    Frames();
    EXPECT_EQ(Swords(kController), std::vector<int>{33});
}

} // namespace
