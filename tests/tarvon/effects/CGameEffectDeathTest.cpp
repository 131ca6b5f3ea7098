// The death effect on creatures standing in an area: the body by kind, the
// kinds a party member or the "Memory Level" turns into a normal death,
// the stripped effects, the death counters and triggers, the tails, the
// deathmatch return, sessions, and a monster read from its file killed by
// a spell read from its file through its effect list.

#include "tarvon/effects/CPersistantEffectLook.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/projectiles/CSparkleCluster.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/script/CAITrigger.h"
#include "tests/tarvon/effects/DamageFixture.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <cstring>

namespace {

// A test makes a creature, applies a death to it or calls the counter update by itself, and reads
// the outcome from the creature, from the posted messages or from the variables. Posted messages
// stay queued until RunMessages carries them out or DropPosted throws them away, so a test that
// loops over rows drops them before the next row; otherwise one row's messages would be counted in
// the next.
class CGameEffectDeathTest : public DamageTest {
protected:
    // Goes through the effect factory with an item record, so the class is chosen by the opcode,
    // and the kind of death travels in m_dWFlags. The default source -1 names no creature. The
    // fixture holds on to the effect through m_made, so a test that hands a death to a creature's
    // list gives it a Copy and not this pointer.
    CGameEffectDeath* Death(int32_t kind, int32_t sourceId = -1)
    {
        CItemEffectRecord record;
        record.InitForOpcode(CGameEffectDeath::kOpcode);
        record.m_dWFlags = uint32_t(kind);
        CGameEffect* effect =
            CGameEffect::CreateFromItemEffect(&record, CPoint(260, 200), sourceId, CPoint(-1, -1), -1);
        m_made.emplace_back(effect);
        return dynamic_cast<CGameEffectDeath*>(effect);
    }
    void RunMessages() { m_app->m_router.ProcessMessages(); }
    // The sparkle clusters registered in the game.
    int Sparkles()
    {
        // Looks through the whole registry, as the clusters have no list of their own here.
        // Clusters of earlier deaths stay in the count, so a caller takes the number before and
        // after and compares the difference.
        int count = 0;
        for (int32_t index = 0; index < CGameObjectRegistry::kCapacity; ++index) {
            // An object id is the index in the upper 16 bits and the serial in the lower 16: index
            // 3 with serial 5 is 0x00030005. Entries with serial 0xFFFF are passed over, and
            // GetShared answers 0 when it found the object.
            const uint16_t serial = CGameObjectRegistry::GetEntrySerial(index);
            CGameObject* object = nullptr;
            if (serial != 0xFFFF &&
                Game().m_objectRegistry.GetShared((uint32_t(index) << 16) | serial, &object) == 0 &&
                dynamic_cast<CSparkleCluster*>(object) != nullptr)
                ++count;
        }
        return count;
    }
    // Reads the stored value, so a change that still waits in a message is not seen until
    // RunMessages. The -99 for a missing variable keeps "never created" apart from a count that
    // went back to 0.
    int32_t Global(const char* name)
    {
        const CVariable* variable = Game().m_variables.Find(CString(name));
        return variable != nullptr ? variable->m_intValue : -99;
    }
    // Name and value must match in the same message. It looks at what was sent and not at the
    // variables, so it works without running the messages.
    static bool PostedVariable(const std::vector<CMessageSetVariable*>& sent, const char* name, int32_t value)
    {
        for (const CMessageSetVariable* message : sent)
            if (message->m_name == name && message->m_nValue == value)
                return true;
        return false;
    }
};

// Every row starts from 7 hit points and the general type 3, so a changed value shows that the
// death wrote it. Stone (16) and frozen (32) end at 0 hit points with type 6 and a state bit of
// their own, without the 0x800 the other bodies get.
TEST_F(CGameEffectDeathTest, TheBodyByKind)
{
    struct Row {
        int32_t kind;
        int16_t hp;
        uint32_t bits;
        int16_t sequence; // -2: not looked at
        uint8_t general;
        int32_t colour;   // statue colour, 0 none
        int clusters;
    };
    // Kinds are single bits. The last row's 3 is 1 and 2 together and matches no body: the hit
    // points stay at 7 and no state bit is set, yet the effect is done, returns 0 and resets the
    // morale like the others.
    const Row rows[] = {
        {0, -10, 0xC00, -2, 3, 0, 0},   {1, -10, 0xA00, -2, 3, 0, 0},    {2, -10, 0x900, -2, 3, 0, 0},
        {4, 0, 0x800, 5, 3, 0, 0},      {8, -10, 0x900, 5, 3, 0, 0},     {16, 0, 0x80, -2, 6, 72, 0},
        {32, 0, 0x40, -2, 6, 71, 0},    {64, -10, 0x900, -2, 3, 0, 2},   {128, -10, 0x900, -2, 3, 0, 2},
        {256, -10, 0xA00, -2, 3, 0, 0}, {512, -10, 0x900, 5, 3, 0, 0},   {1024, -10, 0x900, 5, 3, 0, 0},
        {3, 7, 0, -2, 3, 0, 0},
    };
    for (const Row& row : rows) {
        CGameSprite* creature = Monster(7, 20);
        ASSERT_NE(creature, nullptr);
        // The sparkles of earlier rows are still registered: by the row of kind 128 the two of
        // kind 64 may be there already, so the row is judged by what it adds.
        const int before = Sparkles();
        CGameEffectDeath* death = Death(row.kind);
        // The 0 ends the effect list pass that steps the death, so the effects behind it are not
        // stepped on a body that has just died.
        EXPECT_EQ(death->ApplyEffect(creature), 0) << row.kind;
        EXPECT_EQ(death->m_done, 1) << row.kind;
        EXPECT_EQ(HitPoints(*creature), row.hp) << row.kind;
        EXPECT_EQ(creature->m_nHitPoints, row.hp) << row.kind;
        // The mask 0xFC0 keeps bits 6 to 11, where the states of death lie: a burning death is
        // 0x800 + 0x200 = 0xA00. Base and derived statistics must agree at once, with no
        // statistics pass called here in between.
        EXPECT_EQ(creature->m_baseStats.m_generalState & 0xFC0, row.bits) << row.kind;
        EXPECT_EQ(creature->m_derivedStats.m_stateFlags & 0xFC0, row.bits) << row.kind;
        if (row.sequence != -2) {
            EXPECT_EQ(creature->m_nSequence, row.sequence) << row.kind;
        }
        if (row.kind == 4) {
            EXPECT_EQ(CellName(*creature), "BLOODL") << "blood kind 3";
        }
        EXPECT_EQ(creature->GetAIType().m_general, row.general) << row.kind;
        EXPECT_EQ(creature->m_startType.m_general, row.general) << row.kind;
        int ranges = 0;
        // GetNext returns the entry and moves the position on, so the loop ends at the null after
        // the tail. A statue has all 7 colour ranges in its one colour, 72 for stone and 71 for
        // frozen; the other rows look for colour 0 and must find none.
        for (POSITION at = creature->m_derivedStats.m_colorRanges.GetHeadPosition(); at;) {
            const auto* range = creature->m_derivedStats.m_colorRanges.GetNext(at);
            ranges += range->m_color == row.colour ? 1 : 0;
        }
        EXPECT_EQ(ranges, row.colour != 0 ? 7 : 0) << row.kind;
        // The shatters' two sparkle clusters join the area.
        EXPECT_EQ(Sparkles() - before, row.clusters) << row.kind;
        EXPECT_EQ(creature->m_baseStats.m_morale, 10) << row.kind;
        // The burning and electrical deaths leave their flicker in the
        // creature's own persistent list.
        const CPersistantEffect* flicker =
            creature->m_persistantEffects.IsEmpty() ? nullptr : creature->m_persistantEffects.GetHead();
        EXPECT_EQ(flicker != nullptr && dynamic_cast<const CPersistantEffectFireDeath*>(flicker) != nullptr,
                  row.kind == 1)
            << row.kind;
        EXPECT_EQ(flicker != nullptr && dynamic_cast<const CPersistantEffectElectricDeath*>(flicker) != nullptr,
                  row.kind == 256)
            << row.kind;
        // The frozen death queues its shatter: kind 128, timing 4, 5 seconds.
        const auto queued = Posted<CMessageAddEffect>();
        // Asserted and not merely expected, because the lines below read queued[0].
        ASSERT_EQ(queued.size(), row.kind == 32 ? 1u : 0u) << row.kind;
        if (row.kind == 32) {
            EXPECT_EQ(queued[0]->m_pEffect->m_effectId, 13);
            EXPECT_EQ(queued[0]->m_pEffect->m_dWFlags, 128);
            EXPECT_EQ(queued[0]->m_pEffect->m_durationType, 4);
            EXPECT_EQ(queued[0]->m_pEffect->m_duration, 5u);
            EXPECT_EQ(queued[0]->m_targetId, creature->m_id);
        }
        DropPosted();
    }
}

// The dead bit 0x800 is set before the effect comes. Kind 8 would take a living creature to -10
// hit points and return 0; here they stay at 0 and the return is 1, so a pass over the list goes
// on. The effect is still done, so it does not wait in the list for another try.
TEST_F(CGameEffectDeathTest, DeadAlreadyOrInvulnerableOnlyTheSequence)
{
    CGameSprite* creature = Monster(0, 20);
    ASSERT_NE(creature, nullptr);
    creature->m_baseStats.m_generalState = 0x800;
    // The sequence is moved away from dying first, so that the check at the end sees a change made
    // by the effect.
    creature->SetSequence(CGameSprite::kSeqReady);
    CGameEffectDeath* death = Death(8);
    EXPECT_EQ(death->ApplyEffect(creature), 1);
    EXPECT_EQ(death->m_done, 1);
    EXPECT_EQ(HitPoints(*creature), 0);
    EXPECT_EQ(creature->m_nSequence, CGameSprite::kSeqDie);
}

// Two rules lead to the normal death and leave different traces. The gore option at 0 rewrites the
// effect's own m_dWFlags to 4, except for frozen. The rule for party members changes the body and
// leaves m_dWFlags alone: "member on easy" keeps 8 there but ends at 0 hit points and not at -10.
TEST_F(CGameEffectDeathTest, MemoryLevelZeroAndMembersWhoMustStayWhole)
{
    struct Row {
        const char* name;
        int32_t gore;
        bool member;
        int32_t difficulty;
        int32_t noPermanent;
        int32_t kind;
        int32_t kindAfter;
        bool kicked;
    };
    const Row rows[] = {
        {"chunked becomes normal", 0, false, 0, 0, 8, 4, true},
        {"burning becomes normal", 0, false, 0, 0, 1, 4, true},
        {"stone becomes normal", 0, false, 0, 0, 16, 4, true},
        {"frozen is kept", 0, false, 0, 0, 32, 32, true},
        {"gore on", 1, false, 0, 0, 8, 8, true},
        {"member on easy", 1, true, -25, 0, 8, 4, false},
        {"member with statistic 186", 1, true, 0, 1, 1, 4, false},
        {"companion with memory 0", 0, true, 0, 0, 1, 4, true},
        {"companion with memory 0 on easy", 0, true, -25, 0, 1, 4, false},
    };
    for (const Row& row : rows) {
        // Options belong to the game and outlive a row, so each row sets both, also when it wants
        // the value 0.
        Game().GetOptions()->m_gore = row.gore;
        Game().GetOptions()->m_nDifficultyMultiplier = row.difficulty;
        CGameSprite* creature = row.member ? Member(7, 20) : Monster(7, 20);
        ASSERT_NE(creature, nullptr);
        creature->m_derivedStats.m_noPermanentDeath = row.noPermanent;
        CGameEffectDeath* death = Death(row.kind);
        death->ApplyEffect(creature);
        EXPECT_EQ(death->m_dWFlags, row.gore == 0 && row.kind != 32 ? 4 : row.kind)
            << row.name << ": param2 follows the option's change only";
        // Rows that keep their kind are not checked for the body here; the table of TheBodyByKind
        // covers those bodies.
        if (row.kindAfter == 4) {
            EXPECT_EQ(HitPoints(*creature), 0) << row.name;
            EXPECT_EQ(creature->m_baseStats.m_generalState & 0xFC0, 0x800u) << row.name;
        }
        // A monster is sent off by its variable alone; a member who must
        // stay whole is not sent off.
        EXPECT_EQ(PostedVariable(Posted<CMessageSetVariable>(), "KickedOut", 1), row.kicked) << row.name;
        DropPosted();
        // Takes the member out of place 1 again, so that a following monster row has no party
        // member left over from this one.
        Game().m_characterPortraits[1] = -1;
        Game().m_characters[1] = -1;
    }
}

// With gore at 0 the kind 8 becomes a normal death, but the companion is still sent away: losing
// the place in the party follows the kind that was asked for. The same death on the leader posts
// neither the action nor the variable.
TEST_F(CGameEffectDeathTest, ACompanionWhoseBodyIsLostIsKickedOut)
{
    Game().GetOptions()->m_gore = 0;
    CGameSprite* leader = Member(20, 20, 0);
    CGameSprite* companion = Member(7, 20, 1);
    ASSERT_TRUE(leader && companion);
    // The exemption depends on who leads, so the leader is named before either death. Messages
    // from setting up the party are then dropped, as the test counts exactly one action.
    Game().SetPartyLeaderId(leader->m_id);
    DropPosted();
    Death(8)->ApplyEffect(companion);
    const auto actions = Posted<CMessageAddAction>();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->m_action.m_actionId, 21);
    EXPECT_TRUE(PostedVariable(Posted<CMessageSetVariable>(), "KickedOut", 1));
    DropPosted();
    // The leader is not sent away.
    Death(8)->ApplyEffect(leader);
    EXPECT_TRUE(Posted<CMessageAddAction>().empty());
    EXPECT_FALSE(PostedVariable(Posted<CMessageSetVariable>(), "KickedOut", 1));
}

// Calls the counter update directly, without a death, so that counting can be repeated on one
// creature. The second argument is the killer's id, -1 for none, and the third is 1 to undo a
// death. The name count lies under SPRITE_IS_DEAD followed by the script name.
TEST_F(CGameEffectDeathTest, DeathCounters)
{
    datakit::CreatureFile named;
    named.scriptName = "GUARD";
    CGameSprite* guard = Standing(7, 20, 255, 3, CPoint(200, 200), named);
    ASSERT_NE(guard, nullptr);
    strcpy(guard->m_scriptName, "GUARD");
    // The first death creates the count with 1; an undo lowers it.
    CGameEffectDeath::UpdateDeathCounters(guard, -1, 0);
    // Read before any message has run: the first death creates the variable at once with 1. The
    // check after RunMessages then shows that the message posted along with it does not add a
    // second 1.
    EXPECT_EQ(Global("SPRITE_IS_DEADGUARD"), 1);
    RunMessages();
    EXPECT_EQ(Global("SPRITE_IS_DEADGUARD"), 1);
    CGameEffectDeath::UpdateDeathCounters(guard, -1, 1);
    RunMessages();
    EXPECT_EQ(Global("SPRITE_IS_DEADGUARD"), 0);
    // A count a script set to -3: 1 at the next death, 0 at the next undo.
    Game().m_variables.Find(CString("SPRITE_IS_DEADGUARD"))->m_intValue = -3;
    CGameEffectDeath::UpdateDeathCounters(guard, -1, 0);
    RunMessages();
    // A plain step would give -3 + 1 = -2 here and -3 - 1 = -4 for the undo below. A negative
    // count is treated as 0 first, giving 1 for a death, and an undo does not go below 0.
    EXPECT_EQ(Global("SPRITE_IS_DEADGUARD"), 1);
    Game().m_variables.Find(CString("SPRITE_IS_DEADGUARD"))->m_intValue = -3;
    CGameEffectDeath::UpdateDeathCounters(guard, -1, 1);
    RunMessages();
    EXPECT_EQ(Global("SPRITE_IS_DEADGUARD"), 0);
    // Dead, stone or frozen: nothing is counted again.
    guard->m_baseStats.m_generalState = 0x40;
    CGameEffectDeath::UpdateDeathCounters(guard, -1, 0);
    RunMessages();
    EXPECT_EQ(Global("SPRITE_IS_DEADGUARD"), 0);
    // The frozen bit has to go again, because the gender checks further down count this same guard
    // and would otherwise be skipped.
    guard->m_baseStats.m_generalState = 0;

    // The character slot's count follows whoever holds slot 2.
    CGameSprite* member = Member(7, 20, 2);
    ASSERT_NE(member, nullptr);
    CGameEffectDeath::UpdateDeathCounters(member, -1, 0);
    RunMessages();
    EXPECT_EQ(Global("SPRITE_IS_DEADPLAYER2"), 1);

    // The area's extra count by GENDER 8; GENDER 9 none.
    CVariable extra = {};
    extra.SetName("EXTRACOUNT");
    // This count runs downwards, against the name count: a death takes 5 to 4 and the undo brings
    // it back to 5. With gender 9 a death leaves the 5 standing.
    extra.m_intValue = 5;
    m_area->m_variables.Add(extra);
    guard->m_aiObjectType.m_gender = 8;
    CGameEffectDeath::UpdateDeathCounters(guard, -1, 0);
    RunMessages();
    EXPECT_EQ(m_area->m_variables.Find(CString("EXTRACOUNT"))->m_intValue, 4);
    CGameEffectDeath::UpdateDeathCounters(guard, -1, 1);
    RunMessages();
    EXPECT_EQ(m_area->m_variables.Find(CString("EXTRACOUNT"))->m_intValue, 5);
    guard->m_aiObjectType.m_gender = 9;
    CGameEffectDeath::UpdateDeathCounters(guard, -1, 0);
    RunMessages();
    EXPECT_EQ(m_area->m_variables.Find(CString("EXTRACOUNT"))->m_intValue, 5);
}

// Victim and killer differ in general type, 3 against 5, so the type in the last-object message
// tells which of the two was named. The same pass over the triggers checks the experience worth of
// 650, the caller and the number of listeners.
TEST_F(CGameEffectDeathTest, TheKillerAndTheListenersAreTold)
{
    CGameSprite* killer = Standing(20, 20, 2, 5, CPoint(220, 200));
    datakit::CreatureFile worth;
    worth.xpValue = 650;
    CGameSprite* victim = Standing(7, 20, 255, 3, CPoint(200, 200), worth);
    CGameSprite* member = Member(20, 20, 0);
    ASSERT_TRUE(killer && victim && member);
    DropPosted();
    CGameEffectDeath::UpdateDeathCounters(victim, killer->m_id, 0);
    const auto last = Posted<CMessageSetLastObject>();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]->m_kind, 75);
    EXPECT_EQ(last[0]->m_targetId, killer->m_id);
    EXPECT_EQ(last[0]->m_object.m_general, 3);
    int killed = 0, died = 0, heard = 0, party = 0;
    for (const CMessageSetTrigger* trigger : Posted<CMessageSetTrigger>()) {
        const int16_t id = trigger->m_trigger.m_triggerId;
        if (id == 75) {
            ++killed;
            EXPECT_EQ(trigger->m_trigger.m_int1, 650);
            EXPECT_EQ(trigger->m_targetId, killer->m_id);
        }
        // The dying creature's own trigger carries the killer as its caller, so a script can find
        // out who did it.
        if (id == 37) {
            ++died;
            EXPECT_EQ(trigger->m_callerId, killer->m_id);
        }
        heard += id == 74 ? 1 : 0;
        party += id == 136 ? 1 : 0;
    }
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(died, 1);
    // Only a lower bound, because other creatures within hearing, if there are any, may be told as
    // well.
    EXPECT_GE(heard, 2) << "the killer and the member stand within hearing";
    EXPECT_EQ(party, 0) << "the victim is no member";
    DropPosted();
    // The same call for a party member, this time without a killer, posts the party trigger 136
    // exactly once.
    CGameEffectDeath::UpdateDeathCounters(member, -1, 0);
    party = 0;
    for (const CMessageSetTrigger* trigger : Posted<CMessageSetTrigger>())
        party += trigger->m_trigger.m_triggerId == 136 ? 1 : 0;
    EXPECT_EQ(party, 1);
}

// Timings 0, 9, 1, 9 and 10 go in, and the third entry is spared. Both 9s stay on their own
// account, 0 and 10 go, and the 1 stays only because it is spared, which leaves 9, 1, 9.
TEST_F(CGameEffectDeathTest, RemoveAllEffectsKeepsTheExportedAndTheCurrentEntry)
{
    CGameSprite* creature = Monster(7, 20);
    ASSERT_NE(creature, nullptr);
    CGameEffectList& list = creature->m_timedEffectList;
    for (int32_t timing : {0, 9, 1, 9, 10}) {
        CGameEffect* effect = new CGameEffect(20, timing, 0);
        effect->m_durationType = timing;
        list.AddEffect(effect);
    }
    POSITION spare = list.GetHeadPosition();
    list.GetNext(spare);
    list.GetNext(spare); // the timing-1 entry
    // The cursor is set so that clearing it can be seen. It ends null although a 9 still follows
    // the spared entry, so a pass that strips the effects stops there and does not step what is
    // left.
    list.m_posNext = spare;
    list.RemoveAllEffects(creature, spare, 0, 0, 0, 0);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.m_posNext, nullptr);
    std::vector<int32_t> kept;
    for (POSITION at = list.GetHeadPosition(); at;)
        kept.push_back(list.GetNext(at)->m_durationType);
    EXPECT_EQ(kept, (std::vector<int32_t>{9, 1, 9}));
}

TEST_F(CGameEffectDeathTest, TheDeadTailAndTheCommonEnd)
{
    datakit::CreatureFile keeps;
    keeps.flags = 0x2;
    CGameSprite* creature = Standing(7, 20, 255, 3, CPoint(200, 200), keeps);
    ASSERT_NE(creature, nullptr);
    SetTime(5000);
    // Morale, action queue and refresh mark start away from, or are checked against, the values
    // the death has to leave. Morale goes from 3 to 10 and the one queued action is gone, so a
    // body does not carry on with an old order.
    creature->m_baseStats.m_morale = 3;
    creature->AddAction(CAIAction(1, CPoint(10, 10), 0, 0));
    Death(4)->ApplyEffect(creature);
    EXPECT_EQ(creature->m_nDeathCountdown, 30);
    EXPECT_EQ(creature->m_nDeathTime, 5000u);
    EXPECT_EQ(creature->m_baseStats.m_morale, 10);
    EXPECT_EQ(creature->m_actionQueue.GetCount(), 0);
    EXPECT_EQ(creature->m_listRefresh[0], 1);
}

TEST_F(CGameEffectDeathTest, OnlyTheControllingMachineDropsTheItemsAndMovesTheSight)
{
    datakit::ItemFileData dagger;
    dagger.itemType = 16;
    dagger.flags = 0x4;  // droppable
    Item("DAGGER", dagger);
    // The item file must be written before the scan, and the scan must come before the creature is
    // made, since the creature looks up DAGGER by name while it is built.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    datakit::CreatureFile file;
    file.items = {datakit::CreatureItem{"DAGGER"}};
    // 0xFFFF marks an empty slot; slot 20 then points to entry 0 of the item list, the dagger.
    file.slots.fill(0xFFFF);
    file.slots[20] = 0;
    for (bool here : {false, true}) {
        CGameSprite* creature = Standing(7, 20, 255, 3, CPoint(200, 200), file);
        ASSERT_NE(creature, nullptr);
        int carried = 0;
        for (CItem* item : creature->m_items)
            carried += item != nullptr ? 1 : 0;
        ASSERT_GE(carried, 1);
        ASSERT_NE(creature->FindItemSlot(CResRef("DAGGER"), 0, 0, 0), -1);
        // The creature is made a viewer first, so that there is a sight for its death to take
        // away.
        m_area->m_visibility.AddViewer(creature->m_id);
        Session(true, true);
        // The session is set up before the local player's id is read. 77 is used as a player who
        // is not at this machine; for that one nothing may be dropped and no sight moved, as the
        // controlling machine does both.
        creature->m_controllerPlayer = here ? int32_t(m_app->m_network.GetLocalPlayerID()) : 77;
        DropPosted();
        Death(4)->ApplyEffect(creature);
        // The droppable dagger goes to the ground pile; the fist stays.
        EXPECT_EQ(creature->FindItemSlot(CResRef("DAGGER"), 0, 0, 0) == -1, here) << here;
        // The dead tail takes the sight away; the statistics pass that the
        // dropped items ask for may say so again before the first runs.
        const auto moves = Posted<CMessageVisibilityMapMove>();
        EXPECT_EQ(moves.empty(), !here) << here;
        for (const auto* move : moves)
            EXPECT_EQ(move->m_add, 0);
        Session(false);
        DropPosted();
    }
}

// A body left whole drops every droppable item; one destroyed (shattered
// or disintegrated) only the items flagged to survive that; in a
// deathmatch a member keeps its equipment and drops what it carries.
TEST_F(CGameEffectDeathTest, WhatTheBodyDropsByTheKindOfDeathAndTheGame)
{
    // 0x4 lets an item drop, and 0x5 is the same with bit 0x1 added, the flag by which an item
    // outlasts a destroyed body. The two items are otherwise alike, so the bit alone decides.
    for (const auto& [name, flags] : {std::pair{"PLAIN", 0x4u}, std::pair{"QUEST", 0x5u}}) {
        datakit::ItemFileData item;
        item.itemType = 16;
        item.flags = flags;
        Item(name, item);
    }
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    // A plain dagger worn in the first weapon slot, a plain one and a
    // flagged one in the pack.
    datakit::CreatureFile file;
    file.items = {{"PLAIN"}, {"PLAIN"}, {"QUEST"}};
    file.slots.fill(0xFFFF);
    // File slots and creature slots are numbered differently. The worn dagger from file slot 9 is
    // found in creature slot 35 and the plain one from file slot 21 in slot 18, which is how the
    // expected lists below are to be read.
    file.slots[9] = 0;
    file.slots[21] = 1;
    file.slots[22] = 2;
    const struct {
        const char* what;
        int32_t kind;
        bool deathmatch;
        bool member;
        std::vector<int32_t> left;
    } cases[] = {
        {"a normal death drops all", 4, false, false, {}},
        {"a disintegrated body keeps what is not flagged", 512, false, false, {18, 35}},
        {"a shattered statue likewise", 64, false, false, {18, 35}},
        {"a deathmatch member keeps its weapon", 4, true, true, {35}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* creature = Standing(7, 20, c.member ? 2 : 255, 3, CPoint(200, 200), file);
        ASSERT_NE(creature, nullptr);
        // The creature comes from a file with items, so it is entered as the second party member
        // by hand: portrait and character at index 1, with the party count at 2.
        if (c.member) {
            Game().m_characterPortraits[1] = Game().m_characters[1] = creature->m_id;
            Game().m_nCharacters = 2;
        }
        Game().m_bDeathmatch = c.deathmatch ? 1 : 0;
        Death(c.kind)->ApplyEffect(creature);
        // Switched off right after the death, so that the next row's creature is built in an
        // ordinary game.
        Game().m_bDeathmatch = 0;
        std::vector<int32_t> left;
        // Slot 10 is left out, so whatever it holds does not decide a row. The slots are walked
        // upwards, which gives the order of the expected lists.
        for (int32_t slot = 0; slot < CGameSprite::kSlotCount; ++slot)
            if (slot != 10 && creature->m_items[slot] != nullptr)
                left.push_back(slot);
        EXPECT_EQ(left, c.left);
        DropPosted();
    }
}

// A statue outside the leader's place gets its post dialog, or the plain
// one when the table has no row for its script name (the lookup then
// gives the table's default, not an empty text).
TEST_F(CGameEffectDeathTest, AStatueGetsItsPostDialogOrThePlainOne)
{
    const std::string table =
        datakit::TwoDAWriter("NONE").Columns({"POST_DIALOG_FILE"}).Row("ALDO", {"ALDOP"}).Build();
    // The table is put in straight from text. "ALDO" finds its row and gives ALDOP; "NOBODY" gets
    // the default NONE, which must be recognised as no answer and turned into MULTIJ, or the
    // statue would ask for a dialog called NONE.
    Game().m_ruleTables.m_tabPDIALOG.LoadText(table.data(), table.size());
    for (const auto& [scriptName, dialog] : {std::pair{"ALDO", "ALDOP"}, std::pair{"NOBODY", "MULTIJ"}}) {
        CGameSprite* creature = Monster(7, 20);
        ASSERT_NE(creature, nullptr);
        std::strcpy(creature->m_scriptName, scriptName);
        Death(16)->ApplyEffect(creature);
        EXPECT_EQ(creature->m_dialog, CResRef(dialog)) << scriptName;
        DropPosted();
    }
}

// Two questions are answered apart. The death trigger 37 comes from the machine that controls the
// protagonist; the game over starts where there is no session, or on the host. So a client posts
// the trigger without ending the game, and a host ends the game for a protagonist controlled
// elsewhere without posting it.
TEST_F(CGameEffectDeathTest, SessionsAndTheGameOver)
{
    struct Row {
        bool session, host, here;
        bool trigger, gameOver;
    };
    const Row rows[] = {
        {false, false, true, true, true},
        {true, true, true, true, true},
        {true, false, true, true, false},
        {true, true, false, false, true},
    };
    for (const Row& row : rows) {
        CGameSprite* protagonist = Member(7, 20, 0);
        ASSERT_NE(protagonist, nullptr);
        // Delay and started flag are kept in the game, so without this reset the first row's game
        // over would still show in the third, which expects none.
        Game().m_nGameOverDelay = 0;
        Game().m_bGameOverStarted = 0;
        Session(row.session, row.host);
        protagonist->m_controllerPlayer = row.here ? int32_t(m_app->m_network.GetLocalPlayerID()) : 77;
        DropPosted();
        Death(4)->ApplyEffect(protagonist);
        bool trigger = false;
        for (const CMessageSetTrigger* message : Posted<CMessageSetTrigger>())
            trigger |= message->m_trigger.m_triggerId == 37;
        EXPECT_EQ(trigger, row.trigger) << row.session << row.host << row.here;
        EXPECT_EQ(Game().m_bGameOverStarted != 0, row.gameOver) << row.session << row.host << row.here;
        Session(false);
        DropPosted();
    }
}

// A member of a deathmatch dies a normal death and, when its resurrection
// variable is set, rises at once with one hit point and walks to the place
// the variable names; also when the death is stepped from its own effect
// list by a statistics pass.
TEST_F(CGameEffectDeathTest, ADeathmatchMemberRisesWhereItsVariableSays)
{
    struct Row {
        const char* name;
        bool variable;
        bool throughThePass;
    };
    const Row rows[] = {
        {"the death applied", true, false},
        {"no variable", false, false},
        {"the death stepped by the member's pass", true, true},
    };
    Game().m_bDeathmatch = 1;
    Game().m_worldTime.m_active = 1;
    for (const Row& row : rows) {
        CGameSprite* member = Member(7, 20, 1);
        ASSERT_NE(member, nullptr);
        // The area is shared by all rows; a variable left from the first would make the row
        // without one rise too.
        m_area->m_variables.RemoveAll();
        if (row.variable) {
            CVariable place = {};
            // The number in the name is the party place counted from 1, so the member at index 1
            // looks for 2. The variable's two numbers become the point (300, 400) and its text the
            // area name in the action.
            place.SetName("DEATHMATCH_RESURRECT2");
            place.m_intValue = 300;
            place.m_dwValue = 400;
            // Copies six characters without a terminator; the text still ends, as the whole
            // variable was zeroed when it was made.
            std::memcpy(place.m_stringValue, "AR0100", 6);
            m_area->m_variables.Add(place);
        }
        DropPosted();
        if (row.throughThePass) {
            // As a lethal hit queues it: applied once by the pass.
            CGameEffect* death = Death(8)->Copy();
            // Permanent timing puts the copy in force at the very next pass. The list takes the
            // copy, while the original stays with the fixture.
            death->m_durationType = CGameEffect::kTimingPermanent;
            member->AddEffect(death, 1, 1, 1);
            member->RefreshDerivedStats(1);
        } else {
            Death(8)->ApplyEffect(member);
        }
        const auto actions = Posted<CMessageAddAction>();
        if (!row.variable) {
            // Kind 8 would leave -10 outside a deathmatch, so the 0 shows that the kind was
            // changed before the body was made.
            EXPECT_EQ(HitPoints(*member), 0) << "a normal death in a deathmatch, not chunks";
            EXPECT_NE(member->m_baseStats.m_generalState & CGameSprite::kStateDead, 0u);
            EXPECT_TRUE(actions.empty());
            continue;
        }
        EXPECT_EQ(HitPoints(*member), 1) << row.name;
        EXPECT_EQ(member->m_baseStats.m_generalState & CGameSprite::kStateDead, 0u) << row.name;
        EXPECT_EQ(member->m_derivedStats.m_stateFlags & CGameSprite::kStateDead, 0u) << row.name;
        EXPECT_EQ(member->m_timedEffectList.FindEffect(32, -1), nullptr) << row.name << ": the rise is spent";
        ASSERT_EQ(actions.size(), 1u) << row.name;
        EXPECT_EQ(actions[0]->m_action.m_actionId, 110);
        EXPECT_EQ(actions[0]->m_action.m_point, CPoint(300, 400));
        EXPECT_STREQ(actions[0]->m_action.m_name1.GetString(), "AR0100");
        EXPECT_FALSE(PostedVariable(Posted<CMessageSetVariable>(), "KickedOut", 1)) << row.name;
    }
    Game().m_bDeathmatch = 0;
}

// Opcode 295 writes statistic 186 and opcode 367 statistic 202. Both statistics are cleared before
// each round, so the 1 can only come from the effect. The effect returns 1 and is not done: it has
// to stay in its list and write the value again at each pass.
TEST_F(CGameEffectDeathTest, TheFlagEffectsWriteTheirStatistic)
{
    CGameSprite* creature = Monster(7, 20);
    ASSERT_NE(creature, nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        CGameEffect* noDeath = CGameEffect::CreateFromEffectRecord(CGameEffect(295, 0, 1));
        CGameEffect* noDrain = CGameEffect::CreateFromEffectRecord(CGameEffect(367, 0, 1));
        ASSERT_TRUE(noDeath && noDrain);
        creature->m_derivedStats.m_noPermanentDeath = 0;
        creature->m_derivedStats.m_ignoreDrainDeath = 0;
        EXPECT_EQ(noDeath->ApplyEffect(creature), 1);
        EXPECT_EQ(noDrain->ApplyEffect(creature), 1);
        EXPECT_EQ(creature->m_derivedStats.GetStat(186), 1);
        EXPECT_EQ(creature->m_derivedStats.GetStat(202), 1);
        EXPECT_EQ(noDeath->m_done, 0);
        delete noDeath;
        delete noDrain;
    }
}

TEST_F(CGameEffectDeathTest, AMonsterFromItsFileDiesOfASpellFromItsFileThroughItsEffectList)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    // The spell's feature: 6d6 + 10 fire, save against spell for half.
    datakit::EffectRecord feature;
    feature.opcode = 12;
    feature.param1 = 10;
    feature.param2 = CGameEffectDamage::kFire;
    feature.diceCount = 6;
    feature.diceSize = 6;
    feature.saveType = 0x1;
    feature.special = 0x100;
    datakit::SpellAbilityRecord ability;
    ability.effects = {feature};
    datakit::SpellFileData spell;
    spell.flags = 0x400;
    spell.abilities = {ability};
    Override("SPFIRE.spl", datakit::SpellFile(spell));
    // The monster carries a timed effect and one kept for good.
    datakit::CreatureFile file;
    file.scriptName = "OGRE";
    datakit::CreatureEffect timed;
    timed.opcode = 20;
    timed.timing = 0;
    timed.duration = 600;
    datakit::CreatureEffect kept;
    kept.opcode = 20;
    kept.timing = 9;
    file.effects = {timed, kept};
    // Spell and creature set-up share this one scan, which has to come after the spell file is
    // written and before CSpell looks for it.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    CGameSprite* monster = Standing(10, 10, 255, 3, CPoint(200, 200), file);
    ASSERT_NE(monster, nullptr);
    ASSERT_EQ(monster->m_timedEffectList.GetCount(), 2);
    ASSERT_EQ(HitPoints(*monster), 10);

    CSpell source(CResRef("SPFIRE"));
    CGameEffect* effect = source.GetAbilityEffect(0, 0, nullptr);
    ASSERT_NE(effect, nullptr);
    // Roll 4 belongs to the save that the spell asks for; a 1 fails it, so the damage is not
    // halved. The six zeros given to the dice make each die show 1, for 6 in all.
    monster->m_randomRolls20[4] = 1; // the spell save fails
    Rand({0, 0, 0, 0, 0, 0});
    monster->AddEffect(effect, 1, 0, 1);
    // One round of the statistics pass as the game runs it: a refresh asked
    // for inside the round waits for the next one.
    auto round = [monster] {
        monster->m_bUseCurrentStats = 0;
        monster->RecomputeDerivedStats();
        monster->m_bUseCurrentStats = 1;
    };
    // The hit's round makes the death; the death it added to the end of the
    // list takes hold at the next round.
    round();
    // 10 - 16 = -6, and the death is only queued so far. Its kind is 1, the burning death, because
    // the damage was fire.
    EXPECT_EQ(HitPoints(*monster), -6);
    EXPECT_EQ(QueuedDeathKind(*monster), 1);
    round();

    // 6 + 10 = 16 fire: -6, a burning death.
    EXPECT_EQ(HitPoints(*monster), -10);
    EXPECT_EQ(monster->m_baseStats.m_generalState & 0xA00, 0xA00u);
    // The death strips the effect of 600 seconds and leaves the one with timing 9. The damage and
    // the death itself are gone as well, both being done.
    ASSERT_EQ(monster->m_timedEffectList.GetCount(), 1) << "only the effect kept for good is left";
    EXPECT_EQ(static_cast<CGameEffect*>(monster->m_timedEffectList.GetHead())->m_durationType, 9);
    RunMessages();
    // The count was sent as a message, so it is read after RunMessages. Its name ends in OGRE, the
    // script name from the creature file.
    EXPECT_EQ(Global("SPRITE_IS_DEADOGRE"), 1);
}

} // namespace
