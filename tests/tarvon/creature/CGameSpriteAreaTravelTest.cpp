// Creatures moving between areas over real creature files, search maps and
// area files: at once into a loaded area, out of their own into the game's
// delayed or pending list, and through travel regions.

#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/area/LimboHackId.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CGameSpriteAreaTravelTest : public CreatureAppTest {
protected:
    CGameSprite& Creature(CGameArea* area, const CPoint& at = CPoint(40, 30))
    {
        CGameSprite* sprite = Build(StandInFile());
        EXPECT_NE(sprite, nullptr);
        if (area != nullptr)
            Place(*sprite, *area, at);
        // As the area's own actors: they go when they leave for good.
        sprite->m_bDeleteOnLeave = 1;
        std::strcpy(sprite->m_scriptName, "Wanderer");
        return *sprite;
    }
    // Ten by ten open cells, one blocked at (6, 8).
    CGameArea& Open()
    {
        std::vector<std::string> rows(10, "..........");
        rows[8][6] = '#';
        return Area(rows);
    }
    template <class T>
    int Queued()
    {
        int count = 0;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            count += dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))) != nullptr ? 1 : 0;
        return count;
    }
    static std::vector<LimboHackId*> Entries(LimboHackIdList& list)
    {
        std::vector<LimboHackId*> out;
        for (POSITION at = list.GetHeadPosition(); at;)
            out.push_back(list.GetNext(at));
        return out;
    }
    bool Resolves(int32_t id)
    {
        CGameObject* object = nullptr;
        return Game().m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess;
    }
    // An area file that is not loaded, with one 104-byte entrance.
    void UnloadedAreaWithEntrance(const char* name, const char* entrance, const CPoint& at, int32_t facing)
    {
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, name, 8);
        datakit::AreaRecord record = datakit::AreaSectionRecord(datakit::AreaSection::Entrances);
        record.Text(0x00, entrance, 32).U16(0x20, uint16_t(at.x)).U16(0x22, uint16_t(at.y)).I32(0x24, facing);
        writer.Section(datakit::AreaSection::Entrances, {record});
        Override(std::string(name) + ".are", writer.Image());
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    // A travel region of the area around a box, leading to an area's
    // entrance.
    CGameTrigger& Region(CGameArea& area, const char* name, const CRect& box, const char* to, const char* entrance)
    {
        auto* region = new CGameTrigger;
        region->m_triggerType = CGameTrigger::kTravel;
        std::strncpy(region->m_name, name, sizeof(region->m_name));
        region->m_newArea = CResRef(to);
        std::strncpy(region->m_newEntryPoint, entrance, sizeof(region->m_newEntryPoint));
        region->m_rBounding = box;
        uint32_t id = 0;
        EXPECT_EQ(Game().m_objectRegistry.Add(&id, region, 0), CGameObjectRegistry::kSuccess);
        region->m_id = int32_t(id);
        region->AddToArea(&area, CPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2), 0, DRAW_LIST_BACK);
        area.SortDrawLists();
        return *region;
    }
};

} // namespace

TEST_F(CGameSpriteAreaTravelTest, MovesByWhereTheCreatureStandsAndTheAreaIsLoaded)
{
    CGameArea& here = Open();
    CGameArea& there = Open();
    CVasGame& game = Game();
    const CString hereName = here.m_resourceName.GetResRefStr();
    const CString thereName = there.m_resourceName.GetResRefStr();
    const auto clear = [&] {
        m_app->m_router.DiscardMessages();
        DestroyLimboList(game.m_delayedMoveList);
        DestroyLimboList(game.m_pendingMoveList);
    };

    // Within its own area (any case): a jump, nothing else.
    {
        clear();
        CGameSprite& sprite = Creature(&here);
        CString lower(hereName);
        lower.MakeLower();
        EXPECT_EQ(sprite.MoveToArea(lower, CPoint(120, 60), 4, 0, 0, sprite.m_position), -1);
        EXPECT_EQ(sprite.m_area, &here);
        EXPECT_EQ(SearchCellOfPoint(sprite.m_position), CPoint(7, 5));
        EXPECT_TRUE(game.m_pendingMoveList.IsEmpty() && game.m_delayedMoveList.IsEmpty());
        EXPECT_EQ(m_app->m_router.GetQueue().GetCount(), 0);
    }
    // A global creature only tells the game.
    {
        clear();
        CGameSprite& sprite = Creature(&here, CPoint(56, 30));
        sprite.m_bGlobal = 1;
        sprite.MoveToArea("AR9", CPoint(10, 10), 0, 0, 0, sprite.m_position);
        EXPECT_EQ(Queued<CMessageMoveGlobal>(), 1);
        EXPECT_EQ(m_app->m_router.GetQueue().GetCount(), 1);
        EXPECT_EQ(sprite.m_area, &here);
        EXPECT_TRUE(game.m_pendingMoveList.IsEmpty() && game.m_delayedMoveList.IsEmpty());
    }
    // From no area, with the file flag.
    const struct {
        const char* what;
        uint32_t flags;
        int32_t anyway;
        int32_t delay;
        bool loaded;
        int delayed, pending;
        bool arrives;
    } fromNowhere[] = {
        {"flag, delay 3", 0x4000, 0, 3, false, 1, 0, false},
        {"flag, no delay, loaded", 0x4000, 0, 0, true, 0, 0, true},
        {"flag, no delay, not loaded", 0x4000, 0, 0, false, 0, 1, false},
        {"caller allows", 0, 1, 0, false, 0, 1, false},
        {"neither", 0, 0, 0, true, 0, 0, false},
    };
    for (const auto& c : fromNowhere) {
        clear();
        CGameSprite& sprite = Creature(nullptr);
        sprite.m_creatureFlags |= c.flags;
        sprite.MoveToArea(c.loaded ? thereName : CString("AR9"), CPoint(40, 30), 2, c.delay, c.anyway, CPoint(0, 0));
        EXPECT_EQ(int(game.m_delayedMoveList.GetCount()), c.delayed) << c.what;
        EXPECT_EQ(int(game.m_pendingMoveList.GetCount()), c.pending) << c.what;
        EXPECT_EQ(sprite.m_area, c.arrives ? &there : nullptr) << c.what;
    }
    // In an area with a delay: the delayed entry, and it leaves alive.
    {
        clear();
        CGameSprite& sprite = Creature(&here, CPoint(72, 30));
        const int32_t id = sprite.m_id;
        sprite.MoveToArea(thereName, CPoint(40, 40), 5, 3, 0, sprite.m_position);
        ASSERT_EQ(game.m_delayedMoveList.GetCount(), 1);
        const LimboHackId* entry = game.m_delayedMoveList.GetHead();
        EXPECT_EQ(entry->m_objectId, id);
        EXPECT_EQ(entry->m_delay, 3);
        EXPECT_EQ(entry->m_facing, 5);
        EXPECT_EQ(entry->m_origin, CPoint(72, 30));
        EXPECT_TRUE(Resolves(id));
        EXPECT_EQ(sprite.m_area, nullptr);
        // Three ticks later it stands there.
        for (int tick = 0; tick < 3; ++tick)
            UpdateLimboDelays(game, game.m_delayedMoveList);
        EXPECT_EQ(sprite.m_area, &there);
    }
    // Not loaded, asked twice: one waiting entry, the newer; it leaves and
    // the others hear of it.
    {
        clear();
        CGameSprite& sprite = Creature(&here, CPoint(88, 30));
        sprite.MoveToArea("ar9", CPoint(10, 10), 0, 0, 0, sprite.m_position);
        EXPECT_EQ(sprite.m_area, nullptr);
        // Back in, and asked again.
        sprite.MoveIntoArea(&here, CPoint(88, 30), 0);
        sprite.MoveToArea("AR9", CPoint(20, 20), 0, 0, 0, sprite.m_position);
        const auto entries = Entries(game.m_pendingMoveList);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]->m_destination, CPoint(20, 20));
        EXPECT_STREQ(entries[0]->m_targetArea.GetResRefStr().GetString(), "AR9");
        EXPECT_TRUE(Resolves(sprite.m_id));
    }
    clear();
}

TEST_F(CGameSpriteAreaTravelTest, EnteringALoadedArea)
{
    CGameArea& here = Open();
    CGameArea& there = Open();
    CGameSprite& sprite = Creature(&here);
    m_app->m_router.DiscardMessages();
    sprite.MoveToArea(there.m_resourceName.GetResRefStr(), CPoint(100, 100), 6, 0, 0, sprite.m_position);
    EXPECT_EQ(sprite.m_area, &there);
    // The cell (6, 8) is blocked: the nearest open cell instead.
    EXPECT_NE(sprite.m_position, CPoint(104, 102));
    EXPECT_EQ(sprite.m_nDirection, 6);
    EXPECT_EQ(sprite.m_homePosition, sprite.m_position);
    const CVariable* name = there.m_scriptingNames.Find("Wanderer");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->m_intValue, sprite.m_id);
    // An open cell takes the point's cell centre.
    sprite.MoveIntoArea(&here, CPoint(100, 90), 3);
    EXPECT_EQ(sprite.m_position, CPoint(104, 90));
    // Statistic 75 keeps the cell even when it is blocked.
    sprite.GetActiveStats().m_doNotJump = 1;
    sprite.MoveIntoArea(&there, CPoint(100, 100), 0);
    EXPECT_EQ(sprite.m_position, CPoint(104, 102));
    sprite.GetActiveStats().m_doNotJump = 0;
    // A dead body that can lie down goes into the back list.
    sprite.m_baseStats.m_generalState |= CGameSprite::kStateDead;
    sprite.MoveIntoArea(&here, CPoint(40, 40), 0);
    EXPECT_EQ(sprite.GetListType(), DRAW_LIST_BACK);
    CGameAnimationTypeStandIn::Of(sprite.m_pAnimation)->m_bCanLieDown = 0;
    sprite.MoveIntoArea(&there, CPoint(40, 40), 0);
    EXPECT_EQ(sprite.GetListType(), DRAW_LIST_FRONT);
}

TEST_F(CGameSpriteAreaTravelTest, TravelRegionsLeadToTheirEntrances)
{
    CGameArea& here = Open();
    UnloadedAreaWithEntrance("AR9", "Gate", CPoint(200, 150), 12);
    CGameTrigger& gate = Region(here, "ToGate", CRect(128, 0, 160, 36), "AR9", "gate");
    CGameTrigger& broken = Region(here, "Broken", CRect(128, 84, 160, 120), "AR9", "Nowhere");
    CGameSprite& sprite = Creature(&here, CPoint(40, 30));
    CVasGame& game = Game();

    EXPECT_EQ(sprite.TravelThroughRegion(&broken, 0), -2);
    EXPECT_EQ(sprite.m_area, &here);
    EXPECT_TRUE(game.m_pendingMoveList.IsEmpty());
    // Outside the region: it walks, its region remembered.
    EXPECT_EQ(sprite.FindTravelRegion("togate"), &gate);
    EXPECT_EQ(sprite.m_travelRegionId, gate.m_id);
    EXPECT_EQ(sprite.GoThroughRegion("Missing"), -2);
    const int32_t walking = sprite.GoThroughRegion("ToGate");
    EXPECT_NE(walking, 1) << "1 is read as 0";
    EXPECT_NE(walking, -2);
    EXPECT_EQ(sprite.m_area, &here);
    // Inside it: it travels by the file's entrance record.
    sprite.JumpToPoint(CPoint(144, 18), 0);
    EXPECT_EQ(sprite.GoThroughRegion("ToGate"), -1);
    EXPECT_EQ(sprite.m_area, nullptr);
    ASSERT_EQ(game.m_pendingMoveList.GetCount(), 1);
    const LimboHackId* entry = game.m_pendingMoveList.GetHead();
    EXPECT_EQ(entry->m_destination, CPoint(200, 150));
    EXPECT_EQ(entry->m_facing, 12);
    DestroyLimboList(game.m_pendingMoveList);

    // Following: from cell (10, 10) to the region's cell (13, 18), scale 8.
    CGameArea& wide = Area(std::vector<std::string>(24, std::string(24, '.')));
    CGameSprite& follower = Creature(&wide, CPoint(10 * 16 + 8, 10 * 12 + 6));
    Region(wide, "Exit", CRect(13 * 16, 18 * 12, 13 * 16 + 16, 18 * 12 + 12), "AR9", "Gate");
    CGameAnimationTypeStandIn::Of(follower.m_pAnimation)->m_moveScaleCurrent = 0;
    EXPECT_EQ(follower.FollowThroughRegion("Exit"), -2);
    EXPECT_EQ(follower.m_area, &wide);
    CGameAnimationTypeStandIn::Of(follower.m_pAnimation)->m_moveScaleCurrent = 8;
    EXPECT_EQ(follower.FollowThroughRegion("Exit"), -1);
    ASSERT_EQ(game.m_delayedMoveList.GetCount(), 1);
    EXPECT_EQ(game.m_delayedMoveList.GetHead()->m_delay, 16);
    EXPECT_EQ(follower.m_area, nullptr);
    DestroyLimboList(game.m_delayedMoveList);
}

// In a session the machine that controls a creature tells the others when
// it leaves for an area not loaded, and when it arrives.
TEST_F(CGameSpriteAreaTravelTest, TheControllingMachineSendsTheSnapshot)
{
    CGameArea& here = Open();
    CGameArea& there = Open();
    CGameSprite& mine = Creature(&here, CPoint(40, 30));
    CGameSprite& theirs = Creature(&here, CPoint(88, 30));
    CNetwork peer;
    CSessionHarness harness({&m_app->m_network, &peer});
    const int32_t local = int32_t(m_app->m_network.GetLocalPlayerID());
    mine.m_controllerPlayer = local;
    theirs.m_controllerPlayer = local + 1;
    const auto sent = [this] {
        int updates = 0;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        for (POSITION at = packets.GetHeadPosition(); at != nullptr;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(at));
            updates += packet->m_major == 'C' && packet->m_minor == CMessageSpriteUpdate::kSubtype;
        }
        return updates;
    };
    const struct {
        CGameSprite* sprite;
        const char* area;
        int updates;
    } cases[] = {{&mine, "AR9", 1}, {&theirs, "AR9", 0}, {&mine, nullptr, 1}};
    for (const auto& c : cases) {
        m_app->m_network.ClearSentPackets();
        if (c.sprite->m_area == nullptr)
            c.sprite->MoveIntoArea(&here, CPoint(120, 30), 0);
        m_app->m_network.ClearSentPackets();
        const CString area = c.area ? CString(c.area) : there.m_resourceName.GetResRefStr();
        c.sprite->MoveToArea(area, CPoint(40, 40), 0, 0, 0, c.sprite->m_position);
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(sent(), c.updates) << (c.area ? c.area : "loaded");
    }
    EXPECT_EQ(mine.m_area, &there);
    DestroyLimboList(Game().m_pendingMoveList);
    m_app->m_network.m_nSessionState = 0;
    peer.m_nSessionState = 0;
}

// Through real files: a creature in a travel region of an area loaded from
// its file, leading to an area that is not loaded, leaves and waits, and
// stands at the entrance of the destination's file once the game loads it.
TEST_F(CGameSpriteAreaTravelTest, WaitsForTheDestinationToLoadAndArrivesAtItsEntrance)
{
    // The destination: an area file with one entrance, and the companion
    // files of its base name.
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR9B", 8).Text(0x94, "AR9B", 8);
    datakit::AreaRecord entrance = datakit::AreaSectionRecord(datakit::AreaSection::Entrances);
    entrance.Text(0x00, "Gate", 32).U16(0x20, 60).U16(0x22, 50).I32(0x24, 4);
    writer.Section(datakit::AreaSection::Entrances, {entrance});
    Override("AR9.ARE", writer.Image());
    Override("AR9B.WED", datakit::WedFile({datakit::WedOverlay{2, 2, "AR9B"}}, 0));
    Override("AR9BLM.BMP", datakit::WriteUniformBmp(8, 8, 8));
    Override("AR9BHT.BMP", datakit::WriteUniformBmp(8, 8, 8));
    Override("AR9BSR.BMP", datakit::WriteUniformBmp(8, 10, 4));
    CGameArea& here = Open();
    Region(here, "ToNine", CRect(128, 0, 160, 36), "AR9", "GATE");
    CGameSprite& sprite = Creature(&here, CPoint(144, 18));
    const int32_t id = sprite.m_id;
    CVasGame& game = Game();

    EXPECT_EQ(sprite.GoThroughRegion("ToNine"), -1);
    EXPECT_EQ(sprite.m_area, nullptr);
    ASSERT_TRUE(Resolves(id)) << "it waits, not deleted with its area's actors";
    ASSERT_EQ(game.m_pendingMoveList.GetCount(), 1);

    CGameArea* nine = game.LoadArea("AR9", 255, 0, 0);
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(game.m_pendingMoveList.IsEmpty());
    EXPECT_EQ(sprite.m_area, nine);
    // The centre of the entrance's search cell (3, 4), facing as it says.
    EXPECT_EQ(sprite.m_position, CPoint(56, 54));
    EXPECT_EQ(sprite.m_nDirection, 4);
    EXPECT_EQ(sprite.m_homePosition, CPoint(56, 54));
}
