// Party chatter in a running game: banters between two members of the
// visible area, area remarks and death reactions, with scripted rolls and
// sound sets whose lines are waves of known lengths.

#include "tests/tarvon/screens/WorldScreenFixture.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

namespace {

// Line k of every sound set is string k + 1 with the sound "V<k>", a wave
// of (k + 1) x 300 ms; verbal kind k uses line k alone.
class CScreenWorldChatterTest : public CScreenWorldTest {
protected:
    void AddFiles() override
    {
        std::vector<datakit::TlkEntry> entries(1, {0, "", 0, 0, ""});
        for (int k = 0; k < 40; ++k) {
            entries.push_back({3, "V" + std::to_string(k), 0, 0, "line " + std::to_string(k)});
            const std::string pcm(size_t(k + 1) * 300 * 441 / 10, '\x11');
            Override("V" + std::to_string(k) + ".wav",
                     datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
        }
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk(entries));
    }
    void SetUp() override
    {
        CScreenWorldTest::SetUp();
        m_app->m_stringTable.OpenFile(0, "install:/dialog.tlk");
        // With one line per kind, the index a test finds in a message or queue entry names both
        // the kind and the line, and the duration follows from it.
        for (int k = 0; k < 40; ++k) {
            m_game->m_ruleTables.m_speechFirst[k] = k;
            m_game->m_ruleTables.m_speechCount[k] = 1;
        }
        // The row is the speaker and the column the listener: Amos to Brin reads "i", Brin to Amos
        // reads "c".
        Load(m_game->m_ruleTables.m_tabINTERACT, datakit::TwoDAWriter("-")
                                                     .Columns({"AMOS", "BRIN"})
                                                     .Row("AMOS", {"-", "i"})
                                                     .Row("BRIN", {"c", "-"}));
        m_world->MakeActive();
        m_game->m_worldTime.StartTime();
        // The values from here on make a banter just due: -45 is the first combat count quiet
        // enough (-44 is not), and 6000 is a multiple of the period of 600. Tests then move single
        // values off these limits.
        m_area->m_combatCounter = -45;
        m_world->m_nBanterFrequency = 600;
        m_world->m_nBanterProbability = 10;
        m_world->m_nBanterSpecialProbability = 25;
        m_game->m_worldTime.m_gameTime = 6000;
    }
    void TearDown() override
    {
        // The roll script and the engine mode live outside the fixture and would carry over into
        // the next test.
        PellixScriptRand(nullptr, 0);
        g_engineIdentity.engineMode = 0;
        m_world->m_voiceQueue.RemoveAllEntries();
        CScreenWorldTest::TearDown();
    }
    static void Load(C2DATable& table, const datakit::TwoDAWriter& writer)
    {
        const std::string text = writer.Build();
        table.LoadText(text.data(), text.size());
    }
    // A party member of the visible area with every sound-set line.
    CGameSprite* Member(const char* scriptName, const CPoint& at)
    {
        datakit::CreatureFile file;
        file.ea = 2;
        file.scriptName = scriptName;
        // String numbers start at 1 here because string 0 is the blank entry.
        for (int k = 0; k < 40; ++k)
            file.speech[size_t(k)] = uint32_t(k + 1);
        const std::string image = datakit::WriteCreatureFile(file);
        CGameSprite* member = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), 0, scriptName);
        EXPECT_NE(member, nullptr);
        member->AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        // Listed in the area the way an update lists it.
        m_area->SortDrawLists();
        // Slots follow the order of the Member() calls, and scripted rolls pick members by slot:
        // Amos is created first, so a member roll of 0 means him.
        const int slot = m_game->m_nCharacters++;
        m_game->m_characterPortraits[slot] = member->m_id;
        m_game->m_characters[slot] = member->m_id;
        return member;
    }
    // The raw roll that makes (v & 0x7FFF) x n / 32768 come out as r.
    static int Roll(int r, int n) { return (r * 32768 + n - 1) / n; }
    // Scripts the raw random numbers in the order the code under test draws them. The source gets
    // a bare pointer and a count, so the list is kept in static storage that outlives this call. A
    // draw added or dropped in the tested code shifts the meaning of the later values.
    static void Rolls(std::vector<int> values)
    {
        static std::vector<int> kept;
        kept = std::move(values);
        PellixScriptRand(kept.data(), kept.size());
    }
    // Finds the waiting messages of one type, in posting order, without carrying them out. The
    // pointers are borrowed from the router's queue, so read them before Clear(). The list holds
    // untyped pointers, hence the cast to CMessage before the type test.
    template <class T>
    std::vector<T*> Queued() const
    {
        std::vector<T*> found;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION position = queue.GetHeadPosition(); position;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(position))))
                found.push_back(message);
        return found;
    }
    void Clear() { m_app->m_router.DiscardMessages(); }
    // The voice entries from head to tail; a pause without a speaker shows as -1.
    std::vector<int> QueueIndexes() const
    {
        std::vector<int> out;
        const CVoiceQueue& queue = m_world->m_voiceQueue;
        for (POSITION position = queue.GetHeadPosition(); position;)
            out.push_back(queue.GetNext(position)->m_nVoiceEntry);
        return out;
    }
};

} // namespace

// The "due" case meets the conditions exactly, and the cases after it break one at a time. The
// force flag overrides the period, the recent fight and the block time, but not a missing partner,
// a client's role or engine mode 2: those three cases set it and still expect silence.
TEST_F(CScreenWorldChatterTest, BanterNeedsItsTimeQuietAndPartnerOrTheForceFlag)
{
    CGameSprite* amos = Member("AMOS", CPoint(100, 100));
    const struct Case {
        const char* name;
        bool second, client, mode2;
        uint32_t time;
        int32_t combat, block, blocked, force;
        bool starts;
    } cases[] = {
        {"alone", false, false, false, 6000, -45, 0, 0, 1, false},
        {"due", true, false, false, 6000, -45, 0, 0, 0, true},
        {"client", true, true, false, 6000, -45, 0, 0, 1, false},
        {"engine mode 2", true, false, true, 6000, -45, 0, 0, 1, false},
        {"off the period", true, false, false, 6001, -45, 0, 0, 0, false},
        {"fight too recent", true, false, false, 6000, -44, 0, 0, 0, false},
        {"block time", true, false, false, 6000, -45, 5, 0, 0, false},
        {"block flag", true, false, false, 6000, -45, 0, 1, 0, false},
        {"forced", true, false, false, 6001, -44, 5, 0, 1, true},
    };
    CGameSprite* brin = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.second && !brin)
            brin = Member("BRIN", CPoint(140, 100));
        // The party is shared by the cases, so a count cut down for a lone speaker is put back
        // after the update.
        const int16_t size = m_game->m_nCharacters;
        if (!c.second)
            m_game->m_nCharacters = 1;
        // A client is a machine in a session that does not host; with state 0 the hosting flag
        // stands for nobody else's game.
        m_app->m_network.m_nSessionState = c.client ? 1 : 0;
        m_app->m_network.m_bHosting = 0;
        g_engineIdentity.engineMode = c.mode2 ? 2 : 0;
        m_game->m_worldTime.m_gameTime = c.time;
        m_area->m_combatCounter = c.combat;
        m_world->m_nBanterBlockTime = c.block;
        m_world->m_bBanterBlocked = c.blocked;
        m_world->m_bForceBanter = c.force;
        // These values survive an update, so they are set afresh for each case. The bored counter
        // gets 7 merely to differ from the 0 that a start writes.
        m_world->m_nBanterStep = 0;
        m_world->m_nLastBanterSpeaker = -1;
        m_world->m_nBoredCounter = 7;
        Clear();
        // Below PROBABILITY, the first member speaks, no special chance.
        Rolls({Roll(3, 100), Roll(0, 2), Roll(90, 100), 0});
        m_world->UpdateBanter();
        m_game->m_nCharacters = size;
        const auto spoken = Queued<CMessageVerbalConstant>();
        EXPECT_EQ(spoken.size(), c.starts ? 1u : 0u);
        EXPECT_EQ(m_world->m_nBoredCounter, c.starts ? 0 : 7) << "a start resets the bored counter";
        if (c.starts && !spoken.empty()) {
            EXPECT_EQ(spoken[0]->m_targetId, amos->m_id);
            // A start uses up the force flag, so one request gives one banter.
            EXPECT_EQ(m_world->m_bForceBanter, 0);
        }
        // Ends the banter by hand. With a speaker still set, the next case's update would go on
        // waiting for the reply instead of deciding on a new start.
        m_world->m_nBanterSpeaker = m_world->m_nBanterListener = -1;
    }
    m_app->m_network.m_nSessionState = 0;
}

// Kind "i" is spoken and answered, "c" is spoken and waited out without an answer, and "s" is a
// lone remark that ends at once. A special roll below 25 replaces the spoken line with an action,
// given to the speaker only when the party is bored.
TEST_F(CScreenWorldChatterTest, EachKindSpeaksItsOwnWayAndOnlyAnInteractionIsAnswered)
{
    CGameSprite* amos = Member("AMOS", CPoint(100, 100));
    CGameSprite* brin = Member("BRIN", CPoint(140, 100));
    const struct Case {
        const char* name;
        int speaker; // 0 AMOS, 1 BRIN
        const char* cell;
        int special; // the special roll
        int32_t bored;
        int verbal; // -1 none
        bool reply, interact;
    } cases[] = {
        {"i", 0, nullptr, 90, 0, 25, true, false},
        {"c", 1, nullptr, 90, 0, 26, false, false},
        {"s", 0, "s", 90, 0, 27, false, false},
        {"special, bored", 0, nullptr, 10, 1, -1, false, true},
        {"special, not bored", 0, nullptr, 10, 0, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cell)
            Load(m_game->m_ruleTables.m_tabINTERACT,
                 datakit::TwoDAWriter("-").Columns({"AMOS", "BRIN"}).Row("AMOS", {"-", c.cell}));
        CGameSprite* speaker = c.speaker ? brin : amos;
        CGameSprite* listener = c.speaker ? amos : brin;
        amos->m_nDirection = brin->m_nDirection = 0;
        m_world->m_nBanterStep = 0;
        m_world->m_nLastBanterSpeaker = -1;
        m_world->m_nBoredCounter = c.bored;
        m_world->m_bForceBanter = 1;
        Clear();
        // The chance roll is drawn even for a forced banter, so the speaker's roll must stand
        // second and the special roll third. Against the chance of 25, a 10 is special and a 90 is
        // not.
        Rolls({Roll(3, 100), Roll(c.speaker, 2), Roll(c.special, 100), 0});
        m_world->UpdateBanter();

        const auto spoken = Queued<CMessageVerbalConstant>();
        ASSERT_EQ(spoken.size(), c.verbal == -1 ? 0u : 1u);
        const auto actions = Queued<CMessageAddAction>();
        ASSERT_EQ(actions.size(), c.interact ? 1u : 0u);
        if (c.interact) {
            // The speaker receives the action and the listener is its target; swapping the two
            // would reverse who walks up to whom.
            EXPECT_EQ(actions[0]->m_targetId, speaker->m_id);
            EXPECT_EQ(actions[0]->m_action.m_actionId, 168);
            EXPECT_EQ(actions[0]->m_action.m_target.m_instance, listener->m_id);
            EXPECT_EQ(m_world->m_nBanterStep, -1);
        }
        if (c.verbal == -1) {
            // No speaker is kept when no line is spoken, so there is no wait to run through below.
            EXPECT_EQ(m_world->m_nBanterSpeaker, -1);
            continue;
        }
        EXPECT_EQ(spoken[0]->m_targetId, speaker->m_id);
        EXPECT_EQ(spoken[0]->m_index, c.verbal);
        if (c.verbal == 27) {
            EXPECT_EQ(m_world->m_nBanterSpeaker, -1);
            // A one-sided remark leaves the step at -1, while a banter that ran its full wait ends
            // with step 0.
            EXPECT_EQ(m_world->m_nBanterStep, -1);
            EXPECT_TRUE(Queued<CMessageSetDirection>().empty());
            continue;
        }
        // Both turn to each other; the reply waits the speaker's line.
        const auto turns = Queued<CMessageSetDirection>();
        ASSERT_EQ(turns.size(), 2u);
        EXPECT_EQ(turns[0]->m_point, listener->m_position);
        EXPECT_EQ(turns[1]->m_point, speaker->m_position);
        const int32_t wait = m_world->m_nBanterWait;
        EXPECT_EQ(wait, speaker->GetVoiceLineDuration(c.verbal));
        EXPECT_GT(wait, 15) << "the line's own length";
        Clear();
        // Starting at 1 makes one call fewer than the wait: for a wait of 20, 19 calls pass in
        // silence and the 20th, below, brings the reply.
        for (int32_t step = 1; step < wait; ++step)
            m_world->UpdateBanter();
        EXPECT_TRUE(Queued<CMessagePlaySound>().empty());
        EXPECT_EQ(m_world->m_nBanterSpeaker, speaker->m_id);
        m_world->UpdateBanter();
        const auto replies = Queued<CMessagePlaySound>();
        ASSERT_EQ(replies.size(), c.reply ? 1u : 0u);
        if (c.reply) {
            EXPECT_EQ(replies[0]->m_targetId, listener->m_id);
            EXPECT_EQ(replies[0]->m_category, 32);
        }
        // The banter closes on the same call whether or not a reply was due.
        EXPECT_EQ(m_world->m_nBanterSpeaker, -1);
        EXPECT_EQ(m_world->m_nBanterStep, 0);
    }
}

// For types 0x30, 0x20 and 0x08 the type alone picks the kind; for 0x02 the time does, with gaps
// in which nothing is said. 0x30 contains 0x20 yet gives 15 and not 17, so the fuller pattern has
// to be matched first.
TEST_F(CScreenWorldChatterTest, AreaRemarksFollowTheAreaTypeAndTheTimeOfDay)
{
    CGameSprite* amos = Member("AMOS", CPoint(100, 100));
    const struct Case {
        uint16_t flags;
        uint32_t time;
        int kind; // -1 none
    } cases[] = {{0x30, 600, 15}, {0x20, 600, 17}, {0x08, 600, 16}, {0x02, 40000, 18}, {0x02, 100000, 19},
                 {0x02, 30000, -1}, {0x02, 95000, -1}, {0x01, 600, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " time " << c.time);
        m_world->m_voiceQueue.RemoveAllEntries();
        // Patches the type byte in the loaded area's record, which spares a separate area file for
        // each type.
        m_area->m_areaRecord[CGameArea::kAreaTypeOffset] = uint8_t(c.flags);
        m_game->m_worldTime.m_gameTime = c.time;
        m_world->m_nBoredCounter = 3;
        // Forced, so that times off the period, such as 601, would do as well as any; the type and
        // the time of day are left to decide.
        m_world->m_bForceRemark = 1;
        // Without this, Amos would count as the last remarker from the second case on, and one
        // more roll would be drawn than the script provides for.
        m_world->m_nLastRemarker = -1;
        Rolls({Roll(0, 1), 0});
        m_world->UpdateAreaRemark();
        // The counter is reset and the remarker noted even where the area offers no remark, so a
        // silent attempt also counts as one.
        EXPECT_EQ(m_world->m_nBoredCounter, 0);
        EXPECT_EQ(m_world->m_nLastRemarker, amos->m_id);
        EXPECT_EQ(QueueIndexes(), c.kind == -1 ? std::vector<int>{} : std::vector<int>{c.kind});
    }

    // Not bored, or the time off the period without the force: nothing.
    m_area->m_areaRecord[CGameArea::kAreaTypeOffset] = 0x08;
    m_world->m_voiceQueue.RemoveAllEntries();
    // The force flag does not stand in for boredom: with the counter at 0 nothing is queued.
    m_world->m_nBoredCounter = 0;
    m_world->m_bForceRemark = 1;
    m_world->UpdateAreaRemark();
    m_world->m_nBoredCounter = 3;
    m_world->m_bForceRemark = 0;
    m_game->m_worldTime.m_gameTime = 601;
    m_world->UpdateAreaRemark();
    EXPECT_TRUE(QueueIndexes().empty());
    // On the period, the chance decides: 16 in 100.
    m_game->m_worldTime.m_gameTime = 1200;
    m_world->m_nLastRemarker = -1;
    // Roll(16, 100) is 5243, and 5243 x 100 / 32768 gives 16, which is not below 16. Roll(15, 100)
    // is 4916 and gives 15, the highest roll that passes.
    Rolls({Roll(16, 100)});
    m_world->UpdateAreaRemark();
    EXPECT_TRUE(QueueIndexes().empty());
    // The failed chance left the bored counter standing, so a second try needs no new setup. The
    // 16 expected in the queue is the remark kind of type 0x08, not the chance.
    Rolls({Roll(15, 100), Roll(0, 1), 0});
    m_world->UpdateAreaRemark();
    EXPECT_EQ(QueueIndexes(), std::vector<int>{16});

    // The last remarker speaks again only on one roll in ten.
    for (int again : {1, 0}) {
        m_world->m_voiceQueue.RemoveAllEntries();
        m_world->m_nBoredCounter = 3;
        m_world->m_bForceRemark = 1;
        // Amos is the last remarker from the call above. A forced remark draws no chance roll, so
        // the script starts with the pick among one member, followed by the one-in-ten roll: 1
        // keeps him silent, 0 lets him speak.
        Rolls({Roll(0, 1), Roll(again, 10), 0});
        m_world->UpdateAreaRemark();
        EXPECT_EQ(QueueIndexes().size(), again == 0 ? 1u : 0u) << again;
    }
}

TEST_F(CScreenWorldChatterTest, TheQueueSpeaksItsHeadAloneAndALeaverStillBlocks)
{
    CGameSprite* amos = Member("AMOS", CPoint(100, 100));
    CGameSprite* brin = Member("BRIN", CPoint(140, 100));
    m_world->QueueRemark(amos, 1);
    m_world->QueueRemark(brin, 2);
    const int32_t first = amos->GetVoiceLineDuration(1);
    // Amos leaves the party before his line starts.
    m_game->m_characterPortraits[0] = -1;
    Clear();
    // Only the portrait slot was emptied; the member count and the area still hold Amos. Whether a
    // queued speaker is heard thus hangs on the portraits at the moment the line starts.
    m_world->UpdateRemarkQueue();
    EXPECT_TRUE(Queued<CMessageVerbalConstant>().empty()) << "a leaver is not heard";
    // The call above started the entry. For a duration of 20, the entry is still there after 20
    // more calls, the next call removes it, and the one after that starts Brin's line. Removing
    // and starting do not share a call.
    for (int32_t i = 0; i < first; ++i)
        m_world->UpdateRemarkQueue();
    EXPECT_EQ(QueueIndexes(), (std::vector<int>{1, 2})) << "but still holds the queue";
    m_world->UpdateRemarkQueue();
    EXPECT_EQ(QueueIndexes(), std::vector<int>{2});
    m_world->UpdateRemarkQueue();
    const auto spoken = Queued<CMessageVerbalConstant>();
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0]->m_targetId, brin->m_id);
    EXPECT_EQ(spoken[0]->m_index, 2);
    m_game->m_characterPortraits[0] = amos->m_id;

    // The upkeep runs the queue only while chatter is allowed.
    m_world->m_voiceQueue.RemoveAllEntries();
    m_world->QueueRemark(brin, 3);
    Clear();
    // UpdateRemarkQueue is not called directly here, so the one message shows that the upkeep
    // reached the queue.
    m_world->UpdateGameState(1);
    EXPECT_EQ(Queued<CMessageVerbalConstant>().size(), 1u);
}

TEST_F(CScreenWorldChatterTest, DeathReactionsComeFromTheDeathTableElseOneMemberAtRandom)
{
    CGameSprite* amos = Member("AMOS", CPoint(100, 100));
    CGameSprite* brin = Member("BRIN", CPoint(140, 100));
    CGameSprite* cato = Member("CATO", CPoint(180, 100));
    // The row is the survivor and the column the dead: Brin and Cato have a 1 under AMOS, while
    // nobody has one under ZED.
    Load(m_game->m_ruleTables.m_tabDeath, datakit::TwoDAWriter("0")
                                              .Columns({"AMOS", "BRIN", "CATO", "ZED"})
                                              .Row("AMOS", {"0", "1", "0", "0"})
                                              .Row("BRIN", {"1", "0", "0", "0"})
                                              .Row("CATO", {"1", "0", "1", "0"}));
    auto speakers = [&]() {
        std::vector<int32_t> ids;
        const CVoiceQueue& queue = m_world->m_voiceQueue;
        for (POSITION position = queue.GetHeadPosition(); position;)
            ids.push_back(queue.GetNext(position)->m_nCreatureId);
        return ids;
    };
    // Amos died: Brin and Cato react, Amos himself never.
    Rolls({0, 0});
    // The name is given in lower case on purpose of the match: it must find the column AMOS
    // regardless of case.
    m_world->QueueDeathReactions(CString("amos"));
    EXPECT_EQ(speakers(), (std::vector<int32_t>{-1, brin->m_id, cato->m_id}));
    EXPECT_EQ(QueueIndexes(), (std::vector<int>{-1, 29, 29}));
    // The pause heads the queue as an entry without a creature, marked as started so that it runs
    // down its 36 without trying to speak.
    EXPECT_EQ(m_world->m_voiceQueue.GetHead()->m_nDuration, 36);
    EXPECT_EQ(m_world->m_voiceQueue.GetHead()->m_bStarted, 1);

    // A stranger died: nobody's row marks it, one member at random (the
    // third) says kind 28; no second pause while the queue is busy.
    Rolls({Roll(2, 3), 0});
    // Roll(2, 3) is 21846, and 21846 x 3 / 32768 gives 2, the slot of Cato. The marked reactions
    // use kind 29, the random one kind 28.
    m_world->QueueDeathReactions(CString("ZED"));
    EXPECT_EQ(speakers(), (std::vector<int32_t>{-1, brin->m_id, cato->m_id, cato->m_id}));
    EXPECT_EQ(QueueIndexes().back(), 28);

    // The random member is the dead one: nobody speaks.
    m_world->m_voiceQueue.RemoveAllEntries();
    Load(m_game->m_ruleTables.m_tabDeath, datakit::TwoDAWriter("0").Columns({"AMOS"}).Row("BRIN", {"0"}));
    Rolls({Roll(0, 3)});
    // Roll(0, 3) picks slot 0, Amos himself. No other member is drawn in his place, and the pause
    // is queued although no one follows it.
    m_world->QueueDeathReactions(CString("Amos"));
    EXPECT_EQ(speakers(), std::vector<int32_t>{-1});
    (void)amos;
}
