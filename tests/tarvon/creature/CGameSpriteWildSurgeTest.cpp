// Wild magic surges of a caster standing in an area of the real
// application: the wild-magic table and spells written by the data kit, the
// rolls scripted, the casts read from what the caster fired, the messages
// from the router's local queue.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tests/tarvon/projectiles/VisualEffectFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

// The roll that gives a score of r with no surge modifier.
int RollFor(int r)
{
    return ((r - 1) * 32768 + 99) / 100;
}

class CGameSpriteWildSurgeTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        // Row r - 1 for roll r: a spell "SPWMnnn" and the description 1000 + r.
        datakit::TwoDAWriter wild("7");
        wild.Columns({"SPELL", "TEXT"});
        for (int r = 1; r <= 99; ++r) {
            char spell[9];
            std::snprintf(spell, sizeof spell, "SPWM%03d", r);
            wild.Row(std::to_string(r), {spell, std::to_string(1000 + r)});
        }
        Table("WILDMAG", wild);
        Spell("SPWI304", 3, {});
        Spell("SPWI101", 1, {});
        Spell("SPWI102", 1, {32});
        // The closing flash, a cell animation of its own.
        Override("SPFLESHS.cev", visualeffects::Cell(1, 60));
    }
    void Spell(const std::string& name, uint32_t level, const std::vector<uint16_t>& opcodes)
    {
        datakit::SpellFileData spell;
        spell.spellType = 1;
        spell.level = level;
        datakit::SpellAbilityRecord ability;
        for (uint16_t opcode : opcodes) {
            datakit::EffectRecord effect;
            effect.opcode = opcode;
            ability.effects.push_back(effect);
        }
        spell.abilities.push_back(ability);
        Override(name + ".spl", datakit::SpellFile(spell));
    }
    void Start()
    {
        CGameArea& area = Area({"..........", "..........", "..........", ".........."});
        m_area = &area;
        CreatureFile file;
        file.klass = 1;
        file.levels = {7, 0, 0};
        m_caster = Build(file);
        ASSERT_NE(m_caster, nullptr);
        m_target = Build(CreatureFile());
        ASSERT_NE(m_target, nullptr);
        Place(*m_caster, area, CPoint(40, 30));
        Place(*m_target, area, CPoint(60, 30));
        m_app->m_router.DiscardMessages();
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
    std::vector<std::string> Fired()
    {
        std::vector<std::string> names;
        for (const CFiredSpell& fired : m_caster->m_firedSpells)
            names.emplace_back(fired.m_spell.GetResRefStr().GetString());
        return names;
    }
    // The visual effects the caster took in, by resource name.
    std::vector<std::string> Visuals()
    {
        std::vector<std::string> names;
        for (POSITION at = m_caster->m_timedEffectList.GetHeadPosition(); at;) {
            const CGameEffect* effect = m_caster->m_timedEffectList.GetNext(at);
            if (effect->m_effectId == 215)
                names.emplace_back(effect->m_res.GetResRefStr().GetString());
        }
        return names;
    }
    void Surge(const char* spell, int32_t target, const std::vector<int>& rolls, int32_t kitBonus = 0)
    {
        m_caster->m_firedSpells.clear();
        m_app->m_router.DiscardMessages();
        Rand(rolls);
        EXPECT_EQ(m_caster->WildMagicSurge(CResRef(spell), target, CPoint(200, 40), kitBonus), -1);
    }
    CGameArea* m_area = nullptr;
    CGameSprite* m_caster = nullptr;
    CGameSprite* m_target = nullptr;
};

} // namespace

TEST_F(CGameSpriteWildSurgeTest, EverySurgeSpendsOneForcedSurgeReportsAndEndsWithTheFlash)
{
    Start();
    for (CGameEffectList* list : {&m_caster->m_timedEffectList, &m_caster->m_equipedEffectList})
        for (int i = 0; i < 2; ++i) {
            uint8_t record[CItemEffectRecord::kSize];
            CItemEffectRecord::InitForOpcode(record, 280);
            list->AddEffect(CGameEffect::CreateFromItemEffect(record, CPoint(0, 0), -1, CPoint(0, 0), -1));
        }
    // Roll 10: a table spell at the caster, no visual.
    const int registered = Registered();
    Surge("SPWI101", m_target->m_id, {RollFor(10)});
    // The flash joined the area.
    EXPECT_GT(Registered(), registered);
    EXPECT_EQ(m_caster->m_timedEffectList.GetCount(), 1);
    EXPECT_EQ(m_caster->m_equipedEffectList.GetCount(), 1);
    EXPECT_EQ(Fired(), std::vector<std::string>{"SPWM010"});
    EXPECT_EQ(m_caster->m_firedSpells[0].m_targetId, m_caster->m_id);
    EXPECT_EQ(m_caster->m_nLastFeedback, 0xF000CA);
}

TEST_F(CGameSpriteWildSurgeTest, AnUnsurgeableSpellOrALowScoreIsCastAsRequestedWithAVisual)
{
    Start();
    // A feature of opcode 32: cast normally, row 100 (past the table: its
    // default).
    Surge("SPWI102", m_target->m_id, {RollFor(50), 0});
    EXPECT_EQ(Fired(), std::vector<std::string>{"SPWI102"});
    EXPECT_EQ(m_caster->m_firedSpells[0].m_targetId, m_target->m_id);
    EXPECT_EQ(Visuals(), std::vector<std::string>{"AMCALL"});
    // A surge modifier of -150 scores below 1.
    m_caster->m_derivedStats.m_surgeModifier = -150;
    Surge("SPWI101", -1, {RollFor(50), 32767});
    EXPECT_EQ(Fired(), std::vector<std::string>{"SPWI101"});
    EXPECT_EQ(m_caster->m_firedSpells[0].m_point, CPoint(200, 40));
    EXPECT_EQ(Visuals().back(), "WONDER");
}

TEST_F(CGameSpriteWildSurgeTest, RepeatsAddPassesAndTheDebugNumberReplacesOnlyTheFirstRoll)
{
    Start();
    // Roll 24 first: two more passes (10 and 11).
    Surge("SPWI101", m_target->m_id, {RollFor(24), RollFor(10), RollFor(11)});
    EXPECT_EQ(Fired(), (std::vector<std::string>{"SPWM010", "SPWM011"}));
    // 24, then 24 again in a repeat: two passes more, four in all after it.
    Surge("SPWI101", m_target->m_id,
          {RollFor(24), RollFor(24), RollFor(10), RollFor(11), RollFor(19), RollFor(10)});
    EXPECT_EQ(Fired(), (std::vector<std::string>{"SPWM010", "SPWM011", "SPWM019"}));

    // The debug number 130 makes the first roll 65, the later ones not.
    m_app->m_pScreenWorld->m_nDebugSurge = 130;
    Surge("SPWI304", m_target->m_id, {RollFor(10), 0, 0});
    ASSERT_EQ(Fired(), std::vector<std::string>{"SPWI301"});
    const CFiredSpell& random = m_caster->m_firedSpells[0];
    EXPECT_EQ(random.m_targetId, m_target->m_id);
    EXPECT_EQ(random.m_modifier.anyTarget, 1);
    EXPECT_EQ(random.m_modifier.selfByProjectile, 1);
    // 48 makes the first 24; its repeats roll for themselves.
    m_app->m_pScreenWorld->m_nDebugSurge = 48;
    Surge("SPWI101", m_target->m_id, {RollFor(65), RollFor(10), RollFor(11)});
    EXPECT_EQ(Fired(), (std::vector<std::string>{"SPWM010", "SPWM011"}));
}

TEST_F(CGameSpriteWildSurgeTest, ResultsChangeHowTheRequestedSpellIsCast)
{
    Start();
    struct Case {
        int roll;
        int16_t projectile;
        int32_t speed, duration, deliver, save, everyone, onProjectile;
        int16_t level;
    } cases[] = {
        {35, 0, 100, 100, 0, 0, 0, 0, 100}, {56, 0, 100, 50, 1, 0, 0, 0, 100}, {58, 0, 50, 100, 1, 0, 0, 0, 100},
        {60, 0, 100, 100, 1, -50, 0, 0, 100}, {90, 155, 100, 100, 1, 0, 0, 1, 100},
        {97, 0, 100, 100, 1, 4, 0, 0, 100},  {99, 0, 100, 100, 1, 0, 0, 0, 200},
    };
    for (const Case& c : cases) {
        Surge("SPWI101", m_target->m_id, {RollFor(c.roll), 0});
        ASSERT_EQ(Fired(), std::vector<std::string>{"SPWI101"}) << c.roll;
        const CSpellCastModifier& m = m_caster->m_firedSpells[0].m_modifier;
        EXPECT_EQ(m_caster->m_firedSpells[0].m_targetId, m_target->m_id) << c.roll;
        EXPECT_EQ(m.projectile, c.projectile) << c.roll;
        EXPECT_EQ(m.speedPercent, c.speed) << c.roll;
        EXPECT_EQ(m.durationPercent, c.duration) << c.roll;
        EXPECT_EQ(m.deliverEffects, c.deliver) << c.roll;
        EXPECT_EQ(m.saveBonus, c.save) << c.roll;
        EXPECT_EQ(m.anyTarget, c.everyone) << c.roll;
        EXPECT_EQ(m.selfByProjectile, c.onProjectile) << c.roll;
        EXPECT_EQ(m.levelPercent, c.level) << c.roll;
    }
    // 21: the requested spell at the caster for everyone, and as cast.
    Surge("SPWI101", m_target->m_id, {RollFor(21)});
    EXPECT_EQ(Fired(), (std::vector<std::string>{"SPWI101", "SPWI101"}));
    EXPECT_EQ(m_caster->m_firedSpells[0].m_targetId, m_caster->m_id);
    EXPECT_EQ(m_caster->m_firedSpells[1].m_targetId, m_target->m_id);
}

TEST_F(CGameSpriteWildSurgeTest, AimlessResultsPickAnObjectInRangeAndTheWorldResultsActThemselves)
{
    Start();
    // 13 without a target: one object within audible range becomes it.
    Surge("SPWI101", -1, {RollFor(13), 32767, 0});
    ASSERT_EQ(Fired(), std::vector<std::string>{"SPWM013"});
    const int32_t picked = m_caster->m_firedSpells[0].m_targetId;
    EXPECT_TRUE(picked == m_caster->m_id || picked == m_target->m_id) << picked;

    // 51: weather where it may start, else as 46.
    m_area->m_areaRecord[CGameArea::kAreaTypeOffset] |= 0x1;
    Game().GetOptions()->m_bWeatherEnabled = 1;
    Surge("SPWI101", m_target->m_id, {RollFor(51), 0, 0});
    EXPECT_TRUE(Fired().empty());
    EXPECT_EQ(m_area->m_weather.m_nKind, CAreaWeather::kRain);
    m_area->m_areaRecord[CGameArea::kAreaTypeOffset] &= ~0x1;
    Surge("SPWI101", m_target->m_id, {RollFor(51), RollFor(10), RollFor(10), RollFor(10)});
    EXPECT_EQ(Fired(), (std::vector<std::string>{"SPWM010", "SPWM010"}));

    // 9 alone: a point of the view that everyone near turns to, "SPWM109"
    // cast there.
    Surge("SPWI101", m_target->m_id, {RollFor(9), 0, 0});
    ASSERT_EQ(Fired(), std::vector<std::string>{"SPWM109"});
    EXPECT_EQ(m_caster->m_firedSpells[0].m_targetId, -1);
    EXPECT_EQ(Queued<CMessageSetDirection>().size(), 2u);

    // 12: a table spell at the target, whose copy of the visual is sent to
    // it while the caster keeps its own.
    const size_t visuals = Visuals().size();
    Surge("SPWI101", m_target->m_id, {RollFor(12), 0});
    EXPECT_EQ(Fired(), std::vector<std::string>{"SPWM012"});
    EXPECT_EQ(m_caster->m_firedSpells[0].m_targetId, m_target->m_id);
    EXPECT_EQ(Visuals().size(), visuals + 1);
    const auto sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_targetId, m_target->m_id);
    EXPECT_EQ(sent[0]->m_pEffect->m_effectId, 215);
    EXPECT_EQ(sent[0]->m_pEffect->m_res, CResRef("AMCALL"));
    EXPECT_EQ(sent[0]->m_pEffect->m_duration, 5u);

    // 25 explores the caster's area first.
    Surge("SPWI101", m_target->m_id, {RollFor(25), 0});
    const auto explore = Queued<CMessageExploreArea>();
    ASSERT_EQ(explore.size(), 1u);
    EXPECT_EQ(std::string(explore[0]->m_areaName.GetString()), m_area->m_resourceName.GetResRefStr().GetString());
}

TEST_F(CGameSpriteWildSurgeTest, AKitWithTheSurgeBitAddsItsArcaneLevelWhenAsked)
{
    Start();
    m_caster->m_derivedStats.m_kit = int32_t(0x80000000u);
    m_caster->m_baseKit = 0x80000000u;
    m_caster->m_baseStats.m_kitHigh = 0x8000;
    m_caster->m_baseStats.m_kitLow = 0;
    // 3 plus level 7: 10, a table spell at the caster.
    Surge("SPWI101", m_target->m_id, {RollFor(3)}, 1);
    EXPECT_EQ(Fired(), std::vector<std::string>{"SPWM010"});
    Surge("SPWI101", m_target->m_id, {RollFor(10)}, 0);
    EXPECT_EQ(Fired(), std::vector<std::string>{"SPWM010"});
}
