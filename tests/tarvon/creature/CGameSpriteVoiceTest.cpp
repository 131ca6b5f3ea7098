// A creature's voice over real files: the sound set names talk-table
// entries whose waves play through the real mixer on the recording OpenAL;
// the SPEECH and CSOUND tables come from the rule-table kit.

#include "pellix/app/FrameRate.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameText.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/TlkWriter.h"

#include <gtest/gtest.h>

#include <map>

using datakit::CreatureFile;

namespace {

// Category rows: start and count.
struct SpeechRow {
    int category, start, count;
};

class CGameSpriteVoiceTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        // A game in progress: its feedback reaches the message box.
        m_bGameInProgress = true;
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        m_savedRate = PellixGetFrameRate();
    }
    void TearDown() override
    {
        CreatureAppTest::TearDown();
        SoundSetMixer(nullptr);
        delete m_mixer;
        PellixSetFrameRate(m_savedRate);
    }
    // A wave of the given length in ms (22050 Hz, 16-bit mono).
    void Wave(const std::string& name, uint32_t ms)
    {
        const std::string pcm(size_t(ms) * 441 / 10, '\x11');
        Override(name + ".wav",
                 datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
    }
    // Writes the tables and the talk table: entry k of the sound set is
    // string k + 1, with text "line k" and sound "V<k>" (none when the
    // index is listed in silent).
    void Install(const std::vector<SpeechRow>& rows, const std::vector<int>& silent = {})
    {
        datakit::TwoDAWriter speech("0");
        speech.Columns({"START", "COUNT"});
        for (int category = 0; category < 50; ++category) {
            std::vector<std::string> cells{"0", "0"};
            for (const SpeechRow& row : rows)
                if (row.category == category)
                    cells = {std::to_string(row.start), std::to_string(row.count)};
            speech.Row(std::to_string(category), cells);
        }
        Table("SPEECH", speech);
        std::vector<datakit::TlkEntry> entries(1, {0, "", 0, 0, ""});
        for (int k = 0; k < 100; ++k) {
            const bool quiet = std::find(silent.begin(), silent.end(), k) != silent.end();
            entries.push_back({uint16_t(quiet ? 1 : 3), quiet ? "" : "V" + std::to_string(k), 0, 0,
                               "  line " + std::to_string(k)});
        }
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk(entries));
    }
    // A creature whose sound set uses entries [0, used) (0 elsewhere).
    CGameSprite& Speaker(int used = 100, uint8_t ea = 5)
    {
        CreatureFile file;
        file.ea = ea;
        for (int k = 0; k < used; ++k)
            file.speech[size_t(k)] = uint32_t(k + 1);
        Game();
        m_app->m_stringTable.OpenFile(0, "install:/dialog.tlk");
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        sprite->m_sName = "Speaker";
        return *sprite;
    }
    void Join(CGameSprite& sprite, int slot) { Game().m_characterPortraits[slot] = sprite.m_id; }
    CSound& Voice(CGameSprite& sprite) { return sprite.Sounds().m_voice; }
    std::string Playing(CGameSprite& sprite)
    {
        CSound& voice = Voice(sprite);
        return voice.IsSoundPlaying(0) ? std::string(voice.GetResRef().GetResRefStr().GetString()) : "";
    }
    CGameOptions& Options() { return *Game().GetOptions(); }

    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
    unsigned m_savedRate = 30;
};

} // namespace

TEST_F(CGameSpriteVoiceTest, ChooseVoiceEntryFollowsTheCategoryRules)
{
    Install({{1, 0, 2}, {21, 40, 5}, {22, 50, 4}, {23, 60, 2}}, {0, 1});
    CGameSprite& sprite = Speaker(100);
    // Only three usable greetings: 43 onwards are empty.
    for (int k = 43; k < 50; ++k)
        sprite.m_baseStats.m_speech[k] = 0;
    EXPECT_EQ(sprite.ChooseVoiceEntry(21), 43);

    // Nine orders step through category 22 in order, the tenth takes the
    // next category-23 line and the cycle starts over.
    std::vector<int> got;
    for (int i = 0; i < 12; ++i)
        got.push_back(sprite.ChooseVoiceEntry(22));
    EXPECT_EQ(got, (std::vector<int>{50, 51, 52, 53, 50, 51, 52, 53, 50, 60, 50, 51}));
    for (int i = 0; i < 7; ++i)
        sprite.ChooseVoiceEntry(22);
    EXPECT_EQ(sprite.ChooseVoiceEntry(22), 61);

    // Category 1 without a sound falls to the cycling greeting.
    sprite.m_nSelectionSoundIndex = 4;
    Rand({0});
    EXPECT_EQ(sprite.ChooseVoiceEntry(1), 41); // 40 + 4 mod 3
    EXPECT_EQ(sprite.m_nSelectionSoundIndex, 5);
    for (int category : {50, 99, -1, -50})
        EXPECT_EQ(sprite.ChooseVoiceEntry(category), 0) << category;
}

TEST_F(CGameSpriteVoiceTest, Category23StaysAtItsFirstLineWhileItHasNone)
{
    Install({{22, 50, 2}});
    CGameSprite& sprite = Speaker(100);
    sprite.m_nSelectionCount = 9;
    for (int i = 0; i < 3; ++i) {
        sprite.m_nSelectionCount = 9;
        sprite.ChooseVoiceEntry(22);
        EXPECT_EQ(sprite.m_nCategory23Index, 0);
    }
}

TEST_F(CGameSpriteVoiceTest, UsableEntriesEndAtTheFirstEmptyOrStarredOne)
{
    Install({{2, 10, 5}, {3, 70, 5}});
    datakit::TwoDAWriter csound("");
    csound.Columns({"SUFFIX"});
    for (int k = 0; k < 100; ++k)
        csound.Row(std::to_string(k), {k == 12 ? "*" : (k == 11 ? "!B" : "A" + std::to_string(k))});
    Table("CSOUND", csound);
    CGameSprite& sprite = Speaker(100);
    int32_t start = -1;
    EXPECT_EQ(sprite.GetVoiceSoundIndex(2, start), 5);
    EXPECT_EQ(start, 10);
    sprite.m_baseStats.m_speech[13] = uint32_t(-1);
    EXPECT_EQ(sprite.GetVoiceSoundIndex(2, start), 3);
    // A row reaching 75 gives no entries at all.
    EXPECT_EQ(sprite.GetVoiceSoundIndex(3, start), 0);
    // A custom set ends the run at the "*" suffix.
    sprite.m_customSoundSet = "MINE";
    EXPECT_EQ(sprite.GetVoiceSoundIndex(2, start), 2);

    // A "!" entry keeps the talk table's sound while no prefixed wave
    // exists, and takes the prefixed one once it does.
    CStringTableEntry entry;
    bool plain = false;
    ASSERT_TRUE(sprite.FetchVoiceEntry(11, false, entry, plain));
    EXPECT_EQ(entry.m_soundResRef, "V11");
    EXPECT_EQ(entry.m_text, "line 11"); // leading blanks trimmed
    ASSERT_TRUE(sprite.FetchVoiceEntry(10, false, entry, plain));
    EXPECT_EQ(entry.m_soundResRef, "MINEA10");
    Wave("MINEB", 100);
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    ASSERT_TRUE(sprite.FetchVoiceEntry(11, false, entry, plain));
    EXPECT_EQ(entry.m_soundResRef, "MINEB");
}

TEST_F(CGameSpriteVoiceTest, CanSpeak)
{
    Install({});
    const struct {
        const char* name;
        uint32_t state;
        bool allowDeath;
        bool expected;
    } cases[] = {
        {"plain", 0, false, true},          {"silenced", 0x1000, false, false}, {"asleep", 0x1, false, false},
        {"dead", 0x800, false, false},       {"dead allowed", 0x800, true, true}, {"petrified", 0x40, false, false},
        {"held", 0x20, false, false},
    };
    for (const auto& k : cases) {
        CGameSprite& sprite = Speaker();
        sprite.m_derivedStats.m_stateFlags = k.state;
        int32_t out = 0;
        EXPECT_EQ(sprite.CanSpeak(k.allowDeath, out), k.expected) << k.name;
        EXPECT_EQ(out, -1);
    }
    CGameSprite& sprite = Speaker();
    int32_t out = 0;
    sprite.m_bActiveAI = 0;
    EXPECT_FALSE(sprite.CanSpeak(false, out));
    // The party-death state lets everyone speak and leaves the value.
    Game().m_bGameOverStarted = 1;
    out = 5;
    EXPECT_TRUE(sprite.CanSpeak(false, out));
    EXPECT_EQ(out, 5);
    Game().m_bGameOverStarted = 0;
    sprite.m_bActiveAI = 1;
    sprite.m_bAllowDialogInterrupt = 0;
    EXPECT_FALSE(sprite.CanSpeak(false, out));
    sprite.m_bAllowDialogInterrupt = 1;
    // Another's time stop silences; its caster still speaks.
    Game().m_bTimeStop = 1;
    Game().m_nTimeStopCaster = sprite.m_id + 1000;
    EXPECT_FALSE(sprite.CanSpeak(false, out));
    Game().m_nTimeStopCaster = sprite.m_id;
    EXPECT_TRUE(sprite.CanSpeak(false, out));
    Game().m_bTimeStop = 0;
    // Made unselectable: silent only with the silent bit and time left.
    sprite.m_nUnselectableCountdown = 450;
    sprite.m_unselectableFlags = 0x2;
    EXPECT_FALSE(sprite.CanSpeak(false, out));
    sprite.m_unselectableFlags = 0x1 | 0x4;
    EXPECT_TRUE(sprite.CanSpeak(false, out));
    sprite.m_nUnselectableCountdown = 0;
    sprite.m_unselectableFlags = 0x2;
    EXPECT_TRUE(sprite.CanSpeak(false, out));
}

TEST_F(CGameSpriteVoiceTest, ASelectedPartyMemberGreetsOnItsPartyChannel)
{
    Install({{21, 40, 3}, {23, 60, 2}});
    for (int k : {40, 41, 42, 60, 61})
        Wave("V" + std::to_string(k), 200);
    CGameSprite& member = Speaker();
    Join(member, 2);
    CGameArea& area = Area({"....", "...."});
    Place(member, area, CPoint(20, 12));
    Options().m_nSelectionSoundsFrequency = 3;
    Options().m_displayVerbalText = 1;
    Options().m_nEffectTextLevel = 0x20;

    // Nine cached greetings in turn, then the category-23 lines, then the
    // greetings again.
    std::vector<std::string> heard;
    for (int i = 0; i < 12; ++i) {
        Voice(member).Stop();
        ASSERT_EQ(Game().SelectCharacter(member.m_id, 1), 1);
        heard.push_back(Playing(member));
        EXPECT_EQ(Voice(member).GetChannel(), 7 + 2);
        EXPECT_EQ(Voice(member).GetArea(), nullptr);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"V40", "V41", "V42", "V40", "V41", "V42", "V40", "V41", "V42", "V60",
                                               "V61", "V40"}));
    // The line went to the log with the name colour and the text colour.
    CScreenWorld& world = *m_app->m_pScreenWorld;
    ASSERT_FALSE(MessageBoxMarkedLines().empty());
    EXPECT_EQ(MessageBoxMarkedLines().back(),
              std::string(world.ColorText(CreatureColors::GetColor(member.m_baseStats.m_colors[2]), "Speaker")
                              .GetString())
                  + ": " + world.ColorText(0xBED7D7, "line 40").GetString());
}

TEST_F(CGameSpriteVoiceTest, PlaySoundGatesChannelsAndTalkTime)
{
    Install({{2, 0, 1}, {10, 5, 1}, {11, 10, 1}, {21, 15, 1}, {22, 20, 1}, {35, 25, 1}, {13, 30, 1}, {24, 35, 1}});
    Wave("V0", 1320);
    Wave("V5", 30000);
    for (int k : {10, 15, 20, 25, 30, 35})
        Wave("V" + std::to_string(k), 100);
    CGameArea& area = Area({"....", "...."});
    m_mixer->SetActiveArea(&area);
    m_mixer->SetListenPosition(20, 12, 0);
    CGameSprite& other = Speaker();
    Place(other, area, CPoint(20, 12));
    other.SetSoundChannels();

    // Channel 13 with the area for others; the line's length sets the talk
    // ticks; a repeat does not restart it.
    other.PlaySound(2, 0, 1, 0);
    EXPECT_EQ(Playing(other), "V0");
    EXPECT_EQ(Voice(other).GetChannel(), 13);
    EXPECT_EQ(Voice(other).GetArea(), &area);
    EXPECT_EQ(other.m_nTalkTicks, 20);
    const ALuint source = Voice(other).GetSourceId();
    other.PlaySound(2, 0, 1, 0);
    EXPECT_EQ(Voice(other).GetSourceId(), source);

    // Battle cries: only with the options, once per 30 ticks in the game
    // for creatures outside the party.
    Voice(other).Stop();
    other.PlaySound(10, 0, 1, 0);
    EXPECT_EQ(Playing(other), "");
    Options().m_nAttackSounds = 1;
    other.PlaySound(10, 0, 1, 0);
    EXPECT_EQ(Playing(other), "V5");
    EXPECT_EQ(other.m_nTalkTicks, 300);
    Voice(other).Stop();
    other.PlaySound(10, 0, 1, 0);
    EXPECT_EQ(Playing(other), "");
    // The world screen counts the 30 ticks down while the world runs (the
    // first game's help, which would pause it, was shown before).
    CVariable shown{};
    shown.SetName("TutorialShown");
    Game().m_variables.Add(shown);
    Game().m_worldTime.m_active = 1;
    for (int t = 0; t < 29; ++t)
        m_app->m_pScreenWorld->UpdateGameState(0);
    other.PlaySound(10, 0, 1, 0);
    EXPECT_EQ(Playing(other), "");
    m_app->m_pScreenWorld->UpdateGameState(0);
    other.PlaySound(10, 0, 1, 0);
    EXPECT_EQ(Playing(other), "V5");
    Voice(other).Stop();
    m_app->m_pScreenWorld->m_nAttackSoundCountdown = 0;
    // Without a usable line the animation's list 17 speaks.
    other.m_baseStats.m_speech[5] = 0;
    other.PlaySound(10, 0, 1, 0);
    EXPECT_EQ(other.m_bBattleCryRequest, 1);

    // Hurt: once per 90 ticks.
    other.PlaySound(11, 0, 0, 0);
    EXPECT_EQ(Playing(other), "V10");
    Voice(other).Stop();
    other.PlaySound(11, 0, 0, 0);
    EXPECT_EQ(Playing(other), "");
    EXPECT_EQ(other.m_nHurtCooldown, 90);

    // Orders with frequency 2 answer only the first order after a
    // selection.
    Options().m_nCommandSoundsFrequency = 2;
    other.PlaySound(22, 0, 0, 0);
    EXPECT_EQ(Playing(other), "");
    other.Select();
    other.PlaySound(22, 0, 0, 0);
    EXPECT_EQ(Playing(other), "V20");
    Voice(other).Stop();
    other.PlaySound(22, 0, 0, 0);
    EXPECT_EQ(Playing(other), "");

    // Selection with frequency 2: one roll in five; the greeting comes
    // from the cached category-21 lines.
    Options().m_nSelectionSoundsFrequency = 2;
    Rand({6554});
    other.PlaySound(20, 0, 0, 0);
    EXPECT_EQ(Playing(other), "");
    Rand({6553});
    other.PlaySound(20, 0, 0, 0);
    EXPECT_EQ(Playing(other), "V15");
    EXPECT_EQ(Voice(other).GetChannel(), 6);

    // Dying speaks even when dead; remarks only near the view's centre.
    Voice(other).Stop();
    other.m_derivedStats.m_stateFlags = CGameSprite::kStateDead;
    other.PlaySound(2, 0, 0, 0);
    EXPECT_EQ(Playing(other), "");
    other.PlaySound(13, 0, 0, 0);
    EXPECT_EQ(Playing(other), "V30");
    other.m_derivedStats.m_stateFlags = 0;
    Voice(other).Stop();
    area.m_view.m_viewPosition = CPoint(0, 0);
    area.m_view.m_viewRect = CRect(0, 0, 100, 100);
    other.PlaySound(35, 0, 0, 0);
    EXPECT_EQ(Playing(other), "V25");
    Voice(other).Stop();
    area.m_view.m_viewPosition = CPoint(2000, 0);
    other.PlaySound(35, 0, 0, 0);
    EXPECT_EQ(Playing(other), "");

    // Categories outside the table do nothing.
    for (int category : {50, -1, 1000})
        other.PlaySound(category, 1, 1, 1);
    EXPECT_EQ(Playing(other), "");
}

TEST_F(CGameSpriteVoiceTest, SpokenTextReachesTheLogOnlyWhenAllowed)
{
    Install({{2, 0, 1}}, {0});
    CGameSprite& sprite = Speaker();
    const struct {
        int32_t textLevel, inputState;
        bool shown;
    } cases[] = {
        {0x20, CVasGame::kInputNormal, true}, {0x1F, CVasGame::kInputNormal, false}, {0x20, 0x182, false},
        {0x20, 0x502, false},
    };
    for (const auto& k : cases) {
        ClearMessageBox();
        Options().m_nEffectTextLevel = k.textLevel;
        Game().m_nGameInputState = k.inputState;
        sprite.PlaySound(2, 1, 0, 0);
        EXPECT_EQ(!MessageBoxLines().empty(), k.shown) << k.textLevel << " " << k.inputState;
    }
    Game().m_nGameInputState = CVasGame::kInputNormal;
    ClearMessageBox();
    sprite.m_aiObjectType.m_ea = 2;
    sprite.m_baseStats.m_colors[2] = 74;
    sprite.PlaySound(2, 1, 0, 0);
    ASSERT_EQ(MessageBoxMarkedLines().size(), 1u);
    EXPECT_EQ(MessageBoxMarkedLines()[0].substr(0, 11), "^0xffffffff") << "white name";
    EXPECT_NE(MessageBoxMarkedLines()[0].find(": ^0xffd7c8a0"), std::string::npos) << "text colour";
}

TEST_F(CGameSpriteVoiceTest, VerbalConstantsAndLineDurations)
{
    Install({{13, 30, 2}}, {7});
    Wave("V3", 3000);
    CGameArea& area = Area({"....", "...."});
    m_mixer->SetActiveArea(&area);
    m_mixer->SetListenPosition(20, 12, 0);
    CGameSprite& sprite = Speaker();
    Place(sprite, area, CPoint(20, 12));

    for (int index : {100, -1})
        sprite.PlayVerbalConstant(index, 1);
    EXPECT_FALSE(Voice(sprite).IsSoundPlaying(0));

    sprite.PlayVerbalConstant(3, 0);
    EXPECT_EQ(Playing(sprite), "V3");
    EXPECT_EQ(Voice(sprite).GetChannel(), 13);
    EXPECT_EQ(sprite.m_nTalkTicks, 45);

    // A line without a sound shows its text: floating text only, unless
    // duplicated to the log.
    Options().m_bDuplicateFloatingText = 0;
    sprite.PlayVerbalConstant(7, 1);
    EXPECT_TRUE(MessageBoxLines().empty());
    CGameObject* object = nullptr;
    ASSERT_EQ(Game().m_objectRegistry.GetShared(uint32_t(sprite.m_floatingTextId), &object),
              CGameObjectRegistry::kSuccess);
    const CGameText& text = *static_cast<CGameText*>(object);
    EXPECT_EQ(text.m_text, "line 7");
    EXPECT_EQ(text.m_nRemaining, 40); // 20, doubled for its one line
    EXPECT_EQ(text.m_nFade, 7);
    EXPECT_EQ(text.m_ownerId, sprite.m_id);
    Options().m_bDuplicateFloatingText = 1;
    const int32_t firstText = sprite.m_floatingTextId;
    sprite.PlayVerbalConstant(7, 1);
    EXPECT_EQ(MessageBoxLines().size(), 1u);
    EXPECT_EQ(sprite.m_floatingTextId, firstText); // reused in the same area

    // Durations multiply by the frame rate before dividing.
    const struct {
        unsigned rate;
        int32_t frames;
    } rates[] = {{30, 115}, {60, 230}, {10, 38}};
    for (const auto& k : rates) {
        PellixSetFrameRate(k.rate);
        EXPECT_EQ(sprite.GetVoiceLineDuration(3), k.frames) << k.rate;
    }
    EXPECT_EQ(sprite.GetVoiceLineDuration(100), 0);
    EXPECT_EQ(sprite.GetVoiceLineDuration(-5), 0);
}

// Lying down (actions 40 and 290) says the creature's lying-down line on its
// first step only: the held steps after it leave the voice alone.
TEST_F(CGameSpriteVoiceTest, LyingDownSaysItsLineOnTheFirstStepOnly)
{
    Install({{13, 30, 1}});
    Wave("V30", 30000);
    CGameArea& area = Area({"....", "...."});
    m_mixer->SetActiveArea(&area);
    m_mixer->SetListenPosition(20, 12, 0);
    CGameSprite& lying = Speaker();
    Place(lying, area, CPoint(20, 12));
    lying.SetSoundChannels();
    for (const int16_t action : {int16_t(40), int16_t(290)}) {
        SCOPED_TRACE(action);
        Voice(lying).Stop();
        lying.SetCurrentAction(CAIAction(action, 2));
        lying.m_nActionStepCount = 0;
        lying.ExecuteAction();
        EXPECT_EQ(Playing(lying), "V30");
        Voice(lying).Stop();
        ++lying.m_nActionStepCount;
        lying.ExecuteAction();
        EXPECT_EQ(Playing(lying), "") << "a later step speaks again";
    }
}

// A sound played as the voice leaves the voice alone while it still plays
// the same resource (no second start), replaces it for another one, and
// tells the other machines every time.
TEST_F(CGameSpriteVoiceTest, PlaySoundResRefKeepsAVoiceStillPlayingTheSameSound)
{
    Wave("VLONG", 3000);
    Wave("VOTHER", 3000);
    Install({});
    CGameSprite& sprite = Speaker(0);
    // Each source with its count of starts: a restart shows as a new
    // source or a higher count.
    auto starts = [&] {
        std::map<ALuint, int> out;
        for (const auto& [id, source] : m_al.sources)
            if (source.plays > 0)
                out[id] = source.plays;
        return out;
    };
    const uint32_t posted = m_app->m_router.GetPostedCount();
    sprite.PlaySoundResRef(CResRef("VLONG"), 1);
    EXPECT_EQ(Playing(sprite), "VLONG");
    const auto started = starts();
    EXPECT_FALSE(started.empty());

    sprite.PlaySoundResRef(CResRef("VLONG"), 1);
    EXPECT_EQ(Playing(sprite), "VLONG");
    EXPECT_EQ(starts(), started);

    sprite.PlaySoundResRef(CResRef("VOTHER"), 1);
    EXPECT_EQ(Playing(sprite), "VOTHER");
    EXPECT_NE(starts(), started);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 3);
}
