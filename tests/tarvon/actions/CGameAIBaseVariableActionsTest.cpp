// Script variables set by actions: the table changes here first, then a
// CMessageSetVariable tells the other machines; scopes that name nothing
// change and send nothing. Tokens, variable bits and one-time additions
// carried out in the dispatcher. Real objects of a data-kit area; rolls
// scripted; the world clock and the real-time counter set by the test.

#include "pellix/res/CStringTable.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/game/GameContext.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"

#include <functional>
#include <string>

namespace {

class CGameAIBaseVariableActionsTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        WriteSelfNamingStrings(m_install, {});
        StartObjects();
        m_creature = Standing(CPoint(60, 60));
        m_creature->m_pLocalVariables = new CVariableHash(16);
    }
    struct Sent {
        std::string scope;
        std::string name;
        int32_t value;
        bool operator==(const Sent&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Sent& s)
        {
            return out << s.scope << ":" << s.name << "=" << s.value;
        }
    };
    std::vector<Sent> SentVariables()
    {
        std::vector<Sent> out;
        for (CMessageSetVariable* m : Queued<CMessageSetVariable>())
            out.push_back({m->m_scope.GetString(), m->m_name.GetString(), m->m_nValue});
        return out;
    }
    std::string Token(const char* name)
    {
        CString value;
        return GameGetStringTable()->m_tokens.Lookup(name, value) ? value.GetString() : "<none>";
    }
    int32_t In(CVariableHash& table, const char* name)
    {
        const CVariable* variable = table.Find(name);
        return variable ? variable->m_intValue : -999999;
    }
    CGameSprite* m_creature = nullptr;
};

TEST_F(CGameAIBaseVariableActionsTest, SettingAddingAndTimingVariablesByScope)
{
    constexpr int32_t kMissing = -999999;
    m_game->m_worldTime.m_gameTime = 5000;
    m_game->m_nRealTime = 700;
    struct Case {
        const char* what;
        std::function<CGameAIBase*()> actor;
        CAIAction action;
        std::vector<int> rolls;
        std::function<int32_t()> stored;
        int32_t expected;
        std::vector<Sent> sent;
    };
    auto global = [this](const char* name) { return [this, name] { return Global(name); }; };
    auto door = [this] { return static_cast<CGameAIBase*>(m_door); };
    const Case cases[] = {
        {"30 global", door, Act(30, 5, 0, 0, "GLOBALfoo"), {}, global("FOO"), 5, {{"GLOBAL", "FOO", 5}}},
        {"307 whole name", door, Act(307, 8, 0, 0, "Sevenlt"), {}, global("SEVENLT"), 8, {{"GLOBAL", "SEVENLT", 8}}},
        {"30 my area", door, Act(30, 2, 0, 0, "MYAREAcount"), {},
         [this] { return In(m_area->m_variables, "COUNT"); }, 2, {{"TESTAR", "COUNT", 2}}},
        {"30 named area", door, Act(30, 6, 0, 0, "TESTARcount"), {},
         [this] { return In(m_area->m_variables, "COUNT"); }, 6, {{"TESTAR", "COUNT", 6}}},
        {"30 unloaded area", door, Act(30, 2, 0, 0, "AR9999lost"), {}, global("LOST"), kMissing, {}},
        {"30 door locals", door, Act(30, 2, 0, 0, "LOCALSmine"), {}, global("MINE"), kMissing, {}},
        {"30 creature locals", [this] { return static_cast<CGameAIBase*>(m_creature); },
         Act(30, 3, 0, 0, "LOCALSmine"), {}, [this] { return In(*m_creature->m_pLocalVariables, "MINE"); }, 3,
         {{"LOCALS", "MINE", 3}}},
        {"364 no dice", door, Act(364, 0, 9, 7, "GLOBALroll"), {}, global("ROLL"), 7, {{"GLOBAL", "ROLL", 7}}},
        {"364 dice of no sides", door, Act(364, 3, 0, 0, "GLOBALroll"), {}, global("ROLL"), 3, {{"GLOBAL", "ROLL", 3}}},
        {"364 three six-sided", door, Act(364, 3, 6, 1, "GLOBALroll"), {0, 5, 8}, global("ROLL"), 1 + 1 + 6 + 3,
         {{"GLOBAL", "ROLL", 11}}},
        {"109 new", door, Act(109, 4, 0, 0, "GLOBALsum"), {}, global("SUM"), 4, {{"GLOBAL", "SUM", 4}}},
        {"109 adds", door, Act(109, 3, 0, 0, "GLOBALsum"), {}, global("SUM"), 7, {{"GLOBAL", "SUM", 7}}},
        {"109 negative", door, Act(109, -10, 0, 0, "GLOBALsum"), {}, global("SUM"), -3, {{"GLOBAL", "SUM", -3}}},
        {"115 game time", door, Act(115, 4, 0, 0, "GLOBALwhen"), {}, global("WHEN"), 5060, {{"GLOBAL", "WHEN", 5060}}},
        {"268 real time", door, Act(268, 4, 0, 0, "GLOBALwhen"), {}, global("WHEN"), 760, {{"GLOBAL", "WHEN", 760}}},
        {"377 empty span", door, Act(377, 3, 2, 0, "GLOBALwhen"), {123}, global("WHEN"), 5000,
         {{"GLOBAL", "WHEN", 5000}}},
        {"377 low roll", door, Act(377, 2, 4, 0, "GLOBALwhen"), {0}, global("WHEN"), 5030, {{"GLOBAL", "WHEN", 5030}}},
        {"377 high roll", door, Act(377, 2, 4, 0, "GLOBALwhen"), {32767}, global("WHEN"), 5060,
         {{"GLOBAL", "WHEN", 5060}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rolls(c.rolls);
        m_app->m_router.DiscardMessages();
        EXPECT_EQ(Step(*c.actor(), c.action), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(c.stored(), c.expected);
        EXPECT_EQ(SentVariables(), c.sent);
    }
    // A dice count no step could roll is refused with a line; the variable
    // keeps its value and nothing is sent.
    {
        LogCapture log;
        m_app->m_router.DiscardMessages();
        EXPECT_EQ(Step(*m_door, Act(364, 0x7FFFFFFF, 6, 0, "GLOBALroll")), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(Global("ROLL"), 11);
        EXPECT_TRUE(SentVariables().empty());
        EXPECT_EQ(log.Count("Action 364: 2147483647 dice refused"), 1u);
    }
    // 307 names a seven-letter variable, not one of a six-letter scope.
    EXPECT_EQ(Global("T"), kMissing);
    // The message runs here as well and leaves the value as it is.
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(Global("WHEN"), 5060);
}

TEST_F(CGameAIBaseVariableActionsTest, TokensTakeTextsNamesAndVariableValues)
{
    EXPECT_EQ(Step(*m_door, Act(247, 12, 0, 0, "PLACE")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Token("PLACE"), SelfName(12));

    m_creature->m_sName = "Oswin";
    CAIAction named = Aimed(248, m_creature);
    named.m_name1 = "GABBER";
    EXPECT_EQ(Step(*m_door, named), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Token("GABBER"), "Oswin");
    named.m_target = Specifier(m_chest);
    EXPECT_EQ(Step(*m_door, named), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Token("GABBER"), "Oswin");

    Step(*m_door, Act(335, 0, 0, 0, "GLOBALGOLD", "AMOUNT"));
    EXPECT_EQ(Token("AMOUNT"), "0");
    SetGlobal("GOLD", -42);
    Step(*m_door, Act(335, 0, 0, 0, "GLOBALGOLD", "AMOUNT"));
    EXPECT_EQ(Token("AMOUNT"), "-42");
}

TEST_F(CGameAIBaseVariableActionsTest, BitsAreSetAndClearedThroughTheVariableMessage)
{
    SetGlobal("FLAGS", 1);
    EXPECT_EQ(Step(*m_door, Act(404, 4, 0, 0, "flags", "global")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(SentVariables(), (std::vector<Sent>{{"GLOBAL", "FLAGS", 5}}));
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(Global("FLAGS"), 5);
    Step(*m_door, Act(405, 1, 0, 0, "FLAGS", "GLOBAL"));
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(Global("FLAGS"), 4);

    // Missing: 404 gives the bits alone, 405 gives 0.
    Step(*m_door, Act(404, 6, 0, 0, "NEWBITS", "GLOBAL"));
    Step(*m_door, Act(405, 6, 0, 0, "NOBITS", "GLOBAL"));
    EXPECT_EQ(SentVariables(), (std::vector<Sent>{{"GLOBAL", "NEWBITS", 6}, {"GLOBAL", "NOBITS", 0}}));
}

TEST_F(CGameAIBaseVariableActionsTest, AOneTimeAdditionHappensOnce)
{
    SetGlobal("XP", 10);
    Step(*m_door, Act(446, 25, 0, 0, "globalgiven", "GLOBALXP"));
    Step(*m_door, Act(446, 25, 0, 0, "GLOBALGIVEN", "GLOBALXP"));
    EXPECT_EQ(Global("GIVEN"), 1);
    EXPECT_EQ(Global("XP"), 35);
    EXPECT_TRUE(SentVariables().empty());

    // A missing area-scope flag is made among the globals, where the area
    // look-up cannot find it again: nothing is added.
    EXPECT_EQ(Step(*m_door, Act(446, 25, 0, 0, "MYAREAONCE", "GLOBALXP")), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Global("ONCE"), 0);
    EXPECT_EQ(m_area->m_variables.Find("ONCE"), nullptr);
    EXPECT_EQ(Global("XP"), 35);
}

} // namespace
