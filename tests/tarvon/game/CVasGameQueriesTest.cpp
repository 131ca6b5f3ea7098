// Small game queries through the application's game object: the item left
// in hand, celestial summons, the party's level and kills, and when the
// journal may open.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/game/PartyTestFixture.h"
#include "tools/datakit/ItemFileWriter.h"

namespace {

class CVasGameQueriesTest : public PartyTestFixture {
protected:
    void SetUp() override
    {
        datakit::ItemFileData keep;
        keep.flags = 0x1;
        Override("KEEP.itm", datakit::ItemFile(keep));
        Override("PLAIN.itm", datakit::ItemFile(datakit::ItemFileData()));
        PartyTestFixture::SetUp();
    }
    static CItem* Item(const char* name) { return new CItem(CResRef(name), 0, 0, 0, 0, 0); }
    std::vector<CItem*> Deleted() const
    {
        std::vector<CItem*> items;
        for (POSITION pos = m_game->m_lstItemsToDelete.GetHeadPosition(); pos;)
            items.push_back(static_cast<CItem*>(m_game->m_lstItemsToDelete.GetNext(pos)));
        return items;
    }
};

TEST_F(CVasGameQueriesTest, AKeptItemLeftInHandGoesIntoTheBackpack)
{
    CGameSprite* creature = AddCreature();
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
    m_game->PlaceOverflowItem(Item("KEEP"), creature->m_id);
    EXPECT_NE(creature->m_items[20], nullptr);
    EXPECT_TRUE(Deleted().empty());

    // Full: the last item that need not be kept makes room.
    CItem* plain18 = Item("PLAIN");
    CItem* plain30 = Item("PLAIN");
    delete creature->m_items[18];
    delete creature->m_items[30];
    creature->m_items[18] = plain18;
    creature->m_items[30] = plain30;
    CItem* second = Item("KEEP");
    m_game->PlaceOverflowItem(second, creature->m_id);
    EXPECT_EQ(creature->m_items[30], second);
    EXPECT_EQ(Deleted(), std::vector<CItem*>{plain30});

    // Every slot kept: the new one goes; so does an ordinary item at once,
    // and a kept item for a creature that is gone.
    delete creature->m_items[18];
    creature->m_items[18] = Item("KEEP");
    CItem* third = Item("KEEP");
    CItem* ordinary = Item("PLAIN");
    CItem* orphan = Item("KEEP");
    m_game->PlaceOverflowItem(third, creature->m_id);
    m_game->PlaceOverflowItem(ordinary, creature->m_id);
    m_game->PlaceOverflowItem(orphan, 0x07000001);
    EXPECT_EQ(Deleted(), (std::vector<CItem*>{plain30, third, ordinary, orphan}));
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 3);
    m_game->DeleteQueuedItems();
}

TEST_F(CVasGameQueriesTest, CelestialSummonsCountInAnAreaOrNot)
{
    CGameArea* area = PutArea(0);
    auto summon = [&](uint8_t gender, uint16_t animation, bool placed) {
        CGameSprite* creature = AddCreature();
        creature->m_aiObjectType.m_gender = gender;
        creature->m_animationId = animation;
        if (placed)
            creature->AddToArea(area, CPoint(5, 5), 0, 0);
        m_game->m_lstGlobalCreatures.AddTail(Element(creature->m_id));
    };
    summon(5, 0x7F3B, false);
    summon(5, 0x7F3C, true);
    summon(5, 0x7F3D, true);
    summon(6, 0x7F3B, true);
    summon(6, 0x1000, false);
    summon(6, 0x1000, true);
    m_game->m_lstGlobalCreatures.AddTail(Element(0x07000001));
    EXPECT_EQ(m_game->CountGlobalCelestialSummons(), 2);
    EXPECT_EQ(m_game->CountGlobalSummons(), 2);
}

TEST_F(CVasGameQueriesTest, AveragePartyLevelAndKills)
{
    EXPECT_EQ(m_game->GetAveragePartyLevel(), 1);
    EXPECT_EQ(m_game->GetPartyGameKills(), 0);
    std::vector<CGameSprite*> party;
    for (int i = 0; i < 6; ++i) {
        CGameSprite* member = AddCreature();
        member->m_aiObjectType.m_class = 2;
        member->m_derivedStats.SetClassLevel(2, 2, 50);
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
    party[0]->m_derivedStats.SetClassLevel(7, 2, 9);
    party[0]->m_derivedStats.SetClassLevel(7, 1, 4);
    m_game->m_characterPortraits[5] = 0x07000001;
    EXPECT_EQ(m_game->GetAveragePartyLevel(), (7 + 4 * 50) / 6);
    EXPECT_EQ(m_game->GetPartyGameKills(), 10);
}

TEST_F(CVasGameQueriesTest, TheJournalOpensOnTheWorldAndMapScreensOrAlways)
{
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

} // namespace
