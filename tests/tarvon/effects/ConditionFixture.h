#pragma once
// Conditions and protections on creatures of the real application standing
// in an area: monsters and party members from the data-kit creature writer,
// a self-naming talk table with the condition lines, effects built by the
// factory from their 48-byte records and stepped by the creature's own
// statistics pass; what was posted is read from the router's local queue.

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/EffectsConditions.h"
#include "tarvon/effects/EffectsProtectiveStates.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tools/datakit/CevWriter.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tests/tarvon/effects/EffectTargetFixture.h"

#include <algorithm>
#include <string>
#include <vector>

class ConditionTest : public EffectTargetTest {
protected:
    static constexpr uint32_t kConditionLines[] = {0xF0001F, 0xF00020, 0xF00023, 0xF00025, 0xF000B8};

    void SetUp() override
    {
        EffectTargetTest::SetUp();
        std::vector<uint32_t> refs(std::begin(kEngineRefs), std::end(kEngineRefs));
        refs.insert(refs.end(), std::begin(kConditionLines), std::end(kConditionLines));
        WriteSelfNamingStrings(m_install, refs);
        Game().GetOptions()->m_nEffectTextLevel = 0x8;
        // The globe's visual, for the effects that attach it.
        datakit::CevV1 globe;
        globe.palette.assign(256, 0);
        datakit::CevV1Frame frame;
        frame.width = frame.height = 2;
        frame.data.assign(4, char(1));
        globe.frames.push_back(frame);
        globe.cycles.push_back({0});
        Override("SPGLOBE.cev", datakit::WriteCevV1(globe));
        // The area rescans the override folder.
        m_area = &Area(std::vector<std::string>(30, std::string(40, '.')));
    }

    // A creature of the file standing in the area, its statistics brought
    // in line once.
    CGameSprite* Standing(datakit::CreatureFile file, const CPoint& at = CPoint(200, 200))
    {
        if (file.klass == 1)
            file.klass = 2;
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        if (creature == nullptr)
            return nullptr;
        Place(*creature, *m_area, at);
        Pass(*creature);
        DropPosted();
        return creature;
    }
    CGameSprite* Monster(uint8_t general = 1, int16_t hitPoints = 20)
    {
        datakit::CreatureFile file;
        file.ea = 255;
        file.general = general;
        file.hitPoints = hitPoints;
        file.maxHitPoints = std::max<int16_t>(hitPoints, 20);
        return Standing(file);
    }
    // A party member in portrait and character slot `slot`.
    CGameSprite* Member(int slot = 0)
    {
        datakit::CreatureFile file;
        file.ea = 2;
        file.hitPoints = 30;
        file.maxHitPoints = 30;
        CGameSprite* creature = Standing(file, CPoint(240, 200));
        if (creature == nullptr)
            return nullptr;
        Game().m_characterPortraits[slot] = creature->m_id;
        Game().m_characters[slot] = creature->m_id;
        Game().m_nCharacters = int16_t(std::max<int>(Game().m_nCharacters, slot + 1));
        return creature;
    }

    struct Spec {
        int32_t opcode;
        int32_t param1 = 0;
        int32_t param2 = 0;
        int32_t timing = 0;
        uint32_t duration = 60;
        uint32_t special = 0;
        uint32_t dice = 0;
        uint32_t size = 0;
        int32_t sourceId = -1;
    };
    // An effect as the factory builds it from its 48-byte record.
    static CGameEffect* Make(const Spec& spec)
    {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(spec.opcode));
        record.m_effectAmount = uint32_t(spec.param1);
        record.m_dWFlags = uint32_t(spec.param2);
        record.m_durationType = uint16_t(spec.timing);
        record.m_duration = spec.duration;
        record.m_special = spec.special;
        record.m_numDice = spec.dice;
        record.m_diceSize = spec.size;
        CGameEffect* effect =
            CGameEffect::CreateFromItemEffect(&record, CPoint(100, 100), spec.sourceId, CPoint(-1, -1), -1);
        EXPECT_NE(effect, nullptr) << spec.opcode;
        return effect;
    }
    // Offered as spells and items offer theirs, stepped at the next pass.
    static CGameEffect* Give(CGameSprite& creature, const Spec& spec)
    {
        CGameEffect* effect = Make(spec);
        creature.AddEffect(effect, 1, 1, 0);
        return effect;
    }
    // Offered and stepped by the pass that follows.
    static void Apply(CGameSprite& creature, const Spec& spec)
    {
        creature.AddEffect(Make(spec), 1, 1, 0);
        Pass(creature);
    }
    static void Pass(CGameSprite& creature)
    {
        creature.m_bStatsChanged = 1;
        creature.RefreshDerivedStats(1);
    }
    // The pass of the creature's upkeep, after which its statistics count
    // as settled.
    static void Upkeep(CGameSprite& creature)
    {
        creature.m_bStatsChanged = 1;
        creature.RefreshStatsPass();
    }
    static int Count(const CGameSprite& creature, int32_t opcode, int32_t param2 = -1)
    {
        int count = 0;
        for (const CGameEffectList* list : {&creature.m_equipedEffectList, &creature.m_timedEffectList})
            for (POSITION at = list->GetHeadPosition(); at;) {
                const CGameEffect* effect = list->GetNext(at);
                if (effect->m_effectId == opcode && (param2 == -1 || effect->m_dWFlags == param2))
                    ++count;
            }
        return count;
    }
    static bool Listed(const CGameSprite& creature, const CGameEffect* effect)
    {
        for (const CGameEffectList* list : {&creature.m_equipedEffectList, &creature.m_timedEffectList})
            for (POSITION at = list->GetHeadPosition(); at;)
                if (list->GetNext(at) == effect)
                    return true;
        return false;
    }
    // The feedback lines posted, by text reference.
    std::vector<uint32_t> Lines() const
    {
        std::vector<uint32_t> refs;
        for (const CMessageDisplayTextRef* line : Posted<CMessageDisplayTextRef>())
            refs.push_back(line->m_textRef);
        return refs;
    }
    static bool HasLine(const std::vector<uint32_t>& lines, uint32_t ref)
    {
        return std::find(lines.begin(), lines.end(), ref) != lines.end();
    }
    // The overlay switches posted for the kind: their values in order.
    std::vector<int> Overlay(uint8_t kind) const
    {
        std::vector<int> values;
        for (const CMessageVisualEffect* message : Posted<CMessageVisualEffect>())
            if (message->m_effectType == kind)
                values.push_back(message->m_bOn);
        return values;
    }
    // The effects handed over to the creature's controller.
    std::vector<const CGameEffect*> HandedOver() const
    {
        std::vector<const CGameEffect*> effects;
        for (const CMessageAddEffect* message : Posted<CMessageAddEffect>())
            effects.push_back(message->m_pEffect);
        return effects;
    }
    std::vector<std::string> Sounds() const
    {
        std::vector<std::string> names;
        for (const CMessagePlaySoundRef* message : Posted<CMessagePlaySoundRef>())
            names.emplace_back(message->m_sound.GetResRefStr().GetString());
        return names;
    }
    // The queued messages run here, as the game's update runs them.
    void RunPosted() { m_app->m_router.ProcessMessages(); }

    CGameArea* m_area = nullptr;
};
