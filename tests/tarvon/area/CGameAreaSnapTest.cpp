// The tap's snap over real doors and containers of an area built by the
// data kit's area writer: door state and container flags decide before the
// distance does. Objects answer the pointer only while a party member
// leads the selection.

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/creature/CGameSprite.h"
#include "tests/tarvon/area/AreaObjectFixture.h"

namespace {

// A door whose two states share one outline and box (40, 70)-(100, 80),
// centred on (70, 75).
datakit::AreaRecord SameShapeDoor(const std::string& name, uint32_t flags)
{
    datakit::AreaRecord door = areaobjects::DoorRecord(name, "NONE", flags);
    door.U32(0x2C, 4).U16(0x30, 4).U16(0x32, 4).U32(0x34, 4);
    door.I16(0x38, 40).I16(0x3A, 70).I16(0x3C, 100).I16(0x3E, 80);
    door.I16(0x40, 40).I16(0x42, 70).I16(0x44, 100).I16(0x46, 80);
    return door;
}

} // namespace

class CGameAreaSnapTest : public AreaObjectTest {};

// Two doors of one shape 20 pixels from the tap (radius 24): the closed one
// wins whichever of them it is.
TEST_F(CGameAreaSnapTest, AClosedDoorOutranksAnOpenOneAtTheSameDistance)
{
    ASSERT_NO_FATAL_FAILURE(Start({SameShapeDoor("Door A", 0), SameShapeDoor("Door B", 0x1)}));
    CGameDoor* a = CGameDoor::Create(m_area, m_reader->m_doors[0], m_vertices.data(), uint32_t(m_vertices.size()));
    CGameDoor* b = CGameDoor::Create(m_area, m_reader->m_doors[1], m_vertices.data(), uint32_t(m_vertices.size()));
    ASSERT_TRUE(a && b);
    m_game->m_group.Add(Member(0)->m_id);
    m_area->SortDrawLists();
    const CPoint tap(70, 60);
    EXPECT_EQ(m_area->SnapToObject(tap, 24), a->m_id);
    a->m_flags |= 0x1;
    b->m_flags &= ~0x1u;
    EXPECT_EQ(m_area->SnapToObject(tap, 24), b->m_id);
}

// A container that refuses the snap (flag 0x20) is passed over even right
// under the finger.
TEST_F(CGameAreaSnapTest, AContainerThatRefusesTheSnapIsPassedOver)
{
    datakit::AreaRecord chest = datakit::AreaSectionRecord(datakit::AreaSection::Containers);
    chest.Text(0, "Chest", 32).I16(0x20, 70).I16(0x22, 80).U16(0x24, 2).U32(0x50, 4).U16(0x54, 4);
    chest.I16(0x38, 40).I16(0x3A, 70).I16(0x3C, 100).I16(0x3E, 80).U32(0x28, 0x20);
    ASSERT_NO_FATAL_FAILURE(Start({}, {chest}));
    CGameContainer* container = CGameContainer::Create(m_area, m_reader->m_containers[0], m_vertices.data(),
                                                       uint32_t(m_vertices.size()), nullptr, 0);
    ASSERT_NE(container, nullptr);
    m_game->m_group.Add(Member(0)->m_id);
    m_area->SortDrawLists();
    EXPECT_EQ(m_area->SnapToObject(CPoint(70, 75), 24), -1) << "the container refuses";
    container->m_flags &= ~0x20u;
    EXPECT_EQ(m_area->SnapToObject(CPoint(70, 75), 24), container->m_id);
}
