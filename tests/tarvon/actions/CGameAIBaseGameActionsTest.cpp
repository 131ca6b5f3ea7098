// Actions on the game as a whole, through the real dispatcher of an object
// in a data-kit area: the clock, reputation, journal, saved party
// locations, cut-scene mode, the interface and zoom, saving, leaving, the
// end of the game and the settings that travel as messages.

#include "pellix/settings/PellixSettings.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/screens/CGameJournal.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuItems.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"

#include <string>
#include <vector>

namespace {

// A day of 24 hours at 4500 ticks each, 108000 ticks, so hour 5 of any day falls on tick 22500
// after the modulus.
constexpr uint32_t kDayTicks = 24 * 4500;

// Run drives one action through m_plain, Only picks out the message it queued, and LastSave and
// JournalRefs turn stored state into values that compare in one line. What an action does not post
// is read straight from the game, the area view or the screens.
class CGameAIBaseGameActionsTest : public ObjectActionTest {
protected:
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        StartObjects();
    }
    // The queue is emptied before the step, so whatever a test reads afterwards was posted by this
    // action and not by an earlier Run. Each call hands over a fresh action; tests that need a
    // second step, or the action's fields afterwards, set m_curAction themselves.
    int16_t Run(int16_t id, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0)
    {
        m_app->m_router.DiscardMessages();
        return Step(*m_plain, Act(id, p1, p2, p3));
    }
    // The count is checked with EXPECT because ASSERT works only in functions returning void. With
    // no match the result is null, with several it is the first, and reading leaves the message in
    // the queue.
    template <class T>
    T* Only()
    {
        const std::vector<T*> found = Queued<T>();
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found[0];
    }
    // An empty string stands for both a cleared and an absent entry, since the default passed in
    // is empty too.
    std::string LastSave() const
    {
        char text[64] = {};
        GetPrivateProfileString("Game Options", m_game->GetLastSaveKey().GetString(), "", text, sizeof text);
        return text;
    }
    // Folds each entry into one number, strref times ten plus type, in journal order: strref 500
    // with type 1 gives 5001. This stays unambiguous while types are below 10.
    std::vector<uint32_t> JournalRefs() const
    {
        std::vector<CGameJournalSavedEntry> records(m_game->m_journal.CountEntries());
        m_game->m_journal.Marshal(records.data());
        std::vector<uint32_t> refs;
        for (const CGameJournalSavedEntry& r : records)
            refs.push_back(r.m_strref * 10 + r.m_type);
        return refs;
    }
};

TEST_F(CGameAIBaseGameActionsTest, ClockAndReputation)
{
    CTimerWorld& clock = m_game->m_worldTime;
    // 66: on to hour param1 of the day.
    EXPECT_EQ(Run(66, 5), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(clock.GetCurrentTime() % kDayTicks, 22500u);
    // Taken after the jump to hour 5, so the two checks below measure 353 alone. At 15 ticks a
    // second, 10 seconds are 150 ticks and 100 seconds are 1500.
    const uint32_t before = clock.GetCurrentTime();
    // 353: param1 seconds, ignored under a minute and a bit.
    EXPECT_EQ(Run(353, 10), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(clock.GetCurrentTime(), before) << "150 ticks are under 901";
    EXPECT_EQ(Run(353, 100), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(clock.GetCurrentTime(), before + 1500);

    struct Case {
        int16_t id;
        int32_t param;
        int16_t start;
        int16_t expected;
    };
    // The parameter counts whole points and the stored value tenths. 163 adds to what is there: -2
    // takes 125 to 105, and 1 takes 100 to 110.
    const Case cases[] = {
        {162, 12, 95, 125}, // set to 12: the 5 tenths stay
        {162, 30, 95, 200}, // clamped by the game
        {163, -2, 125, 105},
        {163, 1, 100, 110},
    };
    for (const Case& c : cases) {
        m_game->m_nReputation = c.start;
        EXPECT_EQ(Run(c.id, c.param), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(m_game->m_nReputation, c.expected) << c.id << " " << c.param << " from " << c.start;
    }
}

TEST_F(CGameAIBaseGameActionsTest, JournalEntries)
{
    EXPECT_EQ(Run(173, 500, 1), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Run(173, 600, 0x10004), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(JournalRefs(), (std::vector<uint32_t>{5001, 6004})) << "type is the low 16 bits";
    // 235 changes the type of the entry with this strref from 1 to 2 in place; the other entry and
    // the order stay as they were.
    EXPECT_EQ(Run(235, 500), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(JournalRefs(), (std::vector<uint32_t>{5002, 6004})) << "the quest is done";
    EXPECT_EQ(Run(263, 600), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(JournalRefs(), (std::vector<uint32_t>{5002}));
}

TEST_F(CGameAIBaseGameActionsTest, CutScenesInterfaceAndZoom)
{
    // Set beforehand, so that the 0 below shows 121 clearing it.
    m_game->m_bCutSceneSkip = 1;
    EXPECT_EQ(Run(121), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_game->m_bCutSceneSkip, 0);
    CMessageCutSceneModeStatus* status = Only<CMessageCutSceneModeStatus>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->m_on, 1);
    EXPECT_EQ(status->m_callerId, m_plain->m_id);
    EXPECT_EQ(status->m_targetId, m_plain->m_id);

    m_area->m_view.SetZoomEnabled(0);
    EXPECT_EQ(Run(122), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_area->m_view.m_bZoomEnabled, 1) << "the visible area may zoom again";
    status = Only<CMessageCutSceneModeStatus>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->m_on, 0);

    // The flag is set although the step reports failure, so the result alone does not tell whether
    // 387 took effect.
    EXPECT_EQ(Run(387, 1), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(m_game->m_bCutSceneSkip, 1);
    EXPECT_EQ(Run(338, 1), CGameAIBase::STEP_FINISHED);
    ASSERT_NE(Only<CMessageCutSceneLite>(), nullptr);
    EXPECT_EQ(Queued<CMessageCutSceneLite>()[0]->m_on, 1);

    CScreenWorld* world = m_app->m_pScreenWorld;
    world->m_nFollowObjectId = m_door->m_id;
    EXPECT_EQ(Run(136), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(world->m_nFollowObjectId, -1);
    EXPECT_EQ(Run(286), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(uiIsGuiHidden());
    EXPECT_EQ(Run(287), CGameAIBase::STEP_FINISHED);
    EXPECT_FALSE(uiIsGuiHidden());

    // The parameter is the reverse of the flag: 1 turns zoom off, 0 turns it on.
    EXPECT_EQ(Run(412, 1), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_area->m_view.m_bZoomEnabled, 0);
    EXPECT_EQ(Run(412, 0), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_area->m_view.m_bZoomEnabled, 1);
    m_area->m_view.m_fZoom = 1.0f;
    EXPECT_EQ(Run(464), CGameAIBase::STEP_FINISHED);
    // Moved away from the value 464 saw, otherwise 465 could do nothing and the check would still
    // pass.
    m_area->m_view.m_fZoom = 1.25f;
    EXPECT_EQ(Run(465), CGameAIBase::STEP_FINISHED);
    EXPECT_FLOAT_EQ(m_area->m_view.m_fZoom, 1.0f) << "back to the saved zoom";
}

TEST_F(CGameAIBaseGameActionsTest, SettingsTravelAsMessages)
{
    // Run passes integers only and this action also needs a point, so it is built by hand and the
    // queue emptied here. Of 0x105 and 0x207 only 5 and 7 remain.
    CAIAction shake = Act(254, 30);
    shake.m_point = CPoint(0x105, 0x207);
    m_app->m_router.DiscardMessages();
    EXPECT_EQ(Step(*m_plain, shake), CGameAIBase::STEP_FINISHED);
    CMessageScreenShake* s = Only<CMessageScreenShake>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_duration, 30);
    EXPECT_EQ(s->m_x, 5) << "the point's low bytes";
    EXPECT_EQ(s->m_y, 7);
    EXPECT_EQ(s->m_force, 1);

    // 216 and 217 post the same message type and differ only in m_add.
    EXPECT_EQ(Run(216), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Only<CMessageFamiliarAdd>()->m_add, 1);
    EXPECT_EQ(Run(217), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Only<CMessageFamiliarAdd>()->m_add, 0);
    EXPECT_EQ(Run(299, 45), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Only<CMessageSetBanterBlockTime>()->m_time, 45);
    EXPECT_EQ(Run(300, 1), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Only<CMessageSetBanterBlockFlag>()->m_flag, 1);
    EXPECT_EQ(Run(312, 90), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Only<CMessageSetStateOverrideTime>()->m_time, 90);
    EXPECT_EQ(Run(313, 1), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Only<CMessageSetStateOverrideFlag>()->m_flag, 1);
    EXPECT_EQ(Run(371, 3, 4), CGameAIBase::STEP_FINISHED);
    CMessageResetMorale* morale = Only<CMessageResetMorale>();
    ASSERT_NE(morale, nullptr);
    EXPECT_EQ(morale->m_failure, 3);
    EXPECT_EQ(morale->m_level, 4);
    EXPECT_EQ(morale->m_callerId, m_plain->m_id);
}

TEST_F(CGameAIBaseGameActionsTest, SavedLocationsOutsideASession)
{
    // Nothing saved: the first step fails.
    EXPECT_EQ(Run(237), CGameAIBase::STEP_FAILED);

    CGameSprite* member = Standing(CPoint(60, 60));
    // The member goes into both the portrait and the character slot, making a party of one for 236
    // to record.
    m_game->m_characterPortraits[0] = m_game->m_characters[0] = member->m_id;
    m_game->m_nCharacters = 1;
    EXPECT_EQ(Run(236), CGameAIBase::STEP_FINISHED);
    ASSERT_EQ(m_game->m_lstSavedLocations.GetCount(), 1);
    // The party is sent back, then the signal step ends at once alone.
    m_plain->m_curAction = Act(237);
    EXPECT_EQ(m_plain->ExecuteAction(), CGameAIBase::STEP_BUSY);
    EXPECT_EQ(m_plain->m_curAction.m_int2, 1);
    EXPECT_EQ(m_plain->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    m_game->m_characterPortraits[0] = m_game->m_characters[0] = -1;
    m_game->m_nCharacters = 0;
}

TEST_F(CGameAIBaseGameActionsTest, SavingLeavingAndTheEnd)
{
    EXPECT_EQ(Run(190, 2), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Only<CMessageSaveGame>()->m_nSaveKind, 2);
    // With the flag on, slot 1 becomes 4, while 7 further down passes through unchanged; slot 2
    // above was sent as given with the flag off.
    m_game->m_bExpansionCampaign = 1;
    m_plain->m_curAction = Act(190, 1);
    m_app->m_router.DiscardMessages();
    EXPECT_EQ(m_plain->ExecuteAction(), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Only<CMessageSaveGame>()->m_nSaveKind, 4) << "the expansion's slots follow the main ones";
    EXPECT_EQ(m_plain->m_curAction.m_int1, 4) << "the action keeps the slot it used";
    EXPECT_EQ(Run(190, 7), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Only<CMessageSaveGame>()->m_nSaveKind, 7);
    m_game->m_bExpansionCampaign = 0;

    WritePrivateProfileString("Game Options", m_game->GetLastSaveKey().GetString(), "SAVE-01");
    EXPECT_EQ(LastSave(), "SAVE-01");
    // 0x101 has a low byte of 1 and keeps the entry; 0x200 is not zero as a whole but has a low
    // byte of 0 and clears it. Both report failure, so only the stored entry tells them apart.
    EXPECT_EQ(Run(406, 0x101), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(LastSave(), "SAVE-01") << "only a low byte of 0 clears it";
    EXPECT_EQ(Run(406, 0x200), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(LastSave(), "");

    // Starts from non-zero flags, so that 0 afterwards proves 366 wiped them.
    m_area->SetAreaFlags(0x15);
    EXPECT_EQ(Run(366, 2), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_area->GetAreaFlags(), 0u);
    EXPECT_EQ(m_app->m_pScreenWorld->m_nGameOverKind, 2);
    EXPECT_EQ(m_game->m_bGameOverStarted, 1);

    m_app->SelectEngine(m_app->m_pScreenWorld);
    m_app->m_pScreenStart->m_nEngineState = 0;
    EXPECT_EQ(Run(325), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenStart);
    EXPECT_EQ(m_app->m_pScreenStart->m_nEngineState, 3);
    // 325 left the start screen active; without going back to the world screen, the check after
    // 309 would hold even if it switched nothing.
    m_app->SelectEngine(m_app->m_pScreenWorld);
    EXPECT_EQ(Run(309), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenStart);
    EXPECT_EQ(m_app->m_pScreenStart->m_bSplashRequested, 1);
}

} // namespace
