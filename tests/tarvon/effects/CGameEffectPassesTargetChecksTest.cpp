// Whether an offered effect takes hold: the probability window, every
// protection of the creature's active statistics with the copy it queues,
// the exemptions of the creature's own effects, area deliveries and high
// powers, the admission rules and the level bounds; and the hit triggers of
// a hostile effect that took hold.

#include "tarvon/area/CGameArea.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tests/tarvon/effects/EffectTargetFixture.h"

#include <memory>
#include <string>

namespace {

// The effects a pending entry's projectile carries back (none without one).
int32_t PendingEffectCount(const CPendingSpellProjectile& entry)
{
    return entry.m_pProjectile != nullptr ? int32_t(entry.m_pProjectile->m_effects.GetCount()) : 0;
}
const CGameEffect* PendingFirstEffect(const CPendingSpellProjectile& entry)
{
    return entry.m_pProjectile != nullptr && !entry.m_pProjectile->m_effects.IsEmpty()
               ? static_cast<const CGameEffect*>(entry.m_pProjectile->m_effects.GetHead())
               : nullptr;
}

class CGameEffectPassesTargetChecksTest : public EffectTargetTest {
protected:
    void SetUp() override
    {
        EffectTargetTest::SetUp();
        m_target = Creature(255);
        m_caster = Creature(255, 4);
        ASSERT_TRUE(m_target && m_caster);
        m_clean = std::make_unique<CEffectiveStats>(m_target->GetActiveStats());
    }
    // A spell effect of power 4 from the caster: school 5, secondary type
    // 6, projectile 7.
    std::unique_ptr<CountingEffect> Spell(int32_t opcode = 0)
    {
        auto effect = std::make_unique<CountingEffect>(opcode, 0, 0);
        effect->m_spellLevel = 4;
        effect->m_sourceId = m_caster->m_id;
        effect->m_school = 5;
        effect->m_secondaryType = 6;
        effect->m_projectileType = 7;
        effect->m_sourceType = 1;
        effect->m_sourceRes = CResRef("SPWI404");
        return effect;
    }
    bool Offer(CGameEffect& effect, uint8_t probability = 50)
    {
        uint8_t saves[5] = {10, 10, 10, 10, 10};
        uint8_t resist = 50;
        return effect.PassesTargetChecks(m_target, saves, &resist, &probability);
    }
    // The target's statistics as built from its file, with no queued copy.
    void Reset()
    {
        m_target->m_derivedStats = *m_clean;
        m_target->m_pendingSpellProjectiles.FreeAll();
        m_target->m_bActiveAI = 1;
    }
    CEffectiveStats& Stats() { return m_target->GetActiveStats(); }

    CGameSprite* m_target = nullptr;
    CGameSprite* m_caster = nullptr;
    std::unique_ptr<CEffectiveStats> m_clean;
};

TEST_F(CGameEffectPassesTargetChecksTest, TheProbabilityWindowIncludesBothEnds)
{
    auto whole = Spell();
    auto low = Spell();
    low->m_probabilityUpper = 49;
    auto high = Spell();
    high->m_probabilityUpper = 99;
    high->m_probabilityLower = 50;
    for (uint8_t roll = 0; roll < 100; ++roll) {
        EXPECT_TRUE(Offer(*whole, roll)) << int(roll);
        EXPECT_EQ(Offer(*low, roll), roll <= 49) << int(roll);
        // Two features of one spell offered with the same roll: exactly one.
        EXPECT_NE(Offer(*low, roll), Offer(*high, roll)) << int(roll);
    }
}

TEST_F(CGameEffectPassesTargetChecksTest, EachProtectionRefusesAndQueuesACopyWithItsValues)
{
    constexpr int32_t kNoLine = -1;
    constexpr int32_t kProtected = 0xF00082;
    struct Row {
        const char* step;
        void (*fill)(CEffectiveStats&);
        // level, opcode, keep-it, line, feedback only, restore spell
        int32_t values[6];
    };
    const Row rows[] = {
        {"3a", [](CEffectiveStats& s) { s.m_projectileBounces.Add(7); }, {-1, 0, 0, kNoLine, 0, 0}},
        {"3b",
         [](CEffectiveStats& s) {
             auto* pattern = new CGameEffect(0, 0, 0);
             pattern->m_compareIdOnly = 1;
             s.m_effectBounces.AddTail(pattern);
         },
         {-1, 0, 0, kNoLine, 0, 0}},
        {"3c", [](CEffectiveStats& s) { s.m_spellLevelBounces[4] = 1; }, {-1, 0, 0, kNoLine, 0, 0}},
        {"3d", [](CEffectiveStats& s) { s.m_spellLevelTable1[4] = {1, 3}; }, {4, 200, 0, kNoLine, 0, 0}},
        {"3e", [](CEffectiveStats& s) { s.m_schoolBounces.Add(5); }, {-1, 0, 0, kNoLine, 0, 0}},
        {"3f", [](CEffectiveStats& s) { s.m_secondaryTypeBounces.Add(6); }, {-1, 0, 0, kNoLine, 0, 0}},
        {"3g", [](CEffectiveStats& s) { s.m_spellBounces.AddTail(new CImmunitySpell{CResRef("SPWI404"), -1, 0}); },
         {-1, 0, 0, kNoLine, 0, 0}},
        {"3h", [](CEffectiveStats& s) { s.m_schoolBounceDecrements.AddTail(new CSchoolAndSecondaryDecrementing{5, 8}); }, {4, 227, 0, kNoLine, 0, 0}},
        {"3i", [](CEffectiveStats& s) { s.m_secondaryTypeBounceDecrements.AddTail(new CSchoolAndSecondaryDecrementing{6, 8}); },
         {4, 228, 0, kNoLine, 0, 0}},
        {"3j", [](CEffectiveStats& s) { s.m_spellLevelTable3[4] = {1, 2}; }, {4, 259, 1, kNoLine, 0, 1}},
        {"3k", [](CEffectiveStats& s) { s.m_spellLevelTable2[4] = {1, 2}; }, {4, 201, 1, kProtected, 0, 0}},
        {"3l", [](CEffectiveStats& s) { s.m_schoolImmunities.Add(5); }, {4, 204, 1, kProtected, 1, 0}},
        {"3m", [](CEffectiveStats& s) { s.m_secondaryTypeImmunities.Add(6); }, {4, 205, 1, kProtected, 1, 0}},
        {"3n", [](CEffectiveStats& s) { s.m_schoolImmunityDecrements.AddTail(new CSchoolAndSecondaryDecrementing{5, 8}); },
         {4, 223, 1, kProtected, 0, 0}},
        {"4a", [](CEffectiveStats& s) { s.m_secondaryTypeImmunityDecrements.AddTail(new CSchoolAndSecondaryDecrementing{6, 8}); },
         {4, 226, 1, kProtected, 0, 0}},
        {"4b", [](CEffectiveStats& s) { s.m_spellLevelImmunities[4] = 1; }, {4, 201, 1, kProtected, 1, 0}},
        {"4c", [](CEffectiveStats& s) { s.m_spellImmunities.AddTail(new CImmunitySpell{CResRef("SPWI404"), 555, 0}); },
         {4, 206, 0, 555, 1, 0}},
    };
    for (const Row& row : rows) {
        Reset();
        row.fill(Stats());
        auto effect = Spell();
        effect->m_effectAmount = 31;
        EXPECT_FALSE(Offer(*effect)) << row.step;
        const auto& queued = m_target->m_pendingSpellProjectiles.m_entries;
        ASSERT_EQ(queued.size(), 1u) << row.step;
        const CPendingSpellProjectile& entry = queued[0];
        EXPECT_EQ(entry.m_level, row.values[0]) << row.step;
        EXPECT_EQ(entry.m_opcode, row.values[1]) << row.step;
        EXPECT_EQ(entry.m_absorbed, row.values[2]) << row.step;
        EXPECT_EQ(entry.m_text, row.values[3]) << row.step;
        EXPECT_EQ(entry.m_keep, row.values[4]) << row.step;
        EXPECT_EQ(entry.m_regain, row.values[5]) << row.step;
        // The queued copy is the creature's own; the offered effect stays
        // the caller's, unchanged.
        ASSERT_EQ(PendingEffectCount(entry), 1) << row.step;
        const CGameEffect* copy = PendingFirstEffect(entry);
        EXPECT_NE(copy, effect.get()) << row.step;
        EXPECT_NE(dynamic_cast<const CountingEffect*>(copy), nullptr) << row.step;
        EXPECT_EQ(copy->m_effectAmount, 31) << row.step;
        EXPECT_EQ(copy->m_sourceId, m_target->m_id) << row.step;
        EXPECT_EQ(copy->m_originatorId, m_target->m_id) << row.step;
        EXPECT_EQ(entry.m_sourceId, m_caster->m_id) << row.step;
        EXPECT_EQ(effect->m_sourceId, m_caster->m_id) << row.step;
    }

    // 4d and 4e refuse and queue nothing.
    Reset();
    Stats().m_minHitPoints = 1;
    auto hitPoints = Spell(13);
    EXPECT_FALSE(Offer(*hitPoints));
    Reset();
    auto* pattern = new CGameEffect(0, 0, 0);
    pattern->m_compareIdOnly = 1;
    Stats().m_effectImmunities.AddTail(pattern);
    auto covered = Spell();
    EXPECT_FALSE(Offer(*covered));
    EXPECT_TRUE(m_target->m_pendingSpellProjectiles.m_entries.empty());
}

TEST_F(CGameEffectPassesTargetChecksTest, ExemptionsOfOwnEffectsAreaDeliveriesAndHighPowers)
{
    // Every protection against others' effects at once.
    auto fillOthers = [](CEffectiveStats& s) {
        s.m_projectileBounces.Add(7);
        auto* pattern = new CGameEffect(0, 0, 0);
        pattern->m_compareIdOnly = 1;
        s.m_effectBounces.AddTail(pattern);
        s.m_spellLevelBounces[4] = 1;
        s.m_spellLevelTable1[4] = {1, 3};
        s.m_schoolBounces.Add(5);
        s.m_secondaryTypeBounces.Add(6);
        s.m_spellBounces.AddTail(new CImmunitySpell{CResRef("SPWI404"), -1, 0});
        s.m_schoolBounceDecrements.AddTail(new CSchoolAndSecondaryDecrementing{5, 8});
        s.m_secondaryTypeBounceDecrements.AddTail(new CSchoolAndSecondaryDecrementing{6, 8});
        s.m_spellLevelTable3[4] = {1, 2};
        s.m_spellLevelTable2[4] = {1, 2};
        s.m_schoolImmunities.Add(5);
        s.m_secondaryTypeImmunities.Add(6);
        s.m_schoolImmunityDecrements.AddTail(new CSchoolAndSecondaryDecrementing{5, 8});
    };

    // The creature's own effect, and one of secondary type 4, pass them.
    Reset();
    fillOthers(Stats());
    auto own = Spell();
    own->m_sourceId = m_target->m_id;
    EXPECT_TRUE(Offer(*own));
    auto typeFour = Spell();
    typeFour->m_secondaryType = 4;
    Stats().m_secondaryTypeImmunityDecrements.ClearAll();
    EXPECT_TRUE(Offer(*typeFour));
    EXPECT_TRUE(m_target->m_pendingSpellProjectiles.m_entries.empty());

    // Its own effect still meets 4a, 4c and 4e, and 4b when flagged hostile.
    struct Own {
        const char* step;
        void (*fill)(CEffectiveStats&);
        uint32_t sourceFlags;
        bool refused;
    };
    const Own ownRows[] = {
        {"4a", [](CEffectiveStats& s) { s.m_secondaryTypeImmunityDecrements.AddTail(new CSchoolAndSecondaryDecrementing{6, 1}); }, 0, true},
        {"4b plain", [](CEffectiveStats& s) { s.m_spellLevelImmunities[4] = 1; }, 0, false},
        {"4b hostile", [](CEffectiveStats& s) { s.m_spellLevelImmunities[4] = 1; }, 0x400, true},
        {"4c", [](CEffectiveStats& s) { s.m_spellImmunities.AddTail(new CImmunitySpell{CResRef("SPWI404"), -1, 0}); }, 0, true},
        {"4e",
         [](CEffectiveStats& s) {
             auto* pattern = new CGameEffect(0, 0, 0);
             pattern->m_compareIdOnly = 1;
             s.m_effectImmunities.AddTail(pattern);
         },
         0, true},
    };
    for (const Own& row : ownRows) {
        Reset();
        row.fill(Stats());
        auto effect = Spell();
        effect->m_sourceId = m_target->m_id;
        effect->m_sourceFlags = row.sourceFlags;
        EXPECT_EQ(Offer(*effect), !row.refused) << row.step;
    }

    // An area delivery passes the power-level bounces, the level
    // protections that wear off and the spell trap ...
    Reset();
    Stats().m_spellLevelBounces[4] = 1;
    Stats().m_spellLevelTable1[4] = {1, 3};
    Stats().m_spellLevelTable2[4] = {1, 3};
    Stats().m_spellLevelTable3[4] = {1, 3};
    auto area = Spell();
    area->m_flags = 0x4;
    EXPECT_TRUE(Offer(*area));
    // ... but not the immunity by power level, nor the school, secondary-
    // type and spell protections.
    const std::pair<const char*, void (*)(CEffectiveStats&)> stillMet[] = {
        {"4b", [](CEffectiveStats& s) { s.m_spellLevelImmunities[4] = 1; }},
        {"3l", [](CEffectiveStats& s) { s.m_schoolImmunities.Add(5); }},
        {"3m", [](CEffectiveStats& s) { s.m_secondaryTypeImmunities.Add(6); }},
        {"4c", [](CEffectiveStats& s) { s.m_spellImmunities.AddTail(new CImmunitySpell{CResRef("SPWI404"), -1, 0}); }},
    };
    for (const auto& [step, fill] : stillMet) {
        Reset();
        fill(Stats());
        EXPECT_FALSE(Offer(*area)) << step;
    }

    // Powers 10 to 255 meet no protection by power level.
    Reset();
    for (int level = 0; level < 10; ++level) {
        Stats().m_spellLevelBounces[level] = 1;
        Stats().m_spellLevelTable1[level] = {1, 3};
        Stats().m_spellLevelTable2[level] = {1, 3};
        Stats().m_spellLevelTable3[level] = {1, 3};
        Stats().m_spellLevelImmunities[level] = 1;
    }
    for (int32_t power : {10, 255}) {
        auto strong = Spell();
        strong->m_spellLevel = power;
        EXPECT_TRUE(Offer(*strong)) << power;
    }
}

TEST_F(CGameEffectPassesTargetChecksTest, AdmissionRulesOfTheCreature)
{
    // Minimum hit points refuse a change of current hit points only.
    Stats().m_minHitPoints = 1;
    EXPECT_FALSE(Offer(*Spell(13)));
    EXPECT_TRUE(Offer(*Spell(0)));
    Reset();
    // Imprisoned, it takes nothing but the freedom effect.
    m_target->m_bActiveAI = 0;
    EXPECT_FALSE(Offer(*Spell(0)));
    EXPECT_FALSE(Offer(*Spell(13)));
    EXPECT_TRUE(Offer(*Spell(212)));
}

TEST_F(CGameEffectPassesTargetChecksTest, LevelBoundsOfClassesWithoutDice)
{
    struct Row {
        int32_t opcode;
        int32_t maxLevel;
        int32_t minLevel;
        bool passes;
        int32_t minAfter;
    };
    // The target is a fighter of level 6; opcode 12 counts dice there.
    const Row rows[] = {
        {0, 5, 0, false, 0},     {0, 6, 0, true, 0},  {0, 0, 6, true, 6},      {0, 0, 7, false, 7},
        {0, 0, 70000, true, 0},  {0, 0, 65536, true, 0}, {12, 5, 0, true, 0}, {12, 0, 70000, true, 70000},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CGameEffect> effect = Spell(row.opcode);
        if (row.opcode == 12) {
            // The damage class itself, whose dice pair is dice.
            CItemEffectRecord record;
            record.InitForOpcode(12);
            effect.reset(CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), m_caster->m_id, CPoint(0, 0), -1));
            ASSERT_TRUE(effect && effect->UsesDice());
        }
        effect->m_maxLevel = row.maxLevel;
        effect->m_minLevel = row.minLevel;
        EXPECT_EQ(Offer(*effect), row.passes) << row.opcode << " " << row.maxLevel << " " << row.minLevel;
        EXPECT_EQ(effect->m_minLevel, row.minAfter) << row.minLevel;
    }
    // A two-class creature counts its higher level.
    m_target->m_derivedStats.m_level2 = 9;
    m_target->m_aiObjectType.m_class = 7;
    auto effect = Spell();
    effect->m_maxLevel = 8;
    EXPECT_FALSE(Offer(*effect));
}

TEST_F(CGameEffectPassesTargetChecksTest, AddEffectFilesAcceptedEffectsAndDeletesOrForcesRefusedOnes)
{
    m_target->m_randomRolls100[1] = 60;
    auto* refused = Spell().release();
    refused->m_probabilityUpper = 50;
    m_target->AddEffect(refused, 1, 0, 0);
    EXPECT_EQ(m_target->m_timedEffectList.GetCount(), 0);

    auto* forced = Spell().release();
    forced->m_probabilityUpper = 50;
    forced->m_sourceFlags = 0x400;
    m_target->AddEffect(forced, 1, 1, 0);
    ASSERT_EQ(m_target->m_timedEffectList.GetCount(), 1);
    EXPECT_EQ(m_target->m_timedEffectList.GetHead(), forced);
    // A forced effect takes hold as an accepted one does.
    EXPECT_EQ(forced->m_setUp, 1);
    EXPECT_EQ(Posted<CMessageSetTrigger>().size(), 2u);

    auto* accepted = Spell().release();
    m_target->AddEffect(accepted, 2, 0, 0);
    EXPECT_EQ(m_target->m_equipedEffectList.GetCount(), 1);
    EXPECT_EQ(accepted->m_setUp, 1);
}

TEST_F(CGameEffectPassesTargetChecksTest, QueuedCopiesAreHandledOnTheCreaturesNextUpdate)
{
    // The spell trap that stops the first two, by one projectile from one
    // caster: they share an entry.
    auto* trap = new CountingEffect(259, 9, 0);
    m_target->m_timedEffectList.AddEffect(trap);
    Stats().m_spellLevelTable3[4] = {1, 9};
    EXPECT_FALSE(Offer(*Spell()));
    EXPECT_FALSE(Offer(*Spell()));
    // A school immunity stops the next two; the second, by another
    // projectile from another caster, shows the same line and is dropped.
    Stats().m_spellLevelTable3[4] = {};
    Stats().m_schoolImmunities.Add(5);
    auto other = Spell();
    other->m_projectileType = 8;
    EXPECT_FALSE(Offer(*other));
    other->m_projectileType = 9;
    other->m_sourceId = m_target->m_id;
    other->m_secondaryType = 4;
    Stats().m_secondaryTypeImmunityDecrements.AddTail(new CSchoolAndSecondaryDecrementing{4, 1});
    EXPECT_FALSE(Offer(*other));
    const auto& entries = m_target->m_pendingSpellProjectiles.m_entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(PendingEffectCount(entries[0]), 2);
    EXPECT_EQ(PendingEffectCount(entries[1]), 1);
    EXPECT_EQ(entries[1].m_text, 0xF00082);

    // On the update the trap loses the spell's levels and the creature
    // regains a spell of that level; the immunity's entry only shows its
    // line. Then nothing is left. (The clock runs: a paused one would have
    // the regained spell's statistics pass run at once.)
    Game().m_worldTime.m_active = 1;
    m_target->m_bStatsChanged = 0;
    m_target->ProcessPendingSpellProjectiles();
    EXPECT_TRUE(m_target->m_pendingSpellProjectiles.m_entries.empty());
    EXPECT_EQ(trap->m_effectAmount, 5);
    EXPECT_EQ(m_target->m_bStatsChanged, 1);
    ASSERT_EQ(m_target->m_timedEffectList.GetCount(), 2);
    const auto* regained = static_cast<CGameEffect*>(m_target->m_timedEffectList.GetTail());
    EXPECT_EQ(regained->m_effectId, 261);
    EXPECT_EQ(regained->m_effectAmount, 4);
}

class CGameEffectSendHitTriggersTest : public CGameEffectPassesTargetChecksTest {};

TEST_F(CGameEffectSendHitTriggersTest, AHostileEffectTellsTheScriptsTheMusicAndTheDialog)
{
    CGameArea& area = Area({"........", "........", "........"});
    Place(*m_target, area, CPoint(20, 20));
    Place(*m_caster, area, CPoint(60, 20));
    // The caster is a party member, the target a monster in a dialog
    // action.
    m_caster->m_aiObjectType.m_ea = 2;
    Game().m_characterPortraits[0] = m_caster->m_id;
    m_target->m_nCurrentActionId = 8;
    DropPosted();

    auto effect = Spell();
    effect->m_sourceFlags = 0x400;
    EXPECT_TRUE(Offer(*effect));
    EXPECT_EQ(area.m_songType, 3);
    // A battle request: the battle music holds for its 150 frames.
    EXPECT_EQ(area.m_combatCounter, 150);
    const auto triggers = Posted<CMessageSetTrigger>();
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 32);
    EXPECT_EQ(triggers[1]->m_trigger.m_triggerId, 2);
    for (const CMessageSetTrigger* trigger : triggers) {
        EXPECT_EQ(trigger->m_callerId, m_caster->m_id);
        EXPECT_EQ(trigger->m_targetId, m_target->m_id);
        EXPECT_EQ(trigger->m_trigger.m_int1, 0);
        EXPECT_EQ(trigger->m_trigger.m_cause.m_ea, 2);
        EXPECT_EQ(trigger->m_trigger.m_cause.m_instance, m_caster->GetAIType().m_instance);
    }
    const auto dialogEnds = Posted<CMessageCheckForForcedDialogEnd>();
    ASSERT_EQ(dialogEnds.size(), 1u);
    EXPECT_EQ(dialogEnds[0]->m_callerId, m_target->m_id);
    EXPECT_EQ(dialogEnds[0]->m_targetId, m_caster->m_id);
    EXPECT_EQ(effect->m_setUp, 1);

    // A global creature counts as the party's; the dialog flag as a
    // dialog action.
    DropPosted();
    Game().m_characterPortraits[0] = -1;
    Game().m_lstGlobalCreatures.AddTail(reinterpret_cast<void*>(intptr_t(m_caster->m_id)));
    m_target->m_nCurrentActionId = 0;
    m_target->m_nInDialog = 1;
    area.m_songType = 0;
    auto global = Spell();
    global->m_sourceFlags = 0x400;
    EXPECT_TRUE(Offer(*global));
    EXPECT_EQ(area.m_songType, 3);
    EXPECT_EQ(Posted<CMessageCheckForForcedDialogEnd>().size(), 1u);

    // No battle music between two creatures that are no one's, no dialog
    // end from an evil caster; the triggers all the same.
    DropPosted();
    Game().m_lstGlobalCreatures.RemoveAll();
    m_caster->m_aiObjectType.m_ea = 255;
    area.m_songType = 0;
    auto plain = Spell();
    plain->m_sourceFlags = 0x400;
    EXPECT_TRUE(Offer(*plain));
    EXPECT_EQ(area.m_songType, 0);
    EXPECT_EQ(Posted<CMessageSetTrigger>().size(), 2u);
    EXPECT_TRUE(Posted<CMessageCheckForForcedDialogEnd>().empty());

    // Not hostile, or the target's own: no triggers, the set-up all the same.
    DropPosted();
    auto friendly = Spell();
    EXPECT_TRUE(Offer(*friendly));
    auto own = Spell();
    own->m_sourceFlags = 0x400;
    own->m_sourceId = m_target->m_id;
    EXPECT_TRUE(Offer(*own));
    EXPECT_TRUE(Posted<CMessageSetTrigger>().empty());
    EXPECT_EQ(friendly->m_setUp + own->m_setUp, 2);
}

TEST_F(CGameEffectSendHitTriggersTest, ASourceThatLeftTheGameEndsItBeforeTheClassSetUp)
{
    CGameArea& area = Area({"........", "........"});
    Place(*m_target, area, CPoint(20, 20));
    const int32_t gone = m_caster->m_id;
    Game().m_objectRegistry.Delete(uint32_t(gone));
    DropPosted();
    auto effect = Spell();
    effect->m_sourceId = gone;
    effect->m_sourceFlags = 0x400;
    EXPECT_TRUE(Offer(*effect));
    EXPECT_EQ(effect->m_setUp, 0);
    EXPECT_TRUE(Posted<CMessageSetTrigger>().empty());
    EXPECT_NE(area.m_songType, 3);
    // The registry no longer owns it.
    delete m_caster;
    m_caster = nullptr;
}

} // namespace
