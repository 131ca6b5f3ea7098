// Effect cells read from VVC files: what loading builds, the cycle each
// facing draws, the ticks the frames advance on, the sequences and the life
// of a cell, its sounds, and the switches that turn cells and their sounds
// off.

#include "tests/support/LogCapture.h"
#include "tests/tarvon/projectiles/VisualEffectFixture.h"

#include <string>
#include <vector>

namespace {

// Checks effect cells against small VVC records built in memory: a test fills a record, has it
// loaded as a cell, and compares the cell's fields, frames and sounds with fixed expected values.
// Start has to come first, since it registers the animations and sounds that the records name.
// Made loads a cell that stands nowhere, which is enough for the cycle and facing arithmetic.
// Placed also adds it to the area, which plays its start sound and fixes the tick its duration
// counts from. The test owns the cell either way and deletes it.
class CVEFVidCellTest : public VisualEffectTest {
protected:
    void Start(std::vector<std::pair<std::string, std::string>> files = {})
    {
        // Cells of 18 cycles of 3 frames, one of 1 frame, and the sounds.
        files.push_back({"MAIN.cev", visualeffects::Cell(18, 3)});
        files.push_back({"UNDER.cev", visualeffects::Cell(18, 3)});
        files.push_back({"OVER.cev", visualeffects::Cell(18, 3)});
        files.push_back({"START.wav", visualeffects::Wave('s')});
        files.push_back({"LOOP.wav", visualeffects::Wave('l')});
        files.push_back({"END.wav", visualeffects::Wave('e')});
        StartEffects(files);
    }
    // A cell made from the data as the VVC "TESTVVC" (the name's data
    // replaced each time).
    CVEFVidCell* Made(const datakit::VvcFileData& data)
    {
        CRes* res = dimmGetResByName("TESTVVC", VvcFile::kResourceType, DIMM_CREATE);
        const std::string bytes = datakit::WriteVvcFile(data);
        res->SetData(const_cast<char*>(bytes.data()), int(bytes.size()), false, true);
        return FromVVC("TESTVVC");
    }
    // The same placed at (100, 100) at the tick.
    CVEFVidCell* Placed(const datakit::VvcFileData& data, int32_t tick = 0)
    {
        CVEFVidCell* cell = Made(data);
        if (cell == nullptr)
            return nullptr;
        EXPECT_TRUE(cell->AddToArea(m_area, CPoint(100, 100), 0, DRAW_LIST_FRONT, tick));
        return cell;
    }
    // The ticks among 0..count-1 on which the main cell's frame moved.
    static std::vector<int32_t> AdvancingTicks(CVEFVidCell& cell, int32_t count)
    {
        std::vector<int32_t> ticks;
        for (int32_t tick = 0; tick < count; ++tick) {
            const uint16_t before = cell.m_cell->m_nCurrentFrame;
            cell.Advance(tick);
            if (cell.m_cell->m_nCurrentFrame != before)
                ticks.push_back(tick);
        }
        return ticks;
    }
    static datakit::VvcFileData Main()
    {
        datakit::VvcFileData data;
        data.animation = "MAIN";
        return data;
    }
};

TEST_F(CVEFVidCellTest, LoadingBuildsTheAnimationsTheRecordNames)
{
    Start();
    // One mirror keeps half the facings plus one, 16 / 2 + 1 = 9, and two keep a quarter plus one,
    // 16 / 4 + 1 = 5. Sequences count from 1, so a sequence begins at (number - 1) times the
    // cycles per sequence: the third of 8 cycles each begins at 2 * 8 = 16.
    const struct {
        int32_t directions;
        uint32_t display;
        int32_t first, current;
        int32_t perSequence, cycle, currentAfter;
    } cases[] = {
        {16, 0x10, 2, 0, 9, 9, 2},     // 16 facings mirrored left-right: 9 a sequence
        {16, 0x30, 1, 0, 5, 0, 1},     // both mirrors halve twice
        {8, 0x0, 3, 0, 8, 16, 3},      // no mirroring keeps the count
        {16, 0x10, 2, 3, 9, 0, 3},     // a chosen current sequence is kept
        {1, 0x0, 0, 0, 1, 0, 0},       // no first sequence: cycle 0
    };
    for (const auto& c : cases) {
        datakit::VvcFileData data = Main();
        data.directionCount = c.directions;
        data.displayFlags = c.display;
        data.firstSequence = c.first;
        data.currentSequence = c.current;
        std::unique_ptr<CVEFVidCell> cell(Made(data));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetCyclesPerSequence(), c.perSequence) << c.directions << " " << c.display;
        // In the row whose current sequence is already 3, loading does not move to the first
        // sequence's cycle: it stays 0, although sequence 2 would begin at 9.
        EXPECT_EQ(cell->m_cell->m_nCurrentSequence, c.cycle) << c.directions << " " << c.display;
        EXPECT_EQ(cell->m_currentSequence, c.currentAfter);
    }
}

TEST_F(CVEFVidCellTest, UnderlayOverlayPaletteAndGlowComeFromTheRecord)
{
    Start({{"GLOWPAL.bmp", blastring::RedGradients()}});
    std::unique_ptr<CVEFVidCell> plain(Made(Main()));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_underlayCell, nullptr);
    EXPECT_EQ(plain->m_overlayCell, nullptr);
    EXPECT_EQ(plain->m_sequenceFlags & VvcFile::kSequencePalette, 0u);
    EXPECT_TRUE(CResRef(reinterpret_cast<const uint8_t*>(plain->m_vvcName)) == "TESTVVC");
    // Not in the glow list: level 0 and empty masks.
    EXPECT_EQ(plain->m_glowLevel, 0);
    EXPECT_EQ(plain->m_glowGroup, 0u);
    EXPECT_EQ(plain->m_glowSuppressors, 0u);

    datakit::VvcFileData data = Main();
    data.underlayAnimation = "UNDER";
    data.overlayAnimation = "OVER";
    data.paletteBitmap = "GLOWPAL";
    std::unique_ptr<CVEFVidCell> full(Made(data));
    ASSERT_NE(full, nullptr);
    ASSERT_NE(full->m_underlayCell, nullptr);
    ASSERT_NE(full->m_overlayCell, nullptr);
    EXPECT_NE(full->m_underlayCell->GetRes(), nullptr);
    EXPECT_NE(full->m_sequenceFlags & VvcFile::kSequencePalette, 0u);

    // A listed glow carries its entry.
    CRes* res = dimmGetResByName("SPFIRESB", VvcFile::kResourceType, DIMM_CREATE);
    const std::string bytes = datakit::WriteVvcFile(Main());
    res->SetData(const_cast<char*>(bytes.data()), int(bytes.size()), false, true);
    std::unique_ptr<CVEFVidCell> glow(FromVVC("SPFIRESB"));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->m_glowLevel, 14);
    EXPECT_EQ(glow->m_glowSuppressors, 1u);
    EXPECT_EQ(glow->m_glowGroup, 0u);
}

TEST_F(CVEFVidCellTest, AVVCThatIsUnknownOrShortGivesNoCell)
{
    Start();
    EXPECT_EQ(FromVVC("NOSUCH"), nullptr);
    LogCapture log;
    datakit::VvcFileData data = Main();
    // 0x9B is 155 bytes, one short of the smallest record that is accepted.
    data.length = 0x9B;
    EXPECT_EQ(Made(data), nullptr);
    EXPECT_EQ(log.Count("VVC TESTVVC.vvc refused: 155 bytes"), 1u) << (log.Lines().empty() ? "" : log.Lines()[0]);
    // The fields read end at 0x9C; the rest is zeros.
    data.length = 0x9C;
    data.endSound = "END";
    std::unique_ptr<CVEFVidCell> cell(Made(data));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(CResRef(reinterpret_cast<const uint8_t*>(cell->m_endSound)) == "END");

    // Sequence numbers and facing counts far out of range name no cycle:
    // the cell loads and turns without its cycle arithmetic overflowing.
    for (const auto& [first, directions] : {std::pair{INT32_MIN, 61}, {INT32_MAX, 16}, {-5, -7}}) {
        datakit::VvcFileData wild = Main();
        wild.firstSequence = first;
        wild.directionCount = directions;
        std::unique_ptr<CVEFVidCell> loaded(Made(wild));
        ASSERT_NE(loaded, nullptr) << first;
        loaded->SetDirection(4);
    }
}

TEST_F(CVEFVidCellTest, EachFacingDrawsItsCycleMirroredAsTheFlagsSay)
{
    Start();
    // With 0x10 a facing above 8 is drawn from 16 minus itself, so 12 uses 4. With 8 directions
    // the facing is first rounded down to an even one: 13 becomes 12, then 16 - 12 = 4, where
    // mirroring first would give 3 and then 2. With both bits the mirrors follow each other: 10
    // becomes 16 - 10 = 6, then 8 - 6 = 2.
    const struct {
        int32_t directions;
        uint32_t display;
        int32_t facing;
        int32_t offset;
        bool mirrorX, mirrorY;
    } cases[] = {
        {16, 0x10, 12, 4, true, false},  // east from west, mirrored left-right
        {16, 0x10, 3, 3, false, false},
        {16, 0x10, 8, 8, false, false},  // north is stored
        {16, 0x0, 12, 12, false, false}, // all 16 stored
        {8, 0x0, 5, 4, false, false},    // even facings only
        {8, 0x10, 13, 4, true, false},
        {16, 0x20, 6, 2, false, true},   // top-bottom: 8 minus the facing
        {16, 0x20, 10, 0, false, true},  // would reach before the sequence: the first facing
        {16, 0x30, 10, 2, true, true},
        {1, 0x10, 12, 0, false, false},  // one facing: the sequence's own cycle
    };
    for (const auto& c : cases) {
        datakit::VvcFileData data = Main();
        data.directionCount = c.directions;
        data.displayFlags = c.display;
        data.firstSequence = 2;
        std::unique_ptr<CVEFVidCell> cell(Made(data));
        ASSERT_NE(cell, nullptr);
        bool mirrorX = false, mirrorY = false;
        EXPECT_EQ(cell->GetFacingOffset(c.facing, mirrorX, mirrorY), c.offset)
            << c.directions << " " << c.display << " " << c.facing;
        EXPECT_EQ(mirrorX, c.mirrorX) << c.directions << " " << c.display << " " << c.facing;
        EXPECT_EQ(mirrorY, c.mirrorY) << c.directions << " " << c.display << " " << c.facing;
        cell->SetDirection(c.facing);
        // First sequence 2 begins one whole sequence in, so the first row lands on 9 + 4 = 13. The
        // number is not held to the 18 cycles of the file: with 16 stored facings it is 16 + 12 =
        // 28.
        EXPECT_EQ(cell->m_cell->m_nCurrentSequence, cell->GetCyclesPerSequence() * 1 + c.offset)
            << c.directions << " " << c.display << " " << c.facing;
        EXPECT_EQ(cell->m_direction, c.facing);
    }
}

TEST_F(CVEFVidCellTest, TheOffsetTurnsWithTheFacingWhenAsked)
{
    Start();
    // A facing is a sixteenth of a turn, 22.5 degrees. The turned offset is cut to whole numbers,
    // not rounded: at facing 1 its y is 20 * sin 22.5 = 7.65, which becomes 7.
    const struct {
        int32_t facing;
        CPoint turned;
    } cases[] = {{0, {20, 0}}, {4, {0, 20}}, {8, {-20, 0}}, {12, {0, -20}}, {2, {14, 14}}, {1, {18, 7}}};
    for (const auto& c : cases)
        EXPECT_EQ(CVEFVidCell::TurnOffset(CPoint(20, 0), c.facing), c.turned) << c.facing;

    datakit::VvcFileData data = Main();
    data.offsetX = 20;
    CVEFVidCell* fixed = Placed(data);
    fixed->m_wantedFacing = 4;
    fixed->SetPosition(CPoint(300, 200));
    EXPECT_EQ(fixed->m_position, CPoint(320, 200));
    // With this flag the offset turns by m_wantedFacing, which is why that is set before
    // SetPosition: (20, 0) at facing 4 becomes (0, 20). Without it the same facing left the offset
    // on x.
    data.offsetFlags = 1;
    CVEFVidCell* turning = Placed(data);
    turning->m_wantedFacing = 4;
    turning->SetPosition(CPoint(300, 200));
    EXPECT_EQ(turning->m_position, CPoint(300, 220));
    // Offsets far out of range turn and add without overflowing: the point
    // stays at the edge of what a point holds.
    turning->m_offsetX = INT32_MAX;
    // At facing 2 both offsets push x the same way, to about 1.41 times INT32_MAX, while in y they
    // nearly cancel, so x is the coordinate that meets the limit.
    turning->m_offsetY = INT32_MIN;
    turning->m_wantedFacing = 2;
    turning->SetPosition(CPoint(300, 200));
    EXPECT_EQ(turning->m_position.x, INT32_MAX);
    // Straight down from the top edge to the bottom one is facing 0. The y difference, 2^32 - 1,
    // would wrap to -1 in 32 bits and point the opposite way.
    EXPECT_EQ(CVEFVidCell::GetDirection(CPoint(0, INT32_MIN), CPoint(0, INT32_MAX), 3), 0);
    delete fixed;
    delete turning;
}

TEST_F(CVEFVidCellTest, TheFrameRateChoosesTheTicksThatAdvance)
{
    Start();
    // Rate 30 is one frame a tick. Rate 15 moves on every second tick and 10 on every third. At 25
    // the rule is turned round and ticks are left out: 5 of 30 are too many, so every sixth tick,
    // here 0 and 6, stands still.
    const struct {
        int32_t rate;
        std::vector<int32_t> ticks;
    } cases[] = {
        {15, {0, 2, 4, 6, 8, 10}},
        {10, {0, 3, 6, 9}},
        {25, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}},
        {30, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {0, {}},
    };
    for (const auto& c : cases) {
        datakit::VvcFileData data = Main();
        data.frameRate = c.rate;
        data.sequenceFlags = 0x9; // looping: the frames wrap
        data.directionCount = 1;
        std::unique_ptr<CVEFVidCell> cell(Made(data));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(AdvancingTicks(*cell, 12), c.ticks) << c.rate;
    }
}

TEST_F(CVEFVidCellTest, FirstSecondAndEndingSequencesPlayOnceThenTheCellFinishes)
{
    Start();
    datakit::VvcFileData data = Main();
    data.frameRate = 30;
    data.firstSequence = 1;
    data.secondSequence = 2;
    data.endingSequence = 3;
    data.endSound = "END";
    CVEFVidCell* cell = Placed(data);
    std::vector<int32_t> sequences;
    int32_t tick = 0;
    for (; tick < 40 && !cell->m_bFinished; ++tick) {
        cell->Advance(tick);
        sequences.push_back(cell->m_currentSequence);
    }
    // Three frames each: the end of a cycle turns to the next sequence.
    EXPECT_EQ(sequences, (std::vector<int32_t>{1, 1, 2, 2, 2, 3, 3, 3, 3}));
    EXPECT_EQ(cell->m_soundStage, CVEFVidCell::kStageEnd);
    EXPECT_EQ(Plays('e'), 1);
    delete cell;

    // Looping: the second sequence repeats, the ending never comes.
    data.sequenceFlags = 0x9;
    cell = Placed(data);
    for (tick = 0; tick < 60; ++tick)
        cell->Advance(tick);
    EXPECT_FALSE(cell->m_bFinished);
    EXPECT_EQ(cell->m_currentSequence, 2);
    delete cell;
}

TEST_F(CVEFVidCellTest, ADurationCountsFromTheTickTheCellWasPlaced)
{
    Start();
    datakit::VvcFileData data = Main();
    data.sequenceFlags = 0x9;
    data.duration = 45;
    CVEFVidCell* cell = Placed(data, 10);
    EXPECT_EQ(cell->m_duration, 55);
    cell->Advance(55);
    EXPECT_FALSE(cell->m_bFinished);
    // The stored value, 10 + 45 = 55, is the last tick the cell lives on, and the first tick after
    // it ends the cell. The looping flag keeps the frames from finishing it earlier.
    cell->Advance(56);
    EXPECT_TRUE(cell->m_bFinished);
    delete cell;
}

TEST_F(CVEFVidCellTest, TheStartSoundLoopsOrIsLetGoAndTheLoopSoundFollowsIt)
{
    Start();
    datakit::VvcFileData data = Main();
    data.startSound = "START";
    CVEFVidCell* once = Placed(data);
    // Fire-and-forget is for a start sound the cell needs nothing more from. The two cells below
    // hold on to theirs: one loops it, the other has to see it end before the loop sound can
    // begin.
    EXPECT_EQ(once->m_sound->GetFireForget(), 1);
    EXPECT_EQ(once->m_sound->GetChannel(), CVEFVidCell::kSoundChannel);
    EXPECT_EQ(Plays('s'), 1);
    delete once;

    data.sequenceFlags = 0x9;
    CVEFVidCell* looping = Placed(data);
    const FakeAL::Source& own = m_al->sources[looping->m_sound->GetSourceId()];
    EXPECT_EQ(own.state, AL_PLAYING);
    EXPECT_EQ(own.looping, 1);
    EXPECT_EQ(looping->m_sound->GetFireForget(), 0);
    delete looping;

    data.loopSound = "LOOP";
    CVEFVidCell* staged = Placed(data);
    EXPECT_EQ(staged->m_sound->GetFireForget(), 0);
    staged->Advance(0);
    EXPECT_EQ(staged->m_soundStage, CVEFVidCell::kStageStart) << "the start sound still plays";
    EXPECT_EQ(Plays('l'), 0);
    // Runs the start sound out on the fake sound device. The stage changes inside Advance, when
    // the cell finds its source no longer playing, so one more call is needed.
    m_al->Play(staged->m_sound->GetSourceId(), 1);
    staged->Advance(1);
    EXPECT_EQ(staged->m_soundStage, CVEFVidCell::kStageLoop);
    bool loops = false;
    EXPECT_TRUE(Playing('l', &loops));
    EXPECT_TRUE(loops);
    delete staged;
}

TEST_F(CVEFVidCellTest, TheSwitchesFinishEveryCellAndSilenceTheirSounds)
{
    Start();
    datakit::VvcFileData data = Main();
    data.sequenceFlags = 0x9;
    data.startSound = "START";
    CGameOptions& options = *m_game->GetOptions();
    // The two kinds act at different moments. A cell switch takes effect at Advance, after placing
    // has already played the start sound, so one more play is counted. A sound switch stops that
    // play and leaves the cell running. Each flag returns to 0 before the next row, so one switch
    // is tried at a time.
    const struct {
        int32_t* flag;
        bool cells;
    } switches[] = {
        {&options.m_bDisableVEFVidCells, true},
        {&options.m_automatedState[CGameOptions::kAutomatedVEFVidCells], true},
        {&options.m_bDisableVVCSounds, false},
        {&options.m_automatedState[CGameOptions::kAutomatedVVCSounds], false},
    };
    for (const auto& s : switches) {
        *s.flag = 1;
        const int before = Plays('s');
        CVEFVidCell* cell = Placed(data);
        cell->Advance(0);
        EXPECT_EQ(cell->m_bFinished != 0, s.cells);
        EXPECT_EQ(Plays('s'), before + (s.cells ? 1 : 0));
        delete cell;
        *s.flag = 0;
    }
}

} // namespace
