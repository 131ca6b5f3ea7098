// The creature's script side over creatures built from their files: the
// update test, when scripts run, one action step, the triggers it reacts
// to, its script slots, pause notices and the forced end of a dialog.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"
#include "tarvon/script/CGameDialog.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using datakit::CreatureFile;

namespace {

class CGameSpriteScriptsTest : public CreatureAppTest {
protected:
    CGameSprite& Creature(CGameArea& area, uint8_t ea = 128, const CPoint& cell = CPoint(1, 1))
    {
        CreatureFile file;
        file.ea = ea;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        Place(*sprite, area, SearchCellCentre(cell));
        sprite->m_bDeleteOnLeave = 1;
        return *sprite;
    }
    CGameArea& Open() { return Area({"........", "........", "........", "........"}); }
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
    static CAITrigger Trigger(int16_t id, const CAIObjectType& cause, int32_t value = 0)
    {
        return CAITrigger(id, cause, value);
    }
};

} // namespace

TEST_F(CGameSpriteScriptsTest, ShouldAIUpdateCyclesOutsiders)
{
    CGameArea& area = Open();
    CGameSprite& plain = Creature(area);
    const uint32_t frame = uint32_t(plain.m_id);
    // The mask staggers by id: the opposite parity is not looked at.
    plain.m_nUpdateCounter = 0;
    EXPECT_FALSE(plain.ShouldAIUpdate(1, frame ^ 1));
    EXPECT_EQ(plain.m_nUpdateCounter, 0);
    // A neutral, unseen creature updates fully one frame in three.
    std::vector<int> cycle;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(plain.ShouldAIUpdate(0, frame));
        cycle.push_back(plain.m_nUpdateCounter);
    }
    EXPECT_EQ(cycle, (std::vector<int>{1, 2, 0}));

    // These always get the full update; EA 16 and 199 are outsiders.
    struct Case {
        uint8_t ea;
        bool party, noArea, cutScene, updateAlways;
        bool full;
    };
    for (const Case& c :
         {Case{15, false, false, false, false, true}, Case{200, false, false, false, false, true},
          Case{128, true, false, false, false, true}, Case{128, false, true, false, false, true},
          Case{128, false, false, true, false, true}, Case{128, false, false, false, true, true},
          Case{16, false, false, false, false, false}, Case{199, false, false, false, false, false}}) {
        CGameSprite& sprite = Creature(area, c.ea, CPoint(3, 2));
        if (c.party)
            Game().m_characterPortraits[0] = sprite.m_id;
        if (c.updateAlways) {
            sprite.m_derivedStats.m_preventAISlowdown = 1;
            ASSERT_EQ(sprite.GetActiveStats().GetStat(183), 1);
        }
        if (c.noArea) {
            sprite.m_bDeleteOnLeave = 0;
            sprite.RemoveFromArea();
        }
        if (c.cutScene) {
            Game().m_nGameInputState = CVasGame::kInputCutScene;
            sprite.m_bInCutScene = 1;
        }
        sprite.m_nUpdateCounter = 0;
        EXPECT_TRUE(sprite.ShouldAIUpdate(0, uint32_t(sprite.m_id)));
        EXPECT_EQ(sprite.m_nUpdateCounter, c.full ? 0 : 1)
            << int(c.ea) << c.party << c.noArea << c.cutScene << c.updateAlways;
        Game().m_characterPortraits[0] = -1;
        Game().m_nGameInputState = CVasGame::kInputNormal;
        if (!c.noArea)
            sprite.RemoveFromArea();
    }
}

// Unseen while the party sees hostiles: the reduced cycle, with a sight
// refresh on the creature's own parity of the game time, or at once when
// the area's visibility changed.
TEST_F(CGameSpriteScriptsTest, ShouldAIUpdateAsksUnseenCreaturesToRefreshTheirSight)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    area.m_nVisibleEnemies = 1;
    // Its creation trigger has been seen to.
    sprite.ClearTriggers();
    struct Case {
        uint8_t mask;
        uint32_t time;
        bool changed;
        int refresh;
    };
    const uint32_t id = uint32_t(sprite.m_id);
    const uint32_t half = id / 2;
    for (const Case& c : {Case{1, id, false, 1}, Case{1, id + 1, false, 0}, Case{1, id + 1, true, 1},
                          Case{3, (half & 1) << 1, false, 1}, Case{3, ((half & 1) ^ 1) << 1, false, 0}}) {
        sprite.m_updateMask = c.mask;
        Game().m_worldTime.m_gameTime = c.time;
        sprite.m_nVisibilitySerial = uint8_t(area.m_visibility.m_nSerial + (c.changed ? 1 : 0));
        EXPECT_TRUE(sprite.ShouldAIUpdate(1, id));
        EXPECT_EQ(sprite.m_nUpdateCounter, 1);
        EXPECT_EQ(sprite.m_bRefreshVisibility, c.refresh) << int(c.mask) << " " << c.time << " " << c.changed;
    }
    // Inactive creatures never refresh; a pending trigger means a normal
    // cycle.
    sprite.m_bActive = 0;
    sprite.m_updateMask = 1;
    Game().m_worldTime.m_gameTime = id;
    sprite.ShouldAIUpdate(1, id);
    EXPECT_EQ(sprite.m_bRefreshVisibility, 0);
    sprite.m_bActive = 1;
    sprite.AddTrigger(CAITrigger(32, 0));
    sprite.m_nUpdateCounter = 0;
    sprite.ShouldAIUpdate(1, id);
    EXPECT_EQ(sprite.m_nUpdateCounter, 1);
    sprite.ShouldAIUpdate(1, id);
    EXPECT_EQ(sprite.m_nUpdateCounter, 2);
}

TEST_F(CGameSpriteScriptsTest, ProcessScriptsHoldsBackWhenTheCreatureMayNotAct)
{
    CGameArea& area = Open();
    struct Case {
        const char* what;
        void (*set)(CGameSprite&, CVasGame&);
    };
    const Case cases[] = {
        {"cut-scene", [](CGameSprite& s, CVasGame&) { s.m_bInCutScene = 1; }},
        {"game over", [](CGameSprite&, CVasGame& g) { g.m_bCutSceneMode = 1; }},
        {"dialog", [](CGameSprite& s, CVasGame&) { s.m_nInDialog = 1; }},
        {"handed over", [](CGameSprite& s, CVasGame&) { s.m_curAction.m_flags = 1; }},
        {"no scripts", [](CGameSprite& s, CVasGame&) { s.m_creatureFlags |= CGameSprite::kFlagNoScripts; }},
        {"no interrupt", [](CGameSprite& s, CVasGame&) { s.m_bNoInterrupt = 1; }},
        {"nothing", [](CGameSprite&, CVasGame&) {}},
    };
    for (const Case& c : cases) {
        CGameSprite& sprite = Creature(area);
        sprite.AddAction(CAIAction(5, CPoint(-1, -1), 0, -1));
        sprite.m_bInterruptRequested = 1;
        c.set(sprite, Game());
        sprite.ProcessScripts(0);
        // Scripts that run first take the ordered action.
        EXPECT_EQ(sprite.m_curAction.m_actionId == 5, std::strcmp(c.what, "nothing") == 0) << c.what;
        Game().m_bCutSceneMode = 0;
        sprite.RemoveFromArea();
    }

    // A scripted pause in engine mode 1 leaves only the narrator's scripts.
    const int32_t mode = g_engineIdentity.engineMode;
    g_engineIdentity.engineMode = 1;
    for (const char* name : {"Quirn", "Other"}) {
        CGameSprite& sprite = Creature(area);
        Game().m_characterPortraits[1] = sprite.m_id;
        std::strcpy(sprite.m_scriptName, name);
        sprite.m_nForcedPauseTimer = 30;
        sprite.AddAction(CAIAction(5, CPoint(-1, -1), 0, -1));
        sprite.m_bInterruptRequested = 1;
        sprite.ProcessScripts(0);
        EXPECT_EQ(sprite.m_curAction.m_actionId == 5, std::strcmp(name, "Quirn") == 0) << name;
        // The pause's flag bit 0 lets everybody's scripts run.
        sprite.m_nForcedPauseFlags = 1;
        sprite.ProcessScripts(0);
        EXPECT_EQ(sprite.m_curAction.m_actionId, 5) << name;
        sprite.RemoveFromArea();
    }
    Game().m_characterPortraits[1] = -1;
    g_engineIdentity.engineMode = mode;
}

TEST_F(CGameSpriteScriptsTest, ProcessActionStepCountsCastsAndAttacks)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    sprite.m_curAction = CAIAction(5, CPoint(-1, -1), 0, -1);
    sprite.m_nCastCounter = 99;
    sprite.m_nAttackStepCounter = 99;
    sprite.ProcessActionStep(0);
    EXPECT_EQ(sprite.m_nCastCounter, -1);
    EXPECT_EQ(sprite.m_nAttackStepCounter, -2);
    // Held, the cast runs on; idle counters stay idle.
    sprite.m_nCastCounter = 99;
    sprite.m_bCastingHeld = 1;
    sprite.ProcessActionStep(0);
    EXPECT_EQ(sprite.m_nCastCounter, 100);
    EXPECT_EQ(sprite.m_nAttackStepCounter, -2);
    // Hasted, a running cast counts only on frames of the id's parity.
    sprite.m_derivedStats.m_stateFlags = 0x8000;
    sprite.m_nCastCounter = 5;
    m_app->m_nUpdateCount = sprite.m_id ^ 1;
    sprite.ProcessActionStep(0);
    EXPECT_EQ(sprite.m_nCastCounter, 5);
    m_app->m_nUpdateCount = sprite.m_id;
    sprite.ProcessActionStep(0);
    EXPECT_EQ(sprite.m_nCastCounter, 6);
    sprite.m_derivedStats.m_stateFlags = 0;
}

// A step that may be interrupted gives way to a waiting order: the path
// goes and the order becomes current.
TEST_F(CGameSpriteScriptsTest, ProcessActionStepGivesWayToAnOrder)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    // Action 99 waits, interruptible, for the follow signal.
    sprite.m_curAction = CAIAction(99, CPoint(-1, -1), 0, -1);
    sprite.m_pPath = new int32_t[2]{0, 1};
    sprite.m_nPathNodes = 2;
    sprite.ProcessActionStep(0);
    EXPECT_EQ(sprite.m_curAction.m_actionId, 99);
    EXPECT_NE(sprite.m_pPath, nullptr);
    sprite.AddAction(CAIAction(5, CPoint(-1, -1), 0, -1));
    sprite.m_bInterruptRequested = 1;
    sprite.ProcessActionStep(0);
    EXPECT_EQ(sprite.m_curAction.m_actionId, 5);
    EXPECT_EQ(sprite.m_pPath, nullptr);
    EXPECT_EQ(sprite.m_bInterruptRequested, 0);
}

// Dead or asleep, only actions the "ACTSLEEP" list names step; ended
// steps take the next action.
TEST_F(CGameSpriteScriptsTest, ProcessActionStepLetsTheHelplessDoListedActionsOnly)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    const char list[] = "ACTSLEEP\n36 Continue\n";
    Game().m_ruleTables.m_idsACTSLEEP.LoadText(list, sizeof list - 1, 1);
    for (uint32_t state : {CGameSprite::kStateDead, CGameSprite::kStateSleeping}) {
        sprite.m_derivedStats.m_stateFlags = state;
        sprite.m_curAction = CAIAction(5, CPoint(-1, -1), 0, -1);
        const int16_t steps = sprite.m_nActionStepCount;
        sprite.ProcessActionStep(0);
        EXPECT_EQ(sprite.m_nActionStepCount, steps) << state;
        // Action 36 is done at once: the next one becomes current.
        sprite.m_curAction = CAIAction(36, CPoint(-1, -1), 0, -1);
        sprite.AddAction(CAIAction(5, CPoint(-1, -1), 0, -1));
        sprite.ProcessActionStep(0);
        EXPECT_EQ(sprite.m_curAction.m_actionId, 5) << state;
        EXPECT_EQ(sprite.m_nPreviousActionId, 36);
    }
}

// After 61 idle steps an idle creature picks a sequence for the moment.
TEST_F(CGameSpriteScriptsTest, ProcessActionStepChoosesAnIdleSequence)
{
    CGameArea& area = Open();
    struct Case {
        int16_t sequence;
        bool path, hostiles;
        int expected; // -1 none
    };
    for (const Case& c : {Case{7, true, false, 10}, Case{10, true, false, -1}, Case{10, false, true, 7},
                          Case{10, false, false, 6}, Case{7, false, true, 6}, Case{6, false, false, -1},
                          Case{5, false, false, -1}}) {
        CGameSprite& sprite = Creature(area);
        sprite.m_nSequence = c.sequence;
        sprite.m_nIdleSteps = 61;
        if (c.path) {
            sprite.m_pPath = new int32_t[2]{0, 1};
            sprite.m_nPathNodes = 2;
        }
        area.m_nVisibleEnemies = c.hostiles ? 1 : 0;
        m_app->m_router.DiscardMessages();
        sprite.ProcessActionStep(1);
        const auto sequences = Queued<CMessageSetSequence>();
        ASSERT_EQ(int(sequences.size()), c.expected == -1 ? 0 : 1) << c.sequence;
        if (c.expected != -1) {
            EXPECT_EQ(sequences[0]->m_sequence, c.expected) << c.sequence;
        }
        sprite.RemoveFromArea();
    }
    m_app->m_router.DiscardMessages();
}

TEST_F(CGameSpriteScriptsTest, TriggersMoveMoraleWithinItsRange)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area, 2);
    CGameSprite& enemy = Creature(area, 255, CPoint(4, 1));
    sprite.m_derivedStats.m_maxHitPoints = 100;
    struct Case {
        int16_t trigger;
        int16_t hitPoints;
        uint8_t causeEa;
        int morale;
    };
    for (const Case& c : {Case{32, 20, 255, 6}, Case{32, 60, 255, 10}, Case{74, 50, 2, 9}, Case{74, 50, 255, 12},
                          Case{204, 50, 255, 10}}) {
        sprite.m_baseStats.m_morale = 10;
        sprite.m_nMoraleHp = 100;
        sprite.m_baseStats.m_hitPoints = c.hitPoints;
        CAIObjectType cause = enemy.GetAIType();
        cause.m_ea = c.causeEa;
        cause.m_instance = enemy.m_id;
        sprite.AddTrigger(Trigger(c.trigger, cause, 7));
        sprite.ProcessPendingTriggers();
        EXPECT_EQ(sprite.m_baseStats.m_morale, c.morale) << c.trigger << " " << c.hitPoints;
        // The test on hits remembers the hit points it acted on.
        EXPECT_EQ(sprite.m_nMoraleHp, c.trigger == 32 && c.morale != 10 ? c.hitPoints : 100);
        // Marked as handled here beside the base's own mark.
        EXPECT_EQ(sprite.m_pendingTriggers.GetTail()->m_flags & 0x6, 0x6);
        sprite.ProcessPendingTriggers();
        EXPECT_EQ(sprite.m_baseStats.m_morale, c.morale) << "handled once";
        sprite.ClearTriggers();
    }
    EXPECT_EQ(sprite.m_nReceivedValue, 7);
    // Never above 20 nor below 0.
    sprite.m_baseStats.m_morale = 19;
    sprite.AddTrigger(Trigger(75, enemy.GetAIType()));
    sprite.ProcessPendingTriggers();
    EXPECT_EQ(sprite.m_baseStats.m_morale, 20);
    sprite.ClearTriggers();
    sprite.m_baseStats.m_morale = 0;
    CAIObjectType same = sprite.GetAIType();
    same.m_instance = enemy.m_id;
    sprite.AddTrigger(Trigger(74, same));
    sprite.ProcessPendingTriggers();
    EXPECT_EQ(sprite.m_baseStats.m_morale, 0);
}

// A kill by a party-side creature: the last object is sent, the victim's
// experience goes to the party unless the victim was in it, and its
// reputation change (or the class's event) applies.
TEST_F(CGameSpriteScriptsTest, KillsGiveExperienceAndReputation)
{
    CGameArea& area = Open();
    CGameSprite& killer = Creature(area, 2);
    CGameSprite& victim = Creature(area, 255, CPoint(4, 1));
    victim.m_derivedStats.m_xpValue = 300;
    victim.m_baseStats.m_reputation = uint8_t(-2);
    Game().m_nReputation = 100;
    m_app->m_router.DiscardMessages();
    CAIObjectType cause = victim.GetAIType();
    cause.m_instance = victim.m_id;
    killer.AddTrigger(Trigger(75, cause, 50));
    killer.ProcessPendingTriggers();
    const auto last = Queued<CMessageSetLastObject>();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]->m_kind, 75);
    EXPECT_EQ(Game().m_nReputation, 98);
    EXPECT_EQ(killer.m_statistics.m_nGameKillsXPValue, 300u);
    killer.ClearTriggers();

    // A stale victim: the trigger's value as experience.
    const int32_t staleId = victim.m_id;
    victim.RemoveFromArea();
    CGameObject* gone = nullptr;
    ASSERT_NE(Game().m_objectRegistry.GetShared(uint32_t(staleId), &gone), 0);
    cause.m_instance = staleId;
    killer.AddTrigger(Trigger(75, cause, 50));
    killer.ProcessPendingTriggers();
    EXPECT_EQ(Game().m_nReputation, 98);
    // Hostile killers gain nothing.
    CGameSprite& hostile = Creature(area, 255, CPoint(6, 2));
    hostile.AddTrigger(Trigger(75, cause, 50));
    hostile.ProcessPendingTriggers();
    EXPECT_EQ(hostile.m_baseStats.m_morale, 13);
    m_app->m_router.DiscardMessages();
}

// An attack by a party-side creature breaks a charmed stranger's charm.
TEST_F(CGameSpriteScriptsTest, AnAttackBreaksACharm)
{
    CGameArea& area = Open();
    CGameSprite& charmed = Creature(area, 2);
    CGameSprite& attacker = Creature(area, 2, CPoint(4, 1));
    charmed.m_derivedStats.m_stateFlags = 0x2000;
    charmed.m_timedEffectList.AddEffect(new CGameEffect(5, 0, 0));
    charmed.m_nDialogWait = 30;
    CAIObjectType cause = attacker.GetAIType();
    cause.m_instance = attacker.m_id;
    charmed.AddTrigger(Trigger(2, cause));
    charmed.ProcessPendingTriggers();
    EXPECT_EQ(charmed.m_nDialogWait, 0);
    for (const CAIObjectType* type : {&charmed.m_aiObjectType, &charmed.m_liveType, &charmed.m_startType})
        EXPECT_EQ(type->m_ea, 255);
    EXPECT_FALSE(charmed.m_timedEffectList.HasEffect(5, 0));
    // A party member stays charmed.
    CGameSprite& member = Creature(area, 2, CPoint(6, 1));
    Game().m_characterPortraits[0] = member.m_id;
    member.m_derivedStats.m_stateFlags = 0x2000;
    member.AddTrigger(Trigger(93, cause));
    member.ProcessPendingTriggers();
    EXPECT_EQ(member.GetAIType().m_ea, 2);
    Game().m_characterPortraits[0] = -1;
}

TEST_F(CGameSpriteScriptsTest, SetScriptFillsTheSlotsAndTheirNames)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    struct Case {
        int level;
        int slot;
        int name; // index into the file's names, -1 none, -2 the specifics
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, -1}, Case{2, 2, -2}, Case{4, 3, 1}, Case{5, 4, 2}, Case{6, 5, 3},
                          Case{7, 6, 4}}) {
        auto* script = new CAIScript();
        script->m_resRef = CResRef("SCRIPT");
        sprite.SetScript(c.level, script);
        EXPECT_EQ(sprite.m_scripts[c.slot], script) << c.level;
        if (c.name >= 0) {
            EXPECT_EQ(std::strncmp(sprite.m_baseStats.m_scripts[c.name], "SCRIPT", 6), 0) << c.level;
        }
        if (c.name == -2) {
            EXPECT_EQ(sprite.m_specificsScript, CResRef("SCRIPT"));
        }
        sprite.SetScript(c.level, nullptr);
        EXPECT_EQ(sprite.m_scripts[c.slot], nullptr);
        if (c.name >= 0) {
            EXPECT_EQ(sprite.m_baseStats.m_scripts[c.name][0], 0) << c.level;
        }
    }
    // Level 3 and above 7: nothing kept (the sanitizer sees a leak if the
    // script were neither stored nor freed).
    sprite.SetScript(3, new CAIScript());
    sprite.SetScript(8, new CAIScript());
    for (CAIScript* slot : sprite.m_scripts)
        EXPECT_EQ(slot, nullptr);
}

TEST_F(CGameSpriteScriptsTest, AutoPauseNamesItsEventWhenTheOptionAsks)
{
    CGameArea& area = Open();
    CGameSprite& member = Creature(area, 2);
    CGameSprite& stranger = Creature(area, 128, CPoint(4, 1));
    Game().m_characterPortraits[0] = member.m_id;
    CScreenWorld* world = m_app->m_pScreenWorld;
    m_app->m_pActiveEngine = world;
    Game().GetOptions()->m_nAutoPauseState = 0xFFFF;
    struct Case {
        uint32_t bit;
        uint32_t text;
    };
    for (const Case& c : {Case{1, 0xF0000C}, Case{2, 0xF00001}, Case{4, 0xF00006}, Case{8, 0xF00002},
                          Case{16, 0xF00003}, Case{32, 0xF0000A}, Case{64, 0xF00007}, Case{128, 0xF00005},
                          Case{256, 0xF00008}, Case{512, 0xF00009}, Case{1024, 0xF0000B}, Case{2048, 17324}}) {
        world->m_nAutoPauseObject = -1;
        member.AutoPause(c.bit);
        EXPECT_EQ(world->m_nAutoPauseObject, member.m_id) << c.bit;
        EXPECT_EQ(world->m_nAutoPauseStrref, c.text) << c.bit;
    }
    // Off in the option (256 always counts), a stranger, or another screen:
    // nothing.
    Game().GetOptions()->m_nAutoPauseState = 0;
    world->m_nAutoPauseObject = -1;
    member.AutoPause(2);
    EXPECT_EQ(world->m_nAutoPauseObject, -1);
    member.AutoPause(256);
    EXPECT_EQ(world->m_nAutoPauseObject, member.m_id);
    world->m_nAutoPauseObject = -1;
    stranger.AutoPause(256);
    EXPECT_EQ(world->m_nAutoPauseObject, -1);
    m_app->m_pActiveEngine = nullptr;
    member.AutoPause(256);
    EXPECT_EQ(world->m_nAutoPauseObject, -1);
    Game().m_characterPortraits[0] = -1;
}

// The owner of a dialog that must end ends it, as its flags ask; a busy
// dialog partner is sent away the same way.
TEST_F(CGameSpriteScriptsTest, CheckForForcedDialogEndFollowsTheDialogFlags)
{
    CGameArea& area = Open();
    CScreenWorld* world = m_app->m_pScreenWorld;
    CGameDialog dialog;
    world->m_pDialog = &dialog;
    struct Case {
        bool owner;
        uint32_t flags;
        int32_t flag;
        int16_t front; // the action put first, 0 none
        int ends;
    };
    for (const Case& c : {Case{true, 0x2, 0, 108, 1}, Case{true, 0x4, 0, 179, 1}, Case{true, 0x2, 1, 83, 1},
                          Case{false, 0x2, 0, 108, 0}, Case{false, 0x4, 0, 179, 0}, Case{false, 0x1, 0, 83, 0},
                          Case{false, 0x0, 0, 0, 0}}) {
        CGameSprite& sprite = Creature(area);
        dialog.m_flags = c.flags;
        dialog.m_ownerId = c.owner ? sprite.m_id : -1;
        sprite.m_nCurrentActionId = 137;
        sprite.m_nLastActionResult = 0;
        sprite.AddAction(CAIAction(5, CPoint(-1, -1), 0, -1));
        const int32_t ends = world->m_nDialogEnds;
        sprite.CheckForForcedDialogEnd(c.flag);
        EXPECT_EQ(world->m_nDialogEnds - ends, c.ends) << c.owner << " " << c.flags;
        if (c.front == 0) {
            EXPECT_EQ(sprite.m_actionQueue.GetCount(), 1);
        } else {
            ASSERT_FALSE(sprite.m_actionQueue.IsEmpty());
            EXPECT_EQ(sprite.m_actionQueue.GetHead()->m_actionId, c.front) << c.owner << " " << c.flags;
            EXPECT_EQ(sprite.m_actionQueue.GetCount(), 1) << "the old actions went";
        }
        sprite.RemoveFromArea();
    }
    world->m_pDialog = nullptr;
}

// The partner greets as it greeted before (entry 20) or for the first time
// (entry 1), unless this creature's happiness broke with the party.
TEST_F(CGameSpriteScriptsTest, PlayDialogStartSoundGreetsByTalkCount)
{
    CGameArea& area = Open();
    CGameSprite& speaker = Creature(area);
    CGameSprite& partner = Creature(area, 128, CPoint(4, 1));
    struct Case {
        uint32_t talks;
        int16_t happiness;
        int32_t category; // -1 nothing asked
    };
    for (const Case& c : {Case{0, 0, 1}, Case{3, 0, 20}, Case{3, -300, -1}}) {
        partner.m_nTalkCount = c.talks;
        speaker.m_nHappiness = c.happiness;
        partner.m_nLastSoundCategory = -1;
        speaker.PlayDialogStartSound(&partner);
        EXPECT_EQ(partner.m_nLastSoundCategory, c.category) << c.talks << " " << c.happiness;
    }
    // An effect that ignores the reputation break lets it speak anyway.
    speaker.m_timedEffectList.AddEffect(new CGameEffect(360, 0, 0));
    speaker.PlayDialogStartSound(&partner);
    EXPECT_EQ(partner.m_nLastSoundCategory, 20);
}

// -2 to -7 name the creatures in character slots 0 to 5; an empty slot
// names nobody.
TEST_F(CGameSpriteScriptsTest, DisplayTextRefNamesCharacterSlotsByNegativeReferences)
{
    CGameArea& area = Open();
    for (int slot = 0; slot < 6; ++slot) {
        CGameSprite& member = Creature(area, 2, CPoint(slot, 2));
        member.m_sName = CString(("Member" + std::to_string(slot)).c_str());
        Game().m_characters[slot] = member.m_id;
    }
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_STREQ(CGameSprite::NameOfReference(-2 - slot).GetString(), ("Member" + std::to_string(slot)).c_str());
    Game().m_characters[3] = -1;
    EXPECT_TRUE(CGameSprite::NameOfReference(-5).IsEmpty());
    EXPECT_TRUE(CGameSprite::NameOfReference(-1).IsEmpty());
    for (int32_t& id : Game().m_characters)
        id = -1;
}
