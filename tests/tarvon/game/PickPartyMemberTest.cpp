// Party members named by a property, extended-night areas and positional
// sound channels, over registered creatures of the application's game.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/TarvonAppSupport.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Filled by position in the tests: {2, 5, 1, 20, 12} is class 2, level 5, gender 1, with 12 of 20
// hit points. Left-out fields keep defaults that describe a living, unhurt member.
struct Member {
    uint8_t cls;
    int level;
    uint8_t gender = 1;
    int maxHp = 10, hp = 10, ac = 10;
    bool dead = false;
};

class PickPartyMemberTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_game = m_app->m_pGame;
    }
    // The members in portrait order; their ids.
    std::vector<int32_t> Party(const std::vector<Member>& members)
    {
        // Can be called repeatedly in one test. Each call writes from slot 0 and resets the count,
        // but leaves later slots alone: a party of one after a party of three still has old ids in
        // slots 1 and 2, and only m_nCharacters rules them out.
        std::vector<int32_t> ids;
        for (size_t i = 0; i < members.size(); ++i) {
            const Member& m = members[i];
            auto* creature = new CGameSprite;
            creature->m_aiObjectType.m_class = m.cls;
            creature->m_aiObjectType.m_gender = m.gender;
            CEffectiveStats& stats = creature->GetActiveStats();
            stats.m_level1 = uint16_t(m.level);
            stats.m_maxHitPoints = int16_t(m.maxHp);
            stats.m_armorClass = int16_t(m.ac);
            stats.m_stateFlags = m.dead ? 0x800 : 0;
            creature->m_nHitPoints = int16_t(m.hp);
            uint32_t id = 0;
            m_game->m_objectRegistry.Add(&id, creature, 0);
            creature->m_id = int32_t(id);
            m_game->m_characterPortraits[i] = int32_t(id);
            ids.push_back(int32_t(id));
        }
        m_game->m_nCharacters = int16_t(members.size());
        return ids;
    }
    CVasGame* m_game = nullptr;
};

} // namespace

TEST_F(PickPartyMemberTest, LevelsWithFighterTieBreaks)
{
    std::vector<int32_t> ids = Party({{1, 7}, {2, 7}});
    EXPECT_EQ(m_game->PickPartyMember(2), ids[1]);   // the fighter wins the tie
    ids = Party({{2, 7}, {1, 7}});
    EXPECT_EQ(m_game->PickPartyMember(2), ids[0]);   // the mage does not replace it
    ids = Party({{2, 3}, {4, 3}});
    EXPECT_EQ(m_game->PickPartyMember(1), ids[1]);   // a thief replaces a fighter of the same level
    // The mage's level 5 is the highest, so property 2 names it, while property 1 stays with the
    // level-3 thief, whom the equal fighter after it does not replace.
    ids = Party({{4, 3}, {2, 3}, {1, 5}});
    EXPECT_EQ(m_game->PickPartyMember(1), ids[0]);
    EXPECT_EQ(m_game->PickPartyMember(2), ids[2]);
    ids = Party({{1, 0}});
    EXPECT_EQ(m_game->PickPartyMember(2), -1);        // level 0 is never higher than 0
    EXPECT_EQ(m_game->PickPartyMember(8), -1);
    EXPECT_EQ(m_game->PickPartyMember(0), -1);
}

TEST_F(PickPartyMemberTest, DamageArmourAndTheStrongestMale)
{
    // Both members have the default 10 of 10 hit points, so nobody is damaged and property 3 has
    // no answer, yet property 4 still names the first.
    std::vector<int32_t> ids = Party({{2, 5}, {1, 5}});
    EXPECT_EQ(m_game->PickPartyMember(3), -1);        // full health
    EXPECT_EQ(m_game->PickPartyMember(4), ids[0]);
    // Damage 8, 9, and 20 for a dead member who is skipped.
    ids = Party({{2, 5, 1, 20, 12}, {1, 5, 1, 10, 1}, {3, 5, 1, 30, 10, 10, true}});
    EXPECT_EQ(m_game->PickPartyMember(3), ids[1]);
    EXPECT_EQ(m_game->PickPartyMember(4), ids[0]);
    // 20 - 12 and 10 - 2 are both 8. The second member has only 2 points left and still loses, so
    // property 3 compares points lost, not points remaining.
    ids = Party({{2, 5, 1, 20, 12}, {1, 5, 1, 10, 2}});
    EXPECT_EQ(m_game->PickPartyMember(3), ids[0]);    // equal damage: the first stays
    // Property 6 takes the highest armour class, 30; with 20 as the lowest value here, property 7
    // finds nobody.
    ids = Party({{2, 1, 1, 10, 10, 20}, {2, 1, 1, 10, 10, 25}, {2, 1, 1, 10, 10, 30}});
    EXPECT_EQ(m_game->PickPartyMember(7), -1);
    EXPECT_EQ(m_game->PickPartyMember(6), ids[2]);
    // The level-9 mage is not fighter-type and the level-20 fighter has gender 2, so neither is
    // picked despite the higher levels.
    ids = Party({{1, 9}, {6, 5}, {12, 8}, {12, 4}, {2, 20, 2}});
    EXPECT_EQ(m_game->PickPartyMember(5), ids[2]);    // paladin taken, the level-8 ranger replaces it
    // With the ranger at level 4, the level-5 paladin before it stays.
    ids = Party({{1, 9}, {6, 5}, {12, 4}});
    EXPECT_EQ(m_game->PickPartyMember(5), ids[1]);
    ids = Party({{1, 9}, {7, 3}});
    EXPECT_EQ(m_game->PickPartyMember(5), ids[1]);    // a fighter/mage counts as fighter-type
}

TEST_F(PickPartyMemberTest, ExtendedNightAndPositionalChannels)
{
    EXPECT_EQ(m_game->IsAnyAreaExtendedNight(), 0);
    auto day = std::make_unique<CGameArea>(0);
    auto night = std::make_unique<CGameArea>(1);
    night->m_areaRecord[CGameArea::kAreaTypeOffset] = 0x41;
    m_game->m_gameAreas[3] = day.get();
    EXPECT_EQ(m_game->IsAnyAreaExtendedNight(), 0);
    m_game->m_gameAreas[7] = night.get();
    EXPECT_EQ(m_game->IsAnyAreaExtendedNight(), 1);
    // The areas belong to the unique_ptrs and die with this test body, before the fixture is torn
    // down, so the game must not keep pointers to them.
    m_game->m_gameAreas[3] = m_game->m_gameAreas[7] = nullptr;

    const std::vector<int> positional = {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20};
    // Runs past both ends of the list, so negative channels, the gaps at 5, 16 and 17, and 21 to
    // 23 are checked to give exactly 0.
    for (int channel = -2; channel <= 23; ++channel) {
        const bool expected = std::find(positional.begin(), positional.end(), channel) != positional.end();
        EXPECT_EQ(CVasGame::IsPositionalSoundChannel(channel), expected ? 1 : 0) << channel;
    }
}
