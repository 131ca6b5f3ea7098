// The start screen's per-frame pointer step: the plain pointer is chosen and
// then updated (animation, pressed state, drawn again).

#include "pellix/video/CVidDisplay.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/CGameCursor.h"

#include <gtest/gtest.h>

namespace {

// Kept at namespace scope because the service lambdas capture nothing; it points at the running
// test's display from SetUp to TearDown and is null otherwise.
CVidDisplay* g_display = nullptr;
int32_t g_pointerDrawn = 1;

class CScreenStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_display = &m_display;
        GameCursorServices& services = GameCursorGetServices();
        services.display = [] { return g_display; };
        services.pointerDrawnFlag = [] { return &g_pointerDrawn; };
        m_cursor.LoadCursors();
        GameCursorInstall(&m_cursor);
    }
    void TearDown() override
    {
        // The cursor and display are fixture members, destroyed after TearDown, so the global
        // pointers to them are dropped here first.
        GameCursorInstall(nullptr);
        GameCursorGetServices() = GameCursorServices{};
        g_display = nullptr;
    }
    CVidDisplay m_display;
    CGameCursor m_cursor;
};

TEST_F(CScreenStartTest, EachUpdateSelectsThePlainPointerAndUpdatesIt)
{
    // Starting from another pointer makes the later 0 proof that the update chose it.
    m_cursor.SetCursor(kCursorScrollArrow, true, -1);
    m_cursor.m_bPressed = 1;
    g_pointerDrawn = 1;
    CScreenStart screen;
    // After the first run's logo update.
    screen.m_bFirstRun = 0;
    screen.OnUpdate();
    EXPECT_EQ(m_cursor.m_nCurrentCursor, 0);
    EXPECT_EQ(m_display.GetPointerCell(), &m_cursor.m_cursors);
    EXPECT_EQ(m_cursor.m_cursors.m_nCurrentSequence, 1); // pointer 0, pressed
    EXPECT_EQ(g_pointerDrawn, 0);

    // Only the pressed state changes, so the sequence going from 1 to 0 shows that each update
    // works it out afresh; the drawn flag goes back to 1 because the first update left it 0.
    m_cursor.m_bPressed = 0;
    g_pointerDrawn = 1;
    screen.OnUpdate();
    EXPECT_EQ(m_cursor.m_cursors.m_nCurrentSequence, 0);
    EXPECT_EQ(g_pointerDrawn, 0);
}

} // namespace
