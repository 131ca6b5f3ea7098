// Item piles moved between areas by a script, with real containers in the
// application's game.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/ItemFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Two loaded areas, AR0001 as source and AR0002 as destination, with a party leader in place.
// Tests build containers directly in an area and compare item names after the messages have been
// delivered.
class MoveGroundPilesToAreaTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // The item files must exist before the game is built. Their contents are defaults, because
        // the tests look at names and order alone.
        for (const char* item : {"AXE", "BOW", "CAP", "DAGGER", "ELM"})
            Override(std::string(item) + ".itm", datakit::ItemFile(datakit::ItemFileData{}));
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_from = Area(0, "AR0001");
        m_to = Area(1, "AR0002");
        // Containers answer the pointer only while a party member leads.
        m_leader = new CGameSprite;
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, m_leader, 0);
        m_leader->m_id = int32_t(id);
        // The leader is entered both as a portrait and in the group; TearDown has to undo both.
        m_game->m_characterPortraits[0] = m_leader->m_id;
        m_game->m_group.Add(m_leader->m_id);
    }
    // The group, portrait and registry let go of the leader before it is deleted, and the base
    // teardown comes last because these steps still need the game.
    void TearDown() override
    {
        m_game->m_group.RemoveAll();
        m_game->m_characterPortraits[0] = -1;
        m_game->m_objectRegistry.Delete(uint32_t(m_leader->m_id));
        delete m_leader;
        TarvonAppTest::TearDown();
    }
    CGameArea* Area(uint8_t slot, const char* name)
    {
        auto* area = new CGameArea(slot);
        area->m_resourceName = name;
        m_game->m_gameAreas[slot] = area;
        return area;
    }
    // A container of a type around (x, y) holding the named items.
    CGameContainer* Container(CGameArea* area, int16_t x, int16_t y, uint16_t type,
                              const std::vector<std::string>& items)
    {
        CAreaFileContainer record{};
        record.m_x = x, record.m_y = y, record.m_type = type;
        // The box reaches 10 to every side of the point, and the outline repeats it as four
        // corners.
        record.m_boxLeft = int16_t(x - 10), record.m_boxTop = int16_t(y - 10);
        record.m_boxRight = int16_t(x + 10), record.m_boxBottom = int16_t(y + 10);
        record.m_launchX = x, record.m_launchY = y;
        record.m_outlineCount = 4;
        const CAreaFileVertex outline[4] = {{int16_t(x - 10), int16_t(y - 10)},
                                            {int16_t(x + 10), int16_t(y - 10)},
                                            {int16_t(x + 10), int16_t(y + 10)},
                                            {int16_t(x - 10), int16_t(y + 10)}};
        CGameContainer* container = CGameContainer::Create(area, record, outline, 4, nullptr, 0);
        for (const std::string& item : items)
            container->AddItem(new CItem(CResRef(item.c_str())), 1, 0x7FFF, 0);
        // Sorting settles the new container into the back list, which the later walks go through.
        area->SortDrawLists();
        return container;
    }
    // The items sent to containers arrive when the router runs.
    std::vector<CGameContainer*> Containers(CGameArea* area)
    {
        m_app->m_router.ProcessMessages();
        area->SortDrawLists();
        std::vector<CGameContainer*> out;
        for (POSITION at = area->m_backList.GetHeadPosition(); at;) {
            // The back list stores object ids in its pointer slots, hence the cast back to a
            // number. If the lookup finds nothing, object stays null and the dynamic_cast skips
            // it.
            CGameObject* object = nullptr;
            m_game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(area->m_backList.GetNext(at))),
                                               &object);
            if (auto* container = dynamic_cast<CGameContainer*>(object))
                out.push_back(container);
        }
        return out;
    }
    // Joins the names in list order, for example "AXE;BOW;", so one comparison checks both
    // contents and order. Empty slots are passed over.
    static std::string Items(CGameContainer* container)
    {
        std::string out;
        for (POSITION at = container->m_items.GetHeadPosition(); at;)
            if (CItem* item = container->m_items.GetNext(at))
                out += std::string(item->GetResRef().GetResRefStr().GetString()) + ";";
        return out;
    }

    CVasGame* m_game = nullptr;
    CGameArea* m_from = nullptr;
    CGameArea* m_to = nullptr;
    CGameSprite* m_leader = nullptr;
};

// The container type that MoveGroundPilesToArea picks up; the chest of type 1 is left behind.
constexpr uint16_t kPile = 4;

} // namespace

TEST_F(MoveGroundPilesToAreaTest, PilesKeepTheirPlacesOrGatherAtThePoint)
{
    Container(m_from, 100, 100, kPile, {"AXE", "BOW"});
    Container(m_from, 200, 200, kPile, {"CAP"});
    Container(m_from, 250, 250, kPile, {});       // empty: not copied
    Container(m_from, 300, 300, 1, {"DAGGER"});  // a chest stays
    CGameContainer* there = Container(m_to, 100, 100, kPile, {"ELM"});

    // The point (0, 0) stands for "keep the places": each pile goes to its own coordinates in the
    // other area.
    m_from->MoveGroundPilesToArea("AR0002", CPoint(0, 0));
    auto arrived = Containers(m_to);
    // Two containers, because the pile from (100, 100) joins the one already there and the pile
    // from (200, 200) needs a new one.
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(Items(there), "ELM;AXE;BOW;");
    // The order of the back list is not relied on; whichever container is not the old one is the
    // new one.
    CGameContainer* made = arrived[0] == there ? arrived[1] : arrived[0];
    EXPECT_EQ(made->m_position, CPoint(200, 200));
    EXPECT_EQ(Items(made), "CAP;");
    EXPECT_EQ(Containers(m_from).size(), 4u);  // the originals stay until marked to leave

    // To a point: one container there gets every item, built from the
    // first pile of the back list (the newest container stands first)
    // shifted by the point minus its position.
    CGameArea* third = Area(2, "AR0003");
    m_from->MoveGroundPilesToArea("AR0003", CPoint(300, 200));
    arrived = Containers(third);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0]->m_position, CPoint(300, 200));
    // The first pile with items is the one at (200, 200), so the shift is (100, 0). Its box of 190
    // to 210 becomes 290 to 310 across and stays 190 to 210 down. The rectangle's right and bottom
    // edges lie one past that, at 311 and 211.
    EXPECT_EQ(arrived[0]->GetBoundingBox(), CRect(290, 190, 311, 211));
    EXPECT_EQ(arrived[0]->m_trapLaunch, CPoint(300, 200));
    EXPECT_EQ(Items(arrived[0]), "CAP;AXE;BOW;");

    // With a container already at the point, that one takes them all.
    m_from->MoveGroundPilesToArea("AR0003", CPoint(300, 200));
    arrived = Containers(third);
    ASSERT_EQ(arrived.size(), 1u);
    // The source piles kept their items after the earlier moves, so the same set arrives a second
    // time behind the first.
    EXPECT_EQ(Items(arrived[0]), "CAP;AXE;BOW;CAP;AXE;BOW;");
}

TEST_F(MoveGroundPilesToAreaTest, PilesForAnAreaNotLoadedWaitWithTheGameAndMarkedPilesLeave)
{
    Container(m_from, 100, 100, kPile, {"AXE", "BOW"});
    Container(m_from, 200, 200, kPile, {});
    // An entry left from before, which the new transfer must replace rather than extend.
    m_game->m_lstPendingTransfer.AddTail(new CVasGame::CPendingTransfer);
    m_from->MoveGroundPilesToArea("AR0009", CPoint(5, 6));
    EXPECT_EQ(m_game->m_sPendingTransferArea, "AR0009");
    EXPECT_EQ(m_game->m_nPendingTransferValue, CPoint(5, 6));
    // One entry: the old one is gone and the empty pile was not written.
    ASSERT_EQ(m_game->m_lstPendingTransfer.GetCount(), 1);
    const auto* transfer = static_cast<CVasGame::CPendingTransfer*>(m_game->m_lstPendingTransfer.GetHead());
    CAreaFileContainer record;
    std::memcpy(&record, transfer->m_pRecord, sizeof(record));
    EXPECT_EQ(record.m_itemCount, 2u);
    EXPECT_EQ(record.m_outlineCount, 4u);
    CAreaFileItem second;
    // Item records lie back to back in pile order, so skipping one record passes AXE and reaches
    // BOW. Copying into a local avoids reading a struct straight out of a byte buffer.
    std::memcpy(&second, transfer->m_pSecond + sizeof(CAreaFileItem), sizeof(second));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(second.m_item), 3), "BOW");

    m_from->MarkGroundPilesToLeave();
    // Every container is compared with its own item count: the pile with two items is marked and
    // the empty one is not.
    for (CGameContainer* pile : Containers(m_from))
        EXPECT_EQ(pile->m_bLeave, pile->CountItems() > 0) << pile->m_position.x;
}
