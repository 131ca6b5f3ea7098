// Static animations read from area records through the real resource
// manager: where they stand and in which list, the hours of their schedule,
// the start rule with its chance and period, and the script messages.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/video/VidImageSeams.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tests/tarvon/area/AreaObjectFixture.h"
#include "tools/datakit/CevWriter.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/res/CResPVR.h"
#include "pellix/res/ResTextureHooks.h"
#include "pellix/video/VidResTextures.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/FakeAL.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/PvrtcWriter.h"
#include "tools/datakit/PvrzWriter.h"
#include "tools/datakit/WebmWriter.h"

#include <cstring>
#include <memory>

namespace {

// Builds a record at (60, 100) drawing TORCH, with all 24 schedule bits set so the hour never
// hides it. The setters chain and a later write to an offset replaces the earlier one, so a caller
// can swap the resource at 0x28 or set further fields on the result.
datakit::AreaRecord StaticRecord(const std::string& name, uint32_t flags, int16_t height = 0, uint8_t chance = 0,
                                 uint8_t period = 0)
{
    datakit::AreaRecord r = datakit::AreaSectionRecord(datakit::AreaSection::Statics);
    r.Text(0x00, name, 32).U16(0x20, 60).U16(0x22, 100).U32(0x24, 0xFFFFFF).Text(0x28, "TORCH", 8);
    r.U32(0x34, flags).I16(0x38, height).U8(0x3E, chance).U8(0x3F, period);
    return r;
}

// Two sequences of four 4-pixel frames.
std::string Torch()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[1] = 0xFFFFFF;
    for (int sequence = 0; sequence < 2; ++sequence) {
        std::vector<uint16_t> cycle;
        // The frame list is shared by both sequences, so each cycle stores running indices:
        // sequence 0 gets 0 to 3 and sequence 1 gets 4 to 7. All 16 pixels of a frame use palette
        // entry 1, which is white, so a drawn pixel shows just the light put on it.
        for (int f = 0; f < 4; ++f) {
            datakit::CevV1Frame frame;
            frame.width = frame.height = 4;
            frame.data.assign(16, char(1));
            cycle.push_back(uint16_t(cev.frames.size()));
            cev.frames.push_back(frame);
        }
        cev.cycles.push_back(cycle);
    }
    return datakit::WriteCevV1(cev);
}

class CGameStaticTest : public AreaObjectTest {
protected:
    // Adds the torch and the records, then starts the area. A test that needs other resources must
    // push them to m_files before it calls this.
    void StartStatics(const std::vector<datakit::AreaRecord>& statics)
    {
        m_files.push_back({"TORCH.cev", Torch()});
        m_sections = {{datakit::AreaSection::Statics, statics}};
        Start({});
    }
    // Creates the static from the record at this index in the list given to StartStatics. The
    // check is EXPECT because gtest's fatal ASSERT cannot be used in a function that returns a
    // value; callers that go on to dereference the result may assert it themselves.
    CGameStatic* Build(uint32_t index)
    {
        CGameStatic* animation = CGameStatic::Create(m_area, m_reader->m_statics[index]);
        EXPECT_NE(animation, nullptr);
        return animation;
    }
    void TearDown() override
    {
        // Ends any scripted rolls, so that a test which set them cannot steer the random numbers
        // of the next one.
        PellixScriptRand(nullptr, 0);
        AreaObjectTest::TearDown();
    }
};

} // namespace

TEST_F(CGameStaticTest, StandsAtItsHeightInTheListItsFlagsChooseAndSavesWhereItWasRead)
{
    // The list follows from two independent bits: neither gives the front, 0x100 the back, 0x4000
    // flight, and both together the under list.
    StartStatics({StaticRecord("Front", 0x1, 10), StaticRecord("Back", 0x101), StaticRecord("Flight", 0x4001),
                  StaticRecord("Under", 0x4101)});
    const uint8_t lists[] = {DRAW_LIST_FRONT, DRAW_LIST_BACK, DRAW_LIST_FLIGHT, DRAW_LIST_UNDER};
    for (uint32_t i = 0; i < 4; ++i) {
        CGameStatic* animation = Build(i);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->GetListType(), lists[i]) << i;
    }
    CGameStatic* front = static_cast<CGameStatic*>(m_area->FindScriptingName("FRONT"));
    ASSERT_NE(front, nullptr);
    // Height is added to y on creation: 100 + 10 = 110. Marshal has to take it off again, or the
    // static would move down by its height with each save and load.
    EXPECT_EQ(front->m_position, CPoint(60, 110));
    CAreaFileStatic record;
    front->Marshal(record);
    EXPECT_EQ(record.m_y, 100);
    const CAreaFileStatic stored = m_reader->m_statics[0];
    // Compares the whole record, so a field that Marshal forgets or alters fails here even if no
    // other check names it.
    EXPECT_EQ(std::memcmp(&record, &stored, sizeof record), 0);
    ASSERT_NE(front->m_pCell, nullptr);
    // Without flag 0x200 it draws its one sequence.
    EXPECT_TRUE(front->m_extraCells.empty());
}

TEST_F(CGameStaticTest, ScheduleBitsCoverTheirHourFromHalfAnHourBefore)
{
    // An hour is 4500 ticks and bit 0 belongs to the one centred on 4500, so it covers 2250 up to
    // but not including 6750. Bit 23 is centred on midnight: it is on at 0 and off at 2250, where
    // bit 0 takes over. An empty schedule is never active.
    const struct {
        uint32_t schedule, time;
        bool active;
    } cases[] = {{0x1, 2249, false}, {0x1, 2250, true}, {0x1, 6749, true}, {0x1, 6750, false},
                 {0x800000, 0, true}, {0x800000, 2250, false}, {0, 3000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CGameStatic::ScheduleActive(c.schedule, c.time), c.active) << c.schedule << " at " << c.time;
}

TEST_F(CGameStaticTest, TheStartRuleRollsItsChanceOnlyOnTheTicksOfItsPeriod)
{
    StartStatics({StaticRecord("Always", 0x11, 0, 0), StaticRecord("Rare", 0x11, 0, 10, 2),
                  StaticRecord("Both", 0x211, 0, 0)});
    // Chance 0 reads as 100: the highest roll still starts it.
    const int highest[] = {0x7FFF};
    PellixScriptRand(highest, 1);
    CGameStatic* always = Build(0);
    EXPECT_TRUE(always->m_bPlaying);
    // Period 2 (30 ticks): only when game time and id agree modulo 30; a
    // roll of 9 % starts a 10 % chance, 10 % does not.
    const int low[] = {int(9 * 32768 / 100 + 1)};
    PellixScriptRand(low, 1);
    // The clock is set before Build because creation already applies the start rule once. Ids are
    // handed out at run time, so the expectation is worked out from the id instead of being fixed.
    m_game->m_worldTime.m_gameTime = 1;
    CGameStatic* rare = Build(1);
    const uint32_t id = uint32_t(rare->m_id);
    EXPECT_EQ(rare->m_bPlaying, id % 30 == 1);
    rare->m_bPlaying = false;
    // Picks a time that has the same remainder as the id. With id 47 that is 3000 + 17 - 0 = 3017,
    // and 3017 % 30 is 17, as is 47 % 30.
    m_game->m_worldTime.m_gameTime = 3000 + (id % 30) - 3000 % 30;
    rare->AIUpdate();
    EXPECT_TRUE(rare->m_bPlaying) << "on its tick";
    rare->m_bPlaying = false;
    // 3277 is the first roll that reads as 10 %. Without the + 1, 3276 would read as 9 and start
    // the static. The clock has not moved since the last update, so only the roll can refuse.
    const int tooHigh[] = {int(10 * 32768 / 100 + 1)};
    PellixScriptRand(tooHigh, 1);
    rare->AIUpdate();
    EXPECT_FALSE(rare->m_bPlaying) << "the roll fails";
    // The good roll is back and the time is one tick further, so now only the period can refuse.
    PellixScriptRand(low, 1);
    m_game->m_worldTime.m_gameTime += 1;
    rare->AIUpdate();
    EXPECT_FALSE(rare->m_bPlaying) << "off its tick";
    // Flag 0x200 draws every sequence: a second cell for sequence 1.
    CGameStatic* both = Build(2);
    // The main cell keeps sequence 0 and each further sequence gets its own cell; the torch has
    // two sequences, hence one extra.
    ASSERT_EQ(both->m_extraCells.size(), 1u);
    EXPECT_EQ(both->m_extraCells[0]->m_nCurrentSequence, 1);
}

TEST_F(CGameStaticTest, MessagesStartStopAndChangeTheSequenceAndPalette)
{
    m_files.push_back({"TINTS.bmp", SearchBitmap({"...."})});
    StartStatics({StaticRecord("Lamp", 0x1)});
    CGameStatic* lamp = Build(0);
    ASSERT_NE(lamp, nullptr);
    // Posts a message and processes the queue at once, so its effect can be checked on the next
    // line.
    const auto run = [&](CMessage* message) {
        m_app->m_router.PostMessage(message, 0);
        m_app->m_router.ProcessMessages();
    };
    run(new CMessageStaticStart(false, lamp->m_id, lamp->m_id));
    EXPECT_TRUE(lamp->m_record.m_flags & CGameStatic::kStopped);
    // Playing is forced on, so that the stopped flag alone has to hold the frame.
    lamp->m_bPlaying = true;
    const uint16_t frame = lamp->m_pCell->m_nCurrentFrame;
    lamp->AIUpdate();
    EXPECT_EQ(lamp->m_pCell->m_nCurrentFrame, frame) << "a stopped static holds its frame";
    run(new CMessageStaticStart(true, lamp->m_id, lamp->m_id));
    EXPECT_FALSE(lamp->m_record.m_flags & CGameStatic::kStopped);
    // A frame other than 0 is needed to see that changing the sequence rewinds the record. The
    // cell must follow as well, since the record alone would not change what is drawn.
    lamp->m_record.m_frame = 3;
    run(new CMessageStaticSequence(1, lamp->m_id, lamp->m_id));
    EXPECT_EQ(lamp->m_record.m_sequence, 1);
    EXPECT_EQ(lamp->m_record.m_frame, 0);
    EXPECT_EQ(lamp->m_pCell->m_nCurrentSequence, 1);
    // The palette's name is kept in the record beside its flag, so both are checked. The message
    // with a default reference below takes the flag away again.
    run(new CMessageStaticPalette(CResRef("TINTS"), lamp->m_id, lamp->m_id));
    EXPECT_TRUE(lamp->m_record.m_flags & CGameStatic::kPalette);
    EXPECT_EQ(CResRef(lamp->m_record.m_kept40), CResRef("TINTS"));
    run(new CMessageStaticPalette(CResRef(), lamp->m_id, lamp->m_id));
    EXPECT_FALSE(lamp->m_record.m_flags & CGameStatic::kPalette);
}

// A lit torch over the grey screen: drawn only over explored ground, not in
// combat with the option unless it always runs, and its cell's tint is
// white again afterwards.
TEST_F(CGameStaticTest, CellsDrawOverExploredGroundAndLeaveTheirTintWhite)
{
    StartStatics({StaticRecord("Lit", 0x15), StaticRecord("Always", 0x1015)});
    auto gl = std::make_unique<GLContext>(256, 256);
    ASSERT_TRUE(gl->Ok());
    ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
    CVidDisplay& display = g_pPellix->GetDisplay()->m_vid;
    m_area->m_view.m_viewRect = CRect(0, 0, 256, 256);
    m_area->m_view.m_lastRenderPosition = CPoint(0, 0);
    m_area->m_view.m_pDisplay = &display;
    // The image display is global, so the installed one is remembered here and put back at the end
    // of the test.
    CVidDisplay* installed = VidGetImageDisplay();
    VidSetImageDisplay(&display);
    CGameStatic* lit = Build(0);
    CGameStatic* always = Build(1);
    ASSERT_TRUE(lit && always && lit->m_bPlaying);
    // Renders one static over a fresh grey screen and returns the pixel one step inside its
    // corner, without alpha. Grey 0.25 is stored as 64 per channel, so a result of 0x404040 means
    // that nothing was drawn.
    const auto drawn = [&](CGameStatic* animation) {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        animation->Render();
        DrawFlush();
        // The 4-pixel frame's top-left corner sits on the position.
        return gl->PixelAt(61, 101) & 0xFFFFFF;
    };
    m_area->m_visibility.Init(256, 256);
    EXPECT_EQ(drawn(lit), 0x404040u) << "not explored";
    m_area->m_visibility.SetExplored(lit->m_position);
    // The expected colour is asked for with the static's own list type, as the lighting lookup
    // takes both position and list.
    const uint32_t light = m_area->GetLightingAt(lit->m_position, lit->GetListType()) & 0xFFFFFF;
    // A white frame shows the light there (red low in both words).
    const uint32_t shown = drawn(lit);
    // Compares the three colour bytes one by one and allows a difference of 2 for rounding on the
    // way through the renderer.
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR(int(shown >> shift & 0xFF), int(light >> shift & 0xFF), 2) << std::hex << shown;
    EXPECT_EQ(lit->m_pCell->GetTintColor(), 0xFFFFFFu);
    // The option and a running combat counter are set together; the torch is hidden while the
    // static with 0x1000 is drawn under the same conditions.
    m_game->GetOptions()->m_bDisableStaticsDuringCombat = 1;
    m_area->m_combatCounter = 5;
    EXPECT_EQ(drawn(lit), 0x404040u) << "hidden in combat";
    EXPECT_NE(drawn(always), 0x404040u) << "0x1000 keeps drawing";
    m_area->m_combatCounter = -45;
    // Low-end machines keep only the statics that always run.
    m_game->GetOptions()->m_bVeryLowPerformance = 1;
    EXPECT_EQ(drawn(lit), 0x404040u);
    EXPECT_NE(drawn(always), 0x404040u);
    m_game->GetOptions()->m_bVeryLowPerformance = 0;
    VidSetImageDisplay(installed);
    m_area->m_view.m_pDisplay = nullptr;
    // The draw layer is shut down while its GL context still exists; the context goes last.
    DrawShutdown();
    gl.reset();
}

namespace {

// Video and texture statics over the fixture's area on a real GL context: a
// 64 x 48 clip from the WebM writer and an 8 x 8 green texture page.
class CGameStaticPictureTest : public CGameStaticTest {
protected:
    // Prepares clip, page and statics, then the context and draw layer. The clip's bytes are held
    // in m_files, so the temporary directory may go when this returns. Statics are built by the
    // tests afterwards, when the texture hooks are in place.
    void StartPictures(const std::vector<datakit::AreaRecord>& statics)
    {
        TempDir dir;
        m_files.push_back({"CLIP.wbm", datakit::WebmMakeClip(datakit::WebmClipSpec{}, dir.Path())});
        ASSERT_FALSE(m_files.back().second.empty());
        // Both block colours are full green, so any blend between them is green too. Four blocks
        // of 4 x 4 pixels make up the 8 x 8 page.
        const datakit::PvrtcBlock green{0, datakit::PvrtcOpaqueA(0, 31, 0), datakit::PvrtcOpaqueB(0, 31, 0)};
        m_files.push_back({"PAGE.pvrz", datakit::WritePvrz({3, 8, 8, "",
                                                            datakit::WritePvrtc(2, 2, std::vector<datakit::PvrtcBlock>(
                                                                                          4, green))})});
        StartStatics(statics);
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        // Pages upload through the draw layer, as the program's display
        // sets them up.
        VidInstallResTextureHooks(&g_pPellix->GetDisplay()->m_vid);
        m_area->m_view.m_viewRect = CRect(0, 0, 256, 256);
        m_area->m_view.m_lastRenderPosition = CPoint(0, 0);
    }
    void TearDown() override
    {
        // Without a context there is nothing to undo. Otherwise the order matters: pages are
        // released while the hooks and the draw layer that uploaded them are still there, and the
        // context is destroyed after both.
        if (m_gl) {
            CResPVR::ReleaseAll();
            ResSetTextureHooks(ResTextureHooks{});
            DrawShutdown();
            m_gl.reset();
        }
        CGameStaticTest::TearDown();
    }
    // The middle of a picture at (60, 100) after one render over grey.
    uint32_t Drawn(CGameStatic* animation)
    {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        animation->Render();
        DrawFlush();
        // The point is half the picture's size from its corner: 60 + 64 / 2 = 92 and 100 + 48 / 2
        // = 124.
        return m_gl->PixelAt(92, 124) & 0xFFFFFF;
    }
    static datakit::AreaRecord Picture(const std::string& name, uint32_t flags, const std::string& resource)
    {
        // Replaces the torch with the given resource and adds the width and height, which match
        // the 64 x 48 clip.
        return StaticRecord(name, flags).Text(0x28, resource, 8).U16(0x48, 64).U16(0x4A, 48);
    }
    FakeAL m_al;  // a movie's sound stays off the real device
    std::unique_ptr<GLContext> m_gl;
};

} // namespace

TEST_F(CGameStaticPictureTest, VideosDecodeOnlyInViewAndDrawGreyWhileTimeStands)
{
    StartPictures({Picture("Clip", 0x2001, "CLIP"), Picture("Glow", 0x2207, "CLIP").U16(0x30, 50).U16(0x32, 25),
                   Picture("Gone", 0x2001, "NOCLIP"), Picture("Unlucky", 0x2001, "CLIP").U8(0x3E, 1)});
    CGameStatic* clip = Build(0);
    ASSERT_NE(clip->m_pVideo, nullptr);
    ASSERT_TRUE(clip->m_pVideo->IsParsed());
    EXPECT_TRUE(clip->m_bPlaying);
    const int first = clip->m_pVideo->GetFrameCount();
    EXPECT_GE(first, 1) << "the first frame comes with the static";
    EXPECT_EQ(clip->m_pVideo->GetBlendMode(), 0);
    EXPECT_FALSE(clip->m_pVideo->IsScrolling());

    // Out of view it rests; in view each update decodes the next frame.
    m_area->m_view.m_lastRenderPosition = CPoint(1000, 1000);
    clip->AIUpdate();
    EXPECT_EQ(clip->m_pVideo->GetFrameCount(), first);
    // With the view moved away this render leaves the bare screen, which serves as the "nothing
    // drawn" value for the checks further down.
    const uint32_t background = Drawn(clip);
    m_area->m_view.m_lastRenderPosition = CPoint(0, 0);
    clip->AIUpdate();
    EXPECT_EQ(clip->m_pVideo->GetFrameCount(), first + 1);
    EXPECT_NE(Drawn(clip), background);
    EXPECT_FALSE(clip->m_pVideo->IsGreyscale());

    // Time stopped: no decoding, drawn grey; a paused world only with
    // "Greyscale On Pause".
    m_game->m_bTimeStop = 1;
    clip->AIUpdate();
    EXPECT_EQ(clip->m_pVideo->GetFrameCount(), first + 1);
    Drawn(clip);
    EXPECT_TRUE(clip->m_pVideo->IsGreyscale());
    // Time runs again before the pause is tested, so that each cause of grey is seen by itself.
    // The pause alone must not turn the clip grey; the pause with the option must.
    m_game->m_bTimeStop = 0;
    m_app->m_pScreenWorld->m_bPaused = 1;
    Drawn(clip);
    EXPECT_FALSE(clip->m_pVideo->IsGreyscale());
    m_game->GetOptions()->m_bGreyscaleOnPause = 1;
    Drawn(clip);
    EXPECT_TRUE(clip->m_pVideo->IsGreyscale());
    m_app->m_pScreenWorld->m_bPaused = 0;

    // Lit wins over blended; 0x200 scrolls.
    CGameStatic* glow = Build(1);
    ASSERT_NE(glow->m_pVideo, nullptr);
    EXPECT_EQ(glow->m_pVideo->GetBlendMode(), 1);
    EXPECT_TRUE(glow->m_pVideo->IsScrolling());

    // A missing video leaves no picture.
    CGameStatic* gone = Build(2);
    EXPECT_EQ(gone->m_pVideo, nullptr);
    // The static exists even without its video, so both updating and rendering have to cope with
    // the null pointer.
    gone->AIUpdate();
    EXPECT_EQ(Drawn(gone), background);

    // A failed first roll is final for a video: never decoded, never drawn.
    const int high[] = {0x7FFF};
    // The roll is scripted before Build because the first one is made during creation: 99 %
    // against a chance of 1 fails. The video is loaded all the same and only its playback is
    // withheld.
    PellixScriptRand(high, 1);
    CGameStatic* unlucky = Build(3);
    ASSERT_NE(unlucky->m_pVideo, nullptr);
    EXPECT_FALSE(unlucky->m_bPlaying);
    const int frames = unlucky->m_pVideo->GetFrameCount();
    // Back to ordinary rolls, so the updates that follow are not held back by the scripted
    // failure.
    PellixScriptRand(nullptr, 0);
    for (int i = 0; i < 5; ++i)
        unlucky->AIUpdate();
    EXPECT_FALSE(unlucky->m_bPlaying);
    EXPECT_EQ(unlucky->m_pVideo->GetFrameCount(), frames);
    EXPECT_EQ(Drawn(unlucky), background);
}

TEST_F(CGameStaticPictureTest, TexturesDrawOverTheirRectangleWhileInView)
{
    StartPictures({Picture("Page", 0x8001, "PAGE"), Picture("Blank", 0x8001, "NOPAGE")});
    CGameStatic* page = Build(0);
    ASSERT_NE(page->m_pTexture, nullptr);
    // The sampled point lies 32 pixels right of and 24 below the corner, well beyond the page's
    // own 8 x 8, so green here shows that the page covers the record's rectangle and not just its
    // own size.
    EXPECT_EQ(Drawn(page), 0x00FF00u);
    // Scrolled away, nothing.
    m_area->m_view.m_lastRenderPosition = CPoint(200, 0);
    EXPECT_EQ(Drawn(page), 0x404040u);
    m_area->m_view.m_lastRenderPosition = CPoint(0, 0);
    // Outside its hours, nothing either.
    page->m_record.m_schedule = 0;
    EXPECT_EQ(Drawn(page), 0x404040u);
    CGameStatic* blank = Build(1);
    // A missing page leaves a static without a texture, and rendering it must simply draw nothing.
    EXPECT_EQ(blank->m_pTexture, nullptr);
    EXPECT_EQ(Drawn(blank), 0x404040u);
}
