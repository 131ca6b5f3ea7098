// Thief skills and the player's clicks on the doors, containers and trap
// regions of a data-kit area, through the creature's real dispatcher:
// removing traps, picking and forcing locks, opening a container and
// toggling a door. "XPBonus", "STRMOD" and "STRMODEX" come from the
// rule-table kit; messages are read from the router's local queue and the
// rolls are scripted.

#include "pellix/app/AppServices.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDoors.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/support/FilledWaves.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"
#include "tests/support/FakeAL.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/StoreFileWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kLockHolds = 0x41;
constexpr char kLockOpens = 0x42;

class CGameSpriteLocksTest : public ObjectActionTest {
protected:
    using Pairs = std::vector<std::pair<int16_t, int32_t>>;
    void SetUp() override
    {
        ObjectActionTest::SetUp();
        // Level 3 rewards 30 for a lock and 300 for a trap.
        m_tables.push_back({"XPBonus", datakit::TwoDAWriter("7")
                                           .Columns({"1", "2", "3"})
                                           .Row("LOCK", {"10", "20", "30"})
                                           .Row("TRAP", {"100", "200", "300"})
                                           .Build()});
        // Strength 18 forces by 15; exceptional strength adds nothing.
        datakit::TwoDAWriter strength("0");
        strength.Columns({"TO_HIT", "DAMAGE", "BEND_BARS", "WEIGHT"});
        for (int row = 0; row <= 18; ++row)
            strength.Row(std::to_string(row), {"0", "0", row == 18 ? "15" : "0", "0"});
        m_tables.push_back({"STRMOD", strength.Build()});
        m_tables.push_back(
            {"STRMODEX",
             datakit::TwoDAWriter("0").Columns({"TO_HIT", "DAMAGE", "BEND_BARS"}).Row("0", {"0", "0", "0"}).Build()});
        // The engine's text of a lock beyond picking is talk-table entry 1;
        // a door of the tests may name entry 2 as its own.
        datakit::TwoDAWriter engine("0");
        engine.Columns({"STRREF"});
        for (int row = 0; row <= 0x8F; ++row)
            engine.Row(std::to_string(row), {row == 0x8F ? "1" : "0"});
        m_tables.push_back({"ENGINEST", engine.Build()});
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk({{0, "", 0, 0, ""},
                                                             {1, "", 0, 0, "No thief opens this lock"},
                                                             {1, "", 0, 0, "The gate's lock is sealed by magic"}}));
        m_files.push_back({"AMB_D21.wav", FilledWave(kLockHolds)});
        m_files.push_back({"AMB_D21D.wav", FilledWave(kLockOpens)});
        StartObjects();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        m_mixer->SetActiveArea(m_area);
        m_mixer->SetListenPosition(50, 50, 0);
        m_game->GetOptions()->m_bNoDifficultyXPBonus = 1;
        m_door->m_approachPoints[0] = CPoint(50, 50);
        m_door->m_approachPoints[1] = CPoint(50, 50);
    }
    // A thief of level 3 in its class standing at the point.
    CGameSprite* Thief(const CPoint& at, uint8_t ea = 2)
    {
        CGameSprite* thief = Standing(at);
        thief->m_aiObjectType.m_ea = ea;
        thief->m_aiObjectType.m_class = 4;
        thief->m_liveType = thief->m_aiObjectType;
        thief->m_derivedStats.m_level1 = 3;
        thief->m_derivedStats.m_luck = 0;
        return thief;
    }
    Pairs Triggers()
    {
        Pairs out;
        for (CMessageSetTrigger* m : Queued<CMessageSetTrigger>())
            out.push_back({m->m_trigger.m_triggerId, m->m_targetId});
        return out;
    }
    void TearDown() override
    {
        CGameSpriteLocksTest::TearDownSound();
        ObjectActionTest::TearDown();
    }
    void TearDownSound()
    {
        if (m_mixer == nullptr)
            return;
        SoundSetMixer(nullptr);
        delete m_mixer;
        m_mixer = nullptr;
    }
    // The lock sounds started since the mark: holds, opens.
    std::pair<int, int> LockSounds(const std::pair<int, int>& mark) const
    {
        return {PlaysOf(m_al, kLockHolds) - mark.first, PlaysOf(m_al, kLockOpens) - mark.second};
    }
    std::pair<int, int> Mark() const { return LockSounds({0, 0}); }
    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
    // The experience the party was last given (-1 none since the mark).
    int32_t Reward() { return m_game->m_nLastFeedbackKind == 2 ? m_game->m_nLastFeedbackAmount : -1; }
    void NoReward() { m_game->m_nLastFeedbackKind = -1; }
    int16_t Run(CGameSprite& c, int16_t id, const CGameObject* target, std::vector<int> rolls)
    {
        m_app->m_router.DiscardMessages();
        NoReward();
        c.m_nLastFeedback = -1;
        Rolls(std::move(rolls));
        return Step(c, Aimed(id, target));
    }
};

} // namespace

TEST_F(CGameSpriteLocksTest, RemovingTheTrapOfADoorOrAContainer)
{
    const struct {
        const char* name;
        bool door;
        uint16_t difficulty;
        int16_t findTraps;
        int roll;
        uint32_t flags;
        bool disarmed;
        bool sprung;
        bool trapLeft;
    } cases[] = {
        {"difficulty 100, skill 100: fails quietly", true, 100, 95, 5, 0, false, false, true},
        {"difficulty 100, skill 101: springs", true, 100, 96, 5, 0, false, true, false},
        {"short by 26 springs", true, 50, 24, 0, 0, false, true, false},
        {"short by 25 does not", true, 50, 25, 0, 0, false, false, true},
        {"the skill equal fails", true, 50, 50, 0, 0, false, false, true},
        {"above the difficulty removes it", true, 50, 51, 0, 0, true, false, false},
        {"a door that keeps its trap", true, 50, 24, 0, CGameDoor::kTrapResets, false, true, true},
        {"a container springs", false, 50, 20, 0, 0, false, true, false},
        {"a container that keeps its trap", false, 50, 20, 0, CGameContainer::kTrapResets, false, true, true},
        {"a container's trap removed", false, 50, 60, 3, 0, true, false, false},
    };
    CGameSprite* thief = Thief(CPoint(60, 60));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGameObject* target = c.door ? static_cast<CGameObject*>(m_door) : m_chest;
        uint16_t* trapped = c.door ? &m_door->m_trapped : &m_chest->m_trapped;
        if (c.door) {
            m_door->m_trapRemoveDifficulty = c.difficulty;
            m_door->m_flags = c.flags;
        } else {
            m_chest->m_trapRemoveDifficulty = c.difficulty;
            m_chest->m_flags = c.flags;
        }
        *trapped = 1;
        thief->m_position = target->m_position;
        thief->m_derivedStats.m_findTraps = c.findTraps;
        EXPECT_EQ(Run(*thief, 28, target, {c.roll}), -1);
        Pairs expected;
        if (c.disarmed)
            expected = {{0x56, target->m_id}};
        else if (c.sprung)
            expected = {{0x52, target->m_id}, {0x5F, target->m_id}};
        else
            expected = {{0x5F, target->m_id}};
        EXPECT_EQ(Triggers(), expected);
        EXPECT_EQ(*trapped != 0, c.trapLeft);
        EXPECT_EQ(thief->m_nLastFeedback, c.disarmed ? 10 : 39);
        EXPECT_EQ(Reward(), c.disarmed ? 300 : -1);
        const bool announced = c.disarmed || (c.sprung && !c.trapLeft);
        EXPECT_EQ(Queued<CMessageDoorStatus>().size() + Queued<CMessageContainerStatus>().size(),
                  announced ? 1u : 0u);
    }
    // A thief of EA 16 or more earns the party nothing.
    CGameSprite* foe = Thief(m_chest->m_position, 16);
    foe->m_derivedStats.m_findTraps = 90;
    m_chest->m_trapped = 1;
    Run(*foe, 28, m_chest, {0});
    EXPECT_EQ(m_chest->m_trapped, 0);
    EXPECT_EQ(Reward(), -1);
}

TEST_F(CGameSpriteLocksTest, ARegionsTrapByItsReachBoxAndItsState)
{
    CGameSprite* thief = Thief(CPoint(30, 30));
    thief->m_derivedStats.m_findTraps = 20;
    m_region->m_trapRemovalDifficulty = 50;
    // The box is 10 to 61 (right and bottom outside): a personal space of 3
    // widens it by 4 + 3, one of 10 by 10 x 2 - 12 + 10.
    const struct {
        uint8_t space;
        int x;
        bool reached;
    } reach[] = {{3, 67, true}, {3, 68, false}, {10, 78, true}, {10, 79, false}};
    for (const auto& r : reach) {
        SCOPED_TRACE(r.x);
        thief->m_nAnimationPersonalSpace = r.space;
        thief->m_position = CPoint(r.x, 30);
        m_region->m_trapped = 1;
        m_region->m_flags = 0;
        const int16_t result = Run(*thief, 28, m_region, {0});
        EXPECT_EQ(result == -1, r.reached);
        EXPECT_EQ(Triggers(), r.reached ? (Pairs{{0x4C, m_region->m_id}, {0x5F, m_region->m_id}}) : Pairs{});
        EXPECT_EQ(Queued<CMessageTriggerStatus>().size(), r.reached ? 1u : 0u);
    }
    thief->m_nAnimationPersonalSpace = 3;
    thief->m_position = CPoint(30, 30);
    for (uint32_t off : {CGameTrigger::kDeactivated, CGameTrigger::kInactive}) {
        m_region->m_trapped = 1;
        m_region->m_flags = off;
        EXPECT_EQ(Run(*thief, 28, m_region, {0}), -1);
        EXPECT_TRUE(Triggers().empty());
        EXPECT_EQ(m_region->m_trapped, 1);
    }
    m_region->m_flags = 0;
    thief->m_derivedStats.m_findTraps = 51;
    EXPECT_EQ(Run(*thief, 28, m_region, {0}), -1);
    EXPECT_EQ(Triggers(), (Pairs{{0x56, m_region->m_id}}));
    EXPECT_EQ(m_region->m_trapped, 0);
    // Not a trapped kind of object.
    EXPECT_EQ(Run(*thief, 28, m_static, {0}), -2);
}

TEST_F(CGameSpriteLocksTest, PickingALockAgainstItsDifficulty)
{
    CGameSprite* thief = Thief(m_chest->m_position);
    thief->m_derivedStats.m_openLocks = 35;
    m_chest->m_lockDifficulty = 40;
    for (int roll = 0; roll <= 9; ++roll) {
        SCOPED_TRACE(roll);
        m_chest->m_flags = CGameContainer::kLocked | 0x20;
        const bool opens = roll >= 6;
        const auto mark = Mark();
        EXPECT_EQ(Run(*thief, 145, m_chest, {roll}), -1);
        EXPECT_EQ(Triggers(), (Pairs{{int16_t(opens ? 0x57 : 0x60), m_chest->m_id}}));
        EXPECT_EQ(thief->m_nLastFeedback, opens ? 8 : 9);
        // The sounds at the edge of the chance (the stand-in's sources are
        // few).
        if (roll == 5 || roll == 6) {
            EXPECT_EQ(LockSounds(mark), opens ? std::make_pair(0, 1) : std::make_pair(1, 0));
        }
        const auto unlocks = Queued<CMessageUnlock>();
        ASSERT_EQ(unlocks.size(), opens ? 1u : 0u);
        if (opens) {
            EXPECT_EQ(unlocks[0]->m_flags, 0x20u);
        }
        EXPECT_EQ(Reward(), opens ? 30 : -1);
    }
    // A door of difficulty 100 never opens; its own text is shown, the
    // engine's when it names none.
    thief->m_position = CPoint(50, 50);
    thief->m_derivedStats.m_openLocks = 200;
    m_door->m_flags = CGameDoor::kLocked;
    m_door->m_lockDifficulty = 100;
    m_game->m_bGameInProgress = 1;
    m_game->GetOptions()->m_nEffectTextLevel = 0x3E;
    const struct {
        uint32_t ownText;
        const char* shown;
    } unpickable[] = {{0, "No thief opens this lock"},
                      {0xFFFFFFFF, "No thief opens this lock"},
                      {2, "The gate's lock is sealed by magic"}};
    for (const auto& u : unpickable) {
        SCOPED_TRACE(u.ownText);
        m_door->m_unpickableText = u.ownText;
        m_app->m_pScreenWorld->m_dialogLines.clear();
        EXPECT_EQ(Run(*thief, 145, m_door, {9}), -1);
        EXPECT_EQ(Triggers(), (Pairs{{0x60, m_door->m_id}}));
        EXPECT_EQ(thief->m_nLastFeedback, 49);
        ASSERT_EQ(m_app->m_pScreenWorld->m_dialogLines.size(), 1u);
        EXPECT_STREQ(m_app->m_pScreenWorld->m_dialogLines.back().m_text.GetString(), u.shown);
        EXPECT_TRUE(m_door->IsLocked());
    }
    // Opened by a skill above it: the door itself is unlocked.
    m_door->m_lockDifficulty = 40;
    EXPECT_EQ(Run(*thief, 145, m_door, {0}), -1);
    EXPECT_FALSE(m_door->IsLocked());
    // An unlocked lock is left alone.
    EXPECT_EQ(Run(*thief, 145, m_door, {0}), -1);
    EXPECT_TRUE(Triggers().empty());
    EXPECT_EQ(thief->m_nLastFeedback, -1);
}

TEST_F(CGameSpriteLocksTest, ForcingALockByStrengthAsSigned16Bits)
{
    CGameSprite* brute = Thief(CPoint(50, 50));
    brute->m_derivedStats.m_strength = 18;
    brute->m_derivedStats.m_strengthExtra = 0;
    const struct {
        uint32_t difficulty;
        bool opens;
    } cases[] = {{14, true}, {15, false}, {100, false}, {0xFFFF, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        if (m_door->IsOpen())
            m_door->SetDoorOpen(CAIObjectType(), 0);
        m_door->m_flags = (m_door->m_flags & CGameDoor::kOpen) | CGameDoor::kLocked;
        m_door->m_lockDifficulty = c.difficulty;
        EXPECT_EQ(Run(*brute, 148, m_door, {0}), -1);
        EXPECT_EQ(brute->m_nLastFeedback, c.opens ? 24 : 25);
        EXPECT_EQ(Triggers(), c.opens ? (Pairs{{0x57, m_door->m_id}}) : Pairs{});
        EXPECT_EQ(m_door->IsLocked(), !c.opens);
        EXPECT_EQ((m_door->m_flags & 0x10) != 0, c.opens);
        EXPECT_EQ(m_door->IsOpen(), c.opens);
        EXPECT_EQ(Queued<CMessageUnlock>().size(), c.opens ? 1u : 0u);
    }
    // An unlocked door: feedback 24 and nothing else.
    m_door->m_flags = 0;
    EXPECT_EQ(Run(*brute, 148, m_door, {0}), -1);
    EXPECT_EQ(brute->m_nLastFeedback, 24);
    EXPECT_TRUE(Triggers().empty());
    EXPECT_TRUE(Queued<CMessageUnlock>().empty());
    EXPECT_EQ(m_door->m_flags, 0u);
    // Containers: unlocked 26, held 27 with its trigger, forced 26.
    brute->m_position = m_chest->m_position;
    m_chest->m_flags = 0;
    EXPECT_EQ(Run(*brute, 148, m_chest, {0}), -1);
    EXPECT_EQ(brute->m_nLastFeedback, 26);
    EXPECT_TRUE(Triggers().empty());
    m_chest->m_flags = CGameContainer::kLocked;
    m_chest->m_lockDifficulty = 100;
    EXPECT_EQ(Run(*brute, 148, m_chest, {0}), -1);
    EXPECT_EQ(brute->m_nLastFeedback, 27);
    EXPECT_EQ(Triggers(), (Pairs{{0x60, m_chest->m_id}}));
    m_chest->m_lockDifficulty = 10;
    EXPECT_EQ(Run(*brute, 148, m_chest, {0}), -1);
    EXPECT_EQ(brute->m_nLastFeedback, 26);
    EXPECT_EQ(Triggers(), (Pairs{{0x57, m_chest->m_id}}));
    ASSERT_EQ(Queued<CMessageUnlock>().size(), 1u);
    EXPECT_EQ(Queued<CMessageUnlock>()[0]->m_flags, 0u);
}

TEST_F(CGameSpriteLocksTest, MissingTargetsAndFailedWalks)
{
    CGameSprite* thief = Thief(CPoint(30, 30));
    for (int16_t id : {145, 148})
        EXPECT_EQ(Run(*thief, id, m_static, {0}), -2) << id;
    // A creature outside any area cannot walk to the lock.
    CGameSprite* nowhere = Creature();
    nowhere->m_position = CPoint(600, 600);
    nowhere->m_liveType.m_ea = 2;
    for (int16_t id : {145, 148})
        EXPECT_EQ(Run(*nowhere, id, m_chest, {0}), -2) << id;
}

namespace {

class CGameSpriteClickActionsTest : public CGameSpriteLocksTest {
protected:
    void SetUp() override
    {
        datakit::ItemFileData key;
        key.identifiedName = key.unidentifiedName = 1;
        m_itemFiles.push_back({"KEY01", key});
        m_itemFiles.push_back({"KEY02", key});
        // A bag holding the second key.
        datakit::ItemFileData sack;
        sack.itemType = 36;
        m_itemFiles.push_back({"SACK", sack});
        datakit::StoreFileData bag;
        bag.type = CStore::kTypeBag;
        datakit::StoreEntry held;
        held.item = "KEY02";
        held.inStock = 1;
        bag.items = {held};
        m_files.push_back({"SACK.sto", datakit::StoreFile(bag)});
        CGameSpriteLocksTest::SetUp();
    }
    // A selected party member in slot n standing at the point.
    CGameSprite* Selected(int slot, const CPoint& at, const std::vector<std::pair<int, std::string>>& items = {})
    {
        CGameSprite* member = Member(slot, items);
        member->m_aiObjectType.m_instance = member->m_id;
        member->AddToArea(m_area, at, 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        member->m_bSelected = 1;
        m_game->m_group.Add(member->m_id);
        return member;
    }
    int16_t Click(CGameSprite& c, int16_t id, const CGameObject* object)
    {
        m_app->m_router.DiscardMessages();
        return Step(c, Act(id, object->m_id));
    }
    void TearDown() override
    {
        if (m_game != nullptr)
            m_game->m_group.RemoveAll();
        CGameSpriteLocksTest::TearDown();
    }
};

} // namespace

TEST_F(CGameSpriteClickActionsTest, ALockedContainerOpensOnlyForItsCarriedKey)
{
    CGameSprite* opener = Selected(0, m_chest->m_position);
    m_chest->m_flags = CGameContainer::kLocked;
    m_chest->m_key = CResRef();
    EXPECT_EQ(Click(*opener, 112, m_chest), -1);
    EXPECT_EQ(m_game->m_nContainerId, -1);

    m_chest->m_key = CResRef("KEY01");
    EXPECT_EQ(Click(*opener, 112, m_chest), -1);
    EXPECT_EQ(m_game->m_nContainerId, -1);

    // Another member carries it.
    Selected(1, CPoint(5, 5), {{20, "KEY01"}});
    EXPECT_EQ(Click(*opener, 112, m_chest), -1);
    EXPECT_EQ(m_game->m_nContainerId, m_chest->m_id);
    EXPECT_EQ(m_game->m_nContainerUserId, opener->m_id);
    // A second run of the action ends it.
    EXPECT_EQ(Again(*opener), 1);

    // A key kept in a member's bag opens it too.
    m_game->m_nContainerId = -1;
    m_chest->m_key = CResRef("KEY02");
    EXPECT_EQ(Click(*opener, 112, m_chest), -1);
    EXPECT_EQ(m_game->m_nContainerId, -1);
    Selected(2, CPoint(5, 15), {{21, "SACK"}});
    EXPECT_EQ(Click(*opener, 112, m_chest), -1);
    EXPECT_EQ(m_game->m_nContainerId, m_chest->m_id);
}

TEST_F(CGameSpriteClickActionsTest, OneMemberTogglesTheDoorAndTheOthersWalkStops)
{
    CGameSprite* opener = Selected(0, CPoint(50, 50));
    CGameSprite* walker = Selected(1, CPoint(5, 5));
    walker->m_curAction = CAIAction(23, CPoint(100, 100), 0, -1);
    const bool wasOpen = m_door->IsOpen();
    EXPECT_EQ(Click(*opener, 142, m_door), -1);
    EXPECT_EQ(m_door->IsOpen(), !wasOpen);
    EXPECT_EQ(walker->m_curAction.m_actionId, 23);
    EXPECT_EQ(walker->m_curAction.m_int2, 5);
    EXPECT_EQ(Again(*opener), 1);
}

namespace {

// The area file's chest is locked at difficulty 50 and trapped at 50.
class CGameSpriteThiefFromFilesTest : public CGameSpriteClickActionsTest {
protected:
    void SetUp() override
    {
        m_chestRecord.flags = CGameContainer::kLocked;
        m_chestRecord.lockDifficulty = 50;
        m_chestRecord.trapped = 1;
        m_chestRecord.trapRemoveDifficulty = 50;
        CGameSpriteClickActionsTest::SetUp();
    }
    // A thief of level 3 from its creature file with the skills (lore, open
    // locks, stealth, find traps, ...), the party's one member, selected and
    // standing at the point of an area 20 x 10 search cells large.
    CGameSprite* ThiefFromFile(const std::array<uint8_t, 7>& skills, const CPoint& start)
    {
        datakit::CreatureFile file;
        file.ea = 2;
        file.klass = 4;
        file.levels = {3, 0, 0};
        file.skills = skills;
        const std::string image = datakit::WriteCreatureFile(file);
        CGameSprite* thief = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                 CPoint(0, 0), 0, "THIEF");
        if (thief == nullptr)
            return nullptr;
        thief->m_aiObjectType.m_instance = thief->m_id;
        m_game->m_characterPortraits[0] = thief->m_id;
        m_game->m_characters[0] = thief->m_id;
        m_game->m_nCharacters = 1;
        // The area's size in pixels, as a loaded area takes it from its map.
        m_area->m_visibility.Init(320, 120);
        m_area->m_view.m_nAreaWidth = 320;
        m_area->m_view.m_nAreaHeight = 120;
        thief->AddToArea(m_area, start, 0, DRAW_LIST_FRONT);
        m_area->SortDrawLists();
        m_area->m_loaded = 1;
        thief->m_bSelected = 1;
        m_game->m_group.Add(thief->m_id);
        m_app->SelectEngine(m_app->m_pScreenWorld);
        m_app->m_router.DiscardMessages();
        return thief;
    }
    // One frame of the world as the area's update runs it: messages, path
    // searches, the thief's update on its own frames, and the region's
    // frame test, in which an armed region looks for entrants.
    void Frame(CGameSprite& thief, uint32_t tick)
    {
        m_game->m_worldTime.m_active = 1;
        m_app->m_router.ProcessMessages();
        PellixGetAppServices().servicePathSearches(0);
        if (thief.ShouldAIUpdate(1, tick))
            thief.AIUpdate();
        m_region->ShouldAIUpdate(1, tick);
        ++m_game->m_worldTime.m_gameTime;
    }
    static bool Heard(const CGameAIBase& object, int16_t id)
    {
        for (POSITION at = object.m_pendingTriggers.GetHeadPosition(); at;)
            if (object.m_pendingTriggers.GetNext(at)->m_triggerId == id)
                return true;
        return false;
    }
};

} // namespace

TEST_F(CGameSpriteThiefFromFilesTest, AThiefFromItsFileWalksToTheChestDisarmsPicksAndOpensIt)
{
    ASSERT_TRUE(m_chest->IsLocked());
    ASSERT_EQ(m_chest->m_lockDifficulty, 50u);
    ASSERT_EQ(m_chest->m_trapped, 1);
    ASSERT_EQ(m_chest->m_trapRemoveDifficulty, 50);
    // Find traps 60, open locks 60 (skills after lore), no luck; far across
    // the area from the chest, out of reach of every skill.
    const CPoint start(280, 20);
    CGameSprite* thief = ThiefFromFile({0, 60, 0, 60, 0, 0, 0}, start);
    ASSERT_NE(thief, nullptr);
    ASSERT_EQ(thief->GetActiveStats().m_findTraps, 60);
    ASSERT_EQ(thief->GetActiveStats().m_openLocks, 60);
    // One scripted sequence: every roll is 0.
    Rolls({0});
    thief->AddAction(Aimed(28, m_chest));
    thief->AddAction(Aimed(145, m_chest));
    thief->AddAction(Act(112, m_chest->m_id));
    bool walked = false;
    bool disarmedFirst = false;
    for (int tick = 0; tick < 600 && m_game->m_nContainerId != m_chest->m_id; ++tick) {
        m_game->m_worldTime.m_active = 1;
        m_app->m_router.ProcessMessages();
        PellixGetAppServices().servicePathSearches(0);
        thief->AIUpdate();
        ++m_game->m_worldTime.m_gameTime;
        walked = walked || thief->m_position != start;
        if (m_chest->m_trapped == 0 && m_chest->IsLocked())
            disarmedFirst = true;
    }
    EXPECT_TRUE(walked);
    // It stands within four cells of the chest.
    const int dx = thief->m_position.x / 16 - m_chest->m_position.x / 16;
    const int dy = thief->m_position.y / 12 - m_chest->m_position.y / 12;
    EXPECT_LE(dx * dx + dy * dy, 16);
    EXPECT_TRUE(disarmedFirst) << "the trap goes before the lock";
    EXPECT_TRUE(Heard(*m_chest, 0x56));
    EXPECT_TRUE(Heard(*m_chest, 0x57));
    EXPECT_EQ(m_chest->m_trapped, 0);
    EXPECT_FALSE(m_chest->IsLocked());
    // The world screen's container panel is open for the thief.
    EXPECT_EQ(m_game->m_nContainerId, m_chest->m_id);
    EXPECT_EQ(m_game->m_nContainerUserId, thief->m_id);
    EXPECT_EQ(m_app->m_pScreenWorld->m_bContainerOpen, 1);
}

TEST_F(CGameSpriteThiefFromFilesTest, AThiefSentToDisarmARegionStopsAtItsEdgeWithoutSettingItOff)
{
    // The region (10 to 60 both ways) is armed and found; the thief (find
    // traps 60, no luck, against its 30) starts south of it and walks
    // towards its middle: in reach at its edge, he stops there at once and
    // disarms it, never stepping in.
    m_region->m_trapped = 1;
    m_region->m_trapDetected = 1;
    m_region->m_trapRemovalDifficulty = 30;
    m_region->m_flags = 0;
    const CPoint start(35, 110);
    CGameSprite* thief = ThiefFromFile({0, 0, 0, 60, 0, 0, 0}, start);
    ASSERT_NE(thief, nullptr);
    Rolls({0});
    thief->AddAction(Aimed(28, m_region));
    bool entered = false;
    for (uint32_t tick = 0; tick < 600 && m_region->m_trapped != 0; ++tick) {
        Frame(*thief, tick);
        entered = entered || m_region->IsPointInside(thief->m_position);
    }
    m_app->m_router.ProcessMessages();
    EXPECT_FALSE(entered || Heard(*m_region, CGameTrigger::kTriggerEntered))
        << "the thief walked into the region, at " << thief->m_position.x << " " << thief->m_position.y;
    EXPECT_EQ(m_region->m_trapped, 0) << "the trap is disarmed";
    EXPECT_TRUE(Heard(*m_region, 0x56));
    EXPECT_NE(thief->m_position, start);
}
