// The area's music, save refusal, entrances, light and height under a
// point, its day with the ambient sounds, and the sound listener: an area
// file with a music block and its companion bitmaps read through the
// resource manager, songs played by a real mixer on a loopback device.

#include "tarvon/area/CGameArea.h"

#include "pellix/base/PellixClock.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/audio/audioStream.h"
#include "pellix/sound/musSequencer.h"
#include "tarvon/area/CAreaVisibilityMap.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AcmWriter.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/SoundFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Song numbers of the area: day 1, night 2, battle 3, type 4 song 4.
constexpr int kSongCount = 6;
// A song number is not its type. The music block built in SetUp puts song 1 at type 0, song 2 at
// type 1 and song 3 at type 3, so checks on m_songType expect 0, 1 or 3 where checks on the mixer
// expect 1, 2 or 3.
constexpr int kDaySong = 1, kNightSong = 2, kBattleSong = 3;

// Takes one byte per pixel for a palette image, at 4 bits too, and three for 24 bits. Without a
// palette all 256 entries are the same grey, so such an image carries its meaning in the pixel
// indexes, as the height map does.
std::string Bitmap(int width, int height, int bits, const std::vector<uint8_t>& pixels,
                   const std::vector<uint32_t>& palette = {})
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    if (bits <= 8)
        image.palette = palette.empty() ? std::vector<uint32_t>(256, 0x808080) : palette;
    image.pixels = pixels;
    return datakit::WriteBmp(image);
}

// The 4000 data bytes are 2000 samples of 16 bits, about 0.09 seconds of mono sound at 22050 Hz.
std::string Wave()
{
    return datakit::WriteRiffWave(
        {{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", std::string(4000, '\x10')}});
}

// Fixture with a frozen clock, a real mixer and one loaded, visible area at midday. Tests move two
// separate times: Frames counts down music delays and the battle counter, Advance moves the clock
// that fades run on. Neither moves the other, and the game's own time changes only when a test
// writes m_gameTime.
class CGameAreaMusicTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // With the clock frozen a fade has exactly the length a test gives Advance, so a limit can
        // be checked to the millisecond.
        PellixFreezeTicks(1000);
        // 2 x 2 tiles (128 x 128 pixels), maps of 8 x 11 cells.
        Override("AR7500.wed", datakit::WedFile({datakit::WedOverlay{2, 2, "AR7500"}}, 0));
        Override("AR7500N.wed", datakit::WedFile({datakit::WedOverlay{2, 2, "AR7500"}}, 0));
        // Light: red 32x + 64y, green 2x, blue 200, as blue-green-red bytes.
        std::vector<uint8_t> light;
        // One map pixel covers 16 x 12 area pixels: 128 / 16 is 8 columns and 128 / 12 rounds up
        // to 11 rows. Red wraps at 256, so pixel (7, 1) holds 224 + 64 - 256 = 32; the light test
        // counts on that value.
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 8; ++x)
                light.insert(light.end(), {200, uint8_t(2 * x), uint8_t(32 * x + 64 * y)});
        Override("AR7500LM.bmp", Bitmap(8, 11, 24, light));
        // All entries are the same colour, so any pixel of the night map gives red 0x10, green
        // 0x20, blue 0x30 whatever its index.
        std::vector<uint32_t> nightPalette(256, 0x102030);
        Override("AR7500LN.bmp", Bitmap(8, 11, 8, std::vector<uint8_t>(88, 0), nightPalette));
        // Height 8 is level ground, offset 0. Entries 1 to 3 are the first row's cells at x 16, 32
        // and 48, which the height test probes at x 17, 33 and 49.
        std::vector<uint8_t> heights(88, 8);
        heights[1] = 0;
        heights[2] = 20;
        heights[3] = 6;
        Override("AR7500HT.bmp", Bitmap(8, 11, 8, heights));
        Override("AR7500SR.bmp", Bitmap(8, 11, 4, std::vector<uint8_t>(88, 1)));
        Override("DAYAMB.wav", Wave());
        Override("NITAMB.wav", Wave());
        MakeWithEngines();
        m_game = m_app->m_pGame;
        StartMusic();

        datakit::AreaFileWriter writer;
        // 0x40 is the bit the light test later clears in the view's area type to leave the day map
        // alone in force.
        writer.Header().Text(0x08, "AR7500", 8).U16(0x48, 0x40 | 0x02);
        writer.Explored(std::string(16, '\xFF'));
        datakit::AreaRecord music(datakit::kAreaMusicSize);
        const int32_t songs[10] = {kDaySong, kNightSong, -1, kBattleSong, 4, -1, -1, -1, -1, -1};
        for (int i = 0; i < 10; ++i)
            music.I32(size_t(i) * 4, songs[i]);
        // Day volume 80 and night volume 60 differ, so the cross-fade test can tell which sound a
        // scaled value came from.
        music.Text(0x30, "DAYAMB", 8).U32(0x38, 80).Text(0x44, "NITAMB", 8).U32(0x4C, 60);
        writer.Music(music);
        datakit::AreaRecord entry = datakit::AreaSectionRecord(datakit::AreaSection::Entrances);
        // The values sit at the edges of their types: 40000 would turn into -25536 if read as a
        // signed 16-bit number, and of the 32-bit word 0x00050003 only the low half, 3, is the
        // facing.
        entry.Text(0, "Entry1", 32).U16(0x20, 40000).U16(0x22, 300).U32(0x24, 0x00050003);
        writer.Section(datakit::AreaSection::Entrances, {entry});
        m_image = writer.Image();
        Override("AR7500.are", m_image);
        // AR7500.are is written after the engines were made, so the override list is built and
        // scanned here; GetEntryPointFromFile later finds the file through the resource manager.
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");

        // 50000 lies between the end of dawn (31500) and the start of dusk (94500), so tests begin
        // with the day song in force.
        m_game->m_worldTime.m_gameTime = 50000;
        m_area = new CGameArea(0);
        m_area->m_resourceName = "AR7500";
        m_game->m_gameAreas[0] = m_area;
        m_game->SetVisibleAreaIndex(0);
        ASSERT_TRUE(m_area->LoadFromFile(m_image.data(), uint32_t(m_image.size()), 0));
        m_area->SortDrawLists();
        m_area->m_settleCountdown = 0;
        m_area->m_lastViewPosition = m_area->m_view.GetViewPosition();
        m_game->m_worldTime.m_active = 1;
        m_app->SelectEngine(m_app->m_pScreenWorld);
        m_mixer.SetActiveArea(m_area);
    }
    void TearDown() override
    {
        // The app goes while the mixer is still installed. The global mixer pointer is then
        // cleared, because m_mixer is a member of the fixture and dies with it, and the clock is
        // released for the tests that follow.
        m_app.reset();
        SoundSetMixer(nullptr);
        PellixUnfreezeTicks();
        TarvonAppTest::TearDown();
    }
    // A mixer whose music plays on the loopback device; song n is "sN.mus",
    // one short section each.
    void StartMusic()
    {
        m_names.clear();
        for (int n = 0; n < kSongCount; ++n) {
            const std::string name = "s" + std::to_string(n);
            // The list names the folder, the number of entries and the single section "a", which
            // is read from sN/sNa.acm.
            m_install.WriteFile("music/" + name + ".mus", name + "\n1\na\n");
            m_install.WriteFile("music/" + name + "/" + name + "a.acm",
                                datakit::AcmEncodePcm(datakit::Sine(2205, 2, 22050, 440.0, 8000), 2, 22050, 256));
            m_names.push_back(name + ".mus");
        }
        // The pointers are taken in a second loop, once m_names is complete: a push_back that
        // grows the vector moves its strings and would leave earlier c_str pointers dangling.
        std::vector<const char*> names;
        for (const std::string& name : m_names)
            names.push_back(name.c_str());
        SoundSetMixer(&m_mixer);
        m_mixer.Initialize(8, 21);
        ASSERT_EQ(m_mixer.IsMusicEnabled(), 1);
        m_mixer.SetSongList(kSongCount, names.data());
    }
    // The music running, the song given playing, the delay over.
    void Playing(int song, int16_t type)
    {
        // Song and type are set apart and need not agree, so a test can play a song its type would
        // not choose. The battle counter stays as it was; if it is still above 0, the next frame
        // calls the battle song back.
        m_mixer.StartSong(-1, 1, 0);
        m_mixer.StartSong(song, 1, 1);
        m_area->m_songType = type;
        m_area->m_musicStarted = 1;
        m_area->m_musicDelay = 0;
    }
    void Frames(int count, bool visible = true)
    {
        for (int i = 0; i < count; ++i)
            m_area->AdvanceMusicState(visible);
    }
    void Advance(uint32_t ms)
    {
        // The clock moves first, then one fade update takes in the whole step at once.
        PellixAdvanceTicks(ms);
        streamUpdateFades();
    }

    // Declared before the mixer and so destroyed after it: the device outlives the mixer that
    // plays on it.
    LoopbackAudioTable m_loopback{22050};
    CSoundMixer m_mixer;
    std::vector<std::string> m_names;
    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    std::string m_image;
};

// Stands for a screen that brings its own music. While it is selected, a silent mixer must not be
// taken as the area having no song.
class OwnMusicScreen : public CTarvonEngine {
public:
    bool PlaysOwnMusic() const override { return true; }
};

} // namespace

TEST_F(CGameAreaMusicTest, BattleMusicHoldsAfterTheLastRequestAndEnds)
{
    // A request renews the battle only once the counter ran down to 30.
    const struct {
        int32_t before, after;
        uint32_t notices;
    } requests[] = {{31, 31, 0}, {30, 150, 1}};
    // Both rows end with the battle song playing, but only the renewal posts a message. From 150
    // down to 30 takes 120 frames, so repeated requests during a battle post one message in that
    // time rather than one each.
    for (const auto& k : requests) {
        Playing(kDaySong, 0);
        m_area->m_combatCounter = k.before;
        const uint32_t posted = m_app->m_router.GetPostedCount();
        m_area->SetSong(3, 3, 1);
        EXPECT_EQ(m_area->m_combatCounter, k.after) << k.before;
        EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + k.notices) << k.before;
        EXPECT_EQ(m_mixer.GetCurrentSong(), kBattleSong) << k.before;
    }

    // Battle to battle waits for the playing section; leaving the battle
    // fades for 15 seconds.
    Playing(kBattleSong, 3);
    // Type 3 now names song 4, which makes the queued battle song different from the one playing.
    // The entry is put back below, since later steps expect song 3 for a battle.
    m_area->SetSongNumber(3, 4);
    m_area->SetSong(3, 1, 0);
    EXPECT_EQ(musGetCurrentSong(), kBattleSong);
    EXPECT_EQ(musGetNextSong(), 4);
    Playing(kBattleSong, 3);
    m_area->SetSong(0, 1, 0);
    // 14999 ms leave the old song in place and the 15000th brings the new one, so the two checks
    // pin the fade's length from both sides.
    Advance(14999);
    EXPECT_EQ(musGetCurrentSong(), kBattleSong);
    Advance(1);
    EXPECT_EQ(musGetCurrentSong(), kDaySong);
    m_area->SetSongNumber(3, kBattleSong);

    // An area out of sight keeps the type but leaves the music alone.
    CGameArea hidden(1);
    hidden.m_resourceName = "AR7500";
    ASSERT_TRUE(hidden.LoadFromFile(m_image.data(), uint32_t(m_image.size()), 0));
    Playing(kDaySong, 0);
    hidden.SetSong(3, 3, 1);
    EXPECT_EQ(hidden.m_songType, 3);
    EXPECT_EQ(m_mixer.GetCurrentSong(), kDaySong);
    hidden.m_combatCounter = 2;
    // Out of sight the counter stops at -1. The visible area, tested further down, counts on to
    // -45.
    std::vector<int32_t> counts;
    for (int i = 0; i < 5; ++i) {
        hidden.AdvanceMusicState(false);
        counts.push_back(hidden.m_combatCounter);
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 0, -1, -1, -1}));

    // The battle over, the song of the time of day returns.
    const struct {
        uint32_t time;
        int song;
    } ends[] = {{50000, kDaySong}, {10000, kNightSong}};
    // The counter goes from 1 to 0 on this frame, which ends the battle. The type becomes 256, not
    // 0 or 1, and is resolved by the time: 50000 is day and gives song 1, 10000 is before dawn and
    // gives song 2.
    for (const auto& k : ends) {
        m_game->m_worldTime.m_gameTime = k.time;
        Playing(kBattleSong, 3);
        m_area->m_combatCounter = 1;
        Frames(1);
        EXPECT_EQ(m_area->m_songType, 256) << k.time;
        EXPECT_EQ(m_mixer.GetCurrentSong(), k.song) << k.time;
    }
    m_game->m_worldTime.m_gameTime = 50000;

    // The counter stops at -45.
    Playing(kDaySong, 0);
    m_area->m_combatCounter = -44;
    Frames(1);
    EXPECT_EQ(m_area->m_combatCounter, -45);
    Frames(1);
    EXPECT_EQ(m_area->m_combatCounter, -45);

    // A counter still running calls the battle song back, keeping its count.
    m_area->m_combatCounter = 5;
    Frames(1);
    EXPECT_EQ(m_area->m_combatCounter, 4);
    EXPECT_EQ(m_area->m_songType, 3);
    EXPECT_EQ(m_mixer.GetCurrentSong(), kBattleSong);

    // Behind the store only the counter moves.
    Playing(kDaySong, 0);
    m_area->m_combatCounter = 5;
    m_app->SelectEngine(m_app->m_pScreenStore);
    Frames(1);
    EXPECT_EQ(m_area->m_combatCounter, 4);
    EXPECT_EQ(m_area->m_songType, 0);
    EXPECT_EQ(m_mixer.GetCurrentSong(), kDaySong);
    m_app->SelectEngine(m_app->m_pScreenWorld);
}

TEST_F(CGameAreaMusicTest, SongsStartAfterTheirDelayAndPauseAtDawnAndDusk)
{
    // After a load the song of the type in force waits 80 frames.
    EXPECT_EQ(m_area->m_musicDelay, 80);
    EXPECT_EQ(m_area->m_songType, 0);
    Frames(79);
    EXPECT_EQ(m_mixer.GetCurrentSong(), -1);
    Frames(1);
    EXPECT_EQ(m_mixer.GetCurrentSong(), kDaySong);
    // Type -1 ends the music instead.
    m_area->m_songType = -1;
    // Not started, with a delay of 1: the next frame runs the delay out and acts on the type, here
    // by stopping the day song.
    m_area->m_musicStarted = 0;
    m_area->m_musicDelay = 1;
    Frames(1);
    EXPECT_EQ(m_mixer.GetCurrentSong(), -1);

    // Dawn and dusk: the music fades, and the new song follows 600 frames
    // later.
    const struct {
        uint32_t time;
        int16_t before, after;
        int song;
    } turns[] = {{31500, 1, 0, kDaySong}, {99000, 0, 1, kNightSong}};
    for (const auto& k : turns) {
        m_game->m_worldTime.m_gameTime = k.time;
        // Song 4 belongs to neither day nor night, and the type is the one of the phase just left,
        // so both the fade and the new type must come from the turn itself.
        Playing(kBattleSong + 1, k.before);
        Frames(1);
        EXPECT_EQ(m_mixer.GetCurrentSong(), -1) << k.time;
        EXPECT_EQ(m_area->m_songType, k.after) << k.time;
        EXPECT_EQ(m_area->m_musicDelay, 600) << k.time;
        // The frame at the turn sets the delay to 600 and does not count towards it. 599 more
        // frames leave 1, and the one after them starts the song.
        Frames(599);
        EXPECT_EQ(m_mixer.GetCurrentSong(), -1) << k.time;
        Frames(1);
        EXPECT_EQ(m_mixer.GetCurrentSong(), k.song) << k.time;
    }

    // Silence under a screen without music of its own means no song.
    m_game->m_worldTime.m_gameTime = 50000;
    Playing(kDaySong, 0);
    // The mixer is silenced while the area still believes type 0 is playing. That mismatch is what
    // the next frame judges, differently under each screen.
    m_mixer.StartSong(-1, 1, 0);
    // This screen lives on the stack, so the world screen has to be selected again before the test
    // returns, or the app would keep an engine that is gone.
    OwnMusicScreen own;
    m_app->SelectEngine(&own);
    Frames(1);
    EXPECT_EQ(m_area->m_songType, 0);
    m_app->SelectEngine(m_app->m_pScreenWorld);
    Frames(1);
    EXPECT_EQ(m_area->m_songType, -1);
}

TEST_F(CGameAreaMusicTest, ActivationKeepsASpecialSongOrPausesForTheTimeOfDay)
{
    // The battle song goes on and becomes the type in force.
    m_mixer.StartSong(kBattleSong, 1, 1);
    m_area->m_songType = 0;
    m_area->m_musicDelay = 0;
    // The type is found from the song the mixer is playing: song 3 is the block's entry for type
    // 3, so the type changes from 0 to 3 and no delay is set.
    m_area->ChooseSongOnActivation();
    EXPECT_EQ(m_area->m_songType, 3);
    EXPECT_EQ(m_area->m_musicDelay, 0);
    EXPECT_EQ(m_mixer.GetCurrentSong(), kBattleSong);

    // By day another song fades and the day song waits.
    m_mixer.StartSong(kNightSong, 1, 1);
    m_area->m_musicStarted = 1;
    m_area->ChooseSongOnActivation();
    EXPECT_EQ(m_area->m_songType, 0);
    EXPECT_EQ(m_area->m_musicDelay, 80);
    EXPECT_EQ(m_area->m_musicStarted, 0);
    EXPECT_EQ(m_mixer.GetCurrentSong(), -1);

    // At dawn the type stays.
    m_game->m_worldTime.m_gameTime = 28000;
    // 28000 falls in dawn (27000 to 31499), which is neither day nor night, so the night type set
    // here has to survive.
    m_area->m_songType = 1;
    m_area->ChooseSongOnActivation();
    EXPECT_EQ(m_area->m_songType, 1);
}

TEST_F(CGameAreaMusicTest, SongNumbersFollowTheTimeAndTheMasterArea)
{
    CGameArea master(2);
    // No entry of the tested area is 9, so an answer of 9 can only have come from the master area.
    for (int32_t& song : master.m_music.m_songs)
        song = 9;
    master.m_music.m_songs[6] = -2;
    // The rows fix the order of the rules. A positive entry is the answer. 0 means no song and
    // does not ask the master, while -1 does. -2 takes the night entry at night and stays -2 at
    // dusk; by day, with the day entry -1, it ends at the master's 9. An entry taken from the
    // master is not resolved further, so its -2 comes back as -2.
    const struct {
        const char* what;
        int32_t type, entry, dayEntry;
        uint32_t time;
        bool hasMaster;
        int32_t expected;
    } cases[] = {
        {"own entry", 5, 7, kDaySong, 50000, true, 7},
        {"entry 0", 5, 0, kDaySong, 50000, true, -1},
        {"day or night, dusk", 256, 0, kDaySong, 96000, true, kDaySong},
        {"day or night, night", 256, 0, kDaySong, 10000, true, kNightSong},
        {"follows the time, dusk", 5, -2, kDaySong, 96000, true, -2},
        {"follows the time, night", 5, -2, kDaySong, 10000, true, kNightSong},
        {"follows the time, day entry none", 5, -2, -1, 50000, true, 9},
        {"master's entry as it stands", 6, -1, kDaySong, 50000, true, -2},
        {"type out of range", 10, 7, kDaySong, 50000, true, -1},
        {"no master area", 5, -1, kDaySong, 50000, false, -1},
    };
    for (const auto& k : cases) {
        m_game->m_pMasterArea = k.hasMaster ? &master : nullptr;
        m_game->m_worldTime.m_gameTime = k.time;
        m_area->m_music.m_songs[0] = k.dayEntry;
        // Types 10 and 256 have no slot among the ten songs; without this check the test itself
        // would write past the array.
        if (k.type >= 0 && k.type <= 9)
            m_area->m_music.m_songs[k.type] = k.entry;
        EXPECT_EQ(m_area->GetSongForType(k.type), k.expected) << k.what;
    }
    // The master is a local object, so the game must not be left pointing at it.
    m_game->m_pMasterArea = nullptr;

    // The music block's entries change by type, and by message.
    const CAreaFileMusic before = m_area->m_music;
    // The whole block is compared, not just the songs: in the file's layout index 12 would fall at
    // 12 x 4 = 0x30, on the name of the day's ambient sound.
    m_area->SetSongNumber(12, 5);
    EXPECT_EQ(std::memcmp(&before, &m_area->m_music, sizeof(before)), 0);
    CMessageSetMusic(CResRef("AR7500"), 11, 2, 0, 0).Run();
    EXPECT_EQ(m_area->m_music.m_songs[2], 11);
    // Two messages that must change nothing: one has a type past the ten entries, the other names
    // an area that is not loaded. Type 3 therefore still holds song 3.
    CMessageSetMusic(CResRef("AR7500"), 11, 12, 0, 0).Run();
    CMessageSetMusic(CResRef("AR9999"), 12, 3, 0, 0).Run();
    EXPECT_EQ(m_area->m_music.m_songs[3], kBattleSong);
    // Battle music from another machine tells no one again.
    m_area->m_combatCounter = 0;
    const uint32_t posted = m_app->m_router.GetPostedCount();
    CMessageStartCombatMusic(m_area->m_areaScriptId, m_area->m_areaScriptId).Run();
    EXPECT_EQ(m_area->m_songType, 3);
    EXPECT_EQ(m_area->m_combatCounter, 150);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted);
}

TEST_F(CGameAreaMusicTest, SavingIsRefusedForTheAreaItsBattleOrAnObject)
{
    constexpr uint32_t kNone = uint32_t(-1);
    // The 0x1 flag refuses whatever is asked. The 0x20 flag counts only when visibleAsked is set,
    // and the two battle counters, once above 0, only when combatAsked is set.
    const struct {
        const char* what;
        uint32_t flags;
        int32_t counter, counter2;
        bool visibleAsked, combatAsked;
        uint32_t reason;
    } cases[] = {
        {"no saves here", 0x1, -45, 0, false, false, 0xF00378},
        {"no rest, visible asked", 0x20, -45, 0, true, false, 0xF00373},
        {"no rest, not asked", 0x20, -45, 0, false, false, kNone},
        {"battle counter", 0, 1, 0, false, true, 0xF00379},
        {"second counter", 0, -45, 1, false, true, 0xF00379},
        {"battle, not asked", 0, 150, 0, false, false, kNone},
        {"nothing", 0, -45, 0, true, true, kNone},
    };
    for (const auto& k : cases) {
        m_area->SetAreaFlags(k.flags);
        m_area->m_combatCounter = k.counter;
        m_area->m_combatCounter2 = k.counter2;
        // Starting from 0 shows that a permitted save also writes the reason, as -1, instead of
        // leaving it alone.
        uint32_t reason = 0;
        EXPECT_EQ(m_area->CanSaveGame(reason, k.visibleAsked, k.combatAsked), k.reason == kNone) << k.what;
        EXPECT_EQ(reason, k.reason) << k.what;
    }
    // A plain object in the back list refuses with its own reason.
    CGameObject* object = new CGameObject;
    // The last row left the flags at 0 and the counter at -45, so a refusal now can only come from
    // the object.
    uint32_t id = 0;
    ASSERT_EQ(m_game->m_objectRegistry.Add(&id, object, 0), CGameObjectRegistry::kSuccess);
    object->m_id = int32_t(id);
    object->AddToArea(m_area, CPoint(10, 10), 0, DRAW_LIST_BACK);
    m_area->SortDrawLists();
    uint32_t reason = 0;
    EXPECT_FALSE(m_area->CanSaveGame(reason, false, false));
    EXPECT_EQ(reason, 0xF00378u);
}

TEST_F(CGameAreaMusicTest, EntrancesAreFoundByNameLoadedOrInTheirFile)
{
    // Values no entrance has, to show that a failed search leaves both outputs untouched.
    CPoint point(-5, -5);
    uint16_t facing = 99;
    EXPECT_FALSE(m_area->GetEntryPoint("exit9", point, facing));
    EXPECT_EQ(point, CPoint(-5, -5));
    EXPECT_EQ(facing, 99);
    // The file says "Entry1"; names match in any case, here and in the search through the file.
    ASSERT_TRUE(m_area->GetEntryPoint("entry1", point, facing));
    EXPECT_EQ(point, CPoint(40000, 300));
    EXPECT_EQ(facing, 3);

    point = CPoint(-5, -5);
    facing = 99;
    ASSERT_TRUE(CGameArea::GetEntryPointFromFile(CResRef("AR7500"), "ENTRY1", point, facing));
    EXPECT_EQ(point, CPoint(40000, 300));
    EXPECT_EQ(facing, 3);
    EXPECT_FALSE(CGameArea::GetEntryPointFromFile(CResRef("AR7500"), "nowhere", point, facing));
    EXPECT_FALSE(CGameArea::GetEntryPointFromFile(CResRef("AR9999"), "ENTRY1", point, facing));

    // A count that runs past the file finds nothing.
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR7500", 8);
    // The count field claims 1000 entrances although no entrance section is written, so the search
    // has to measure the count against the file's size before it reads.
    writer.SectionFields(datakit::AreaSection::Entrances, 284, 1000);
    Override("AR7501.are", writer.Image());
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    EXPECT_FALSE(CGameArea::GetEntryPointFromFile(CResRef("AR7501"), "ENTRY1", point, facing));
}

TEST_F(CGameAreaMusicTest, HeightAndLightUnderAPoint)
{
    // The offsets fit 8 minus the height, held within -7 and 7: height 0 gives 7, 20 gives -7, 6
    // gives 2. A marked cell takes off another 7 in the front list only, hence -5 against 2 at the
    // same point. Flying objects and points at 128, just past the area, get 0.
    const struct {
        CPoint at;
        uint8_t list;
        bool marked;
        int32_t offset;
    } heights[] = {
        {{1, 1}, DRAW_LIST_FRONT, false, 0},     {{17, 1}, DRAW_LIST_FRONT, false, 7},
        {{33, 1}, DRAW_LIST_FRONT, false, -7},   {{49, 1}, DRAW_LIST_FRONT, true, -5},
        {{49, 1}, DRAW_LIST_BACK, true, 2},      {{17, 1}, DRAW_LIST_FLIGHT, false, 0},
        {{128, 1}, DRAW_LIST_FRONT, false, 0},   {{1, 128}, DRAW_LIST_FRONT, false, 0},
    };
    for (const auto& k : heights) {
        if (k.marked)
            m_area->SetCellMark(k.at);
        EXPECT_EQ(m_area->GetHeightOffsetAt(k.at, k.list), k.offset) << k.at.x << "," << int(k.list);
        if (k.marked)
            m_area->ClearCellMark(k.at);
    }
    // Without loaded maps the answers are neutral: no offset, and white light.
    CGameArea unloaded(3);
    EXPECT_EQ(unloaded.GetHeightOffsetAt(CPoint(17, 1), DRAW_LIST_FRONT), 0);
    EXPECT_EQ(unloaded.GetLightingAt(CPoint(17, 1), DRAW_LIST_FRONT), 0xFFFFFFu);

    // Red goes into the lowest byte, so red 192, green 4, blue 200 becomes 0xC804C0.
    const auto bgr = [](uint32_t red, uint32_t green, uint32_t blue) { return red | green << 8 | blue << 16; };
    CAreaView& view = m_area->m_view;
    // Wanted 1 is day, 2 night, 3 both. At (8, 6) red is (0 + 32 + 64 + 96) / 4 = 48. At (120, 6)
    // the two neighbours past the edge are replaced by the own pixel: (224 x 3 + 32) / 4 = 176.
    // Blending at 128 lands just under the mean: red 192 and 16 give 103. A point outside the area
    // takes the nearest pixel, here (0, 0).
    const struct {
        const char* what;
        CPoint at;
        uint8_t list, wanted, level;
        uint32_t colour;
    } lights[] = {
        {"own pixel", {32, 24}, DRAW_LIST_FRONT, 1, 255, bgr(192, 4, 200)},
        {"mean of four", {8, 6}, DRAW_LIST_FRONT, 1, 255, bgr(48, 1, 200)},
        {"past the right edge", {120, 6}, DRAW_LIST_FRONT, 1, 255, bgr(176, 14, 200)},
        {"day and night blended", {32, 24}, DRAW_LIST_FRONT, 3, 128, bgr(103, 17, 123)},
        {"night alone", {32, 24}, DRAW_LIST_BACK, 2, 128, bgr(0x10, 0x20, 0x30)},
        {"outside the area", {-40, -40}, DRAW_LIST_FRONT, 1, 255, bgr(0, 0, 200)},
        {"in the air", {32, 24}, DRAW_LIST_FLIGHT, 1, 255, 0xFFFFFF},
    };
    for (const auto& k : lights) {
        view.m_nNightWanted = k.wanted;
        view.m_nDayNightLevel = k.level;
        EXPECT_EQ(m_area->GetLightingAt(k.at, k.list), k.colour) << k.what;
    }
    // Without the extended night the day map alone lights.
    view.m_nAreaType &= ~0x40u;
    view.m_nNightWanted = 2;
    EXPECT_EQ(m_area->GetLightingAt(CPoint(32, 24), DRAW_LIST_FRONT), bgr(192, 4, 200));
}

TEST_F(CGameAreaMusicTest, TheDayCrossFadesTheAmbientSoundsAndAsksForTheSongHalfway)
{
    // The level is the day's share during the turns: it climbs from 0 to 255 across dawn and falls
    // from 255 to 0 across dusk, 4500 time units each. Plain day and plain night both report 255,
    // so the level means nothing without the phase.
    const struct {
        uint32_t time;
        uint8_t phase, level;
    } times[] = {
        {94500, CGameArea::kPhaseDusk, 255}, {98999, CGameArea::kPhaseDusk, 0},
        {99000, CGameArea::kPhaseNight, 255}, {27000, CGameArea::kPhaseDawn, 0},
        {31499, CGameArea::kPhaseDawn, 255}, {31500, CGameArea::kPhaseDay, 255},
    };
    for (const auto& k : times) {
        m_area->ApplyTimeOfDay(k.time);
        EXPECT_EQ(m_area->m_nDayPhase, k.phase) << k.time;
        EXPECT_EQ(m_area->m_nDayLevel, k.level) << k.time;
    }
    // Only the step at 128 asks for a song.
    for (uint8_t level : {127, 129}) {
        // Type 5 is a marker that neither turn would choose, so it shows whether a step asked for
        // a song at all.
        m_area->m_songType = 5;
        m_area->SetDawnLevel(level, 1);
        EXPECT_EQ(m_area->m_songType, 5) << int(level);
    }
    m_area->SetDawnLevel(128, 1);
    EXPECT_EQ(m_area->m_songType, 0);
    m_area->SetDuskLevel(128, 1);
    EXPECT_EQ(m_area->m_songType, 1);

    CSound& day = *m_area->m_ambientSound;
    CSound& night = *m_area->m_ambientSound2;
    m_area->SetNight();
    EXPECT_TRUE(night.IsSoundPlaying(0));
    EXPECT_FALSE(day.IsSoundPlaying(0));
    m_area->SetDay();
    EXPECT_FALSE(night.IsSoundPlaying(0));
    ASSERT_TRUE(day.IsSoundPlaying(0));
    EXPECT_EQ(std::string(day.GetResRef().GetResRefStr().GetString()), "DAYAMB");
    EXPECT_EQ(day.GetLooping(), 1);
    EXPECT_EQ(day.GetChannel(), 1);
    EXPECT_EQ(day.GetArea(), m_area);
    EXPECT_EQ(day.GetVolume(), 80);
    // Halfway both play; a playing sound only changes its volume.
    m_area->SetDawnLevel(128, 1);
    EXPECT_TRUE(night.IsSoundPlaying(0));
    // Half of the file's volumes: 80 gives 40 and 60 gives 30. The ambient volume of 50 percent
    // then halves them again, to 20 and 15.
    EXPECT_EQ(day.GetVolume(), 40);
    EXPECT_EQ(night.GetVolume(), 30);
    m_area->SetAmbientVolume(50);
    EXPECT_EQ(day.GetVolume(), 20);
    EXPECT_EQ(night.GetVolume(), 15);
    m_area->SetAmbientVolume(100);

    // A sound too quiet to hear does not start on a fade step, but a full
    // day starts it anyway; an empty name stays silent.
    day.Stop();
    // With a file volume of 1 the scaled result is 0 even at level 255, and a fade step does not
    // start a sound at 0. The sound was stopped first because one already playing would go on and
    // hide this.
    m_area->m_music.m_dayAmbientVolume = 1;
    m_area->SetDawnLevel(255, 1);
    EXPECT_EQ(m_area->m_dayAmbientVolume, 0);
    EXPECT_FALSE(day.IsSoundPlaying(0));
    m_area->SetDay();
    EXPECT_TRUE(day.IsSoundPlaying(0));
    day.Stop();
    std::memset(m_area->m_music.m_dayAmbient, 0, sizeof(m_area->m_music.m_dayAmbient));
    m_area->SetDay();
    EXPECT_FALSE(day.IsSoundPlaying(0));
}

TEST_F(CGameAreaMusicTest, TheListenerStandsAtTheViewCentreOnlyNearExploredGround)
{
    // A 64 x 64 view at the corner: centre (32, 32), row and column of
    // two cells each through it.
    m_area->m_view.m_viewRect = CRect(0, 0, 64, 64);
    m_area->m_view.SetViewPosition(0, 0, true);
    // The position is read back and the cases are built relative to it, so they hold wherever the
    // view really ended up.
    const CPoint view = m_area->m_view.GetViewPosition();
    const CPoint centre(view.x + 32, view.y + 32);
    const struct {
        const char* what;
        CPoint explored;
        CPoint listener;
    } cases[] = {
        {"centre explored", centre, centre},
        {"one cell of the row", {view.x + 8, centre.y}, centre},
        {"one cell of the column", {centre.x, view.y + 8}, centre},
        {"nothing near", {view.x + 100, view.y + 100}, {-1, -1}},
    };
    for (const auto& k : cases) {
        // Explored cells would otherwise carry over from one case to the next, and the last case
        // needs none near the centre.
        m_area->m_visibility.ClearExplored();
        m_area->m_visibility.SetCellAt(k.explored, CAreaVisibilityMap::EXPLORED);
        m_area->PlaceSoundListener();
        // Starting at 0 keeps the expected (-1, -1) apart from a position that was never written.
        int x = 0, y = 0, z = 0;
        m_mixer.GetListenPosition(&x, &y, &z);
        EXPECT_EQ(CPoint(x, y), k.listener) << k.what;
    }
}

TEST_F(CGameAreaMusicTest, AnActivatedAreaPlaysItsAmbientSoundAndThenItsDaySong)
{
    m_area->OnActivation();
    CSound& day = *m_area->m_ambientSound;
    EXPECT_TRUE(day.IsSoundPlaying(0));
    EXPECT_EQ(day.GetLooping(), 1);
    EXPECT_EQ(day.GetChannel(), 1);
    EXPECT_FALSE(m_area->m_ambientSound2->IsSoundPlaying(0));
    // 79 updates leave one frame of the 80-frame delay that activation sets; the 80th starts the
    // song. Each AIUpdate counts as one music frame, as a call to AdvanceMusicState does in the
    // other tests.
    for (int frame = 1; frame < 80; ++frame)
        m_area->AIUpdate();
    EXPECT_EQ(m_mixer.GetCurrentSong(), -1);
    m_area->AIUpdate();
    EXPECT_EQ(m_mixer.GetCurrentSong(), kDaySong);
}
