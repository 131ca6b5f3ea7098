// Summoning, unsummoning and familiars on creatures of the real
// application: creature files, "SUMMLIMT", "SMTABLES" and the random-summon
// tables from the data-kit writers, read by the resource manager; effects
// made by the factory from their 48-byte records and stepped by the
// summoner's own statistics pass; what was posted read from the router's
// local queue and rolls scripted.

#include "pellix/app/EngineIdentity.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/effects/EffectFile.h"
#include "tarvon/effects/Summoning.h"
#include "tarvon/game/GameNames.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/effects/SpellEffectsFixture.h"
#include "tools/datakit/EffectFileWriter.h"

#include <string>
#include <vector>

namespace {

constexpr uint8_t kGood = 2;
constexpr uint8_t kEvil = 255;
constexpr uint8_t kNeutral = 128;

class SummoningEffectsTest : public SpellEffectsTest {
protected:
    void SetUp() override
    {
        SpellEffectsTest::SetUp();
        datakit::TwoDAWriter limits("0");
        limits.Columns({"LIMIT"});
        limits.Row("CELESTIAL", {"2"});
        limits.Row("NORMAL", {"2"});
        Table("SUMMLIMT", limits);
        // Each random table names its own creature, so the table chosen
        // shows in what appears.
        for (const char* name : {"MONSUM01", "MONSUM02", "MONSUM03", "ANISUM01", "ANISUM02", "OWNTAB", "DICETAB"}) {
            datakit::TwoDAWriter table("*");
            table.Columns({"CREATURE", "VISUAL", "SECOND"});
            table.Row("0", {name, "SPMONSUM", "SPSEC"});
            Table(name, table);
            Creature(name, datakit::CreatureFile());
        }
        datakit::TwoDAWriter noSecond("");
        noSecond.Columns({"CREATURE", "VISUAL"});
        noSecond.Row("0", {"MONSUM01", "SPMONSUM"});
        Table("NOSECOND", noSecond);
        datakit::TwoDAWriter sets("*");
        sets.Columns({"TABLE"});
        sets.Row("0", {"MONSUM01"});
        sets.Row("1", {"DICETAB"});
        Table("SMTABLES", sets);
        datakit::CreatureFile imp;
        imp.xpValue = 90;
        imp.gender = 6;
        Creature("IMP", imp);
        datakit::CreatureFile deva;
        deva.gender = 5;
        deva.animation = 0x7F3B;
        Creature("DEVAGOOD", deva);
        datakit::CreatureFile worth3;
        worth3.xp = 3;
        Creature("OWNTAB", worth3);
    }
    void TearDown() override
    {
        g_engineIdentity.engineMode = m_savedEngineMode;
        SpellEffectsTest::TearDown();
    }
    void Creature(const std::string& name, const datakit::CreatureFile& file)
    {
        Override(name + ".cre", datakit::WriteCreatureFile(file));
    }
    // A summoner in the area; a party member in character and portrait
    // slot `slot` when slot is 0 or above.
    CGameSprite* Summoner(uint8_t ea, int slot = -1, const CPoint& at = CPoint(200, 200))
    {
        datakit::CreatureFile file;
        file.ea = ea;
        file.klass = 1;
        file.levels = {9, 0, 0};
        file.alignment = 0x11;
        CGameSprite* creature = Standing(file, at);
        if (creature != nullptr && slot >= 0) {
            Game().m_characterPortraits[slot] = creature->m_id;
            Game().m_characters[slot] = creature->m_id;
            Game().m_nCharacters = int16_t(std::max<int>(Game().m_nCharacters, slot + 1));
        }
        return creature;
    }
    CGameEffect* Summoning(int32_t opcode, const char* res, int32_t param1, int32_t param2, int32_t timing = 0,
                           uint32_t seconds = 60, uint32_t special = 0, const CPoint& target = CPoint(400, 300))
    {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(opcode));
        record.m_effectAmount = uint32_t(param1);
        record.m_dWFlags = uint32_t(param2);
        record.m_durationType = uint16_t(timing);
        record.m_duration = seconds;
        record.m_special = special;
        std::strncpy(reinterpret_cast<char*>(record.m_res), res, 8);
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, target, -1);
        EXPECT_NE(effect, nullptr);
        return effect;
    }
    // The creatures the summoning announced as summoned, oldest first.
    std::vector<CGameSprite*> Summoned()
    {
        std::vector<CGameSprite*> found;
        for (CMessageSetTrigger* message : Posted<CMessageSetTrigger>())
            if (message->m_trigger.m_triggerId == CGameEffectRandomSummon::kTriggerSummoned)
                if (CGameSprite* creature = Game().ResolveCreature(message->m_targetId))
                    found.push_back(creature);
        return found;
    }
    static const CGameEffect* Find(const CGameSprite& creature, int32_t opcode)
    {
        return creature.m_timedEffectList.FindEffect(opcode, -1);
    }
    bool IsGlobal(int32_t id) { return Game().m_lstGlobalCreatures.Find(reinterpret_cast<void*>(intptr_t(id))); }
    // A creature already summoned and kept by the game, in the area.
    CGameSprite* GlobalSummon(const char* name, const CPoint& at)
    {
        CGameSprite* creature = MakeSummonedCreature(CResRef(name));
        EXPECT_NE(creature, nullptr);
        PlaceSummonedCreature(*creature, &World(), at);
        Game().AddGlobalCreature(creature->m_id);
        return creature;
    }

    int32_t m_savedEngineMode = g_engineIdentity.engineMode;
};

// Who meets which limit: a party member or a puppet, by the celestial
// count for the four celestial names and the ordinary count for any.
TEST_F(SummoningEffectsTest, SummonLimitsStopPartyMembersAndPuppetsOnly)
{
    struct LimitCase {
        const char* label;
        bool member;
        bool puppet;
        const char* creature;
        int celestials;
        int ordinary;
        int32_t feedback; // -1 none: the creature appears
    };
    const LimitCase cases[] = {
        {"member, celestial at its limit", true, false, "DEVAGOOD", 2, 0, 1},
        {"member, other creature under the ordinary limit", true, false, "IMP", 2, 0, -1},
        {"member, celestial under its limit", true, false, "DEVAGOOD", 1, 0, -1},
        {"member, ordinary limit reached", true, false, "IMP", 0, 2, 0},
        {"free monster past every limit", false, false, "DEVAGOOD", 2, 2, -1},
        {"puppet is limited", false, true, "IMP", 0, 2, 0},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.label);
        Game().m_lstGlobalCreatures.RemoveAll();
        for (int i = 0; i < c.celestials; ++i)
            GlobalSummon("DEVAGOOD", CPoint(40 + 20 * i, 40));
        for (int i = 0; i < c.ordinary; ++i)
            GlobalSummon("IMP", CPoint(40 + 20 * i, 80));
        CGameSprite* summoner = Summoner(kNeutral, c.member ? 0 : -1);
        ASSERT_NE(summoner, nullptr);
        if (c.puppet) {
            // Bound to the party's first member by the real puppet effect.
            Game().m_characters[0] = Summoner(kGood)->m_id;
            Offer(*summoner, Summoning(CGameEffectPuppetMaster::kOpcode, "", 0, 1, 1));
            Pass(*summoner);
            ASSERT_NE(summoner->m_derivedStats.m_puppetMasterId, -1);
        }
        DropPosted();
        summoner->m_nLastFeedback = -1;
        Offer(*summoner, Summoning(CGameEffectSummon::kOpcode, c.creature, 0, 2));
        Pass(*summoner);
        EXPECT_EQ(Summoned().size(), c.feedback == -1 ? 1u : 0u);
        EXPECT_EQ(summoner->m_nLastFeedback, c.feedback == -1 ? -1 : 51);
        EXPECT_EQ(Find(*summoner, CGameEffectSummon::kOpcode), nullptr) << "the summoning is spent either way";
        Game().m_characterPortraits[0] = -1;
        Game().m_characters[0] = -1;
    }
}

// Placement and side by param2, the unsummon timer, the facing and the
// summoned trigger naming the summoner.
TEST_F(SummoningEffectsTest, SummonPlacesAndSidesTheCreatureByParam2)
{
    struct SideCase {
        int32_t param2;
        uint8_t summoner;
        bool atTarget;
        int ea; // -1 as in its file (0)
        bool global;
    };
    const SideCase cases[] = {
        {0, kGood, false, 4, true},   {0, kEvil, false, 255, false}, {0, kNeutral, false, -1, false},
        {1, kGood, false, 4, true},   {2, kGood, false, -1, false},  {3, kGood, true, 4, true},
        {3, kEvil, true, 255, false}, {4, kEvil, true, -1, false},   {5, kEvil, false, 4, false},
        {5, kGood, false, 255, false}, {6, kGood, false, -1, false},
    };
    const CPoint target(400, 300);
    for (const SideCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "param2 " << c.param2 << " EA " << int(c.summoner));
        CGameSprite* summoner = Summoner(c.summoner, -1, CPoint(100, 100));
        ASSERT_NE(summoner, nullptr);
        Offer(*summoner, Summoning(CGameEffectSummon::kOpcode, "IMP", 0, c.param2));
        Pass(*summoner);
        const auto made = Summoned();
        ASSERT_EQ(made.size(), 1u);
        CGameSprite& imp = *made[0];
        const CPoint near = c.atTarget ? target : summoner->m_position;
        EXPECT_LE(std::abs(imp.m_position.x - near.x), 48);
        EXPECT_LE(std::abs(imp.m_position.y - near.y), 36);
        EXPECT_EQ(imp.GetAIType().m_ea, c.ea == -1 ? 0 : c.ea);
        EXPECT_EQ(imp.m_liveType.m_ea, imp.GetAIType().m_ea);
        EXPECT_EQ(imp.m_startType.m_ea, imp.GetAIType().m_ea);
        EXPECT_EQ(IsGlobal(imp.m_id), c.global);
        // Only the party's own summons give nothing when they die.
        EXPECT_EQ(imp.m_baseStats.m_xpValue, c.global ? 0u : 90u);
        const CGameEffect* timer = Find(imp, CGameEffectUnsummon::kOpcode);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->m_effectAmount, 1);
        const auto triggers = Posted<CMessageSetTrigger>();
        EXPECT_EQ(triggers.back()->m_trigger.m_cause.m_ea, c.summoner);
        DropPosted();
    }
}

TEST_F(SummoningEffectsTest, SummonTimingAndFacing)
{
    CGameSprite* summoner = Summoner(kEvil, -1, CPoint(100, 100));
    ASSERT_NE(summoner, nullptr);
    // Permanent: no timer. Special 1: facing away, toward the placement.
    Offer(*summoner, Summoning(CGameEffectSummon::kOpcode, "IMP", 0, 4, 1, 60, 1, CPoint(400, 100)));
    Pass(*summoner);
    auto made = Summoned();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Find(*made[0], CGameEffectUnsummon::kOpcode), nullptr);
    EXPECT_EQ(made[0]->m_nDirection, summoner->GetDirectionTo(made[0]->m_position));
    DropPosted();
    // Otherwise a random facing from bits 11 to 14.
    Rand({13 << 11});
    Offer(*summoner, Summoning(CGameEffectSummon::kOpcode, "IMP", 0, 2));
    Pass(*summoner);
    made = Summoned();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->m_nDirection, 13);
}

// The timer waits the summoning's remaining time, then takes the creature
// away with a flash; a party member ignores it.
TEST_F(SummoningEffectsTest, UnsummonTimerRemovesTheCreatureWhenItsTimeIsUp)
{
    SetTime(1000);
    CGameSprite* summoner = Summoner(kEvil);
    ASSERT_NE(summoner, nullptr);
    Offer(*summoner, Summoning(CGameEffectSummon::kOpcode, "IMP", 0, 2, 0, 60));
    Pass(*summoner);
    const auto made = Summoned();
    ASSERT_EQ(made.size(), 1u);
    CGameSprite& imp = *made[0];
    // Its first pass, as its first update gives it, starts the wait.
    Pass(imp);
    DropPosted();
    SetTime(1000 + 60 * 15 - 15);
    Pass(imp);
    EXPECT_EQ(imp.m_bRemoveMe, 0);
    SetTime(1000 + 60 * 15 + 1);
    Pass(imp);
    EXPECT_EQ(imp.m_bRemoveMe, 1);
    EXPECT_EQ(Find(imp, CGameEffectUnsummon::kOpcode), nullptr);

    CGameSprite* member = Summoner(kGood, 1);
    ASSERT_NE(member, nullptr);
    Offer(*member, Summoning(CGameEffectUnsummon::kOpcode, "", 1, 0, 1));
    Pass(*member);
    EXPECT_EQ(member->m_bRemoveMe, 0);
    EXPECT_EQ(Find(*member, CGameEffectUnsummon::kOpcode), nullptr) << "done for a member in an area";
}

// The visual's own times hide and still the creature and bring the flash;
// a name outside the table plays with neither; no name fires the bolt.
TEST_F(SummoningEffectsTest, SummonVisualHidesStillsAndFlashes)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    SetTime(500);
    CGameSprite* creature = Summoner(kEvil);
    ASSERT_NE(creature, nullptr);
    PlaySummonVisual(CResRef("SPSUMGTE"), SearchCellOfPoint(creature->m_position), creature, &World());
    const CGameEffect* hold = Find(*creature, CGameEffectSummonDisable::kOpcode);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->m_durationType, CGameEffect::kTimingRunning);
    EXPECT_EQ(hold->m_duration, 590u);
    const CGameEffect* flash = Find(*creature, CGameEffectRandomSummon::kVisualEffect);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->m_duration, 585u);
    EXPECT_EQ(flash->m_res, CResRef("SPGFLSH1"));
    // The hold through the creature's own pass: hidden, held and still.
    Pass(*creature);
    for (int32_t stat : {150, 70, 188})
        EXPECT_EQ(creature->m_derivedStats.GetStat(stat), 1) << stat;
    SetTime(591);
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.GetStat(150), 0);

    CGameSprite* other = Summoner(kEvil, -1, CPoint(300, 200));
    ASSERT_NE(other, nullptr);
    PlaySummonVisual(CResRef("SPELSE"), SearchCellOfPoint(other->m_position), other, &World());
    ASSERT_NE(Find(*other, CGameEffectSummonDisable::kOpcode), nullptr);
    EXPECT_EQ(Find(*other, CGameEffectSummonDisable::kOpcode)->m_duration, 591u);
    EXPECT_EQ(Find(*other, CGameEffectRandomSummon::kVisualEffect), nullptr);

    DropPosted();
    CGameSprite* plain = Summoner(kEvil, -1, CPoint(300, 300));
    ASSERT_NE(plain, nullptr);
    DropPosted();
    PlaySummonVisual(CResRef(), SearchCellOfPoint(plain->m_position), plain, &World());
    EXPECT_EQ(plain->m_timedEffectList.GetCount(), 0);
    const auto bolts = Posted<CMessageFireProjectile>();
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_EQ(bolts[0]->m_projectileTargetId, plain->m_id);
}

// The table by special and param2, the side rule, the budget, the visuals
// taken from the first row and the closing sound.
TEST_F(SummoningEffectsTest, RandomSummonDrawsItsBatchFromTheChosenTable)
{
    struct RandomCase {
        const char* label;
        int32_t opcode;
        const char* res;
        int32_t param1;
        int32_t param2;
        uint32_t special;
        uint8_t summoner;
        const char* creature;
        size_t made;
        int ea;
        bool global;
    };
    const RandomCase cases[] = {
        {"param2 7: MONSUM03 opposed, good caster gets enemies", 127, "", 1, 7, 0, kGood, "MONSUM03", 1, 255, false},
        {"param2 7: evil caster gets allies", 127, "", 1, 7, 0, kEvil, "MONSUM03", 1, 4, true},
        {"param2 3: ANISUM01 on the caster's side", 127, "", 1, 3, 0, kGood, "ANISUM01", 1, 4, true},
        {"param1 0 still makes one", 127, "", 0, 0, 0, kEvil, "MONSUM01", 1, 255, false},
        {"a named table replaces the chosen one", 127, "OWNTAB", 2, 7, 0, kEvil, "OWNTAB", 1, 4, true},
        // 331: param1 2 plus one die of 1 (roll 0 of size 3 gives 1).
        {"dice: param1 plus the roll", 331, "", 2, 1, 0, kEvil, "DICETAB", 3, 255, false},
    };
    for (const RandomCase& c : cases) {
        SCOPED_TRACE(c.label);
        Game().m_lstGlobalCreatures.RemoveAll();
        CGameSprite* summoner = Summoner(c.summoner);
        ASSERT_NE(summoner, nullptr);
        CGameEffect* effect = Summoning(c.opcode, c.res, c.param1, c.param2, 0, 60, c.special);
        effect->m_numDice = 1;
        effect->m_diceSize = 3;
        Rand({0});
        Offer(*summoner, effect);
        Pass(*summoner);
        const auto made = Summoned();
        ASSERT_EQ(made.size(), c.made);
        for (CGameSprite* creature : made) {
            EXPECT_EQ(creature->m_resRef, CResRef(c.creature));
            EXPECT_EQ(creature->GetAIType().m_ea, c.ea);
            EXPECT_EQ(IsGlobal(creature->m_id), c.global);
            EXPECT_NE(Find(*creature, CGameEffectUnsummon::kOpcode), nullptr);
        }
        // The second visual of the first row plays in place of the sound.
        EXPECT_TRUE(Posted<CMessagePlaySoundRef>().empty());
        DropPosted();
    }
}

TEST_F(SummoningEffectsTest, RandomSummonBudgetByCasterLevelAndSoundWithoutSecondVisual)
{
    // 331 with bit 1: the caster level is the budget, each creature spends
    // its own experience (3): 7 gives three creatures.
    CGameSprite* summoner = Summoner(kEvil);
    ASSERT_NE(summoner, nullptr);
    CGameEffect* effect = Summoning(331, "OWNTAB", 0, 1, 0, 60, 2);
    effect->m_casterLevel = 7;
    Offer(*summoner, effect);
    Pass(*summoner);
    EXPECT_EQ(Summoned().size(), 3u);
    DropPosted();

    // Without a second visual the closing sound plays, and the stored
    // effect keeps the visual it took from the first row.
    CGameEffect* plain = Summoning(127, "NOSECOND", 1, 0, 1);
    auto* kept = static_cast<CGameEffectRandomSummon*>(plain);
    plain->m_done = 0;
    Rand({0});
    kept->ApplyEffect(summoner);
    EXPECT_EQ(kept->m_res2, CResRef("SPMONSUM"));
    EXPECT_EQ(kept->m_done, 1);
    const auto sounds = Posted<CMessagePlaySoundRef>();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->m_sound, CResRef("EFF_M13"));
    EXPECT_EQ(sounds[0]->m_targetId, summoner->m_id);
    EXPECT_EQ(Summoned().size(), 1u);
    EXPECT_EQ(Find(*Summoned()[0], CGameEffectUnsummon::kOpcode), nullptr) << "permanent: no timer";
    delete plain;
    DropPosted();

    // A free summoner's batch of creatures worth nothing still ends: each
    // takes one of the budget, and one batch makes at most 64.
    Offer(*summoner, Summoning(127, "", 1000, 0));
    Pass(*summoner);
    EXPECT_EQ(Summoned().size(), 64u);
}

// An effect file whose random summoning asks for nearly 2^31 dice of
// nearly 2^31 sides on a budget near the limit: rolled die by die it would
// run for minutes and overflow the budget. The count is run in 8 bits, the
// sum kept wide, and the batch stays one batch.
TEST_F(SummoningEffectsTest, RandomSummonDiceFromAFileAreCountedIn8BitsAndSummedWide)
{
    datakit::EffectFileData file;
    file.opcode = 331;
    file.param1 = 0x7FFFFF00;
    file.param2 = 1;  // the summon table's row 1: DICETAB
    file.special = 1;
    file.diceCount = 0x7FFFFFFF;
    file.diceSize = 0x7FFFFFFF;
    Override("HUGEDICE.eff", datakit::EffectFile(file));
    CGameSprite* summoner = Summoner(kEvil);
    ASSERT_NE(summoner, nullptr);
    CGameEffect* effect = CreateEffectFromResource(CResRef("HUGEDICE"));
    ASSERT_NE(effect, nullptr);
    effect->m_target = CPoint(400, 300);
    LogCapture log;
    Offer(*summoner, effect);
    Pass(*summoner);
    EXPECT_EQ(log.Count("Random summon : 2147483647 dice cut to 255"), 1u);
    const auto made = Summoned();
    EXPECT_EQ(made.size(), 64u);
    for (CGameSprite* creature : made)
        EXPECT_EQ(creature->m_resRef, CResRef("DICETAB"));
}

// A party mage casts a summoning spell of the data kit at itself: the
// creature appears beside it, struck by the summoning bolt (a spell's
// record names no visual), on the party's side, and is gone again when the
// spell's 30 seconds are over.
TEST_F(SummoningEffectsTest, PartyMageSummonsThroughItsSpellForItsTime)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    datakit::SpellFileData spell;
    spell.abilities.push_back({});
    spell.abilities[0].targetType = 5;
    spell.abilities[0].range = 0xFFFF;
    datakit::EffectRecord summon;
    summon.opcode = CGameEffectSummon::kOpcode;
    summon.targetType = 1;
    summon.duration = 30;
    summon.resource = "IMP";
    spell.abilities[0].effects.push_back(summon);
    Spell("SPCALL", spell);
    SetTime(2000);
    CGameSprite* mage = Summoner(kGood, 0);
    ASSERT_NE(mage, nullptr);
    Game().m_lstGlobalCreatures.RemoveAll();
    ASSERT_EQ(mage->FireSpellAtObject(CResRef("SPCALL"), mage), -1);
    // The spell's effect arrives as a message; run it as the router would.
    const auto arriving = Posted<CMessageAddEffect>();
    ASSERT_EQ(arriving.size(), 1u);
    arriving[0]->Run();
    DropPosted();
    Pass(*mage);
    const auto made = Summoned();
    ASSERT_EQ(made.size(), 1u);
    CGameSprite& imp = *made[0];
    EXPECT_EQ(imp.m_area, &World());
    EXPECT_LE(std::abs(imp.m_position.x - mage->m_position.x), 48);
    EXPECT_LE(std::abs(imp.m_position.y - mage->m_position.y), 36);
    EXPECT_EQ(imp.GetAIType().m_ea, 4);
    EXPECT_TRUE(IsGlobal(imp.m_id));
    const auto bolts = Posted<CMessageFireProjectile>();
    EXPECT_TRUE(std::any_of(bolts.begin(), bolts.end(),
                            [&](const CMessageFireProjectile* m) { return m->m_projectileTargetId == imp.m_id; }));
    Pass(imp);
    SetTime(2000 + 30 * 15 - 1);
    Pass(imp);
    EXPECT_EQ(imp.m_bRemoveMe, 0);
    SetTime(2000 + 30 * 15);
    Pass(imp);
    EXPECT_EQ(imp.m_bRemoveMe, 1);
}

// Who may find a familiar, and the familiar a leader finds.
TEST_F(SummoningEffectsTest, FindFamiliarRefusesOthersAndMakesTheLeadersFamiliar)
{
    Creature("FAMCATS", datakit::CreatureFile());
    datakit::CreatureFile cat;
    cat.hitPoints = 13;
    cat.maxHitPoints = 13;
    Creature("FAMCAT25", cat);
    CGameSprite* leader = Summoner(kGood, 0);
    CGameSprite* second = Summoner(kGood, 1, CPoint(240, 200));
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(second, nullptr);

    g_engineIdentity.engineMode = 0;
    second->m_nLastFeedback = -1;
    Offer(*second, Summoning(CGameEffectFindFamiliar::kOpcode, "", 0, 0, 1));
    Pass(*second);
    EXPECT_TRUE(Summoned().empty());
    EXPECT_EQ(Find(*second, CGameEffectFindFamiliar::kOpcode), nullptr);
    EXPECT_EQ(Game().m_lstFamiliars.GetCount(), 0);

    Game().m_bHasFamiliarSummoner = 1;
    Offer(*leader, Summoning(CGameEffectFindFamiliar::kOpcode, "", 0, 0, 1));
    Pass(*leader);
    EXPECT_EQ(Game().m_lstFamiliars.GetCount(), 0);
    Game().m_bHasFamiliarSummoner = 0;

    // In engine mode 2 any party member of slots 0 to 5 may; the pool's
    // seven-letter name becomes its first six letters and "25".
    g_engineIdentity.engineMode = 2;
    Game().m_bExpansionCampaign = 1;
    Game().m_familiarResRefs[0] = CResRef("FAMCATS");
    DropPosted();
    Offer(*second, Summoning(CGameEffectFindFamiliar::kOpcode, "", 0, 0, 1, 0, 0, CPoint(400, 300)));
    Pass(*second);
    ASSERT_EQ(Game().m_lstFamiliars.GetCount(), 1);
    CGameSprite* familiar =
        Game().ResolveCreature(int32_t(reinterpret_cast<intptr_t>(Game().m_lstFamiliars.GetHead())));
    ASSERT_NE(familiar, nullptr);
    EXPECT_EQ(familiar->m_resRef, CResRef("FAMCAT25"));
    EXPECT_EQ(familiar->GetAIType().m_ea, 3);
    EXPECT_EQ(familiar->m_area, &World());
    EXPECT_LE(std::abs(familiar->m_position.x - 400), 48);
    struct Shared {
        int32_t opcode;
        int32_t param1;
        int32_t target;
        int32_t param3;
    };
    const int32_t slot = Game().GetCharacterSlot(second->m_id);
    const Shared expected[] = {
        {18, 6, second->m_id, slot},
        {195, -6, familiar->m_id, slot},
        {268, 0, familiar->m_id, 0},
        {196, 2, familiar->m_id, slot},
    };
    const auto posted = Posted<CMessageAddEffect>();
    ASSERT_EQ(posted.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].opcode);
        EXPECT_EQ(posted[i]->m_pEffect->m_effectId, expected[i].opcode);
        EXPECT_EQ(posted[i]->m_pEffect->m_effectAmount, expected[i].param1);
        EXPECT_EQ(posted[i]->m_targetId, expected[i].target);
        EXPECT_EQ(posted[i]->m_pEffect->m_param3, expected[i].param3);
    }
}

// The block upgrades a familiar once in the expansion campaign, names the
// summoner for dialogs and tells the game when the familiar dies.
TEST_F(SummoningEffectsTest, FamiliarBlockUpgradesNamesTheSummonerAndEndsWithTheFamiliar)
{
    Creature("*CAT", datakit::CreatureFile());
    datakit::CreatureFile grown;
    grown.scriptName = "GROWNCAT";
    Creature("FCAT25", grown);
    CGameSprite* summoner = Summoner(kGood, 0);
    ASSERT_NE(summoner, nullptr);
    summoner->m_sName = "Aldis";
    CGameSprite* familiar = MakeSummonedCreature(CResRef("*CAT"));
    ASSERT_NE(familiar, nullptr);
    PlaceSummonedCreature(*familiar, &World(), CPoint(300, 240));
    Game().m_bExpansionCampaign = 1;
    Offer(*familiar, Summoning(CGameEffectFamiliarBlock::kOpcode, "", 0, 0, 9));
    Pass(*familiar);

    EXPECT_EQ(familiar->m_bRemoveMe, 1);
    const CVariable* named = Game().m_namedCreatures.Find("GROWNCAT");
    ASSERT_NE(named, nullptr);
    CGameSprite* upgraded = Game().ResolveCreature(named->m_intValue);
    ASSERT_NE(upgraded, nullptr);
    EXPECT_EQ(upgraded->m_resRef, CResRef("FCAT25"));
    EXPECT_EQ(upgraded->m_position, familiar->m_position);
    EXPECT_EQ(upgraded->GetAIType().m_ea, 3);
    EXPECT_NE(Game().m_lstFamiliars.Find(reinterpret_cast<void*>(intptr_t(upgraded->m_id))), nullptr);
    // It carries copies of the old familiar's timed effects, the block
    // among them (already upgraded).
    const CGameEffect* block = Find(*upgraded, CGameEffectFamiliarBlock::kOpcode);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_effectAmount, 2);
    EXPECT_EQ(GameGetStringTable()->m_tokens[GameTokens::FAMILIAR_SUMMONER], CString("Aldis"));
    auto told = Posted<CMessageSetFamiliarSummoner>();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back()->m_clear, 0);
    told.back()->Run();
    EXPECT_EQ(Game().m_bHasFamiliarSummoner, 1);
    DropPosted();

    // In a session a familiar controlled here goes to the machine of its
    // summoner's player.
    m_app->m_network.m_nSessionState = 1;
    summoner->m_controllerPlayer = int32_t(GameLocalPlayerId()) + 1;
    upgraded->m_controllerPlayer = int32_t(GameLocalPlayerId());
    Game().m_multiplayerSettings.m_characterControllers[0] = 42;
    auto* again = static_cast<CGameEffectFamiliarBlock*>(block->Copy());
    again->ApplyEffect(upgraded);
    delete again;
    m_app->m_network.m_nSessionState = 0;
    EXPECT_EQ(GameGetMessenger()->m_nLastGivenObject, upgraded->m_id);
    EXPECT_EQ(GameGetMessenger()->m_nLastGivenPlayer, 42u);
    DropPosted();

    // Dead: the block is done and the game forgets the familiar, also when
    // the block is applied again after a reload.
    upgraded->m_derivedState |= CGameSprite::kStateDead;
    auto* reloaded = static_cast<CGameEffectFamiliarBlock*>(block->Copy());
    reloaded->OnReload(upgraded);
    EXPECT_EQ(reloaded->m_done, 1);
    told = Posted<CMessageSetFamiliarSummoner>();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]->m_clear, 1);
    told[0]->Run();
    EXPECT_EQ(Game().m_bHasFamiliarSummoner, 0);
    delete reloaded;
}

} // namespace
