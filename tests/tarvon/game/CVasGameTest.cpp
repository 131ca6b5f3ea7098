/*
 * Runs the game object's construction, teardown, party and area lookups, progress reports, game
 * over sequence and portrait notices against an application that the fixture builds with its
 * engines. A test typically writes the game's members directly, calls one method and reads the
 * members back, so the expected values describe state and not just return codes. Creatures and
 * areas are registered as raw pointers and left to the game to delete. Several tests also set
 * process-wide state, such as the frozen tick clock and the engine mode, or the application's
 * active engine and sent-packet list, and their expectations hold only from the start values they
 * set first.
 */
#include "tarvon/game/CVasGame.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixClock.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/screens/CScreenPriestSpell.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/charscreens/CScreenWizSpell.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/script/CScriptCompiler.h"
#include "tarvon/ui/CGameCursor.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/IdsWriter.h"
#include "tests/support/RecordingScreen.h"
#include "tests/support/SessionByHand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A registered object that notes how the game looked while it was deleted.
class WatchedObject : public CGameObject {
public:
    explicit WatchedObject(std::vector<int>* seen) : m_pSeen(seen) {}
    // The flag is read through the global application pointer, so the application and its game
    // must still exist when this object is deleted. The vector must also outlive the object, which
    // is why the test declares it before registering one.
    ~WatchedObject() override { m_pSeen->push_back(g_pTarvonPellix->m_pGame->m_bDestroyingGame); }
    std::vector<int>* m_pSeen;
};

// Each test gets its own application and game, since gtest builds a new fixture object per test.
// The m_party pointers are borrowed: once ClearParty or DestroyGame has removed a member, its
// pointer must not be followed, only its saved id looked up.
class CVasGameTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // This has to be in the override folder before MakeWithEngines runs, because the
        // constructor test finds trigger 34 in the game without any further load.
        Override("SVTRIOBJ.IDS", datakit::IdsWriter().Entry(34, "Trigger34").Build());
        MakeWithEngines();
        m_game = m_app->m_pGame;
    }

    CGameSprite* AddCreature()
    {
        auto* creature = new CGameSprite;
        uint32_t id = 0;
        // The registry hands the new id back through the first argument. It is copied into m_id
        // because the party arrays, the group and the lookups in these tests go by that field.
        m_game->m_objectRegistry.Add(&id, creature, 0);
        creature->m_id = int32_t(id);
        return creature;
    }
    // Six members; the portrait order is the join order reversed.
    void MakeParty()
    {
        // All six must exist before the second loop starts, as portrait slot 0 already takes the
        // id of m_party[5].
        for (int slot = 0; slot < 6; ++slot)
            m_party[slot] = AddCreature();
        for (int slot = 0; slot < 6; ++slot) {
            m_game->m_characters[slot] = m_party[slot]->m_id;
            // The reversal makes a mix-up of the two arrays visible: member 2 has join slot 2 but
            // portrait slot 3.
            m_game->m_characterPortraits[slot] = m_party[5 - slot]->m_id;
        }
        m_game->m_nCharacters = 6;
    }
    bool Resolves(int32_t id)
    {
        CGameObject* object = nullptr;
        // GetShared returns 0 when the id is found, so true means that the object is still
        // registered.
        return m_game->m_objectRegistry.GetShared(uint32_t(id), &object) == 0;
    }
    // The slot number serves both as the area's own index and as its place in the game's array,
    // and the two must agree. The game's array is the only owner the tests give the area; callers
    // use the returned pointer just to set it up or compare it.
    CGameArea* PutArea(int slot, const char* name)
    {
        auto* area = new CGameArea(uint8_t(slot));
        area->m_resourceName = name;
        m_game->m_gameAreas[slot] = area;
        return area;
    }
    // Of the values read here, index 0 is the caption reference, 2 the amount done and 3 the
    // total.
    const CLoadingProgress& Progress() const { return m_app->m_loadingProgress; }

    CVasGame* m_game = nullptr;
    CGameSprite* m_party[6] = {};
};

TEST_F(CVasGameTest, ConstructorGivesEveryMemberItsStartValue)
{
    const CVasGame& game = *m_game;
    EXPECT_EQ(game.m_nDefaultPointer, 4);
    EXPECT_EQ(game.m_nCursorNumber, 255);
    EXPECT_EQ(game.m_nCursorArgument, -1);
    EXPECT_EQ(game.m_nCurrentFormation, 1);
    for (int16_t button : game.m_formationButtons)
        EXPECT_EQ(button, -1);
    EXPECT_EQ(game.m_nDebugAnimationId, 49);
    EXPECT_EQ(game.m_nDebugAnimationFrame, -1);
    for (CGameArea* area : game.m_gameAreas)
        EXPECT_EQ(area, nullptr);
    EXPECT_EQ(game.m_pMasterArea, nullptr);
    for (int slot = 0; slot < 6; ++slot) {
        // An empty slot is marked by -1 and not by 0. GetPortraitSlot and GetCharacterSlotId
        // return the same mark for "none".
        EXPECT_EQ(game.m_characters[slot], -1);
        EXPECT_EQ(game.m_characterPortraits[slot], -1);
    }
    for (uint8_t permission : game.m_localPermissions)
        EXPECT_EQ(permission, 1);
    EXPECT_EQ(game.m_bPathSearchIdle, 1);
    EXPECT_EQ(game.m_nPartyLeaderId, -1);
    EXPECT_EQ(game.m_nGameInputState, -1);
    EXPECT_EQ(game.m_nContainerId, -1);
    EXPECT_EQ(game.m_nContainerUserId, -1);
    EXPECT_EQ(game.m_nCharacters, 0);
    EXPECT_EQ(game.m_bCampaignSet, 0);
    EXPECT_TRUE(game.m_sCampaign.IsEmpty());
    EXPECT_EQ(game.m_pScriptCompiler, nullptr);
    for (const CVasGame::CStoreSlot& store : game.m_stores)
        EXPECT_EQ(store.m_pStore, nullptr);
    ASSERT_EQ(game.m_triggerIds.GetResRef(), CResRef("SVTRIOBJ"));
    // Asserted and not merely expected, because the next line dereferences the result.
    ASSERT_NE(game.m_triggerIds.Find(34), nullptr);
    EXPECT_STREQ(game.m_triggerIds.Find(34)->m_idName.GetString(), "Trigger34");
    EXPECT_EQ(game.m_variables.GetEntryCount(), 512);
    EXPECT_EQ(game.m_namedCreatures.GetEntryCount(), 512);
    EXPECT_EQ(game.m_remoteObjects.GetBucketCount(), 100);
    EXPECT_NE(game.m_pPathSearchBuffer, nullptr);
    EXPECT_EQ(CVasGame::kPathSearchBufferSize, size_t(320 * 320 * 8));
    // DestroyGame must bring the registry back to this pair of numbers; the teardown test checks
    // for the same 2000 and 2000.
    EXPECT_EQ(game.m_objectRegistry.GetNextSerial(), 2000);
    EXPECT_EQ(game.m_objectRegistry.GetHighestIndex(), 2000);
    // The menus read these through Lua.
    EXPECT_EQ(m_game->GetWorldTimer(), &m_game->m_worldTime);
    EXPECT_EQ(m_game->GetOptions(), &m_game->m_options);
    EXPECT_EQ(m_game->GetButtonArray(), &m_game->m_cButtonArray);
    EXPECT_EQ(m_game->IsClient(), 0);
}

TEST_F(CVasGameTest, DestroyGameShowsAndReportsProgressAsAsked)
{
    struct Case {
        int showProgress;
        int quiet;
        int32_t done;
        int32_t total;
        int32_t redraw;
    };
    // Shown: 0 of 5,000,000, then closed at the maximum. Quiet: nine steps
    // of 555555 on what was there. Neither: untouched.
    const Case cases[] = {
        {1, 0, 5000000, 5000000, 1},
        {0, 1, 1000 + 9 * 555555, 77, 1},
        {0, 0, 1000, 77, 0},
    };
    // With the clock frozen, time moves only by PellixAdvanceTicks, so whether a redraw is due
    // does not depend on how fast the test runs.
    PellixFreezeTicks(50000);
    for (const Case& c : cases) {
        m_app->m_loadingProgress.m_nValues[0] = 1234;
        m_app->m_loadingProgress.m_nValues[2] = 1000;
        m_app->m_loadingProgress.m_nValues[3] = 77;
        // The forced report adds nothing to the amount but stamps the redraw clock. The 300 ticks
        // that follow exceed the 250 between redraws, so the next unforced report is due to
        // redraw.
        m_game->ReportProgress(0, 1);
        PellixAdvanceTicks(300);
        // Cleared after the forced report, so a 1 seen later can only come from DestroyGame.
        m_app->m_bRenderPending = 0;
        m_game->DestroyGame(c.showProgress, c.quiet);
        // In the quiet case the steps are added to the 1000 already there: 1000 + 4,999,995 =
        // 5,000,995. The total stays at 77, so the amount is not capped by it.
        EXPECT_EQ(Progress().m_nValues[2], c.done) << c.showProgress << c.quiet;
        EXPECT_EQ(Progress().m_nValues[3], c.total) << c.showProgress << c.quiet;
        EXPECT_EQ(m_app->m_bRenderPending, c.redraw) << c.showProgress << c.quiet;
        // The shown screen names the teardown.
        EXPECT_EQ(Progress().m_nValues[0], c.showProgress ? 0xF0051E : 1234) << c.showProgress << c.quiet;
    }
}

TEST_F(CVasGameTest, DestroyGameEmptiesTheGameAndResetsTheRegistry)
{
    std::vector<int> seen;
    // Kept for the comparison at the end: teardown must leave this same allocation in place, not
    // free it and make another.
    uint8_t* buffer = m_game->m_pPathSearchBuffer;
    MakeParty();
    m_game->m_nPartyLeaderId = m_party[0]->m_id;
    auto* global = new WatchedObject(&seen);
    uint32_t globalId = 0;
    m_game->m_objectRegistry.Add(&globalId, global, 0);
    // The list stores the id itself in the pointer value, not an address, so its entries have to
    // be resolved through the registry.
    m_game->m_lstGlobals.AddTail(reinterpret_cast<void*>(uintptr_t(globalId)));
    // A stale id in the list is skipped.
    m_game->m_lstGlobals.AddTail(reinterpret_cast<void*>(uintptr_t(0x07FF0001)));
    // This object is in the registry but in none of the game's lists, so its deletion shows that
    // teardown reaches objects known by id alone. With the global one, exactly two entries are
    // expected in seen: a missed or repeated deletion would change the length.
    uint32_t looseId = 0;
    m_game->m_objectRegistry.Add(&looseId, new WatchedObject(&seen), 0);
    PutArea(0, "AR0100");
    PutArea(11, "AR0200");
    // The master area is the same object as slot 0, so teardown has to delete it once while
    // clearing both pointers.
    m_game->m_pMasterArea = m_game->m_gameAreas[0];
    m_game->m_visibleArea = 11;
    // From here on the members get values other than their start values, since a reset that did
    // nothing would otherwise go unnoticed.
    m_game->m_nActionMode = 2;
    m_game->m_nDefaultPointer = 8;
    m_game->m_nCursorArgument = 3;
    m_game->m_nCursorNumber = 20;
    m_game->m_bPathSearchIdle = 0;
    m_game->m_nDebugAnimationId = 52;
    m_game->m_nDebugAnimationFrame = 3;
    m_game->m_bGameInProgress = 1;
    m_game->m_bSaveImagesPending = 1;
    m_game->m_pScriptCompiler = new CScriptCompiler;
    m_game->m_stores[4].m_pStore = new CStore;
    // Two users are still counted, yet teardown must drop the store and set the count back to 0
    // without waiting for them to release it.
    m_game->m_stores[4].m_nUseCount = 2;
    struct GroupRecord : CObject {};
    m_game->m_groupSlots[42] = new GroupRecord;
    m_game->m_group.Add(m_party[0]->m_id);
    // A null entry is enough where only the emptied list is checked. The cast gives it the type
    // void*, as a bare nullptr would fit any pointer overload of AddTail.
    m_game->m_lstGlobalCreatures.AddTail(static_cast<void*>(nullptr));
    m_game->m_lstFamiliars.AddTail(static_cast<void*>(nullptr));
    m_game->m_familiarPool[8][8].AddTail(new CResRef("FAMCAT"));
    m_game->m_lstSavedLocations.AddTail(new CVasGame::CSavedLocation{CResRef("AR0100"), CPoint(1, 2)});
    m_game->m_lstSavedLocations2.AddTail(new CVasGame::CSavedLocation{CResRef("AR0200"), CPoint(3, 4)});
    m_game->m_lstActionPoints.AddTail(new CPoint(5, 6));
    m_game->m_lstActionObjects.AddTail(static_cast<void*>(nullptr));
    // The record and its three buffers are separate heap blocks, and the test frees none of them
    // after handing the record to the list.
    auto* transfer = new CVasGame::CPendingTransfer;
    transfer->m_pFirst = new uint8_t[4];
    transfer->m_pSecond = new uint8_t[8];
    transfer->m_pRecord = new uint8_t[16];
    m_game->m_lstPendingTransfer.AddTail(transfer);
    m_game->m_sPendingTransferArea = "AR0300";
    m_game->m_nPendingTransferValue = CPoint(7, 8);
    m_game->m_lstPendingMoves.AddTail(static_cast<void*>(nullptr));
    m_game->m_lstPendingMoves2.AddTail(static_cast<void*>(nullptr));
    // A message that runs here waits in the queue until the teardown.
    m_app->m_router.PostMessage(new CMessagePartyGold(5, 1, 0, -1, -1), 0);
    // Without this check, the empty queue expected after teardown would prove nothing if the
    // message had never been queued.
    ASSERT_EQ(m_app->m_router.GetQueuedCount(), 1);

    m_game->DestroyGame(0, 0);

    // Both watched objects went while the teardown flag was up.
    EXPECT_EQ(seen, (std::vector<int>{1, 1}));
    EXPECT_EQ(m_game->m_bDestroyingGame, 0);
    for (CGameSprite* member : m_party)
        (void)member;
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(m_game->m_characters[slot], -1);
        EXPECT_EQ(m_game->m_characterPortraits[slot], -1);
    }
    EXPECT_EQ(m_game->m_nPartyLeaderId, -1);
    EXPECT_EQ(m_game->m_nCharacters, 0);
    for (CGameArea* area : m_game->m_gameAreas)
        EXPECT_EQ(area, nullptr);
    EXPECT_EQ(m_game->m_pMasterArea, nullptr);
    EXPECT_EQ(m_game->m_visibleArea, 0);
    EXPECT_TRUE(m_game->m_lstGlobals.IsEmpty());
    EXPECT_TRUE(m_game->m_lstPendingTransfer.IsEmpty());
    EXPECT_TRUE(m_game->m_sPendingTransferArea.IsEmpty());
    EXPECT_EQ(m_game->m_nPendingTransferValue, CPoint(0, 0));
    EXPECT_EQ(m_game->m_nActionMode, 0);
    EXPECT_EQ(m_game->m_nDefaultPointer, 4);
    EXPECT_EQ(m_game->m_nCursorArgument, -1);
    EXPECT_EQ(m_game->m_nCursorNumber, 255);
    EXPECT_EQ(m_game->m_bPathSearchIdle, 1);
    EXPECT_EQ(m_game->m_nDebugAnimationId, 49);
    EXPECT_EQ(m_game->m_nDebugAnimationFrame, -1);
    EXPECT_EQ(m_game->m_bGameInProgress, 0);
    EXPECT_EQ(m_game->m_bSaveImagesPending, 0);
    EXPECT_EQ(m_game->m_pScriptCompiler, nullptr);
    EXPECT_EQ(m_game->m_stores[4].m_pStore, nullptr);
    EXPECT_EQ(m_game->m_stores[4].m_nUseCount, 0);
    EXPECT_EQ(m_game->m_groupSlots[42], nullptr);
    EXPECT_EQ(m_game->m_group.GetCount(), 0);
    EXPECT_TRUE(m_game->m_lstGlobalCreatures.IsEmpty());
    EXPECT_TRUE(m_game->m_lstFamiliars.IsEmpty());
    EXPECT_TRUE(m_game->m_familiarPool[8][8].IsEmpty());
    EXPECT_TRUE(m_game->m_lstSavedLocations.IsEmpty());
    EXPECT_TRUE(m_game->m_lstSavedLocations2.IsEmpty());
    EXPECT_TRUE(m_game->m_lstActionPoints.IsEmpty());
    EXPECT_TRUE(m_game->m_lstActionObjects.IsEmpty());
    EXPECT_TRUE(m_game->m_lstPendingMoves.IsEmpty());
    EXPECT_TRUE(m_game->m_lstPendingMoves2.IsEmpty());
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
    // The world screen was paused for the teardown.
    EXPECT_EQ(m_app->m_pScreenWorld->m_bPaused, 1);
    // The registry is back at its start; the path-search buffer stays.
    EXPECT_EQ(m_game->m_objectRegistry.GetNextSerial(), 2000);
    EXPECT_EQ(m_game->m_objectRegistry.GetHighestIndex(), 2000);
    // The numbers alone could be reset with objects left behind, so the old id is looked up as
    // well.
    EXPECT_FALSE(Resolves(int32_t(looseId)));
    EXPECT_EQ(m_game->m_pPathSearchBuffer, buffer);
}

TEST_F(CVasGameTest, DestroyGameKeepsTheSavedGameOnlyForTheMultiplayerScreensCheck)
{
    static const char kBytes[] = "GAMEV2.0";
    struct Case {
        bool multiplayerActive;
        int32_t screenState;
        bool kept;
    };
    // The data survives only when both conditions hold: the multiplayer screen is active and its
    // state is 1. The other two rows each break one of them.
    const Case cases[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}};
    for (const Case& c : cases) {
        CRes* saved = dimmGetRes(CResRef("TARVON"), 1013, 1);
        ASSERT_NE(saved, nullptr);
        // sizeof counts the terminating zero too, so nine bytes are stored.
        saved->SetData(const_cast<char*>(kBytes), int(sizeof kBytes), false, true);
        m_app->m_pScreenMultiPlayer->m_nScreenState = c.screenState;
        // The casts give both branches of the conditional one common type, which two unrelated
        // screen pointers would not have.
        m_app->m_pActiveEngine = c.multiplayerActive ? static_cast<CWarp*>(m_app->m_pScreenMultiPlayer)
                                                     : static_cast<CWarp*>(m_app->m_pScreenWorld);
        m_game->DestroyGame(0, 0);
        EXPECT_EQ(saved->m_pData != nullptr, c.kept) << c.multiplayerActive << c.screenState;
        // Drops the data in the case where the game kept it, so that the next case starts from an
        // empty resource.
        saved->DropData();
    }
}

TEST_F(CVasGameTest, ClearPartyRemovesFromAPortraitSlotOn)
{
    MakeParty();
    CGameArea* area = PutArea(0, "AR0100");
    // The members stand in an area, so removal is tried on creatures that are placed in the world
    // and not just registered.
    for (CGameSprite* member : m_party)
        member->AddToArea(area, CPoint(10, 10), 0, 0);
    m_game->m_nPartyLeaderId = m_party[0]->m_id;
    // The ids are saved beforehand because the sprites of removed members are gone after
    // ClearParty, and reading m_id through m_party would touch freed memory.
    int32_t ids[6];
    for (int slot = 0; slot < 6; ++slot)
        ids[slot] = m_party[slot]->m_id;
    std::vector<ScreenNotice> notices;
    RecordingScreen<CScreenWorld> world("world", notices);
    ScreenStandIn<CScreenWorld> standIn(*m_app, m_app->m_pScreenWorld, world);

    m_game->ClearParty(3);
    // Portrait slots 3 to 5 hold join slots 2, 1 and 0.
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(Resolves(ids[slot]), slot >= 3) << slot;
    EXPECT_EQ(m_game->m_nCharacters, 3);
    // Both arrays are cut at index 3, but with the reversed order that means different members:
    // portrait slots 3 to 5 held m_party[2] to m_party[0], join slots 3 to 5 held m_party[3] to
    // m_party[5].
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(m_game->m_characterPortraits[slot], slot < 3 ? ids[5 - slot] : -1) << slot;
        EXPECT_EQ(m_game->m_characters[slot], slot < 3 ? ids[slot] : -1) << slot;
    }
    EXPECT_EQ(m_game->m_nPartyLeaderId, ids[0]);
    // The screens that show portraits heard of slots 3 to 5 going.
    EXPECT_EQ(notices, (std::vector<ScreenNotice>{{"world", "UpdatePortrait", 30},
                                                  {"world", "UpdatePortrait", 40},
                                                  {"world", "UpdatePortrait", 50}}));

    // A start beyond the last slot removes nobody, and the count simply takes the argument.
    m_game->ClearParty(7);
    EXPECT_EQ(m_game->m_nCharacters, 7);
    EXPECT_EQ(m_game->m_characters[0], ids[0]);
    m_game->ClearParty(0);
    EXPECT_EQ(m_game->m_nCharacters, 0);
    EXPECT_EQ(m_game->m_nPartyLeaderId, -1);
    // These three sat in portrait slots 2 to 0, which the first call had left alone.
    for (int slot = 3; slot < 6; ++slot)
        EXPECT_FALSE(Resolves(ids[slot]));
}

TEST_F(CVasGameTest, PartyAndAreaQueries)
{
    MakeParty();
    // With an empty slot in the array, a plain search for -1 would answer 4. The -1 expected next
    // shows that the empty mark is not treated as an id to be found.
    m_game->m_characterPortraits[4] = -1;
    EXPECT_EQ(m_game->GetPortraitSlot(-1), -1);
    EXPECT_EQ(m_game->GetPortraitSlot(m_party[5]->m_id), 0);
    EXPECT_EQ(m_game->GetPortraitSlot(0x12345678), -1);
    EXPECT_EQ(m_game->GetCharacterSlotId(2), m_party[2]->m_id);
    for (int slot : {-1, 6, 1000})
        EXPECT_EQ(m_game->GetCharacterSlotId(slot), -1) << slot;

    CGameArea* first = PutArea(3, "AR0100");
    // The second area has the same name in lower case. Asking for "ar0100" must still give slot 3,
    // so the lookup ignores case and the lowest matching slot wins.
    CGameArea* second = PutArea(7, "ar0100");
    first->m_controllerPlayer = 5;
    second->m_controllerPlayer = -7;
    EXPECT_EQ(m_game->GetLoadedArea("ar0100"), first);
    EXPECT_EQ(m_game->GetLoadedArea("AR0200"), nullptr);
    // The match is in slot 7, behind an area with another controller, so the search must not stop
    // at the first loaded area. Player 6 controls neither.
    EXPECT_EQ(m_game->IsAreaControlledBy(-7), 1);
    EXPECT_EQ(m_game->IsAreaControlledBy(6), 0);
    m_game->SetVisibleAreaIndex(7);
    EXPECT_EQ(m_game->GetVisibleArea(), second);
}

TEST_F(CVasGameTest, PartyLeaderFollowsTheEngineMode)
{
    MakeParty();
    // The first two members are dead, so the modes give different answers: 0 and 1 return join
    // slot 0 dead or alive and store nothing, while mode 2 looks for a living member and stores
    // it.
    m_party[0]->m_derivedState = CGameSprite::kStateDead;
    m_party[1]->m_derivedState = CGameSprite::kStateDead;
    for (int mode : {0, 1}) {
        g_engineIdentity.engineMode = mode;
        EXPECT_EQ(m_game->GetPartyLeaderId(), m_party[0]->m_id) << mode;
        EXPECT_EQ(m_game->m_nPartyLeaderId, -1) << mode;
    }
    g_engineIdentity.engineMode = 2;
    // The first living member becomes the leader and is kept.
    EXPECT_EQ(m_game->GetPartyLeaderId(), m_party[2]->m_id);
    EXPECT_EQ(m_game->m_nPartyLeaderId, m_party[2]->m_id);
    // A stored leader who is alive is kept, although m_party[2] is alive and comes earlier in the
    // join order.
    m_game->m_nPartyLeaderId = m_party[4]->m_id;
    EXPECT_EQ(m_game->GetPartyLeaderId(), m_party[4]->m_id);
    // Now the stored leader is dead too, and with nobody living the answer is -1, not the old
    // leader.
    for (CGameSprite* member : m_party)
        member->m_derivedState = CGameSprite::kStateDead;
    EXPECT_EQ(m_game->GetPartyLeaderId(), -1);
    g_engineIdentity.engineMode = 0;
    // In mode 0 an empty first slot gives -1; the search does not move on to slot 1.
    m_game->m_characters[0] = -1;
    EXPECT_EQ(m_game->GetPartyLeaderId(), -1);
}

TEST_F(CVasGameTest, ReportProgressRefillsAndTellsThePlayersOnItsOwnClocks)
{
    PellixFreezeTicks(100000);
    // The session is set up by writing the network's fields directly, with this program as host,
    // so that player states have a session to go to.
    m_app->m_network.m_nSessionState = 1;
    m_app->m_network.m_bHosting = 1;
    SetSessionSlot(m_app->m_network, 0, 11, "host");
    // Anything sent during the setup is dropped, so the counts below start at zero.
    m_app->m_network.ClearSentPackets();
    // Counts the 'B' 'S' packets in the whole sent list. The list is not cleared between steps, so
    // the expected sends are running totals.
    auto stateSends = [this] {
        int n = 0;
        for (POSITION p = m_app->m_network.GetSentPackets().GetHeadPosition(); p;) {
            auto* packet = static_cast<CNetwork::CPacket*>(m_app->m_network.GetSentPackets().GetNext(p));
            n += packet->m_major == 'B' && packet->m_minor == 'S';
        }
        return n;
    };
    m_app->m_loadingProgress.m_nValues[2] = 0;

    // The forced call redraws and sends at once and starts both intervals, making this moment time
    // 0 for the steps below.
    m_game->ReportProgress(10, 1);
    EXPECT_EQ(Progress().m_nValues[2], 10);
    EXPECT_EQ(m_app->m_bRenderPending, 1);
    EXPECT_EQ(stateSends(), 1);

    struct Step {
        uint32_t advance;
        int32_t redraw;
        int sends;
    };
    // Redraws 250 ms apart, player states 1000 ms apart.
    const Step steps[] = {{249, 0, 1}, {1, 1, 1}, {500, 1, 1}, {249, 0, 1}, {1, 1, 2}};
    // Traced from the forced call: at 249 nothing is due, at 250 a redraw, at 750 another. At 999
    // only 249 have passed since that redraw and the 1000 for the states are not yet full. At 1000
    // both fall due, which makes the second send.
    for (const Step& step : steps) {
        m_app->m_bRenderPending = 0;
        PellixAdvanceTicks(step.advance);
        m_game->ReportProgress(1, 0);
        EXPECT_EQ(m_app->m_bRenderPending, step.redraw) << step.advance;
        EXPECT_EQ(stateSends(), step.sends) << step.advance;
    }
    // The amount grows on each call, whether or not it redraws: 10 from the first call and 1 from
    // each of the five steps.
    EXPECT_EQ(Progress().m_nValues[2], 15);

    // Outside a session nothing is sent.
    m_app->m_network.LeaveSession(1);
    // Long enough for both intervals to have run out, so only the ended session can explain why
    // the count stays at 2.
    PellixAdvanceTicks(5000);
    m_game->ReportProgress(1, 0);
    EXPECT_EQ(stateSends(), 2);
    m_app->m_network.ClearSentPackets();
}

TEST_F(CVasGameTest, BeginGameOverStartsTheDeathStateUnlessTheSessionOrAreaForbidsIt)
{
    CGameArea* area = PutArea(2, "AR0100");
    m_game->SetVisibleAreaIndex(2);
    // A value other than 0, so that its reset by a successful start can be seen.
    area->m_nViewMovement = 6;

    m_game->m_bDeathmatch = 1;
    m_game->BeginGameOver();
    EXPECT_EQ(m_game->m_bGameOverStarted, 0);
    m_game->m_bDeathmatch = 0;
    area->SetAreaFlags(CGameArea::kAreaFlagNoGameOver | CGameArea::kAreaFlagNoSave);
    m_game->BeginGameOver();
    EXPECT_EQ(m_game->m_bGameOverStarted, 0);
    // A refused call leaves the input state alone as well, not just the started flag.
    EXPECT_EQ(m_game->m_nGameInputState, -1);
    // All bits but 0x10 are set and the game over now starts, so that one bit is what forbids it
    // and the other flags do not matter.
    area->SetAreaFlags(0xFFFFFFEF);

    GameCursorGet()->m_nCurrentCursor = 7;
    m_game->m_nDefaultPointer = 8;
    // The second round runs with the game over already started and must not be ignored: it has to
    // set the two counters back to 45 and 90 after they were lowered to 3 and 1.
    for (int call = 0; call < 2; ++call) {
        m_game->BeginGameOver();
        EXPECT_EQ(m_game->m_bGameOverStarted, 1);
        EXPECT_EQ(m_game->m_nGameInputState, 0x1016E);
        EXPECT_EQ(m_game->m_bCutSceneMode, 1);
        EXPECT_EQ(m_game->m_nGameOverDelay, 45);
        EXPECT_EQ(GameCursorGet()->m_nCurrentCursor, 0);
        EXPECT_EQ(m_game->m_nDefaultPointer, 4);
        EXPECT_EQ(area->m_nViewMovement, 0);
        EXPECT_EQ(m_game->m_nGameOverTimer, 90);
        // Counted down meanwhile; a second call sets everything again.
        m_game->m_nGameOverDelay = 3;
        m_game->m_nGameOverTimer = 1;
    }
}

TEST_F(CVasGameTest, EndGameOverPlaysTheDeathMovieOnTheWorldScreen)
{
    struct Case {
        int32_t input;
        int32_t after;
    };
    // The input state goes back to -1 only if it is the one BeginGameOver sets. 0x3016E is that
    // value with one more high bit and still counts; 0x182 and 0x1016F, which differ in the low
    // part, stay as they are.
    const Case cases[] = {{0x1016E, -1}, {0x3016E, -1}, {0x182, 0x182}, {0x1016F, 0x1016F}};
    for (const Case& c : cases) {
        // Another screen is made active first, so that the switch to the world screen is visible.
        // The switch, the end of cutscene mode and the death request are expected in every case,
        // whatever the input state was.
        m_app->m_pActiveEngine = m_app->m_pScreenMap;
        m_app->m_pScreenWorld->m_bDeathScreen = 0;
        m_app->m_pScreenWorld->m_bDeathRequest = 0;
        m_game->m_nGameInputState = c.input;
        m_game->m_bCutSceneMode = 1;
        m_game->EndGameOver();
        EXPECT_EQ(m_game->m_nGameInputState, c.after) << c.input;
        EXPECT_EQ(m_game->m_bCutSceneMode, 0);
        EXPECT_EQ(m_app->GetActiveEngine(), m_app->m_pScreenWorld);
        EXPECT_EQ(m_app->m_pScreenWorld->m_bDeathRequest, 1);
        // The death screen waits for the world's upkeep.
        EXPECT_EQ(m_app->m_pScreenWorld->m_bDeathScreen, 0);
    }
}

TEST_F(CVasGameTest, UnselectAllEmptiesTheSelection)
{
    MakeParty();
    m_party[1]->Select();
    m_party[3]->Select();
    // An id that no object has, left in the group. Unselecting must drop it too instead of failing
    // on the lookup.
    m_game->m_group.Add(0x07FF0001);
    // Select adds the creature to the group by itself, so two selections and the stray id make
    // three.
    ASSERT_EQ(m_game->m_group.GetCount(), 3);
    m_game->UnselectAll();
    EXPECT_EQ(m_game->m_group.GetCount(), 0);
    EXPECT_EQ(m_party[1]->m_bSelected, 0);
    EXPECT_EQ(m_party[3]->m_bSelected, 0);
}

TEST_F(CVasGameTest, PortraitUpdatesReachTheNineScreensThatShowPortraits)
{
    // One list is shared by all the recorders, so it keeps the order across screens. It is
    // declared first because they write to it and must not outlive it.
    std::vector<ScreenNotice> notices;
    RecordingScreen<CScreenCharacter> character("character", notices);
    RecordingScreen<CScreenInventory> inventory("inventory", notices);
    RecordingScreen<CScreenJournal> journal("journal", notices);
    RecordingScreen<CScreenMap> map("map", notices);
    RecordingScreen<CScreenOptions> options("options", notices);
    RecordingScreen<CScreenPriestSpell> priest("priest", notices);
    RecordingScreen<CScreenWizSpell> mage("mage", notices);
    RecordingScreen<CScreenStore> store("store", notices);
    RecordingScreen<CScreenWorld> world("world", notices);
    // These two are recorded although nothing is expected from them; without recorders, a notice
    // sent to them by mistake would go unseen.
    RecordingScreen<CScreenLoad> load("load", notices);
    RecordingScreen<CScreenCreateChar> creation("creation", notices);
    ScreenStandIn<CScreenCharacter> a(*m_app, m_app->m_pScreenCharacter, character);
    ScreenStandIn<CScreenInventory> b(*m_app, m_app->m_pScreenInventory, inventory);
    ScreenStandIn<CScreenJournal> c(*m_app, m_app->m_pScreenJournal, journal);
    ScreenStandIn<CScreenMap> d(*m_app, m_app->m_pScreenMap, map);
    ScreenStandIn<CScreenOptions> e(*m_app, m_app->m_pScreenOptions, options);
    ScreenStandIn<CScreenPriestSpell> f(*m_app, m_app->m_pScreenPriestSpell, priest);
    ScreenStandIn<CScreenWizSpell> g(*m_app, m_app->m_pScreenWizSpell, mage);
    ScreenStandIn<CScreenStore> h(*m_app, m_app->m_pScreenStore, store);
    ScreenStandIn<CScreenWorld> i(*m_app, m_app->m_pScreenWorld, world);
    ScreenStandIn<CScreenLoad> j(*m_app, m_app->m_pScreenLoad, load);
    ScreenStandIn<CScreenCreateChar> k(*m_app, m_app->m_pScreenCreateChar, creation);
    m_game->UpdatePortraitOnAllScreens(4, 0);
    std::vector<std::string> reached;
    for (const ScreenNotice& notice : notices) {
        EXPECT_EQ(notice.what, "UpdatePortrait");
        // The recorder turns slot 4 with second argument 0 into 40, just as slots 3 to 5 appear as
        // 30 to 50 in the ClearParty test.
        EXPECT_EQ(notice.value, 40) << notice.screen;
        reached.push_back(notice.screen);
    }
    // In this order; the load and creation screens show no portraits.
    EXPECT_EQ(reached, (std::vector<std::string>{"character", "inventory", "journal", "map", "options", "priest",
                                                 "mage", "store", "world"}));
}

} // namespace
