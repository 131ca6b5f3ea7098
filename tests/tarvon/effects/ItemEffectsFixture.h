#pragma once
// Effects built by the factory from their 48-byte records, offered to
// creatures of the real application and stepped by the creature's own
// statistics pass.

#include "tarvon/effects/CGameEffectList.h"
#include "tests/tarvon/effects/EffectTargetFixture.h"

#include <functional>

// The record fields a test sets beside the opcode and parameters.
struct EffectFields {
    uint32_t special = 0;
    const char* res = "";
    const char* res2 = "";
    const char* res3 = "";
    uint32_t duration = 100;
};

class EffectPassTest : public EffectTargetTest {
protected:
    // A fighter of level 6 from its creature file, after the test's change.
    CGameSprite* Make(const std::function<void(datakit::CreatureFile&)>& change = {})
    {
        datakit::CreatureFile file;
        file.klass = 2;
        file.levels = {6, 0, 0};
        file.hitPoints = 10;
        file.maxHitPoints = 12;
        if (change)
            change(file);
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        return creature;
    }
    static CGameEffect* Effect(int32_t opcode, int32_t param1, int32_t param2, int32_t timing, const EffectFields& f = {})
    {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(opcode));
        record.m_effectAmount = uint32_t(param1);
        record.m_dWFlags = uint32_t(param2);
        record.m_durationType = uint16_t(timing);
        record.m_duration = f.duration;
        record.m_special = f.special;
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
        EXPECT_NE(effect, nullptr) << opcode;
        if (effect != nullptr) {
            effect->m_res = f.res;
            effect->m_res2 = f.res2;
            effect->m_res3 = f.res3;
        }
        return effect;
    }
    // Offered as a spell offers it: the timed list, checks passed.
    static void Offer(CGameSprite& creature, CGameEffect* effect) { creature.AddEffect(effect, 1, 0, 0); }
    static void Pass(CGameSprite& creature)
    {
        creature.m_bStatsChanged = 1;
        creature.RefreshDerivedStats(1);
    }
};
