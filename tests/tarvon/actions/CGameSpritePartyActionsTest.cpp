// Joining and leaving the party through the creature's action steps, in a
// data-kit area with companions of creature files, the companion tables
// ("PDIALOG", "PARTYAI") of the table writer and portraits of the BMP
// writer; messages read from the router's local queue.

#include "tarvon/game/CVariableHash.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/actions/FightFixture.h"

namespace {

// With this creature-file flag a joiner gets DPLAYER3 as its level 7 script; without it the tests
// expect DPLAYER2.
constexpr uint32_t kFlagPlayerScriptThree = 0x800;

// Each test builds a party, puts a creature in the area, runs one action step on it with Run, then
// reads the outcome from the creature, from Game() and from the queued messages. Drain() comes
// after the set-up and before the step wherever messages are counted, because filling the party
// queues messages of its own. The area and m_attacker outlive a loop pass, so tests that loop have
// to undo the party themselves.
class CGameSpritePartyActionsTest : public FightFixture {
protected:
    void MoreFiles() override
    {
        FightFixture::MoreFiles();
        // Only COMP has a row, and the tests reach it with the script name "Comp", so the lookup
        // must not depend on case. "Stray" has no row: it ends up with MULTIG on joining, MULTIJ
        // on leaving and no dream script.
        Table("PDIALOG", datakit::TwoDAWriter("***")
                             .Columns({"POST_DIALOG_FILE", "JOIN_DIALOG_FILE", "DREAM_SCRIPT_FILE"})
                             .Row("COMP", {"COMPP", "COMPJ", "COMPD"}));
        // "Stray" has no row here either and is expected to get DEFAULT at level 4.
        Table("PARTYAI", datakit::TwoDAWriter("").Columns({"AI_SCRIPT"}).Row("COMP", {"COMPAI"}));
        // The large picture is missing, the medium one is there.
        Override("COMPM.bmp", datakit::WriteUniformBmp(8, 8, 8));
        // PLOT is the item a leaving member has to hand over; SURE, equipped beside it in the same
        // test, stays with its owner.
        datakit::ItemFileData plot = Weapon(20, {Sure()}, 0x1);
        Item("PLOT", plot);
    }
    // A creature of the area, not in the party.
    CGameSprite& Companion(const std::string& scriptName, const CPoint& cell, uint32_t flags = 0)
    {
        datakit::CreatureFile file = StandInFile();
        file.scriptName = scriptName;
        file.flags = flags;
        file.gold = 250;
        // No bitmap of this name is written, so a full join has to replace it with COMPM.
        file.portraitLarge = "COMPL";
        file.kept007F[1] = 5; // the party's reputation change on joining
        CGameSprite* creature = Fighter(file);
        Place(*creature, *m_area, SearchCellCentre(cell));
        return *creature;
    }
    // Executes a single step directly and returns its code: the tests read -1 as done and -2 as
    // refused. Messages the step sends stay in the queue unless the test processes them.
    int16_t Run(CGameSprite& creature, int16_t actionId)
    {
        // Left-over actions would otherwise still be there when a creature is run a second time,
        // as with the joiner told twice.
        creature.ClearActions(0);
        creature.SetCurrentAction(CAIAction(actionId, 0));
        return creature.ExecuteAction();
    }
    // Script levels 4 to 7 sit in slots 3 to 6.
    static CString ScriptOf(const CGameSprite& creature, int level)
    {
        // The index is level minus one and is not checked, so the level must be at least 1. An
        // empty slot gives an empty string, which makes a comparison fail instead of dereferencing
        // null.
        const CAIScript* script = creature.m_scripts[level - 1];
        return script == nullptr ? CString() : CString(script->m_resRef.GetResRefStr());
    }
    // A variable that was never set gives -1, so it can be told apart from one holding 0.
    static int32_t Local(const CGameSprite& creature, const char* name)
    {
        const CVariable* variable = creature.m_pLocalVariables->Find(CString(name));
        return variable == nullptr ? -1 : variable->m_intValue;
    }
    // Lists who was sent the trigger, in the order Queued returns the messages. Comparing the
    // whole vector therefore checks recipients, order and the absence of extra ones.
    std::vector<int32_t> TriggerTargets(int16_t triggerId)
    {
        std::vector<int32_t> out;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            if (message->m_trigger.m_triggerId == triggerId)
                out.push_back(message->m_targetId);
        return out;
    }
    // The party filled to `count` members with fighters of the area.
    std::vector<CGameSprite*> Party(int count)
    {
        std::vector<CGameSprite*> members;
        for (int i = 0; i < count; ++i) {
            // Member 0, the leader, is the fixture's m_attacker in every call, while the others
            // are new fighters: Party(3) adds cells (11, 2) and (12, 2). A test that calls this in
            // a loop must take m_attacker out of the party first, or adding it again would not be
            // a fresh join.
            CGameSprite& member = i == 0 ? *m_attacker : Side(CPoint(10 + i, 2), 2);
            EXPECT_EQ(Game().AddCharacterToParty(member.m_id, -1), 1);
            members.push_back(&member);
        }
        return members;
    }
};

} // namespace

TEST_F(CGameSpritePartyActionsTest, AFullJoinMakesAPartyMemberOfTheCreature)
{
    const std::vector<CGameSprite*> party = Party(1);
    CGameSprite& joiner = Companion("Comp", CPoint(8, 8), kFlagPlayerScriptThree);
    // 50 and 777 are chosen to be recognisable later: the reputation must end at 50 + 5 = 55, and
    // both time fields must read 777.
    Game().m_nReputation = 50;
    Game().m_worldTime.m_gameTime = 777;
    Drain();

    EXPECT_EQ(Run(joiner, 19), -1);
    // Slots count from 0, so the first joiner after the leader is in slot 1.
    EXPECT_EQ(Game().GetPortraitSlot(joiner.m_id), 1);
    // The purse goes to the party by message; the creature keeps nothing.
    const auto gold = Queued<CMessagePartyGold>();
    // Asserted, not just expected, because gold[0] is read next.
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(gold[0]->m_amount, 250);
    EXPECT_EQ(gold[0]->m_relative, 1);
    EXPECT_EQ(gold[0]->m_feedback, 1);
    EXPECT_EQ(joiner.m_baseStats.m_gold, 0u);
    EXPECT_EQ(joiner.m_derivedStats.m_gold, 0);
    EXPECT_EQ(std::string(joiner.m_baseStats.m_portraitLarge, 5), "COMPM");
    EXPECT_EQ(joiner.m_baseStats.m_reputation, 100);
    EXPECT_EQ(joiner.m_nLastRestTime, 777u);
    EXPECT_EQ(joiner.m_statistics.m_nJoinPartyTime, 777u);
    EXPECT_EQ(joiner.m_creatureFlags & 0x8000, 0x8000u);
    // The type is held in three places and all must agree. The start type matters beyond joining,
    // since it decides what the creature becomes when it leaves.
    for (uint8_t ea : {joiner.GetAIType().m_ea, joiner.m_liveType.m_ea, joiner.m_startType.m_ea})
        EXPECT_EQ(ea, 2);
    EXPECT_EQ(ScriptOf(joiner, 4), CString("COMPAI"));
    EXPECT_EQ(ScriptOf(joiner, 7), CString("DPLAYER3"));
    EXPECT_EQ(joiner.m_dialog, CResRef("COMPJ"));
    ASSERT_NE(joiner.m_pDreamScript, nullptr);
    EXPECT_EQ(joiner.m_pDreamScript->m_resRef, CResRef("COMPD"));
    EXPECT_EQ(Local(joiner, "HasBeenInParty"), 1);
    EXPECT_EQ(Game().m_nReputation, 55) << "the change byte is added";
    // The new member is told as well, after those already in the party.
    EXPECT_EQ(TriggerTargets(4), (std::vector<int32_t>{party[0]->m_id, joiner.m_id}));
    EXPECT_EQ(Queued<CMessageVisibilityMapMove>().size(), 1u);
    EXPECT_TRUE(Game().m_group.Contains(joiner.m_id)) << "selected";
}

TEST_F(CGameSpritePartyActionsTest, ACompanionWithoutTableRowsGetsTheDefaults)
{
    Party(1);
    CGameSprite& joiner = Companion("Stray", CPoint(8, 8));
    EXPECT_EQ(Run(joiner, 19), -1);
    EXPECT_EQ(ScriptOf(joiner, 4), CString("DEFAULT"));
    EXPECT_EQ(ScriptOf(joiner, 7), CString("DPLAYER2"));
    EXPECT_EQ(joiner.m_dialog, CResRef("MULTIG"));
    EXPECT_EQ(joiner.m_pDreamScript, nullptr);
}

TEST_F(CGameSpritePartyActionsTest, AMemberOrACreatureInNoAreaIsRefused)
{
    const std::vector<CGameSprite*> party = Party(2);
    CGameSprite& member = *party[1];
    // The name gives this member the COMP row. strncpy fills the rest of the field with zeros, so
    // nothing of a longer old name remains.
    strncpy(member.m_scriptName, "Comp", sizeof member.m_scriptName);
    member.m_dialog = CResRef("INPARTY");
    // The step is refused, yet the dialog is still switched from INPARTY to COMPJ.
    EXPECT_EQ(Run(member, 19), -2);
    EXPECT_EQ(member.m_dialog, CResRef("COMPJ")) << "talking to it shows the join dialog again";

    CGameSprite& outside = Companion("Stray", CPoint(8, 8));
    outside.RemoveFromArea();
    EXPECT_EQ(Run(outside, 19), -2);
    EXPECT_EQ(Game().GetPortraitSlot(outside.m_id), -1);
}

TEST_F(CGameSpritePartyActionsTest, TheSeventhJoinerWaitsInThePickerWithoutGoldQuickItemsOrSelection)
{
    const std::vector<CGameSprite*> party = Party(6);
    CGameSprite& joiner = Companion("Comp", CPoint(8, 8));
    Equip(joiner, 15, "SURE");
    // 99 is a marker: rebuilding the quick items from the equipped weapon would overwrite it.
    joiner.m_quickItems[0].m_nSlot = 99;
    Game().m_group.RemoveAll();
    Drain();

    // Waiting counts as success: the step returns -1 although the creature gets no portrait slot.
    EXPECT_EQ(Run(joiner, 19), -1);
    EXPECT_EQ(Game().GetPortraitSlot(joiner.m_id), -1);
    ASSERT_EQ(Game().m_characterOverflow.GetSize(), 1);
    // The list stores creature ids in pointer-sized entries, hence the cast back through intptr_t.
    EXPECT_EQ(int32_t(reinterpret_cast<intptr_t>(Game().m_characterOverflow.GetAt(0))), joiner.m_id);
    EXPECT_EQ(ScriptOf(joiner, 4), CString("COMPAI"));
    EXPECT_EQ(joiner.m_dialog, CResRef("COMPJ"));
    ASSERT_NE(joiner.m_pDreamScript, nullptr);
    EXPECT_EQ(Local(joiner, "HasBeenInParty"), 1);
    // One for each of the six members and none for the joiner, whereas a full join also sends the
    // trigger to the joiner itself.
    EXPECT_EQ(TriggerTargets(4).size(), 6u);
    EXPECT_TRUE(Queued<CMessagePartyGold>().empty());
    EXPECT_EQ(joiner.m_baseStats.m_gold, 250u);
    EXPECT_EQ(joiner.m_quickItems[0].m_nSlot, 99) << "quick items untouched";
    EXPECT_FALSE(Game().m_group.Contains(joiner.m_id));
}

TEST_F(CGameSpritePartyActionsTest, OnlyTheGlobalJoinTakesTheScriptNameFromAnEarlierCreature)
{
    Party(1);
    // Both actions make the joiner global; only 382 also ends the global state of the earlier
    // creature with the same script name.
    for (const int16_t action : {int16_t(19), int16_t(382)}) {
        SCOPED_TRACE(action);
        CGameSprite& earlier = Companion("Twin", CPoint(3, 12));
        earlier.MakeGlobal(0);
        CGameSprite& joiner = Companion("Twin", CPoint(6, 12));
        EXPECT_EQ(Run(joiner, action), -1);
        EXPECT_EQ(joiner.m_bGlobal, 1);
        EXPECT_EQ(earlier.m_bGlobal, action == 382 ? 0 : 1);
        // Frees the slot, so that the second pass also starts with a party of one.
        Game().RemoveCharacterFromParty(joiner.m_id, nullptr, 0);
    }
}

TEST_F(CGameSpritePartyActionsTest, AFallenMemberIsLaidBesideTheLeaderUpToMinusNine)
{
    // The leader stands by a wall; the member fell far away.
    for (const int16_t hitPoints : {int16_t(-9), int16_t(0), int16_t(-10), int16_t(3)}) {
        SCOPED_TRACE(hitPoints);
        const std::vector<CGameSprite*> party = Party(2);
        CGameSprite& leader = *party[0];
        CGameSprite& fallen = *party[1];
        fallen.m_baseStats.m_hitPoints = hitPoints;
        const CPoint before = fallen.m_position;
        // 7 is a marker: it must become 9 when the member is laid down and stay 7 when it is not.
        fallen.m_nSequence = 7;
        Run(fallen, 21);
        // The values sit around both ends of the range: -9 and 0 are laid, -10 and 3 are left
        // alone.
        const bool laid = hitPoints >= -9 && hitPoints <= 0;
        if (laid) {
            EXPECT_EQ(fallen.m_area, leader.m_area);
            // A search cell is 16 by 12, so remainders of 8 and 6 mean the exact centre of a cell.
            // The limits of 32 and 24 below are two cells each way.
            EXPECT_EQ(fallen.m_position.x % 16, 8);
            EXPECT_EQ(fallen.m_position.y % 12, 6);
            EXPECT_LE(std::abs(fallen.m_position.x - leader.m_position.x), 32);
            EXPECT_LE(std::abs(fallen.m_position.y - leader.m_position.y), 24);
            EXPECT_EQ(fallen.m_nSequence, 9);
            EXPECT_EQ(fallen.m_nDirection, fallen.GetDirectionTo(leader.m_position));
        } else {
            EXPECT_EQ(fallen.m_position, before);
            EXPECT_EQ(fallen.m_nSequence, 7);
        }
        // Party adds m_attacker again in the next pass, and the next fighter is placed on the cell
        // this one started from.
        Game().RemoveCharacterFromParty(leader.m_id, nullptr, 0);
        fallen.RemoveFromArea();
    }
}

TEST_F(CGameSpritePartyActionsTest, LeavingSetsAllegianceDialogAndScriptsByTheStartType)
{
    // Start type 2 becomes 128, with the dialog replaced and WTASIGHT at level 6. Start type 253
    // becomes 255 and keeps both its dialog and its own script, even though "Comp" has a row.
    const struct {
        const char* scriptName;
        uint8_t startEA;
        uint8_t ea;
        const char* dialog;
        const char* sightScript;
    } cases[] = {
        {"Comp", 2, 128, "COMPP", "WTASIGHT"},
        {"Stray", 2, 128, "MULTIJ", "WTASIGHT"},
        {"Comp", 253, 255, "KEPT", "MINE6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scriptName);
        const std::vector<CGameSprite*> party = Party(2);
        CGameSprite& leaves = *party[1];
        strncpy(leaves.m_scriptName, c.scriptName, sizeof leaves.m_scriptName);
        leaves.m_startType.m_ea = c.startEA;
        leaves.m_dialog = CResRef("KEPT");
        // A known script at level 6 shows whether leaving replaces it or keeps it.
        leaves.SetScript(6, new CAIScript(CResRef("MINE6"), false));
        Drain();
        EXPECT_EQ(Run(leaves, 21), -1);
        for (uint8_t ea : {leaves.GetAIType().m_ea, leaves.m_liveType.m_ea, leaves.m_startType.m_ea})
            EXPECT_EQ(ea, c.ea);
        EXPECT_EQ(leaves.m_dialog, CResRef(c.dialog));
        EXPECT_EQ(ScriptOf(leaves, 6), CString(c.sightScript));
        // Only the member who remains is told; the leaver gets no trigger.
        EXPECT_EQ(TriggerTargets(5), (std::vector<int32_t>{party[0]->m_id}));
        Game().RemoveCharacterFromParty(party[0]->m_id, nullptr, 0);
    }
    // A global creature outside the party changes only its allegiance.
    CGameSprite& global = Companion("Comp", CPoint(8, 8));
    Game().AddGlobalCreature(global.m_id);
    global.m_dialog = CResRef("KEPT");
    EXPECT_EQ(Run(global, 21), -1);
    EXPECT_EQ(global.m_liveType.m_ea, 128);
    EXPECT_EQ(global.m_dialog, CResRef("KEPT"));
}

TEST_F(CGameSpritePartyActionsTest, ItemsThePartyKeepsGoToTheLeaderByMessageButNotFromTheFist)
{
    const std::vector<CGameSprite*> party = Party(2);
    CGameSprite& leaves = *party[1];
    // The same item goes into slots 10 and 20, but only the one in 20 may move. Slot 10 is the
    // fist, which is skipped.
    Equip(leaves, 10, "PLOT");
    Equip(leaves, 20, "PLOT");
    Equip(leaves, 21, "SURE");
    Drain();
    Run(leaves, 21);
    const auto added = Queued<CMessageAddItem>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->m_targetId, party[0]->m_id);
    EXPECT_EQ(added[0]->m_callerId, leaves.m_id);
    EXPECT_EQ(std::string(added[0]->m_item.m_itemId, 4), "PLOT");
    // The transfer is a pair of messages: one adds the item to the leader, the other empties the
    // leaver's slot. Either one alone would duplicate or lose the item.
    const auto removed = Queued<CMessageRemoveItem>();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->m_slot, 20);
    EXPECT_EQ(removed[0]->m_targetId, leaves.m_id);
}

TEST_F(CGameSpritePartyActionsTest, WaitingJoinersAreAdmittedInOrderUntilTheSlotsRunOut)
{
    const std::vector<CGameSprite*> party = Party(6);
    CGameSprite& first = Companion("Comp", CPoint(2, 12));
    CGameSprite& second = Companion("Stray", CPoint(6, 12));
    EXPECT_EQ(Run(first, 19), -1);
    EXPECT_EQ(Run(second, 19), -1);
    ASSERT_EQ(Game().m_characterOverflow.GetSize(), 2);
    // With the selection emptied, finding the first joiner in it later proves that the admission
    // selected it.
    Game().m_group.RemoveAll();
    Drain();

    // The departure itself admits the waiting creature: slot 5 becomes free and the first in the
    // list takes it within the same step.
    EXPECT_EQ(Run(*party[5], 21), -1);
    EXPECT_EQ(Game().GetPortraitSlot(first.m_id), 5);
    EXPECT_TRUE(Game().m_group.Contains(first.m_id)) << "the admitted joiner is selected";
    EXPECT_EQ(first.m_statistics.m_bWithParty, 1u);
    ASSERT_EQ(Game().m_characterOverflow.GetSize(), 1);
    EXPECT_EQ(int32_t(reinterpret_cast<intptr_t>(Game().m_characterOverflow.GetAt(0))), second.m_id)
        << "no room: it waits for the next departure";
    EXPECT_EQ(Game().GetPortraitSlot(second.m_id), -1);
}

TEST_F(CGameSpritePartyActionsTest, AnotherScreenShowingTheLeaverShowsTheLeaderInstead)
{
    for (const int32_t shown : {1, 2}) {
        SCOPED_TRACE(shown);
        const std::vector<CGameSprite*> party = Party(3);
        CScreenJournal* journal = m_app->m_pScreenJournal;
        ASSERT_NE(journal, nullptr);
        // The journal has to be the active screen while the member leaves; the world screen is
        // selected again before the next pass.
        m_app->SelectEngine(journal);
        journal->m_nSelectedCharacter = shown;
        Run(*party[1], 21);
        EXPECT_EQ(journal->m_nSelectedCharacter, shown == 1 ? 0 : 2) << "another member's page stays";
        m_app->SelectEngine(m_app->m_pScreenWorld);
        for (CGameSprite* member : party)
            Game().RemoveCharacterFromParty(member->m_id, nullptr, 0);
    }
}

TEST_F(CGameSpritePartyActionsTest, ACreatureToldToJoinTwiceWhileWaitingWaitsOnce)
{
    Party(6);
    CGameSprite& joiner = Companion("Comp", CPoint(8, 8));
    EXPECT_EQ(Run(joiner, 19), -1);
    // The repeated order also returns -1, but must not add a second entry.
    EXPECT_EQ(Run(joiner, 19), -1);
    EXPECT_EQ(Game().m_characterOverflow.GetSize(), 1);
    EXPECT_EQ(Game().GetCharacterOverflowCount(), 1);
}

// The party counts who stands in each area through the members' own map
// messages. The member that empties an area by leaving hands the selection
// to the leader; one leaving an area where another member stays does not.
TEST_F(CGameSpritePartyActionsTest, TheLastMemberLeavingAnAreaSelectsTheLeader)
{
    CGameArea& elsewhere = Area(std::vector<std::string>(16, std::string(24, '.')));
    // The party's own area is the visible one, so the joiners leave from an area that is not on
    // view.
    Game().SetVisibleAreaIndex(m_area->m_areaSlot);
    const std::vector<CGameSprite*> party = Party(1);
    CGameSprite& leader = *party[0];
    for (const bool alone : {true, false}) {
        SCOPED_TRACE(alone);
        std::vector<CGameSprite*> joiners;
        for (int i = 0; i < (alone ? 1 : 2); ++i) {
            CGameSprite& joiner = Companion("Comp", CPoint(8 + i, 8));
            // Companion has already placed the creature in the fixture's area, so it must come out
            // before it is placed elsewhere.
            joiner.RemoveFromArea();
            Place(joiner, elsewhere, SearchCellCentre(CPoint(4 + 2 * i, 4)));
            EXPECT_EQ(Run(joiner, 19), -1);
            joiners.push_back(&joiner);
        }
        // The count changes only when the queued map messages are processed.
        m_app->m_router.ProcessMessages();
        ASSERT_EQ(elsewhere.m_nPartyCount, joiners.size()) << "each joiner is counted where it stands";
        // Joining selects the joiner, so the selection is cleared to show what the departure alone
        // does.
        Game().UnselectAll();
        ASSERT_FALSE(Game().m_group.Contains(leader.m_id));

        EXPECT_EQ(Run(*joiners[0], 21), -1);
        // The count drops during the step, with no message processing in between: from 1 to 0 when
        // alone, from 2 to 1 otherwise.
        EXPECT_EQ(elsewhere.m_nPartyCount, joiners.size() - 1);
        EXPECT_EQ(Game().m_group.Contains(leader.m_id), alone);
        EXPECT_EQ(leader.m_bSelected != 0, alone);
        Drain();
        for (CGameSprite* joiner : joiners) {
            Game().RemoveCharacterFromParty(joiner->m_id, nullptr, 0);
            joiner->RemoveFromArea();
        }
        // The clean-up above processes no messages, so the count is reset by hand for the next
        // pass.
        elsewhere.m_nPartyCount = 0;
    }
}
