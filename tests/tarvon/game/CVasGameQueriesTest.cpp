// Small game queries through the application's game object: the item left
// in hand, celestial summons, the party's level and kills, when the journal
// may open, and the health texts over the creatures in view.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameText.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/game/PartyTestFixture.h"
#include "tools/datakit/ItemFileWriter.h"

namespace {

// Adds two item files to the party fixture, plus helpers that read back what the game object
// leaves behind: the text hung over a creature and the queue of items waiting to be deleted.
class CVasGameQueriesTest : public PartyTestFixture {
protected:
    void SetUp() override
    {
        // KEEP and PLAIN differ in this one flag bit, so when PlaceOverflowItem treats them
        // differently, the bit is the cause. Both files are written before the base SetUp runs, so
        // they are in place for whatever it starts.
        datakit::ItemFileData keep;
        keep.flags = 0x1;
        Override("KEEP.itm", datakit::ItemFile(keep));
        Override("PLAIN.itm", datakit::ItemFile(datakit::ItemFileData()));
        PartyTestFixture::SetUp();
    }
    // Each call returns a new heap object. The tests hand it on to a creature's slot or to
    // PlaceOverflowItem, and delete by hand the ones they take back out of a slot.
    static CItem* Item(const char* name) { return new CItem(CResRef(name), 0, 0, 0, 0, 0); }
    // The text shown over the creature, or null.
    const CGameText* FloatingText(const CGameSprite* creature)
    {
        // Null covers two cases: the creature has no text id (-1), or the id no longer resolves in
        // the registry. The cast at the end relies on m_floatingTextId naming a CGameText.
        CGameObject* object = nullptr;
        if (creature->m_floatingTextId == -1 ||
            m_game->m_objectRegistry.GetShared(uint32_t(creature->m_floatingTextId), &object) !=
                CGameObjectRegistry::kSuccess)
            return nullptr;
        return static_cast<const CGameText*>(object);
    }
    std::vector<CItem*> Deleted() const
    {
        // Copies the queue from head to tail, so comparing the vectors also checks the order in
        // which items were queued. The pointers still belong to the queue.
        std::vector<CItem*> items;
        // GetNext returns the current element and moves pos on, with null after the last one,
        // which is why the loop has no step of its own.
        for (POSITION pos = m_game->m_lstItemsToDelete.GetHeadPosition(); pos;)
            items.push_back(static_cast<CItem*>(m_game->m_lstItemsToDelete.GetNext(pos)));
        return items;
    }
};

TEST_F(CVasGameQueriesTest, AKeptItemLeftInHandGoesIntoTheBackpack)
{
    CGameSprite* creature = AddCreature();
    // Fills the sixteen slots 18 to 33 and then opens two gaps, 20 and 25. One gap could not show
    // from which end the search for a free slot starts.
    for (int slot = 18; slot <= 33; ++slot)
        creature->m_items[slot] = Item("KEEP");
    delete creature->m_items[20];
    delete creature->m_items[25];
    creature->m_items[20] = creature->m_items[25] = nullptr;

    // The equipment message goes to the other machines only: it is counted
    // as posted.
    const uint32_t posted = m_app->m_router.GetPostedCount();
    CItem* first = Item("KEEP");
    m_game->PlaceOverflowItem(first, creature->m_id);
    EXPECT_EQ(creature->m_items[25], first); // the last empty slot
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 1);
    // Slot 25 is taken by now, so this item must land in 20, the one gap left. From here on the
    // backpack is full.
    m_game->PlaceOverflowItem(Item("KEEP"), creature->m_id);
    EXPECT_NE(creature->m_items[20], nullptr);
    EXPECT_TRUE(Deleted().empty());

    // Full: the last item that need not be kept makes room.
    CItem* plain18 = Item("PLAIN");
    CItem* plain30 = Item("PLAIN");
    delete creature->m_items[18];
    delete creature->m_items[30];
    // Two plain items sit among fourteen kept ones. A search from the high end meets slot 30
    // before 18, so plain30 is the one replaced and plain18 stays. The replaced item is queued
    // rather than freed at once, so its pointer can still be compared.
    creature->m_items[18] = plain18;
    creature->m_items[30] = plain30;
    CItem* second = Item("KEEP");
    m_game->PlaceOverflowItem(second, creature->m_id);
    EXPECT_EQ(creature->m_items[30], second);
    EXPECT_EQ(Deleted(), std::vector<CItem*>{plain30});

    // Every slot kept: the new one goes; so does an ordinary item at once,
    // and a kept item for a creature that is gone.
    delete creature->m_items[18];
    // With the last plain item gone from the slots, nothing is left that could make room for a
    // kept item.
    creature->m_items[18] = Item("KEEP");
    CItem* third = Item("KEEP");
    CItem* ordinary = Item("PLAIN");
    CItem* orphan = Item("KEEP");
    m_game->PlaceOverflowItem(third, creature->m_id);
    m_game->PlaceOverflowItem(ordinary, creature->m_id);
    m_game->PlaceOverflowItem(orphan, 0x07000001);
    // The queue grows in call order: plain30 from the earlier replacement, then the three items of
    // this step.
    EXPECT_EQ(Deleted(), (std::vector<CItem*>{plain30, third, ordinary, orphan}));
    // One message per item that reached a slot: first, the one for slot 20, and second. The three
    // items sent straight to the queue post nothing.
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 3);
    m_game->DeleteQueuedItems();
}

TEST_F(CVasGameQueriesTest, CelestialSummonsCountInAnAreaOrNot)
{
    CGameArea* area = PutArea(0);
    // Each creature goes on the global list whether or not it is put in an area, so any difference
    // between placed and unplaced ones must come from the counting methods.
    auto summon = [&](uint8_t gender, uint16_t animation, bool placed) {
        CGameSprite* creature = AddCreature();
        creature->m_aiObjectType.m_gender = gender;
        creature->m_animationId = animation;
        if (placed)
            creature->AddToArea(area, CPoint(5, 5), 0, 0);
        m_game->m_lstGlobalCreatures.AddTail(Element(creature->m_id));
    };
    summon(5, 0x7F3B, false);
    // Of the three gender 5 rows, two make up the celestial count, so gender alone does not decide
    // it; the animation matters too. The summon count of 2 equals the number of placed gender 6
    // rows: 0x7F3B and the second 0x1000. The unplaced 0x1000 row stays out.
    summon(5, 0x7F3C, true);
    summon(5, 0x7F3D, true);
    summon(6, 0x7F3B, true);
    summon(6, 0x1000, false);
    summon(6, 0x1000, true);
    // An id that resolves to no creature. Both counts must pass over it instead of using a null
    // pointer.
    m_game->m_lstGlobalCreatures.AddTail(Element(0x07000001));
    EXPECT_EQ(m_game->CountGlobalCelestialSummons(), 2);
    EXPECT_EQ(m_game->CountGlobalSummons(), 2);
}

TEST_F(CVasGameQueriesTest, AveragePartyLevelAndKills)
{
    // Asked before any party is set: the average has a floor of 1, while the kill total is simply
    // 0.
    EXPECT_EQ(m_game->GetAveragePartyLevel(), 1);
    EXPECT_EQ(m_game->GetPartyGameKills(), 0);
    std::vector<CGameSprite*> party;
    for (int i = 0; i < 6; ++i) {
        CGameSprite* member = AddCreature();
        member->m_aiObjectType.m_class = 2;
        member->m_derivedStats.SetClassLevel(2, 2, 50);
        // Kills run from 0 to 5 by slot, which adds up to the 15 expected below and makes it plain
        // which member is missing when a sum falls short.
        member->m_statistics.m_nGameKillsCount = uint32_t(i);
        party.push_back(member);
    }
    SetParty(party);
    // Summed in full: 300 / 6, not a sum wrapped at 256.
    EXPECT_EQ(m_game->GetAveragePartyLevel(), 50);
    EXPECT_EQ(m_game->GetPartyGameKills(), 15);
    // A fighter-mage (7) of levels 9 and 4 counts 7; a member that does not
    // resolve still counts in the divisor.
    party[0]->m_aiObjectType.m_class = 7;
    // The arguments are the creature's class, the single class whose level is set, and the level:
    // here 9 as fighter (2) and 4 as mage (1). Their mean of 6.5 rounds up to 7.
    party[0]->m_derivedStats.SetClassLevel(7, 2, 9);
    party[0]->m_derivedStats.SetClassLevel(7, 1, 4);
    // The sixth slot now holds an id that does not resolve. Its 50 levels and 5 kills drop out,
    // giving (7 + 200) / 6 = 34 and 0 + 1 + 2 + 3 + 4 = 10 kills.
    m_game->m_characterPortraits[5] = 0x07000001;
    EXPECT_EQ(m_game->GetAveragePartyLevel(), (7 + 4 * 50) / 6);
    EXPECT_EQ(m_game->GetPartyGameKills(), 10);
}

TEST_F(CVasGameQueriesTest, TheJournalOpensOnTheWorldAndMapScreensOrAlways)
{
    // Mode 0 lets the active screen decide, mode 1 refuses, and mode 2 allows the journal even on
    // the options screen, where mode 0 refuses it. The mode 1 row also has no active screen at
    // all.
    struct Case {
        int mode;
        CWarp* active;
        bool openable;
    } cases[] = {
        {0, m_app->m_pScreenWorld, true}, {0, m_app->m_pScreenMap, true}, {0, m_app->m_pScreenOptions, false},
        {1, nullptr, false},              {2, m_app->m_pScreenOptions, true},
    };
    for (const Case& c : cases) {
        g_engineIdentity.engineMode = c.mode;
        m_app->m_pActiveEngine = c.active;
        EXPECT_EQ(m_game->GetJournalOpenable(), c.openable) << c.mode;
    }
}

// A burrowing body, sunk out of sight.
class CSunkAnimation : public CGameAnimationType {
public:
    // Reporting the body as not targetable is what makes it count as sunk. The cases below pair it
    // with two animation ids and with party membership, since both change the outcome.
    int32_t IsTargetable() const override { return 0; }
    void Render(const CAreaView&, const CPoint&, uint32_t, uint32_t, int32_t) override {}
};

TEST_F(CVasGameQueriesTest, HealthTextsShowOverLivingSeenCreaturesInsideTheView)
{
    CGameArea* area = PutArea(0);
    m_game->SetVisibleAreaIndex(0);
    area->m_visibility.Init(640, 640);
    area->m_view.m_viewPosition = CPoint(64, 64);
    area->m_view.m_viewRect = CRect(0, 0, 320, 256); // the view covers x 64..383, y 64..319

    // The defaults describe a creature that does get a text, so each row below spells out what it
    // changes. Rows are filled by position: a new field in the middle would shift the values of
    // the rows that reach past it.
    struct Case {
        const char* name;
        CPoint at;
        bool shown;
        uint16_t cell = 0x0001;
        int16_t hitPoints = 10;
        int16_t seen = 1;
        uint32_t fileFlags = 0;
        uint32_t state = 0;
        uint8_t ea = 2;
        uint16_t animation = 0x1000;
        bool sunk = false;
        bool member = false;
    };
    // The view includes its left and top edges (64) and excludes its right and bottom ones (64 +
    // 320 = 384, 64 + 256 = 320). The points lie in separate 32-pixel visibility cells, so setting
    // the cell of one creature does not alter that of another.
    const Case cases[] = {
        {"left edge", {64, 200}, true},
        {"top edge", {200, 64}, true},
        {"right edge", {384, 200}, false},
        {"bottom edge", {200, 320}, false},
        {"explored, not seen now", {100, 100}, false, 0x8000},
        {"seen by a late viewer", {132, 100}, true, 0x4000},
        {"dead", {164, 100}, false, 0x0001, 0},
        {"never seen", {196, 100}, false, 0x0001, 10, 0},
        {"file flag 0x800000", {228, 100}, false, 0x0001, 10, 1, 0x800000},
        {"unnoticed friend", {260, 100}, true, 0x0001, 10, 1, 0, 0x10, 2},
        {"unnoticed enemy", {292, 100}, false, 0x0001, 10, 1, 0, 0x10, 255},
        {"noticed enemy", {324, 100}, true, 0x0001, 10, 1, 0, 0, 255},
        {"sunk burrower", {100, 164}, false, 0x0001, 10, 1, 0, 0, 2, 0x3001, true},
        {"sunk burrower of the party", {132, 164}, true, 0x0001, 10, 1, 0, 0, 2, 0x3001, true, true},
        {"sunk body of another kind", {164, 164}, true, 0x0001, 10, 1, 0, 0, 2, 0x2001, true},
    };
    std::vector<CGameSprite*> creatures;
    std::vector<CGameSprite*> party;
    for (const Case& c : cases) {
        CGameSprite* creature = AddCreature(c.name, c.ea);
        // Without names from the talk table, the tooltip leads with the
        // creature's own name.
        creature->m_baseStats.m_name = creature->m_baseStats.m_apparentName = 0xFFFFFFFF;
        creature->m_animationId = c.animation;
        if (c.sunk)
            creature->m_pAnimation = new CSunkAnimation;
        creature->AddToArea(area, c.at, 0, DRAW_LIST_FRONT);
        creature->m_nHitPoints = c.hitPoints;
        creature->m_subclassCounter = c.seen;
        creature->m_baseStats.m_flags = c.fileFlags;
        creature->m_derivedState = c.state;
        area->m_visibility.SetCellAt(c.at, c.cell);
        creatures.push_back(creature);
        // One row sets this flag. It matches the plain "sunk burrower" row in everything else but
        // its place, so party membership alone accounts for the different result.
        if (c.member)
            party.push_back(creature);
    }
    area->SortDrawLists();
    SetParty(party);

    m_game->ShowHealthTextsInView(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CGameText* text = FloatingText(creatures[i]);
        EXPECT_EQ(text != nullptr, cases[i].shown) << cases[i].name;
        // A text that should not be there has already failed above, so its content is not checked
        // as well. Searching backwards from position 0 can match only at the start, which makes
        // the rfind below a prefix test.
        if (text != nullptr && cases[i].shown) {
            // The health tooltip's text, for the frames asked.
            EXPECT_EQ(std::string(text->m_text).rfind(cases[i].name, 0), 0u) << cases[i].name;
            // One frame per line, not the default 20 per line.
            EXPECT_LE(text->m_nRemaining, 3) << cases[i].name;
        }
    }
}

TEST_F(CVasGameQueriesTest, HealthTextsReadTheVisibilityCellThroughASixteenBitIndex)
{
    // 101 cells across: row 324 ends below index 32768, row 325 starts past
    // it and wraps to a negative index, which shows nothing even though the
    // cell is seen.
    CGameArea* area = PutArea(0);
    m_game->SetVisibleAreaIndex(0);
    area->m_visibility.Init(3200, 13120);
    // The index arithmetic of this test depends on this width, so a different one ends the test
    // here.
    ASSERT_EQ(area->m_visibility.GetWidth(), 101);
    area->m_view.m_viewPosition = CPoint(0, 10368);
    area->m_view.m_viewRect = CRect(0, 0, 320, 256);
    CGameSprite* below = AddCreature("row 324");
    CGameSprite* past = AddCreature("row 325");
    // Both creatures stand in column 1 (40 / 32). Row 324 gives index 324 * 101 + 1 = 32725, which
    // fits in sixteen signed bits; row 325 gives 32826, which becomes -32710. Both rows lie inside
    // the view, which starts at y 10368, so the view's edge cannot be what hides the second text.
    below->AddToArea(area, CPoint(40, 10380), 0, DRAW_LIST_FRONT);
    past->AddToArea(area, CPoint(40, 10410), 0, DRAW_LIST_FRONT);
    for (CGameSprite* creature : {below, past}) {
        creature->m_baseStats.m_apparentName = 0xFFFFFFFF;
        creature->m_nHitPoints = 5;
        creature->m_subclassCounter = 1;
        // Uses the position that AddToArea has set, so it must come after it. Both cells get the
        // same seen bit, which leaves the row as the difference that counts.
        area->m_visibility.SetCellAt(creature->m_position, 0x0001);
    }
    area->SortDrawLists();

    m_game->ShowHealthTextsInView(1);
    EXPECT_NE(FloatingText(below), nullptr);
    EXPECT_EQ(FloatingText(past), nullptr);
}

} // namespace
