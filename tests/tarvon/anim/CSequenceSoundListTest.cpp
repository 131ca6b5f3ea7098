// The twenty sound lists of an animation: filled from [sounds] of its INI
// or from the table its sound_ref names, one entry picked at random per
// sequence and started once at its frame, at a creature standing in an
// area, on the recording OpenAL.

#include "tarvon/anim/CGameAnimationType.h"

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/IniWriter.h"
#include "tools/datakit/RiffWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Animation = std::unique_ptr<CGameAnimationType>;
using Entries = std::vector<std::pair<std::string, int32_t>>;

// A wave whose samples are all `mark`, so the buffer a source plays tells
// which sound started.
std::string Wave(char mark)
{
    return datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 8)}, {"data", std::string(256, mark)}});
}

Entries ListOf(const CGameAnimationType& animation, int list)
{
    Entries out;
    const CSequenceSoundList& sounds = animation.m_sequenceSounds[list];
    for (size_t i = 0; i < sounds.GetCount(); ++i)
        out.emplace_back(sounds.GetAt(i)->m_resRef.GetResRefStr().GetString(), sounds.GetAt(i)->m_frame);
    return out;
}

// A character's walking file: every cycle of its groups six frames long.
std::string SixFrameCell()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    datakit::CevV1Frame frame;
    frame.width = frame.height = 4;
    frame.data.assign(16, char(10));
    cev.frames.assign(6, frame);
    for (int cycle = 0; cycle < 99; ++cycle)
        cev.cycles.push_back({0, 1, 2, 3, 4, 5});
    return datakit::WriteCevV1(cev);
}

int32_t FrameOf(const CGameAnimationType& animation)
{
    int16_t cycle = 0, frame = 0;
    animation.GetFrameAndCycle(cycle, frame);
    return frame;
}

} // namespace

class CSequenceSoundListTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        Override("SWING1.wav", Wave('1'));
        Override("SWING2.wav", Wave('2'));
        Override("SHOUT.wav", Wave('s'));
        Override("HELLO.wav", Wave('h'));
        Override("STEP1.wav", Wave('w'));
    }
    void TearDown() override
    {
        CreatureAppTest::TearDown();
        SoundSetMixer(nullptr);
        delete m_mixer;
    }
    void Ini(uint16_t id, const std::vector<datakit::IniSection>& sections)
    {
        Override(datakit::AnimationIniName(id) + ".ini", datakit::WriteIni(sections));
    }
    Animation Create(uint16_t id)
    {
        return Animation(CGameAnimationType::CreateAnimationType(id, nullptr, 0));
    }
    // The marks of the waves that started since the last call, in source
    // order, and whether each plays on.
    std::string Started(bool* playing = nullptr)
    {
        std::string marks;
        for (const auto& [id, source] : m_al.sources) {
            const int before = m_plays[id];
            m_plays[id] = source.plays;
            if (source.plays <= before)
                continue;
            const auto buffer = m_al.buffers.find(ALuint(source.buffer));
            marks += buffer != m_al.buffers.end() && !buffer->second.data.empty() ? buffer->second.data.back() : '?';
            if (playing)
                *playing = source.state == AL_PLAYING;
        }
        return marks;
    }
    CGameSprite& Standing()
    {
        CGameArea& area = Area({"......", "......", "......"});
        m_mixer->SetActiveArea(&area);
        CGameSprite* sprite = Build(datakit::CreatureFile{});
        EXPECT_NE(sprite, nullptr);
        Place(*sprite, area, SearchCellCentre(CPoint(2, 1)));
        m_mixer->SetListenPosition(sprite->m_position.x, sprite->m_position.y, 0);
        return *sprite;
    }

    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
    std::map<ALuint, int> m_plays;
};

TEST_F(CSequenceSoundListTest, SoundsKeysFillTheirListsEntryByEntry)
{
    Ini(0xB001, {{"general", {{"sound_ref", "SNDTABLE"}}},
                 {"sounds",
                  {{"attack", "swing1,,swing2"},
                   {"attack_frame", "4,6"},
                   {"attack_slashx", "NOPE"},
                   {"attack_slash_frame", "3"},
                   {"attack_slash", "slash"},
                   {"attacks", "NOPE"},
                   {"die", "fall"},
                   {"die_frame", "5"},
                   {"DIEs", "NOPE"},
                   {"walking", "step1,step2,STEP3LONGNAME"},
                   {"battle_cry", "shout"},
                   {"select", "hello"},
                   {"fall", "thud"},
                   {"unknown", "NOPE"}}}});
    Ini(0xB002, {{"sounds", {{"attack_frame", "4"}}}});
    // Present but empty: the table is not read.
    Ini(0xB003, {{"general", {{"sound_ref", "SNDTABLE"}}}, {"sounds", {}}});
    Table("SNDTABLE", datakit::TwoDAWriter().Columns({"RESREF"}).Row("ATTACK", {"TSWING"}).Row("ATTACKF", {"2"}));
    MakeWithEngines();

    Animation animation = Create(0xB001);
    const struct {
        int list;
        Entries entries;
    } cases[] = {
        {0, {{"SWING1", 4}, {"SWING2", 6}}},
        {11, {{"SLASH", 3}}},
        {5, {{"FALL", 0}}},
        {10, {{"STEP1", 0}, {"STEP2", 0}, {"STEP3LON", 0}}},
        {17, {{"SHOUT", 0}}},
        {18, {{"HELLO", 0}}},
        {19, {{"THUD", 0}}},
        {12, {}},
        {1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListOf(*animation, c.list), c.entries) << c.list;
    EXPECT_EQ(ListOf(*Create(0xB002), 0), (Entries{{"", 4}}));
    Animation empty = Create(0xB003);
    for (int list = 0; list < CGameAnimationType::kSoundLists; ++list)
        EXPECT_TRUE(ListOf(*empty, list).empty()) << list;
}

TEST_F(CSequenceSoundListTest, TheTableNamedBySoundRefFillsThemWithoutSounds)
{
    // Rows in pairs: names, then frames, per list.
    Table("SNDTABLE", datakit::TwoDAWriter()
                          .Columns({"RESREF", "OTHER"})
                          .Row("ATTACK", {"SWING1", "IGNORED"})
                          .Row("ATTACKF", {"4"})
                          .Row("AWAKE", {"****"})
                          .Row("AWAKEF", {"3"})
                          .Row("CAST", {"SHOUT"})
                          .Row("CASTF", {"x"})
                          .Row("CONJ", {"HELLO"}));
    Ini(0xB010, {{"general", {{"sound_ref", "sndtable"}}}});
    Ini(0xB011, {{"general", {{"sound_ref", "notable"}}}});
    MakeWithEngines();
    Animation animation = Create(0xB010);
    EXPECT_EQ(ListOf(*animation, 0), (Entries{{"SWING1", 4}}));
    EXPECT_EQ(ListOf(*animation, 1), Entries{});
    EXPECT_EQ(ListOf(*animation, 2), (Entries{{"SHOUT", 0}}));
    // The frames row is missing: the table's default, no number.
    EXPECT_EQ(ListOf(*animation, 3), (Entries{{"HELLO", 0}}));
    EXPECT_EQ(ListOf(*animation, 4), Entries{});
    for (int list = 0; list < CGameAnimationType::kSoundLists; ++list)
        EXPECT_TRUE(ListOf(*Create(0xB011), list).empty());
}

TEST_F(CSequenceSoundListTest, ThePickedEntryStartsOnceAtItsFrame)
{
    Ini(0xB020, {{"sounds",
                  {{"attack", "swing1,swing2"},
                   {"attack_frame", "4,6"},
                   {"cast_frame", "2"},
                   {"battle_cry", "shout"},
                   {"selection", "hello"}}}});
    MakeWithEngines();
    CGameSprite& creature = Standing();
    Animation animation = Create(0xB020);
    CSequenceSoundList& attack = animation->m_sequenceSounds[0];

    // rand 0 picks the first entry, 0x7FFF the last; each start draws the
    // volume.
    Rand({0, 0, 0x7FFF});
    animation->PickSequenceSound(0);
    EXPECT_EQ(attack.Play(5, creature), 0);
    EXPECT_EQ(attack.Play(6, creature), 0);
    EXPECT_EQ(Started(), "");
    EXPECT_EQ(attack.Play(4, creature), 1);
    bool playing = false;
    EXPECT_EQ(Started(&playing), "1");
    EXPECT_TRUE(playing) << "plays on without its sound object";
    EXPECT_EQ(attack.m_nChannel, 13);
    for (int frame : {4, 5, -1}) {
        EXPECT_EQ(attack.Play(frame, creature), 1);
        EXPECT_EQ(Started(), "");
    }
    animation->PickSequenceSound(0);
    EXPECT_EQ(attack.Play(4, creature), 0);
    EXPECT_EQ(attack.Play(-1, creature), 1);
    EXPECT_EQ(Started(), "2");

    // An entry without a name never plays; an empty list neither.
    animation->PickSequenceSound(2);
    EXPECT_EQ(animation->m_sequenceSounds[2].Play(2, creature), 0);
    animation->PickSequenceSound(7);
    EXPECT_EQ(animation->m_sequenceSounds[7].Play(-1, creature), 0);

    // A party member's channel is its slot + 7.
    Game().m_characterPortraits[2] = creature.m_id;
    animation->PickSequenceSound(0);
    attack.Play(-1, creature);
    EXPECT_EQ(attack.m_nChannel, 9);
    Game().m_characterPortraits[2] = -1;
    Started();

    // Requests: the battle cry before the selection, each cleared once its
    // sound started.
    animation->PickSequenceSound(17);
    animation->PickSequenceSound(18);
    creature.m_bBattleCryRequest = 1;
    creature.m_bSelectionSoundRequest = 1;
    animation->PlaySequenceSound(7, creature);
    EXPECT_EQ(Started(), "s");
    EXPECT_EQ(creature.m_bBattleCryRequest, 0);
    EXPECT_EQ(creature.m_bSelectionSoundRequest, 1);
    animation->PlaySequenceSound(7, creature);
    EXPECT_EQ(Started(), "h");
    EXPECT_EQ(creature.m_bSelectionSoundRequest, 0);
    // Without a sound the request waits.
    Animation silent = Create(0xB021);
    creature.m_bBattleCryRequest = 1;
    silent->PlaySequenceSound(7, creature);
    EXPECT_EQ(creature.m_bBattleCryRequest, 1);
}

// Sequence numbers come in messages from other machines: out of range on
// either side they pick and play nothing.
TEST_F(CSequenceSoundListTest, SequencesOutsideTheListsDoNothing)
{
    Ini(0xB030, {{"sounds", {{"fall", "swing1"}}}});
    MakeWithEngines();
    CGameSprite& creature = Standing();
    Animation animation = Create(0xB030);
    Rand({0});
    for (int32_t sequence : {20, 255, -1, -20, 0x7FFFFFFF, int32_t(0x80000000)}) {
        animation->PickSequenceSound(sequence);
        animation->PlaySequenceSound(sequence, creature);
    }
    EXPECT_EQ(Started(), "");
    EXPECT_EQ(animation->m_sequenceSounds[19].m_nCurrent, -1);
}

// A creature made from its file plays its walk sound once, at the walk's
// frame, while it updates in its area.
TEST_F(CSequenceSoundListTest, ACreatureWalkingPlaysItsWalkSoundAtItsFrame)
{
    Ini(0x6000, {{"sounds", {{"walk", "STEP1"}, {"walk_frame", "2"}}}});
    Override("CHMB1G11.cev", SixFrameCell());
    MakeWithEngines();
    CGameSprite& creature = Standing();
    const CGameAnimationType* body = creature.m_pAnimation;
    ASSERT_NE(body, nullptr);
    creature.m_bAnimate = 1;
    Game().m_worldTime.m_gameTime = 10;
    Game().m_worldTime.m_active = 1;
    // A walk along the row: a walker without a path stands at its next
    // update.
    creature.SetPath(new int32_t[2]{SearchNodeIndex(2, 1), SearchNodeIndex(5, 1)}, 2);
    ASSERT_EQ(creature.m_nSequence, CGameSprite::kSeqWalk);
    std::vector<int32_t> startedAt;
    for (int tick = 0; tick < 5; ++tick) {
        const int32_t frame = FrameOf(*body);
        creature.AIUpdate();
        const std::string started = Started();
        if (!started.empty()) {
            EXPECT_EQ(started, "w");
            startedAt.push_back(frame);
        }
    }
    EXPECT_EQ(startedAt, std::vector<int32_t>{2});
}

// Falling dead, a body with fall sounds plays one of them in place of its
// death sound.
TEST_F(CSequenceSoundListTest, AFallingCreaturePlaysItsFallListBeforeItsDeathSound)
{
    Ini(0x6000, {{"sounds", {{"fall", "SWING2"}}}});
    Override("FAL_02B.wav", Wave('d'));
    MakeWithEngines();
    for (uint16_t id : {uint16_t(0x6000), uint16_t(0x6100)}) {
        datakit::CreatureFile file;
        file.animation = id;
        CGameArea& area = Area({"......", "......", "......"});
        m_mixer->SetActiveArea(&area);
        CGameSprite* creature = Build(file);
        ASSERT_NE(creature, nullptr);
        Place(*creature, area, SearchCellCentre(CPoint(2, 1)));
        m_mixer->SetListenPosition(creature->m_position.x, creature->m_position.y, 0);
        Started();
        creature->SetSequence(CGameSprite::kSeqDie);
        EXPECT_EQ(Started(), id == 0x6000 ? "2" : "d") << std::hex << id;
    }
}
