/*
 * Runs CGameCursor in a small artificial world and checks what reaches the display: the pointer's
 * cell, number, flags and tooltip underlay. The cursor asks for its surroundings through
 * GameCursorServices and a cell lookup, both answered here by lambdas that read g_world, so
 * g_world must point at a live CursorWorld whenever one of them runs. The services are shared by
 * the whole process and are therefore put back to their defaults after use. Tooltip texts are
 * checked too, the key prefix without any cursor object.
 */
#include "pellix/res/CResCell.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/VidImageSeams.h"
#include "tarvon/ui/CGameCursor.h"
#include "tools/datakit/CevWriter.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

namespace {

// The cursor's neighbours: one display, the pointer-drawn flag, the world's
// hide flag, a string table, the key-name option and key bindings; cell
// animations "ICON1" and "NOICON" exist, nothing else.
struct CursorWorld {
    CVidDisplay display;
    int32_t pointerDrawn = 1;
    bool worldHides = false;
    std::map<uint32_t, std::string> strings;
    int keyNames = 1;
    std::map<int, std::pair<int32_t, bool>> bindings;
    // Declared before cells, so it is destroyed after the cells that were parsed from it.
    std::string cellBytes;
    std::map<std::string, std::unique_ptr<CResCell>> cells;
};
// Not owned. It points at the fixture's member or at a test's local world and returns to null
// before that world is gone.
CursorWorld* g_world = nullptr;

// Strings, the key-name option and key bindings answered from g_world.
void InstallTextServices(GameCursorServices& services)
{
    services.fetchString = [](int strref, std::string* text) {
        auto it = g_world->strings.find(uint32_t(strref));
        if (it == g_world->strings.end())
            return false;
        *text = it->second;
        return true;
    };
    services.keyNamesInTooltips = [] { return g_world->keyNames; };
    // False means that the index has no entry. An entry with code 0 still returns true, so a
    // caller has to look at the code as well.
    services.keyBinding = [](int index, int32_t* code, bool* modifier) {
        auto it = g_world->bindings.find(index);
        if (it == g_world->bindings.end())
            return false;
        *code = it->second.first;
        *modifier = it->second.second;
        return true;
    };
}

class CGameCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set first, because the lambdas installed below follow this pointer.
        g_world = &m_world;
        datakit::CevV1 cev;
        // One frame of 2 by 2, hence the four bytes of data.
        cev.frames = {datakit::CevV1Frame{2, 2, 0, 0, true, std::string(4, '\1')}};
        cev.cycles = {{0, 0, 0}};
        m_world.cellBytes = datakit::WriteCevV1(cev);
        for (const char* name : {"ICON1", "NOICON"}) {
            auto cell = std::make_unique<CResCell>();
            // A fatal failure leaves SetUp at once. GoogleTest then skips the test body but still
            // runs TearDown, which works with an m_cursor that was not created.
            ASSERT_TRUE(cell->ParseBytes(reinterpret_cast<const uint8_t*>(m_world.cellBytes.data()),
                                         m_world.cellBytes.size()));
            m_world.cells[name] = std::move(cell);
        }
        VidResourceLookups lookups;
        lookups.cell = [](const char* name) -> CResCell* {
            auto it = g_world->cells.find(name);
            return it != g_world->cells.end() ? it->second.get() : nullptr;
        };
        VidSetResourceLookups(lookups);

        GameCursorServices& services = GameCursorGetServices();
        services.display = [] { return &g_world->display; };
        services.pointerDrawnFlag = [] { return &g_world->pointerDrawn; };
        services.worldHidesPointer = [] { return g_world->worldHides; };
        InstallTextServices(services);
        // Created last, so that the lookups and services are in place whatever the constructor
        // asks for.
        m_cursor = std::make_unique<CGameCursor>();
    }
    void TearDown() override
    {
        // The cursor goes first, while the services and the world it may use still exist; g_world
        // is cleared last because the services read it.
        m_cursor.reset();
        GameCursorGetServices() = GameCursorServices{};
        VidSetResourceLookups(VidResourceLookups{});
        g_world = nullptr;
    }

    CVidDisplay& Display() { return m_world.display; }

    CursorWorld m_world;
    std::unique_ptr<CGameCursor> m_cursor;
};

TEST_F(CGameCursorTest, UpdateShowsNumberedCursorsAndHidesOthers)
{
    struct Case {
        int number;
        bool pressed;
        int sequence; // -1: no pointer image
    };
    // The pressed state picks the sequence after the cursor's own number: 4 shows sequence 4 when
    // released and 5 when pressed. The odd number 5, the numbers from 48 up and -1 show no pointer
    // image.
    const Case cases[] = {{0, false, 0},   {4, false, 4},  {4, true, 5},   {46, true, 47}, {5, false, -1},
                          {48, false, -1}, {99, false, -1}, {103, false, -1}, {-1, false, -1}};
    m_cursor->LoadCursors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Forced, because 4 occurs twice in a row. The pressed flag is set afterwards, so Update
        // itself has to take it into account.
        m_cursor->SetCursor(c.number, true, 0);
        m_cursor->m_bPressed = c.pressed;
        m_world.pointerDrawn = 1;
        m_cursor->Update();
        if (c.sequence < 0) {
            EXPECT_EQ(Display().GetPointerCell(), nullptr);
            EXPECT_EQ(Display().m_nPointerNumber, -1);
            continue;
        }
        EXPECT_EQ(Display().GetPointerCell(), &m_cursor->m_cursors);
        EXPECT_EQ(m_cursor->m_cursors.m_nCurrentSequence, c.sequence);
        EXPECT_EQ(m_world.pointerDrawn, 0);
        EXPECT_EQ(Display().m_nPointerShown, 1);
    }
}

TEST_F(CGameCursorTest, ScrollArrowSequenceFollowsTheDirection)
{
    // Directions 0 to 7 map to (2 - direction) modulo 8: direction 3 gives -1, which wraps to
    // sequence 7. Values outside that range, here 9 and -1, fall back to sequence 3.
    const std::pair<int, int> cases[] = {{0, 2}, {1, 1}, {2, 0}, {3, 7}, {4, 6}, {5, 5}, {6, 4}, {7, 3}, {9, 3}, {-1, 3}};
    m_cursor->LoadCursors();
    for (const auto& [direction, sequence] : cases) {
        SCOPED_TRACE(direction);
        // Leaves the scroll arrow that the previous round made current; otherwise the unforced
        // call below would ask for the same cursor again.
        m_cursor->SetCursor(0, true, 0);
        m_cursor->m_nScrollDirection = direction;
        m_cursor->SetCursor(kCursorScrollArrow, false, 0);
        EXPECT_EQ(Display().GetPointerCell(), &m_cursor->m_scrollArrow);
        EXPECT_EQ(Display().m_nPointerNumber, -1);
        // Selecting the arrow starts it at frame 0, and the Update that follows moves it on by
        // one.
        EXPECT_EQ(m_cursor->m_scrollArrow.m_nCurrentFrame, 0);
        m_cursor->Update();
        EXPECT_EQ(m_cursor->m_scrollArrow.m_nCurrentSequence, sequence);
        EXPECT_EQ(m_cursor->m_scrollArrow.m_nCurrentFrame, 1);
    }
}

TEST_F(CGameCursorTest, PointerIsHiddenBeforeLoadingAndWhenTheWorldHidesIt)
{
    // Nothing is loaded yet, so even a valid cursor number must not put a pointer on the display.
    m_cursor->SetCursor(4, true, 0);
    m_cursor->Update();
    EXPECT_EQ(Display().GetPointerCell(), nullptr);
    EXPECT_EQ(Display().m_nPointerShown, 0);

    m_cursor->LoadCursors();
    m_cursor->SetCursor(4, true, 0);
    m_world.worldHides = true;
    // The flag has to keep this 1: an Update that hides the pointer does not clear it, whereas one
    // that shows the pointer does.
    m_world.pointerDrawn = 1;
    m_cursor->Update();
    EXPECT_EQ(Display().GetPointerCell(), nullptr);
    EXPECT_EQ(Display().m_nPointerShown, 0);
    EXPECT_EQ(m_world.pointerDrawn, 1);
}

TEST_F(CGameCursorTest, SameCursorWithoutForceOnlyEndsTheGreying)
{
    m_cursor->LoadCursors();
    m_cursor->SetCursor(4, true, 2);
    // An unrelated bit that has to survive: greying turns 0x1 into 0xA0001, and ending it brings
    // back 0x1.
    Display().m_nPointerFlags = 0x1;
    m_cursor->SetGreyed(true);
    EXPECT_EQ(m_cursor->m_cursors.GetTintColor(), 0xB4B4B4u);
    EXPECT_EQ(Display().m_nPointerFlags, 0xA0001);

    // Planted as a marker. Really setting the cursor clears the underlay, so finding it still
    // there shows that the unforced call with the same cursor and pointer number did no more than
    // end the greying.
    Display().m_pPointerUnderlay = &m_cursor->m_toolTip;
    m_cursor->SetCursor(4, false, 2);
    EXPECT_EQ(Display().m_pPointerUnderlay, &m_cursor->m_toolTip);
    EXPECT_EQ(m_cursor->m_cursors.GetTintColor(), 0xFFFFFFu);
    EXPECT_EQ(Display().m_nPointerFlags, 0x1);

    // Another pointer number, or force, sets the cursor again.
    m_cursor->SetCursor(4, false, 3);
    EXPECT_EQ(Display().m_pPointerUnderlay, nullptr);
    EXPECT_EQ(Display().m_nPointerNumber, 3);
}

TEST_F(CGameCursorTest, GreyingTintsTheImageOfTheCurrentCursor)
{
    m_cursor->LoadCursors();
    // Each cursor kind draws from its own image, so the tint has to land on the image that belongs
    // to the current cursor. The custom icon is tinted even though no icon has been chosen for it.
    const std::pair<int, CVidImage*> cases[] = {{4, &m_cursor->m_cursors},
                                                {kCursorScrollArrow, &m_cursor->m_scrollArrow},
                                                {kCursorToolTip, &m_cursor->m_toolTip},
                                                {kCursorCustom, &m_cursor->m_customIcon}};
    for (const auto& [number, image] : cases) {
        SCOPED_TRACE(number);
        m_cursor->SetCursor(number, true, 0);
        m_cursor->SetGreyed(true);
        EXPECT_EQ(image->GetTintColor(), kCursorGreyTint);
        EXPECT_EQ(uint32_t(Display().m_nPointerFlags) & kCursorGreyFlags, kCursorGreyFlags);
        m_cursor->SetGreyed(false);
        EXPECT_EQ(image->GetTintColor(), 0xFFFFFFu);
        EXPECT_EQ(Display().m_nPointerFlags, 0);
    }
}

TEST_F(CGameCursorTest, TooltipCursorBecomesTheUnderlayAndPlaysItsSound)
{
    m_cursor->LoadCursors();
    m_cursor->SetCursor(8, true, 0);
    m_world.pointerDrawn = 1;
    // The tooltip does not replace the pointer: it goes beneath the image of cursor 8, which stays
    // in place. It still becomes the current cursor, and the pointer-drawn flag is cleared without
    // a call to Update.
    m_cursor->SetCursor(kCursorToolTip, false, 0);
    EXPECT_EQ(Display().m_pPointerUnderlay, &m_cursor->m_toolTip);
    EXPECT_EQ(Display().GetPointerCell(), &m_cursor->m_cursors); // left as it was
    EXPECT_EQ(Display().m_nPointerShown, 1);
    EXPECT_EQ(m_world.pointerDrawn, 0);
    EXPECT_EQ(m_cursor->m_toolTip.m_sound.GetChannel(), 5);
    EXPECT_EQ(m_cursor->m_nCurrentCursor, kCursorToolTip);
}

TEST_F(CGameCursorTest, CustomCursorShowsTheIconOrFallsBack)
{
    m_cursor->LoadCursors();
    m_cursor->SetCursor(6, true, 0);
    // The return value is the cursor that was current before, here 6. The lower-case name finds
    // the cell stored as ICON1.
    EXPECT_EQ(m_cursor->SetCustomCursor("icon1", true, 3), 6);
    EXPECT_EQ(Display().GetPointerCell(), &m_cursor->m_customIcon);
    EXPECT_EQ(Display().m_nPointerNumber, 3);
    EXPECT_STREQ(m_cursor->m_customIcon.GetResRef(), "ICON1");
    m_cursor->Update();
    // An animated icon moves one frame per Update, so two calls take the count from 0 to 2.
    m_cursor->Update();
    EXPECT_EQ(m_cursor->m_customIcon.m_nCurrentSequence, 0);
    EXPECT_EQ(m_cursor->m_customIcon.m_nCurrentFrame, 2);

    // Not animated: the frame stays.
    m_cursor->SetCustomCursor("ICON1", false, 3);
    m_cursor->Update();
    EXPECT_EQ(m_cursor->m_customIcon.m_nCurrentFrame, 2);

    // No cell has this name, so NOICON is loaded in its place and the current cursor drops to 0
    // with pointer number -1. The result is still the previous cursor, which was the custom one.
    EXPECT_EQ(m_cursor->SetCustomCursor("GONE", true, 0), kCursorCustom);
    EXPECT_STREQ(m_cursor->m_customIcon.GetResRef(), "NOICON");
    EXPECT_EQ(m_cursor->m_nCurrentCursor, 0);
    EXPECT_EQ(Display().GetPointerCell(), &m_cursor->m_cursors);
    EXPECT_EQ(Display().m_nPointerNumber, -1);
}

TEST_F(CGameCursorTest, ToolTipTextJoinsTheStringAndTheText)
{
    m_world.strings[77] = "Door";
    struct Case {
        int32_t strref;
        const char* text;
        const char* expected;
    };
    // With neither a string id nor a text the call changes nothing. String 88 does not exist, so
    // only the text remains, and the line break appears only when both parts are present.
    const Case cases[] = {{-1, "", "old"},          {-1, "Locked", "Locked"}, {77, "Locked", "Door\nLocked"},
                          {88, "Locked", "Locked"}, {77, "", "Door"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Both fields start with values that the call would replace, so a call that does nothing
        // can be told from one that sets them.
        m_cursor->m_toolTip.m_text = "old";
        m_cursor->m_toolTip.m_nPlacement = 1;
        m_cursor->SetToolTipText(c.strref, c.text);
        EXPECT_STREQ(m_cursor->m_toolTip.m_text.GetString(), c.expected);
        // The condition groups as (no string id and empty text) ? 1 : 0, so the placement survives
        // only in the first row.
        EXPECT_EQ(m_cursor->m_toolTip.m_nPlacement, c.strref == -1 && c.text[0] == '\0' ? 1 : 0);
    }
}

TEST(CVasToolTipTest, FormatTooltipPrefixNamesTheFirstBoundKey)
{
    CursorWorld world;
    // The world is a local and there is no fixture, so this test has to undo its own setup at the
    // end.
    g_world = &world;
    GameCursorServices& services = GameCursorGetServices();
    InstallTextServices(services);
    // Index 1 needs the modifier, 2 is the space bar, 3 is a plain letter and 4 has an entry but
    // no key code. Index 99, used below, has no entry at all.
    world.bindings = {{1, {SDLK_b, true}}, {2, {SDLK_SPACE, false}}, {3, {SDLK_i, false}}, {4, {0, false}}};

    struct Case {
        int keyNames;
        const char* text;
        uint16_t key1, key2;
        const char* expected;
    };
    // The first key that counts is used, followed by a colon. When neither counts the text takes
    // the key's place, but an empty text gives an empty result and no lone colon.
    const Case cases[] = {
        {0, "Open", 1, 3, ""},                              // option off, even with a bound key
        {1, "Open", 1, 3, "CTRL-B : "},                     // modifier, no engine string
        {1, "Open", CVasToolTip::kNoKey, 3, "I : "},        // key 1 none: key 2
        {1, "Open", 2, 3, "I : "},                          // space counts as no key
        {1, "Open", 4, CVasToolTip::kNoKey, "Open : "},     // no key at all: the text
        {1, "", 4, 99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        world.keyNames = c.keyNames;
        EXPECT_STREQ(CVasToolTip::FormatTooltipPrefix(c.text, c.key1, c.key2).GetString(), c.expected);
    }
    // Once the string table has an entry for the modifier it replaces the built-in CTRL-, so the
    // same binding now reads Ctl+B.
    world.strings[CVasToolTip::kModifierPrefixString] = "Ctl+";
    EXPECT_STREQ(CVasToolTip::FormatTooltipPrefix("Open", 1, 3).GetString(), "Ctl+B : ");

    // Must happen before world goes out of scope, or the shared services would read a dead object.
    services = GameCursorServices{};
    g_world = nullptr;
}

} // namespace
