// A companion's slow upkeep over the real application: happiness reactions
// through the world screen's voice queue, items expiring by the world
// clock, and the fall from grace through the game's reputation change.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CTimerWorld.h"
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

// Sets up a two-member party over the application fixture and checks what a companion does through
// what lands in two places: the world screen's voice queue and the message router's queue.
// Companion rebuilds the party and empties both, so a test can call it again for a fresh start.
// Tests then write sprite fields directly, script the random draws with Rand in the order they are
// consumed, and call the upkeep method under test. Queued and Entry read the router and fill the
// voice queue. The expiry fixture derived from this one adds item files, and the last two tests
// drive the fall through rule tables and creature flags.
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
        // ASSERT_TRUE needs a function returning void, so inside this helper a failed build can
        // only be recorded with EXPECT_TRUE.
        EXPECT_TRUE(leader && companion);
        CVasGame& game = Game();
        const int32_t ids[2] = {leader->m_id, companion->m_id};
        // Slots past the first two are written as -1 as well, because loops call this helper
        // repeatedly and ids from an earlier party must not stay behind. The leader takes slot 0.
        for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
            game.m_characters[slot] = slot < 2 ? ids[slot] : -1;
            game.m_characterPortraits[slot] = slot < 2 ? ids[slot] : -1;
        }
        game.m_nCharacters = 2;
        Queue().RemoveAllEntries();
        m_app->m_router.DiscardMessages();
        return *companion;
    }
    // The return value of GetVoiceSoundIndex is dropped; only the index it writes through start
    // matters, and that stays 0 if the call writes nothing.
    static int32_t Start(const CGameSprite& sprite, int32_t category)
    {
        int32_t start = 0;
        sprite.GetVoiceSoundIndex(category, start);
        return start;
    }
    // Entries count as started unless told otherwise, so by default they act as lines already
    // being spoken. The test never deletes them.
    void Entry(int32_t creature, bool started = true)
    {
        auto* entry = new CVoiceQueueEntry;
        entry->m_nCreatureId = creature;
        entry->m_bStarted = started ? 1 : 0;
        Queue().AddTail(entry);
    }
    // Only looks: the messages stay in the router, so the returned pointers must not be used after
    // DiscardMessages. An empty queue gives an empty vector. The list holds untyped pointers,
    // which dynamic_cast cannot take, hence the static_cast to CMessage first; GetNext also
    // advances the position, so it may be called just once per step.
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
    // The first roll decides whether the companion speaks at all, and the third is the draw made
    // for the entry already waiting ahead. The rolls 5461 and 5462 pin the edge of the chance
    // after a change, while a steady -310 already misses with a roll of 1. Steady values choose
    // the line by level: 100 gives 3, 79 nothing, -100 gives 4, -160 gives 5 and -310 gives 6.
    // After a change the direction counts too: -200 to -150 gives 3 although -150 is still
    // negative.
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
        // A new party for every case: a companion that left in the previous one is out of its
        // portrait slot, and its line is still queued.
        CGameSprite& companion = Companion();
        // Written for both outcomes, since the game object outlives the case and a set flag would
        // carry over into the next one.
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
        // Steady cases need the flag down whatever the message did with it, because the reaction
        // takes another path while it is up.
        if (!c.changed)
            companion.m_bHappinessChanged = 0;
        // Running the message must have moved the old value into m_nPreviousHappiness; without
        // that the drop and rise cases would compare the wrong pair.
        ASSERT_EQ(companion.m_nPreviousHappiness, c.before);
        // An older line of the companion is dropped when it leaves.
        Entry(999);
        if (c.leaves)
            Entry(companion.m_id);
        Rand(c.rolls);
        companion.UpdateHappinessReaction();
        EXPECT_EQ(Game().GetPortraitSlot(companion.m_id) == -1, c.leaves) << c.name;
        // The flag survives only a missed chance, so the change can be tried again on a later
        // update. Of these cases that is just the one with roll 5462; once a line is spoken the
        // flag is down.
        EXPECT_EQ(companion.m_bHappinessChanged, c.changed && c.category == kNone && c.rolls[0] != 0 ? 1 : 0)
            << c.name;
        CVoiceQueueEntry* head = Queue().GetHead();
        EXPECT_EQ(head->m_nCreatureId, 999) << c.name;
        if (c.category == kNone) {
            EXPECT_EQ(Queue().GetCount(), 1) << c.name;
            // With nothing appended the tail is still the entry of 999, so the checks of the new
            // line below do not apply.
            continue;
        }
        // Two entries also in the leaving cases, where three would mean that the companion's older
        // line had stayed. That older one was marked started, so the m_bStarted check below tells
        // the two apart.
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
    // A happiness of 100 with a first roll of 0 would speak in the steady happy case above, so an
    // empty queue here means that the creature was refused.
    faithful.m_nHappiness = 100;
    Rand({0});
    faithful.UpdateHappinessReaction();
    EXPECT_TRUE(Queue().IsEmpty());
    CGameSprite& companion = Companion();
    companion.m_nHappiness = 100;
    CGameObject* object = nullptr;
    // Companion returns only the companion, so the leader has to be fetched through the registry
    // by its id.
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
    // With zeros for every draw no chance can fail, which leaves the waiting line as the only
    // reason for the count to stay at 1.
    Rand({0, 0, 0, 0});
    companion.UpdateHappinessReaction();
    EXPECT_EQ(Queue().GetCount(), 1);
    // Each entry ahead draws: bit 0x4000 set keeps the line back.
    Queue().RemoveAllEntries();
    Entry(999);
    Rand({0, 0, 0x4000});
    companion.UpdateHappinessReaction();
    EXPECT_EQ(Queue().GetCount(), 1);
    // 0x3FFF is the largest value with bit 0x4000 clear, so this entry lets the line pass and it
    // joins behind 999.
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
    // A duration of 1 takes three updates: the first starts the line without counting, the second
    // brings 1 down to 0, and the third finds 0 and removes the entry.
    entry->m_nDuration = 1;
    entry->m_pTrigger = new CAITrigger(92, 0);
    Queue().AddTail(entry);
    // Queued as not started, otherwise the m_bStarted check at the end would hold without Update
    // doing anything.
    Entry(999, false);
    Queue().Update();
    EXPECT_EQ(entry->m_bStarted, 1);
    // The trigger leaves the entry when the line starts and travels in a message to the speaker,
    // so later updates of the same entry cannot send it again.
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

namespace {

class CGameSpriteExpiryTest : public CGameSpriteCompanionTest {
protected:
    void SetUp() override
    {
        CGameSpriteCompanionTest::SetUp();
        for (const char* name : {"BLADE", "BLADEX", "SWORD", "STICK"}) {
            datakit::ItemFileData item;
            item.itemType = 20;
            item.identifiedName = item.unidentifiedName = 1;
            datakit::ItemAbilityRecord melee;
            melee.type = 1;
            melee.location = 1;
            melee.diceCount = 1;
            // The sword is the best weapon left.
            melee.diceSides = std::string(name) == "SWORD" ? 10 : 6;
            item.abilities.push_back(melee);
            // Only BLADE names a replacement. An expiring item without one, such as STICK or ROBE,
            // leaves its slot empty.
            if (std::string(name) == "BLADE")
                item.replacement = "BLADEX";
            Item(name, item);
        }
        datakit::ItemFileData robe;
        robe.itemType = 2;
        Item("ROBE", robe);
    }
    // An expiry of 0 means that the item never runs out. 300 is not a plain count of hours: items
    // carrying it are still there at hour 44 and go at hour 45.
    static CItem* Expiring(const char* name, uint16_t expiry)
    {
        auto* item = new CItem(CResRef(name));
        item->SetExpiry(expiry);
        return item;
    }
    // The name X belongs to none of the items used here, so a button can be tied to its item only
    // through the slot number.
    static CButtonData Button(int16_t slot, int16_t ability)
    {
        CButtonData button;
        button.m_nSlot = slot;
        button.m_nAbility = ability;
        button.m_resRef = CResRef("X");
        return button;
    }
};

} // namespace

TEST_F(CGameSpriteExpiryTest, ItemsExpireAtTheirHourIntoTheirReplacementOrOutOfTheirSlot)
{
    CGameSprite& sprite = Companion();
    sprite.m_items[1] = Expiring("ROBE", 300);
    sprite.m_items[35] = Expiring("BLADE", 300);
    sprite.m_items[36] = Expiring("SWORD", 0);
    sprite.m_items[37] = Expiring("STICK", 300);
    sprite.SetSelectedWeapon(35, 0);
    sprite.m_quickWeapons[0] = Button(35, 0);
    sprite.m_quickWeapons[2] = Button(37, 0);
    sprite.m_quickItems[1] = Button(1, 2);
    CTimerWorld& clock = *Game().GetWorldTimer();

    // Hour 44: the pass runs and finds nothing due; the next one waits 4500
    // updates.
    clock.m_gameTime = 44 * 4500;
    sprite.ExpireItems();
    EXPECT_EQ(sprite.m_nExpiryCountdown, 4500);
    clock.m_gameTime = 45 * 4500;
    // The clock already stands at hour 45, so only the countdown holds the pass back. These 4500
    // calls bring it to 0, and the pass runs on the call after them.
    for (int i = 0; i < 4500; ++i)
        sprite.ExpireItems();
    ASSERT_NE(sprite.m_items[1], nullptr);
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());
    sprite.ExpireItems();

    // The worn robe is gone with its quick button; the selected blade turned
    // into its replacement for good, its button cleared; the stick is gone
    // with its quick weapon.
    EXPECT_EQ(sprite.m_items[1], nullptr);
    EXPECT_TRUE(sprite.m_quickItems[1].IsEmpty());
    ASSERT_NE(sprite.m_items[35], nullptr);
    EXPECT_EQ(sprite.m_items[35]->GetResRef(), CResRef("BLADEX"));
    EXPECT_EQ(sprite.m_items[35]->GetExpiry(), 0);
    EXPECT_TRUE(sprite.m_quickWeapons[0].IsEmpty());
    EXPECT_EQ(sprite.m_items[37], nullptr);
    EXPECT_TRUE(sprite.m_quickWeapons[2].IsEmpty());
    // Losing the selected blade makes the sprite pick again: the sword rolls 1d10, the replacement
    // blade in slot 35 only 1d6, so slot 36 wins.
    ASSERT_NE(sprite.m_items[36], nullptr);
    // Without a launcher the best weapon is chosen, not the fist.
    EXPECT_EQ(sprite.m_nSelectedWeaponSlot, 36);
    std::vector<std::string> names;
    for (CMessageSetTrigger* trigger : Queued<CMessageSetTrigger>()) {
        EXPECT_EQ(trigger->m_trigger.m_triggerId, 9);
        EXPECT_EQ(trigger->m_targetId, sprite.m_id);
        names.emplace_back(trigger->m_trigger.m_name1.GetString());
    }
    // Triggers follow slot order, 1, 35, 37, and for the blade the trigger carries the name of the
    // replacement, not of the item that expired.
    EXPECT_EQ(names, (std::vector<std::string>{"ROBE", "BLADEX", "STICK"}));

    // The replacement never expires again.
    m_app->m_router.DiscardMessages();
    clock.m_gameTime = 90 * 4500;
    // Zeroing the countdown lets a single call run the pass instead of waiting out the 4500
    // updates set by the last one.
    sprite.m_nExpiryCountdown = 0;
    sprite.ExpireItems();
    EXPECT_EQ(sprite.m_items[35]->GetResRef(), CResRef("BLADEX"));
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());
}

TEST_F(CGameSpriteCompanionTest, APaladinFallsWhenTheReputationChangeSinksBelowSeventy)
{
    datakit::TwoDAWriter fallen("0");
    fallen.Columns({"FALLEN"}).Row("PALADIN", {"1"}).Row("RANGER", {"1"}).Row("FIGHTER", {"1"});
    Table("FALLEN", fallen);
    datakit::TwoDAWriter paladin("****"), fallenPaladin("****");
    paladin.Columns({"1", "2"}).Row("ABILITY1", {"AP_SPPA0101", "GA_SPPA0102"});
    fallenPaladin.Columns({"1", "2"}).Row("ABILITY1", {"AP_SPPA0501", "****"});
    Table("CLABPA01", paladin);
    Table("CLABPA05", fallenPaladin);
    CastableSpell("SPPA0501");
    CGameSprite& sprite = Companion(CGameSprite::kFlagMayFall);
    ASSERT_EQ(std::string(Game().m_ruleTables.GetClassString(6, sprite.GetKit()).GetString()), "PALADIN");
    // Both types are set because they serve different steps: the fall itself goes by
    // m_aiObjectType, as the ranger at the end of the next test shows, while the saving throws are
    // looked up with m_startType.
    sprite.m_aiObjectType.m_class = 6;
    sprite.m_startType.m_class = 6;
    sprite.m_baseStats.m_level[0] = 2;
    sprite.m_derivedStats.m_level1 = 2;
    // Stands in for what the AP_ cell of the paladin's table left on the sprite. The source name,
    // the cell without its prefix, is what marks the effect for removal.
    sprite.m_timedEffectList.AddEffect([] {
        uint8_t record[CItemEffectRecord::kSize];
        CItemEffectRecord::InitForOpcode(record, 0);
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, CPoint(0, 0), -1, CPoint(0, 0), -1);
        effect->m_sourceRes = CResRef("SPPA0101");
        return effect;
    }());
    m_app->m_pScreenWorld->m_voiceQueue.RemoveAllEntries();

    Game().m_nReputation = 100;
    // A second argument of 1 sets the value and 0 adds to it: 100 becomes 70, then 69. At exactly
    // 70 nobody falls.
    Game().ChangeReputation(70, 1);
    EXPECT_EQ(sprite.m_creatureFlags & 0xE00, CGameSprite::kFlagMayFall);
    Game().ChangeReputation(-1, 0);
    EXPECT_EQ(Game().m_nReputation, 69);
    EXPECT_EQ(sprite.m_creatureFlags & 0xE00, CGameSprite::kFlagMayFall | CGameSprite::kFlagFallenPaladin);
    // Everything of the paladin's table went; the fallen table's came.
    for (POSITION at = sprite.m_timedEffectList.GetHeadPosition(); at;)
        EXPECT_NE(sprite.m_timedEffectList.GetNext(at)->m_sourceRes, CResRef("SPPA0101"));
    const auto cast = [&] {
        std::vector<std::string> names;
        for (const Cast& one : Casts())
            if (one.caster == sprite.m_id && one.target == sprite.m_id)
                names.push_back(one.spell);
        return names;
    };
    // One cast, by the sprite on itself: the "****" cell in the second column adds nothing.
    EXPECT_EQ(cast(), std::vector<std::string>{"SPPA0501"});
    EXPECT_EQ(sprite.m_nLastFeedback, 16);
    const CRuleTables& rules = Game().m_ruleTables;
    EXPECT_EQ(sprite.m_baseStats.m_saveDeath,
              rules.GetSavingThrow(sprite.m_startType, sprite.GetActiveStats(), sprite.m_baseStats.m_con, "DEATH"));

    // Fallen once: later checks change nothing.
    m_app->m_router.DiscardMessages();
    // 10 is far below the limit, so only the flag set by the first fall can stop a second one.
    sprite.CheckFallFromGrace(10);
    EXPECT_TRUE(cast().empty());
}

TEST_F(CGameSpriteCompanionTest, OnlyAMayFallPaladinOrRangerBelowSeventyWhoseRowSaysSoFalls)
{
    datakit::TwoDAWriter fallen("0");
    fallen.Columns({"FALLEN"}).Row("PALADIN", {"0"}).Row("RANGER", {"1"}).Row("FIGHTER", {"1"});
    Table("FALLEN", fallen);
    // 0x800 permits the fall and a ranger's fall adds 0x400, giving 0xC00. The class 2 case stays
    // at 0x800 even though the FIGHTER row says "1", so the class is checked apart from the table.
    // With 0x200 already set, 0xA00 stays as it is.
    struct Case {
        uint8_t klass;
        uint32_t flags;
        int16_t reputation;
        uint32_t after;
    } cases[] = {
        {12, 0x800, 69, 0xC00},  {12, 0x800, 70, 0x800}, {6, 0x800, 69, 0x800}, // the paladin's cell is "0"
        {2, 0x800, 10, 0x800},   {12, 0, 10, 0},          {12, 0xA00, 10, 0xA00},
    };
    for (const Case& c : cases) {
        CGameSprite& sprite = Companion(c.flags);
        sprite.m_aiObjectType.m_class = c.klass;
        sprite.m_startType.m_class = c.klass;
        sprite.CheckFallFromGrace(c.reputation);
        EXPECT_EQ(sprite.m_creatureFlags & 0xE00, c.after) << int(c.klass) << " " << c.reputation;
    }
    // -1: the creature's own reputation.
    CGameSprite& ranger = Companion(0x800);
    ranger.m_aiObjectType.m_class = 12;
    // 70 has to be tried before 69 on the same creature, because a fall is not undone and would
    // hide the result of the second check.
    ranger.m_derivedStats.m_reputation = 70;
    ranger.CheckFallFromGrace(-1);
    EXPECT_EQ(ranger.m_creatureFlags & 0xE00, 0x800u);
    ranger.m_derivedStats.m_reputation = 69;
    ranger.CheckFallFromGrace(-1);
    EXPECT_EQ(ranger.m_creatureFlags & 0xE00, 0xC00u);
}
