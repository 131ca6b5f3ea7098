// A creature's place and circle in a session of two machines: machine 0
// controls it, machine 1 holds a copy. Only the controlling machine tells
// the others where it stands, moves of a global creature are carried out
// where it is controlled, and the copy's circle shows it as another
// player's.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CGameSpriteMoveSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        StartMachines(2, true);
        ListEveryone();
        datakit::CreatureFile file;
        file.name = 1;
        file.ea = 2;
        m_image = datakit::WriteCreatureFile(file);
        const auto objects = MakeShared(0, [this](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                        0xFFFFFF, CPoint(0, 0), uint64_t(1) << 32, "ALDO");
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], CPoint(104, 102), 0, 0);
            return creature;
        });
        for (int machine = 0; machine < m_count; ++machine)
            m_creatures[machine] = static_cast<CGameSprite*>(objects[size_t(machine)]);
        for (int step = 0; step < 3; ++step)
            Frame();
    }
    // Each machine's area runs its creatures with the world's clock going;
    // the frames carry what they post.
    void Frames(int count)
    {
        for (int step = 0; step < count; ++step) {
            for (int machine = 0; machine < m_count; ++machine) {
                Use(machine);
                m_apps[machine]->m_pGame->m_worldTime.m_active = 1;
                m_areas[machine]->AIUpdate();
            }
            Frame();
        }
    }
    // Sprite updates machine `from` sent (players are machine + 1).
    size_t SpriteUpdatesFrom(int from) const
    {
        size_t count = 0;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == uint32_t(from + 1) && frame.bytes.size() >= 3 &&
                uint8_t(frame.bytes[0]) == FRAME_MARK && frame.bytes[1] == char(MESSAGE_MAJOR_TYPE) &&
                frame.bytes[2] == char(CMessageSpriteUpdate::kSubtype))
                ++count;
        return count;
    }
    std::string m_image;
    CGameSprite* m_creatures[2] = {};
};

} // namespace

TEST_F(CGameSpriteMoveSessionTest, TheCopysCircleShowsAnotherPlayersCreature)
{
    ASSERT_NE(m_creatures[0], nullptr);
    ASSERT_NE(m_creatures[1], nullptr);
    // The frames' own update recolours the circle on each machine.
    for (int machine = 0; machine < m_count; ++machine) {
        Use(machine);
        m_creatures[machine]->m_bSelected = 0;
    }
    Frames(2);
    Use(0);
    EXPECT_EQ(m_creatures[0]->m_bLocal, 1);
    EXPECT_EQ(m_creatures[0]->m_targetMarker.m_rgbColor, 0x008000u) << "the controller's own colour";
    Use(1);
    EXPECT_EQ(m_creatures[1]->m_bLocal, 0);
    EXPECT_EQ(m_creatures[1]->m_targetMarker.m_rgbColor, 0xC66473u) << "another player's creature";
    // Selected, the copy shows the selection colour before the owner's.
    m_creatures[1]->m_bSelected = 1;
    m_creatures[1]->m_targetMarker.UpdateColor(*m_creatures[1]);
    EXPECT_EQ(m_creatures[1]->m_targetMarker.m_rgbColor, 0x00FA00u);
}

TEST_F(CGameSpriteMoveSessionTest, OnlyTheControllingMachineAnnouncesWhereItStands)
{
    ASSERT_NE(m_creatures[0], nullptr);
    ASSERT_NE(m_creatures[1], nullptr);
    const CPoint there = SearchCellCentre(CPoint(2, 3));
    Use(0);
    const size_t fromHost = SpriteUpdatesFrom(0);
    m_creatures[0]->JumpToPoint(there, 1, 0, 0, 1);
    EXPECT_EQ(m_creatures[0]->m_position, there);
    Frames(4);
    EXPECT_GT(SpriteUpdatesFrom(0), fromHost);
    Use(1);
    EXPECT_EQ(m_creatures[1]->m_position, there) << "the copy follows its controller";

    // The copy's own jump stays on its machine: nothing is sent for it.
    const size_t fromClient = SpriteUpdatesFrom(1);
    const CPoint elsewhere = SearchCellCentre(CPoint(5, 9));
    m_creatures[1]->JumpToPoint(elsewhere, 1, 0, 0, 1);
    EXPECT_EQ(m_creatures[1]->m_position, elsewhere);
    Frames(4);
    EXPECT_EQ(SpriteUpdatesFrom(1), fromClient);
    Use(0);
    EXPECT_EQ(m_creatures[0]->m_position, there);

    // Facing (action 84) asks for an update only where it is controlled.
    for (int machine = 0; machine < m_count; ++machine) {
        Use(machine);
        CGameSprite& creature = *m_creatures[machine];
        creature.m_bSendSpriteUpdate = 0;
        creature.SetCurrentAction(CAIAction(84, CPoint(-1, -1), 4, 0));
        EXPECT_EQ(creature.ExecuteAction(), -1) << machine;
        EXPECT_EQ(creature.m_bSendSpriteUpdate, machine == 0 ? 1 : 0) << machine;
    }
}

TEST_F(CGameSpriteMoveSessionTest, AGlobalMoveRunsOnTheControllingMachine)
{
    ASSERT_NE(m_creatures[0], nullptr);
    ASSERT_NE(m_creatures[1], nullptr);
    for (int machine = 0; machine < m_count; ++machine) {
        Use(machine);
        m_creatures[machine]->m_bGlobal = 1;
    }
    // Asked on the machine that does not control it: the move goes to the
    // controller, which moves it and tells the copy.
    const CPoint there = SearchCellCentre(CPoint(7, 2));
    Use(1);
    m_apps[1]->m_router.PostMessage(new CMessageMoveGlobal("AR0100", there, m_creatures[1]->m_id,
                                                           m_creatures[1]->m_id),
                                    0);
    Frames(6);
    Use(0);
    EXPECT_EQ(m_creatures[0]->m_position, there);
    EXPECT_EQ(m_creatures[0]->m_area, m_areas[0]);
    Use(1);
    EXPECT_EQ(m_creatures[1]->m_position, there);
}

// A path asked for on the copy's machine runs where the creature is
// controlled. There it stood elsewhere, on a walk of its own: it is put on
// the path's start cell and walks the new path, the old one given up, in
// the frames after as well.
TEST_F(CGameSpriteMoveSessionTest, APathFromTheCopyStartsTheCreatureWhereTheCopyStood)
{
    ASSERT_NE(m_creatures[0], nullptr);
    ASSERT_NE(m_creatures[1], nullptr);
    Use(0);
    CGameSprite& creature = *m_creatures[0];
    creature.JumpToPoint(SearchCellCentre(CPoint(20, 4)), 0, 0, 0, 1);
    creature.SetPath(new int32_t[2]{SearchNodeIndex(20, 4), SearchNodeIndex(28, 4)}, 2);
    Use(1);
    const CPoint start = SearchCellOfPoint(m_creatures[1]->m_position);
    ASSERT_NE(start, CPoint(20, 4));
    const int32_t path[2] = {SearchNodeIndex(start.x, start.y), SearchNodeIndex(start.x, start.y + 9)};
    m_apps[1]->m_router.PostMessage(new CMessageSetPath(path[0], path, 2, 1, SearchCellCentre(CPoint(start.x, start.y + 9)),
                                                        m_creatures[1]->m_id, m_creatures[1]->m_id),
                                    0);
    // The client's frame sends it, the host's next two take it in and run it.
    for (int i = 0; i < 3; ++i)
        Frame();
    Use(0);
    ASSERT_NE(creature.m_pPath, nullptr);
    EXPECT_EQ(creature.m_pPath[1], path[1]);
    EXPECT_EQ(creature.m_position, CPoint(start.x * 16, start.y * 12)) << "on the start cell, not where it walked";
    Frames(2);
    Use(0);
    ASSERT_NE(creature.m_pPath, nullptr) << "the new path was dropped";
    EXPECT_EQ(creature.m_pPath[creature.m_nPathNodes - 1], path[1]);
    EXPECT_EQ(SearchCellOfPoint(creature.m_position).x, start.x) << "walking down the new path";
}

// Where the creature is not controlled, a copy already walking keeps its
// path when the one that arrives ends within a cell of its own end, and
// takes one that ends further away.
TEST_F(CGameSpriteMoveSessionTest, AWalkingCopyKeepsItsPathForOneEndingBesideIt)
{
    ASSERT_NE(m_creatures[1], nullptr);
    Use(1);
    CGameSprite& copy = *m_creatures[1];
    const CPoint at = SearchCellOfPoint(copy.m_position);
    const struct {
        const char* name;
        int32_t endX;
        bool taken;
    } cases[] = {{"a cell beside its end", at.x + 9, false}, {"two cells from its end", at.x + 10, true}};
    for (const auto& k : cases) {
        copy.SetPath(new int32_t[2]{SearchNodeIndex(at.x + 1, at.y), SearchNodeIndex(at.x + 8, at.y)}, 2);
        copy.m_nSequence = CGameSprite::kSeqWalk;
        const int32_t arriving[2] = {SearchNodeIndex(at.x, at.y), SearchNodeIndex(k.endX, at.y)};
        CMessageSetPath(arriving[0], arriving, 2, 1, SearchCellCentre(CPoint(k.endX, at.y)), copy.m_id, copy.m_id)
            .Run();
        ASSERT_NE(copy.m_pPath, nullptr) << k.name;
        EXPECT_EQ(copy.m_pPath[1] == arriving[1], k.taken) << k.name;
    }
}
