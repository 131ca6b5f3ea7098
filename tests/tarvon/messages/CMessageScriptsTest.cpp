// The script and variable messages over the real application: the stat
// values table from the rule-table writer, compiled scripts from the
// compiled-script writer (player scripts as their own type), creatures from
// creature files in an area, a door, an area script owner; achievements go
// to the test client library, payloads are pinned against the frame writer.
#include "tarvon/messages/CMessageScripts.h"
#include "tarvon/messages/CMessageSetVariable.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/objects/CGameAIArea.h"
#include "tarvon/script/CAIScript.h"
#include "tests/pellix/steam/fakelib/FakeSteamScript.h"
#include "tests/support/FrameRefusals.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/MessageFrameTexts.h"
#include "tools/datakit/MessageFrameWriter.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace message_scripts_test {

std::string PayloadOf(CMessage& message)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    message.Marshal(&data, &size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return bytes;
}

int32_t ReadBack(CMessage& message, const std::string& frame)
{
    return message.Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
}

// A compiled script of `blocks` blocks that do nothing.
std::string Script(int blocks)
{
    datakit::CompiledScriptWriter writer;
    for (int i = 0; i < blocks; ++i) {
        datakit::CompiledBlock block;
        datakit::CompiledAction action;
        action.id = 1;
        block.responses.push_back({100, {action}});
        writer.Block(block);
    }
    return writer.Build();
}

int Blocks(const CAIScript* script)
{
    return script != nullptr ? int(script->m_blocks.GetCount()) : -1;
}

// A party member in the area "AR1", a creature in no area, a door, and the
// area's script owner; "GUARD01" as a script (one block) and as a player
// script (two blocks), "AREA02" as a script of three blocks.
class CMessageScriptsTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        datakit::TwoDAWriter values("0");
        values.Columns({"VALUE", "STEAM"});
        values.Row("SECRET", {"0", "ACH_SECRET"});
        values.Row("PLAIN", {"0", "NONE"});
        Table("STATVAL", values);
        Override("GUARD01.qsc", Script(1));
        Override("GUARD01.qx", Script(2));
        Override("AREA02.qsc", Script(3));
        datakit::CreatureFile file;
        file.ea = 2;
        m_member = Build(file);
        m_outsider = Build(file);
        ASSERT_NE(m_member, nullptr);
        ASSERT_NE(m_outsider, nullptr);
        m_area = &Area(std::vector<std::string>(10, std::string(20, '.')));
        Place(*m_member, *m_area, CPoint(50, 50));
        m_door = Register(new CGameDoor);
        // The owner registers itself, as the area loader's does.
        m_owner = new CGameAIArea;
        m_area->m_areaScriptId = m_owner->m_id;
        OpenAchievementStore();
    }
    void TearDown() override
    {
        CreatureAppTest::TearDown();
        if (m_library != nullptr)
            dlclose(m_library);
    }
    template <class T>
    T* Register(T* object)
    {
        uint32_t id = 0;
        EXPECT_EQ(Game().m_objectRegistry.Add(&id, object, 0), CGameObjectRegistry::kSuccess);
        object->m_id = int32_t(id);
        return object;
    }
    void Remote(CGameObject& object, uint32_t player, uint32_t remote)
    {
        object.m_controllerPlayer = int32_t(player);
        object.m_controllerObjectId = int32_t(remote);
        Game().m_remoteObjects.Add(player, remote, uint32_t(object.m_id), 0);
    }
    // The application's client library is rebuilt in place over the test
    // library, whose script records the achievements set.
    void OpenAchievementStore()
    {
        const char* binary = getenv("TARVON_TEST_BINARY_DIR");
        const std::string library = std::string(binary ? binary : ".") + "/testlibs/libfake_steam_api.so";
        m_library = dlopen(library.c_str(), RTLD_NOW);
        ASSERT_NE(m_library, nullptr) << dlerror();
        reinterpret_cast<void (*)()>(dlsym(m_library, "FakeSteam_Reset"))();
        m_steam = reinterpret_cast<FakeSteamScript* (*)()>(dlsym(m_library, "FakeSteam_Script"))();
        const char* names[] = {library.c_str(), nullptr};
        m_app->m_steam.~CSteam();
        new (&m_app->m_steam) CSteam(names);
        ASSERT_TRUE(m_app->m_steam.IsActive());
        m_steam->calls.clear();
    }
    std::vector<std::string> Achievements() const
    {
        std::vector<std::string> set;
        for (const std::string& call : m_steam->calls)
            if (call.rfind("SetAchievement ", 0) == 0)
                set.push_back(call.substr(15));
        return set;
    }
    // Every table a scope can name, with its label.
    std::vector<std::pair<std::string, CVariableHash*>> Tables()
    {
        return {{"globals", &Game().m_variables},
                {"member", m_member->m_pLocalVariables},
                {"outsider", m_outsider->m_pLocalVariables},
                {"area", &m_area->m_variables}};
    }
    void Set(CVariableHash& table, const char* name, int32_t value)
    {
        CVariable variable;
        memset(&variable, 0, sizeof variable);
        variable.SetName(name);
        variable.m_intValue = value;
        table.Add(variable);
    }

    CGameSprite* m_member = nullptr;
    CGameSprite* m_outsider = nullptr;
    CGameDoor* m_door = nullptr;
    CGameAIArea* m_owner = nullptr;
    CGameArea* m_area = nullptr;
    void* m_library = nullptr;
    FakeSteamScript* m_steam = nullptr;
};

TEST_F(CMessageScriptsTest, VariablesChangeByScopeWithTheAchievementStepForExistingGlobals)
{
    Set(Game().m_variables, "SECRET", 2);
    Set(Game().m_variables, "PLAIN", 2);
    const int32_t member = m_member->m_id;
    const struct Case {
        const char* scope;
        int32_t target;
        const char* name;
        int32_t value;
        uint8_t mode;
        const char* table; // where the variable ends up, or null: nowhere
        int32_t expected;
        const char* line;  // the achievement line, or null
        const char* reported;
    } cases[] = {
        {"GLOBAL", -1, "FRESH", 5, 1, "globals", 5, nullptr, nullptr},
        {"GLOBAL", member, "SECRET", 5, 1, "globals", 7, "sAchieveID=ACH_SECRET,m_sGlobalName=SECRET,m_nValue=5",
         "ACH_SECRET"},
        {"GLOBAL", -1, "PLAIN", 9, 0, "globals", 9, "sAchieveID=NONE,m_sGlobalName=PLAIN,m_nValue=9", nullptr},
        {"global", member, "LOWER", 3, 0, nullptr, 0, nullptr, nullptr},
        {"LOCALS", member, "MINE", 4, 0, "member", 4, nullptr, nullptr},
        {"LOCALS", m_door->m_id, "DOORS", 4, 0, nullptr, 0, nullptr, nullptr},
        {"LOCALS", -1, "NOBODY", 4, 0, nullptr, 0, nullptr, nullptr},
        {"MYAREA", member, "HERE", 6, 0, "area", 6, nullptr, nullptr},
        {"MYAREA", m_outsider->m_id, "NOWHERE", 6, 0, nullptr, 0, nullptr, nullptr},
        {"AR1", -1, "NAMED", 8, 0, "area", 8, nullptr, nullptr},
        {"AR9", member, "UNLOADED", 8, 0, nullptr, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        m_steam->calls.clear();
        LogCapture log;
        CMessageSetVariable(c.scope, c.name, c.value, c.mode, member, c.target).Run();
        for (const auto& [label, table] : Tables()) {
            const CVariable* found = table->Find(c.name);
            if (c.table != nullptr && label == c.table) {
                ASSERT_NE(found, nullptr) << c.scope << " " << c.name;
                EXPECT_EQ(found->m_intValue, c.expected) << c.scope << " " << c.name;
            } else if (std::string(c.name) != "SECRET" && std::string(c.name) != "PLAIN") {
                EXPECT_EQ(found, nullptr) << c.scope << " " << c.name << " in " << label;
            }
        }
        if (c.line != nullptr)
            EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line}) << c.name;
        else
            EXPECT_TRUE(log.Lines().empty()) << c.name;
        EXPECT_EQ(Achievements(), c.reported ? std::vector<std::string>{c.reported} : std::vector<std::string>{})
            << c.name;
    }

    // An area loaded under the name "GLOBAL" in lower case is a scope like
    // any other area.
    m_area->m_resourceName = "global";
    CMessageSetVariable("global", "LOWER", 3, 0, member, member).Run();
    ASSERT_NE(m_area->m_variables.Find("LOWER"), nullptr);
    EXPECT_EQ(Game().m_variables.Find("LOWER"), nullptr);
}

TEST_F(CMessageScriptsTest, AWholeRecordOverwritesEveryFieldOrIsAdded)
{
    Set(m_area->m_variables, "RECORD", 1);
    CVariable record;
    memset(&record, 0, sizeof record);
    // The name ends at its first NUL: what follows is not part of it.
    memcpy(record.m_name, "record\0junk", 11);
    record.m_type = 0x1234;
    record.m_resRefType = 0x5678;
    record.m_dwValue = 0x9ABCDEF0;
    record.m_intValue = -77;
    record.m_floatValue = 2.5;
    strcpy(record.m_stringValue, "the text");
    CMessageSetVariableAll("MYAREA", record, m_member->m_id, m_member->m_id).Run();
    const CVariable* stored = m_area->m_variables.Find("RECORD");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->m_name, "RECORD");
    EXPECT_EQ(stored->m_type, 0x1234);
    EXPECT_EQ(stored->m_resRefType, 0x5678);
    EXPECT_EQ(stored->m_dwValue, 0x9ABCDEF0u);
    EXPECT_EQ(stored->m_intValue, -77);
    double floating = 0; // unaligned in the packed record
    memcpy(&floating, reinterpret_cast<const char*>(stored) + 44, sizeof floating);
    EXPECT_EQ(floating, 2.5);
    EXPECT_STREQ(stored->m_stringValue, "the text");

    // Not found: added; a scope naming nothing leaves every table alone.
    memset(record.m_name, 0, sizeof record.m_name);
    strcpy(record.m_name, "ANOTHER");
    CMessageSetVariableAll("LOCALS", record, m_member->m_id, m_member->m_id).Run();
    ASSERT_NE(m_member->m_pLocalVariables->Find("ANOTHER"), nullptr);
    EXPECT_EQ(m_member->m_pLocalVariables->Find("ANOTHER")->m_intValue, -77);
    strcpy(record.m_name, "LOST");
    CMessageSetVariableAll("MYAREA", record, m_outsider->m_id, m_outsider->m_id).Run();
    for (const auto& [label, table] : Tables())
        EXPECT_EQ(table->Find("LOST"), nullptr) << label;
}

TEST_F(CMessageScriptsTest, ScriptsGoToTheSlotTheirMessageNames)
{
    // The area script owner's slot by kind; the script that was there goes.
    m_owner->m_scripts[0] = new CAIScript(CResRef("GUARD01"), false);
    const struct {
        int16_t kind;
        int slot;
    } kinds[] = {{1, 6}, {2, 5}, {3, 4}, {4, 0}, {9, 7}, {0, 7}};
    for (const auto& k : kinds) {
        CMessageSetAreaScript(CResRef("AREA02"), k.kind, -1, -1).Run();
        EXPECT_EQ(Blocks(m_owner->m_scripts[k.slot]), 3) << k.kind;
    }
    // A script that does not exist leaves an empty one.
    CMessageSetAreaScript(CResRef("NOSUCH"), 4, -1, -1).Run();
    EXPECT_EQ(Blocks(m_owner->m_scripts[0]), 0);

    // The area shown decides: with a second area shown, its owner takes
    // the script and the first keeps what it had.
    CGameArea& other = Area(std::vector<std::string>(10, std::string(20, '.')));
    CGameAIArea* otherOwner = new CGameAIArea;
    other.m_areaScriptId = otherOwner->m_id;
    CMessageSetAreaScript(CResRef("GUARD01"), 4, -1, -1).Run();
    EXPECT_EQ(Blocks(otherOwner->m_scripts[0]), 1);
    EXPECT_EQ(Blocks(m_owner->m_scripts[0]), 0);

    // A dream script is a creature's; it is read as a plain script.
    CMessageDreamScriptResRef(CResRef("GUARD01"), -1, m_member->m_id).Run();
    EXPECT_EQ(Blocks(m_member->m_pDreamScript), 1);
    CMessageDreamScriptResRef(CResRef("AREA02"), -1, m_member->m_id).Run();
    EXPECT_EQ(Blocks(m_member->m_pDreamScript), 3);
    CMessageDreamScriptResRef(CResRef("GUARD01"), -1, m_door->m_id).Run();
}

TEST_F(CMessageScriptsTest, AnUpdatedScriptFromTheControllerIsThePlayerScriptAndSendsNothingOn)
{
    // The door belongs to player 2, who sends from slot 1 of a session.
    m_door->m_controllerPlayer = 2;
    m_door->m_controllerObjectId = 0x22;
    Game().m_remoteObjects.Add(2, 0x22, uint32_t(m_door->m_id), 0);
    m_app->m_network.m_nSessionState = 1;
    SetSessionSlot(m_app->m_network, 0, 1, "player1");
    SetSessionSlot(m_app->m_network, 1, 2, "player2");
    const std::string frame = datakit::MessageFrame(122, {2, 0x22}, datakit::UpdateScriptRest("GUARD01", 2));
    ASSERT_TRUE(RunFrame(m_app->m_messenger, 1, frame));
    EXPECT_EQ(Blocks(m_door->m_scripts[2]), 2);
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);

    // A pair that names nothing here is refused with one line.
    LogCapture log;
    EXPECT_FALSE(RunFrame(m_app->m_messenger, 1,
                          datakit::MessageFrame(122, {2, 0x99}, datakit::UpdateScriptRest("GUARD01", 2))));
    EXPECT_TRUE(LoggedOneLine(log, {"CMessageUpdateScript"}));
    m_app->m_network.m_nSessionState = 0;
}

TEST_F(CMessageScriptsTest, PayloadsMatchTheFrameWriterAndEveryCutIsRefused)
{
    Remote(*m_member, 2, 0x20);
    m_app->m_network.m_nSessionState = 1;
    SetSessionSlot(m_app->m_network, 0, 1, "player1");
    SetSessionSlot(m_app->m_network, 1, 2, "player2");
    const int32_t id = m_member->m_id;
    datakit::VariableRecordFields fields;
    fields.name = "RECORD";
    fields.type = 3;
    fields.value = -9;
    fields.text = "words";
    CVariable record;
    memcpy(&record, datakit::VariableRecordBytes(fields).data(), sizeof record);
    const struct {
        const char* name;
        std::function<CMessage*()> sent;
        std::function<CMessage*()> empty;
        std::string rest;
    } cases[] = {
        {"CMessageSetVariable", [&] { return new CMessageSetVariable("GLOBAL", "SECRET", 5, 1, id, id); },
         [] { return new CMessageSetVariable; }, datakit::SetVariableRest("SECRET", "GLOBAL", 5, 1)},
        {"CMessageSetVariableAll", [&] { return new CMessageSetVariableAll("LOCALS", record, id, id); },
         [] { return new CMessageSetVariableAll; }, datakit::SetVariableAllRest("LOCALS", fields)},
        {"CMessageUpdateScript", [&] { return new CMessageUpdateScript(CResRef("GUARD01"), 7, id, id); },
         [] { return new CMessageUpdateScript; }, datakit::UpdateScriptRest("GUARD01", 7)},
        {"CMessageSetAreaScript", [&] { return new CMessageSetAreaScript(CResRef("AREA02"), 4, id, id); },
         [] { return new CMessageSetAreaScript; }, datakit::SetAreaScriptRest("AREA02", 4)},
        {"CMessageDreamScriptResRef", [&] { return new CMessageDreamScriptResRef(CResRef("GUARD01"), id, id); },
         [] { return new CMessageDreamScriptResRef; }, datakit::ShortScriptNameRest("GUARD01")},
    };
    const size_t sizes[] = {17 + 6 + 6, 94 + 6, 18, 11 + 6, 9 + 7};
    size_t at = 0;
    for (const auto& k : cases) {
        std::unique_ptr<CMessage> sent(k.sent());
        const std::string payload = PayloadOf(*sent);
        EXPECT_EQ(payload, datakit::MessagePayload({2, 0x20}, k.rest)) << k.name;
        EXPECT_EQ(payload.size(), sizes[at++]) << k.name;
        const uint8_t subtype = uint8_t(sent->GetSubtype());
        const std::string frame = datakit::MessageFrame(subtype, {2, 0x20}, k.rest);
        std::unique_ptr<CMessage> received(k.empty());
        ASSERT_EQ(ReadBack(*received, frame), 1) << k.name;
        EXPECT_EQ(received->m_targetId, id) << k.name;
        EXPECT_EQ(PayloadOf(*received), payload) << k.name;
        // A plain global runs without a line; the whole frame runs once.
        if (subtype != CMessageSetVariable::kSubtype) {
            EXPECT_TRUE(EveryCutRefusedWithOneLine(m_app->m_messenger, 1, frame, k.name));
        }
    }
    EXPECT_TRUE(EveryCutRefusedWithOneLine(
        m_app->m_messenger, 1, datakit::MessageFrame(53, {2, 0x20}, datakit::SetVariableRest("FRESH", "GLOBAL", 5, 1)),
        "CMessageSetVariable"));

    // The variable messages and the update need a registered target to be
    // sent; the area and dream scripts go with the empty pair.
    EXPECT_EQ(PayloadOf(*std::make_unique<CMessageSetVariable>("GLOBAL", "X", 1, 0, 424242, 424242)), "");
    EXPECT_EQ(PayloadOf(*std::make_unique<CMessageSetAreaScript>(CResRef("AREA02"), 1, 424242, 424242)),
              datakit::MessagePayload({0, 0xFFFFFFFFu}, datakit::SetAreaScriptRest("AREA02", 1)));

    // An unknown pair still runs for all but the update; a name longer than
    // 8 is refused.
    CMessageSetAreaScript unknown;
    EXPECT_EQ(ReadBack(unknown, datakit::MessageFrame(129, {2, 0x99}, datakit::SetAreaScriptRest("AREA02", 1))), 1);
    EXPECT_EQ(unknown.m_targetId, -1);
    LogCapture log;
    EXPECT_FALSE(RunFrame(m_app->m_messenger, 1,
                          datakit::MessageFrame(87, {2, 0x20}, datakit::ShortScriptNameRest("NINELETTR"))));
    EXPECT_TRUE(LoggedOneLine(log, {"CMessageDreamScriptResRef", "a script name length"}));
    m_app->m_network.m_nSessionState = 0;
}

} // namespace message_scripts_test
