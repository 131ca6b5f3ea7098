#pragma once
// Hits and deaths on creatures of the real application standing in an
// area: "DMGTYPES", "EFFTEXT" and a talk table with the damage lines and
// type names written by the data kit, monsters and party members from the
// creature writer, damage effects built by the factory from their 48-byte
// records.

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/effects/EffectsDamage.h"
#include "tarvon/effects/EffectsDeath.h"
#include "tests/tarvon/effects/EffectTargetFixture.h"
#include "tools/datakit/CevWriter.h"

#include <map>
#include <string>

class DamageTest : public EffectTargetTest {
protected:
    static constexpr uint32_t kNoDamage = 0xF00081;
    static constexpr uint32_t kPartResisted = 0xF000CF;
    static constexpr uint32_t kNoneResisted = 0xF000CE;
    static constexpr uint32_t kRaised = 0xF000D0;
    // The effect text of the damage opcode, and the type names (one per
    // table row from 40).
    static constexpr uint32_t kDamageText = 30;
    static constexpr uint32_t kTypeNames = 40;

    void SetUp() override
    {
        EffectTargetTest::SetUp();
        std::vector<uint32_t> refs(std::begin(kEngineRefs), std::end(kEngineRefs));
        for (uint32_t ref : {kNoDamage, kPartResisted, kNoneResisted, kRaised})
            refs.push_back(ref);
        std::map<uint32_t, std::string> texts = {
            {kNoDamage, "<DAMAGEE> unhurt"},
            {kPartResisted, "part <DAMAGER> <DAMAGEE> <AMOUNT> <TYPE> r<RESISTED> o<ORIGDMG>"},
            {kNoneResisted, "none <DAMAGER> <DAMAGEE> <AMOUNT> <TYPE> r<RESISTED> o<ORIGDMG>"},
            {kRaised, "raised <DAMAGER> <DAMAGEE> <AMOUNT> <TYPE> r<RESISTED> o<ORIGDMG>"},
            {kDamageText, "Damaged"},
        };
        for (int row = 0; row < 13; ++row)
            texts[kTypeNames + row] = "type" + std::to_string(row);
        WriteSelfNamingStrings(m_install, refs, 64, texts, {{kDamageText, "DMGTEXT"}});
        datakit::TwoDAWriter types("*");
        types.Columns({"SOUND", "IMPACT", "SPRAY", "NAME"});
        for (int row = 0; row < 16; ++row)
            types.Row(std::to_string(row),
                      {"HIT" + std::to_string(row), "*", "*", std::to_string(kTypeNames + row)});
        Table("DMGTYPES", types);
        datakit::TwoDAWriter effText("-1");
        effText.Columns({"STRREF"});
        effText.Row("12", {std::to_string(kDamageText)});
        effText.Row("13", {"31"});
        Table("EFFTEXT", effText);
        // Blood cells, so that the one shown can be told.
        for (const char* blood : {"BLOODL", "BLOODM", "BLOODS"}) {
            datakit::CevV1 cev;
            cev.palette.assign(256, 0);
            cev.frames.push_back({1, 1, 0, 0, true, std::string(1, '\x01')});
            cev.cycles.push_back(std::vector<uint16_t>(3, 0));
            Override(std::string(blood) + ".cev", datakit::WriteCevV1(cev));
        }
        Game().GetOptions()->m_nEffectTextLevel = 0x2 | 0x8;
        Game().GetOptions()->m_gore = 1;
        m_area = &Area(std::vector<std::string>(30, std::string(40, '.')));
    }

    // A creature in the area with the hit points and EA given, its
    // statistics brought in line once.
    CGameSprite* Standing(int16_t hitPoints, int16_t maximum, uint8_t ea, uint32_t name, const CPoint& at,
                          datakit::CreatureFile file = datakit::CreatureFile())
    {
        file.name = name;
        file.ea = ea;
        file.hitPoints = hitPoints;
        file.maxHitPoints = maximum;
        file.klass = 2;
        file.levels = {1, 0, 0};
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        if (creature == nullptr)
            return nullptr;
        Place(*creature, *m_area, at);
        Settle(*creature);
        return creature;
    }
    // Its statistics as a pass leaves them, and the hit points given.
    void Settle(CGameSprite& creature)
    {
        creature.m_derivedStats.m_maxHitPoints = creature.m_baseStats.m_maxHitPoints;
        creature.m_previousStats = creature.m_derivedStats;
        DropPosted();
    }
    CGameSprite* Monster(int16_t hitPoints, int16_t maximum = 20)
    {
        return Standing(hitPoints, maximum, 255, 3, CPoint(200, 200));
    }
    // A party member in portrait and character slot `slot`.
    CGameSprite* Member(int16_t hitPoints, int16_t maximum = 20, int slot = 1)
    {
        CGameSprite* creature = Standing(hitPoints, maximum, 2, 4, CPoint(240, 200));
        if (creature == nullptr)
            return nullptr;
        Game().m_characterPortraits[slot] = creature->m_id;
        Game().m_characters[slot] = creature->m_id;
        Game().m_nCharacters = int16_t(std::max<int>(Game().m_nCharacters, slot + 1));
        return creature;
    }
    // A damage effect as the factory builds it from its 48-byte record.
    CGameEffectDamage* Damage(int32_t amount, uint32_t type, uint32_t mode = 0, int32_t sourceId = -1,
                              uint32_t special = 0, uint32_t dice = 0, uint32_t size = 0)
    {
        CItemEffectRecord record;
        record.InitForOpcode(CGameEffectDamage::kOpcode);
        record.m_effectAmount = uint32_t(amount);
        record.m_dWFlags = type | mode;
        record.m_numDice = dice;
        record.m_diceSize = size;
        record.m_special = special;
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(100, 100), sourceId, CPoint(-1, -1), -1);
        m_made.emplace_back(effect);
        return dynamic_cast<CGameEffectDamage*>(effect);
    }
    // The death effect waiting on the creature's timed-effect list (null
    // when none): its kind.
    static int32_t QueuedDeathKind(const CGameSprite& creature)
    {
        const CGameEffect* death = creature.m_timedEffectList.FindEffect(CGameEffectDeath::kOpcode, -1);
        return death != nullptr ? death->m_dWFlags : -1;
    }
    // A session in which this machine takes part (and hosts with `host`).
    void Session(bool on, bool host = false)
    {
        m_app->m_network.m_nSessionState = on ? 1 : 0;
        m_app->m_network.m_bHosting = host ? 1 : 0;
    }
    void TearDown() override
    {
        if (m_app)
            Session(false);
        m_made.clear();
        EffectTargetTest::TearDown();
    }
    // The blood or damage cell shown over the body ("" none).
    static std::string CellName(const CGameSprite& creature)
    {
        return creature.m_pOverlays != nullptr ? std::string(creature.m_pOverlays->m_damageCell.GetResRef()) : "";
    }
    static int32_t HitPoints(const CGameSprite& creature) { return creature.m_baseStats.m_hitPoints; }

    CGameArea* m_area = nullptr;
    std::vector<std::unique_ptr<CGameEffect>> m_made;
};
