// A creature's cast over several steps, driven by its real action step:
// the casting counter and its wait, the conjuring and release sequences,
// the memorised copy spent, the refusals, a broken concentration and the
// extra targets.

#include "tarvon/game/CVasGame.h"
#include "tests/tarvon/actions/CastingFixture.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/SoundFiles.h"

#include <cstring>
#include <map>
#include <set>

namespace {

class CGameSpriteCastSpellTest : public CastingTest {
protected:
    void SetUp() override
    {
        CastingTest::SetUp();
        Flagged("CSTIME2", 1, 1, 0, Ability(1, 2, 30, 2, 9), "CSDONE");
        m_files.push_back({"CSDONE.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                                 {"data", datakit::PcmBytes(std::vector<int16_t>(64, 100))}})});
        Flagged("CSZERO", 1, 1, 0, Ability(1, 2, 30, 0, 9));
        Flagged("CSLVL11", 1, 11, 0, Ability(1, 2, 30, 0, 9));
        Flagged("CSPRI9", 2, 9, 0, Ability(1, 2, 30, 0, 9));
        Flagged("CSINNATE", 4, 0, 0, Ability(1, 2, 30, 0, 9));
        Flagged("CSHIDDEN", 1, 1, 0x1000000, Ability(1, 2, 30, 0, 9));
        Flagged("CSSILENT", 1, 1, 0x2000000, Ability(1, 2, 30, 0, 9));
        Flagged("CSPEACE", 1, 1, 0x10000, Ability(1, 2, 30, 0, 9));
        Flagged("CSSURE", 1, 1, 0x4000, Ability(1, 2, 30, 0, 9));
        Flagged("SPIN649", 1, 1, 0, Ability(1, 2, 30, 0, 9));
        Flagged("CSREST", 1, 1, 0x2000, Ability(1, 2, 30, 0, 9));
        Flagged("CSFAR", 1, 1, 0, Ability(1, 2, 0xFFFF, 0, 9));
        Flagged("CSBLIND", 1, 1, 0x800, Ability(1, 2, 0xFFFF, 0, 9));
        datakit::SpellAbilityRecord kinds = Ability(1, 2, 30, 0, 9);
        kinds.effects.clear();
        for (uint8_t kind = 1; kind <= 9; ++kind) {
            datakit::EffectRecord effect;
            effect.opcode = 17;
            effect.targetType = kind;
            effect.param1 = kind;
            kinds.effects.push_back(effect);
        }
        Flagged("CSKINDS", 1, 1, 0, kinds);
        Flagged("CSNEAR", 1, 1, 0, Ability(1, 2, 1, 0, 9));
        datakit::SpellAbilityRecord self = Ability(1, 1, 0, 0, 9);
        self.targetType = 3;
        Flagged("CSSELF", 1, 1, 0, self);
        StartObjects();
        g_pTarvonPellix->m_nUpdateCount = 0;
    }
    void Flagged(const std::string& name, uint16_t type, uint32_t level, uint32_t flags,
                 datakit::SpellAbilityRecord ability, const std::string& sound = "")
    {
        datakit::SpellFileData spell;
        spell.spellType = type;
        spell.level = level;
        spell.flags = flags;
        spell.name = 77;
        spell.sound = sound;
        spell.abilities = {std::move(ability)};
        m_files.push_back({name + ".spl", datakit::SpellFile(spell)});
    }
    static void Memorize(CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>& list, const char* name)
    {
        auto* entry = new CCreatureFileMemorizedSpell{};
        std::strncpy(entry->m_spellId, name, 8);
        entry->m_flags = 1;
        list.AddTail(entry);
    }
    static uint32_t CopyFlags(CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>& list)
    {
        return list.IsEmpty() ? 0xFFu : list.GetHead()->m_flags;
    }
    // A mage (class 1) facing the target, with no failure.
    CGameSprite* Mage(const CPoint& at, const CPoint& facing, uint16_t level = 1)
    {
        CGameSprite* c = Caster(at, level, 1);
        c->m_nDirection = c->GetDirectionTo(facing);
        return c;
    }
    static CAIAction Cast(int16_t id, const CGameObject* target, const char* spell)
    {
        CAIAction action = Act(id, 0, 0, 0, spell);
        action.m_target = Specifier(target);
        return action;
    }
    // One real action step of the creature: counter, action, next action.
    int16_t Tick(CGameSprite& c)
    {
        c.ProcessActionStep(0);
        ++g_pTarvonPellix->m_nUpdateCount;
        return c.m_nLastActionResult;
    }
    // The result of a cast that ends within two steps (the step's result is
    // gone once the creature took its next action, so the action runs
    // here with the counter advanced as the update does).
    static int16_t Result(CGameSprite& c)
    {
        int16_t r = 0;
        for (int i = 0; i < 2 && r == 0; ++i) {
            if (c.m_nCastCounter >= 0)
                ++c.m_nCastCounter;
            r = c.ExecuteAction();
            ++c.m_nActionStepCount;
        }
        return r;
    }
};

// The counter starts at 0, conjuring shows sequence 3 until T minus the
// cast frame, then sequence 2 and the spell sound, the release at T; the
// counter returns to -1 at 100 after the action ended, and a second cast
// waits for it unless aura cleansing cancels the wait.
TEST_F(CGameSpriteCastSpellTest, CountedCastingStepsAndTheWaitBetweenCasts)
{
    CGameSprite* target = Caster(CPoint(200, 60), 1);
    CGameSprite* caster = Mage(CPoint(100, 60), target->m_position);
    caster->m_pAnimation = CGameAnimationType::CreateAnimationType(0x6000, nullptr, 0);
    ASSERT_NE(caster->m_pAnimation, nullptr);
    caster->m_pAnimation->m_castFrame = 5;
    caster->m_curAction = Cast(191, target, "CSTIME2");
    caster->m_nActionStepCount = 0;

    int firstSequence2 = -1;
    int soundAt = -1;
    int releasedAt = -1;
    for (int step = 0; step < 30 && releasedAt < 0; ++step) {
        Drop();
        const int32_t counterBefore = caster->m_nCastCounter;
        Tick(*caster);
        if (step == 0) {
            EXPECT_EQ(counterBefore, -1);
            EXPECT_EQ(caster->m_nCastCounter, 0) << "the cast starts the counter";
        }
        for (CMessageSetSequence* m : Posted<CMessageSetSequence>()) {
            if (m->m_sequence == 2 && firstSequence2 < 0)
                firstSequence2 = caster->m_nCastCounter;
            if (m->m_sequence == 3) {
                EXPECT_LT(caster->m_nCastCounter, 15);
            }
        }
        if (soundAt < 0 && caster->m_spellSound.GetResRef() == CResRef("CSDONE"))
            soundAt = caster->m_nCastCounter;
        if (!Posted<CMessageFireProjectile>().empty())
            releasedAt = caster->m_nCastCounter;
    }
    EXPECT_EQ(firstSequence2, 15);
    EXPECT_EQ(soundAt, 15) << "the spell sound comes with sequence 2";
    EXPECT_EQ(releasedAt, 20);
    EXPECT_EQ(caster->m_curAction.m_actionId, 0) << "the action ended";

    // The counter goes on to 100 by itself; a second cast waits meanwhile.
    caster->m_curAction = Cast(191, target, "CSTIME2");
    caster->m_nActionStepCount = 0;
    Drop();
    Tick(*caster);
    EXPECT_EQ(caster->m_nLastActionResult, 1) << "EA below 31 waits with 1";
    caster->m_liveType.m_ea = 255;
    caster->m_aiObjectType.m_ea = 255;
    Tick(*caster);
    EXPECT_EQ(caster->m_nLastActionResult, 0);
    while (caster->m_nCastCounter >= 0 && caster->m_nCastCounter < 99)
        Tick(*caster);
    Tick(*caster);
    EXPECT_EQ(caster->m_nCastCounter, 0) << "back to -1 at 100, and the waiting cast starts";

    // Aura cleansing cancels the wait on the first step of the next cast.
    for (int i = 0; i < 25 && caster->m_curAction.m_actionId != 0; ++i)
        Tick(*caster);
    ASSERT_GT(caster->m_nCastCounter, 0);
    caster->m_derivedStats.m_auraCleansing = 1;
    caster->m_curAction = Cast(191, target, "CSZERO");
    caster->m_nActionStepCount = 0;
    Drop();
    Tick(*caster);
    EXPECT_EQ(caster->m_nLastFeedback, 41);
    EXPECT_EQ(caster->m_nCastCounter, 0);
    // Casting time 0 releases on the step after the first casting step.
    EXPECT_TRUE(Posted<CMessageFireProjectile>().empty());
    Tick(*caster);
    EXPECT_EQ(Posted<CMessageFireProjectile>().size(), 1u);
    delete caster->m_pAnimation;
    caster->m_pAnimation = nullptr;
}

// A hasted caster counts only on the frames of its id's parity once its
// counter is above 0.
TEST_F(CGameSpriteCastSpellTest, AHastedCasterCountsOnEveryOtherFrame)
{
    CGameSprite* target = Caster(CPoint(200, 60), 1);
    CGameSprite* caster = Mage(CPoint(100, 60), target->m_position);
    caster->m_derivedStats.m_stateFlags = 0x8000;
    caster->m_curAction = Cast(191, target, "CSTIME2");
    caster->m_nActionStepCount = 0;
    for (int i = 0; i < 11; ++i)
        Tick(*caster);
    EXPECT_GE(caster->m_nCastCounter, 5);
    EXPECT_LE(caster->m_nCastCounter, 6) << "about half of ten frames counted";
}

// The memorised copy is spent on the first casting step from the list of
// the spell's type and level and stays spent after a failed roll; no copy
// or the type's disable flag refuses the cast.
TEST_F(CGameSpriteCastSpellTest, MemorisedCopiesSpentFromTheirLists)
{
    CGameSprite* target = Caster(CPoint(200, 60), 1);
    struct Case {
        const char* spell;
        uint8_t cls;
        int list; // 0 mage[8], 1 priest[6], 2 innate, 3 mage[0]
        int disable;
        bool fails;
        int16_t expected;
    } cases[] = {
        {"CSLVL11", 1, 0, -1, false, -1},
        {"CSPRI9", 3, 1, -1, false, -1},
        {"CSINNATE", 1, 2, -1, false, -1},
        {"CSZERO", 1, 3, -1, true, -1},
        {"CSZERO", 1, 3, 0, false, -2},
    };
    for (const Case& k : cases) {
        CGameSprite* caster = Mage(CPoint(100, 60), target->m_position, 20);
        caster->m_aiObjectType.m_class = k.cls;
        caster->m_liveType = caster->m_aiObjectType;
        CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>* lists[] = {
            &caster->m_memorizedSpellsMage[8], &caster->m_memorizedSpellsPriest[6], &caster->m_memorizedSpellsInnate,
            &caster->m_memorizedSpellsMage[0]};
        Memorize(*lists[k.list], k.spell);
        if (k.disable >= 0)
            caster->m_derivedStats.m_disableSpellType[k.disable] = 1;
        if (k.fails) {
            caster->m_derivedStats.m_spellFailureArcane = 100;
            Rolls({0});
        }
        caster->m_curAction = Cast(31, target, k.spell);
        caster->m_nActionStepCount = 0;
        Drop();
        EXPECT_EQ(Result(*caster), k.expected) << k.spell;
        EXPECT_EQ(CopyFlags(*lists[k.list]) & 1, k.expected == -2 ? 1u : 0u) << k.spell;
        EXPECT_EQ(Posted<CMessageFireProjectile>().size(), k.fails || k.expected == -2 ? 0u : 1u) << k.spell;
        if (k.fails) {
            EXPECT_EQ(caster->m_nLastFeedback, 63);
        }
        PellixScriptRand(nullptr, 0);
    }
    // Nothing memorised at all.
    CGameSprite* bare = Mage(CPoint(100, 60), target->m_position);
    bare->m_curAction = Cast(31, target, "CSZERO");
    bare->m_nActionStepCount = 0;
    EXPECT_EQ(Result(*bare), -2);
    EXPECT_EQ(bare->m_pSpellInHand, nullptr) << "the spell in hand released";
}

// The refusals and the failure roll, each through the real step.
TEST_F(CGameSpriteCastSpellTest, RefusalsAndTheFailureRoll)
{
    CGameSprite* target = Caster(CPoint(200, 60), 1);
    struct Case {
        const char* what;
        const char* spell;
        int16_t id;
        uint32_t targetState;
        uint32_t casterState;
        int32_t failure;
        int32_t combat;
        int16_t expected;
        int32_t feedback;
    } cases[] = {
        {"invisible target", "CSZERO", 191, 0x10, 0, 0, 0, -2, 66},
        {"flag reaches the invisible", "CSHIDDEN", 191, 0x10, 0, 0, 0, -1, 5},
        {"silenced caster", "CSZERO", 191, 0, 0x1000, 0, 0, -2, -1},
        {"silenced but allowed", "CSSILENT", 191, 0, 0x1000, 0, 0, -1, 5},
        {"failed roll at an object", "CSZERO", 191, 0, 0, 50, 0, -1, 63},
        {"failed roll at a point", "CSZERO", 192, 0, 0, 50, 0, -2, 63},
        {"never fails", "CSSURE", 191, 0, 0, 50, 0, -1, 5},
        {"not in combat", "CSPEACE", 31, 0, 0, 0, 3, -2, 72},
    };
    for (const Case& k : cases) {
        CGameSprite* caster = Mage(CPoint(100, 60), target->m_position);
        Memorize(caster->m_memorizedSpellsMage[0], k.spell);
        target->m_derivedStats.m_stateFlags = k.targetState;
        caster->m_derivedStats.m_stateFlags = k.casterState;
        caster->m_derivedStats.m_spellFailureArcane = int16_t(k.failure);
        m_area->m_combatCounter = k.combat;
        Rolls({0});
        CAIAction action = Cast(k.id, target, k.spell);
        action.m_point = target->m_position;
        caster->m_curAction = action;
        caster->m_nActionStepCount = 0;
        Drop();
        EXPECT_EQ(Result(*caster), k.expected) << k.what;
        if (k.feedback >= 0) {
            EXPECT_EQ(caster->m_nLastFeedback, k.feedback) << k.what;
        }
        if (k.feedback == 66) {
            bool hidden = false;
            for (auto& t : Triggers())
                hidden |= t.first == caster->m_id && t.second == 0x0026;
            EXPECT_TRUE(hidden) << k.what;
        }
        PellixScriptRand(nullptr, 0);
    }
    target->m_derivedStats.m_stateFlags = 0;
    m_area->m_combatCounter = 0;
}

// The rest of the refusals: a target in sanctuary, the all-spells
// disable, the spell forbidden by area, the rested-areas spell, the
// miscast line; and what lets a cast past a failed roll.
TEST_F(CGameSpriteCastSpellTest, AreaRefusalsHiddenTargetsAndRollsSkipped)
{
    CGameSprite* target = Caster(CPoint(200, 60), 1);
    struct Case {
        const char* what;
        const char* spell = "CSZERO";
        const char* area = "TESTAR";
        uint32_t areaFlags = 1;
        uint32_t targetState = 0;
        int32_t sanctuary = 0;
        int32_t seeInvisible = 0;
        int32_t disableAll = 0;
        int16_t failure = 0;
        int32_t miscast = 0;
        uint8_t inCutScene = 0;
        int32_t cutSceneMode = 0;
        int32_t gameOver = 0;
        int16_t expected = -1;
        int32_t feedback = 5;
    };
    const Case cases[] = {
        {.what = "sanctuary target", .sanctuary = 1, .expected = -2, .feedback = 66},
        {.what = "seeing the invisible", .targetState = 0x10, .seeInvisible = 1},
        {.what = "all spells disabled", .disableAll = 1, .expected = -2, .feedback = -1},
        {.what = "all spells disabled, never fails", .spell = "CSSURE", .disableAll = 1},
        {.what = "forbidden here", .spell = "SPIN649", .area = "AR4500", .feedback = 76},
        {.what = "forbidden here too", .spell = "SPIN649", .area = "AR6200", .feedback = 76},
        {.what = "forbidden there", .spell = "SPIN649", .area = "AR3020", .feedback = 78},
        {.what = "allowed elsewhere", .spell = "SPIN649"},
        {.what = "rested areas only", .spell = "CSREST", .areaFlags = 0, .feedback = 22},
        {.what = "in a rested area", .spell = "CSREST"},
        {.what = "miscast", .failure = 50, .miscast = 1, .feedback = 75},
        {.what = "caster in a cut-scene", .failure = 100, .inCutScene = 1},
        {.what = "game in a cut-scene", .failure = 100, .cutSceneMode = 1},
        {.what = "game in its sequence", .failure = 100, .gameOver = 1},
    };
    const uint32_t areaFlags = m_area->GetAreaFlags();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CGameSprite* caster = Mage(CPoint(100, 60), target->m_position);
        Memorize(caster->m_memorizedSpellsMage[0], k.spell);
        target->m_derivedStats.m_stateFlags = k.targetState;
        target->m_derivedStats.m_sanctuary = k.sanctuary;
        caster->m_derivedStats.m_seeInvisible = k.seeInvisible;
        caster->m_derivedStats.m_disableSpellType[3] = k.disableAll;
        caster->m_derivedStats.m_spellFailureArcane = k.failure;
        caster->m_derivedStats.m_spellFailureFlag = k.miscast;
        caster->m_bInCutScene = k.inCutScene;
        m_game->m_bCutSceneMode = k.cutSceneMode;
        m_game->m_bGameOverStarted = k.gameOver;
        m_area->m_resourceName = CResRef(k.area);
        m_area->SetAreaFlags(k.areaFlags);
        Rolls({0});
        caster->m_curAction = Cast(31, target, k.spell);
        caster->m_nActionStepCount = 0;
        Drop();
        EXPECT_EQ(Result(*caster), k.expected);
        if (k.feedback >= 0) {
            EXPECT_EQ(caster->m_nLastFeedback, k.feedback);
        }
        EXPECT_EQ(Posted<CMessageFireProjectile>().size(), k.feedback == 5 ? 1u : 0u);
        m_game->m_bCutSceneMode = 0;
        m_game->m_bGameOverStarted = 0;
        PellixScriptRand(nullptr, 0);
    }
    target->m_derivedStats.m_stateFlags = 0;
    target->m_derivedStats.m_sanctuary = 0;
    m_area->m_resourceName = CResRef("TESTAR");
    m_area->SetAreaFlags(areaFlags);
}

// A target the caster cannot see sends it walking and the counter waits;
// a spell that needs no sight starts at once from the same spot.
TEST_F(CGameSpriteCastSpellTest, AnUnseenTargetIsApproachedUnlessTheSpellNeedsNoSight)
{
    // A closed door's cells, (5, 0) to (5, 7), stand between them; the
    // way round is open below.
    std::vector<CPoint> wall;
    for (int y = 0; y < 8; ++y)
        wall.push_back(CPoint(5, y));
    m_area->m_searchMap.MarkCells(wall.data(), int32_t(wall.size()), 0, 0);
    CGameSprite* target = Caster(CPoint(150, 30), 1);
    for (const char* spell : {"CSFAR", "CSBLIND"}) {
        SCOPED_TRACE(spell);
        const bool blind = std::strcmp(spell, "CSBLIND") == 0;
        CGameSprite* caster = Mage(CPoint(40, 30), target->m_position);
        ASSERT_FALSE(m_area->HasLineOfSight(caster->m_position, target->m_position, caster->GetVisibleTerrainTable(),
                                            0, caster->GetVisualRange()));
        Memorize(caster->m_memorizedSpellsMage[0], spell);
        caster->m_curAction = Cast(31, target, spell);
        caster->m_nActionStepCount = 0;
        Drop();
        Tick(*caster);
        EXPECT_EQ(caster->m_nCastCounter, blind ? 0 : -1);
        EXPECT_EQ(Posted<CMessageDropPath>().size(), blind ? 1u : 0u);
        EXPECT_EQ(caster->m_curAction.m_actionId, 31) << "still at it";
        if (!blind) {
            EXPECT_EQ(caster->m_bPathRequested, 1) << "a way to the target is searched for";
        }
    }
    m_area->m_searchMap.UnmarkCells(wall.data(), int32_t(wall.size()), 0, 0);
}

// The released effects by target kind: who receives each, and the
// delivery flag each carries. Kinds 2 and 9 ride on the projectile, which
// hands them over when fired: 2 to its target, 9 back to the caster.
TEST_F(CGameSpriteCastSpellTest, ReleasedEffectsReachTheReceiversOfTheirKind)
{
    CGameSprite* caster = Mage(CPoint(100, 60), CPoint(200, 60));
    CGameSprite* target = Caster(CPoint(200, 60), 1);
    CGameSprite* twin = Caster(CPoint(200, 100), 1);
    for (CGameSprite* fifth : {target, twin}) {
        fifth->m_aiObjectType.m_specific = 5;
        fifth->m_liveType.m_specific = 5;
    }
    CGameSprite* member = Member(0);
    member->AddToArea(m_area, CPoint(60, 100), 0, DRAW_LIST_FRONT);
    m_area->SortDrawLists();
    Memorize(caster->m_memorizedSpellsMage[0], "CSKINDS");
    caster->m_curAction = Cast(31, target, "CSKINDS");
    caster->m_nActionStepCount = 0;
    Drop();
    ASSERT_EQ(Result(*caster), -1);
    ASSERT_EQ(Posted<CMessageFireProjectile>().size(), 1u);
    const int32_t carried = Posted<CMessageFireProjectile>()[0]->m_projectileId - 1;

    const std::set<int32_t> watched = {caster->m_id, target->m_id, twin->m_id, member->m_id};
    std::map<int32_t, std::set<int32_t>> receivers;
    for (CMessageAddEffect* m : Posted<CMessageAddEffect>()) {
        const CGameEffect& e = *m->m_pEffect;
        const int32_t kind = e.m_effectAmount;
        if (watched.count(m->m_targetId) == 0)
            continue;
        receivers[kind].insert(m->m_targetId);
        if (kind == 1 || kind == 9) {
            EXPECT_NE(e.m_flags & 0x2, 0u) << kind;
        }
        if (kind >= 3 && kind <= 8) {
            EXPECT_NE(e.m_flags & 0x4, 0u) << kind;
        }
        if (kind == 2 || kind == 9) {
            EXPECT_EQ(e.m_projectileType, carried) << kind;
        }
    }
    const int32_t c = caster->m_id, t = target->m_id, w = twin->m_id, p = member->m_id;
    const std::map<int32_t, std::set<int32_t>> expected = {
        {1, {c}},          {2, {t}},       {3, {p}},    {4, {c, t, w, p}}, {5, {c, t, w}},
        {6, {c, p}},       {7, {t, w}},    {8, {t, w, p}}, {9, {c}},
    };
    EXPECT_EQ(receivers, expected);
}

// The extra picks get the spell however far they stand: only the primary
// target has to be in range.
TEST_F(CGameSpriteCastSpellTest, ExtraTargetsNeedNoRange)
{
    CGameSprite* target = Caster(CPoint(116, 60), 1);
    CGameSprite* far1 = Caster(CPoint(290, 20), 1);
    CGameSprite* far2 = Caster(CPoint(290, 100), 1);
    CGameSprite* caster = Mage(CPoint(100, 60), target->m_position);
    CSpell near{CResRef("CSNEAR")};
    ASSERT_FALSE(caster->IsInSpellRange(near, far1->m_position));
    caster->m_targetIds = {target->m_id, far1->m_id, far2->m_id};
    caster->m_curAction = Cast(191, target, "CSNEAR");
    caster->m_nActionStepCount = 0;
    Drop();
    EXPECT_EQ(Result(*caster), -1);
    std::vector<int32_t> fired;
    for (CMessageFireProjectile* m : Posted<CMessageFireProjectile>())
        fired.push_back(m->m_projectileTargetId);
    EXPECT_EQ(fired, (std::vector<int32_t>{target->m_id, far1->m_id, far2->m_id}));
}

// A hit while conjuring with a broken concentration loses the spell; a
// spell at the caster itself never turns; extra targets after the primary
// pick each receive the spell once.
TEST_F(CGameSpriteCastSpellTest, DisruptionSelfCastAndExtraTargets)
{
    CGameSprite* target = Caster(CPoint(200, 60), 1);
    CGameSprite* second = Caster(CPoint(200, 90), 1);
    CGameSprite* third = Caster(CPoint(200, 30), 1);

    CGameSprite* hit = Mage(CPoint(100, 60), target->m_position);
    hit->m_curAction = Cast(191, target, "CSTIME2");
    hit->m_nActionStepCount = 0;
    Tick(*hit);
    Tick(*hit);
    ASSERT_EQ(hit->m_nLastActionResult, 0);
    hit->m_bSpellDisrupted = 1; // concentration mode 0: any hit breaks it
    Drop();
    Tick(*hit);
    EXPECT_EQ(hit->m_nLastActionResult, -1);
    EXPECT_EQ(hit->m_nLastFeedback, 63);
    EXPECT_TRUE(Posted<CMessageFireProjectile>().empty());

    CGameSprite* self = Caster(CPoint(100, 120), 1, 1);
    self->m_nDirection = int16_t((self->GetDirectionTo(target->m_position) + 8) % 16);
    self->m_curAction = Cast(191, self, "CSSELF");
    self->m_nActionStepCount = 0;
    Drop();
    Tick(*self);
    Tick(*self);
    EXPECT_EQ(self->m_nLastActionResult, -1);
    EXPECT_TRUE(Posted<CMessageSetDirection>().empty()) << "never turns to itself";

    CGameSprite* caster = Mage(CPoint(100, 60), target->m_position);
    // The game's script object stands in no area: only the game's own line
    // reaches it.
    CGameAIBase* gameScript = Register(new CGameAIBase);
    m_game->m_nGameScriptId = gameScript->m_id;
    caster->m_targetIds = {target->m_id, second->m_id, third->m_id};
    caster->m_curAction = Cast(191, target, "CSZERO");
    caster->m_nActionStepCount = 0;
    Drop();
    Tick(*caster);
    Tick(*caster);
    EXPECT_EQ(caster->m_nLastActionResult, -1);
    std::vector<int32_t> fired;
    for (CMessageFireProjectile* m : Posted<CMessageFireProjectile>())
        fired.push_back(m->m_projectileTargetId);
    EXPECT_EQ(fired, (std::vector<int32_t>{target->m_id, second->m_id, third->m_id}));
    EXPECT_TRUE(caster->m_targetIds.empty());
    bool announced = false;
    for (auto& t : Triggers())
        announced |= t.first == target->m_id && t.second == 0x00A1;
    EXPECT_TRUE(announced);
    bool toGame = false;
    for (auto& t : Triggers())
        toGame |= t.first == gameScript->m_id && t.second == 0x0091;
    EXPECT_TRUE(toGame) << "the game's script object hears of a cast at an object";
    m_game->m_nGameScriptId = -1;
    Drop();
    m_game->m_objectRegistry.Delete(uint32_t(gameScript->m_id));
    delete gameScript;
}

} // namespace

namespace {

// At a point: the facing test comes first, the copy is spent, the
// projectile carries no target id, and the objects in hearing learn of the
// cast while nobody gets the targeted-by trigger.
TEST_F(CGameSpriteCastSpellTest, AtAPointTurnsFirstAndAnnouncesWithoutATarget)
{
    CGameSprite* near = Caster(CPoint(200, 60), 1);
    CGameSprite* caster = Caster(CPoint(100, 60), 1, 1);
    const CPoint point(180, 60);
    caster->m_nDirection = int16_t((caster->GetDirectionTo(point) + 8) % 16);
    Memorize(caster->m_memorizedSpellsMage[0], "CSZERO");
    CAIAction action = Act(95, 0, 0, 0, "CSZERO");
    action.m_point = point;
    caster->m_curAction = action;
    caster->m_nActionStepCount = 0;
    EXPECT_EQ(caster->ExecuteAction(), 0);
    EXPECT_EQ(Posted<CMessageSetDirection>().size(), 1u);
    EXPECT_EQ(caster->m_nCastCounter, -1) << "nothing starts before it faces the point";

    caster->m_nDirection = caster->GetDirectionTo(point);
    Drop();
    EXPECT_EQ(Result(*caster), -1);
    EXPECT_EQ(caster->m_memorizedSpellsMage[0].GetHead()->m_flags & 1, 0u);
    ASSERT_EQ(Posted<CMessageFireProjectile>().size(), 1u);
    EXPECT_EQ(Posted<CMessageFireProjectile>()[0]->m_projectileTargetId, -1);
    bool heard = false;
    for (auto& t : Triggers()) {
        heard |= t.first == near->m_id && t.second == 0x0091;
        EXPECT_NE(t.second, 0x00A1);
    }
    EXPECT_TRUE(heard);
}

} // namespace

namespace {

// Timing-mode-0 durations follow the type's duration percentage with
// integer division: 10 seconds at 75 percent last 7.
TEST_F(CGameSpriteCastSpellTest, DurationsScaledByTheCastersPercentage)
{
    CGameSprite* caster = Caster(CPoint(100, 60), 1, 1);
    caster->m_derivedStats.m_durationArcane = 75;
    caster->m_curAction = Cast(191, caster, "CSSELF");
    caster->m_nActionStepCount = 0;
    Drop();
    EXPECT_EQ(Result(*caster), -1);
    std::vector<uint32_t> durations;
    for (CMessageAddEffect* m : Posted<CMessageAddEffect>())
        if (m->m_targetId == caster->m_id && m->m_pEffect->m_effectId == 17)
            durations.push_back(m->m_pEffect->m_duration);
    EXPECT_EQ(durations, std::vector<uint32_t>{7});
}

} // namespace
