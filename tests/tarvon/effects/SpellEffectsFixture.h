#pragma once
// Spell-casting, protection and dispel effects on creatures of the real
// application standing in an area: creatures, spells and rule tables from
// the data-kit writers, effects built by the factory from their 48-byte
// records and stepped by the creature's own statistics pass; what was
// posted is read from the router's local queue, rolls are scripted.

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tests/tarvon/effects/EffectTargetFixture.h"
#include "tools/datakit/ItemFileWriter.h"

#include <string>
#include <vector>

class SpellEffectsTest : public EffectTargetTest {
protected:
    static constexpr uint32_t kSpellLines[] = {0xF00073, 0xF00074, 0xF00080, 0xF00082, 0xF000CC, 0xF000A5};

    void SetUp() override
    {
        EffectTargetTest::SetUp();
        std::vector<uint32_t> refs(std::begin(kEngineRefs), std::end(kEngineRefs));
        refs.insert(refs.end(), std::begin(kSpellLines), std::end(kSpellLines));
        WriteSelfNamingStrings(m_install, refs);
    }

    void Spell(const std::string& name, const datakit::SpellFileData& spell)
    {
        Override(name + ".spl", datakit::SpellFile(spell));
    }
    void Rescan()
    {
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    // The area the creatures stand in; made (and the override folder
    // rescanned) on first use, so write the files first.
    CGameArea& World()
    {
        if (m_area == nullptr)
            m_area = &Area(std::vector<std::string>(30, std::string(40, '.')));
        return *m_area;
    }
    // A creature of the file standing in the area, its statistics brought
    // in line once and the queue emptied.
    CGameSprite* Standing(const datakit::CreatureFile& file, const CPoint& at = CPoint(200, 200))
    {
        CGameArea& area = World();
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        if (creature == nullptr)
            return nullptr;
        Place(*creature, area, at);
        Pass(*creature);
        DropPosted();
        return creature;
    }
    // A fighter of level 6 of the EA.
    CGameSprite* Fighter(uint8_t ea = 2, const CPoint& at = CPoint(200, 200))
    {
        datakit::CreatureFile file;
        file.ea = ea;
        file.klass = 2;
        file.levels = {6, 0, 0};
        return Standing(file, at);
    }

    static CGameEffect* Effect(int32_t opcode, int32_t param1, int32_t param2, int32_t timing = 0,
                               uint32_t duration = 100)
    {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(opcode));
        record.m_effectAmount = uint32_t(param1);
        record.m_dWFlags = uint32_t(param2);
        record.m_durationType = uint16_t(timing);
        record.m_duration = duration;
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
        EXPECT_NE(effect, nullptr) << opcode;
        return effect;
    }
    // Taken as a spell offers it: the timed list, checks passed.
    static void Offer(CGameSprite& creature, CGameEffect* effect) { creature.AddEffect(effect, 1, 0, 0); }
    static void Pass(CGameSprite& creature)
    {
        creature.m_bStatsChanged = 1;
        creature.RefreshDerivedStats(1);
    }
    static int Count(const CGameEffectList& list, int32_t opcode)
    {
        int count = 0;
        for (POSITION at = list.GetHeadPosition(); at;)
            count += list.GetNext(at)->m_effectId == opcode ? 1 : 0;
        return count;
    }
    // The raw random value whose percentile roll ((v x 100) >> 15) is the
    // percent.
    static int RollOf(int percent) { return (percent * 32768 + 99) / 100; }

    CGameArea* m_area = nullptr;
};
