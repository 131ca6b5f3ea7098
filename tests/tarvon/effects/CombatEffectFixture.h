#pragma once
// Fighters of the real application for the combat, speed and casting
// effects: built from data-kit creature files whose animation's INI gives
// the base movement scale, their effects made by the factory from 48-byte
// records and offered as a spell offers them, and stepped by the
// creature's own statistics pass.

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tests/tarvon/effects/EffectTargetFixture.h"
#include "tools/datakit/AnimationWriter.h"

#include <cstring>
#include <functional>
#include <vector>

class CombatEffectTest : public EffectTargetTest {
protected:
    // Animations by the base movement scale their INI gives.
    static constexpr uint32_t kWalker = 0x4001;      // 9
    static constexpr uint32_t kSlowWalker = 0x4002;  // 2
    static constexpr uint32_t kRooted = 0x4003;      // 0

    void SetUp() override
    {
        EffectTargetTest::SetUp();
        for (const auto& [id, scale] : {std::pair<uint32_t, int>{kWalker, 9}, {kSlowWalker, 2}, {kRooted, 0}}) {
            datakit::AnimationIni ini;
            ini.moveScale = scale;
            ini.resref = "CBODY";
            Override(datakit::AnimationIniName(uint16_t(id)) + ".ini", datakit::WriteAnimationIni(ini));
        }
        Override("CBODY.cev", datakit::WriteSolidBodyCell(20, 0xFFFFFF));
    }

    // A fighter of level 6: THAC0 15, armour class 6, one attack a round,
    // 10 of 12 hit points, after the test's changes to its file.
    CGameSprite* Fighter(const std::function<void(datakit::CreatureFile&)>& change = {})
    {
        datakit::CreatureFile file;
        file.klass = 2;
        file.levels = {6, 0, 0};
        file.thac0 = 15;
        file.armorClass = {6, 0, 0, 0, 0};
        file.attacks = 1;
        file.hitPoints = 10;
        file.maxHitPoints = 12;
        file.animation = kWalker;
        if (change)
            change(file);
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        return creature;
    }

    // An effect as the factory makes it from an item's or spell's block.
    static CGameEffect* Effect(int32_t opcode, int32_t param1, int32_t param2, int32_t timing = 0,
                               uint32_t special = 0)
    {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(opcode));
        record.m_effectAmount = uint32_t(param1);
        record.m_dWFlags = uint32_t(param2);
        record.m_durationType = uint16_t(timing);
        record.m_duration = 100;
        record.m_special = special;
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
        EXPECT_NE(effect, nullptr) << opcode;
        return effect;
    }
    // Offered as a spell offers it (checks passed); timing mode 2 files it
    // in the equipped list, the others in the timed list. Gives the effect.
    static CGameEffect* Offer(CGameSprite& creature, CGameEffect* effect)
    {
        creature.AddEffect(effect, 1, 0, 0);
        return effect;
    }
    static CGameEffect* Offer(CGameSprite& creature, int32_t opcode, int32_t param1, int32_t param2,
                              int32_t timing = 0, uint32_t special = 0)
    {
        return Offer(creature, Effect(opcode, param1, param2, timing, special));
    }
    // The creature's own statistics pass, as its update runs it.
    static void Pass(CGameSprite& creature)
    {
        creature.m_bStatsChanged = 1;
        creature.RefreshDerivedStats(1);
    }
    static int32_t Stat(const CGameSprite& creature, int32_t id) { return creature.m_derivedStats.GetStat(id); }
    static int32_t BaseShort(const CGameSprite& creature, int32_t offset)
    {
        int16_t value = 0;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(&creature.m_baseStats) + offset - 8, 2);
        return value;
    }
    static uint8_t BaseByte(const CGameSprite& creature, int32_t offset)
    {
        return reinterpret_cast<const uint8_t*>(&creature.m_baseStats)[offset - 8];
    }
    static bool Holds(const CGameSprite& creature, const CGameEffect* effect)
    {
        for (const CGameEffectList* list : {&creature.m_equipedEffectList, &creature.m_timedEffectList})
            for (POSITION at = list->GetHeadPosition(); at;)
                if (list->GetNext(at) == effect)
                    return true;
        return false;
    }
    // An effect to offer: opcode, param1, param2, timing mode.
    struct Offered {
        int32_t opcode, param1, param2, timing;
    };
    // A fighter after the changes to its file, offered the effects in turn.
    CGameSprite* With(const std::vector<Offered>& effects,
                      const std::function<void(datakit::CreatureFile&)>& change = {})
    {
        CGameSprite* creature = Fighter(change);
        if (creature != nullptr)
            for (const Offered& e : effects)
                Offer(*creature, e.opcode, e.param1, e.param2, e.timing);
        return creature;
    }
    static uint8_t MoveScale(const CGameSprite& creature)
    {
        return creature.m_pAnimation != nullptr ? creature.m_pAnimation->GetMoveScale() : 0;
    }
};
