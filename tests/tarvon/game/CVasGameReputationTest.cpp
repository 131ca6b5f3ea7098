// Reputation, experience and feedback through the application's game
// object: the effects and messages the members get, and the feedback lines
// whose texts name the references they came from.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/game/PartyTestFixture.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tests/support/FakeAL.h"
#include "tools/datakit/RiffWriter.h"

#include <algorithm>

namespace {

// The engine's own texts used by these tests. Each is written to read as its own reference in hex,
// so an expected line such as "|F00095:5" shows which text the game picked.
constexpr uint32_t kEngineRefs[] = {0xF00076, 0xF00077, 0xF00078, 0xF00079, 0xF00084, 0xF00087, 0xF00088,
                                    0xF00089, 0xF00092, 0xF00093, 0xF00094, 0xF00095, 0xF000A6};
// These two references also turn up in decimal, as 40 and 41, in the expected menu calls.
constexpr uint32_t kBlankFirstLine = 40;
constexpr uint32_t kTwoLines = 41;

// Prepares strings, a sound and a happiness table whose values tell where they were read from. The
// tests then inspect the router's queue instead of any screen, and empty it between steps.
class CVasGameReputationTest : public PartyTestFixture {
protected:
    void SetUp() override
    {
        // Three texts depart from the pattern: 0xF00077 is empty, and the two journal texts have
        // line breaks and leading spaces to be cut away. Reference 0xF00076 also names a sound,
        // which the sound test listens for.
        WriteSelfNamingStrings(m_install, {std::begin(kEngineRefs), std::end(kEngineRefs)}, 64,
                               {{0xF00077, ""}, {kBlankFirstLine, "\n  Later line"}, {kTwoLines, "  First\nSecond"}},
                               {{0xF00076, "FEEDBK"}});
        // 400 bytes make 200 mono samples of 16 bits. The sound's content does not matter, just
        // that it exists and can be played.
        const std::string pcm(400, '\x11');
        m_install.WriteFile("override/FEEDBK.wav",
                            datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
        PartyTestFixture::SetUp();
        // Bit 0x10 turns the feedback lines on. Tests that expect silence clear it.
        m_game->m_options.m_nEffectTextLevel = 0x10;
        // Happiness by reputation row and the alignment's good-evil digit.
        datakit::TwoDAWriter happy("99");
        // A value gives away its cell: row 7 holds 7 for good, 107 for neutral and 207 for evil. A
        // 99 would mean that the lookup missed the table.
        happy.Columns({"GOOD", "NEUTRAL", "EVIL"});
        for (int row = 1; row <= 20; ++row)
            happy.Row(std::to_string(row), {std::to_string(row), std::to_string(100 + row), std::to_string(200 + row)});
        LoadTable(m_game->m_ruleTables.m_tabHAPPY, happy);
    }
    // Each line reads "name|text", so a line without a speaker starts with the bar. Messages that
    // carry string references have another type and do not show up here. Reading does not empty
    // the queue; Clear does that.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (CMessageDisplayText* message : Queued<CMessageDisplayText>())
            lines.push_back(std::string(message->m_name.GetString()) + "|" + message->m_text.GetString());
        return lines;
    }
    // The effect parameter of each queued effect message, by target.
    std::vector<std::pair<int32_t, int32_t>> Effects(int32_t opcode)
    {
        std::vector<std::pair<int32_t, int32_t>> effects;
        // Messages without an effect are passed over, and the rest keep their queue order, so the
        // expected pairs must follow the order of the party.
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_pEffect && message->m_pEffect->m_effectId == opcode)
                effects.emplace_back(message->m_targetId, message->m_pEffect->m_effectAmount);
        return effects;
    }
    // Drops the messages without running them, so whatever they would have done to the creatures
    // does not happen. A test that needs the result calls ProcessMessages instead.
    void Clear() { m_app->m_router.DiscardMessages(); }
};

TEST_F(CVasGameReputationTest, ChangesStayWithinOneToTwentyAndShowWholePoints)
{
    // Reputation is kept in tenths of a point, from 10 to 200. With absolute set, value is the new
    // reputation and the change is the difference; otherwise value is the change. The line shows
    // the change before the limits apply, cut to whole points: 40 - 50 stops at 10 yet shows 5,
    // and 190 + 35 stops at 200 yet shows 3.
    struct Case {
        int16_t start, value;
        int32_t absolute;
        int16_t end;
        const char* line;
    } cases[] = {
        {120, -50, 0, 70, "|F00095:5"},
        {40, -50, 0, 10, "|F00095:5"},
        {190, 35, 0, 200, "|F00079:3"},
        {100, 150, 1, 150, "|F00079:5"},
        {100, 104, 1, 104, ""}, // a change below one point shows nothing
    };
    for (const Case& c : cases) {
        m_game->m_nReputation = c.start;
        m_game->ChangeReputation(c.value, c.absolute);
        EXPECT_EQ(m_game->m_nReputation, c.end) << c.start << " " << c.value;
        const std::vector<std::string> lines = Lines();
        // An empty string in the table means that no line at all is expected, not a line without
        // text.
        EXPECT_EQ(lines, c.line[0] ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        Clear();
    }
    // SetReputation takes whole points, so 25 means 250. A second argument of 1 applies the limits
    // of 10 and 200, while 0 stores the value as it is. Neither form queues a message.
    m_game->SetReputation(25, 1);
    EXPECT_EQ(m_game->m_nReputation, 200);
    m_game->SetReputation(25, 0);
    EXPECT_EQ(m_game->m_nReputation, 250);
    m_game->SetReputation(0, 1);
    EXPECT_EQ(m_game->m_nReputation, 10);
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
}

TEST_F(CVasGameReputationTest, EachMemberControlledHereGetsHappinessTheEffectAndMayFall)
{
    m_game->m_worldTime.StartTime(); // the clock runs, as in play
    CGameSprite* paladin = AddCreature();
    paladin->m_aiObjectType.m_class = 6;
    // The low digit of the alignment picks the happiness column: 1 is good and 3 is evil. The two
    // members therefore read different columns of the same row.
    paladin->m_aiObjectType.m_alignment = 0x11;
    paladin->m_creatureFlags = CGameSprite::kFlagMayFall;
    CGameSprite* ranger = AddCreature();
    ranger->m_aiObjectType.m_class = 12;
    ranger->m_aiObjectType.m_alignment = 0x23;
    ranger->m_creatureFlags = CGameSprite::kFlagMayFall;
    // Each statistics pass starts the object type again from the start
    // type, as the creature file gives both.
    paladin->m_startType = paladin->m_aiObjectType;
    ranger->m_startType = ranger->m_aiObjectType;
    SetParty({paladin, ranger});
    // Both classes may fall.
    datakit::TwoDAWriter fallen("0");
    fallen.Columns({"FALLEN"});
    // The row names come from GetClassString with each member's own kit, so they match the names a
    // lookup by class and kit would use. The default "0" covers any other class.
    fallen.Row(m_game->m_ruleTables.GetClassString(6, paladin->GetKit()).GetString(), {"1"});
    fallen.Row(m_game->m_ruleTables.GetClassString(12, ranger->GetKit()).GetString(), {"1"});
    LoadTable(m_game->m_ruleTables.m_tabFALLEN, fallen);

    m_game->m_nReputation = 100;
    // An absolute change from 100 to 70. Row 70 / 10 = 7 supplies the happiness, and 70 is still
    // high enough for the paladin not to fall.
    m_game->ChangeReputation(70, 1);
    EXPECT_EQ(paladin->m_creatureFlags & CGameSprite::kFlagFallenPaladin, 0u);
    const auto happiness = Queued<CMessageSetHappiness>();
    ASSERT_EQ(happiness.size(), 2u);
    EXPECT_EQ(happiness[0]->m_targetId, paladin->m_id);
    EXPECT_EQ(happiness[0]->m_happiness, 7);   // row 7, good
    EXPECT_EQ(happiness[1]->m_happiness, 207); // evil
    // For an absolute change the effect carries the new value, 70, and not the difference of -30.
    // Both members receive it, in party order.
    EXPECT_EQ(Effects(108), (std::vector<std::pair<int32_t, int32_t>>{{paladin->m_id, 70}, {ranger->m_id, 70}}));
    const CGameEffect* effect = Queued<CMessageAddEffect>()[0]->m_pEffect;
    EXPECT_EQ(effect->m_dWFlags, 1);
    EXPECT_EQ(effect->m_durationType, 1);
    // Until now the new happiness existed only in the queued message; running the queue is what
    // brings it to the creature.
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(paladin->m_nHappiness, 7);

    // A relative change to 69, a tenth below the value that the paladin has just survived. Both
    // flags are checked without running the queue again, and the paladin is also marked for a new
    // statistics pass.
    m_game->ChangeReputation(-1, 0);
    EXPECT_NE(paladin->m_creatureFlags & CGameSprite::kFlagFallenPaladin, 0u);
    EXPECT_NE(ranger->m_creatureFlags & CGameSprite::kFlagFallenRanger, 0u);
    EXPECT_EQ(paladin->m_bStatsChanged, 1);
}

TEST_F(CVasGameReputationTest, ASessionAnnouncesTheChangeOnceAndShowsItOnTheHost)
{
    CGameSprite* mine = AddCreature();
    CGameSprite* theirs = AddCreature();
    SetParty({mine, theirs});
    // Joining with false makes this machine a client with player number 2, so the member with
    // controller 2 is the local one.
    JoinSession(false);
    mine->m_controllerPlayer = 2;
    theirs->m_controllerPlayer = 1;
    m_game->m_nReputation = 100;
    m_game->ChangeReputation(150, 1);
    // Only the local member; the client shows no feedback.
    ASSERT_EQ(Queued<CMessageSetHappiness>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetHappiness>()[0]->m_targetId, mine->m_id);
    EXPECT_TRUE(Lines().empty());
    const CPtrList& sent = m_app->m_network.GetSentPackets();
    ASSERT_EQ(sent.GetCount(), 1);
    const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetTail());
    EXPECT_EQ(packet->m_minor, CMessageReputationChange::kSubtype);
    // The packet keeps its subtype apart from its payload, while Unmarshal expects a whole frame.
    // The three header bytes are therefore put back in front of the data.
    std::vector<uint8_t> frame = {0xFF, 'C', uint8_t(CMessageReputationChange::kSubtype)};
    frame.insert(frame.end(), packet->m_pData, packet->m_pData + packet->m_nLength);
    Clear();

    // The peer applies it without announcing it again.
    CMessageReputationChange received;
    ASSERT_EQ(received.Unmarshal(frame.data(), uint32_t(frame.size())), 1);
    // What travels is the difference, 150 - 100 = 50, although the call gave an absolute value.
    // The peer adds it to its own reputation.
    EXPECT_EQ(received.m_change, 50);
    // Emptied so that the count of zero after Run proves that nothing was sent on. The frame holds
    // its own copy of the payload, so nothing below reads the packet.
    m_app->m_network.ClearSentPackets();
    received.Run();
    // The same game object plays the peer here: it already stands at 150 and the received 50 takes
    // it to 200.
    EXPECT_EQ(m_game->m_nReputation, 200);
    EXPECT_EQ(m_app->m_network.GetSentPackets().GetCount(), 0);
    // The same frame cut to four bytes, the header and one byte of payload, is refused with 0.
    EXPECT_EQ(received.Unmarshal(frame.data(), 4), 0);
}

TEST_F(CVasGameReputationTest, ReputationEventsReadTheirColumnAtTheCurrentRow)
{
    // The row is the reputation divided by 10 and the column is counted from 0. The default of 20
    // applies wherever the row or the column does not exist.
    LoadTable(m_game->m_ruleTables.m_tabReputati, datakit::TwoDAWriter("20")
                                                      .Columns({"RESCUE", "DONATE", "NONE"})
                                                      .Row("1", {"10", "5", "0"})
                                                      .Row("2", {"30", "15", "0"}));
    // From 10, row 1 gives 10, 5 or 0. From 20, row 2 gives 30, hence 50. Columns 3 and -1 miss
    // the table and add the default, 20 + 20 = 40. So do reputations 30 and 5, whose rows 3 and 0
    // are absent: 30 + 20 = 50 and 5 + 20 = 25.
    struct Case {
        int16_t start;
        int32_t column;
        int16_t end;
    } cases[] = {{10, 0, 20}, {10, 1, 15}, {10, 2, 10}, {20, 0, 50},
                 {20, 3, 40}, {20, -1, 40}, {30, 0, 50}, {5, 0, 25}};
    for (const Case& c : cases) {
        m_game->m_nReputation = c.start;
        m_game->ApplyReputationEvent(c.column);
        EXPECT_EQ(m_game->m_nReputation, c.end) << c.start << " " << c.column;
    }
}

TEST_F(CVasGameReputationTest, ExperienceIsSharedByTheLivingWithTheDifficultyBonus)
{
    std::vector<CGameSprite*> party;
    for (int i = 0; i < 5; ++i)
        party.push_back(AddCreature());
    party[2]->m_derivedState = CGameSprite::kStateDead;
    SetParty(party);
    // With this setting 1000 points become 1500, and the line shows that total. The dead member
    // neither receives a share nor counts in the division: 1500 / 4 = 375.
    m_game->m_options.m_nDifficultyMultiplier = -25;
    m_game->AddPartyExperience(1000);
    EXPECT_EQ(Lines(), std::vector<std::string>{"|F00076: 1500"});
    const auto effects = Effects(104);
    ASSERT_EQ(effects.size(), 4u);
    for (const auto& [target, amount] : effects) {
        EXPECT_NE(target, party[2]->m_id);
        EXPECT_EQ(amount, 375);
    }
    Clear();

    SetParty({party[0], party[1], party[3]});
    m_game->m_options.m_nDifficultyMultiplier = 50;
    // This option overrides the multiplier set just above, so 100 stays 100. It does not divide
    // evenly by three: the first member gets 34 and the others 33, so no point is lost.
    m_game->m_options.m_bNoDifficultyXPBonus = 1;
    m_game->AddPartyExperience(100);
    EXPECT_EQ(Effects(104), (std::vector<std::pair<int32_t, int32_t>>{
                                {party[0]->m_id, 34}, {party[1]->m_id, 33}, {party[3]->m_id, 33}}));
    Clear();

    // A session reads its own copy of the multiplier.
    m_game->m_options.m_bNoDifficultyXPBonus = 0;
    m_game->m_options.m_nMPDifficultyMultiplier = 100;
    JoinSession(true);
    for (CGameSprite* member : party)
        member->m_controllerPlayer = 1;
    // A loss takes the bonus as well: the session's multiplier of 100 doubles -30 to -60, or -20
    // for each of the three. The single-player value of 50 is still set and would have given -45.
    // The line uses the loss text and drops the sign.
    m_game->AddPartyExperience(-30);
    EXPECT_EQ(Lines(), std::vector<std::string>{"|F00092: 60"});
    EXPECT_EQ(Effects(104), (std::vector<std::pair<int32_t, int32_t>>{
                                {party[0]->m_id, -20}, {party[1]->m_id, -20}, {party[3]->m_id, -20}}));
    Clear();
    SetParty({});
    // With an empty party there is nobody to divide by, and no experience effect is queued.
    m_game->AddPartyExperience(10);
    EXPECT_TRUE(Effects(104).empty());
}

TEST_F(CVasGameReputationTest, FeedbackLinesByKind)
{
    // For kind 1 the sign picks the text, and a value of 0 shows nothing. As its gain text is
    // empty, the bare number stands without a colon. Kind 6 shows nothing at 4499 and its text at
    // 4500. Kinds 3, 4 and 8 show a text without the value, which goes into a token instead. Kinds
    // 0 and 14, on either side of the kinds used here, do nothing.
    struct Case {
        int32_t kind, value;
        std::vector<std::string> lines;
    } cases[] = {
        {1, 0, {}},
        {1, 250, {"|250"}}, // the gain text is empty
        {1, -250, {"|F00093: 250"}},
        {2, 20, {"|F00076: 20"}},
        {5, -2, {"|F00095:2"}},
        {6, 4499, {}},
        {6, 4500, {"|F00089"}},
        {7, 9000, {"|F000A6"}},
        {3, 12, {"|F00078"}},
        {4, 12, {"|F00094"}},
        {8, 12, {"|F00084"}},
        {0, 5, {}},
        {14, 5, {}},
    };
    for (const Case& c : cases) {
        m_game->DisplayFeedback(c.kind, c.value);
        EXPECT_EQ(Lines(), c.lines) << c.kind << " " << c.value;
        for (CMessageDisplayText* message : Queued<CMessageDisplayText>()) {
            EXPECT_EQ(message->m_textColor, 0xC8FFC8);
            EXPECT_EQ(message->m_bForced, 1);
        }
        Clear();
    }
    CString item;
    // Left over from the item kinds in the loop, whose value 12 is a string reference. The token
    // holds the text of that string, not the number.
    ASSERT_TRUE(m_app->m_stringTable.m_tokens.Lookup("ITEM", item));
    EXPECT_STREQ(item, "#12");

    // Without the effect-text bit nothing is shown.
    m_game->m_options.m_nEffectTextLevel = 0x0F;
    // 0x0F sets the four lower bits and leaves 0x10 clear. The journal kind is silenced too, down
    // to its menu calls.
    m_game->DisplayFeedback(2, 20);
    m_game->DisplayFeedback(9, int32_t(kTwoLines));
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
    EXPECT_TRUE(LuaCalls().empty());
}

TEST_F(CVasGameReputationTest, AFeedbackTextsSoundPlaysOnTheFeedbackChannelAndOutlivesTheCall)
{
    // Declared before the mixer so that it is destroyed after it, and the mixer has its audio
    // functions for its whole life.
    FakeAL al;
    CSoundMixer mixer;
    SoundSetMixer(&mixer);
    mixer.Initialize(8, 21);
    // The gain text of kind 2 carries a sound; the line's sound is not kept
    // by the game, so only a fire-and-forget sound is still heard after it.
    m_game->DisplayFeedback(2, 20);
    EXPECT_EQ(Lines(), std::vector<std::string>{"|F00076: 20"});
    EXPECT_EQ(mixer.IsChannelBusy(14), 1);
    // Checks the other channels too, so a sound on a wrong channel, or on a second one, does not
    // go unnoticed.
    for (int channel = 0; channel < mixer.GetChannelCount(); ++channel)
        if (channel != 14) {
            EXPECT_EQ(mixer.IsChannelBusy(channel), 0) << channel;
        }
    // Stopped by hand, or the first sound could still keep the channel busy when the silent case
    // is checked.
    mixer.StopChannel(14);
    Clear();
    // Without the effect-text bit there is neither line nor sound.
    m_game->m_options.m_nEffectTextLevel = 0;
    m_game->DisplayFeedback(2, 20);
    EXPECT_EQ(mixer.IsChannelBusy(14), 0);
    // The mixer lives on this test's stack, so the global pointer to it must be cleared before the
    // test returns.
    SoundSetMixer(nullptr);
}

TEST_F(CVasGameReputationTest, JournalEntriesShowTheirFirstLineAndCallTheMenus)
{
    m_game->m_options.m_bJournalPopups = 1;
    // The line takes the journal notice as its name and the entry's text up to the line break,
    // without the leading spaces: "  First\nSecond" becomes "First".
    m_game->DisplayFeedback(9, int32_t(kTwoLines));
    EXPECT_EQ(Lines(), std::vector<std::string>{"F00088|First"});
    EXPECT_EQ(Queued<CMessageDisplayText>()[0]->m_textColor, 0x96C8FF);
    // 15728776 is 0xF00088 in decimal, the same notice that heads the line. 41 is the journal
    // entry itself.
    EXPECT_EQ(LuaCalls(), (std::vector<std::string>{"showTextFlash(15728776,41,4000)", "highlightJournalButton(41)"}));
    Clear();

    // A blank first line shows the notice by reference; kind 13 never flashes.
    m_game->DisplayFeedback(13, int32_t(kBlankFirstLine));
    EXPECT_TRUE(Lines().empty());
    const auto refs = Queued<CMessageDisplayTextRef>();
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0]->m_nameRef, 0xF00088);
    EXPECT_EQ(refs[0]->m_textRef, 0xF00087u);
    EXPECT_EQ(uint32_t(refs[0]->m_textColor), 0x64C8FFu);
    EXPECT_EQ(LuaCalls().back(), "highlightJournalButton(40)");
    // The recorded calls add up over the whole test, since Clear empties just the message queue:
    // two from the first entry and one from this one.
    EXPECT_EQ(LuaCalls().size(), 3u);
    Clear();

    // Popups off: no flash. A client shows no line but still calls the menus.
    m_game->m_options.m_bJournalPopups = 0;
    JoinSession(false);
    m_game->DisplayFeedback(9, int32_t(kTwoLines));
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
    EXPECT_EQ(LuaCalls().size(), 4u);
    EXPECT_EQ(LuaCalls().back(), "highlightJournalButton(41)");
}

TEST_F(CVasGameReputationTest, MapAndSpellCastingNoticesGoByReference)
{
    CGameSprite* caster = AddCreature();
    // Kind 10 carries no creature. For kinds 11 and 12 the value is a creature's id, which ends up
    // as both target and caller of the message.
    m_game->DisplayFeedback(10, 0);
    m_game->DisplayFeedback(11, caster->m_id);
    m_game->DisplayFeedback(12, caster->m_id);
    const auto refs = Queued<CMessageDisplayTextRef>();
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0]->m_textRef, 0xF000CDu);
    // -1 stands for no name, so the notice appears without a speaker.
    EXPECT_EQ(refs[0]->m_nameRef, -1);
    EXPECT_EQ(refs[0]->m_bForced, 1);
    EXPECT_EQ(refs[0]->m_bPlaySound, 1);
    const auto sends = Queued<CMessageDisplayTextRefSend>();
    // Kinds 11 and 12 use a message type of their own, queued in call order: 0xF000CC for the
    // first and 0xF000A5 for the second.
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0]->m_textRef, 0xF000CCu);
    EXPECT_EQ(sends[0]->m_targetId, caster->m_id);
    EXPECT_EQ(sends[0]->m_callerId, caster->m_id);
    EXPECT_EQ(sends[1]->m_textRef, 0xF000A5u);
    EXPECT_EQ(uint32_t(sends[1]->m_textColor), 0xC8FFC8u);
}

} // namespace
