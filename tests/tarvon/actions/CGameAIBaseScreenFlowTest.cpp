// Chapters, text screens, movies, the world map, fades, visual effects, the
// party's export and the session actions outside a session, through the
// real dispatcher of objects in a data-kit area, with rule tables, a world
// map and creatures from the data kit and a temporary home root.

#include "tarvon/game/CVariableHash.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/WorldMapWriter.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Runs single actions by number and compares their step result with what they leave behind: game
// variables, the active engine, queued messages, world map flags and exported files. SetUp lists
// its tables and the world map file before it starts the objects, and TearDown empties the party
// before the base fixture goes down. Run clears the message queue ahead of each step, so a test
// reads its messages between one Run and the next. Member fills party slots for the tests that
// need a party.
class CGameAIBaseScreenFlowTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        // The star is the table's default value. A movie without a row, such as NOMOVIE, therefore
        // yields no sound, while DUSKMV yields ELVSONG.
        m_tables.push_back({"MVESND", "2DA V1.0\n*\n  OVERRIDE\nDUSKMV  ELVSONG\n"});
        m_tables.push_back({"CHPTXT3", "2DA V1.0\n*\n  0\nSONG  12\n"});
        datakit::WorldMapFile map;
        datakit::WorldMapMap first;
        first.mosaic = "WORLD";
        datakit::WorldMapArea a;
        a.name = "TESTAR";
        datakit::WorldMapArea b;
        b.name = "HIDDEN";
        // The order fixes the area indexes used by WorldFlags: TESTAR is 0 and HIDDEN is 1.
        first.areas = {a, b};
        map.maps.push_back(first);
        m_files.push_back({"WMTEST.wmp", datakit::WriteWorldMap(map)});
        StartObjects();
    }
    void TearDown() override
    {
        // Member writes the same id to both arrays, so both are reset to -1 here, along with the
        // count, before the base class tears the game down.
        for (int slot = 0; slot < CVasGame::kPartySlots; ++slot)
            m_game->m_characterPortraits[slot] = m_game->m_characters[slot] = -1;
        m_game->m_nCharacters = 0;
        ObjectActionTest::TearDown();
    }
    int16_t Run(CGameAIBase& actor, int16_t id, int32_t p1 = 0, const char* s1 = "", CPoint point = CPoint(0, 0))
    {
        // Messages of an earlier step are dropped first; otherwise Queued would mix them with
        // those of this action and the size checks would fail.
        m_app->m_router.DiscardMessages();
        CAIAction action = Act(id, p1, 0, 0, s1);
        action.m_point = point;
        return Step(actor, action);
    }
    // Puts a creature made from a data-kit image into a party slot. The slot may be chosen freely,
    // and gaps are allowed.
    CGameSprite* Member(int slot, bool exportable)
    {
        datakit::CreatureFile file;
        file.scriptName = "Member";
        const std::string image = datakit::WriteCreatureFile(file);
        CGameSprite* creature =
            CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1), 0);
        EXPECT_NE(creature, nullptr);
        // This bit is what the export test relies on: members without it get no file.
        if (exportable)
            creature->m_creatureFlags |= 0x800;
        m_game->m_characterPortraits[slot] = m_game->m_characters[slot] = creature->m_id;
        // The count reaches up to the highest slot filled so far. Member(3) makes it 4, and a
        // later Member(0) would leave it at 4.
        m_game->m_nCharacters = int16_t(std::max<int>(m_game->m_nCharacters, slot + 1));
        return creature;
    }
    // Returns the whole file as bytes. A file that does not exist gives an empty string, because
    // the stream never opens, and the tests use that to show that nothing was written.
    std::string Home(const std::string& name) const
    {
        std::ifstream in(m_home.Path() + "/characters/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    uint32_t WorldFlags(uint32_t area) { return m_game->m_worldMap.GetArea(0, area)->m_flags; }
};

// The chapter goes from 2 to 3 without a text and from 3 to 4 with one; the text table decides
// whether the chapter screen is shown, not whether the chapter advances.
TEST_F(CGameAIBaseScreenFlowTest, NextChapterAlone)
{
    SetGlobal("CHAPTER", 2);
    CGameSprite* member = Member(0, false);
    member->m_statistics.m_nChapterKillsCount = 4;
    member->m_statistics.m_nChapterKillsXPValue = 900;
    CGameSprite* global = Standing(CPoint(80, 80));
    global->m_statistics.m_nChapterKillsCount = 2;
    // The list holds object ids cast to pointers, not object addresses. This creature is in no
    // party slot, so its counter is reached through this list.
    m_game->m_lstGlobalCreatures.AddTail(reinterpret_cast<void*>(intptr_t(global->m_id)));
    CWarp* shown = m_app->GetActiveEngine();

    EXPECT_EQ(Run(*m_plain, 161), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Global("CHAPTER"), 3);
    EXPECT_EQ(member->m_statistics.m_nChapterKillsCount, 0u);
    EXPECT_EQ(member->m_statistics.m_nChapterKillsXPValue, 0u);
    EXPECT_EQ(global->m_statistics.m_nChapterKillsCount, 0u);
    EXPECT_EQ(m_app->GetActiveEngine(), shown) << "no text: nothing shown";

    EXPECT_EQ(Run(*m_plain, 161, 0, "CHPTXT3"), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Global("CHAPTER"), 4);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenChapter);
    EXPECT_EQ(m_app->m_pScreenChapter->m_sTextTable, "CHPTXT3");
    m_game->m_lstGlobalCreatures.RemoveAll();

    // Without CHAPTER nothing creates it.
    m_game->m_variables.RemoveAll();
    EXPECT_EQ(Run(*m_plain, 161), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Global("CHAPTER"), -999999);

    // The chapter screen is still active from the earlier step. Without going back to the world
    // screen, the next engine check would pass even if action 199 did nothing.
    m_app->SelectEngine(m_app->m_pScreenWorld);
    EXPECT_EQ(Run(*m_plain, 199, 0, "CHPTXT3"), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenChapter);
    EXPECT_EQ(m_app->m_pScreenChapter->m_nEngineState, 5);
}

// The two names differ in the MVESND table: one has a row, the other has none. The failing name
// runs first, while no movie is pending, so the empty reference shows that a failed step leaves
// nothing behind.
TEST_F(CGameAIBaseScreenFlowTest, MoviesFallBackToTheirSoundTable)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    EXPECT_EQ(Run(*m_plain, 167, 0, "NOMOVIE"), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(world->m_pendingMovie, CResRef());
    EXPECT_EQ(Run(*m_plain, 167, 0, "DUSKMV"), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(world->m_pendingMovie, CResRef("DUSKMV"));
}

TEST_F(CGameAIBaseScreenFlowTest, WorldMapAreasShownAndHidden)
{
    m_game->m_worldMap.Load(CResRef("WMTEST"));
    // This has to stop the test on failure, since WorldFlags(1) uses the area it looks up without
    // a null check.
    ASSERT_EQ(m_game->m_worldMap.GetAreaCount(0), 2u);
    m_game->m_options.m_nEffectTextLevel = 0;
    EXPECT_EQ(Run(*m_plain, 170, 0, "HIDDEN"), CGameAIBase::STEP_FINISHED);
    // Action 170 sets both low bits and action 251 clears both; the mask leaves the other flags of
    // the area out of the comparison.
    EXPECT_EQ(WorldFlags(1) & 0x3, 0x3u);
    // The feedback kind is recorded even though the option is off and no text is queued.
    EXPECT_EQ(m_game->m_nLastFeedbackKind, 10);
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty()) << "the note needs the feedback option";
    m_game->m_options.m_nEffectTextLevel = 0x10;
    EXPECT_EQ(Run(*m_plain, 251, 0, "HIDDEN"), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(WorldFlags(1) & 0x3, 0u);
    const auto note = Queued<CMessageDisplayTextRef>();
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(note[0]->m_textRef, 0xF000CDu);
    EXPECT_EQ(m_app->m_network.GetSentPackets().GetCount(), 0) << "outside a session nobody is told";
}

TEST_F(CGameAIBaseScreenFlowTest, FadesAndSessionActionsAlone)
{
    // The point carries two of the fade's values, and each arrives as its low byte: 0x114 becomes
    // 0x14 and 0x207 becomes 0x07. The integer parameter, 30, arrives whole in m_extra2.
    EXPECT_EQ(Run(*m_plain, 202, 30, "", CPoint(0x114, 0x207)), CGameAIBase::STEP_FINISHED);
    auto fade = Queued<CMessageFadeColor>();
    ASSERT_EQ(fade.size(), 1u);
    EXPECT_EQ(fade[0]->m_direction, 1);
    EXPECT_EQ(fade[0]->m_length, 0x14);
    EXPECT_EQ(fade[0]->m_extra1, 0x07);
    EXPECT_EQ(fade[0]->m_extra2, 30);
    EXPECT_EQ(fade[0]->m_callerId, m_plain->m_id);
    EXPECT_EQ(fade[0]->m_targetId, m_plain->m_id);
    EXPECT_EQ(Run(*m_plain, 203, 0, "", CPoint(5, 6)), CGameAIBase::STEP_FINISHED);
    // The first entry belongs to action 203, because Run has discarded the fade of action 202. The
    // direction is what tells the two actions apart.
    EXPECT_EQ(Queued<CMessageFadeColor>()[0]->m_direction, 0);

    EXPECT_EQ(Run(*m_plain, 183), CGameAIBase::STEP_FINISHED) << "no session: no round";
    EXPECT_EQ(Run(*m_plain, 189, 0, "OTHERAR"), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Run(*m_plain, 351, 8, "OTHERAR"), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_app->m_network.GetSentPackets().GetCount(), 0);
    EXPECT_EQ(m_app->m_pScreenWorld->m_bDeferredTransition, 0) << "transitions are asked only in a session";
}

TEST_F(CGameAIBaseScreenFlowTest, VisualEffectsNeedAnAreaAndATarget)
{
    // The message goes to the other players only; alone nothing is queued.
    EXPECT_EQ(Run(*m_door, 272, 0, "SPARKLE", CPoint(70, 90)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageStartVEF>().empty());
    // This object is registered but is given no area, which is enough to make action 272 fail.
    CGameAIBase* nowhere = Register(new CGameAIBase);
    EXPECT_EQ(Run(*nowhere, 272, 0, "SPARKLE"), CGameAIBase::STEP_FAILED);
    CAIAction lost = Act(273, 0, 0, 0, "SPARKLE");
    // An instance id that no object has, so the target cannot be found although the caller stands
    // in an area.
    lost.m_target.m_instance = 0x7FFFFF00;
    EXPECT_EQ(Step(*m_plain, lost), CGameAIBase::STEP_FAILED);
    CAIAction aimed = Aimed(273, m_door);
    aimed.m_name1 = "SPARKLE";
    EXPECT_EQ(Step(*nowhere, aimed), CGameAIBase::STEP_FAILED) << "the caller needs an area";
    // The same action fails from the object without an area and finishes from m_plain, so the
    // caller alone makes the difference.
    EXPECT_EQ(Step(*m_plain, aimed), CGameAIBase::STEP_FINISHED);
}

TEST_F(CGameAIBaseScreenFlowTest, ExportsTheMarkedMembersUnderAPlainName)
{
    Member(0, false);
    Member(1, true);
    Member(2, false);
    Member(3, true);
    EXPECT_EQ(Run(*m_plain, 378, 0, "Nia"), CGameAIBase::STEP_FINISHED);
    const auto notice = Queued<CMessageDisplayTextRef>();
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0]->m_textRef, 0xF0006Bu);
    // The files are numbered by exported member, not by slot: slots 1 and 3 are marked, and they
    // give Nia1 and Nia2. One notice covers both files.
    EXPECT_EQ(Home("Nia1.chr").substr(0, 3), "CHR");
    EXPECT_EQ(Home("Nia2.chr").substr(0, 3), "CHR");
    EXPECT_TRUE(Home("Nia3.chr").empty());

    // A name from script text is reduced to a plain file name.
    EXPECT_EQ(Run(*m_plain, 378, 0, "../..\\Hero"), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Home("Hero1.chr").substr(0, 3), "CHR");
    LogCapture log;
    // A refused name still finishes the step; the refusal shows in the log alone.
    EXPECT_EQ(Run(*m_plain, 378, 0, "../"), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(log.Contains("Character export refused: \"../\" leaves no plain file name"));
    // With an empty base name the first file would be called 1.chr, so its absence shows that
    // nothing was exported.
    EXPECT_TRUE(Home("1.chr").empty());
}

} // namespace
