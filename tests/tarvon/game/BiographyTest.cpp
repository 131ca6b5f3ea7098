// A player's own biographies, alone and through the host of a session, and
// the debug keys that dress the first selected creature in other bodies.

#include "pellix/lua/PellixLua.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/game/CharacterFileLayout.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/StandInBody.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/game/GameSessionFixture.h"
#include "tools/datakit/TlkWriter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace CharacterFile;

constexpr const char* kDefaultText = "An adventurer of no renown.";

class BiographyTest : public GameSessionFixture {
protected:
    void TearDown() override
    {
        for (int slot = 0; slot < 6; ++slot)
            m_game->m_characters[slot] = -1;
        GameSessionFixture::TearDown();
    }
    // The default biography as the engine's text of its reference.
    void UseTextTable()
    {
        const std::string tlk = datakit::WriteTlk({{0, "", 0, 0, ""}, {1, "", 0, 0, kDefaultText}});
        CStringTable& table = m_app->m_stringTable;
        ASSERT_TRUE(table.OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
        std::vector<uint32_t> engine(kDefaultBiography - CStringTable::kEngineBase + 1, 0);
        engine.back() = 1;
        table.SetEngineStrings(CStringTable::kEngineBase, uint32_t(engine.size()), engine.data());
        table.LoadOverrides();
    }
    CGameSprite* NewCreature()
    {
        const std::string image = datakit::WriteCreatureFile(datakit::CreatureFile());
        CGameSprite* creature =
            CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1), 0);
        return creature;
    }
    CGameSprite* Member(int slot)
    {
        CGameSprite* creature = NewCreature();
        m_game->m_characters[slot] = creature->m_id;
        return creature;
    }
    bool HasOverride(uint32_t strref, CString* text = nullptr)
    {
        CString found;
        const bool has = m_app->m_stringTable.m_overrides.Fetch(strref, found);
        if (text)
            *text = found;
        return has;
    }
    std::string Body(uint32_t slot, const std::string& text, int32_t length)
    {
        std::string body(4, '\0');
        std::memcpy(body.data(), &length, 4);
        return body + text + std::string(1, char(slot));
    }

    void RunLua(const std::string& chunk)
    {
        lua_State* L = PellixGetLua();
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
    // What a chunk returns, as text.
    std::string LuaString(const std::string& chunk)
    {
        lua_State* L = PellixGetLua();
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK) {
            lua_pop(L, 1);
            return "(error)";
        }
        const char* text = lua_tostring(L, -1);
        std::string result = text ? text : "(nil)";
        lua_pop(L, 1);
        return result;
    }
    double LuaNumber(const char* name) { return std::stod(LuaString(std::string("return ") + name)); }

};

TEST_F(BiographyTest, EditsKeepOneOverridePerSlotAndTheDefaultKeepsNone)
{
    Start();
    UseTextTable();
    CGameSprite* member = Member(3);
    const uint32_t slotRef = kBiographyBase + 3;

    m_game->SetBiography(3, "Born under a red moon.");
    CString text;
    EXPECT_EQ(member->GetBiographyStrRef(), slotRef);
    ASSERT_TRUE(HasOverride(slotRef, &text));
    EXPECT_STREQ(text.GetString(), "Born under a red moon.");

    m_game->SetBiography(3, "Rewritten.");
    ASSERT_TRUE(HasOverride(slotRef, &text));
    EXPECT_STREQ(text.GetString(), "Rewritten.");

    // An empty text is a text of its own.
    m_game->SetBiography(3, "");
    EXPECT_EQ(member->GetBiographyStrRef(), slotRef);
    EXPECT_TRUE(HasOverride(slotRef, &text));
    EXPECT_TRUE(text.IsEmpty());

    // The default text unchanged: back to the default reference, no override.
    m_game->SetBiography(3, kDefaultText);
    EXPECT_EQ(member->GetBiographyStrRef(), kDefaultBiography);
    EXPECT_FALSE(HasOverride(slotRef));
    EXPECT_FALSE(HasOverride(kDefaultBiography));
}

TEST_F(BiographyTest, AnEmptySlotWritesToTheCreatureBeingCreatedOnlyWhileItsScreenShows)
{
    Start();
    UseTextTable();
    CGameSprite* made = NewCreature();
    m_app->m_pScreenCreateChar->m_nCharacterId = made->m_id;

    m_game->SetBiography(2, "Not yet.");
    EXPECT_FALSE(HasOverride(kBiographyBase + 2));

    m_app->SelectEngine(m_app->m_pScreenCreateChar);
    m_game->SetBiography(2, "Fresh from the village.");
    EXPECT_EQ(made->GetBiographyStrRef(), kBiographyBase + 2);
    EXPECT_TRUE(HasOverride(kBiographyBase + 2));

    // No slot beyond the six party references is ever written.
    m_game->SetBiography(6, "Beyond.");
    EXPECT_FALSE(HasOverride(kBiographyBase + 6));
}

TEST_F(BiographyTest, AClientsEditWaitsForTheHostsAnnouncement)
{
    Join(1);
    // The host's settings list this machine, as after joining.
    m_game->m_multiplayerSettings.m_playerIds[1] = int32_t(m_app->m_network.GetLocalPlayerID());
    UseTextTable();
    CGameSprite* member = Member(0);
    const uint32_t before = member->GetBiographyStrRef();
    m_game->SetBiography(0, "A client's tale.");
    m_app->m_network.PumpMessages();
    const std::vector<std::string> sent = Frames(2, 1, 'b', 'c');
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::string("\xFF" "bc", 3) + Body(0, "A client's tale.", 16));
    EXPECT_EQ(member->GetBiographyStrRef(), before);
    EXPECT_FALSE(HasOverride(kBiographyBase));

    // The host's announcement applies it and sends nothing further.
    const std::string announcement = std::string("\xFF" "bC", 3) + Body(0, "The host's tale.", 16);
    m_peers[0]->SendRawMessage("player2", 0x200, reinterpret_cast<const uint8_t*>(announcement.data()),
                               uint32_t(announcement.size()));
    m_peers[0]->PumpMessages();
    const size_t framesBefore = m_harness->Sent().size();
    Receive();
    m_app->m_network.PumpMessages();
    EXPECT_EQ(member->GetBiographyStrRef(), kBiographyBase);
    CString text;
    ASSERT_TRUE(HasOverride(kBiographyBase, &text));
    EXPECT_STREQ(text.GetString(), "The host's tale.");
    EXPECT_EQ(m_harness->Sent().size(), framesBefore);
    EXPECT_EQ(m_app->m_messenger.m_bGuards[CGameMessenger::kGuardBiography], 0);
}

TEST_F(BiographyTest, TheHostTakesRequestsOnlyFromTheCharactersControllerAndAnnouncesThem)
{
    Join(0);
    UseTextTable();
    CGameSprite* member = Member(1);
    CSessionSettings& settings = m_game->m_multiplayerSettings;
    settings.SetCharacterController(1, 1, 0, 0);
    ASSERT_EQ(settings.GetCharacterControllerId(1), int32_t(m_peers[1]->GetLocalPlayerID()));
    // The character's object goes to its new controller ('O','s').
    m_app->m_network.PumpMessages();

    struct Case {
        const char* what;
        int from;
        std::string frame;
        bool applied;
    } cases[] = {
        {"another player's character", 2, std::string("\xFF" "bc", 3) + Body(1, "Stolen.", 7), false},
        {"a length past the frame", 1, std::string("\xFF" "bc", 3) + Body(1, "Short.", 60), false},
        {"a negative length", 1, std::string("\xFF" "bc", 3) + Body(1, "Neg.", -4), false},
        {"a slot past the party", 1, std::string("\xFF" "bc", 3) + Body(9, "Far.", 4), false},
        {"its controller", 1, std::string("\xFF" "bc", 3) + Body(1, "Mine.", 5), true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const size_t sentBefore = m_harness->Sent().size();
        m_peers[c.from]->SendRawMessage("player1", 0x200, reinterpret_cast<const uint8_t*>(c.frame.data()),
                                        uint32_t(c.frame.size()));
        m_peers[c.from]->PumpMessages();
        Receive();
        m_app->m_network.PumpMessages();
        EXPECT_EQ(HasOverride(kBiographyBase + 1), c.applied) << c.what;
        if (!c.applied) {
            EXPECT_TRUE(log.Contains("Biography")) << c.what;
            EXPECT_EQ(m_harness->Sent().size(), sentBefore + 1) << c.what; // only the request itself
        }
    }
    EXPECT_EQ(member->GetBiographyStrRef(), kBiographyBase + 1);
    // Announced to both other machines.
    EXPECT_EQ(Frames(1, 2, 'b', 'C').size(), 1u);
    EXPECT_EQ(Frames(1, 3, 'b', 'C').size(), 1u);
}

TEST_F(BiographyTest, OnTheRecordScreenOfASessionTheMenusHearOfTheChange)
{
    Join(0);
    UseTextTable();
    CGameSprite* member = Member(0);
    member->m_sName = "Oskar";
    RunLua("characters = {} updates = 0 function updateAttrTable() updates = updates + 1 end");
    m_game->SetBiography(0, "Elsewhere.");
    EXPECT_EQ(LuaNumber("updates"), 0);
    m_app->SelectEngine(m_app->m_pScreenCharacter);
    m_game->SetBiography(0, "On the record.");
    EXPECT_EQ(LuaNumber("updates"), 1);
    // The record carries the biography's reference, whose text is the new one.
    const std::string record = "characters[" + std::to_string(member->m_id) + "]";
    EXPECT_EQ(LuaNumber((record + ".biography").c_str()), double(kBiographyBase));
    EXPECT_EQ(GameFetchText(kBiographyBase), "On the record.");
}

class DebugAnimationTest : public BiographyTest {
protected:
    std::string LastLine() const
    {
        return MessageBoxLastLine();
    }
};

TEST_F(DebugAnimationTest, TheKeysWalkTheListBothWaysAndStepTheArmour)
{
    Start();
    m_app->m_pGame->m_bGameInProgress = 1;
    CGameSprite* creature = NewCreature();
    // Nothing selected: no key does anything.
    m_game->DebugCycleAnimation('7');
    EXPECT_EQ(m_game->m_nDebugAnimationFrame, -1);
    EXPECT_TRUE(LastLine().empty());

    m_game->m_group.Add(creature);
    m_game->DebugCycleAnimation('6');
    EXPECT_EQ(LastLine(), "FIRE GIANT OSKUR");
    EXPECT_EQ(creature->m_animationId, 0x7F3F);
    m_game->DebugCycleAnimation('7');
    EXPECT_EQ(LastLine(), "HALDOREN");
    ASSERT_NE(creature->m_pAnimation, nullptr);
    EXPECT_EQ(creature->m_pAnimation->m_animationID, 0x6401);
    m_game->DebugCycleAnimation('7');
    EXPECT_EQ(LastLine(), "ZHERRO");
    EXPECT_EQ(creature->m_animationId, 0x6400);
    // The creature's sequence is set again on the new body: it plays the
    // cycle a body of that id given that sequence plays.
    {
        std::unique_ptr<CGameAnimationType> fresh(
            CGameAnimationType::CreateAnimationType(0x6400, nullptr, creature->m_nDirection));
        fresh->SetSequence(creature->m_nSequence);
        int16_t cycle = -1, frame = -1, expectedCycle = -2;
        ASSERT_TRUE(creature->m_pAnimation->GetFrameAndCycle(cycle, frame));
        ASSERT_TRUE(fresh->GetFrameAndCycle(expectedCycle, frame));
        EXPECT_EQ(cycle, expectedCycle);
    }

    // The armour levels reach whatever body the creature has.
    StandInBody::Install(*creature);
    for (const char* expected : {"Armor Level 2", "Armor Level 3", "Armor Level 4", "Armor Level 1"}) {
        m_game->DebugCycleAnimation('1');
        EXPECT_EQ(LastLine(), expected);
        EXPECT_EQ(CGameAnimationTypeStandIn::Of(creature->m_pAnimation)->m_armorLevel, expected[12]);
    }
    const size_t lines = MessageBoxLines().size();
    m_game->DebugCycleAnimation('x');
    EXPECT_EQ(MessageBoxLines().size(), lines);
    m_game->m_group.RemoveAll();
}

} // namespace
