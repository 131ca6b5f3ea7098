// A companion's slow upkeep over the real application: happiness reactions
// through the world screen's voice queue, items expiring by the world
// clock, and the fall from grace through the game's reputation change.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

class CGameSpriteCompanionTest : public CreatureAppTest {
protected:
    CVoiceQueue& Queue() { return m_app->m_pScreenWorld->m_voiceQueue; }
    // A party of a leader and the companion, both built from files.
    CGameSprite& Companion(uint32_t flags = 0)
    {
        CGameSprite* leader = Build(CreatureFile());
        CreatureFile file;
        file.flags = flags;
        CGameSprite* companion = Build(file);
        EXPECT_TRUE(leader && companion);
        CVasGame& game = Game();
        const int32_t ids[2] = {leader->m_id, companion->m_id};
        for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
            game.m_characters[slot] = slot < 2 ? ids[slot] : -1;
            game.m_characterPortraits[slot] = slot < 2 ? ids[slot] : -1;
        }
        game.m_nCharacters = 2;
        Queue().RemoveAllEntries();
        m_app->m_router.DiscardMessages();
        return *companion;
    }
    static int32_t Start(const CGameSprite& sprite, int32_t category)
    {
        int32_t start = 0;
        sprite.GetVoiceSoundIndex(category, start);
        return start;
    }
    void Entry(int32_t creature, bool started = true)
    {
        auto* entry = new CVoiceQueueEntry;
        entry->m_nCreatureId = creature;
        entry->m_bStarted = started ? 1 : 0;
        Queue().AddTail(entry);
    }
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
};

} // namespace

TEST_F(CGameSpriteCompanionTest, HappinessReactsWithVoiceLinesOrLeaves)
{
    constexpr int32_t kNone = -1;
    struct Case {
        const char* name;
        bool changed;
        int16_t before, now;
        std::vector<int> rolls;
        int32_t category;  // of the line appended, kNone for none
        bool leaves;
        bool expansion = false;
        bool ignoresBreak = false;
    } cases[] = {
        {"changed, chance taken", true, 0, 50, {5461, 16384, 0}, 3, false},
        {"changed, chance missed", true, 0, 50, {5462}, kNone, false},
        {"dropped to leaving", true, -250, -310, {0, 16384, 0}, 6, true},
        {"dropped in the expansion", true, -250, -310, {0, 16384, 0}, 5, false, true},
        {"dropped while ignoring", true, -250, -310, {0, 16384, 0}, 5, false, false, true},
        {"dropped a little", true, -50, -100, {0, 16384, 0}, 4, false},
        {"rose while negative", true, -200, -150, {0, 16384, 0}, 3, false},
        {"steady, leaving", false, -310, -310, {0, 16384, 0}, 6, true},
        {"steady, rare chance missed", false, -310, -310, {1}, kNone, false},
        {"steady happy", false, 100, 100, {0, 16384, 0}, 3, false},
        {"steady unhappy", false, -100, -100, {0, 16384, 0}, 4, false},
        {"steady very unhappy", false, -160, -160, {0, 16384, 0}, 5, false},
        {"steady neutral", false, 79, 79, {0, 16384, 0}, kNone, false},
    };
    for (const Case& c : cases) {
        CGameSprite& companion = Companion();
        Game().m_bExpansionCampaign = c.expansion ? 1 : 0;
        if (c.ignoresBreak) {
            uint8_t record[CItemEffectRecord::kSize];
            CItemEffectRecord::InitForOpcode(record, 360);
            companion.m_equipedEffectList.AddEffect(
                CGameEffect::CreateFromItemEffect(record, CPoint(0, 0), -1, CPoint(0, 0), -1));
        }
        // The game's happiness message sets what the reaction compares.
        companion.m_nHappiness = c.before;
        CMessageSetHappiness(c.now, companion.m_id, companion.m_id).Run();
        if (!c.changed)
            companion.m_bHappinessChanged = 0;
        ASSERT_EQ(companion.m_nPreviousHappiness, c.before);
        // An older line of the companion is dropped when it leaves.
        Entry(999);
        if (c.leaves)
            Entry(companion.m_id);
        Rand(c.rolls);
        companion.UpdateHappinessReaction();
        EXPECT_EQ(Game().GetPortraitSlot(companion.m_id) == -1, c.leaves) << c.name;
        EXPECT_EQ(companion.m_bHappinessChanged, c.changed && c.category == kNone && c.rolls[0] != 0 ? 1 : 0)
            << c.name;
        CVoiceQueueEntry* head = Queue().GetHead();
        EXPECT_EQ(head->m_nCreatureId, 999) << c.name;
        if (c.category == kNone) {
            EXPECT_EQ(Queue().GetCount(), 1) << c.name;
            continue;
        }
        ASSERT_EQ(Queue().GetCount(), 2) << c.name;
        const CVoiceQueueEntry* line = Queue().GetTail();
        EXPECT_EQ(line->m_nCreatureId, companion.m_id) << c.name;
        EXPECT_EQ(line->m_nVoiceEntry, Start(companion, c.category)) << c.name;
        EXPECT_EQ(line->m_nDuration, companion.GetVoiceLineDuration(line->m_nVoiceEntry) + 150) << c.name;
        EXPECT_EQ(line->m_bStarted, 0) << c.name;
        ASSERT_EQ(line->m_pTrigger != nullptr, c.category == 6) << c.name;
        if (line->m_pTrigger) {
            EXPECT_EQ(line->m_pTrigger->m_triggerId, 92) << c.name;
        }
    }
}

TEST_F(CGameSpriteCompanionTest, OnlyControllableFollowersReactAndALineWaitsForTheOnesAhead)
{
    // The leader, a creature that takes part in falls, and one that cannot
    // be commanded never react.
    CGameSprite& faithful = Companion(CGameSprite::kFlagMayFall);
    faithful.m_nHappiness = 100;
    Rand({0});
    faithful.UpdateHappinessReaction();
    EXPECT_TRUE(Queue().IsEmpty());
    CGameSprite& companion = Companion();
    companion.m_nHappiness = 100;
    CGameObject* object = nullptr;
    Game().m_objectRegistry.GetShared(uint32_t(Game().GetPartyLeaderId()), &object);
    ASSERT_NE(object, nullptr);
    auto* leader = static_cast<CGameSprite*>(object);
    leader->m_nHappiness = 100;
    leader->UpdateHappinessReaction();
    EXPECT_TRUE(Queue().IsEmpty());
    companion.m_nForcedPauseTimer = 5;
    companion.UpdateHappinessReaction();
    EXPECT_TRUE(Queue().IsEmpty());
    companion.m_nForcedPauseTimer = 0;

    // A line of its own already waits: no second one.
    Entry(companion.m_id);
    Rand({0, 0, 0, 0});
    companion.UpdateHappinessReaction();
    EXPECT_EQ(Queue().GetCount(), 1);
    // Each entry ahead draws: bit 0x4000 set keeps the line back.
    Queue().RemoveAllEntries();
    Entry(999);
    Rand({0, 0, 0x4000});
    companion.UpdateHappinessReaction();
    EXPECT_EQ(Queue().GetCount(), 1);
    Rand({0, 0, 0x3FFF, 0});
    companion.UpdateHappinessReaction();
    ASSERT_EQ(Queue().GetCount(), 2);
    EXPECT_EQ(Queue().GetTail()->m_nCreatureId, companion.m_id);
}

TEST_F(CGameSpriteCompanionTest, TheWorldScreenPlaysTheHeadLineThenCountsItsDurationDown)
{
    CGameSprite& companion = Companion();
    auto* entry = new CVoiceQueueEntry;
    entry->m_nCreatureId = companion.m_id;
    entry->m_nVoiceEntry = 7;
    entry->m_nDuration = 1;
    entry->m_pTrigger = new CAITrigger(92, 0);
    Queue().AddTail(entry);
    Entry(999, false);
    Queue().Update();
    EXPECT_EQ(entry->m_bStarted, 1);
    EXPECT_EQ(entry->m_pTrigger, nullptr);
    const auto lines = Queued<CMessageVerbalConstant>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->m_index, 7);
    const auto triggers = Queued<CMessageSetTrigger>();
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 92);
    EXPECT_EQ(triggers[0]->m_targetId, companion.m_id);
    Queue().Update(); // 1 -> 0
    Queue().Update(); // was 0: gone
    ASSERT_EQ(Queue().GetCount(), 1);
    EXPECT_EQ(Queue().GetHead()->m_nCreatureId, 999);
    // A speaker outside the party starts without a line.
    m_app->m_router.DiscardMessages();
    Queue().Update();
    EXPECT_EQ(Queue().GetHead()->m_bStarted, 1);
    EXPECT_TRUE(Queued<CMessageVerbalConstant>().empty());
}
