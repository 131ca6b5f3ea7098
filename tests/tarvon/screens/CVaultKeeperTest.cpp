// The transit screen never stays active: it hands over to the start screen
// in its state 3; its start-up loads the pointer's images.

#include "tarvon/screens/CVaultKeeper.h"

#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/ui/CGameCursor.h"
#include "tests/tarvon/screens/StartScreensFixture.h"
#include "tools/datakit/CevWriter.h"

namespace {

class CVaultKeeperTest : public StartScreensTest {
protected:
    // Two one-frame cells for the pointer's images.
    void AddFiles() override
    {
        datakit::CevV1 cell;
        cell.palette.assign(256, 0x0000FF00);
        datakit::CevV1Frame frame;
        frame.width = frame.height = 2;
        frame.data.assign(4, '\x01');
        cell.frames.push_back(frame);
        cell.cycles.push_back({0});
        for (const char* name : {"CURSARW", "CURSORS"})
            Override(std::string(name) + ".CEV", datakit::WriteCevV1(cell));
    }
};

TEST_F(CVaultKeeperTest, ActivatingItLeavesTheStartScreenActiveInStateThree)
{
    m_start->SetEngineState(0);
    m_app->SelectEngine(m_app->m_pScreenOptions);
    m_app->SelectEngine(m_app->m_pVaultKeeper);
    EXPECT_TRUE(Active(m_start));
    EXPECT_EQ(m_start->GetEngineState(), 3);

    CGameCursor* cursor = GameCursorGet();
    cursor->m_bLoaded = 0;
    m_app->m_pVaultKeeper->OnInit();
    EXPECT_STREQ(cursor->m_scrollArrow.GetResRef(), "CURSARW");
    EXPECT_STREQ(cursor->m_cursors.GetResRef(), "CURSORS");
    EXPECT_EQ(cursor->m_bLoaded, 1) << "the always-shown flag";
}

} // namespace
