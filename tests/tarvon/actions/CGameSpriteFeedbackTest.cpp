// Feedback reports over the real application: the engine strings map to a
// talk table written by the data kit, the lines reach the world screen's
// message log through the router, the sounds are posted as messages.
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/TlkWriter.h"
#include "tests/support/MessageBoxText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CGameSpriteFeedbackTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        // A game in progress: its feedback reaches the message box.
        m_bGameInProgress = true;
        // Engine string 0xF00000 + r is talk-table entry ENGINEST row r.
        datakit::TwoDAWriter engine("0");
        engine.Columns({"STRREF"});
        for (int row = 0; row < 0xD0; ++row) {
            int strref = 0;
            for (const auto& [engineRow, entry] : kEngine)
                if (engineRow == row)
                    strref = entry;
            engine.Row(std::to_string(row), {std::to_string(strref)});
        }
        Table("ENGINEST", engine);
        std::vector<datakit::TlkEntry> entries = {{0, "", 0, 0, ""},
                                                  {1, "", 0, 0, "Slowed by weight"},
                                                  {1, "", 0, 0, "Too heavy to move"},
                                                  {1, "", 0, 0, "  Lock picked "},
                                                  {1, "", 0, 0, "Critical hit"},
                                                  {1, "", 0, 0, "Aldo"}};
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk(entries));
        datakit::CreatureFile file;
        file.name = 5;
        m_creature = Build(file);
        ASSERT_NE(m_creature, nullptr);
        Game().GetOptions()->m_nEffectTextLevel = 0x3E;
    }
    std::vector<std::string> Log() const
    {
        return MessageBoxLines();
    }
    // Runs what was posted; the sound-set entries the creature was asked
    // to speak, in order.
    std::vector<int> Run()
    {
        std::vector<int> sounds;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION p = queue.GetHeadPosition(); p;)
            if (auto* sound = dynamic_cast<CMessagePlaySound*>(static_cast<CMessage*>(queue.GetNext(p))))
                sounds.push_back(sound->m_category);
        m_app->m_router.ProcessMessages();
        return sounds;
    }

    static constexpr std::pair<int, int> kEngine[] = {{0x71, 1}, {0x72, 2}, {0x8D, 3}, {0x6D, 4}};
    CGameSprite* m_creature = nullptr;
};

} // namespace

TEST_F(CGameSpriteFeedbackTest, LinesGoToTheLogByMessageOrLocallyAndSoundsAlways)
{
    // Id 2 travels as a message and speaks entry 37; id 8 is shown here.
    m_creature->DisplayFeedback(2);
    m_creature->DisplayFeedback(8);
    EXPECT_EQ(Run(), (std::vector<int>{37}));
    // The local line shows at once (trimmed), the message's when it runs.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Aldo: Lock picked", "Aldo: Critical hit"}));

    // With the combat bit off the line goes, the sound stays; ids outside
    // the tables and reports only the party gives do nothing here.
    Game().GetOptions()->m_nEffectTextLevel = 0x3E & ~0x02;
    m_creature->DisplayFeedback(2);
    m_creature->DisplayFeedback(13);
    m_creature->DisplayFeedback(200);
    EXPECT_EQ(Run(), (std::vector<int>{37}));
    EXPECT_EQ(Log().size(), 2u);
}

TEST_F(CGameSpriteFeedbackTest, SlowMovesReportOncePerActionUnlessForced)
{
    // A failing move reports on every tick: shown once.
    for (int tick = 0; tick < 3; ++tick)
        m_creature->DisplayFeedback(14);
    Run();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Aldo: Slowed by weight"}));

    // A new action clears the mark, but the count-down still holds it back;
    // a player's order forces it.
    m_creature->SetCurrentAction(CAIAction(23, CPoint(1, 1), 0, -1));
    m_creature->DisplayFeedback(14);
    Run();
    EXPECT_EQ(Log().size(), 1u);
    m_creature->DisplayFeedback(14, 1);
    m_creature->DisplayFeedback(15, 1);
    Run();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Aldo: Slowed by weight", "Aldo: Slowed by weight",
                                                "Aldo: Too heavy to move"}));

    // After 100 ticks of the creature's upkeep and a new action, it shows
    // again by itself.
    m_creature->m_nFeedbackDelay1 = 1;
    m_creature->SetCurrentAction(CAIAction(23, CPoint(2, 2), 0, -1));
    m_creature->DisplayFeedback(14);
    Run();
    EXPECT_EQ(Log().size(), 3u);
    m_creature->m_nFeedbackDelay1 = 0;
    m_creature->DisplayFeedback(14);
    Run();
    EXPECT_EQ(Log().size(), 4u);
}

TEST_F(CGameSpriteFeedbackTest, ADialogHoldsReportsBackUntilTheCreaturesNextTick)
{
    Game().SetGameInputState(0x502);
    m_creature->DisplayFeedback(8);
    m_creature->DisplayFeedback(14, 1);
    Run();
    EXPECT_TRUE(Log().empty());
    ASSERT_EQ(m_creature->m_pendingFeedback.GetCount(), 2);

    // Still in the dialog: nothing is replayed.
    m_creature->ProcessAI();
    EXPECT_EQ(m_creature->m_pendingFeedback.GetCount(), 2);

    Game().SetGameInputState(CVasGame::kInputNormal);
    m_creature->ProcessAI();
    Run();
    EXPECT_TRUE(m_creature->m_pendingFeedback.IsEmpty());
    EXPECT_EQ(Log(), (std::vector<std::string>{"Aldo: Lock picked", "Aldo: Slowed by weight"}));
}

// A line by references from another machine: the name reference of a party
// slot gives that member's name; a receiver leading a dialog shows only a
// forced line; floating-only lines stay out of the log.
TEST_F(CGameSpriteFeedbackTest, TextLinesByReferenceNameTheSlotAndRespectDialogs)
{
    Game().m_characters[2] = m_creature->m_id;
    m_creature->m_sName = "Aldo of slot 2";
    struct Case {
        int32_t input;
        int32_t mode;
        uint8_t forced;
        size_t lines;
    };
    const Case cases[] = {{CVasGame::kInputNormal, 0, 0, 1}, {0x502, 0, 0, 0}, {0x502, 0, 1, 1},
                          {0x182, 0, 0, 1},                  {CVasGame::kInputNormal, 2, 0, 0}};
    for (const Case& c : cases) {
        ClearMessageBox();
        Game().SetGameInputState(c.input);
        CMessageDisplayTextRef line(-4, 0xF0008D, 0, 0xBED7D7, -1, 0, c.mode, c.forced, 1, -1, -1);
        line.Run();
        ASSERT_EQ(Log().size(), c.lines) << c.input << " " << c.mode;
        if (c.lines) {
            EXPECT_EQ(Log()[0], "Aldo of slot 2:   Lock picked ");
        }
    }
    Game().SetGameInputState(CVasGame::kInputNormal);
}
