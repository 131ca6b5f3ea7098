// The party leaves through a travel region (93) or opens the world map
// where it stands gathered (91), over a started game: the party of two in
// AR1000, an open 512 x 512 area whose regions lead to the entrance
// "Arrive" of AR2000; the texts of the gathering come from the talk table,
// the gathering's sound is heard on the OpenAL stand-in.

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/script/CAIAction.h"
#include "tests/support/FakeAL.h"
#include "tests/support/FilledWaves.h"
#include "tests/tarvon/game/GameStartFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/TlkWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kGatherSound = 'g';
const CPoint kEntrance(256, 240);
constexpr uint16_t kEntranceFacing = 4;

CPoint RegionCellCentre(const CPoint& cell)
{
    return CPoint(cell.x * 16 + 8, cell.y * 12 + 6);
}

class CGameSpriteTravelRegionTest : public GameStartTest {
protected:
    void SetUp() override
    {
        GameStartTest::SetUp();
        Override("AR1000.ARE", BigArea(true));
        Override("AR2000.ARE", BigArea(false));
        Override("ARBIG.WED", datakit::WedFile({datakit::WedOverlay{8, 8, "ARBIG"}}, 0));
        Override("ARBIGLM.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARBIGHT.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARBIGSR.BMP", datakit::WriteUniformBmp(32, 43, 4));
        // AR3000 looks the same but for the walls a test draws in.
        Override("AR3000.ARE", BigArea(false, "ARWALL"));
        Override("ARWALL.WED", datakit::WedFile({datakit::WedOverlay{8, 8, "ARWALL"}}, 0));
        Override("ARWALLLM.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARWALLHT.BMP", datakit::WriteUniformBmp(8, 8, 8));
        using datakit::TwoDAWriter;
        Override("STARTARE.2DA", TwoDAWriter()
                                     .Columns({"VALUE"})
                                     .Row("START_AREA", {"AR1000"})
                                     .Row("START_XPOS", {"200"})
                                     .Row("START_YPOS", {"200"})
                                     .Row("START_XP_CAP", {"5000"})
                                     .Build());
        Override("STARTPOS.2DA", TwoDAWriter()
                                     .Columns({"1", "2", "3", "4", "5", "6"})
                                     .Row("START_XPOS", {"200", "232", "80", "90", "95", "99"})
                                     .Row("START_YPOS", {"200", "200", "84", "94", "96", "98"})
                                     .Build());
        WriteTexts();
        Override("GATHER.WAV", FilledWave(kGatherSound));
        Start();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        ASSERT_EQ(m_game->StartNewGame(), 1);
        ASSERT_NE(Character(0), nullptr);
        ASSERT_NE(Character(1), nullptr);
        m_start = Character(0)->m_area;
        ASSERT_NE(m_start, nullptr);
        m_mixer->SetActiveArea(m_start);
        m_world = m_app->m_pScreenWorld;
        ASSERT_NE(m_world, nullptr);
    }
    void TearDown() override
    {
        SoundSetMixer(nullptr);
        delete m_mixer;
        GameStartTest::TearDown();
    }

    // The area file both areas share the look of: AR1000 with its regions
    // (gathering, free, unusable), AR2000 with the entrance.
    static std::string BigArea(bool withRegions, const char* look = "ARBIG")
    {
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, look, 8).Text(0x94, look, 8);
        if (withRegions) {
            auto region = [](const char* name, uint32_t flags) {
                datakit::AreaRecord record = datakit::AreaSectionRecord(datakit::AreaSection::Regions);
                record.Text(0, name, 32).U16(0x20, 2).I16(0x22, 280).I16(0x24, 280).I16(0x26, 320).I16(0x28, 320);
                record.Text(0x38, "AR2000", 8).Text(0x40, "Arrive", 32).U32(0x60, flags);
                return record;
            };
            datakit::AreaRecord lost = region("Lost", 0x4);
            lost.Text(0x38, "AR9999", 8);
            datakit::AreaRecord walled = region("Walled", 0x4);
            walled.Text(0x38, "AR3000", 8);
            writer.Section(datakit::AreaSection::Regions,
                           {region("Gate", 0x4), region("Path", 0), region("Closed", 0x104), lost, walled});
        } else {
            datakit::AreaRecord entrance = datakit::AreaSectionRecord(datakit::AreaSection::Entrances);
            entrance.Text(0, "Arrive", 32).I16(0x20, int16_t(kEntrance.x)).I16(0x22, int16_t(kEntrance.y));
            entrance.U16(0x24, kEntranceFacing);
            writer.Section(datakit::AreaSection::Entrances, {entrance});
        }
        return writer.Image();
    }
    void WriteTexts()
    {
        const std::map<uint32_t, std::string> texts = {{0xF003EC, "Gather your party"},
                                                       {0xF00335, "You may not travel"},
                                                       {0xF0002C, "Somebody is talking"},
                                                       {0xF0002D, "Somebody is shopping"},
                                                       {0xF003DF, "Not alone"},
                                                       {0xF00001, "Auto"}};
        std::vector<datakit::TlkEntry> entries(1, {0, "", 0, 0, ""});
        std::map<uint32_t, int> rows;
        for (const auto& [strref, text] : texts) {
            rows[strref - 0xF00000] = int(entries.size());
            entries.push_back({uint16_t(strref == 0xF003EC ? 3 : 1), strref == 0xF003EC ? "GATHER" : "", 0, 0, text});
        }
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk(entries));
        datakit::TwoDAWriter engine("0");
        engine.Columns({"STRREF"});
        for (uint32_t row = 0; row <= 0x3EC; ++row) {
            const auto it = rows.find(row);
            engine.Row(std::to_string(row), {std::to_string(it != rows.end() ? it->second : 0)});
        }
        Override("ENGINEST.2DA", engine.Build());
        Override("SAVENAME.2DA", datakit::TwoDAWriter("0")
                                     .Columns({"STRREF", "FIRST", "COUNT"})
                                     .Row("0", {std::to_string(rows[1]), "0", "0"})
                                     .Build());
    }

    CGameTrigger* Region(const char* name) const
    {
        for (POSITION pos = m_start->m_backList.GetHeadPosition(); pos;) {
            CGameObject* object = nullptr;
            const auto id = uint32_t(reinterpret_cast<intptr_t>(m_start->m_backList.GetNext(pos)));
            if (m_game->m_objectRegistry.GetShared(id, &object) == CGameObjectRegistry::kSuccess
                && object->GetObjectType() == CGameTrigger::kTypeRegion
                && std::string(static_cast<CGameTrigger*>(object)->m_name, 0, 32).c_str() == std::string(name))
                return static_cast<CGameTrigger*>(object);
        }
        return nullptr;
    }
    // A kept creature outside the party, in the start area, made a familiar.
    CGameSprite* Familiar(const CPoint& at)
    {
        const std::string image = datakit::WriteCreatureFile(datakit::CreatureFile());
        CGameSprite* creature =
            CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1), 0);
        creature->AddToArea(m_start, at, 0, 0);
        creature->MakeGlobal(0);
        m_game->AddFamiliar(creature->m_id);
        return creature;
    }
    // Stands the creature on a point of its area, as a move would.
    void Put(CGameSprite* creature, const CPoint& at)
    {
        CGameArea* area = creature->m_area;
        m_game->m_bMovingBetweenAreas = 1;
        creature->RemoveFromArea();
        creature->AddToArea(area, at, 0, 0);
        m_game->m_bMovingBetweenAreas = 0;
        ASSERT_EQ(creature->m_position, at);
    }
    static int16_t Run(CGameSprite* creature, const CAIAction& action)
    {
        creature->ClearActions(0);
        creature->SetCurrentAction(action);
        return creature->ExecuteAction();
    }
    static CAIAction UseRegion(const CGameTrigger* region) { return CAIAction(93, region->m_id); }
    static CAIAction OpenMap(const CPoint& point, int32_t direction) { return CAIAction(91, point, direction, 0); }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const CScreenWorld::CDialogLine& line : m_world->m_dialogLines)
            out.push_back(line.m_text.GetString());
        return out;
    }
    void ForgetLines()
    {
        m_world->m_dialogLines.clear();
        SoundsEnd();
    }
    // Every sound heard so far has ended.
    void SoundsEnd()
    {
        for (auto& [id, source] : m_al.sources)
            source.state = AL_STOPPED;
    }

    // A session of two players: this machine the host (player 1) or the
    // client (player 2); the party is controlled here.
    void JoinSession(bool host)
    {
        CNetwork& network = m_app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = host ? 1 : 0;
        SetSessionSlot(network, 0, 1, "Host");
        SetSessionSlot(network, 1, 2, "Guest");
        SetLocalSlot(network, host ? 0 : 1);
        network.ClearSentPackets();
        for (int slot : {0, 1})
            Character(slot)->m_controllerPlayer = host ? 1 : 2;
    }
    int SentOf(uint8_t major, uint8_t minor) const
    {
        int count = 0;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        for (POSITION pos = packets.GetHeadPosition(); pos;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(pos));
            count += packet->m_major == major && packet->m_minor == minor ? 1 : 0;
        }
        return count;
    }

    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
    CGameArea* m_start = nullptr;
    CScreenWorld* m_world = nullptr;
};

// The world map opens only for a party gathered around the point: each
// traveller within 256 pixels to the side or 192 below; one that is
// merely too far shows the gathering text, unless the player has it
// selected and so sees it go.
TEST_F(CGameSpriteTravelRegionTest, TheWorldMapOpensForAPartyGatheredWithinTheTravelDistance)
{
    CGameSprite* leader = Character(0);
    CGameSprite* member = Character(1);
    const CPoint point(150, 100);
    struct Case {
        const char* name;
        CPoint offset;
        bool selected;
        int16_t result;
        bool text;
    };
    for (const Case& c : {Case{"256 to the side", {256, 0}, false, -1, false},
                          Case{"257 to the side", {257, 0}, false, -2, true},
                          Case{"192 below", {0, 192}, false, -1, false},
                          Case{"193 below", {0, 193}, false, -2, true},
                          Case{"300 away, unselected", {300, 0}, false, -2, true},
                          Case{"300 away, selected", {300, 0}, true, -2, false}}) {
        Put(leader, point);
        Put(member, CPoint(point.x + c.offset.x, point.y + c.offset.y));
        m_game->UnselectAll();
        if (c.selected)
            m_game->SelectCharacter(member->m_id, 0);
        ForgetLines();
        m_app->SelectEngine(m_world);
        const int playsBefore = PlaysOf(m_al, kGatherSound);
        EXPECT_EQ(Run(leader, OpenMap(point, 12)), c.result) << c.name;
        EXPECT_EQ(Lines(), c.text ? std::vector<std::string>{"Gather your party"} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(PlaysOf(m_al, kGatherSound) - playsBefore, c.text ? 1 : 0) << c.name;
        const bool opened = m_app->GetActiveEngine() == static_cast<CWarp*>(m_app->m_pScreenWorldMap);
        EXPECT_EQ(opened, c.result == -1) << c.name;
        if (opened) {
            EXPECT_EQ(m_app->m_pScreenWorldMap->m_nMode, 1);
            EXPECT_EQ(m_app->m_pScreenWorldMap->m_nEntryDirection, 12) << "the edge the party leaves by";
            EXPECT_EQ(m_app->m_pScreenWorldMap->m_bTravelAllowed, 1);
            EXPECT_EQ(m_game->m_group.GetCount(), 0) << "nobody stays selected";
        }
    }
    // The point itself must be near one of them: 192 pixels to the side.
    Put(leader, CPoint(point.x + 193, point.y));
    Put(member, CPoint(point.x + 200, point.y));
    ForgetLines();
    EXPECT_EQ(Run(leader, OpenMap(point, 0)), -2);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Gather your party"});
}

// The gathering's texts share its sound: a refusal repeated while it still
// plays shows nothing, and only once it has ended the text comes again.
TEST_F(CGameSpriteTravelRegionTest, ARepeatedRefusalStaysSilentWhileTheGatheringSoundPlays)
{
    CGameTrigger* gate = Region("Gate");
    ASSERT_NE(gate, nullptr);
    CGameSprite* leader = Character(0);
    Put(leader, gate->m_position);
    Put(Character(1), CPoint(gate->m_position.x - 200, gate->m_position.y - 150));
    ForgetLines();
    EXPECT_EQ(Run(leader, UseRegion(gate)), -2);
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(PlaysOf(m_al, kGatherSound), 1);
    EXPECT_EQ(Run(leader, UseRegion(gate)), -2);
    EXPECT_EQ(Lines().size(), 1u) << "the sound still plays";
    EXPECT_EQ(PlaysOf(m_al, kGatherSound), 1);
    SoundsEnd();
    EXPECT_EQ(Run(leader, UseRegion(gate)), -2);
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(PlaysOf(m_al, kGatherSound), 2);
    EXPECT_EQ(leader->m_area, m_start) << "nobody went";
}

// A player busy in a dialog or a store holds the party back with its own
// text; a region that cannot be used, or one far off, refuses silently.
TEST_F(CGameSpriteTravelRegionTest, BusyPlayersAndUnusableRegionsHoldThePartyBack)
{
    CGameTrigger* gate = Region("Gate");
    CGameTrigger* closed = Region("Closed");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(closed, nullptr);
    CGameSprite* leader = Character(0);
    CGameSprite* member = Character(1);
    struct Case {
        const char* name;
        CGameTrigger* region;
        CPoint leaderAt;
        int32_t leaderInStore;
        int32_t memberInStore;
        int32_t machineState;
        int16_t result;
        const char* text;
    };
    const CPoint at = gate->m_position;
    for (const Case& c :
         {Case{"the actor shops", gate, at, 1, 0, -1, -2, "Somebody is shopping"},
          Case{"a member shops", gate, at, 0, 1, -1, -2, "Somebody is shopping"},
          Case{"a dialog runs", gate, at, 0, 0, CVasGame::kMachineStateLeadsDialog, -2, "Somebody is talking"},
          Case{"the region is closed", closed, at, 0, 0, -1, -2, nullptr},
          Case{"the actor is far off", gate, CPoint(at.x - 257, at.y), 0, 0, -1, -1, nullptr}}) {
        Put(leader, c.leaderAt);
        Put(member, CPoint(at.x + 20, at.y));
        leader->m_bInStore = c.leaderInStore;
        member->m_bInStore = c.memberInStore;
        m_game->m_machineStates[0] = c.machineState;
        ForgetLines();
        EXPECT_EQ(Run(leader, UseRegion(c.region)), c.result) << c.name;
        EXPECT_EQ(Lines(), c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{}) << c.name;
        EXPECT_EQ(leader->m_area, m_start) << c.name;
        EXPECT_EQ(member->m_area, m_start) << c.name;
    }
}

// Without gathering only those the region click sent there go, the actor
// included, each placed by the count placed before it; the area left is
// kept in the cache once, with its time.
TEST_F(CGameSpriteTravelRegionTest, AFreeRegionTakesOnlyThoseSentToIt)
{
    CGameTrigger* path = Region("Path");
    ASSERT_NE(path, nullptr);
    CGameSprite* leader = Character(0);
    CGameSprite* member = Character(1);
    CGameSprite* familiar = Familiar(CPoint(path->m_position.x + 40, path->m_position.y));
    CGameSprite* idle = Familiar(CPoint(path->m_position.x - 40, path->m_position.y));
    // The member stays behind; the leader stands in slot 0 but is sent, the
    // familiar too.
    Put(leader, path->m_position);
    Put(member, CPoint(path->m_position.x + 20, path->m_position.y + 30));
    leader->m_nTravelRegionTarget = path->m_id;
    familiar->m_nTravelRegionTarget = path->m_id;
    member->m_nTravelRegionTarget = -1;
    idle->m_nTravelRegionTarget = -1;
    m_game->GetWorldTimer()->m_gameTime = 4321;

    ASSERT_EQ(Run(leader, UseRegion(path)), -1);

    CGameArea* destination = m_game->GetLoadedArea("AR2000");
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(leader->m_area, destination);
    EXPECT_EQ(familiar->m_area, destination);
    EXPECT_EQ(member->m_area, m_start);
    EXPECT_EQ(idle->m_area, m_start);
    const int32_t heading = (kEntranceFacing * 360 + 2880) / 16 % 360;
    std::unique_ptr<CPoint[]> offsets(m_game->m_group.GetFormationOffsets(m_game->m_nCurrentFormation, heading, 1));
    const CPoint entryCell(kEntrance.x / 16, kEntrance.y / 12);
    EXPECT_EQ(leader->m_position, RegionCellCentre(CPoint(entryCell.x + offsets[0].x / 1000,
                                                          entryCell.y + offsets[0].y / 1000)))
        << "the first place: nobody was placed before it";
    EXPECT_EQ(leader->m_nDirection, kEntranceFacing);
    EXPECT_EQ(leader->m_nTravelRegionTarget, -1);
    EXPECT_NE(familiar->m_position, leader->m_position) << "spread by the open-cell search";
    EXPECT_EQ(m_start->m_savedToCache, 1);
    EXPECT_EQ(m_start->m_savedToCacheTime, 4321u);
    EXPECT_EQ(m_mixer->GetActiveArea(), destination);
    EXPECT_TRUE(m_game->m_group.Contains(leader->m_id)) << "the travellers are selected";
    EXPECT_TRUE(m_game->m_group.Contains(familiar->m_id));
    EXPECT_FALSE(m_game->m_group.Contains(member->m_id)) << "the one left behind is not";
}

// With the region's gathering flag the whole party and every familiar go,
// after an automatic save: each member on the formation place of the
// count placed before it, the familiars from the first place; a dead
// member that can lie down goes to the back list without turning.
TEST_F(CGameSpriteTravelRegionTest, AGatheringRegionTakesThePartyAndFamiliarsAfterASave)
{
    CGameTrigger* gate = Region("Gate");
    ASSERT_NE(gate, nullptr);
    CGameSprite* leader = Character(0);
    CGameSprite* member = Character(1);
    Put(leader, gate->m_position);
    Put(member, CPoint(gate->m_position.x + 40, gate->m_position.y + 40));
    CGameSprite* familiar = Familiar(CPoint(gate->m_position.x - 40, gate->m_position.y));
    CGameSprite* loose = Familiar(CPoint(gate->m_position.x - 60, gate->m_position.y));
    // A familiar in no area still comes along, from where it was kept.
    m_game->m_bMovingBetweenAreas = 1;
    loose->RemoveFromArea();
    m_game->m_bMovingBetweenAreas = 0;
    member->m_nTravelRegionTarget = -1;

    ASSERT_EQ(Run(member, UseRegion(gate)), -1) << "any member may use it";

    EXPECT_STREQ(m_game->m_sLastSaveName.GetString(), "Auto");
    EXPECT_TRUE(std::filesystem::exists(dimmResolvePath((m_game->GetSaveGamePath() + "/TARVON.gam").GetString())))
        << "the automatic save comes first";
    CGameArea* destination = m_game->GetLoadedArea("AR2000");
    ASSERT_NE(destination, nullptr);
    const int32_t heading = (kEntranceFacing * 360 + 2880) / 16 % 360;
    std::unique_ptr<CPoint[]> offsets(m_game->m_group.GetFormationOffsets(m_game->m_nCurrentFormation, heading, 1));
    const CPoint entryCell(kEntrance.x / 16, kEntrance.y / 12);
    for (int slot : {0, 1}) {
        CGameSprite* traveller = Character(slot);
        EXPECT_EQ(traveller->m_area, destination) << slot;
        EXPECT_EQ(traveller->m_position, RegionCellCentre(CPoint(entryCell.x + offsets[slot].x / 1000,
                                                                 entryCell.y + offsets[slot].y / 1000)))
            << slot;
        EXPECT_EQ(traveller->m_nDirection, kEntranceFacing) << slot;
        EXPECT_EQ(destination->m_searchMap.GetOccupiedCost(SearchCellOfPoint(traveller->m_position),
                                                           traveller->GetTerrainTable(), 1, 1),
                  255)
            << "standing on its cell";
    }
    EXPECT_EQ(familiar->m_area, destination);
    EXPECT_EQ(loose->m_area, nullptr) << "a familiar without an area is not placed";
    EXPECT_EQ(m_start->m_savedToCache, 1);
    const CLoadingProgress& progress = m_app->m_loadingProgress;
    EXPECT_EQ(progress.m_nValues[CLoadingProgress::kTotal], 6000000);
    EXPECT_EQ(progress.m_nValues[CLoadingProgress::kDone], 6000000) << "the loading display is taken down";
    EXPECT_TRUE(m_game->m_group.Contains(leader->m_id));
    EXPECT_TRUE(m_game->m_group.Contains(member->m_id));
}

// A dead member is not waited for: it is carried along and, when its body
// can lie down, lies in the back list on its place, neither turned nor
// selected.
TEST_F(CGameSpriteTravelRegionTest, ADeadMemberIsCarriedToTheBackList)
{
    CGameTrigger* gate = Region("Gate");
    ASSERT_NE(gate, nullptr);
    CGameSprite* leader = Character(0);
    CGameSprite* dead = Character(1);
    ASSERT_NE(dead->m_pAnimation, nullptr);
    ASSERT_TRUE(dead->m_pAnimation->CanLieDown());
    Put(leader, gate->m_position);
    Put(dead, CPoint(gate->m_position.x - 250, gate->m_position.y - 200));
    dead->m_derivedState |= CGameSprite::kStateDead;
    dead->m_nDirection = 9;
    m_game->UnselectAll();

    ASSERT_EQ(Run(leader, UseRegion(gate)), -1);

    CGameArea* destination = m_game->GetLoadedArea("AR2000");
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(dead->m_area, destination);
    EXPECT_EQ(dead->m_drawListType, DRAW_LIST_BACK);
    EXPECT_EQ(leader->m_drawListType, DRAW_LIST_FRONT);
    EXPECT_EQ(dead->m_nDirection, 9);
    EXPECT_FALSE(m_game->m_group.Contains(dead->m_id));
    EXPECT_TRUE(m_game->m_group.Contains(leader->m_id));
}

// The area left is kept once per move, with the game time: not when it
// asks not to be (flag bit 0) or is kept already.
TEST_F(CGameSpriteTravelRegionTest, TheAreaLeftIsKeptOnceUnlessItAsksNotToBe)
{
    CGameTrigger* gate = Region("Gate");
    ASSERT_NE(gate, nullptr);
    struct Case {
        const char* name;
        bool neverSaved;
        uint8_t latch;
        uint8_t latchAfter;
        uint32_t timeAfter;
    };
    for (const Case& c : {Case{"kept", false, 0, 1, 900}, Case{"flag bit 0", true, 0, 0, 0},
                          Case{"kept already", false, 1, 1, 0}}) {
        // Back in the start area from the case before.
        for (int slot : {0, 1}) {
            CGameSprite* traveller = Character(slot);
            if (traveller->m_area == m_start)
                continue;
            m_game->m_bMovingBetweenAreas = 1;
            traveller->RemoveFromArea();
            traveller->AddToArea(m_start, CPoint(200 + 20 * slot, 200), 0, 0);
            m_game->m_bMovingBetweenAreas = 0;
        }
        Put(Character(0), gate->m_position);
        Put(Character(1), CPoint(gate->m_position.x + 30, gate->m_position.y));
        uint8_t* flags = &m_start->m_areaRecord[CGameArea::kAreaFlagsOffset];
        flags[0] = uint8_t(c.neverSaved ? (flags[0] | 1) : (flags[0] & ~1));
        m_start->m_savedToCache = c.latch;
        m_start->m_savedToCacheTime = 0;
        m_game->GetWorldTimer()->m_gameTime = 900;
        ASSERT_EQ(Run(Character(0), UseRegion(gate)), -1) << c.name;
        EXPECT_EQ(m_start->m_savedToCache, c.latchAfter) << c.name;
        EXPECT_EQ(m_start->m_savedToCacheTime, c.timeAfter) << c.name;
    }
}

// A destination that cannot be loaded fails the step with everybody where
// they stood; the loading display it started and the sounds come back.
TEST_F(CGameSpriteTravelRegionTest, ADestinationThatCannotBeLoadedFails)
{
    CGameTrigger* lost = Region("Lost");
    ASSERT_NE(lost, nullptr);
    CGameSprite* leader = Character(0);
    Put(leader, lost->m_position);
    Put(Character(1), CPoint(lost->m_position.x + 30, lost->m_position.y));
    const CPoint before = leader->m_position;
    EXPECT_EQ(Run(leader, UseRegion(lost)), -2);
    EXPECT_EQ(leader->m_area, m_start);
    EXPECT_EQ(leader->m_position, before);
    EXPECT_EQ(Character(1)->m_area, m_start);
    const CLoadingProgress& progress = m_app->m_loadingProgress;
    EXPECT_EQ(progress.m_nValues[CLoadingProgress::kDone], progress.m_nValues[CLoadingProgress::kTotal]);
    EXPECT_EQ(m_mixer->GetActiveArea(), m_game->GetVisibleArea()) << "the area is heard again";
}

// In a session a client asks the host to move the party through a
// gathering region and waits (0) for its reply; reply 1 means the host has
// carried the move out, and nothing moves here. A player without the
// travel permission is told so.
TEST_F(CGameSpriteTravelRegionTest, AClientWaitsForTheHostAndMovesNothingItself)
{
    CGameTrigger* gate = Region("Gate");
    ASSERT_NE(gate, nullptr);
    CGameSprite* leader = Character(0);
    Put(leader, gate->m_position);
    Put(Character(1), CPoint(gate->m_position.x + 30, gate->m_position.y));
    JoinSession(false);

    m_game->m_localPermissions[1] = 0;
    ForgetLines();
    EXPECT_EQ(Run(leader, UseRegion(gate)), -1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"You may not travel"});
    EXPECT_EQ(SentOf('x', 'R'), 0);
    m_game->m_localPermissions[1] = 1;

    EXPECT_EQ(Run(leader, UseRegion(gate)), 0);
    EXPECT_EQ(SentOf('x', 'R'), 1) << "the host is asked";
    EXPECT_EQ(leader->ExecuteAction(), 0) << "still waiting";
    EXPECT_EQ(SentOf('x', 'R'), 1) << "asked once";
    const uint8_t reply[] = {'x', 'r', 0, 1};
    ASSERT_TRUE(GameGetMessenger()->OnMoveToAreaReply(0, reply, sizeof reply));
    EXPECT_EQ(leader->ExecuteAction(), -1);
    EXPECT_EQ(leader->m_area, m_start);
    EXPECT_EQ(Character(1)->m_area, m_start);
    EXPECT_EQ(m_game->GetLoadedArea("AR2000"), nullptr) << "nothing was loaded here";

    // Refused (0): the step fails.
    EXPECT_EQ(Run(leader, UseRegion(gate)), 0);
    const uint8_t refusal[] = {'x', 'r', 0, 0};
    ASSERT_TRUE(GameGetMessenger()->OnMoveToAreaReply(0, refusal, sizeof refusal));
    EXPECT_EQ(leader->ExecuteAction(), -2);
}

// In a session the world map is opened by the host for everybody ('m','s');
// a client asks the host ('m','r') and does not open it itself.
TEST_F(CGameSpriteTravelRegionTest, InASessionTheHostOpensTheWorldMapForEverybody)
{
    CGameSprite* leader = Character(0);
    const CPoint point(150, 100);
    Put(leader, point);
    Put(Character(1), CPoint(point.x + 40, point.y));
    for (bool host : {true, false}) {
        JoinSession(host);
        m_app->SelectEngine(m_world);
        EXPECT_EQ(Run(leader, OpenMap(point, 8)), -1) << host;
        EXPECT_EQ(SentOf('m', 's'), host ? 1 : 0) << host;
        EXPECT_EQ(SentOf('m', 'r'), host ? 0 : 1) << host;
        const bool opened = m_app->GetActiveEngine() == static_cast<CWarp*>(m_app->m_pScreenWorldMap);
        EXPECT_EQ(opened, host) << host;
    }
}

// A wall across the formation: the member whose place lies beyond it is
// not put out of sight of the one placed before it, but next to it.
TEST_F(CGameSpriteTravelRegionTest, AMemberIsPlacedInSightOfTheOneBeforeIt)
{
    CGameTrigger* walled = Region("Walled");
    ASSERT_NE(walled, nullptr);
    const int32_t heading = (kEntranceFacing * 360 + 2880) / 16 % 360;
    std::unique_ptr<CPoint[]> offsets(m_game->m_group.GetFormationOffsets(m_game->m_nCurrentFormation, heading, 1));
    const CPoint entryCell(kEntrance.x / 16, kEntrance.y / 12);
    const CPoint first(entryCell.x + offsets[0].x / 1000, entryCell.y + offsets[0].y / 1000);
    const CPoint second(entryCell.x + offsets[1].x / 1000, entryCell.y + offsets[1].y / 1000);
    // A full wall between the two places, across x where they lie two
    // cells apart or more, else across y.
    const bool acrossX = std::abs(second.x - first.x) >= 2;
    ASSERT_TRUE(acrossX || std::abs(second.y - first.y) >= 2) << "the places lie apart";
    const int wall = acrossX ? (first.x + second.x) / 2 : (first.y + second.y) / 2;
    datakit::BmpImage image;
    image.width = 32;
    image.height = 43;
    image.bits = 4;
    image.palette.assign(16, 0x808080);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels.push_back((acrossX ? x : y) == wall ? 0 : 1);
    Override("ARWALLSR.BMP", datakit::WriteBmp(image));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");

    CGameSprite* leader = Character(0);
    Put(leader, walled->m_position);
    Put(Character(1), CPoint(walled->m_position.x + 30, walled->m_position.y));
    ASSERT_EQ(Run(leader, UseRegion(walled)), -1);
    CGameArea* destination = m_game->GetLoadedArea("AR3000");
    ASSERT_NE(destination, nullptr);
    const CPoint a = SearchCellOfPoint(Character(0)->m_position);
    const CPoint b = SearchCellOfPoint(Character(1)->m_position);
    EXPECT_EQ(a, first);
    EXPECT_NE(b, second) << "not beyond the wall";
    const int sideA = ((acrossX ? a.x : a.y) > wall) ? 1 : 0;
    const int sideB = ((acrossX ? b.x : b.y) > wall) ? 1 : 0;
    EXPECT_EQ(sideA, sideB) << "on the same side of the wall";
    EXPECT_TRUE(destination->HasLineOfSight(Character(0)->m_position, Character(1)->m_position,
                                            leader->GetVisibleTerrainTable(), 0, 0));
}

} // namespace
