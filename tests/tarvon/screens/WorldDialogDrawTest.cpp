// The dialog panel as the sample ships it ("WORLD_DIALOG" in the sample's
// world.menu, its text styles from the sample's includes.lua) drawn on a
// real GL context over the real application: a dialog file's greeting and
// both replies reach the panel through the world screen's dialog start and
// show in the text area and on the two reply buttons; a click on a reply's
// row answers with it and the dialog's end takes the panel away.

#include "tarvon/bindings/TarvonLUA.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/tarvon/screens/SampleMenusGL.h"
#include "tests/tarvon/script/DialogAppFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using datakit::DialogFileWriter;

constexpr int kWidth = 1024, kHeight = 768;

class WorldDialogDrawTest : public DialogAppTest {
protected:
    void SetUp() override
    {
        DialogAppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_draw.Open(kWidth, kHeight));
        // The bound objects the menus' actions name ("worldScreen").
        ASSERT_EQ(OpenTarvonLUABindings(PellixGetLua()), 1);
        ASSERT_NO_FATAL_FAILURE(m_draw.LoadSampleMenus("menus/world.menu"));
        uiPushMenu("WORLD_ACTIONBAR");

        DialogFileWriter talk;
        const uint32_t always = talk.AddStartCondition("!False()");
        talk.AddState({10, 0, 2, always});
        talk.AddReply({0x1 | 0x8, 20, 0, DialogFileWriter::kNone, DialogFileWriter::kNone, "", 0});
        talk.AddReply({0x1 | 0x8, 21, 0, DialogFileWriter::kNone, DialogFileWriter::kNone, "", 0});
        WriteDialog("TALK", talk);
        m_owner = &Creature(1, "TALK", CPoint(300, 200));
        m_talker = &Creature(2, "", CPoint(330, 200), 2);
        m_talker->m_liveType.m_ea = 2;
        m_app->SelectEngine(m_world);
        m_world->m_pDialog = m_world->m_pOwnDialog;
    }
    void TearDown() override
    {
        if (m_world != nullptr)
            m_world->m_pDialog = m_world->m_pOwnDialog;
        m_draw.CloseServices();
        DialogAppTest::TearDown();
        m_draw.Close();
    }
    std::map<uint32_t, std::string> Texts() const override
    {
        return {{1, "Warden"},
                {2, "Traveller"},
                {10, "Well met. The road north is closed until the thaw."},
                {20, "Then I will wait here."},
                {21, "Farewell."}};
    }

    SampleMenusGL m_draw;
    CGameSprite* m_owner = nullptr;
    CGameSprite* m_talker = nullptr;
};

} // namespace

TEST_F(WorldDialogDrawTest, TheSamplePanelShowsTheGreetingOverBothRepliesAndAnswersAClick)
{
    // The panel (1024 x 220 along the bottom: its top at 548) in its fill
    // over black, the replies' buttons in theirs.
    const int panel[] = {45, 34, 23}, button[] = {72, 56, 32};
    // Greeting area and the two reply rows, window coordinates.
    constexpr int kTextTop = 556, kTextBottom = 652, kRow1 = 662, kRow2 = 694, kRowHeight = 28;

    m_draw.DrawFrame();
    EXPECT_FALSE(m_draw.Near(1014, 600, panel)) << "a panel before the dialog";

    ASSERT_EQ(m_world->StartDialog(m_talker, m_owner, 1, 0, "", 0, 0), 1);
    ASSERT_TRUE(uiIsMenuOnStack("WORLD_DIALOG"));
    // The dialog enters its first state through the router's queue.
    GameGetRouter()->ProcessMessages();
    m_draw.DrawFrame();
    EXPECT_TRUE(m_draw.Near(1014, 600, panel)) << "no dialog panel";
    EXPECT_TRUE(m_draw.Near(10, 690, panel)) << "no dialog panel beside the replies";
    EXPECT_GT(m_draw.InkOver(20, kTextTop, 1004, kTextBottom, panel), 300) << "no greeting";
    for (const int row : {kRow1, kRow2}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(m_draw.Near(990, row + kRowHeight / 2, button)) << "no reply button";
        EXPECT_GT(m_draw.InkOver(20, row, 980, row + kRowHeight, button), 100) << "no reply text";
    }
    // The longer first reply carries more ink than "Farewell.": each row
    // shows its own reply.
    EXPECT_GT(m_draw.InkOver(20, kRow1, 980, kRow1 + kRowHeight, button),
              m_draw.InkOver(20, kRow2, 980, kRow2 + kRowHeight, button));

    // A click on the second reply's row, as the platform delivers it to the
    // menus, answers with that reply: the dialog's next step ends it (both
    // replies end it) and the panel goes.
    m_draw.Click(500, kRow2 + kRowHeight / 2);
    EXPECT_EQ(m_world->m_pDialog->m_chosenReply, 1) << "the click chose no reply, or another";
    m_world->m_pDialog->Update();
    GameGetRouter()->ProcessMessages();
    EXPECT_FALSE(uiIsMenuOnStack("WORLD_DIALOG"));
    m_draw.DrawFrame();
    EXPECT_EQ(m_draw.InkOver(0, kTextTop, kWidth, kTextBottom, 0, 0, 0), 0) << "the panel outlived the dialog";
}
