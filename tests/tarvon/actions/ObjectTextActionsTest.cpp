// Texts scripts put on screen and the dialog tokens they fill from a
// creature, through the real dispatcher: real objects of a data-kit area,
// a self-naming talk table (with sounds played on the recording audio
// stand-in), an item file and the token, race and class tables written by
// the table kit and read by the real rule tables.

#include "pellix/res/CStringTable.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/creature/CreatureColors.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/objects/CGameAIArea.h"
#include "tests/support/FakeAL.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <string>

namespace {

// These are references into the talk table that SetUp writes. SetUp gives 5 and 6 texts of their
// own and 7 a sound; 9, 12 and 20 get no special entry, so the tests compare them by number or
// through SelfName.
constexpr uint32_t kText = 5;
constexpr uint32_t kBlank = 6;
constexpr uint32_t kSpoken = 7;
constexpr uint32_t kItemName = 9;
constexpr uint32_t kCreatureName = 12;
constexpr uint32_t kRaceName = 20;

// The token test expects strings such as "F0026B", which is the reference itself in hex. A gender
// reference that a new expectation relies on must therefore be in this list as well.
const std::vector<uint32_t> kGenderRefs = {0xF002AA, 0xF002FD, 0xF00261, 0xF00214, 0xF002FE, 0xF00215, 0xF0029D,
                                           0xF002A9, 0xF00252, 0xF002AF, 0xF002FB, 0xF0026A, 0xF0026B, 0xF0026D,
                                           0xF0026C, 0xF00321, 0xF002B0, 0xF0022F, 0xF00302};

// Each test runs one action through Step and then reads the messages left in the router's queue,
// or the tokens in the string table. m_creature is the usual target and m_speaker the usual
// caller.
class ObjectTextActionsTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the lines below use its install and append to its
        // item and table lists. Those lists are filled before StartObjects is called.
        ObjectActionTest::SetUp();
        // kBlank holds nothing but white space, while kText has leading spaces before a word. The
        // pair shows that a text counts as blank only when nothing else is in it: kText is still
        // displayed.
        WriteSelfNamingStrings(m_install, kGenderRefs, 64, {{kBlank, "  \t "}, {kText, "   Hello"}},
                               {{kSpoken, "SPOKEN"}});
        // One second of sound: 22050 samples of 16 bits on one channel take 22050 * 2 bytes.
        Override("SPOKEN.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                       {"data", std::string(size_t(22050) * 2, '\x11')}}));
        // The two names differ (8 and 9) so that a test can tell which of them was used as the
        // speaker.
        datakit::ItemFileData charm;
        charm.unidentifiedName = 8;
        charm.identifiedName = kItemName;
        m_itemFiles.push_back({"CHARM", charm});
        // The columns of the row hold different references, so reading the wrong one gives a
        // different RACE token. Race 1 must give 20, from NAME.
        m_tables.push_back({"RACETEXT", datakit::TwoDAWriter("-1")
                                            .Columns({"ID", "NAME", "UPPER", "SUMMARY", "DESC"})
                                            .Row("HUMAN", {"1", std::to_string(kRaceName), "21", "22", "23"})
                                            .Build()});
        // KIT 16384 is 0x4000, the kit the token test gives its creature together with class 2.
        // That row's LOWER column, 30, is the expected CLASS token.
        m_tables.push_back({"CLASTEXT", datakit::TwoDAWriter("-1")
                                            .Columns({"CLASS", "KIT", "LOWER", "TITLE", "MIXED", "DESC", "FALLEN",
                                                      "SHORT", "FALLTEXT"})
                                            .Row("FIGHTER", {"2", "16384", "30", "31", "32", "33", "0", "34", "35"})
                                            .Build()});
        // Stat 36 is strength: the first row holds above 10, the second at
        // exactly 10 (its mode's high half does not count), the third is
        // switched off, the fourth has no number where its switch is.
        m_tables.push_back({"TOKENTXT", datakit::TwoDAWriter("DEFAULT")
                                            .Columns({"TOKEN", "OFF", "STAT", "VALUE", "MODE", "HOLDS"})
                                            .Row("A", {"STRONG", "0", "36", "10", "1", "yes", "no"})
                                            .Row("B", {"EXACT", "0", "36", "10", "65536", "same", "other"})
                                            .Row("C", {"SKIPPED", "1", "36", "10", "0", "on", "off"})
                                            .Row("D", {"WORDY", "none", "36", "99", "0", "hit", "miss"})
                                            .Build()});
        StartObjects();
        m_creature = Standing(CPoint(60, 60));
        m_creature->m_baseStats.m_name = kCreatureName;
        // CreatureNameColor and the expected name colours use GetColor(3), so the 3 stored here
        // has to change together with them.
        m_creature->m_baseStats.m_colors[2] = 3;
        m_speaker = Standing(CPoint(100, 60));
    }
    // The parts of a text message that depend on target and caller, gathered so that a whole case
    // is compared at once. A speaker of -1 means the text has no name in front.
    struct Shown {
        int32_t speaker;
        int32_t nameColor;
        int32_t textColor;
        int32_t mode;
        uint8_t forced;
        bool operator==(const Shown&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Shown& s)
        {
            // Colours print in hex to match how the cases are written. The flag is cast because a
            // uint8_t would be streamed as a character.
            return out << "{speaker " << s.speaker << ", name " << std::hex << s.nameColor << ", text "
                       << s.textColor << std::dec << ", mode " << s.mode << ", forced " << int(s.forced) << "}";
        }
    };
    // Reading leaves the messages in the queue, so a test that runs several actions must call
    // DiscardMessages between them or it will see the earlier texts again.
    std::vector<Shown> TextsShown()
    {
        std::vector<Shown> out;
        for (CMessageDisplayTextRef* m : Queued<CMessageDisplayTextRef>())
            out.push_back({m->m_nameRef, m->m_nameColor, m->m_textColor, m->m_mode, m->m_bForced});
        return out;
    }
    static CAIAction Say(int16_t id, const CGameObject* target, uint32_t text)
    {
        CAIAction action = Aimed(id, target, int32_t(text));
        return action;
    }
    // A token that was never set gives "<unset>", which keeps it apart from one set to an empty
    // text.
    std::string Token(const char* name)
    {
        CString value;
        if (!m_app->m_stringTable.m_tokens.Lookup(name, value))
            return "<unset>";
        return value.GetString();
    }
    int32_t CreatureNameColor() const { return int32_t(CreatureColors::GetColor(3)); }

    CGameSprite* m_creature = nullptr;
    CGameSprite* m_speaker = nullptr;
};

} // namespace

TEST_F(ObjectTextActionsTest, TextsOverObjectsTakeSpeakerColoursAndModeFromTargetAndCaller)
{
    // The area script serves both as a caller that is not a creature and as a target, so it needs
    // a place in the area and an id of its own.
    auto* areaScript = new CGameAIArea;
    areaScript->AddToArea(m_area, CPoint(0, 0), 0, DRAW_LIST_BACK);
    m_area->m_areaScriptId = areaScript->m_id;
    const int32_t name = CreatureColors::GetColor(3);
    struct Case {
        int16_t id;
        CGameAIBase* caller;
        CGameObject* target;
        Shown shown;
    };
    // In the mode column 0 is log only, 1 is overhead too, and 2 appears with action 388 alone.
    // Anonymous actions (262, 346, 376) give -1 as the name yet keep the creature's name colour.
    // 376 is also the one case with the forced flag set. Text is 0xD7C8A0 over a creature and
    // 0xFFB4B4 over the door or the area script.
    const Case cases[] = {
        // Over a creature: its name unless the action is anonymous; log only
        // when a creature asks, overhead too for the overhead family.
        {151, m_speaker, m_creature, {int32_t(kCreatureName), name, 0xD7C8A0, 0, 0}},
        {262, m_speaker, m_creature, {-1, name, 0xD7C8A0, 0, 0}},
        {269, m_speaker, m_creature, {int32_t(kCreatureName), name, 0xD7C8A0, 1, 0}},
        {342, m_speaker, m_creature, {int32_t(kCreatureName), name, 0xD7C8A0, 1, 0}},
        {346, m_speaker, m_creature, {-1, name, 0xD7C8A0, 1, 0}},
        {376, m_speaker, m_creature, {-1, name, 0xD7C8A0, 0, 1}},
        {388, m_speaker, m_creature, {int32_t(kCreatureName), name, 0xD7C8A0, 2, 0}},
        // A door has no speaker; who runs the action sets the mode.
        {151, areaScript, m_door, {-1, 0, 0xFFB4B4, 1, 0}},
        {151, m_speaker, m_door, {-1, 0, 0xFFB4B4, 0, 0}},
        {388, areaScript, m_door, {-1, 0, 0xFFB4B4, 2, 0}},
        // Over the area script itself: log only, also for the overhead family.
        {151, m_door, areaScript, {-1, 0, 0xFFB4B4, 0, 0}},
        {269, m_door, areaScript, {-1, 0, 0xFFB4B4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.id << " by type " << int(c.caller->GetObjectType())
                                        << " over type " << int(c.target->GetObjectType()));
        EXPECT_EQ(Step(*c.caller, Say(c.id, c.target, kText)), CGameAIBase::STEP_FINISHED);
        const auto sent = Queued<CMessageDisplayTextRef>();
        // This has to be an ASSERT: the lines after it index the first message.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(TextsShown()[0], c.shown);
        EXPECT_EQ(sent[0]->m_textRef, kText);
        EXPECT_EQ(sent[0]->m_callerId, c.caller->m_id);
        EXPECT_EQ(sent[0]->m_targetId, c.target->m_id);
        EXPECT_EQ(sent[0]->m_marker, -1);
        EXPECT_EQ(sent[0]->m_bPlaySound, 1);
        // Without this the next case would find two messages and fail the size check.
        m_app->m_router.DiscardMessages();
    }

    // A neutral target shows in the log whoever asks.
    m_creature->m_liveType.m_ea = 2;
    EXPECT_EQ(Step(*areaScript, Say(151, m_creature, kText)), CGameAIBase::STEP_FINISHED);
    ASSERT_EQ(TextsShown().size(), 1u);
    EXPECT_EQ(TextsShown()[0].mode, 0);
    m_app->m_router.DiscardMessages();
    // With m_ea back at 0 the same caller, target and text give mode 1, so the 0 above came from
    // m_ea and nothing else.
    m_creature->m_liveType.m_ea = 0;
    EXPECT_EQ(Step(*areaScript, Say(151, m_creature, kText)), CGameAIBase::STEP_FINISHED);
    ASSERT_EQ(TextsShown().size(), 1u);
    EXPECT_EQ(TextsShown()[0].mode, 1);
}

TEST_F(ObjectTextActionsTest, BlankTextsAndMissingTargets)
{
    // A text of white space and reference 0 both finish the action without queuing a message.
    // Having nothing to show is not a failure, unlike a missing target below.
    for (uint32_t text : {kBlank, 0u}) {
        EXPECT_EQ(Step(*m_speaker, Say(151, m_creature, text)), CGameAIBase::STEP_FINISHED);
        EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty()) << "text " << text;
    }
    CAIAction gone = Act(151, int32_t(kText));
    // An id that belongs to no object. The same action is reused with three ids, and each must
    // fail.
    gone.m_target.m_instance = 0x7FFFFF00;
    EXPECT_EQ(Step(*m_speaker, gone), CGameAIBase::STEP_FAILED);
    gone.m_actionId = 311;
    EXPECT_EQ(Step(*m_speaker, gone), CGameAIBase::STEP_FAILED);
    gone.m_actionId = 249;
    EXPECT_EQ(Step(*m_speaker, gone), CGameAIBase::STEP_FAILED);
    // Tokens come from creatures only.
    EXPECT_EQ(Step(*m_speaker, Aimed(249, m_door)), CGameAIBase::STEP_FAILED);
    // Nothing in this test empties the queue, so this covers every failed action above.
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty());
}

TEST_F(ObjectTextActionsTest, TheCarriedItemSpeaksOverEachMemberThatCarriesIt)
{
    // The charm sits in item slot 18 of one member and slot 3 of another, so the search must not
    // depend on a single slot. The member between them carries something else and must be passed
    // over.
    CGameSprite* first = Member(0, {{18, "CHARM"}});
    Member(1, {{19, "DAGGER"}});
    CGameSprite* third = Member(2, {{3, "CHARM"}});
    for (CGameSprite* m : {first, third})
        m->m_baseStats.m_colors[2] = 3;

    EXPECT_EQ(Step(*m_door, Act(292, int32_t(kText), 0, 0, "CHARM")), CGameAIBase::STEP_FINISHED);
    const auto sent = Queued<CMessageDisplayTextRef>();
    // One message for each carrier, in party order: members 0 and 2.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->m_targetId, first->m_id);
    EXPECT_EQ(sent[1]->m_targetId, third->m_id);
    for (CMessageDisplayTextRef* m : sent) {
        EXPECT_EQ(m->m_nameRef, int32_t(kItemName)) << "the identified name speaks";
        EXPECT_EQ(m->m_nameColor, CreatureNameColor());
        EXPECT_EQ(m->m_textColor, 0xD7C8A0);
        EXPECT_EQ(m->m_mode, 1) << "a door asks";
    }
    // Emptied so that the failing call below can be checked for queuing nothing.
    m_app->m_router.DiscardMessages();

    EXPECT_EQ(Step(*m_door, Act(292, int32_t(kText), 0, 0, "NOSUCH")), CGameAIBase::STEP_FAILED);
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty());
}

TEST_F(ObjectTextActionsTest, AWaitedTextLastsAsLongAsItsSoundOrAHundredSteps)
{
    // Declared before the mixer so that it is destroyed after it.
    FakeAL al;
    CSoundMixer mixer;
    SoundSetMixer(&mixer);
    mixer.Initialize(8, 21);
    mixer.SetActiveArea(m_area);
    mixer.SetListenPosition(60, 60, 0);
    // Declared last, so it runs first on leaving the test, also when an ASSERT returns early. It
    // clears the global mixer pointer before the mixer itself goes.
    struct Stop {
        ~Stop() { SoundSetMixer(nullptr); }
    } stop;
    m_game->m_options.m_soundDialogVolume = 80;

    // With a sound: played on the caller's own sound (the other machines
    // hear of it by message) and the text shown without its own sound.
    EXPECT_EQ(Step(*m_speaker, Say(311, m_creature, kSpoken)), CGameAIBase::STEP_BUSY);
    // m_int2 is 1 when a sound was started and 0 when the action merely counts steps, as checked
    // further down.
    EXPECT_EQ(m_speaker->m_curAction.m_int2, 1);
    EXPECT_EQ(m_speaker->m_sound.GetChannel(), 6);
    EXPECT_EQ(m_speaker->m_sound.GetResRef(), CResRef("SPOKEN"));
    // Summed over all sources, so the test need not know which one the mixer chose, and a second
    // play on another source would be noticed.
    int plays = 0;
    for (const auto& [id, source] : al.sources)
        plays += source.plays;
    EXPECT_EQ(plays, 1);
    // A creature that is not neutral has its text in the object colour.
    EXPECT_EQ(TextsShown(), (std::vector<Shown>{{int32_t(kCreatureName), CreatureNameColor(), 0xFFB4B4, 1, 0}}));
    // The caller's sound is already playing; with the flag set the message would ask for it a
    // second time.
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_bPlaySound, 0);
    // 150 steps is well past the 100 step limit, so the limit does not apply while a sound plays.
    // The action ends on the first step after the sources are stopped.
    for (int k = 0; k < 150; ++k)
        ASSERT_EQ(Again(*m_speaker), CGameAIBase::STEP_BUSY) << "step " << k;
    for (auto& [id, source] : al.sources)
        source.state = AL_STOPPED;
    EXPECT_EQ(Again(*m_speaker), CGameAIBase::STEP_FINISHED);
    m_app->m_router.DiscardMessages();

    // Without a sound, or with the voices silent: it ends at step 101.
    auto lasts = [&](uint32_t text, CGameObject* target) {
        // The bound of 500 turns an action that never ends into a failed comparison instead of a
        // hanging test.
        Step(*m_speaker, Say(311, target, text));
        while (Again(*m_speaker) == CGameAIBase::STEP_BUSY && m_speaker->m_nActionStepCount < 500) {
        }
        return m_speaker->m_nActionStepCount;
    };
    EXPECT_EQ(lasts(kText, m_creature), 101);
    EXPECT_EQ(m_speaker->m_curAction.m_int2, 0) << "no sound was started";
    m_creature->m_liveType.m_ea = 2;
    // Drops the text of the run above, which was shown with m_ea 0. Otherwise TextsShown()[0]
    // below would be that one, in the other colour.
    m_app->m_router.DiscardMessages();
    // kSpoken has a sound, but at volume 0 the action falls back to counting steps, just like a
    // text without one.
    m_game->m_options.m_soundDialogVolume = 0;
    EXPECT_EQ(lasts(kSpoken, m_creature), 101);
    EXPECT_EQ(TextsShown()[0].textColor, 0xD7C8A0) << "a neutral creature keeps its colour";
}

TEST_F(ObjectTextActionsTest, TextsAtAPointGoToTheAreaScript)
{
    CAIAction at = Act(361, int32_t(kText));
    at.m_point = CPoint(140, 90);
    // With no area script there is nobody to address the text to, so the action fails before
    // anything is queued.
    m_area->m_areaScriptId = -1;
    EXPECT_EQ(Step(*m_speaker, at), CGameAIBase::STEP_FAILED);
    EXPECT_TRUE(Queued<CMessageDisplayTextRefPoint>().empty());

    auto* areaScript = new CGameAIArea;
    areaScript->AddToArea(m_area, CPoint(0, 0), 0, DRAW_LIST_BACK);
    m_area->m_areaScriptId = areaScript->m_id;
    for (int16_t id : {361, 408}) {
        at.m_actionId = id;
        EXPECT_EQ(Step(*m_speaker, at), CGameAIBase::STEP_FINISHED);
        const auto points = Queued<CMessageDisplayTextRefPoint>();
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0]->m_targetId, areaScript->m_id);
        EXPECT_EQ(points[0]->m_callerId, m_speaker->m_id);
        EXPECT_EQ(points[0]->m_textRef, kText);
        EXPECT_EQ(points[0]->m_color, 0xFFB4B4);
        EXPECT_EQ(points[0]->m_point, CPoint(140, 90));
        const auto logged = Queued<CMessageDisplayTextRef>();
        // Both actions place the text at the point; 408 also sends an ordinary text aimed at the
        // caller. Although that caller is a creature, the text has no name, no name colour and the
        // object text colour, and it is log only with the forced flag set.
        if (id == 361) {
            EXPECT_TRUE(logged.empty());
        } else {
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0]->m_targetId, m_speaker->m_id);
            EXPECT_EQ(TextsShown()[0], (Shown{-1, 0, 0xFFB4B4, 0, 1}));
        }
        m_app->m_router.DiscardMessages();
    }
}

TEST_F(ObjectTextActionsTest, TokensFromACreature)
{
    m_creature->m_sName = "Mirel";
    m_creature->m_liveType.m_race = 1;
    m_creature->m_liveType.m_class = 2;
    // The kit is split into two halves: 0x4000 >> 16 is 0, and the low half holds 0x4000, which
    // together match KIT 16384 in the class table.
    m_creature->m_baseStats.m_kitHigh = 0x4000 >> 16;
    m_creature->m_baseStats.m_kitLow = 0x4000;
    struct Case {
        uint8_t gender;
        int strength;
        const char* hisHer;
        const char* himHer;
        const char* strong;
        const char* exact;
    };
    // Strength 11 is above 10, so STRONG is "yes" and EXACT "other"; strength 10 gives "no" and
    // "same". Mode 65536 is 0x10000, whose low half is 0, the comparison for equality. Gender 2
    // has one reference for both pronoun tokens, gender 1 has two. The second round also shows
    // that tokens set by the first are overwritten.
    for (const Case& c : {Case{2, 11, "F0026B", "F0026B", "yes", "other"}, Case{1, 10, "F0026D", "F0026C", "no", "same"}}) {
        SCOPED_TRACE(testing::Message() << "gender " << int(c.gender));
        m_creature->m_liveType.m_gender = c.gender;
        m_creature->m_derivedStats.m_strength = int16_t(c.strength);
        EXPECT_EQ(Step(*m_door, Aimed(249, m_creature)), CGameAIBase::STEP_FINISHED);
        // The name comes from m_sName, not from the reference kCreatureName set in SetUp.
        EXPECT_EQ(Token("GABBER"), "Mirel");
        EXPECT_EQ(Token("RACE"), SelfName(kRaceName));
        EXPECT_EQ(Token("CLASS"), SelfName(30));
        EXPECT_EQ(Token("HISHER"), c.hisHer);
        EXPECT_EQ(Token("HIMHER"), c.himHer);
        EXPECT_EQ(Token("SIRMAAM"), c.gender == 2 ? "F002AA" : "F002FD");
        EXPECT_EQ(Token("SONDAUGHTER"), c.gender == 2 ? "F0022F" : "F00302");
        EXPECT_EQ(Token("STRONG"), c.strong);
        EXPECT_EQ(Token("EXACT"), c.exact);
        EXPECT_EQ(Token("SKIPPED"), "<unset>");
        // The word "none" in the OFF column does not switch the row off. Neither strength equals
        // 99, so both rounds give "miss".
        EXPECT_EQ(Token("WORDY"), "miss");
    }
}
