// Party characters, the party composition and the session-wide object and
// area notices between whole machines over the session harness: a lobby
// character asked of the host and built on the client, the party the host
// announces, the purge of a loaded game, the refused resource upload and
// the area notice held back during the lobby's game start.
#include "pellix/base/PellixClock.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/script/CAIScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RefusalLog.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/CharacterFrameWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ObjectControlWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace character_data_session_test {

constexpr uint32_t kAnnaName = 0xF00100;

uint32_t Get32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

class CharacterDataSessionTest : public SessionMachinesTest {
protected:
    virtual int MachineCount() const { return 2; }
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::CreatureFile file;
        file.scriptName = "Anna";
        file.name = kAnnaName;
        m_image = datakit::WriteCreatureFile(file);
        // The creature file on every install, and a second area that only
        // an area notice loads.
        Override("ANNA.CRE", m_image);
        datakit::AreaFileWriter area;
        area.Header().Text(0x08, "ARBASE", 8).Text(0x94, "ARBASE", 8);
        Override("AR0200.ARE", area.Image());
        StartMachines(MachineCount(), true);
        ListEveryone();
        // Each machine's string overrides, as a game in progress has them.
        for (int i = 0; i < m_count; ++i) {
            Use(i);
            GameGetStringTable()->m_overrides.Load(nullptr, 0);
        }
    }
    // What the machine queued goes out.
    void Pump(int machine)
    {
        Use(machine);
        m_apps[machine]->m_network.PumpMessages();
    }

    // A creature from the data-kit image on the machine whose turn it is.
    CGameSprite* MakeCreature()
    {
        return CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1),
                                   uint64_t(1) << 32, "ANNA");
    }
    // The host's character of slot 0 with one variable and a name text.
    CGameSprite* HostCharacter()
    {
        Use(0);
        CGameSprite* anna = MakeCreature();
        CVariable seen = {};
        seen.SetName("SEEN_RIVER");
        seen.m_intValue = 7;
        anna->m_pLocalVariables->Add(seen);
        GameGetStringTable()->m_overrides.Set(int32_t(kAnnaName), "Anna Vell");
        anna->SetListType(2);
        EXPECT_EQ(m_apps[0]->m_pGame->SetCharacterSlot(0, anna->m_id), 1);
        return anna;
    }
    // While the client waits, the host answers what it is asked.
    void HostAnswers()
    {
        m_harness->SetTurn(0, [this] {
            const int back = m_current;
            Use(0);
            m_apps[0]->m_messenger.ServiceBlockingMessages();
            Use(back);
        });
    }
    std::vector<std::string> SentTo(uint32_t from, uint32_t to, char major, char minor) const
    {
        std::vector<std::string> frames;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && frame.to == to && frame.bytes.size() >= 3 && frame.bytes[1] == major
                && frame.bytes[2] == minor)
                frames.push_back(frame.bytes);
        return frames;
    }
    std::vector<std::string> SentFrames(uint32_t from, char major, char minor) const
    {
        std::vector<std::string> frames;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && frame.bytes.size() >= 3 && frame.bytes[1] == major && frame.bytes[2] == minor)
                frames.push_back(frame.bytes);
        return frames;
    }
    bool Dispatch(int machine, int fromSlot, const std::string& frame)
    {
        Use(machine);
        return m_apps[machine]->m_messenger.DispatchFrame(fromSlot, reinterpret_cast<const uint8_t*>(frame.data()),
                                                          uint32_t(frame.size()));
    }
    CGameSprite* SlotCreature(int machine, int slot)
    {
        Use(machine);
        CGameObject* object = nullptr;
        const int32_t id = m_apps[machine]->m_pGame->GetCharacterSlotId(slot);
        if (id == -1 || m_apps[machine]->m_pGame->m_objectRegistry.GetShared(uint32_t(id), &object) != 0)
            return nullptr;
        return dynamic_cast<CGameSprite*>(object);
    }

    std::string m_image;
};

TEST_F(CharacterDataSessionTest, AClientAsksForACharacterAndHoldsTheHostsCharacter)
{
    HostCharacter();
    HostAnswers();
    Use(1);
    ASSERT_TRUE(m_apps[1]->m_messenger.RequestCharacterData(CString("player1"), 0, 1));
    m_harness->SetTurn(0, nullptr);

    CGameSprite* copy = SlotCreature(1, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->m_scriptName, "Anna");
    const CVariable* seen = copy->m_pLocalVariables->Find("SEEN_RIVER");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->m_intValue, 7);
    EXPECT_EQ(copy->GetListType(), 2);
    EXPECT_EQ(copy->m_baseStats.m_name, 0xF0000Du) << "the lobby reference of slot 0";
    CString text;
    ASSERT_TRUE(GameGetStringTable()->m_overrides.Fetch(0xF0000D, text));
    EXPECT_STREQ(text.GetString(), "Anna Vell");

    // The frame as the writer lays it out: the image right after the
    // record, its offset 355 from the first payload byte.
    const std::vector<std::string> sent = SentFrames(1, 'P', 'd');
    ASSERT_EQ(sent.size(), 1u);
    const std::string& frame = sent[0];
    EXPECT_EQ(Get32(frame, 6 + 4), 355u);
    const uint32_t imageSize = Get32(frame, 6 + 8);
    datakit::CharacterFrame expected;
    expected.entry = frame.substr(6, 352);
    expected.image = frame.substr(358, imageSize);
    expected.variables = {{"SEEN_RIVER", 0, 7}};
    expected.nameText = "Anna Vell";
    expected.listType = 2;
    EXPECT_EQ(frame, datakit::CharacterDataFrame(expected));
}

TEST_F(CharacterDataSessionTest, TheHostHandsEveryCharacterToThePlayersAndAClientOnlyItsOwn)
{
    HostCharacter();
    Use(0);
    m_apps[0]->m_messenger.SendAllCharacterData(1, 0, 0);
    Frame();
    Frame();
    CGameSprite* copy = SlotCreature(1, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->m_scriptName, "Anna");
    EXPECT_EQ(copy->m_pLocalVariables->Find("SEEN_RIVER")->m_intValue, 7);

    // The client's copy belongs to the host: the client sends nothing.
    const size_t sent = SentFrames(2, 'P', 'd').size();
    Use(1);
    m_apps[1]->m_messenger.SendAllCharacterData(1, 0, 0);
    Pump(1);
    EXPECT_EQ(SentFrames(2, 'P', 'd').size(), sent);
}

TEST_F(CharacterDataSessionTest, ADamagedCharacterFrameIsRefusedWithOneLine)
{
    HostCharacter();
    Use(0);
    ASSERT_TRUE(m_apps[0]->m_messenger.SendCharacterData(CString("player2"), 0, 1));
    Pump(0);
    const std::string frame = SentFrames(1, 'P', 'd').at(0);
    const uint32_t imageSize = Get32(frame, 6 + 8);
    datakit::CharacterFrame good;
    good.entry = frame.substr(6, 352);
    good.image = frame.substr(358, imageSize);
    good.variables = {{"SEEN_RIVER", 0, 7}};
    good.nameText = "Anna Vell";

    // Every cut of the whole frame.
    for (size_t length = 3; length < frame.size(); ++length) {
        LogCapture log;
        EXPECT_FALSE(Dispatch(1, 0, frame.substr(0, length))) << length;
        EXPECT_TRUE(LoggedOneLine(log, {"'P','d'"})) << "cut of " << length;
    }
    EXPECT_EQ(SlotCreature(1, 0), nullptr) << "nothing was built from a damaged frame";

    struct Case {
        const char* what;
        datakit::CharacterFrame frame;
    };
    std::vector<Case> cases;
    cases.push_back({"image offset past the end", good});
    cases.back().frame.imageOffset = 0x7FFFFFF0;
    // Inside the frame but not where the image follows the record: the
    // variables would be read from the image's bytes.
    cases.push_back({"image offset inside the frame but elsewhere", good});
    cases.back().frame.imageOffset = 355 + 4;
    cases.back().frame.imageSize = imageSize - 4;
    cases.push_back({"image size past the end", good});
    cases.back().frame.imageSize = imageSize + 200;
    cases.push_back({"empty image", good});
    cases.back().frame.imageSize = 0;
    cases.push_back({"variable count beyond the frame", good});
    cases.back().frame.variableCount = 900;
    cases.push_back({"name text beyond the frame", good});
    cases.back().frame.nameLength = 0xFFFFFF00u;
    cases.push_back({"a slot outside 0-5", good});
    cases.back().frame.slot = 6;
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Dispatch(1, 0, datakit::CharacterDataFrame(c.frame))) << c.what;
        EXPECT_TRUE(LoggedOneLine(log, {"'P','d'"})) << c.what;
    }
    EXPECT_EQ(SlotCreature(1, 0), nullptr);
    // The same bytes whole are taken.
    EXPECT_TRUE(Dispatch(1, 0, datakit::CharacterDataFrame(good)));
    EXPECT_NE(SlotCreature(1, 0), nullptr);
}

TEST_F(CharacterDataSessionTest, AnEmptySlotIsClearedAndAClientWithTheSlotInPlayAsksAgain)
{
    HostCharacter();
    HostAnswers();
    Use(1);
    ASSERT_TRUE(m_apps[1]->m_messenger.RequestCharacterData(CString("player1"), 0, 1));
    m_harness->SetTurn(0, nullptr);
    ASSERT_NE(SlotCreature(1, 0), nullptr);

    Settings(1).m_characterStatus[0] = CSessionSettings::kStatusInPlay;
    datakit::CharacterFrame empty;
    empty.hasCharacter = false;
    const size_t asked = SentFrames(2, 'P', 'D').size();
    EXPECT_TRUE(Dispatch(1, 0, datakit::CharacterDataFrame(empty)));
    EXPECT_EQ(SlotCreature(1, 0), nullptr);
    Pump(1);
    const std::vector<std::string> requests = SentFrames(2, 'P', 'D');
    ASSERT_EQ(requests.size(), asked + 1) << "the client asks the host again";
    EXPECT_EQ(requests.back(), datakit::CharacterDataRequestFrame(0));

    // The host takes a slot's character only from its controller.
    Settings(0).m_characterStatus[0] = CSessionSettings::kStatusInPlay;
    Settings(0).m_characterControllers[0] = 1;
    {
        LogCapture log;
        EXPECT_FALSE(Dispatch(0, 1, datakit::CharacterDataFrame(empty)));
        EXPECT_TRUE(LoggedOneLine(log, {"'P','d'", "controlled by player 1"}));
    }
    EXPECT_NE(SlotCreature(0, 0), nullptr);
    // From the controller an empty answer empties the slot and its status.
    Settings(0).m_characterControllers[0] = 2;
    EXPECT_TRUE(Dispatch(0, 1, datakit::CharacterDataFrame(empty)));
    EXPECT_EQ(SlotCreature(0, 0), nullptr);
    EXPECT_EQ(Settings(0).GetCharacterStatus(0), CSessionSettings::kStatusEmpty);

    // The controller's character fills the host's slot, marked as received.
    const std::string full = SentFrames(1, 'P', 'd').at(0);
    EXPECT_TRUE(Dispatch(0, 1, full));
    CGameSprite* received = SlotCreature(0, 0);
    ASSERT_NE(received, nullptr);
    EXPECT_STREQ(received->m_scriptName, "Anna");
    EXPECT_EQ(Settings(0).GetCharacterStatus(0), CSessionSettings::kStatusInPlay) << "a status of kind 11";
    EXPECT_EQ(received->m_baseStats.m_name, 0xF0000Du);
}

TEST_F(CharacterDataSessionTest, TheHostsPartyReachesTheClientAndUnknownPairsStayEmpty)
{
    std::vector<CGameObject*> shared = MakeShared(0, [this](int) -> CGameObject* { return MakeCreature(); });
    Use(0);
    const int32_t hostId = shared[0]->m_id;
    const int32_t characters[6] = {hostId, -1, -1, -1, -1, -1};
    ASSERT_EQ(m_apps[0]->m_pGame->ApplyPartyComposition(characters, 0, nullptr), 1);
    Frame();
    Frame();
    EXPECT_EQ(m_apps[1]->m_pGame->m_characters[0], shared[1]->m_id);

    // A pair the client does not know becomes an empty slot.
    std::string pairs = datakit::LittleEndian32(1) + datakit::LittleEndian32(uint32_t(hostId));
    pairs += datakit::LittleEndian32(1) + datakit::LittleEndian32(0x7777);
    for (int slot = 2; slot < 6; ++slot)
        pairs += datakit::LittleEndian32(0) + datakit::LittleEndian32(0xFFFFFFFFu);
    const std::string state = std::string("\xFFpA", 3) + pairs + std::string("\x00", 1);
    EXPECT_TRUE(Dispatch(1, 0, state));
    EXPECT_EQ(m_apps[1]->m_pGame->m_characters[0], shared[1]->m_id);
    EXPECT_EQ(m_apps[1]->m_pGame->m_characters[1], -1);

    struct Case {
        const char* what;
        int machine, from;
        std::string frame;
    };
    const Case refused[] = {
        {"a party state from a client's slot", 0, 1, state},
        {"further pairs beyond the frame", 1, 0, std::string("\xFFpA", 3) + pairs + std::string("\x03", 1)},
        {"six pairs cut short", 1, 0, state.substr(0, 40)},
    };
    for (const Case& c : refused) {
        LogCapture log;
        EXPECT_FALSE(Dispatch(c.machine, c.from, c.frame)) << c.what;
        EXPECT_TRUE(LoggedOneLine(log, {"'p','A'"})) << c.what;
    }
    EXPECT_EQ(m_apps[1]->m_pGame->m_characters[0], shared[1]->m_id);
}

TEST_F(CharacterDataSessionTest, AClientsPartyChangeGoesThroughTheHostToEveryMachine)
{
    std::vector<CGameObject*> shared = MakeShared(1, [this](int) -> CGameObject* { return MakeCreature(); });
    // The client's own creature joins its party; the host applies the
    // request and announces the party back.
    Use(1);
    m_apps[1]->m_pGame->m_characters[2] = shared[1]->m_id;
    ASSERT_TRUE(m_apps[1]->m_messenger.SendPartyRequest());
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(m_apps[0]->m_pGame->m_characters[2], shared[0]->m_id);
    EXPECT_EQ(SentFrames(2, 'p', 'R').size(), 1u);
    EXPECT_GE(SentFrames(1, 'p', 'A').size(), 1u);
    EXPECT_EQ(m_apps[1]->m_pGame->m_characters[2], shared[1]->m_id);
}

TEST_F(CharacterDataSessionTest, APurgeEmptiesTheClientsRegistryAndMap)
{
    std::vector<CGameObject*> shared = MakeShared(0, [this](int) -> CGameObject* { return MakeCreature(); });
    const uint32_t remote = uint32_t(shared[0]->m_id);
    const uint32_t copyId = uint32_t(shared[1]->m_id);
    Use(0);
    ASSERT_TRUE(m_apps[0]->m_messenger.SendObjectPurge());
    Frame();
    Frame();
    Use(1);
    uint32_t local = 0;
    EXPECT_EQ(m_apps[1]->m_pGame->m_remoteObjects.Find(1, remote, &local), 0);
    CGameObject* object = nullptr;
    EXPECT_NE(m_apps[1]->m_pGame->m_objectRegistry.GetShared(copyId, &object), 0);
    // The host keeps its own.
    Use(0);
    EXPECT_EQ(m_apps[0]->m_pGame->m_objectRegistry.GetShared(remote, &object), 0);
    Use(1);
    EXPECT_FALSE(m_apps[1]->m_messenger.SendObjectPurge()) << "only the host purges";
}

TEST_F(CharacterDataSessionTest, AnUploadIsRefusedAndNoAreaNoticeLeavesDuringTheGameStart)
{
    LogCapture log;
    const std::string upload = std::string("\xFFRC\x06", 4) + "BADSCR" + datakit::LittleEndian32(1010)
        + datakit::LittleEndian32(2) + "xy";
    EXPECT_FALSE(Dispatch(0, 1, upload));
    EXPECT_TRUE(LoggedOneLine(log, {"'R','C'", "uploads"}));

    Use(0);
    m_apps[0]->m_pScreenMultiPlayer->m_bStartingGame = 1;
    EXPECT_FALSE(m_apps[0]->m_messenger.SendLoadArea("AR0100", 1010, 0));
    m_apps[0]->m_pScreenMultiPlayer->m_bStartingGame = 0;
    Pump(0);
    EXPECT_TRUE(SentFrames(1, 'R', 'S').empty());
    EXPECT_TRUE(m_apps[0]->m_messenger.SendLoadArea("AR0100", 1010, 0));
    Pump(0);
    EXPECT_EQ(SentFrames(1, 'R', 'S').size(), 1u);
}

// A creature made during play on a client is built on the host under the
// client's pair, and goes there when the client deletes it.
TEST_F(CharacterDataSessionTest, ACreatureMadeOnAClientAppearsOnTheHostAndLeavesWithItsDeletion)
{
    Use(1);
    CGameSprite* summoned = MakeCreature();
    ASSERT_NE(summoned, nullptr);
    summoned->SetResRef(CResRef("ANNA")); // as one summoned from its file
    const uint32_t remote = uint32_t(summoned->m_id);
    summoned->AddToArea(m_areas[1], CPoint(200, 130), 0, 0);
    Pump(1);
    Frame();
    Frame();
    ASSERT_EQ(SentTo(2, 1, 'O', 'A').size(), 1u);
    Use(0);
    uint32_t id = 0;
    ASSERT_TRUE(m_apps[0]->m_pGame->m_remoteObjects.Find(2, remote, &id));
    CGameObject* object = nullptr;
    ASSERT_EQ(m_apps[0]->m_pGame->m_objectRegistry.GetShared(id, &object), CGameObjectRegistry::kSuccess);
    auto* built = dynamic_cast<CGameSprite*>(object);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->m_area, m_areas[0]);
    EXPECT_STREQ(built->m_scriptName, "Anna");
    EXPECT_TRUE(SentFrames(1, 'O', 'A').empty()) << "the host does not announce it back";

    // Its time is up: it leaves for good.
    Use(1);
    summoned->m_bDeleteOnLeave = 1;
    summoned->RemoveFromArea();
    Pump(1);
    Frame();
    Frame();
    EXPECT_EQ(SentTo(2, 1, 'O', 'd').size(), 1u);
    Use(0);
    EXPECT_FALSE(m_apps[0]->m_pGame->m_remoteObjects.Find(2, remote, &id));
    CGameObject* gone = nullptr;
    EXPECT_NE(m_apps[0]->m_pGame->m_objectRegistry.GetShared(id, &gone), CGameObjectRegistry::kSuccess);
}

// An area notice loads the area on a client, which fetches the host's file;
// a notice of any other type loads nothing.
TEST_F(CharacterDataSessionTest, AnAreaNoticeLoadsTheAreaOnAClientAndOtherTypesNothing)
{
    auto notice = [](int32_t type, const std::string& name) {
        return std::string("\xFFRS", 3) + datakit::LittleEndian32(uint32_t(type)) + datakit::LittleEndian32(0) + name;
    };
    HostAnswers();
    EXPECT_FALSE(Dispatch(1, 0, notice(1011, "AR0200")));
    EXPECT_EQ(m_apps[1]->m_pGame->GetLoadedArea("AR0200"), nullptr);
    EXPECT_TRUE(SentTo(2, 1, 'R', 'D').empty());
    EXPECT_TRUE(Dispatch(1, 0, notice(1010, "AR0200")));
    m_harness->SetTurn(0, nullptr);
    EXPECT_NE(m_apps[1]->m_pGame->GetLoadedArea("AR0200"), nullptr);
    EXPECT_EQ(SentTo(2, 1, 'R', 'D').size(), 1u) << "the client asked the host for the file";
}

} // namespace character_data_session_test

namespace character_data_session_test {

// Character updates during play: the host controls slot 0, the client holds
// the copy it was given in the lobby.
class CharacterUpdateSessionTest : public CharacterDataSessionTest {
protected:
    CGameSprite* CopyOnTheClient()
    {
        CGameSprite* anna = HostCharacter();
        HostAnswers();
        Use(1);
        EXPECT_TRUE(m_apps[1]->m_messenger.RequestCharacterData(CString("player1"), 0, 1));
        m_harness->SetTurn(0, nullptr);
        for (int i = 0; i < m_count; ++i)
            Settings(i).m_characterControllers[0] = 1;
        return anna;
    }
    // Slot 0's character on every machine, controlled by one: the real one
    // there, copies known under its pair elsewhere; `adjust` tells them
    // apart before they take the slot.
    std::vector<CGameSprite*> SlotZeroEverywhere(int controller, const std::function<void(int, CGameSprite*)>& adjust)
    {
        const std::vector<CGameObject*> objects = MakeShared(controller, [&](int machine) -> CGameObject* {
            CGameSprite* creature = MakeCreature();
            adjust(machine, creature);
            EXPECT_EQ(m_apps[machine]->m_pGame->SetCharacterSlot(0, creature->m_id), 1);
            return creature;
        });
        std::vector<CGameSprite*> out;
        for (int i = 0; i < m_count; ++i) {
            Settings(i).m_characterControllers[0] = controller + 1;
            out.push_back(static_cast<CGameSprite*>(objects[size_t(i)]));
        }
        return out;
    }
    // The host's 'P','u' of slot 0 as the client gets it.
    std::string HostUpdateFrame()
    {
        Use(0);
        EXPECT_TRUE(m_apps[0]->m_messenger.SendCharacterUpdate(CString("player2"), 0, 1));
        Pump(0);
        const std::vector<std::string> sent = SentFrames(1, 'P', 'u');
        return sent.empty() ? std::string() : sent.back();
    }
    // The writer's frame with the record, image and statistics of a sent one.
    static datakit::CharacterFrame Expected(const std::string& frame, uint32_t recordAt)
    {
        datakit::CharacterFrame expected;
        expected.statistics = frame.substr(6, 752);
        expected.entry = frame.substr(recordAt, 352);
        expected.image = frame.substr(recordAt + 352, Get32(frame, recordAt + 8));
        return expected;
    }
};

TEST_F(CharacterUpdateSessionTest, TheUpdateFrameLaysOutAsTheWriterDoes)
{
    // A member with nothing extra: V = 0, "None", I = 0, T = 0.
    Use(0);
    CGameSprite* plain = MakeCreature();
    ASSERT_EQ(m_apps[0]->m_pGame->SetCharacterSlot(0, plain->m_id), 1);
    std::string frame = HostUpdateFrame();
    ASSERT_FALSE(frame.empty());
    // Record at payload offset 13 + 752 + 4 ("None"): frame offset 772.
    EXPECT_EQ(Get32(frame, 772 + 4), 1121u);
    datakit::CharacterFrame expected = Expected(frame, 772);
    expected.animation = plain->m_animationId;
    EXPECT_EQ(frame, datakit::CharacterUpdateFrame(expected));

    // Two variables, the script "GUARD", three icons and a name text.
    CVariable seen = {};
    seen.SetName("SEEN_RIVER");
    seen.m_intValue = 7;
    plain->m_pLocalVariables->Add(seen);
    CVariable met = {};
    met.SetName("MET_GUARD");
    met.m_intValue = 3;
    plain->m_pLocalVariables->Add(met);
    plain->SetScript(5, new CAIScript(CResRef("GUARD"), false));
    for (int32_t icon : {4, 9, 12})
        plain->AddPortraitIcon(icon);
    plain->m_baseStats.m_name = kAnnaName;
    GameGetStringTable()->m_overrides.Set(int32_t(kAnnaName), "Anna Vell");
    plain->SetListType(2);
    frame = HostUpdateFrame();
    ASSERT_FALSE(frame.empty());
    // 13 + 752 + 2 x 84 + 5 + 3 x 4 + 352 = 1302; the record at 3 + 950.
    EXPECT_EQ(Get32(frame, 953 + 4), 1302u);
    expected = Expected(frame, 953);
    expected.animation = plain->m_animationId;
    // The variables in the order the creature exports them.
    for (size_t at = 760; at < 760 + 2 * 84; at += 84)
        expected.variables.push_back(frame.compare(at, 10, "SEEN_RIVER") == 0 ? datakit::CharacterVariable{"SEEN_RIVER", 0, 7}
                                                                               : datakit::CharacterVariable{"MET_GUARD", 0, 3});
    expected.script = "GUARD";
    expected.icons = {4, 9, 12};
    expected.nameText = "Anna Vell";
    expected.listType = 2;
    EXPECT_EQ(frame, datakit::CharacterUpdateFrame(expected));
}

TEST_F(CharacterUpdateSessionTest, AnUpdateRebuildsTheCopyUnderTheSameIdWithTheControllersState)
{
    CGameSprite* anna = CopyOnTheClient();
    CGameSprite* copy = SlotCreature(1, 0);
    ASSERT_NE(copy, nullptr);
    const int32_t copyId = copy->m_id;

    // The host's character changes after the lobby.
    Use(0);
    CVariable met = {};
    met.SetName("MET_GUARD");
    met.m_intValue = 3;
    anna->m_pLocalVariables->Add(met);
    anna->m_derivedStats.Block().m_maxHitPoints = 91;
    anna->SetScript(5, new CAIScript(CResRef("GUARD"), false));
    for (int32_t icon : {4, 9})
        anna->AddPortraitIcon(icon);
    anna->SetListType(3);

    // The client asks the controller and holds the answer before the call
    // returns.
    HostAnswers();
    Use(1);
    m_apps[1]->m_messenger.RequestCharacterUpdates(0, 0, 0, 0);
    m_harness->SetTurn(0, nullptr);
    EXPECT_EQ(SentFrames(2, 'P', 'U').size(), 1u);

    CGameSprite* updated = SlotCreature(1, 0);
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(updated->m_id, copyId) << "the same object id";
    EXPECT_EQ(std::memcmp(&updated->m_derivedStats.Block(), &anna->m_derivedStats.Block(), 752), 0);
    ASSERT_NE(updated->m_pLocalVariables->Find("MET_GUARD"), nullptr);
    EXPECT_EQ(updated->m_pLocalVariables->Find("MET_GUARD")->m_intValue, 3);
    EXPECT_EQ(updated->m_pLocalVariables->Find("SEEN_RIVER")->m_intValue, 7);
    EXPECT_EQ(updated->m_animationId, anna->m_animationId);
    ASSERT_NE(updated->m_scripts[4], nullptr);
    EXPECT_TRUE(updated->m_scripts[4]->m_resRef == "GUARD");
    ASSERT_EQ(updated->m_portraitIcons.size(), 2u);
    EXPECT_EQ(updated->m_portraitIcons[0].m_id, 4);
    EXPECT_EQ(updated->m_portraitIcons[1].m_id, 9);
    EXPECT_EQ(updated->GetListType(), 3);
    CString text;
    ASSERT_TRUE(GameGetStringTable()->m_overrides.Fetch(updated->m_baseStats.m_name, text));
    EXPECT_STREQ(text.GetString(), "Anna Vell");
    Pump(1);
    EXPECT_TRUE(SentFrames(2, 'O', 'A').empty()) << "a creature built from an update is not announced back";
}

TEST_F(CharacterUpdateSessionTest, AnUpdateOfACharacterControlledHereChangesNothing)
{
    CGameSprite* anna = CopyOnTheClient();
    const std::string frame = HostUpdateFrame();
    ASSERT_FALSE(frame.empty());
    // A client's different idea of the host's character: another list, an
    // icon and a variable. Record at 3 + 13 + 752 + 84 + 4.
    datakit::CharacterFrame other = Expected(frame, 856);
    other.variables = {{"SEEN_RIVER", 0, 1}};
    other.icons = {4};
    other.listType = 5;
    const size_t icons = anna->m_portraitIcons.size();
    EXPECT_TRUE(Dispatch(0, 1, datakit::CharacterUpdateFrame(other)));
    EXPECT_EQ(SlotCreature(0, 0), anna);
    EXPECT_EQ(anna->GetListType(), 2);
    EXPECT_EQ(anna->m_portraitIcons.size(), icons);
    EXPECT_EQ(anna->m_pLocalVariables->Find("SEEN_RIVER")->m_intValue, 7);
    // The same frame does change the client's copy, which the host controls.
    EXPECT_TRUE(Dispatch(1, 0, datakit::CharacterUpdateFrame(other)));
    EXPECT_EQ(SlotCreature(1, 0)->GetListType(), 5);
}

TEST_F(CharacterUpdateSessionTest, ADamagedUpdateFrameIsRefusedWithOneLine)
{
    CopyOnTheClient();
    const std::string frame = HostUpdateFrame();
    ASSERT_FALSE(frame.empty());
    const int32_t copyId = SlotCreature(1, 0)->m_id;
    for (size_t length = 3; length < frame.size(); ++length) {
        LogCapture log;
        EXPECT_FALSE(Dispatch(1, 0, frame.substr(0, length))) << length;
        EXPECT_TRUE(LoggedOneLine(log, {"'P','u'"})) << "cut of " << length;
    }
    // Record at 3 + 13 + 752 + 84 + 4 ("None").
    const datakit::CharacterFrame good = [&] {
        datakit::CharacterFrame f = Expected(frame, 856);
        f.variables = {{"SEEN_RIVER", 0, 7}};
        f.nameText = "Anna Vell";
        f.listType = 2;
        return f;
    }();
    struct Case {
        const char* what;
        datakit::CharacterFrame frame;
    };
    std::vector<Case> cases;
    cases.push_back({"image offset past the end", good});
    cases.back().frame.imageOffset = 0x7FFFFFF0;
    cases.push_back({"image size past the end", good});
    cases.back().frame.imageSize = uint32_t(good.image.size()) + 200;
    cases.push_back({"variable count beyond the frame", good});
    cases.back().frame.variableCount = 900;
    cases.push_back({"icon count beyond the frame", good});
    cases.back().frame.icons.assign(1, 4);
    cases.push_back({"script name of 9 bytes", good});
    cases.back().frame.script = "GUARDSMAN";
    cases.push_back({"name text beyond the frame", good});
    cases.back().frame.nameLength = 0xFFFFFF00u;
    cases.push_back({"a slot outside 0-5", good});
    cases.back().frame.slot = 6;
    std::string iconsBeyond = datakit::CharacterUpdateFrame(cases[3].frame);
    // The icon count says 4000 where one icon follows.
    iconsBeyond[3 + 13 + 752 + 84 + 4 - 2] = char(0xA0);
    iconsBeyond[3 + 13 + 752 + 84 + 4 - 1] = char(0x0F);
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string bytes = i == 3 ? iconsBeyond : datakit::CharacterUpdateFrame(cases[i].frame);
        LogCapture log;
        EXPECT_FALSE(Dispatch(1, 0, bytes)) << cases[i].what;
        EXPECT_TRUE(LoggedOneLine(log, {"'P','u'"})) << cases[i].what;
    }
    EXPECT_EQ(SlotCreature(1, 0)->m_id, copyId);
    EXPECT_TRUE(Dispatch(1, 0, datakit::CharacterUpdateFrame(good))) << "the same bytes whole are taken";
}

TEST_F(CharacterUpdateSessionTest, TheHostAsksASilentControllerFourTimesThenDropsIt)
{
    // The host's copy of slot 0 belongs to the client, which stays silent;
    // every turn of the client moves the shared clock on by 10 ms (a send
    // and a wait step each take several turns here, so an interval may end
    // a little late).
    HostCharacter();
    for (int i = 0; i < m_count; ++i)
        Settings(i).m_characterControllers[0] = 2;
    PellixFreezeTicks(m_now);
    m_harness->SetTurn(1, [] { PellixAdvanceTicks(10); });
    Use(0);
    const uint32_t started = PellixGetTicks();
    m_apps[0]->m_messenger.RequestCharacterUpdates(1, 0, 0, 0);
    m_harness->SetTurn(1, nullptr);
    EXPECT_EQ(SentFrames(1, 'P', 'U').size(), 4u) << "asked at 0, 8, 16 and 24 seconds";
    EXPECT_GE(PellixGetTicks() - started, 32000u);
    EXPECT_LT(PellixGetTicks() - started, 34000u) << "dropped at the fourth silence";
    EXPECT_FALSE(m_apps[0]->m_network.IsPlayerSlotActive(1)) << "the silent player was dropped";
}

TEST_F(CharacterUpdateSessionTest, AClientAsksASilentHostWithoutEndUntilTheHostGoes)
{
    // The host controls slot 0 and stays silent; each of its turns moves the
    // clock on by a second. After six requests (40 seconds) the host closes
    // its session, and only that ends the client's wait.
    HostCharacter();
    for (int i = 0; i < m_count; ++i)
        Settings(i).m_characterControllers[0] = 1;
    PellixFreezeTicks(m_now);
    Use(1);
    CGameSprite* copy = MakeCreature();
    ASSERT_EQ(m_apps[1]->m_pGame->SetCharacterSlot(0, copy->m_id), 1);
    bool closed = false;
    bool forced = false;
    int turnsAfterClose = 0;
    m_harness->SetTurn(0, [&] {
        PellixAdvanceTicks(1000);
        const int back = m_current;
        if (!closed && SentFrames(2, 'P', 'U').size() == 6) {
            Use(0);
            m_apps[0]->m_network.CloseSession();
            closed = true;
        } else if (closed && ++turnsAfterClose > 100 && !forced) {
            // The close did not end the wait: leave, so that the test ends
            // and fails rather than spin.
            Use(1);
            m_apps[1]->m_network.LeaveSession(1);
            forced = true;
        }
        Use(back);
    });
    m_apps[1]->m_messenger.RequestCharacterUpdates(1, 0, 0, 0);
    m_harness->SetTurn(0, nullptr);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(forced) << "the host's close ended the wait";
    EXPECT_EQ(SentFrames(2, 'P', 'U').size(), 6u) << "still asking after 40 seconds, never dropping";
    EXPECT_FALSE(m_apps[1]->m_network.IsMultiplayer()) << "the client's session closed with the host's";
}

// Two machines that wait for each other both finish: each one's wait
// answers the other's request.
TEST_F(CharacterUpdateSessionTest, TwoMachinesWaitingOnEachOtherBothFinish)
{
    SlotZeroEverywhere(1, [](int machine, CGameSprite* creature) { creature->SetListType(machine == 1 ? 5 : 2); });

    // The client has asked the host for an area file and waits for it; the
    // host asks the client for its character and waits for that.
    ASSERT_TRUE(m_apps[1]->m_messenger.RequestResource("AR0100", 1010, 1, 0, 0));
    // The host's bar shows its text while it waits.
    const CLoadingProgress& bar = m_apps[0]->m_loadingProgress;
    int32_t textSeen = 0;
    m_harness->SetTurn(1, [&] {
        if (bar.m_bytesA[0])
            textSeen = bar.m_nValues[CLoadingProgress::kText];
        const int back = m_current;
        Use(1);
        m_apps[1]->m_messenger.ServiceBlockingMessages();
        Use(back);
    });
    Use(0);
    m_apps[0]->m_loadingProgress.m_nValues[CLoadingProgress::kDone] = 1234;
    m_apps[0]->m_messenger.RequestCharacterUpdates(0, 0, 1, 0);
    m_harness->SetTurn(1, nullptr);
    EXPECT_EQ(textSeen, 0xF001F4);
    EXPECT_EQ(bar.m_bytesA[0], 0) << "the bar is off afterwards";
    EXPECT_EQ(bar.m_nValues[CLoadingProgress::kDone], 0) << "and its counter reset";
    ASSERT_NE(SlotCreature(0, 0), nullptr);
    EXPECT_EQ(SlotCreature(0, 0)->GetListType(), 5) << "the host holds the client's character";
    EXPECT_EQ(SentTo(1, 2, 'R', 'R').size(), 1u) << "the host's wait answered the file request";
    Use(1);
    EXPECT_TRUE(m_apps[1]->m_messenger.RequestResource("AR0100", 1010, 0, 1, 0)) << "the answer is waiting";
}

// The host's save in a session first takes every character from its
// controller, then asks the players to stop with it.
TEST_F(CharacterUpdateSessionTest, TheHostsSaveAsksEveryControllerFirst)
{
    SlotZeroEverywhere(1, [](int machine, CGameSprite* creature) {
        if (machine == 1) {
            creature->SetListType(5);
            creature->m_baseStats.m_level[0] = 9;
        }
    });
    m_harness->SetTurn(1, [this] {
        const int back = m_current;
        Use(1);
        CGameMessenger& messenger = m_apps[1]->m_messenger;
        messenger.ServiceBlockingMessages();
        int slot = -1;
        uint32_t length = 0;
        if (uint8_t* frame = messenger.FetchMessageFromAnyPlayer('S', 'R', &slot, &length)) {
            messenger.OnSignalRequest(slot, frame, length);
            delete[] frame;
        }
        Use(back);
    });
    Use(0);
    m_apps[0]->m_pGame->m_sLastSaveName = "Together";
    m_apps[0]->m_pGame->SaveGame(0, false, false, false);
    m_harness->SetTurn(1, nullptr);

    ASSERT_NE(SlotCreature(0, 0), nullptr);
    EXPECT_EQ(SlotCreature(0, 0)->GetListType(), 5);
    EXPECT_EQ(SlotCreature(0, 0)->m_baseStats.m_level[0], 9);
    // In the order sent: the character request, then the signal request.
    int asked = -1, stop = -1;
    const std::vector<CSessionHarness::Frame>& sent = m_harness->Sent();
    for (size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].from != 1 || sent[i].bytes.size() < 3)
            continue;
        if (sent[i].bytes[1] == 'P' && sent[i].bytes[2] == 'U' && asked < 0)
            asked = int(i);
        if (sent[i].bytes[1] == 'S' && sent[i].bytes[2] == 'R' && stop < 0)
            stop = int(i);
    }
    ASSERT_GE(asked, 0);
    ASSERT_GE(stop, 0);
    EXPECT_LT(asked, stop);
}

// Three machines: the host, the controller of slot 0 (player 2) and a
// second client (player 3).
class CharacterUpdateThreeMachinesTest : public CharacterUpdateSessionTest {
protected:
    int MachineCount() const override { return 3; }
    // Every machine holds slot 0's character, controlled by player 2; the
    // host's copy is told apart by its list type.
    std::vector<CGameSprite*> EveryMachineHoldsSlotZero()
    {
        return SlotZeroEverywhere(1, [](int machine, CGameSprite* creature) {
            creature->SetListType(machine == 0 ? 4 : 2);
        });
    }
};

TEST_F(CharacterUpdateThreeMachinesTest, AClientWhoseControllerLeavesTakesTheHostsCopy)
{
    EveryMachineHoldsSlotZero();
    HostAnswers();
    // The controller leaves before it answers.
    m_harness->SetTurn(1, [this] { m_apps[2]->m_network.m_slots[1].m_bActive = 0; });
    Use(2);
    m_apps[2]->m_messenger.RequestCharacterUpdates(0, 0, 0, 0);
    m_harness->SetTurn(0, nullptr);
    m_harness->SetTurn(1, nullptr);
    EXPECT_EQ(SentTo(3, 2, 'P', 'U').size(), 1u);
    EXPECT_EQ(SentTo(3, 1, 'P', 'U').size(), 1u) << "then the host is asked";
    ASSERT_NE(SlotCreature(2, 0), nullptr);
    EXPECT_EQ(SlotCreature(2, 0)->GetListType(), 4) << "the host's copy";
}

// A client edits its character and pushes it: the host and the other
// client hold the new character under their own ids.
TEST_F(CharacterUpdateThreeMachinesTest, AClientsEditedCharacterReachesEveryMachine)
{
    const std::vector<CGameSprite*> held = EveryMachineHoldsSlotZero();
    int32_t ids[3] = {};
    for (int i = 0; i < m_count; ++i)
        ids[i] = held[size_t(i)]->m_id;
    CGameSprite* own = SlotCreature(1, 0);
    own->m_baseStats.m_level[0] = 7;
    own->m_derivedStats.Block().m_maxHitPoints = 66;
    m_apps[1]->m_messenger.SendCharacterUpdates(0, 0, 1);
    Pump(1);
    Frame();
    Frame();
    for (int i : {0, 2}) {
        CGameSprite* copy = SlotCreature(i, 0);
        ASSERT_NE(copy, nullptr) << i;
        EXPECT_EQ(copy->m_id, ids[i]) << i;
        EXPECT_EQ(copy->m_baseStats.m_level[0], 7) << i;
        EXPECT_EQ(copy->m_derivedStats.Block().m_maxHitPoints, 66) << i;
        EXPECT_EQ(copy->GetListType(), 2) << i;
    }
    // The other client pushes nothing for a character it does not control.
    const size_t pushed = SentFrames(3, 'P', 'u').size();
    Use(2);
    m_apps[2]->m_messenger.SendCharacterUpdates(1, 0, 1);
    Pump(2);
    EXPECT_EQ(SentFrames(3, 'P', 'u').size(), pushed);
}

} // namespace character_data_session_test
