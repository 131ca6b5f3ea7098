// The creature's per-tick update over creatures built from their files:
// counters, allegiance and one-time grants, the movement rate, activity,
// the fighting limit, script passes, dialog waits, the periodic sprite
// update and the hit points over the head.

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameText.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/effects/EffectsReplacement.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIScript.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using datakit::CreatureFile;

namespace {

class CGameSpriteProcessAITest : public CreatureAppTest {
protected:
    CGameSprite& Creature(CGameArea& area, const CreatureFile& file = CreatureFile{}, const CPoint& cell = CPoint(1, 1))
    {
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        Place(*sprite, area, SearchCellCentre(cell));
        sprite->m_bDeleteOnLeave = 1;
        return *sprite;
    }
    CGameArea& Open() { return Area({"........", "........", "........", "........", "........"}); }
    void Running(bool running = true) { Game().m_worldTime.m_active = running ? 1 : 0; }
    void Join(CGameSprite& sprite, int slot)
    {
        Game().m_characterPortraits[slot] = sprite.m_id;
        Game().m_characters[slot] = sprite.m_id;
    }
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
    void Drop() { m_app->m_router.DiscardMessages(); }
    static bool KnowsInnate(CGameSprite& sprite, const char* name)
    {
        for (POSITION at = sprite.m_knownSpellsInnate.GetHeadPosition(); at;)
            if (std::strncmp(sprite.m_knownSpellsInnate.GetNext(at)->m_spellId, name, 8) == 0)
                return true;
        return false;
    }
};

} // namespace

// Haste and slow scale the round counter, yet it lands on the creature's
// phase value (id mod 100) every round and stays there for one update; the
// two pauses stop at 0 however long the creature runs.
TEST_F(CGameSpriteProcessAITest, RoundCounterKeepsItsPhaseUnderHasteAndSlow)
{
    Game();
    Running();
    for (uint32_t state : {0u, 0x8000u, 0x10000u}) {
        CGameSprite sprite;
        sprite.m_id = 37;
        // Imprisoned: the counters advance and nothing else runs.
        sprite.m_bActiveAI = 0;
        sprite.m_derivedStats.m_stateFlags = state;
        sprite.m_nPlayerOrderCounter = 3;
        sprite.m_nCommandPause = 2;
        int phases = 0;
        for (int update = 1; update <= 400; ++update) {
            const uint32_t before = sprite.m_nRoundCounter;
            sprite.ProcessAI();
            const uint32_t after = sprite.m_nRoundCounter;
            ASSERT_EQ(sprite.m_nUpdateCount, uint32_t(update));
            for (uint32_t r = before + 1; r < after; ++r) {
                ASSERT_NE(r % 100, 37u) << "skipped the phase, state " << state;
            }
            if (before % 100 == 37) {
                ASSERT_NE(after, before) << "held the phase, state " << state;
            }
            phases += after % 100 == 37 && after != before;
            if (before % 100 == 37 || (after != before && after % 100 == 37))
                continue;
            uint32_t step = 1;
            if (state == 0x8000)
                step = update % 2 == 0 ? 1u : 0u;
            else if (state == 0x10000)
                step = (before + 1) % 100 == 37 ? 1u : 2u;
            ASSERT_EQ(after - before, step) << update << " state " << state;
        }
        EXPECT_EQ(phases, state == 0x10000 ? 8 : (state == 0x8000 ? 2 : 4)) << state;
        EXPECT_EQ(sprite.m_nPlayerOrderCounter, 0);
        EXPECT_EQ(sprite.m_nCommandPause, 0);
    }
}

TEST_F(CGameSpriteProcessAITest, PartyMembersTakeThePartySideAndTheirKitSpells)
{
    // The kit's spells are learnt through their spell files.
    for (const auto& [name, level] : {std::pair<const char*, uint32_t>{"SPWI723", 7}, {"SPWI222", 2}, {"SPWI124", 1}}) {
        datakit::SpellFileData spell;
        spell.level = level;
        Override(std::string(name) + ".spl", datakit::SpellFile(spell));
    }
    CGameArea& area = Open();
    CreatureFile file;
    file.ea = 5;
    file.kit = 0x80000000u;
    CGameSprite& member = Creature(area, file);
    file.ea = 40;
    file.kit = 0;
    CGameSprite& guest = Creature(area, file, CPoint(3, 3));
    Join(member, 0);
    Join(guest, 1);
    Running();
    member.ProcessAI();
    guest.ProcessAI();
    for (const CAIObjectType* type : {&member.m_aiObjectType, &member.m_liveType, &member.m_startType})
        EXPECT_EQ(type->m_ea, 2);
    for (const CAIObjectType* type : {&guest.m_aiObjectType, &guest.m_liveType, &guest.m_startType})
        EXPECT_EQ(type->m_ea, 40);
    struct Expected {
        int level;
        const char* name;
    };
    for (const Expected& e : {Expected{6, "SPWI723"}, Expected{1, "SPWI222"}, Expected{0, "SPWI124"}}) {
        const CCreatureFileKnownSpell* known = member.GetKnownSpellMage(e.level, 0);
        ASSERT_NE(known, nullptr) << e.name;
        EXPECT_EQ(std::strncmp(known->m_spellId, e.name, 8), 0);
    }
    EXPECT_EQ(guest.GetKnownSpellMage(6, 0), nullptr);
    EXPECT_EQ(member.m_bSendFullUpdate, 1);
}

// In the expansion campaign the old innate abilities become the new ones,
// copy for copy; the leader gets its own and, while the variable exists
// outside "AR6200", one more; outside the campaign "SPIN649" goes. Once.
TEST_F(CGameSpriteProcessAITest, ExpansionInnateAbilitiesAreExchangedOnce)
{
    CGameArea& area = Open();
    CreatureFile file;
    file.knownSpells = {{"SPIN101", 0, 2}, {"SPIN106", 0, 2}, {"SPIN649", 0, 2}};
    file.memorizationLevels = {{0, 3, 3, 2, 0, 3}};
    file.memorizedSpells = {{"SPIN101"}, {"SPIN101"}, {"SPIN106"}};
    CGameSprite& leader = Creature(area, file);
    CGameSprite& member = Creature(area, file, CPoint(3, 3));
    CGameSprite& outside = Creature(area, file, CPoint(5, 3));
    Join(leader, 0);
    Join(member, 1);
    Game().m_bExpansionCampaign = 1;
    CVariable gave{};
    gave.SetName("GaveHollowfold");
    Game().m_variables.Add(gave);
    Running();
    member.ProcessAI();
    EXPECT_TRUE(KnowsInnate(member, "SPIN200"));
    EXPECT_EQ(member.CountMemorizedInnate(CResRef("SPIN200")), 2);
    EXPECT_TRUE(KnowsInnate(member, "SPIN106"));
    EXPECT_EQ(member.CountMemorizedInnate(CResRef("SPIN106")), 1);
    for (const char* gone : {"SPIN101", "SPIN649", "SPIN822"})
        EXPECT_FALSE(KnowsInnate(member, gone)) << gone;

    leader.ProcessAI();
    EXPECT_TRUE(KnowsInnate(leader, "SPIN822"));
    EXPECT_TRUE(KnowsInnate(leader, "SPIN649"));
    EXPECT_FALSE(KnowsInnate(leader, "SPIN101"));
    // The grants ran: removing by hand stays removed.
    leader.RemoveKnownSpellMage(CResRef("SPIN822"));
    leader.ProcessAI();
    EXPECT_FALSE(KnowsInnate(leader, "SPIN822"));

    // In "AR6200" the leader gets no "SPIN649".
    CGameSprite& second = Creature(area, file, CPoint(5, 1));
    Join(second, 0);
    area.m_resourceName = "AR6200";
    second.ProcessAI();
    EXPECT_TRUE(KnowsInnate(second, "SPIN822"));
    EXPECT_FALSE(KnowsInnate(second, "SPIN649"));

    // Outside the campaign only "SPIN649" goes; a stranger keeps it all.
    Game().m_bExpansionCampaign = 0;
    CGameSprite& plain = Creature(area, file, CPoint(1, 3));
    Join(plain, 2);
    plain.ProcessAI();
    outside.ProcessAI();
    EXPECT_FALSE(KnowsInnate(plain, "SPIN649"));
    EXPECT_TRUE(KnowsInnate(plain, "SPIN101"));
    EXPECT_TRUE(KnowsInnate(outside, "SPIN649"));
}

TEST_F(CGameSpriteProcessAITest, StepVectorFollowsTheMoveScale)
{
    Game();
    struct Case {
        int32_t scale;
        CPoint toward;
        CPoint step;
    };
    for (const Case& c : {Case{5, CPoint(30, 0), CPoint(5120, 0)}, Case{5, CPoint(0, 30), CPoint(0, 5120)},
                          Case{12, CPoint(30, 0), CPoint(10240, 0)}, Case{12, CPoint(5, 0), CPoint(5120, 0)},
                          Case{12, CPoint(0, 0), CPoint(0, 0)}, Case{5, CPoint(0, 0), CPoint(0, 0)},
                          Case{12, CPoint(-30, 0), CPoint(-10240, 0)}}) {
        CGameSprite sprite;
        sprite.m_position = CPoint(100, 100);
        sprite.m_moveDestination = CPoint(100 + c.toward.x, 100 + c.toward.y);
        sprite.ComputeStepVector(c.scale);
        EXPECT_EQ(sprite.m_stepVector, c.step) << c.scale << " " << c.toward.x << "," << c.toward.y;
    }
}

// A party member walks at 9, another creature at its body's own pace (9
// for none); a cut-scene forces the pace and gives the old one back after.
TEST_F(CGameSpriteProcessAITest, MovementRateIsForcedDuringCutScenesOnly)
{
    CGameArea& area = Open();
    CGameSprite& member = Creature(area);
    CGameSprite& other = Creature(area, CreatureFile{}, CPoint(3, 3));
    ASSERT_NE(member.m_pAnimation, nullptr);
    ASSERT_NE(other.m_pAnimation, nullptr);
    Join(member, 0);
    for (CGameSprite* sprite : {&member, &other}) {
        sprite->m_pAnimation->m_moveScale = 0;
        sprite->m_pAnimation->SetMoveScale(4);
    }
    other.m_pAnimation->m_moveScale = 6;
    Game().m_nGameInputState = CVasGame::kInputCutScene;
    Running();
    for (CGameSprite* sprite : {&member, &other}) {
        sprite->m_moveDestination = sprite->m_position + CPoint(30, 0);
        // Statistics current: no rebuild starts the pace from the body's
        // own again within this update.
        sprite->m_bStatsChanged = 0;
        sprite->ProcessAI();
    }
    EXPECT_EQ(member.m_pAnimation->GetMoveScale(), 9);
    EXPECT_EQ(other.m_pAnimation->GetMoveScale(), 6);
    EXPECT_EQ(member.m_nSavedMoveScale, 4);
    EXPECT_EQ(member.m_stepVector, CPoint(30 * 1024 / 3, 0));
    // Unchanged: the step stays as it is.
    member.m_stepVector = CPoint(1, 1);
    member.ProcessAI();
    EXPECT_EQ(member.m_stepVector, CPoint(1, 1));
    // Outside the cut-scene the old pace comes back and the statistics
    // are to be computed again.
    Game().m_nGameInputState = CVasGame::kInputNormal;
    member.m_bStatsChanged = 0;
    member.UpdateMovementRate();
    EXPECT_EQ(member.m_pAnimation->GetMoveScale(), 4);
    EXPECT_EQ(member.m_bMoveScaleChanged, 0);
    EXPECT_EQ(member.m_bStatsChanged, 1);
    // A body without a pace of its own walks at 9.
    other.m_pAnimation->m_moveScale = 0;
    other.m_bMoveScaleChanged = 0;
    Game().m_nGameInputState = CVasGame::kInputCutScene;
    other.UpdateMovementRate();
    EXPECT_EQ(other.m_pAnimation->GetMoveScale(), 9);
}

// Imprisoned creatures count and compute their statistics only; active
// ones out of their hours stop after the bookkeeping; inactive ones still
// think and act; while paused only instant actions step, once an update.
TEST_F(CGameSpriteProcessAITest, ActivityDecidesWhatAnUpdateRuns)
{
    CGameArea& area = Open();
    Running();
    struct Case {
        uint8_t active, onSchedule, notImprisoned;
        bool counts, scripts, takesNext;
    };
    for (const Case& c : {Case{1, 1, 0, true, false, false}, Case{1, 0, 1, false, false, false},
                          Case{0, 1, 1, true, true, true}, Case{0, 0, 0, true, false, false}}) {
        CGameSprite& sprite = Creature(area);
        sprite.m_bActive = c.active;
        sprite.m_bActiveNow = c.onSchedule;
        sprite.m_bActiveAI = c.notImprisoned;
        // In phase for its script pass at the first update.
        sprite.m_nUpdateCount = uint32_t(sprite.m_id + 15);
        sprite.m_curAction = CAIAction(5, CPoint(-1, -1), 0, -1);
        sprite.AddAction(CAIAction(83, CPoint(-1, -1), 3, -1));
        sprite.m_bStatsChanged = 1;
        const uint32_t refreshes = uint32_t(sprite.m_nStatsRefreshes);
        const uint32_t passes = sprite.m_nScriptPasses;
        sprite.ProcessAI();
        const int label = c.active * 100 + c.onSchedule * 10 + c.notImprisoned;
        EXPECT_EQ(sprite.m_nUpdateCount != uint32_t(sprite.m_id + 15), c.counts) << label;
        EXPECT_EQ(sprite.m_nScriptPasses != passes, c.scripts) << label;
        EXPECT_EQ(sprite.m_curAction.m_actionId == 83, c.takesNext) << label;
        if (!c.notImprisoned) {
            EXPECT_GT(uint32_t(sprite.m_nStatsRefreshes), refreshes);
        }
        sprite.RemoveFromArea();
    }
}

TEST_F(CGameSpriteProcessAITest, PausedOnlyInstantActionsStepOncePerUpdate)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    Running(false);
    // Action 5 (stay) never ends: with no instant list it stands.
    sprite.m_curAction = CAIAction(5, CPoint(-1, -1), 0, -1);
    const int16_t steps = sprite.m_nActionStepCount;
    sprite.ProcessAI();
    EXPECT_EQ(sprite.m_nActionStepCount, steps);
    EXPECT_EQ(sprite.m_nUpdateCount, 0u);
    // Listed as instant, it steps once in each paused update.
    const char list[] = "INSTANT\n5 Stay\n";
    Game().m_ruleTables.m_idsInstant.LoadText(list, sizeof list - 1, 1);
    for (int update = 1; update <= 3; ++update) {
        sprite.ProcessAI();
        EXPECT_EQ(sprite.m_nActionStepCount, steps + update);
    }
    EXPECT_EQ(sprite.m_nUpdateCount, 0u);

    // In a session, travel to another area waits for the clock even when
    // the list names it; other listed actions still step.
    const char withTravel[] = "INSTANT\n5 Stay\n110 Travel\n";
    Game().m_ruleTables.m_idsInstant.LoadText(withTravel, sizeof withTravel - 1, 1);
    m_app->m_network.m_nSessionState = 1;
    sprite.m_curAction = CAIAction(110, CPoint(-1, -1), 0, -1);
    const int16_t before = sprite.m_nActionStepCount;
    sprite.ProcessAI();
    EXPECT_EQ(sprite.m_nActionStepCount, before);
    sprite.m_curAction = CAIAction(5, CPoint(-1, -1), 0, -1);
    sprite.ProcessAI();
    EXPECT_EQ(sprite.m_nActionStepCount, before + 1);
    m_app->m_network.m_nSessionState = 0;
}

// Each of 64 creatures runs exactly one script pass in 16 updates; the
// player's order pause is gone after it; a dead creature runs one more
// pass and then none.
TEST_F(CGameSpriteProcessAITest, ScriptPassesAreSpreadByPhase)
{
    CGameArea& area = Open();
    Running();
    std::vector<CGameSprite*> sprites;
    for (int i = 0; i < 64; ++i) {
        CGameSprite* sprite = Build(CreatureFile{});
        ASSERT_NE(sprite, nullptr);
        sprite->AddToArea(&area, SearchCellCentre(CPoint(i % 8, (i / 8) % 5)), 0, 0);
        sprite->m_nUpdateCount = uint32_t(i * 7);
        sprites.push_back(sprite);
    }
    area.SortDrawLists();
    sprites[0]->m_nPlayerOrderCounter = 75;
    for (int update = 0; update < 16; ++update)
        for (CGameSprite* sprite : sprites) {
            sprite->AdvanceCounters();
            sprite->RunScriptPass();
        }
    for (CGameSprite* sprite : sprites)
        EXPECT_EQ(sprite->m_nScriptPasses, 1u) << sprite->m_id;
    EXPECT_EQ(sprites[0]->m_nPlayerOrderCounter, 0);

    CGameSprite& dead = *sprites[1];
    dead.m_bScriptsRunning = 1;
    dead.m_derivedState |= CGameSprite::kStateDead;
    for (int update = 0; update < 64; ++update) {
        dead.AdvanceCounters();
        dead.RunScriptPass();
    }
    EXPECT_EQ(dead.m_nScriptPasses, 2u);
    EXPECT_EQ(dead.m_bScriptsRunning, 0);
}

// Busy and off screen, 15 passes in a row are skipped and the 16th runs;
// charmed (state 0x2000), five are skipped.
TEST_F(CGameSpriteProcessAITest, BusyCreaturesOffScreenSkipScriptPasses)
{
    CGameArea& area = Open();
    Running();
    struct Case {
        uint32_t state;
        int offScreen;
        int skipped;
    };
    for (const Case& c : {Case{0, 1, 15}, Case{0x2000, 0, 5}, Case{0, 0, 0}}) {
        CGameSprite& sprite = Creature(area);
        sprite.m_derivedStats.m_stateFlags = c.state;
        sprite.m_curAction = CAIAction(5, CPoint(-1, -1), 0, -1);
        if (c.offScreen)
            sprite.m_position = CPoint(100000, 100000);
        int skipped = 0;
        for (int pass = 0; pass < 20; ++pass) {
            sprite.m_nUpdateCount = uint32_t(sprite.m_id) + 16u * uint32_t(pass);
            const int16_t before = sprite.m_nScriptSkipCount;
            sprite.RunScriptPass();
            if (sprite.m_nScriptSkipCount == before + 1)
                ++skipped;
            else
                break;
        }
        EXPECT_EQ(skipped, c.skipped) << c.state << " " << c.offScreen;
        EXPECT_EQ(sprite.m_nScriptSkipCount, 0);
        sprite.RemoveFromArea();
    }
}

// In the first engine mode, while a session's leader stands in the first
// area and for its first 15 updates there, another member outside that area
// is fetched: one travel action (110) to "AR4000" at (1300, 1840), handed
// over (flag bit 0), its integer bits 11 to 14 of a fresh roll. The 16th
// update, the leader itself, a member already there and the other engine
// mode fetch nobody.
TEST_F(CGameSpriteProcessAITest, SessionMembersAreFetchedToTheFirstArea)
{
    CGameArea& area = Open();
    CGameSprite& leader = Creature(area);
    CGameSprite& member = Creature(area, CreatureFile{}, CPoint(3, 3));
    Join(leader, 0);
    Join(member, 1);
    Running();
    const int32_t mode = g_engineIdentity.engineMode;
    CScreenWorld& world = *m_app->m_pScreenWorld;
    world.m_bInStartArea = 1;
    struct Case {
        CGameSprite* who;
        int32_t engineMode;
        const char* areaName;
        int32_t frames;
        bool fetched;
    };
    for (const Case& c : {Case{&member, 1, "AR1000", 14, true}, Case{&member, 1, "AR1000", 0, true},
                          Case{&member, 1, "AR1000", 15, false}, Case{&leader, 1, "AR1000", 0, false},
                          Case{&member, 1, "AR4000", 3, false}, Case{&member, 2, "AR1000", 3, false}}) {
        g_engineIdentity.engineMode = c.engineMode;
        area.m_resourceName = c.areaName;
        world.m_nFramesInStartArea = c.frames;
        Drop();
        // The facing comes from the engine's one random source.
        const int draw = 0x5A5A;
        PellixScriptRand(&draw, 1);
        const int32_t roll = (draw >> 11) & 0xF;
        c.who->ProcessAI();
        PellixScriptRand(nullptr, 0);
        std::vector<CMessageAddAction*> travels;
        for (CMessageAddAction* add : Queued<CMessageAddAction>())
            if (add->m_action.m_actionId == 110)
                travels.push_back(add);
        const std::string label = std::string(c.who == &leader ? "leader " : "member ") + c.areaName + " " +
                                  std::to_string(c.frames) + " mode " + std::to_string(c.engineMode);
        ASSERT_EQ(travels.size(), c.fetched ? 1u : 0u) << label;
        if (!c.fetched)
            continue;
        const CAIAction& travel = travels[0]->m_action;
        EXPECT_EQ(travel.m_point, CPoint(1300, 1840)) << label;
        EXPECT_EQ(travel.m_name1, "AR4000") << label;
        EXPECT_TRUE(travel.m_name2.IsEmpty()) << label;
        EXPECT_EQ(travel.m_flags & 1, 1) << label;
        EXPECT_EQ(travel.m_int1, roll) << label;
        EXPECT_EQ(travels[0]->m_targetId, member.m_id) << label;
    }
    Drop();
    world.m_bInStartArea = 0;
    world.m_nFramesInStartArea = 0;
    g_engineIdentity.engineMode = mode;
}

// A creature linked to a master (statistics 138 and 139, by the puppet
// effect) tells the master the kind of the link at each update: a stand-in
// holds its master still until the master is disturbed, an image makes it
// unseen.
TEST_F(CGameSpriteProcessAITest, APuppetTellsItsMasterOfTheLinkEachUpdate)
{
    CGameArea& area = Open();
    Running();
    for (const int32_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        CGameSprite& master = Creature(area);
        CGameSprite& puppet = Creature(area, CreatureFile{}, CPoint(3, 3));
        Join(master, 0);
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(CGameEffectPuppetMaster::kOpcode));
        record.m_effectAmount = 0;  // the master is character slot 0
        record.m_dWFlags = uint32_t(kind);
        record.m_durationType = 1;
        puppet.AddEffect(CGameEffect::CreateFromItemEffect(&record, puppet.m_position, -1, CPoint(-1, -1), -1), 1, 1, 1);
        puppet.RefreshDerivedStats(1);
        ASSERT_EQ(puppet.GetActiveStats().m_puppetMasterId, master.m_id);
        Drop();
        puppet.ProcessAI();
        EXPECT_EQ(master.m_derivedStats.m_hasPuppet, kind);
        if (kind == 2) {
            EXPECT_EQ(master.m_derivedStats.m_puppetId, puppet.m_id);
            EXPECT_EQ(master.m_derivedStats.m_held, 1);
            EXPECT_TRUE(master.m_derivedStats.m_stateFlags & 0x20);
            EXPECT_TRUE(master.HasPortraitIcon(77));
            // Disturbed, the master is let go.
            master.m_bSpellDisrupted = 1;
            puppet.m_bClearActionsRequested = 0;
            puppet.ProcessAI();
            EXPECT_EQ(puppet.m_bClearActionsRequested, 1);
        } else {
            EXPECT_TRUE(master.m_derivedStats.m_stateFlags & 0x400000);
            EXPECT_EQ(master.m_bInvisibleShown, 1);
            bool shown = false;
            for (CMessageVisualEffect* message : Queued<CMessageVisualEffect>())
                shown |= message->m_targetId == master.m_id && message->m_effectType == CMessageVisualEffect::kInvisible;
            EXPECT_TRUE(shown);
        }
        Drop();
        Join(master, 0);
        Game().m_characterPortraits[0] = Game().m_characters[0] = -1;
    }
}

// A hit disturbs the action step it comes in, and only that one.
TEST_F(CGameSpriteProcessAITest, AHitDisturbsOnlyTheStepItCameIn)
{
    CGameArea& area = Open();
    Running();
    CGameSprite& sprite = Creature(area);
    CItemEffectRecord record;
    record.InitForOpcode(12);
    record.m_effectAmount = 1;
    CGameEffect* hit = CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(-1, -1), -1);
    ASSERT_NE(hit, nullptr);
    std::unique_ptr<CGameEffect> owned(hit);
    hit->ApplyEffect(&sprite);
    EXPECT_EQ(sprite.m_bSpellDisrupted, 1);
    sprite.ProcessActionStep(0);
    EXPECT_EQ(sprite.m_bSpellDisrupted, 0);
}

// A party member asked to wait in the dialog-wait input state waits 150
// ticks, in any other state not at all; the current action 265 ends the
// wait even in a dialog; a waiting creature stands, turns and stops.
TEST_F(CGameSpriteProcessAITest, DialogWaitsStopAndTurnTheCreature)
{
    CGameArea& area = Open();
    CGameSprite& member = Creature(area);
    CGameSprite& target = Creature(area, CreatureFile{}, CPoint(6, 1));
    Join(member, 0);
    Running();
    Drop();
    struct Case {
        int32_t input;
        int32_t wait;
        int posted;
        int32_t value;
    };
    for (const Case& c : {Case{0x502, 1, 1, 150}, Case{0x502, 2, 0, 0}, Case{-1, 5, 1, 0}}) {
        Game().m_nGameInputState = c.input;
        member.m_nDialogWait = c.wait;
        member.m_bDialogWaitEnabled = 0;
        member.ProcessAI();
        const auto waits = Queued<CMessageSetDialogWait>();
        ASSERT_EQ(int(waits.size()), c.posted) << c.input << " " << c.wait;
        if (c.posted) {
            EXPECT_EQ(waits[0]->m_wait, c.value);
            EXPECT_EQ(waits[0]->m_waitedForId, -1);
        }
        Drop();
    }

    member.m_nInDialog = 1;
    member.m_nDialogWait = 9;
    member.m_curAction = CAIAction(265, CPoint(-1, -1), 0, -1);
    EXPECT_FALSE(member.ShouldWaitForDialog());
    EXPECT_EQ(member.m_nDialogWait, 0);
    member.m_curAction = CAIAction(5, CPoint(-1, -1), 0, -1);
    member.m_nDialogWait = 9;
    EXPECT_TRUE(member.ShouldWaitForDialog());
    EXPECT_EQ(member.m_nDialogWait, 9);
    member.m_nInDialog = 0;

    // A stranger waiting: stand, face the one waited for, drop the path.
    CGameSprite& waiter = Creature(area, CreatureFile{}, CPoint(3, 3));
    Game().m_nGameInputState = -1;
    waiter.m_nDialogWait = 5;
    waiter.m_bDialogWaitEnabled = 1;
    waiter.m_dialogWaitTarget = target.m_id;
    waiter.SetSequence(CGameSprite::kSeqWalk);
    waiter.m_pPath = new int32_t[2]{0, 1};
    waiter.m_nPathNodes = 2;
    waiter.m_nDirection = 0;
    waiter.ProcessAI();
    EXPECT_EQ(waiter.m_nDialogWait, 4);
    ASSERT_EQ(Queued<CMessageSetSequence>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetSequence>()[0]->m_sequence, 7);
    EXPECT_EQ(Queued<CMessageSetDirection>().size(), 1u);
    EXPECT_EQ(Queued<CMessageDropPath>().size(), 1u);
    // Already standing: no new sequence.
    Drop();
    waiter.SetSequence(CGameSprite::kSeqReady);
    waiter.ProcessAI();
    EXPECT_TRUE(Queued<CMessageSetSequence>().empty());
    Drop();
}

// The periodic sprite update goes out for a party member every 16 updates,
// for others every 2048 (32 while the game is over), only when controlled
// here.
TEST_F(CGameSpriteProcessAITest, PeriodicSpriteUpdatesFollowTheirPhase)
{
    CGameArea& area = Open();
    CGameSprite& member = Creature(area);
    CGameSprite& other = Creature(area, CreatureFile{}, CPoint(3, 3));
    Join(member, 0);
    CNetwork peer;
    CSessionHarness harness({&m_app->m_network, &peer});
    const int32_t local = int32_t(m_app->m_network.GetLocalPlayerID());
    auto sent = [this] {
        int updates = 0;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        for (POSITION at = packets.GetHeadPosition(); at != nullptr;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(at));
            updates += packet->m_major == 'C' && packet->m_minor == CMessageSpriteUpdate::kSubtype;
        }
        return updates;
    };
    struct Case {
        CGameSprite* sprite;
        int32_t controller;
        int32_t gameOver;
        uint32_t updates;
        int expected;
    };
    for (const Case& c : {Case{&member, local, 0, 64, 4}, Case{&member, local + 1, 0, 64, 0},
                          Case{&other, local, 0, 2048, 1}, Case{&other, local, 1, 64, 2}}) {
        c.sprite->m_controllerPlayer = c.controller;
        Game().m_bCutSceneMode = c.gameOver;
        m_app->m_network.ClearSentPackets();
        for (uint32_t update = 0; update < c.updates; ++update) {
            c.sprite->m_nUpdateCount = update;
            // A snapshot goes only with something to carry: here all of it,
            // so that every snapshot built is counted.
            c.sprite->m_bSendFullUpdate = 1;
            c.sprite->SendPeriodicUpdate();
        }
        EXPECT_EQ(sent(), c.expected) << c.updates << " " << c.controller;
    }
    Game().m_bCutSceneMode = 0;
    member.m_controllerPlayer = other.m_controllerPlayer = local;
    m_app->m_network.m_nSessionState = 0;
}

// Hit points over a party member's head: one text object, reused.
TEST_F(CGameSpriteProcessAITest, HitPointsShowOverTheHeadInOneText)
{
    CGameArea& area = Open();
    CreatureFile file;
    file.hitPoints = 7;
    CGameSprite& member = Creature(area, file);
    Join(member, 0);
    member.m_derivedStats.m_maxHitPoints = 12;
    auto text = [&]() -> CGameText* {
        CGameObject* object = nullptr;
        if (Game().m_objectRegistry.GetShared(uint32_t(member.m_overheadTextId), &object) != 0)
            return nullptr;
        return dynamic_cast<CGameText*>(object);
    };
    member.UpdateHitPointText(0, 75, 74);
    EXPECT_EQ(member.m_overheadTextId, -1) << "the option is off";
    member.UpdateHitPointText(1, 75, 74);
    CGameText* first = text();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->m_text.GetString(), "7/12");
    EXPECT_EQ(first->m_height, member.m_height + 55);
    const int32_t id = member.m_overheadTextId;
    member.m_creatureFlags |= 0x1000;
    member.UpdateHitPointText(1, 75, 74);
    EXPECT_EQ(member.m_overheadTextId, id);
    EXPECT_STREQ(text()->m_text.GetString(), "?/?");
    member.m_creatureFlags &= ~0x1000u;
    member.m_derivedStats.SetSpellState(35);
    member.UpdateHitPointText(1, 75, 74);
    EXPECT_STREQ(text()->m_text.GetString(), "?/?");
    // A stranger shows nothing.
    CGameSprite& stranger = Creature(area, file, CPoint(3, 3));
    stranger.UpdateHitPointText(1, 75, 74);
    EXPECT_EQ(stranger.m_overheadTextId, -1);
}

// Hostiles seen in an area with combat beyond the option's limit are
// sequestered; the limit 0, a quiet area, or immunity let them fight.
TEST_F(CGameSpriteProcessAITest, FightingLimitSequestersTheExcess)
{
    CGameArea& area = Open();
    CreatureFile file;
    file.ea = 255;
    Running();
    struct Case {
        int32_t option;
        int32_t previous, before, sequestered;
        int32_t combat;
        uint8_t gender;
        bool fights, sequesters;
    };
    for (const Case& c : {Case{0, 5, 5, 0, 10, 1, true, false}, Case{10, 5, 5, 0, 10, 1, true, false},
                          Case{4, 5, 5, 2, 10, 1, false, true}, Case{4, 5, 5, 0, 0, 1, true, false},
                          Case{4, 5, 5, 0, 10, 6, false, false}, Case{4, 5, 5, 0, 10, 9, false, false}}) {
        CGameSprite& sprite = Creature(area, [&] {
            CreatureFile f = file;
            f.gender = c.gender;
            return f;
        }());
        sprite.m_subclassCounter = 8;
        sprite.m_updateMask = 1;
        Game().GetOptions()->m_bSuperAtomicSpeedFightingAction = c.option;
        area.m_scriptsRun[0][0] = 0;
        area.m_scriptsRun[0][1] = c.previous;
        area.m_scriptsRun[0][2] = c.before;
        area.m_nDeferredScriptRuns = c.sequestered;
        area.m_combatCounter = c.combat;
        sprite.ApplyFightingLimit();
        EXPECT_EQ(area.m_scriptsRun[0][0], c.fights ? 1 : 0) << c.option << " " << int(c.gender);
        EXPECT_EQ(area.m_nDeferredScriptRuns, c.sequestered + (c.sequesters ? 1 : 0)) << c.option;
        const CGameEffect* maze = sprite.m_timedEffectList.FindEffect(213, 1);
        EXPECT_EQ(maze != nullptr, c.sequesters) << c.option;
        if (maze != nullptr) {
            EXPECT_EQ(maze->m_duration >= 4u, true);
            EXPECT_NE(sprite.m_timedEffectList.FindEffect(312, 1), nullptr);
        }
        sprite.RemoveFromArea();
    }
    // Unseen creatures, party members and the dead are not counted.
    CGameSprite& unseen = Creature(area, file);
    area.m_scriptsRun[0][0] = 0;
    unseen.ApplyFightingLimit();
    EXPECT_EQ(area.m_scriptsRun[0][0], 0);
    unseen.m_subclassCounter = 8;
    unseen.m_derivedState |= CGameSprite::kStateDead;
    unseen.ApplyFightingLimit();
    EXPECT_EQ(area.m_scriptsRun[0][0], 0);
    CGameSprite& member = Creature(area, file);
    member.m_subclassCounter = 8;
    Join(member, 0);
    area.m_scriptsRun[0][0] = 0;
    member.ApplyFightingLimit();
    EXPECT_EQ(area.m_scriptsRun[0][0], 0);
}

// A party member and a hostile from their creature files in an area read
// from its area file, run by the area's own update for 48 ticks: the
// hostile's script is evaluated every 16th update, and the member sends its
// state to the other players every 16th.
TEST_F(CGameSpriteProcessAITest, AnAreaFilesCreaturesThinkAndReportByPhase)
{
    Override("AR7300.wed", datakit::WedFile({datakit::WedOverlay{2, 2, "AR7300"}}, 0));
    Override("AR7300LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Override("AR7300HT.bmp", datakit::WriteUniformBmp(8, 8, 8));
    Override("AR7300SR.bmp", SearchBitmap({"..........", "..........", "..........", ".........."}));
    // Always: an action that is done at once, so that each evaluation
    // queues the response again.
    datakit::CompiledBlock block;
    datakit::CompiledAction done;
    done.id = 1;
    block.responses.push_back({100, {done}});
    Override("HOSTILE.qsc", datakit::CompiledScriptWriter().Block(block).Build());
    CreatureFile memberFile;
    memberFile.ea = 2;
    Override("MEMBER.cre", datakit::WriteCreatureFile(memberFile));
    CreatureFile hostileFile;
    hostileFile.ea = 255;
    Override("HOSTILE.cre", datakit::WriteCreatureFile(hostileFile));
    CVasGame& game = Game();
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR7300", 8).Text(0x94, "AR7300", 8);
    std::vector<datakit::AreaRecord> actors;
    for (const auto& [name, cell] : {std::pair{"MEMBER", CPoint(1, 1)}, std::pair{"HOSTILE", CPoint(7, 2)}}) {
        const CPoint at = SearchCellCentre(cell);
        datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
        actor.I16(0x20, int16_t(at.x)).I16(0x22, int16_t(at.y)).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, name, 8);
        // The record names the hostile's override script.
        if (std::strcmp(name, "HOSTILE") == 0)
            actor.Text(0x50, "HOSTILE", 8);
        actors.push_back(actor);
    }
    writer.Section(datakit::AreaSection::Actors, actors);
    const std::string image = writer.Image();
    CGameArea& area = *new CGameArea(0);
    area.m_resourceName = "AR7300";
    game.m_gameAreas[0] = &area;
    ASSERT_TRUE(area.LoadFromFile(image.data(), uint32_t(image.size()), 0));
    game.SetVisibleAreaIndex(0);
    area.SortDrawLists();
    CGameSprite* member = nullptr;
    CGameSprite* hostile = nullptr;
    for (POSITION at = area.m_frontList.GetHeadPosition(); at;) {
        CGameObject* object = nullptr;
        game.m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(area.m_frontList.GetNext(at))), &object);
        if (auto* sprite = dynamic_cast<CGameSprite*>(object))
            (sprite->GetAIType().m_ea == 2 ? member : hostile) = sprite;
    }
    ASSERT_NE(member, nullptr);
    ASSERT_NE(hostile, nullptr);
    ASSERT_NE(hostile->m_scripts[0], nullptr);
    Join(*member, 0);

    CNetwork peer;
    CSessionHarness harness({&m_app->m_network, &peer});
    for (CGameSprite* sprite : {member, hostile}) {
        sprite->m_controllerPlayer = int32_t(m_app->m_network.GetLocalPlayerID());
        // Every frame, not every other one.
        sprite->m_updateMask = 0;
        sprite->m_syncState.m_sent.m_hitPoints = sprite->m_baseStats.m_hitPoints;
    }
    // The hostile's own rare update stays out of the count.
    hostile->m_nUpdateCount = uint32_t(hostile->m_id) % 2048 + 1;
    m_app->m_network.ClearSentPackets();
    Running();
    int evaluations = 0;
    for (int tick = 0; tick < 48; ++tick) {
        ++m_app->m_nUpdateCount;
        area.AIUpdate();
        if (hostile->m_bScriptDone) {
            ++evaluations;
            hostile->m_bScriptDone = 0;
        }
    }
    EXPECT_EQ(evaluations, 3);
    EXPECT_EQ(member->m_nUpdateCount, 48u);
    int updates = 0;
    const CPtrList& sent = m_app->m_network.GetSentPackets();
    for (POSITION at = sent.GetHeadPosition(); at != nullptr;) {
        const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetNext(at));
        updates += packet->m_major == 'C' && packet->m_minor == CMessageSpriteUpdate::kSubtype;
    }
    // Three periodic snapshots are built: the first carries the member's
    // state, the two later ones find nothing changed and send nothing.
    EXPECT_EQ(updates, 1);
    m_app->m_network.m_nSessionState = 0;
    m_app->m_network.m_bHosting = 0;
}

// In an arena session every machine sees through its own creatures: those
// of another machine lose their side and sight here, a creature of this
// client with no side joins the party's.
TEST_F(CGameSpriteProcessAITest, ArenaAllegianceFollowsTheControllingMachine)
{
    CGameArea& area = Open();
    CreatureFile file;
    file.ea = 5;
    CGameSprite& theirs = Creature(area, file);
    CGameSprite& ours = Creature(area, file, CPoint(3, 3));
    Join(ours, 0);
    CNetwork host;
    CSessionHarness harness({&host, &m_app->m_network});
    const int32_t local = int32_t(m_app->m_network.GetLocalPlayerID());
    theirs.m_controllerPlayer = int32_t(host.GetLocalPlayerID());
    ours.m_controllerPlayer = local;
    ours.SetAllegianceAll(253);
    // Outside the arena nothing changes.
    theirs.UpdateViewerAndAllegiance();
    EXPECT_EQ(theirs.GetAIType().m_ea, 5);
    Game().m_bDeathmatch = 1;
    area.m_visibility.AddViewer(theirs.m_position, theirs.m_id, theirs.m_visibleTerrainTable, 4);
    theirs.UpdateViewerAndAllegiance();
    ours.UpdateViewerAndAllegiance();
    for (const CAIObjectType* type : {&theirs.m_aiObjectType, &theirs.m_liveType, &theirs.m_startType})
        EXPECT_EQ(type->m_ea, 253);
    for (const CAIObjectType* type : {&ours.m_aiObjectType, &ours.m_liveType, &ours.m_startType})
        EXPECT_EQ(type->m_ea, 2);
    EXPECT_FALSE(area.m_visibility.HasViewer(theirs.m_id));
    EXPECT_TRUE(area.m_visibility.HasViewer(ours.m_id));
    Game().m_bDeathmatch = 0;
    theirs.m_controllerPlayer = ours.m_controllerPlayer = 0;
    m_app->m_network.m_nSessionState = 0;
}

// A store or dialog flag that outlived its screen or dialog is cleared on
// every machine through its message.
TEST_F(CGameSpriteProcessAITest, StaleStoreAndDialogFlagsAreCleared)
{
    CGameArea& area = Open();
    CGameSprite& sprite = Creature(area);
    Running();
    struct Case {
        int32_t input;
        bool storeUp;
        int32_t inStore, inDialog;
    };
    for (const Case& c : {Case{-1, false, 0, 0}, Case{0x182, true, 1, 1}, Case{0x502, false, 0, 1}}) {
        Game().m_nGameInputState = c.input;
        m_app->m_pActiveEngine = c.storeUp ? static_cast<CWarp*>(m_app->m_pScreenStore) : nullptr;
        sprite.m_bInStore = 1;
        sprite.SetInDialog(1, 1);
        sprite.ProcessAI();
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(sprite.m_bInStore, c.inStore) << c.input;
        EXPECT_EQ(sprite.m_nInDialog, c.inDialog) << c.input;
    }
    m_app->m_pActiveEngine = nullptr;
    Game().m_nGameInputState = CVasGame::kInputNormal;
}
