// The travel and game-wide messages between whole machines: a host and one
// client, each with the data-kit areas "AR0100" (loaded) and "AR0200" (on
// disk only), a creature the client controls and one the host controls,
// known on both under the controller's pair. Payloads against the data-kit
// writer, the one line each refused frame leaves, what each message does
// where it runs, and what reaches the other machine.
#include "pellix/app/AppDisplay.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageFactory.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/FrameRefusals.h"
#include "tests/support/GLContext.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"
#include "tools/datakit/WorldMessageWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace message_world_test {

std::string PayloadOf(CMessage& message)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

// The day (0xA8) or night (0xAA) rest-encounter probability an area holds.
int RestValue(const CGameArea& area, bool day)
{
    const size_t at = day ? 0xA8 : 0xAA;
    return area.m_restEncounter.m_bytes[at] | (area.m_restEncounter.m_bytes[at + 1] << 8);
}

int32_t ReadBack(CMessage& message, const std::string& frame)
{
    return message.Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
}

class CMessageWorldTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        // A second area over the same tile map, found on disk by every
        // machine but loaded by none.
        datakit::AreaFileWriter second;
        second.Header().Text(0x08, "ARBASE", 8).Text(0x94, "ARBASE", 8);
        Override("AR0200.ARE", second.Image());
        Override("CHAPTXT1.2DA", datakit::TwoDAWriter().Columns({"VALUE"}).Row("TEXT", {"1"}).Build());
        Override("CAMPAIGN.2DA", datakit::TwoDAWriter()
                                     .Columns({"DESCRIPTION", "ICON", "WORLDMAP", "WORLDSCRIPT", "STARTARE"})
                                     .Row("SIDE", {"12", "3", "*", "*", "SIDESTRT"})
                                     .Build());
        Override("SIDESTRT.2DA", datakit::TwoDAWriter().Columns({"VALUE"}).Row("START_AREA", {"AR0100"}).Build());
        StartMachines(2, true);
        ListEveryone();
        m_guest = Shared(1, CPoint(100, 100));
        m_own = Shared(0, CPoint(160, 100));
        for (int i = 0; i < 2; ++i)
            Game(i).m_bGameInProgress = 1;
    }
    struct Pair {
        CGameSprite* onHost = nullptr;
        CGameSprite* onClient = nullptr;
        CGameSprite* On(int machine) const { return machine == 0 ? onHost : onClient; }
    };
    Pair Shared(int controller, const CPoint& at)
    {
        datakit::CreatureFile file;
        const std::string image = datakit::WriteCreatureFile(file);
        const auto objects = MakeShared(controller, [&](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                        CPoint(0, 0), 0, "");
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], at, 0, 0);
            return creature;
        });
        return {static_cast<CGameSprite*>(objects[0]), static_cast<CGameSprite*>(objects[1])};
    }
    // The pair a creature is known under on every machine.
    datakit::ObjectReference PairOf(const Pair& pair) const
    {
        return {uint32_t(pair.onHost->m_controllerPlayer), uint32_t(pair.onHost->m_controllerObjectId)};
    }
    CScreenWorld& World(int machine) { return *m_apps[machine]->m_pScreenWorld; }
    CVasGame& Game(int machine) { return *m_apps[machine]->m_pGame; }
    CVidDisplay& Vid(int machine) { return m_apps[machine]->GetDisplay()->m_vid; }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    Pair m_guest;
    Pair m_own;
};

// Every class's payload has its wire size and reads back to the same
// payload; without a registered target the classes that need one send
// nothing and the others the null pair. The scroll and the fade are pinned
// against the data-kit writer, the rest probability's day selector at 16.
TEST_F(CMessageWorldTest, PayloadsHaveTheirWireSizesAndReadBack)
{
    Use(0);
    const int32_t own = m_own.onHost->m_id;
    const datakit::ObjectReference pair = PairOf(m_own);

    CMessageStartScroll scroll(CResRef("AR0200"), CPoint(400, 300), CPoint(640, 480), 4, own, own);
    EXPECT_EQ(PayloadOf(scroll),
              datakit::MessagePayload(pair, datakit::StartScrollPayloadRest("AR0200", 400, 300, 640, 480, 4)));
    CMessageFadeColor fade(1, 12, 7, 9, own, own);
    EXPECT_EQ(PayloadOf(fade), datakit::FadeColorPayload(1, 12, 7, 9));
    CMessageSetRestEncounterProbability rest(CResRef("AR0100"), 40, 1, own, own);
    const std::string restBytes = PayloadOf(rest);
    ASSERT_EQ(restBytes.size(), 18u);
    EXPECT_EQ(restBytes[16], 1);
    EXPECT_EQ(restBytes[17], 40);

    struct Case {
        const char* name;
        std::function<CMessage*(int32_t target)> sent;
        std::function<CMessage*()> empty;
        uint32_t size;
        uint32_t sizeUnregistered;
    };
    const Case cases[] = {
        {"escape", [](int32_t t) { return new CMessageEscapeArea(t, t); }, [] { return new CMessageEscapeArea; }, 8,
         8},
        {"stop escape", [](int32_t t) { return new CMessageStopEscapeArea(t, t); },
         [] { return new CMessageStopEscapeArea; }, 8, 8},
        {"rest", [](int32_t t) { return new CMessageSetRestEncounterProbability(CResRef("AR0100"), 5, 0, t, t); },
         [] { return new CMessageSetRestEncounterProbability; }, 18, 0},
        {"current area", [](int32_t t) { return new CMessageSetCurrentArea(CResRef("AR0200"), t, t); },
         [] { return new CMessageSetCurrentArea; }, 15, 15},
        {"encounter", [](int32_t t) { return new CMessageForceRandomEncounter(CResRef("AR0200"), "Exit2", t, t); },
         [] { return new CMessageForceRandomEncounter; }, 15, 15},
        {"campaign", [](int32_t t) { return new CMessageSetCampaign(CResRef("SIDE"), t, t); },
         [] { return new CMessageSetCampaign; }, 8, 8},
        {"area flag", [](int32_t t) { return new CMessageSetAreaFlag(0x30, 1, t, t); },
         [] { return new CMessageSetAreaFlag; }, 13, 0},
        {"cut scene", [](int32_t t) { return new CMessageCutSceneModeStatus(1, t, t); },
         [] { return new CMessageCutSceneModeStatus; }, 9, 0},
        {"reputation", [](int32_t t) { return new CMessageReputationChange(-20, t, t); },
         [] { return new CMessageReputationChange; }, 10, 0},
        {"in cut scene", [](int32_t t) { return new CMessageSetInCutScene(1, t, t); },
         [] { return new CMessageSetInCutScene; }, 12, 0},
        {"scroll", [](int32_t t) { return new CMessageStartScroll(CResRef("AR0200"), {1, 2}, {3, 4}, 5, t, t); },
         [] { return new CMessageStartScroll; }, 32, 0},
        {"fade", [](int32_t t) { return new CMessageFadeColor(0, 5, 0, 0, t, t); },
         [] { return new CMessageFadeColor; }, 4, 4},
        {"text screen", [](int32_t t) { return new CMessageStartTextScreen(CResRef("CHAPTXT1"), t, t); },
         [] { return new CMessageStartTextScreen; }, 17, 17},
        {"time stop", [](int32_t t) { return new CMessageSetTimeStop(90, t, t); },
         [] { return new CMessageSetTimeStop; }, 12, 0},
        {"shake", [](int32_t t) { return new CMessageScreenShake(-3, -10, 7, 1, t, t); },
         [] { return new CMessageScreenShake; }, 5, 5},
        {"save", [](int32_t t) { return new CMessageSaveGame(t, t, 2); }, [] { return new CMessageSaveGame; }, 1, 1},
        {"light cut scene", [](int32_t t) { return new CMessageCutSceneLite(1, t, t); },
         [] { return new CMessageCutSceneLite; }, 9, 0},
    };
    for (const Case& k : cases) {
        std::unique_ptr<CMessage> sent(k.sent(own));
        const std::string payload = PayloadOf(*sent);
        EXPECT_EQ(payload.size(), k.size) << k.name;
        std::unique_ptr<CMessage> received(k.empty());
        ASSERT_EQ(ReadBack(*received, datakit::BareMessageFrame(uint8_t(sent->GetSubtype()), payload)), 1) << k.name;
        EXPECT_EQ(PayloadOf(*received), payload) << k.name;
        std::unique_ptr<CMessage> unregistered(k.sent(9999));
        const std::string lone = PayloadOf(*unregistered);
        EXPECT_EQ(lone.size(), k.sizeUnregistered) << k.name;
        if (lone.size() == k.size && MessageSubtypeHasReference(sent->GetSubtype())) {
            EXPECT_EQ(lone.substr(0, 8), std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8)) << k.name;
        }
    }
}

// Every cut of a valid frame of each class, as the host sends it to the
// client, is refused with one line naming the class; a name length above
// eight is refused too.
TEST_F(CMessageWorldTest, EveryRefusedFrameLeavesOneLine)
{
    Use(1);
    CGameMessenger& messenger = m_apps[1]->m_messenger;
    const datakit::ObjectReference own = PairOf(m_own);
    const struct {
        const char* name;
        uint8_t subtype;
        bool reference;
        std::string rest;
    } frames[] = {
        {"CMessageEscapeArea", 69, true, ""},
        {"CMessageStopEscapeArea", 82, true, ""},
        {"CMessageSetRestEncounterProbability", 109, true, datakit::RestProbabilityPayloadRest("AR0100", 1, 30)},
        {"CMessageSetCurrentArea", 115, true, datakit::ShortNameBytes("AR0100")},
        {"CMessageForceRandomEncounter", 132, false, datakit::ForcedEncounterPayload("AR0200", "Exit2")},
        {"CMessageSetAreaFlag", 142, true, datakit::AreaFlagPayloadRest(0x10, 1)},
        {"CMessageCutSceneModeStatus", 15, true, std::string("\0", 1)},
        {"CMessageReputationChange", 36, true, datakit::ReputationPayloadRest(10)},
        {"CMessageSetInCutScene", 45, true, datakit::Int32Bytes(1)},
        {"CMessageStartScroll", 59, true, datakit::StartScrollPayloadRest("", 10, 10, 20, 20, 0)},
        {"CMessageFadeColor", 73, false, datakit::FadeColorPayload(0, 5, 0, 0)},
        {"CMessageStartTextScreen", 74, true, datakit::ShortNameBytes("CHAPTXT1")},
        {"CMessageSetTimeStop", 85, true, datakit::Int32Bytes(30)},
        {"CMessageScreenShake", 89, false, datakit::ScreenShakePayload(10, 2, 2, 1)},
        {"CMessageSaveGame", 90, false, std::string("\0", 1)},
        {"CMessageCutSceneLite", 123, true, std::string("\0", 1)},
    };
    for (const auto& f : frames) {
        const std::string frame = f.reference ? datakit::MessageFrame(f.subtype, own, f.rest)
                                              : datakit::BareMessageFrame(f.subtype, f.rest);
        EXPECT_TRUE(EveryCutRefusedWithOneLine(messenger, 0, frame, f.name));
    }
    for (const auto& [name, frame] : {
             std::pair<const char*, std::string>{"CMessageSetCurrentArea",
                                                 datakit::MessageFrame(115, own, datakit::ShortNameBytes("AR0100", 9))},
             {"CMessageStartScroll",
              datakit::MessageFrame(59, own, datakit::StartScrollPayloadRest("AR0100", 0, 0, 0, 0, 0, 200))},
             {"CMessageStartTextScreen", datakit::MessageFrame(74, own, datakit::ShortNameBytes("CHAPTXT1", 12))},
         }) {
        LogCapture log;
        EXPECT_FALSE(RunFrame(messenger, 0, frame)) << name;
        EXPECT_TRUE(LoggedOneLine(log, {std::string("Refused 'C' frame ") + name, "length"})) << name;
    }
}

// What the travel messages do where they run.
TEST_F(CMessageWorldTest, TravelMessagesChangeTheirAreasCreaturesAndScreens)
{
    Use(0);
    CVasGame& game = Game(0);
    const int32_t own = m_own.onHost->m_id;

    // The current-area name and the escaping flag of a creature follow the
    // messages; an object that is not a creature keeps its own.
    CMessageSetCurrentArea(CResRef("AR0200"), own, own).Run();
    EXPECT_EQ(m_own.onHost->m_areaName, CResRef("AR0200"));
    CMessageEscapeArea(own, own).Run();
    EXPECT_EQ(m_own.onHost->m_bEscaping, 1);
    CMessageStopEscapeArea(own, own).Run();
    EXPECT_EQ(m_own.onHost->m_bEscaping, 0);

    // A rest probability for an area not loaded changes nothing, also once
    // it is loaded; for a loaded area it sets the day or night value.
    CMessageSetRestEncounterProbability(CResRef("AR0200"), 77, 1, own, own).Run();
    CGameArea* second = game.LoadArea("AR0200", 255, 0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RestValue(*second, true), 0);
    EXPECT_EQ(RestValue(*second, false), 0);
    CMessageSetRestEncounterProbability(CResRef("AR0200"), 33, 0, own, own).Run();
    EXPECT_EQ(RestValue(*second, false), 33);
    EXPECT_EQ(RestValue(*second, true), 0);

    // An area-flag message for a door changes its area's flags; for a spawn
    // point (not a scripted object) nothing.
    auto* door = new CGameDoor;
    uint32_t doorId = 0;
    game.m_objectRegistry.Add(&doorId, door, 0);
    door->m_id = int32_t(doorId);
    door->m_area = m_areas[0];
    CAreaFileSpawnPoint record{};
    record.m_x = 50;
    record.m_y = 50;
    CGameSpawning* spawn = CGameSpawning::Create(m_areas[0], record);
    ASSERT_NE(spawn, nullptr);
    m_areas[0]->SetAreaFlags(0x1);
    CMessageSetAreaFlag(0x30, 1, door->m_id, door->m_id).Run();
    EXPECT_EQ(m_areas[0]->GetAreaFlags(), 0x31u);
    CMessageSetAreaFlag(0x30, 1, spawn->m_id, spawn->m_id).Run();
    CMessageSetAreaFlag(0x11, 0, spawn->m_id, spawn->m_id).Run();
    EXPECT_EQ(m_areas[0]->GetAreaFlags(), 0x31u);
    CMessageSetAreaFlag(0x11, 0, door->m_id, door->m_id).Run();
    EXPECT_EQ(m_areas[0]->GetAreaFlags(), 0x20u);
    door->m_area = nullptr;

    // The forced encounter waits in the world map screen; empty names
    // clear it.
    CScreenWorldMap& map = *m_apps[0]->m_pScreenWorldMap;
    CMessageForceRandomEncounter(CResRef("AR0200"), "Exit2", -1, -1).Run();
    EXPECT_EQ(map.m_destinationArea, CResRef("AR0200"));
    EXPECT_EQ(map.m_sDestinationEntrance, "Exit2");
    CMessageForceRandomEncounter(CResRef(), CString(), -1, -1).Run();
    EXPECT_TRUE(map.IsForcedEncounterArea(CString()));
    EXPECT_TRUE(map.m_sDestinationEntrance.IsEmpty());
}

// The campaign message selects the campaign and loads it: its start table
// becomes the game's.
TEST_F(CMessageWorldTest, TheCampaignMessageSelectsAndLoadsTheCampaign)
{
    Use(1);
    CMessageSetCampaign(CResRef("SIDE"), -1, -1).Run();
    EXPECT_EQ(Game(1).m_bCampaignSet, 1);
    EXPECT_EQ(Game(1).m_sCampaign, "SIDE");
    EXPECT_EQ(Game(1).GetCampaignIcon(), 3);
    CMessageSetCampaign(CResRef("NOSUCH"), -1, -1).Run();
    EXPECT_EQ(Game(1).m_bCampaignSet, 0);
}

// The cut-scene modes, the fade, the shake, the time stop, the scroll and
// the text screen where they run.
TEST_F(CMessageWorldTest, GameWideMessagesChangeTheGameScreensAndDisplay)
{
    Use(0);
    CVasGame& game = Game(0);
    CScreenWorld& world = World(0);
    m_apps[0]->SelectEngine(&world);

    // A cut scene on the host over a paused world screen unpauses it.
    world.m_bPaused = 1;
    CMessageCutSceneModeStatus(1, -1, -1).Run();
    EXPECT_EQ(world.m_bPaused, 0);
    EXPECT_EQ(game.m_nGameInputState, 0x1016E);
    EXPECT_EQ(game.m_bCutSceneMode, 1);
    EXPECT_EQ(game.m_nGameOverDelay, 45);
    EXPECT_EQ(game.m_nDefaultPointer, 4);
    CMessageCutSceneModeStatus(0, -1, -1).Run();
    EXPECT_EQ(game.m_nGameInputState, -1);
    EXPECT_EQ(game.m_bCutSceneMode, 0);
    EXPECT_EQ(world.m_nCutSceneEndDelay, 15);
    // The light cut scene holds the input without the flag; a full cut
    // scene's end leaves its hold.
    world.m_nCutSceneEndDelay = 0;
    CMessageCutSceneLite(1, -1, -1).Run();
    EXPECT_EQ(game.m_nGameInputState, 0x3016E);
    EXPECT_EQ(game.m_bCutSceneMode, 0);
    CMessageCutSceneModeStatus(0, -1, -1).Run();
    EXPECT_EQ(game.m_nGameInputState, 0x3016E);
    CMessageCutSceneLite(0, -1, -1).Run();
    EXPECT_EQ(game.m_nGameInputState, -1);

    // Fades: length 0 reuses the last length; a length byte up to 9 (0
    // too) finishes the fade at once, above it starts from its first level.
    CVidDisplay& vid = Vid(0);
    const struct {
        uint8_t direction, length;
        int level;
        int remembered;
    } fades[] = {
        {0, 5, 5, 5}, {1, 5, 0, 5}, {0, 0, 5, 5}, {1, 12, 12, 12}, {0, 12, 0, 12}, {1, 0, 0, 12}, {0, 0, 12, 12},
    };
    for (const auto& f : fades) {
        CMessageFadeColor(f.direction, f.length, 0, 0, -1, -1).Run();
        EXPECT_EQ(vid.m_nFadeLevel, f.level) << int(f.direction) << " " << int(f.length);
        EXPECT_EQ(vid.m_bFadeDirection, f.direction != 0);
        EXPECT_EQ(CVidDisplay::s_nFadeLength, f.remembered);
    }
    CVidDisplay::s_nFadeLength = 30;
    vid.m_nFadeLevel = 30;

    // A shake without force leaves a running one; with force it restarts.
    CAreaView& view = game.GetVisibleArea()->m_view;
    CMessageScreenShake(20, 4, -4, 1, -1, -1).Run();
    EXPECT_EQ(view.m_bShakeActive, 20);
    EXPECT_EQ(view.m_nShakeY, -4 * 1024);
    CMessageScreenShake(50, 9, 9, 0, -1, -1).Run();
    EXPECT_EQ(view.m_bShakeActive, 20);
    CMessageScreenShake(50, 9, 9, 1, -1, -1).Run();
    EXPECT_EQ(view.m_bShakeActive, 50);
    EXPECT_EQ(view.m_nShakeX, 9 * 1024);

    // Time stops for all but the target.
    const int32_t own = m_own.onHost->m_id;
    CMessageSetTimeStop(90, own, own).Run();
    EXPECT_EQ(game.m_bTimeStop, 90);
    EXPECT_EQ(game.m_nTimeStopTint, 90);
    EXPECT_EQ(game.m_nTimeStopCaster, own);
    EXPECT_EQ(view.m_bRefreshTiles, 1);

    // A scroll naming an area neither loaded nor on disk scrolls the
    // visible area only; one on disk is loaded and shown.
    CGameArea* first = game.GetVisibleArea();
    CMessageStartScroll lost(CResRef("NOAREA"), CPoint(0, 0), CPoint(640, 480), 4, own, own);
    lost.Run();
    EXPECT_EQ(game.GetVisibleArea(), first);
    const CRect& rect = first->m_view.m_viewRect;
    EXPECT_EQ(world.m_lastViewScroll, CPoint(640 - rect.Width() / 2, 480 - rect.Height() / 2));
    CMessageStartScroll(CResRef("AR0200"), CPoint(400, 300), CPoint(640, 480), 4, own, own).Run();
    CGameArea* second = game.GetLoadedArea("AR0200");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(game.GetVisibleArea(), second);

    // The text screen shows on the chapter screen.
    CMessageStartTextScreen(CResRef("CHAPTXT1"), own, own).Run();
    EXPECT_EQ(m_apps[0]->GetActiveEngine(), m_apps[0]->m_pScreenChapter);
    EXPECT_EQ(m_apps[0]->m_pScreenChapter->m_sTextTable, "CHAPTXT1");
}

// A received reputation change is applied under the messenger's guard: it
// raises the stored reputation, clamped at 200, and is not sent on again
// (the host's reputation stays); the game's own change still reaches the
// host.
TEST_F(CMessageWorldTest, AReceivedReputationChangeIsAppliedWithoutBeingSentAgain)
{
    for (const auto& [from, change, to] : {std::tuple{100, 20, 120}, std::tuple{195, 20, 200}, std::tuple{15, -20, 10}}) {
        Game(0).m_nReputation = int16_t(from);
        Game(1).m_nReputation = int16_t(from);
        Use(1);
        const std::string frame =
            datakit::MessageFrame(36, PairOf(m_guest), datakit::ReputationPayloadRest(int16_t(change)));
        ASSERT_TRUE(RunFrame(m_apps[1]->m_messenger, 0, frame));
        EXPECT_EQ(Game(1).m_nReputation, to) << from << " " << change;
        EXPECT_EQ(m_apps[1]->m_messenger.m_bReputationGuard, 0);
        Frames(3);
        EXPECT_EQ(Game(0).m_nReputation, from) << from << " " << change;
    }
    Game(0).m_nReputation = 100;
    Game(1).m_nReputation = 100;
    Use(1);
    // The change travels with the party leader's reference.
    Game(1).m_characters[0] = m_guest.onClient->m_id;
    Game(1).ChangeReputation(10, 0);
    Frames(3);
    EXPECT_EQ(Game(0).m_nReputation, 110);
}

// The host's cut scene reaches the client: its input is held and its
// pointer plain, and its end gives the client's world screen the input
// delay. The host's fade shows on the client's display.
TEST_F(CMessageWorldTest, TheHostsCutSceneAndFadeReachTheClient)
{
    Use(1);
    m_apps[1]->SelectEngine(m_apps[1]->m_pScreenWorld);
    Use(0);
    const int32_t own = m_own.onHost->m_id;
    m_apps[0]->m_router.PostMessage(new CMessageCutSceneModeStatus(1, own, own), 0);
    for (int i = 0; i < 10 && Game(1).m_nGameInputState != 0x1016E; ++i)
        Frame();
    EXPECT_EQ(Game(1).m_nGameInputState, 0x1016E);
    EXPECT_EQ(Game(1).m_bCutSceneMode, 1);
    EXPECT_EQ(Game(1).m_nDefaultPointer, 4);
    EXPECT_EQ(m_apps[1]->m_pCursor->m_nCurrentCursor, 0);

    Use(0);
    m_apps[0]->m_router.PostMessage(new CMessageCutSceneModeStatus(0, own, own), 0);
    for (int i = 0; i < 10 && Game(1).m_nGameInputState != -1; ++i)
        Frame();
    EXPECT_EQ(Game(1).m_nGameInputState, -1);
    EXPECT_EQ(Game(1).m_bCutSceneMode, 0);
    EXPECT_GT(World(1).m_nCutSceneEndDelay, 0);

    Use(0);
    m_apps[0]->m_router.PostMessage(new CMessageFadeColor(1, 5, 0, 0, own, own), 0);
    for (int i = 0; i < 10 && Vid(1).m_nFadeLevel != 0; ++i)
        Frame();
    EXPECT_EQ(Vid(1).m_nFadeLevel, 0);
    EXPECT_TRUE(Vid(1).m_bFadeDirection);
    Use(0);
    m_apps[0]->m_router.PostMessage(new CMessageFadeColor(0, 5, 0, 0, own, own), 0);
    for (int i = 0; i < 10 && Vid(1).m_nFadeLevel != 5; ++i)
        Frame();
    EXPECT_EQ(Vid(1).m_nFadeLevel, 5);
    CVidDisplay::s_nFadeLength = 30;
}

// The fade the host starts is what the client's players see: its area view,
// drawn on a real GL context over a white frame, is black at fade level 0
// and untouched once the fade-in has run its length.
TEST_F(CMessageWorldTest, TheHostsFadeDarkensTheClientsViewOnTheGLContext)
{
    auto gl = std::make_unique<GLContext>(128, 128);
    ASSERT_TRUE(gl->Ok()) << "an OpenGL ES 2 context is required";
    ASSERT_TRUE(StartDrawLayer(128, 128, 128, 128));
    Use(1);
    CAreaView& view = m_areas[1]->m_view;
    CVidDisplay* const before = view.m_pDisplay;
    view.m_pDisplay = &Vid(1);
    const auto drawn = [&] {
        Use(1);
        view.m_viewRect = CRect(0, 0, 128, 128);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        view.DrawWeather(&Vid(1));
        DrawFlush();
        return gl->PixelAt(64, 64) & 0xFFFFFF;
    };
    const int32_t own = m_own.onHost->m_id;
    Use(0);
    m_apps[0]->m_router.PostMessage(new CMessageFadeColor(1, 5, 0, 0, own, own), 0);
    for (int i = 0; i < 10 && Vid(1).m_nFadeLevel != 0; ++i)
        Frame();
    ASSERT_EQ(Vid(1).m_nFadeLevel, 0);
    EXPECT_EQ(drawn(), 0u) << "faded out: the view is covered in black";

    Use(0);
    m_apps[0]->m_router.PostMessage(new CMessageFadeColor(0, 5, 0, 0, own, own), 0);
    for (int i = 0; i < 10 && Vid(1).m_nFadeLevel != CVidDisplay::s_nFadeLength; ++i)
        Frame();
    ASSERT_EQ(Vid(1).m_nFadeLevel, CVidDisplay::s_nFadeLength);
    EXPECT_EQ(drawn(), 0xFFFFFFu) << "faded in: nothing covers the view";

    view.m_pDisplay = before;
    CVidDisplay::s_nFadeLength = 30;
    DrawShutdown();
    gl.reset();
}

// A client's escape reaches the host's copy of its creature; a client's
// save message saves nothing anywhere but the host, and a kind the
// save-name table does not list saves nothing.
TEST_F(CMessageWorldTest, AClientsEscapeReachesTheHostAndItsSaveSavesNothing)
{
    Use(1);
    const int32_t guest = m_guest.onClient->m_id;
    m_apps[1]->m_router.PostMessage(new CMessageEscapeArea(guest, guest), 0);
    // The host's copy takes the flag and, escaping, leaves its area at its
    // next update; the client's own copy is not told again.
    for (int i = 0; i < 10 && m_guest.onHost->m_area != nullptr; ++i)
        Frame();
    EXPECT_EQ(m_guest.onHost->m_area, nullptr);
    EXPECT_EQ(m_guest.onClient->m_area, m_areas[1]);

    Use(1);
    Game(1).m_sLastSaveName = "untouched";
    CMessageSaveGame(guest, guest, 0).Run();
    EXPECT_EQ(Game(1).m_sLastSaveName, "untouched");
    Use(0);
    Game(0).m_sLastSaveName = "untouched";
    CMessageSaveGame(-1, -1, g_saveNameCount).Run();
    EXPECT_EQ(Game(0).m_sLastSaveName, "untouched");
}

} // namespace message_world_test
