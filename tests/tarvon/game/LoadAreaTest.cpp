#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/screens/CScreenWorld.h"
#include "pellix/base/PellixRandom.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInBody.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using datakit::TwoDAWriter;


// An area whose tiles and bitmaps are those of base name ARBASE.
std::string AreaFile()
{
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "ARBASE", 8).Text(0x94, "ARBASE", 8);
    return writer.Image();
}

// A game over an install root with a few area files and the start tables.
class AreaLoadingTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        for (const char* name : {"AR0100", "AR0200", "AR0300", "AR0400", "AR0500", "AR0600", "AR0700", "AR0800",
                                 "AR0900", "AR1000", "AR1100", "AR1200", "AR1300"})
            Override(std::string(name) + ".ARE", AreaFile());
        // The companion files the areas share: a 2 x 2 tile map and its
        // light, height and search bitmaps.
        Override("ARBASE.WED", datakit::WedFile({datakit::WedOverlay{2, 2, "ARBASE"}}, 0));
        Override("ARBASELM.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARBASEHT.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARBASESR.BMP", datakit::WriteUniformBmp(8, 10, 4));
        Override("BROKEN.ARE", "AREAV9.9 not an area");
        Override("STARTARE.2DA", TwoDAWriter()
                                     .Columns({"VALUE"})
                                     .Row("START_AREA", {"ar0300"})
                                     .Row("START_XPOS", {"500"})
                                     .Row("START_YPOS", {"600"})
                                     .Row("START_AREA_TUTORIAL", {"AR0400"})
                                     .Row("START_AREA_MP", {"AR0500"})
                                     .Build());
        Override("STARTPOS.2DA", TwoDAWriter()
                                     .Columns({"1", "2", "3", "4", "5", "6"})
                                     .Row("START_XPOS", {"10", "20", "30", "40", "50", "60"})
                                     .Row("START_YPOS", {"11", "21", "31", "41", "51", "61"})
                                     .Row("START_XPOS_TUTORIAL", {"70", "71", "72", "73", "74", "75"})
                                     .Row("START_YPOS_TUTORIAL", {"80", "81", "82", "83", "84", "85"})
                                     .Build());
        Override("REPSTART.2DA", TwoDAWriter().Columns({"VALUE"}).Row("L_G", {"12"}).Row("C_E", {"2"}).Build());
        MakeWithEngines();
        m_game = m_app->m_pGame;
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        g_nLoadingPictureCount = 6;
        TarvonAppTest::TearDown();
    }

    CGameSprite* AddCreature()
    {
        auto* creature = new CGameSprite;
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, creature, 0);
        creature->m_id = int32_t(id);
        return creature;
    }
    // Members in slots 0.. (join and portrait order alike).
    std::vector<CGameSprite*> MakeParty(int count)
    {
        std::vector<CGameSprite*> party;
        for (int i = 0; i < count; ++i) {
            party.push_back(AddCreature());
            m_game->m_characters[i] = party.back()->m_id;
            m_game->m_characterPortraits[i] = party.back()->m_id;
        }
        m_game->m_nCharacters = int16_t(count);
        return party;
    }
    int SlotOf(const CGameArea* area)
    {
        for (int i = 0; i < CVasGame::kAreaSlots; ++i)
            if (m_game->m_gameAreas[i] == area)
                return i;
        return -1;
    }
    void JoinSession(bool host)
    {
        CNetwork& network = m_app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = host ? 1 : 0;
        SetSessionSlot(network, 0, 1, "host");
        SetSessionSlot(network, 1, 2, "client");
        SetLocalSlot(network, host ? 0 : 1);
    }
    // The 'R','S' packets sent so far.
    std::vector<const CNetwork::CPacket*> LoadNotices() const
    {
        std::vector<const CNetwork::CPacket*> out;
        const CPtrList& sent = m_app->m_network.GetSentPackets();
        for (POSITION at = sent.GetHeadPosition(); at;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetNext(at));
            if (packet->m_major == 'R' && packet->m_minor == 'S')
                out.push_back(packet);
        }
        return out;
    }
    int32_t Progress() const { return m_app->m_loadingProgress.m_nValues[2]; }

    CVasGame* m_game = nullptr;
};

using LoadAreaTest = AreaLoadingTest;
using EnterStartAreaTest = AreaLoadingTest;
using GetAveragePartyLevelTest = AreaLoadingTest;
using OnLoadAreaTest = AreaLoadingTest;
using SavedPartyLocationsTest = AreaLoadingTest;

TEST_F(LoadAreaTest, BuildsTheAreaInTheLowestFreeSlotAndGivesItBackWhileLoaded)
{
    auto* placed = new CGameArea(0);
    placed->m_resourceName = "AR0900";
    m_game->m_gameAreas[0] = placed;
    m_game->m_gameAreas[2] = new CGameArea(2);
    m_game->m_gameAreas[2]->m_resourceName = "AR1000";

    CGameArea* area = m_game->LoadArea("ar0100", 255, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(SlotOf(area), 1);
    EXPECT_EQ(area->m_areaSlot, 1);
    EXPECT_EQ(area->m_resourceName, "AR0100");
    EXPECT_EQ(area->m_resourceName2, "AR0100");
    EXPECT_NE(area->m_loaded, 0);
    EXPECT_EQ(m_game->m_bRegisterAsPlayer, 0);
    EXPECT_EQ(m_app->m_bRenderPending, 1);

    // Loaded already: the same object, progress for a caller that shows it
    // and the zoom of the game applied again.
    m_game->m_nZoomPercent = 150;
    m_game->m_bZoomEnabled = 1;
    const int32_t before = Progress();
    EXPECT_EQ(m_game->LoadArea("Ar0100", 255, 0, 1), area);
    EXPECT_EQ(Progress() - before, 3000000);
    EXPECT_FLOAT_EQ(area->m_view.m_fZoom, 1.5f);
    EXPECT_EQ(m_game->LoadArea("AR0100", 255, 1, 0), area);
    EXPECT_EQ(SlotOf(area), 1);
    // The next one takes slot 3.
    EXPECT_EQ(SlotOf(m_game->LoadArea("AR0200", 255, 0, 0)), 3);
}

TEST_F(LoadAreaTest, AThirteenthAreaIsRefusedAndNothingIsEvicted)
{
    std::vector<CGameArea*> areas;
    for (int i = 1; i <= 12; ++i) {
        char name[16];
        snprintf(name, sizeof name, "AR%02d00", i);
        areas.push_back(m_game->LoadArea(name, 255, 0, 0));
        ASSERT_NE(areas.back(), nullptr) << name;
    }
    EXPECT_EQ(m_game->LoadArea("AR1300", 255, 0, 0), nullptr);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m_game->m_gameAreas[i], areas[size_t(i)]);
}

TEST_F(LoadAreaTest, AnAreaThatCannotBeBuiltLeavesNoSlotTakenAndNoRegistrationUnderIt)
{
    for (const char* name : {"BROKEN", "NOSUCH"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_game->LoadArea(name, 255, 0, 0), nullptr);
        for (CGameArea* area : m_game->m_gameAreas)
            EXPECT_EQ(area, nullptr);
        EXPECT_EQ(m_game->m_bRegisterAsPlayer, 0);
        EXPECT_EQ(m_game->m_bDestroyingGame, 0);
    }
    // The slot is free for the next area.
    EXPECT_EQ(SlotOf(m_game->LoadArea("AR0100", 255, 0, 0)), 0);
}

TEST_F(LoadAreaTest, LoadingPicturesAreGivenOrDrawnAndDrawnAnewAtTheEnd)
{
    // The area's script owner draws its two start phases (1, 2) while the
    // area loads.
    const int draws[] = {7, 1, 2, 9, 100};
    // Picture 255: one draw for the load (7 % 6), a new one at the end.
    PellixScriptRand(draws, 5);
    m_game->LoadArea("AR0100", 255, 0, 0);
    EXPECT_EQ(m_game->m_nLoadingPicture, 9 % 6);
    // A given picture draws only at the end.
    PellixScriptRand(draws + 1, 4);
    m_game->LoadArea("AR0200", 4, 0, 0);
    EXPECT_EQ(m_game->m_nLoadingPicture, 9 % 6);
    // After a campaign start there are 16.
    g_nLoadingPictureCount = 16;
    PellixScriptRand(draws, 5);
    m_game->LoadArea("AR0300", 255, 0, 0);
    EXPECT_EQ(m_game->m_nLoadingPicture, 9);
    EXPECT_EQ(g_nNamedLoadingPicture, 6);
}

TEST_F(LoadAreaTest, InASessionTheAreaTakesTheNextFreeNumberAndTellsThePlayers)
{
    JoinSession(true);
    CGameArea* first = m_game->LoadArea("AR0100", 255, 0, 0);
    CGameArea* second = m_game->LoadArea("AR0200", 255, 0, 0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->m_nSessionNumber, -1);
    EXPECT_EQ(second->m_nSessionNumber, -2);
    // A player whose id is -3 pushes the next area past it.
    SetSessionSlot(m_app->m_network, 2, uint32_t(-3), "third");
    m_app->m_network.ClearSentPackets();
    CGameArea* third = m_game->LoadArea("AR0300", 5, 1, 0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_nSessionNumber, -4);
    EXPECT_EQ(m_game->m_nRegisterPlayerId, -4);

    // The notice: type 1010, picture + 256 for a new game, the name.
    std::vector<const CNetwork::CPacket*> notices = LoadNotices();
    ASSERT_EQ(notices.size(), 1u);
    const CNetwork::CPacket* packet = notices[0];
    ASSERT_EQ(packet->m_nLength, 14u);
    int32_t type = 0, flags = 0;
    std::memcpy(&type, packet->m_pData, 4);
    std::memcpy(&flags, packet->m_pData + 4, 4);
    EXPECT_EQ(type, 1010);
    EXPECT_EQ(flags, 5 + 256);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet->m_pData + 8), 6), "AR0300");

    // Not while the session takes no joining players.
    m_game->m_multiplayerSettings.m_acceptJoins = 0;
    m_app->m_network.ClearSentPackets();
    m_game->LoadArea("AR0400", 255, 0, 0);
    EXPECT_TRUE(LoadNotices().empty());
}

TEST_F(LoadAreaTest, GlobalCreaturesOfTheAreaEnterItAtTheirPlace)
{
    CGameSprite* here = AddCreature();
    here->m_savedArea = "AR0100";
    here->m_savedPosition = CPoint(320, 240);
    CGameSprite* elsewhere = AddCreature();
    elsewhere->m_savedArea = "AR0200";
    m_game->m_lstGlobals.AddTail(reinterpret_cast<void*>(uintptr_t(here->m_id)));
    m_game->m_lstGlobals.AddTail(reinterpret_cast<void*>(uintptr_t(elsewhere->m_id)));

    // The dead lie on the ground (the back list) when their body can lie
    // down; a flying body cannot and stays in the front list.
    auto deadOne = [&](int32_t canLie) {
        CGameSprite* dead = AddCreature();
        dead->m_savedArea = "AR0100";
        dead->m_savedPosition = CPoint(100, 100);
        dead->m_baseStats.m_generalState |= CGameSprite::kStateDead;
        dead->m_derivedState |= CGameSprite::kStateDead;
        auto* body = new StandInBody(0x6400);
        body->m_bCanLieDown = canLie;
        dead->m_pAnimation = body;
        m_game->m_lstGlobals.AddTail(reinterpret_cast<void*>(uintptr_t(dead->m_id)));
        return dead;
    };
    CGameSprite* lying = deadOne(1);
    CGameSprite* floating = deadOne(0);

    CGameArea* area = m_game->LoadArea("ar0100", 255, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(here->m_area, area);
    EXPECT_EQ(here->m_position, CPoint(320, 240));
    EXPECT_EQ(elsewhere->m_area, nullptr);
    area->SortDrawLists();
    auto listed = [](const CPtrList& list, int32_t id) {
        return list.Find(reinterpret_cast<void*>(intptr_t(id))) != nullptr;
    };
    EXPECT_TRUE(listed(area->m_backList, lying->m_id));
    EXPECT_FALSE(listed(area->m_backList, floating->m_id));
    EXPECT_TRUE(listed(area->m_backList, lying->m_id) != listed(area->m_frontList, lying->m_id));
    EXPECT_TRUE(listed(area->m_frontList, here->m_id));
}

// Companions waiting in an area that is loaded catch up with the party: a
// level-table cell naming a creature file replaces the companion, keeping
// its party state, its place among the kept creatures and its script name;
// "*" keeps it; one that has been in the party already (it speaks its post
// dialog) is left as it is. A portrait copying the leader's but for its
// last character becomes the leader's replacement portrait.
class CompanionCatchUpTest : public AreaLoadingTest {
protected:
    void SetUp() override
    {
        Override("NPCLEVEL.2DA",
                 TwoDAWriter("*").Columns({"9", "10"}).Row("KEEPER", {"*", "KEEPER10"}).Row("STAYER", {"*", "*"})
                     .Row("CARA", {"*", "CARA10"}).Build());
        Override("PDIALOG.2DA", TwoDAWriter("*").Columns({"POST_DIALOG_FILE"}).Row("CARA", {"CARAP"}).Build());
        Override("PORTRAIT.2DA", TwoDAWriter("*").Columns({"REPLACEMENT"}).Row("LEADR1", {"REPLC"}).Build());
        datakit::CreatureFile upgraded;
        upgraded.scriptName = "Keeper";
        upgraded.levels = {10, 0, 0};
        Override("KEEPER10.CRE", datakit::WriteCreatureFile(upgraded));
        AreaLoadingTest::SetUp();
    }
    CGameSprite* Companion(const char* scriptName, const char* portrait)
    {
        CGameSprite* creature = AddCreature();
        std::strncpy(creature->m_scriptName, scriptName, 32);
        std::strncpy(creature->m_baseStats.m_portraitLarge, portrait, 8);
        creature->m_derivedStats.m_level1 = 9;
        creature->m_savedArea = "AR0200";
        creature->m_position = creature->m_savedPosition = CPoint(320, 240);
        m_game->m_lstGlobals.AddTail(reinterpret_cast<void*>(uintptr_t(creature->m_id)));
        CVariable named = {};
        named.SetName(scriptName);
        named.m_intValue = creature->m_id;
        m_game->m_namedCreatures.Add(named);
        return creature;
    }
    static int32_t IdAt(const CPtrList& list, int index)
    {
        POSITION at = list.FindIndex(index);
        return at ? int32_t(reinterpret_cast<uintptr_t>(list.GetAt(at))) : -1;
    }
};

TEST_F(CompanionCatchUpTest, CompanionsBelowThePartyLevelAreReplacedOrKeptByTheTable)
{
    std::vector<CGameSprite*> party = MakeParty(2);
    party[0]->m_derivedStats.m_level1 = 9;
    party[1]->m_derivedStats.m_level1 = 12; // party level 10
    std::strncpy(party[0]->m_baseStats.m_portraitLarge, "LEADR1", 8);
    m_game->SetPartyLeaderId(party[0]->m_id);
    CGameSprite* keeper = Companion("KEEPER", "OTHER1");
    keeper->m_nTalkCount = 7;
    keeper->m_nHappiness = 3;
    const int32_t keeperId = keeper->m_id;
    CGameSprite* stayer = Companion("STAYER", "LEADR2");
    CGameSprite* cara = Companion("CARA", "LEADR3");
    cara->m_dialog = "CARAP";

    CGameArea* area = m_game->LoadArea("AR0200", 255, 0, 0);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(m_game->m_lstGlobals.GetCount(), 3);
    const int32_t newId = IdAt(m_game->m_lstGlobals, 0);
    EXPECT_NE(newId, keeperId);
    CGameObject* object = nullptr;
    EXPECT_NE(m_game->m_objectRegistry.GetShared(uint32_t(keeperId), &object), CGameObjectRegistry::kSuccess);
    ASSERT_EQ(m_game->m_objectRegistry.GetShared(uint32_t(newId), &object), CGameObjectRegistry::kSuccess);
    auto* upgraded = static_cast<CGameSprite*>(object);
    EXPECT_EQ(upgraded->m_resRef, "KEEPER10");
    EXPECT_EQ(upgraded->m_derivedStats.m_level1, 10);
    EXPECT_EQ(upgraded->m_nTalkCount, 7u);
    EXPECT_EQ(upgraded->m_nHappiness, 3);
    EXPECT_EQ(upgraded->m_area, area);
    EXPECT_EQ(upgraded->m_position, CPoint(320, 240));
    ASSERT_NE(m_game->m_namedCreatures.Find("KEEPER"), nullptr);
    EXPECT_EQ(m_game->m_namedCreatures.Find("KEEPER")->m_intValue, newId);

    // "*" keeps the companion, which takes the replacement portrait.
    EXPECT_EQ(IdAt(m_game->m_lstGlobals, 1), stayer->m_id);
    EXPECT_EQ(stayer->m_area, area);
    EXPECT_EQ(std::strncmp(stayer->m_baseStats.m_portraitLarge, "REPLC", 8), 0);
    // One that has been in the party is neither upgraded nor repainted.
    EXPECT_EQ(IdAt(m_game->m_lstGlobals, 2), cara->m_id);
    EXPECT_EQ(std::strncmp(cara->m_baseStats.m_portraitLarge, "LEADR3", 8), 0);
}

TEST_F(CompanionCatchUpTest, NothingChangesWhileASavedGameIsRebuilt)
{
    std::vector<CGameSprite*> party = MakeParty(2);
    party[0]->m_derivedStats.m_level1 = 9;
    party[1]->m_derivedStats.m_level1 = 12;
    std::strncpy(party[0]->m_baseStats.m_portraitLarge, "LEADR1", 8);
    m_game->SetPartyLeaderId(party[0]->m_id);
    CGameSprite* keeper = Companion("KEEPER", "LEADR2");
    m_game->m_bRegisterAsHost = 1;
    ASSERT_NE(m_game->LoadArea("AR0200", 255, 0, 0), nullptr);
    m_game->m_bRegisterAsHost = 0;
    EXPECT_EQ(IdAt(m_game->m_lstGlobals, 0), keeper->m_id);
    EXPECT_EQ(std::strncmp(keeper->m_baseStats.m_portraitLarge, "LEADR2", 8), 0);
}

TEST_F(GetAveragePartyLevelTest, SumsTheLevelsAndDividesByTheMemberCount)
{
    EXPECT_EQ(m_game->GetAveragePartyLevel(), 1);
    std::vector<CGameSprite*> party = MakeParty(2);
    party[0]->m_derivedStats.m_level1 = 9;
    party[1]->m_derivedStats.m_level1 = 12;
    EXPECT_EQ(m_game->GetAveragePartyLevel(), 10);
    // A fighter-mage counts the rounded-up mean of its two levels.
    party[1]->m_aiObjectType.m_class = 7;
    party[1]->m_derivedStats.m_level2 = 13;
    EXPECT_EQ(m_game->GetAveragePartyLevel(), (9 + 13) / 2);
    // Six members of level 50 do not wrap the sum.
    m_game->ClearParty(0);
    party = MakeParty(6);
    for (CGameSprite* member : party)
        member->m_derivedStats.m_level1 = 50;
    EXPECT_EQ(m_game->GetAveragePartyLevel(), 50);
    // A member that does not resolve still counts in the divisor.
    m_game->m_characterPortraits[5] = 999999;
    EXPECT_EQ(m_game->GetAveragePartyLevel(), 250 / 6);
}

TEST_F(EnterStartAreaTest, ANewGameLoadsTheStartAreaAndPlacesTheMembersAtTheirStartPoints)
{
    std::vector<CGameSprite*> party = MakeParty(3);
    party[1]->m_position = CPoint(7, 8);
    party[0]->m_aiObjectType.m_alignment = 0x11;
    party[0]->m_baseStats.m_gold = 40;
    m_game->m_bNewGameStart = 1;
    m_game->m_nReputation = -10;

    m_game->EnterStartArea(0);
    CGameArea* area = m_game->GetLoadedArea("AR0300");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(party[0]->m_area, area);
    EXPECT_EQ(party[0]->m_position, CPoint(10, 11));
    EXPECT_EQ(party[0]->m_bStartPlacement, 1);
    // A member with a position stays where it is and out of the area.
    EXPECT_EQ(party[1]->m_position, CPoint(7, 8));
    EXPECT_EQ(party[1]->m_area, nullptr);
    EXPECT_EQ(party[2]->m_position, CPoint(30, 31));
    EXPECT_EQ(m_game->m_nReputation, 120);
    EXPECT_EQ(party[0]->m_baseStats.m_gold, 40u);
    EXPECT_EQ(m_game->m_currentArea, "AR0300");
    EXPECT_EQ(m_game->m_nCurrentAreaValue, -1);
    EXPECT_EQ(m_game->m_bRegisterAsHost, 0);
    EXPECT_EQ(m_game->m_nPartyLeaderId, party[0]->m_id);
    ASSERT_NE(m_app->m_pScreenWorld, nullptr);
    EXPECT_EQ(m_app->m_pScreenWorld->m_bCenterRequest, 1);
    EXPECT_EQ(m_app->m_pScreenWorld->m_centerPoint, CPoint(500, 600));
}

TEST_F(EnterStartAreaTest, TheStartFollowsTheCampaignSwitchesAndAContinuedGameKeepsItsReputation)
{
    std::vector<CGameSprite*> party = MakeParty(1);
    party[0]->m_baseStats.m_gold = 40;
    m_game->m_bNewGameStart = 1;
    m_game->m_bMissionPack = 1;
    m_game->m_nReputation = 50;
    m_game->EnterStartArea(0);
    EXPECT_EQ(party[0]->m_area, m_game->GetLoadedArea("AR0400"));
    EXPECT_EQ(party[0]->m_position, CPoint(70, 80));
    EXPECT_EQ(m_game->m_nReputation, 50);

    // Not a new game: the party area of the session settings, and the
    // creatures' own gold goes.
    party[0]->RemoveFromArea();
    m_game->m_bNewGameStart = 0;
    m_game->m_multiplayerSettings.m_partyArea = "AR0600";
    m_game->EnterStartArea(0);
    EXPECT_EQ(party[0]->m_area, m_game->GetLoadedArea("AR0600"));
    EXPECT_EQ(party[0]->m_position, CPoint(-1, -1));
    EXPECT_EQ(party[0]->m_baseStats.m_gold, 0u);
}

// Every machine of a session takes the notice; the host's role here keeps
// the area from being fetched (a client asks the host for the file first).
TEST_F(OnLoadAreaTest, ANoticeLoadsTheAreaAndADamagedOneIsDropped)
{
    JoinSession(true);
    CGameMessenger* messenger = &m_app->m_messenger;
    auto notice = [](int32_t type, int32_t flags, const std::string& name) {
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &type, 4);
        std::memcpy(bytes.data() + 4, &flags, 4);
        return bytes + name;
    };
    // Through the receive dispatcher, as a player's 'R','S' arrives.
    auto send = [&](const std::string& bytes) {
        const std::string frame = std::string("\xFFRS", 3) + bytes;
        return messenger->DispatchFrame(1, reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
    };
    EXPECT_FALSE(send(notice(1011, 0, "AR0100")));
    EXPECT_EQ(m_game->GetLoadedArea("AR0100"), nullptr);
    LogCapture log;
    EXPECT_FALSE(send(notice(1010, 0, "AR0100XYZ")));
    EXPECT_EQ(log.Count("dropped"), 1u);
    // Shorter than its two numbers: the dispatcher's length rule refuses it.
    EXPECT_FALSE(send(notice(1010, 0, "").substr(0, 7)));
    const int draws[] = {1};
    PellixScriptRand(draws, 1);
    EXPECT_TRUE(send(notice(1010, 3 + 256, "AR0100")));
    EXPECT_NE(m_game->GetLoadedArea("AR0100"), nullptr);
}

TEST_F(SavedPartyLocationsTest, EveryRecordNamesTheFirstMembersAreaAndEitherListIsFound)
{
    CGameArea* first = m_game->LoadArea("AR0100", 255, 0, 0);
    CGameArea* other = m_game->LoadArea("AR0200", 255, 0, 0);
    ASSERT_TRUE(first && other);
    std::vector<CGameSprite*> party = MakeParty(3);
    party[0]->AddToArea(first, CPoint(100, 200), 0, 0);
    party[1]->AddToArea(other, CPoint(5, 6), 0, 0);
    // party[2] stands nowhere: saved where the leader stands.

    m_game->SavePartyLocations(1);
    EXPECT_TRUE(m_game->m_lstSavedLocations.IsEmpty());
    ASSERT_EQ(m_game->m_lstSavedLocations2.GetCount(), 3);
    for (POSITION at = m_game->m_lstSavedLocations2.GetHeadPosition(); at;) {
        const auto* record = static_cast<CVasGame::CSavedLocation*>(m_game->m_lstSavedLocations2.GetNext(at));
        EXPECT_EQ(record->m_area, "AR0100");
        EXPECT_EQ(record->m_position, CPoint(100, 200));
    }
    EXPECT_EQ(m_game->IsAreaInSavedLocations("AR0100"), 1);
    EXPECT_EQ(m_game->IsAreaInSavedLocations("AR0200"), 0);

    // Saving again replaces the list; list 1 is searched as well.
    party[0]->RemoveFromArea();
    party[0]->AddToArea(other, CPoint(7, 8), 0, 0);
    m_game->SavePartyLocations(0);
    EXPECT_EQ(m_game->m_lstSavedLocations.GetCount(), 3);
    EXPECT_EQ(m_game->IsAreaInSavedLocations("AR0200"), 1);
    EXPECT_EQ(m_game->IsAreaInSavedLocations("AR0300"), 0);
}

// Restoring a list for a creature outside the party sends every member that
// stands in an area back through the move action; the list is used up.
TEST_F(SavedPartyLocationsTest, RestoringSendsTheMembersBackAndUsesTheListUp)
{
    EXPECT_EQ(m_game->RestorePartyLocations(-1, 0), -2);
    m_game->m_lstSavedLocations.AddTail(new CVasGame::CSavedLocation{CResRef("AR0200"), CPoint(1, 2)});
    EXPECT_EQ(m_game->RestorePartyLocations(-1, 0), -1); // nobody in the party
    EXPECT_TRUE(m_game->m_lstSavedLocations.IsEmpty());

    CGameArea* area = m_game->LoadArea("AR0100", 255, 0, 0);
    ASSERT_NE(area, nullptr);
    std::vector<CGameSprite*> party = MakeParty(3);
    party[0]->AddToArea(area, CPoint(10, 10), 0, 0);
    party[0]->m_nDirection = 6;
    party[1]->AddToArea(area, CPoint(20, 20), 0, 0);
    // party[2] stands nowhere and stays so.
    CGameSprite* outsider = AddCreature();
    m_game->m_lstSavedLocations2.AddTail(new CVasGame::CSavedLocation{CResRef("AR0200"), CPoint(300, 310)});
    m_game->m_lstSavedLocations2.AddTail(new CVasGame::CSavedLocation{CResRef("AR0300"), CPoint(400, 410)});
    EXPECT_EQ(m_game->RestorePartyLocations(outsider->m_id, 1), -1);
    m_app->m_router.ProcessMessages();
    struct Expected {
        int member;
        const char* area;
        CPoint point;
        int32_t facing;
    };
    for (const Expected& e : {Expected{0, "AR0200", {300, 310}, 6}, Expected{1, "AR0300", {400, 410}, 0}}) {
        ASSERT_EQ(party[size_t(e.member)]->m_actionQueue.GetCount(), 1) << e.member;
        const CAIAction* move = party[size_t(e.member)]->m_actionQueue.GetHead();
        EXPECT_EQ(move->m_actionId, 110);
        EXPECT_EQ(move->m_flags & 1, 1);
        EXPECT_EQ(move->m_name1, e.area);
        EXPECT_EQ(move->m_point, e.point);
        EXPECT_EQ(move->m_int1, e.facing);
    }
    EXPECT_EQ(party[2]->m_actionQueue.GetCount(), 0);
    EXPECT_EQ(outsider->m_actionQueue.GetCount(), 0);
    EXPECT_TRUE(m_game->m_lstSavedLocations2.IsEmpty());
}

} // namespace

// A saved list goes to the other players, who replace their own list with
// it; an empty list empties theirs, and a frame cut inside an entry is
// refused.
TEST_F(SavedPartyLocationsTest, TheSavedListReplacesTheOtherPlayersList)
{
    JoinSession(true);
    CGameArea* area = m_game->LoadArea("AR0100", 255, 0, 0);
    ASSERT_NE(area, nullptr);
    std::vector<CGameSprite*> party = MakeParty(2);
    party[0]->m_controllerPlayer = 1;
    party[0]->AddToArea(area, CPoint(100, 200), 0, 0);
    party[1]->AddToArea(area, CPoint(300, 400), 0, 0);
    m_game->SavePartyLocations(1);

    std::string frame;
    const CPtrList& sent = m_app->m_network.GetSentPackets();
    for (POSITION at = sent.GetHeadPosition(); at;) {
        const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetNext(at));
        if (packet->m_major == 'C' && packet->m_minor == CMessageUpdateStoredPartyLocations::kSubtype)
            frame = std::string("\xFF" "C\x78", 3) + std::string(reinterpret_cast<const char*>(packet->m_pData), packet->m_nLength);
    }
    ASSERT_EQ(frame.size(), 3u + 10u + 24u);
    EXPECT_EQ(frame[3 + 8], 2);
    EXPECT_EQ(frame[3 + 9], 1);

    // The receiving side: its second list had another place.
    while (!m_game->m_lstSavedLocations2.IsEmpty())
        delete static_cast<CVasGame::CSavedLocation*>(m_game->m_lstSavedLocations2.RemoveHead());
    m_game->m_lstSavedLocations2.AddTail(new CVasGame::CSavedLocation{CResRef("AR0900"), CPoint(1, 1)});
    auto receive = [](const std::string& bytes) {
        CMessageUpdateStoredPartyLocations message;
        if (!message.Unmarshal(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size())))
            return false;
        message.Run();
        return true;
    };
    ASSERT_TRUE(receive(frame));
    ASSERT_EQ(m_game->m_lstSavedLocations2.GetCount(), 2);
    const auto* second = static_cast<CVasGame::CSavedLocation*>(m_game->m_lstSavedLocations2.GetTail());
    EXPECT_EQ(second->m_area, "AR0100");
    EXPECT_EQ(second->m_position, CPoint(300, 400));

    EXPECT_FALSE(receive(frame.substr(0, frame.size() - 1)));
    EXPECT_EQ(m_game->m_lstSavedLocations2.GetCount(), 2);
    std::string empty = frame.substr(0, 3 + 10);
    empty[3 + 8] = 0;
    empty[3 + 9] = 0;
    ASSERT_TRUE(receive(empty));
    EXPECT_TRUE(m_game->m_lstSavedLocations.IsEmpty());
    EXPECT_EQ(m_game->m_lstSavedLocations2.GetCount(), 2);
    ASSERT_TRUE(receive(empty.replace(3 + 9, 1, 1, '\x01')));
    EXPECT_TRUE(m_game->m_lstSavedLocations2.IsEmpty());
}

// Piles sent to an area that is not loaded wait with the game and join the
// area when it loads: each at its own place without a point, gathered into
// one new container at a point, or into the container already standing at
// the point.
class PendingContainersTest : public AreaLoadingTest {
protected:
    void SetUp() override
    {
        for (const char* item : {"AXE", "BOW", "CAP"})
            Override(std::string(item) + ".itm", datakit::ItemFile(datakit::ItemFileData{}));
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "ARBASE", 8).Text(0x94, "ARBASE", 8);
        datakit::AreaRecord chest = datakit::AreaSectionRecord(datakit::AreaSection::Containers);
        chest.Text(0, "Chest", 32).I16(0x20, 100).I16(0x22, 90).U16(0x24, 2);
        chest.I16(0x38, 90).I16(0x3A, 80).I16(0x3C, 110).I16(0x3E, 100).U16(0x54, 4);
        writer.Section(datakit::AreaSection::Containers, {chest});
        writer.Section(datakit::AreaSection::Vertices,
                       datakit::AreaFileWriter::Vertices({{90, 80}, {110, 80}, {110, 100}, {90, 100}}));
        Override("ARCHEST.ARE", writer.Image());
        AreaLoadingTest::SetUp();
    }
    CGameContainer* Pile(CGameArea* area, const CRect& box, const std::vector<const char*>& items)
    {
        CGameContainer* pile = CGameContainer::CreatePile(area, box);
        for (const char* item : items)
            pile->AddItem(new CItem(CResRef(item)), 1, 0x7FFF, 0);
        area->SortDrawLists();
        return pile;
    }
    std::vector<CGameContainer*> Containers(CGameArea* area)
    {
        m_app->m_router.ProcessMessages();
        area->SortDrawLists();
        std::vector<CGameContainer*> out;
        for (POSITION at = area->m_backList.GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            m_game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(area->m_backList.GetNext(at))),
                                               &object);
            if (auto* container = dynamic_cast<CGameContainer*>(object))
                out.push_back(container);
        }
        return out;
    }
    static std::string Items(CGameContainer* container)
    {
        std::vector<std::string> names;
        for (POSITION at = container->m_items.GetHeadPosition(); at;)
            if (CItem* item = container->m_items.GetNext(at))
                names.emplace_back(item->GetResRef().GetResRefStr().GetString());
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& name : names)
            out += name + ";";
        return out;
    }
};

TEST_F(PendingContainersTest, PilesSentAheadJoinTheAreaWhenItLoads)
{
    CGameArea* from = m_game->LoadArea("AR0100", 255, 0, 0);
    ASSERT_NE(from, nullptr);
    const CPoint first = Pile(from, CRect(96, 96, 113, 109), {"AXE", "BOW"})->m_position;
    const CPoint second = Pile(from, CRect(192, 192, 209, 205), {"CAP"})->m_position;

    // Without a point every pile keeps its place.
    from->MoveGroundPilesToArea("AR0200", CPoint(0, 0));
    ASSERT_EQ(m_game->m_lstPendingTransfer.GetCount(), 2);
    CGameArea* kept = m_game->LoadArea("AR0200", 255, 0, 0);
    ASSERT_NE(kept, nullptr);
    std::vector<CGameContainer*> arrived = Containers(kept);
    ASSERT_EQ(arrived.size(), 2u);
    for (CGameContainer* container : arrived)
        EXPECT_EQ(Items(container), container->m_position == first ? "AXE;BOW;" : "CAP;")
            << container->m_position.x;
    EXPECT_TRUE(arrived[0]->m_position == second || arrived[1]->m_position == second);
    EXPECT_TRUE(m_game->m_lstPendingTransfer.IsEmpty());
    EXPECT_TRUE(m_game->m_sPendingTransferArea.IsEmpty());

    // To a point: the first pile becomes a container there and the others'
    // items join it.
    from->MoveGroundPilesToArea("AR0300", CPoint(300, 240));
    CGameArea* gathered = m_game->LoadArea("AR0300", 255, 0, 0);
    ASSERT_NE(gathered, nullptr);
    arrived = Containers(gathered);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0]->m_position, CPoint(300, 240));
    EXPECT_EQ(Items(arrived[0]), "AXE;BOW;CAP;");
    EXPECT_EQ(m_game->m_nPendingTransferValue, CPoint(0, 0));

    // A container standing at the point takes every item (containers
    // answer the pointer only while a party member leads).
    std::vector<CGameSprite*> party = MakeParty(1);
    m_game->m_group.Add(party[0]->m_id);
    from->MoveGroundPilesToArea("ARCHEST", CPoint(100, 90));
    CGameArea* chestArea = m_game->LoadArea("ARCHEST", 255, 0, 0);
    ASSERT_NE(chestArea, nullptr);
    arrived = Containers(chestArea);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0]->m_scriptName, "Chest");
    EXPECT_EQ(Items(arrived[0]), "AXE;BOW;CAP;");
    m_game->m_group.RemoveAll();
}
