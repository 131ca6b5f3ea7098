// Wild magic surges of a caster standing in an area of the real
// application: the wild-magic table and spells written by the data kit, the
// rolls scripted; the casts, the effects they hand out and the other
// messages read from the router's local queue, the projectiles from the area.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/projectiles/CProjectileFile.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tests/tarvon/projectiles/VisualEffectFixture.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/ProjectileFileWriter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

// The roll that gives a score of r with no surge modifier.
int RollFor(int r)
{
    return ((r - 1) * 32768 + 99) / 100;
}

// The area missile the requested spells fly (id 4); 155 is the one a surge
// may swap in, the same missile. Speed 20, aimed by allegiance: a missile
// that accepts any object shows it.
constexpr uint16_t kBurstId = 4;
constexpr uint16_t kSwappedId = 155;
constexpr int16_t kBurstSpeed = 20;
// The amount of the effects of SPWI101's two abilities: the first for every
// caster level, the second from level 14.
constexpr int32_t kLowAbility = 1;
constexpr int32_t kHighAbility = 14;
constexpr uint32_t kEffectDuration = 60;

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
        Spell("SPWI102", 1, {32});
        for (int r = 1; r <= 99; ++r) {
            char spell[9];
            std::snprintf(spell, sizeof spell, "SPWM%03d", r);
            CastableSpell(spell);
        }
        CastableSpell("SPWM109");
        // The requested spell: an effect for the target and one for the
        // caster, timed, in each ability.
        datakit::SpellFileData requested;
        requested.level = 1;
        for (int32_t level : {kLowAbility, kHighAbility}) {
            datakit::SpellAbilityRecord ability;
            ability.minLevel = uint16_t(level);
            ability.projectile = kBurstId;
            for (uint8_t kind : {2, 1}) {
                datakit::EffectRecord effect;
                effect.targetType = kind;
                effect.param1 = uint32_t(level);
                effect.duration = kEffectDuration;
                ability.effects.push_back(effect);
            }
            requested.abilities.push_back(ability);
        }
        Override("SPWI101.spl", datakit::SpellFile(requested));
        // The spell a debug surge picks at random, an effect for its caster.
        CastableSpell("SPWI301", 1, 3, {datakit::EffectRecord()}, kBurstId);
        Override("FIVE.cev", visualeffects::Cell(5, 2));
        datakit::ProjectileFileData burst;
        burst.kind = 3;
        burst.speed = kBurstSpeed;
        burst.cell = "FIVE";
        burst.areaFlags = ProjectileFile::kAreaByAllegiance;
        Override("BURST.pro", datakit::WriteProjectileFile(burst));
        Override("PROJECTL.ids", datakit::IdsWriter()
                                     .Entry(0, "NONE")
                                     .Entry(kBurstId - 1, "BURST")
                                     .Entry(kSwappedId - 1, "BURST")
                                     .Build());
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
        Game().m_ruleTables.m_idsProjectl.LoadList(CResRef("PROJECTL"), 0);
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
    // What the caster released, in order.
    std::vector<Cast> Released()
    {
        std::vector<Cast> out;
        for (const Cast& cast : Casts())
            if (cast.caster == m_caster->m_id)
                out.push_back(cast);
        return out;
    }
    std::vector<std::string> Fired()
    {
        std::vector<std::string> names;
        for (const Cast& cast : Released())
            names.push_back(cast.spell);
        return names;
    }
    // The registered projectiles of the area, found through the registry
    // so that the area's own lists stay as the surge left them.
    std::vector<CProjectile*> Projectiles()
    {
        std::vector<CProjectile*> out;
        for (int32_t index = 0; index < CGameObjectRegistry::kCapacity; ++index) {
            const uint16_t serial = CGameObjectRegistry::GetEntrySerial(index);
            CGameObject* object = nullptr;
            if (serial == 0xFFFF
                || Game().m_objectRegistry.GetShared(uint32_t(index) << 16 | serial, &object)
                       != CGameObjectRegistry::kSuccess)
                continue;
            if (auto* projectile = dynamic_cast<CProjectile*>(object); projectile && projectile->m_area == m_area)
                out.push_back(projectile);
        }
        return out;
    }
    // The projectiles the last surge left flying.
    std::vector<CProjectile*> Flying()
    {
        std::vector<CProjectile*> out;
        for (CProjectile* projectile : Projectiles())
            if (!m_flyingBefore.count(projectile->m_id))
                out.push_back(projectile);
        return out;
    }
    // An effect of a spell as handed out: its kind, amount, duration and
    // saving-throw bonus.
    struct Handed {
        int32_t kind, amount;
        uint32_t duration;
        int32_t save;
        bool operator==(const Handed&) const = default;
    };
    static Handed Of(const CGameEffect& effect)
    {
        return {effect.m_targetType, effect.m_effectAmount, effect.m_duration, effect.m_saveMod};
    }
    // The spell's effects sent to the caster at once.
    std::vector<Handed> SentToCaster(const char* spell)
    {
        std::vector<Handed> out;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_pEffect->m_sourceRes == CResRef(spell)) {
                EXPECT_EQ(message->m_targetId, m_caster->m_id);
                out.push_back(Of(*message->m_pEffect));
            }
        return out;
    }
    static std::vector<Handed> Carried(const CProjectile& projectile, const char* spell)
    {
        std::vector<Handed> out;
        for (POSITION at = projectile.m_effects.GetHeadPosition(); at;) {
            const CGameEffect* effect = projectile.m_effects.GetNext(at);
            EXPECT_EQ(effect->m_sourceRes, CResRef(spell));
            out.push_back(Of(*effect));
        }
        return out;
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
        m_app->m_router.DiscardMessages();
        m_flyingBefore.clear();
        for (CProjectile* projectile : Projectiles())
            m_flyingBefore.insert(projectile->m_id);
        Rand(rolls);
        EXPECT_EQ(m_caster->WildMagicSurge(CResRef(spell), target, CPoint(200, 40), kitBonus), -1);
    }
    CGameArea* m_area = nullptr;
    CGameSprite* m_caster = nullptr;
    CGameSprite* m_target = nullptr;
    std::set<int32_t> m_flyingBefore;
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
    EXPECT_EQ(Released()[0].target, m_caster->m_id);
    // The table spell's own cast feedback follows the surge's report (see
    // the weather surge below, which casts nothing, for the report).
    EXPECT_EQ(m_caster->m_nLastFeedback, 5);
}

TEST_F(CGameSpriteWildSurgeTest, AnUnsurgeableSpellOrALowScoreIsCastAsRequestedWithAVisual)
{
    Start();
    // A feature of opcode 32: cast normally, row 100 (past the table: its
    // default).
    Surge("SPWI102", m_target->m_id, {RollFor(50), 0});
    EXPECT_EQ(Fired(), std::vector<std::string>{"SPWI102"});
    EXPECT_EQ(Released()[0].target, m_target->m_id);
    EXPECT_EQ(Visuals(), std::vector<std::string>{"AMCALL"});
    // A surge modifier of -150 scores below 1.
    m_caster->m_derivedStats.m_surgeModifier = -150;
    Surge("SPWI101", -1, {RollFor(50), 32767});
    EXPECT_EQ(Fired(), std::vector<std::string>{"SPWI101"});
    EXPECT_EQ(Released()[0].target, -1);
    EXPECT_EQ(Released()[0].point, CPoint(200, 40));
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
    EXPECT_EQ(Released()[0].target, m_target->m_id);
    // Its missile takes any object and carries the caster's own effect.
    const auto flying = Flying();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->GetTargetType().m_ea, 0);
    EXPECT_EQ(Carried(*flying[0], "SPWI301"), (std::vector<Handed>{{1, 0, 0, 0}}));
    EXPECT_TRUE(SentToCaster("SPWI301").empty());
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
        const Cast cast = Released()[0];
        EXPECT_EQ(cast.target, m_target->m_id) << c.roll;
        const uint16_t missile = c.projectile != 0 ? uint16_t(c.projectile) : kBurstId;
        EXPECT_EQ(cast.projectile, missile) << c.roll;
        const auto flying = Flying();
        ASSERT_EQ(flying.size(), 1u) << c.roll;
        EXPECT_EQ(flying[0]->GetProjectileType() + 1, missile) << c.roll;
        EXPECT_EQ(flying[0]->m_speed, kBurstSpeed * c.speed / 100) << c.roll;
        EXPECT_EQ(flying[0]->GetTargetType().m_ea == 0, c.everyone != 0) << c.roll;
        // The ability the level reaches, its durations and saving throws
        // as changed; the caster's effect rides the missile when asked.
        const int32_t amount = c.level == 200 ? kHighAbility : kLowAbility;
        const Handed target{2, amount, kEffectDuration * c.duration / 100, c.save};
        const Handed self{1, amount, kEffectDuration * c.duration / 100, c.save};
        std::vector<Handed> carried, sent;
        if (c.deliver != 0) {
            carried.push_back(target);
            (c.onProjectile != 0 ? carried : sent).push_back(self);
        }
        EXPECT_EQ(Carried(*flying[0], "SPWI101"), carried) << c.roll;
        EXPECT_EQ(SentToCaster("SPWI101"), sent) << c.roll;
    }
    // 21: the requested spell at the caster for everyone, and as cast.
    Surge("SPWI101", m_target->m_id, {RollFor(21)});
    EXPECT_EQ(Fired(), (std::vector<std::string>{"SPWI101", "SPWI101"}));
    EXPECT_EQ(Released()[0].target, m_caster->m_id);
    EXPECT_EQ(Released()[1].target, m_target->m_id);
}

TEST_F(CGameSpriteWildSurgeTest, AimlessResultsPickAnObjectInRangeAndTheWorldResultsActThemselves)
{
    Start();
    // 13 without a target: one object within audible range becomes it.
    Surge("SPWI101", -1, {RollFor(13), 32767, 0});
    ASSERT_EQ(Fired(), std::vector<std::string>{"SPWM013"});
    const int32_t picked = Released()[0].target;
    EXPECT_TRUE(picked == m_caster->m_id || picked == m_target->m_id) << picked;

    // 51: weather where it may start, else as 46.
    m_area->m_areaRecord[CGameArea::kAreaTypeOffset] |= 0x1;
    Game().GetOptions()->m_bWeatherEnabled = 1;
    Surge("SPWI101", m_target->m_id, {RollFor(51), 0, 0});
    EXPECT_TRUE(Fired().empty());
    EXPECT_EQ(m_caster->m_nLastFeedback, 0xF000CA);
    EXPECT_EQ(m_area->m_weather.m_nKind, CAreaWeather::kRain);
    m_area->m_areaRecord[CGameArea::kAreaTypeOffset] &= ~0x1;
    Surge("SPWI101", m_target->m_id, {RollFor(51), RollFor(10), RollFor(10), RollFor(10)});
    EXPECT_EQ(Fired(), (std::vector<std::string>{"SPWM010", "SPWM010"}));

    // 9 alone: a point of the view that everyone near turns to, "SPWM109"
    // cast there.
    Surge("SPWI101", m_target->m_id, {RollFor(9), 0, 0});
    ASSERT_EQ(Fired(), std::vector<std::string>{"SPWM109"});
    EXPECT_EQ(Released()[0].target, -1);
    EXPECT_EQ(Queued<CMessageSetDirection>().size(), 2u);

    // 12: a table spell at the target, whose copy of the visual is sent to
    // it while the caster keeps its own.
    const size_t visuals = Visuals().size();
    Surge("SPWI101", m_target->m_id, {RollFor(12), 0});
    EXPECT_EQ(Fired(), std::vector<std::string>{"SPWM012"});
    EXPECT_EQ(Released()[0].target, m_target->m_id);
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
