// Selection and the world view through the application's game object: taps
// on creatures and portraits, select-all, the action bar's layout for the
// selection, centring the view and the portraits this machine controls.

#include "tarvon/ui/CVasButtonArray.h"
#include "tests/tarvon/game/PartyTestFixture.h"

namespace {

// An object under the pointer that notes where it was clicked.
class ClickedObject : public CGameObject {
public:
    // Notes the point exactly as handed over. The portrait test uses it to see that the object
    // receives its own position.
    void OnLeftClick(const CPoint& point) override { m_clicks.push_back(point); }
    std::vector<CPoint> m_clicks;
};

// Provides two areas: one visible and active, the other loaded in the next slot but not shown.
// Selecting, tapping and centring behave differently depending on which one a creature stands in.
class CVasGameSelectionTest : public PartyTestFixture {
protected:
    void SetUp() override
    {
        PartyTestFixture::SetUp();
        m_here = PutArea(0, "AR0100");
        m_there = PutArea(1, "AR0200");
        m_game->SetVisibleAreaIndex(0);
        // Activation sets m_settleCountdown to 8 and deactivation sets it to 0. The tests read
        // that counter to learn which area was switched on or off.
        m_here->OnActivation();
    }
    // Puts every creature at the same point, so the tests that care about position set it
    // afterwards.
    CGameSprite* Placed(CGameArea* area, uint8_t cls = 2)
    {
        CGameSprite* creature = AddCreature();
        creature->m_aiObjectType.m_class = cls;
        creature->AddToArea(area, CPoint(400, 300), 0, 0);
        return creature;
    }
    // Sets both keys on each call, so a key left out of the next call counts as released.
    void Keys(bool shift, bool ctrl)
    {
        m_world->m_bShiftDown = shift;
        m_world->m_bCtrlDown = ctrl;
    }
    CGameArea* m_here = nullptr;
    CGameArea* m_there = nullptr;
};

TEST_F(CVasGameSelectionTest, TappingASelectedMemberUnselectsItUnlessShiftIsHeld)
{
    CGameSprite* a = Placed(m_here);
    SetParty({a});
    a->Select();
    Keys(true, false);
    // The second argument asks for the selection voice, category 20. The result tells whether the
    // id was one the game handles, not whether the creature ended up selected: the tap below that
    // unselects returns 1 as well.
    EXPECT_EQ(m_game->SelectCharacter(a->m_id, 0), 1);
    EXPECT_EQ(a->m_bSelected, 1);
    Keys(false, false);
    EXPECT_EQ(m_game->SelectCharacter(a->m_id, 1), 1);
    EXPECT_EQ(a->m_bSelected, 0);
    EXPECT_EQ(m_game->m_group.GetCount(), 0);
    // The selection voice speaks even when the tap unselects.
    EXPECT_EQ(a->m_nLastSoundCategory, 20);
    EXPECT_EQ(m_game->SelectCharacter(a->m_id, 0), 1);
    EXPECT_EQ(a->m_bSelected, 1);

    // Neither a member, nor kept, nor resolving: nothing.
    CGameSprite* stranger = Placed(m_here);
    // The creature exists and stands in the visible area, but it is on none of the game's lists.
    // The familiar after it is the reverse: listed, but its id does not resolve. Both give 0.
    EXPECT_EQ(m_game->SelectCharacter(stranger->m_id, 0), 0);
    m_game->m_lstFamiliars.AddTail(Element(0x07000001));
    EXPECT_EQ(m_game->SelectCharacter(0x07000001, 0), 0);
}

TEST_F(CVasGameSelectionTest, AMemberElsewhereIsSelectedOnlyWithNothingSelectedAndTakesTheView)
{
    CGameSprite* a = Placed(m_here);
    CGameSprite* away = Placed(m_there);
    SetParty({a, away});
    a->Select();
    // A target picked in the old area, set so that the switch of view can be seen to clear it.
    m_here->m_nPickedId = a->m_id;
    m_here->m_bPickedTarget = 1;
    // With another member selected, the tap on the absent one changes neither the selection nor
    // the view. It still counts as handled, and the voice still speaks.
    EXPECT_EQ(m_game->SelectCharacter(away->m_id, 1), 1);
    EXPECT_EQ(away->m_bSelected, 0);
    EXPECT_EQ(away->m_nLastSoundCategory, 20);
    EXPECT_EQ(m_game->GetVisibleArea(), m_here);

    a->Unselect();
    // With nothing selected the same tap goes through. The view moves to the member's area, the
    // old area drops its picked target and is switched off, and the new one is switched on.
    EXPECT_EQ(m_game->SelectCharacter(away->m_id, 0), 1);
    EXPECT_EQ(away->m_bSelected, 1);
    EXPECT_EQ(m_game->GetVisibleArea(), m_there);
    EXPECT_EQ(m_here->m_nPickedId, -1);
    EXPECT_EQ(m_here->m_bPickedTarget, 0);
    EXPECT_EQ(m_here->m_settleCountdown, 0); // deactivated
    EXPECT_EQ(m_there->m_settleCountdown, 8); // activated

    // A creature another machine controls is never selected here.
    JoinSession(true);
    CGameSprite* theirs = Placed(m_there);
    theirs->m_controllerPlayer = 2;
    m_game->m_lstGlobalCreatures.AddTail(Element(theirs->m_id));
    // Being on the global list is enough for the result 1, but the creature belongs to player 2
    // while this machine is player 1. It is neither selected nor heard.
    EXPECT_EQ(m_game->SelectCharacter(theirs->m_id, 1), 1);
    EXPECT_EQ(theirs->m_bSelected, 0);
    EXPECT_EQ(theirs->m_nSoundRequests, 0);
}

TEST_F(CVasGameSelectionTest, SelectAllTakesWhatIsHereAndDropsWhatIsElsewhere)
{
    CGameSprite* member = Placed(m_here);
    CGameSprite* memberAway = Placed(m_there);
    CGameSprite* hostile = Placed(m_here);
    hostile->m_aiObjectType.m_ea = 255; // not controllable
    CGameSprite* familiar = Placed(m_here);
    CGameSprite* familiarAway = Placed(m_there);
    CGameSprite* global = Placed(m_here);
    SetParty({member, memberAway, hostile});
    m_game->m_lstFamiliars.AddTail(Element(familiar->m_id));
    m_game->m_lstFamiliars.AddTail(Element(familiarAway->m_id));
    m_game->m_lstGlobalCreatures.AddTail(Element(global->m_id));
    // Both absent creatures start out selected; otherwise the test could not tell being dropped
    // from never having been taken.
    memberAway->Select();
    familiarAway->Select();

    EXPECT_EQ(m_game->SelectAll(1), 1);
    for (CGameSprite* selected : {member, familiar, global})
        EXPECT_EQ(selected->m_bSelected, 1);
    for (CGameSprite* unselected : {memberAway, hostile, familiarAway})
        EXPECT_EQ(unselected->m_bSelected, 0);
    // Three remain: the member, the familiar and the global creature that are here. The party
    // member with allegiance 255 is left out although it stands in the same area.
    EXPECT_EQ(m_game->m_group.GetCount(), 3);
    // The first member here speaks, once.
    EXPECT_EQ(member->m_nLastSoundCategory, 20);
    EXPECT_EQ(familiar->m_nSoundRequests + global->m_nSoundRequests, 0);
    EXPECT_EQ(m_game->m_cButtonArray.m_nState, CVasButtonArray::kStateGroup);

    // With Shift, a selected familiar here is let go; members stay.
    Keys(true, false);
    EXPECT_EQ(m_game->SelectAll(0), 1);
    EXPECT_EQ(familiar->m_bSelected, 0);
    EXPECT_EQ(global->m_bSelected, 0);
    EXPECT_EQ(member->m_bSelected, 1);

    // With Ctrl nothing counts as here: members in the view stay as they are
    // when selected, the rest are taken in view and dropped elsewhere.
    Keys(false, true);
    memberAway->Select();
    // Before this call the two members are selected and the familiar is not. Afterwards both
    // members are unselected and the familiar is selected.
    EXPECT_EQ(m_game->SelectAll(0), 1);
    EXPECT_EQ(member->m_bSelected, 0);
    EXPECT_EQ(memberAway->m_bSelected, 0);
    EXPECT_EQ(familiar->m_bSelected, 1);
}

TEST_F(CVasGameSelectionTest, APortraitTapSelectsAMemberOrShowsAnotherPlayersArea)
{
    CGameSprite* a = Placed(m_here);
    CGameSprite* b = Placed(m_here);
    CGameSprite* theirs = Placed(m_here);
    SetParty({a, b, theirs});
    a->Select();
    // A plain tap replaces the selection, so the first member is let go. With Shift held, as
    // below, the tap adds to it.
    m_game->SelectPortrait(1);
    EXPECT_EQ(a->m_bSelected, 0);
    EXPECT_EQ(b->m_bSelected, 1);
    EXPECT_EQ(b->m_nLastSoundCategory, 20);
    Keys(true, false);
    m_game->SelectPortrait(0);
    EXPECT_EQ(a->m_bSelected, 1);
    EXPECT_EQ(b->m_bSelected, 1);
    Keys(false, false);

    // Unseen members and slots outside the party do nothing.
    b->m_subclassCounter = 0;
    // Slot 1 holds the member just made unseen, slot 3 is empty, and 6 and -1 lie outside the six
    // slots. The selection must still hold both members afterwards.
    for (int slot : {1, 3, 6, -1})
        m_game->SelectPortrait(slot);
    EXPECT_EQ(m_game->m_group.GetCount(), 2);

    JoinSession(true);
    a->m_controllerPlayer = 1;
    theirs->m_controllerPlayer = 2;
    // Set to 0 by hand because the area is already active. The 8 found afterwards can then only
    // come from a new activation.
    m_here->m_settleCountdown = 0;
    m_game->SelectPortrait(2);
    EXPECT_EQ(m_game->m_group.GetCount(), 0);
    EXPECT_EQ(theirs->m_bSelected, 0);
    // Shown again although it already was the visible area.
    EXPECT_EQ(m_here->m_settleCountdown, 8);
    EXPECT_EQ(m_game->GetVisibleArea(), m_here);
    // Bit 0 is the first member, the one given to player 1 here.
    EXPECT_EQ(m_game->GetLocalPortraitMask(), 0x1);
}

TEST_F(CVasGameSelectionTest, APortraitTapGoesToTheObjectUnderThePointer)
{
    CGameSprite* a = Placed(m_here);
    SetParty({a});
    auto* object = new ClickedObject;
    uint32_t id = 0;
    m_game->m_objectRegistry.Add(&id, object, 0);
    // The registry assigns the id, so the object can learn it only after Add, and the picked
    // target below depends on it.
    object->m_id = int32_t(id);
    object->AddToArea(m_here, CPoint(70, 80), 0, 0);
    m_here->m_nPickedId = object->m_id;

    // The pointer's target comes first: the object gets the click, and the member whose portrait
    // was tapped is not selected.
    m_game->SelectPortrait(0);
    EXPECT_EQ(object->m_clicks, std::vector<CPoint>{CPoint(70, 80)});
    EXPECT_EQ(a->m_bSelected, 0);

    // Targeting the ground: a seen creature under the pointer is a ground
    // tap, which starts with forgetting the last order point.
    m_game->m_nActionMode = 1;
    // A marker value. If a tap is taken as an order on the ground it becomes (-1, -1); if not, it
    // stays as it is.
    m_game->m_lastOrderPoint = CPoint(5, 5);
    m_game->SelectPortrait(0);
    EXPECT_EQ(m_game->m_lastOrderPoint, CPoint(5, 5)); // an object has no seen counter
    m_here->m_nPickedId = a->m_id;
    m_game->SelectPortrait(0);
    EXPECT_EQ(m_game->m_lastOrderPoint, CPoint(-1, -1));
    EXPECT_EQ(a->m_bSelected, 0);

    // A picked id that no longer resolves does not make the tap fall back to selecting the
    // portrait's member.
    m_here->m_nPickedId = 0x07000001;
    m_game->SelectPortrait(0);
    EXPECT_EQ(a->m_bSelected, 0);
    // Taken out of the registry first, so that no lookup by id can return the freed object.
    m_game->m_objectRegistry.Delete(id);
    delete object;
}

TEST_F(CVasGameSelectionTest, TheActionBarFollowsTheSelection)
{
    // Several classes have a bar of their own number. Class 19 shares bar 1, 210 gets the empty
    // state 0, and 22 and 0 on either side of the known classes fall to 112.
    struct Case {
        uint8_t cls;
        int state;
    } cases[] = {{1, 1}, {18, 18}, {20, 20}, {21, 21}, {19, 1}, {210, 0}, {22, 112}, {0, 112}};
    CGameSprite* creature = Placed(m_here);
    SetParty({creature});
    creature->Select();
    for (const Case& c : cases) {
        creature->m_aiObjectType.m_class = c.cls;
        // Both values are made stale before each update, so the zeros below show that every update
        // resets them.
        m_game->m_nActionMode = 3;
        m_world->m_bContainerOpen = 1;
        m_game->UpdateButtonArrayForSelection();
        EXPECT_EQ(m_game->m_cButtonArray.m_nState, c.state) << int(c.cls);
        EXPECT_EQ(m_game->m_nActionMode, 0);
        EXPECT_EQ(m_world->m_bContainerOpen, 0);
    }
    // A fighter-thief (9) dual-classed from thief to fighter (flag 0x40)
    // shows the fighter's bar while its former class is not active again.
    creature->m_aiObjectType.m_class = 9;
    creature->m_creatureFlags = 0x40;
    m_game->UpdateButtonArrayForSelection();
    EXPECT_EQ(m_game->m_cButtonArray.m_nState, 2);
    // Fighter level 10 is now above thief level 5, so the former class is active again and the
    // combined bar 9 replaces the fighter's bar 2.
    creature->m_derivedStats.SetClassLevel(9, 2, 10);
    creature->m_derivedStats.SetClassLevel(9, 4, 5);
    m_game->UpdateButtonArrayForSelection();
    EXPECT_EQ(m_game->m_cButtonArray.m_nState, 9);

    CGameSprite* second = Placed(m_here);
    second->Select();
    m_game->UpdateButtonArrayForSelection();
    // With two creatures selected the classes no longer matter; the group gets bar 109.
    EXPECT_EQ(m_game->m_cButtonArray.m_nState, 109);
    m_game->UnselectAll();
    m_game->UpdateButtonArrayForSelection();
    EXPECT_EQ(m_game->m_cButtonArray.m_nState, 0);

    // A lone selection that no longer resolves: state 0, the panel stays.
    m_game->m_group.Add(0x07000001);
    m_world->m_bContainerOpen = 1;
    m_game->UpdateButtonArrayForSelection();
    EXPECT_EQ(m_game->m_cButtonArray.m_nState, 0);
    EXPECT_EQ(m_world->m_bContainerOpen, 1);
}

TEST_F(CVasGameSelectionTest, TheViewCentresOnTheLeaderOrAPortraitsMember)
{
    CAreaView& view = m_here->m_view;
    view.SetAreaSize(40, 40);
    // Centring subtracts half of this size, so the test stops here if the viewport is not
    // accepted.
    ASSERT_EQ(view.InitViewport(CRect(0, 0, 801, 601)), 1);
    ASSERT_EQ(view.SetViewRect(CRect(0, 0, 801, 601)), 1);
    CGameSprite* leader = Placed(m_here);
    leader->m_position = CPoint(1000, 900);
    CGameSprite* other = Placed(m_here);
    other->m_position = CPoint(1200, 1100);
    SetParty({leader, other});
    leader->Select();
    other->Select();

    m_game->CenterOnGroupLeader();
    // Half of 801 by 601 in whole numbers is 400 by 300, which puts the leader at (1000, 900) in
    // the middle. The smooth position holds the same value scaled by 10000, and must follow the
    // jump.
    EXPECT_EQ(view.GetViewPosition(), CPoint(1000 - 400, 900 - 300));
    EXPECT_EQ(view.m_nSmoothX, 600 * 10000);
    m_game->CenterOnCharacter(1);
    EXPECT_EQ(view.GetViewPosition(), CPoint(800, 800));
    // Once unseen, this member can no longer draw the view. The first call goes back to the leader
    // at (600, 600), and the calls for slot 1 and slot -1 must leave it there.
    other->m_subclassCounter = 0;
    m_game->CenterOnCharacter(0);
    m_game->CenterOnCharacter(1);
    m_game->CenterOnCharacter(-1);
    EXPECT_EQ(view.GetViewPosition(), CPoint(600, 600));
}

TEST_F(CVasGameSelectionTest, TheWorldScreenSwitchesTheVisibleAreaOnAndOff)
{
    // An action mode left pending, so that the 0 after activation shows that switching the area on
    // cancels it.
    m_game->m_nActionMode = 2;
    m_game->m_cButtonArray.SetState(109);
    m_game->m_cButtonArray.SetState(2);
    m_game->DeactivateVisibleArea();
    EXPECT_EQ(m_here->m_settleCountdown, 0);
    m_game->ActivateVisibleArea();
    EXPECT_EQ(m_here->m_settleCountdown, 8);
    EXPECT_EQ(m_game->m_nActionMode, 0);
    m_game->SetVisibleAreaIndex(5); // an empty slot
    m_game->DeactivateVisibleArea();
    m_game->ActivateVisibleArea();
}

TEST_F(CVasGameSelectionTest, OnlyMembersControlledHereAreInThePortraitMask)
{
    CGameSprite* a = Placed(m_here);
    CGameSprite* b = Placed(m_here);
    CGameSprite* c = Placed(m_there);
    SetParty({a, b, c});
    // A filled slot whose id does not resolve; its bit 3 must stay clear in the mask.
    m_game->m_characterPortraits[3] = 0x07000001;
    EXPECT_EQ(m_game->GetLocalPortraitMask(), 0x7);
    JoinSession(false);
    a->m_controllerPlayer = 1;
    b->m_controllerPlayer = 2;
    c->m_controllerPlayer = 2;
    // As a client this machine is player 2, which leaves bits 1 and 2. The third member counts
    // although it stands in the other area.
    EXPECT_EQ(m_game->GetLocalPortraitMask(), 0x6);
}

} // namespace
