#pragma once
// Casters in the object action area (a door, a region, a chest, creatures)
// with spells and items written by the data kit into the install root and
// read through the real resource manager; the casts' messages are read from
// the router's local queue.

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/objects/CSpellCastModifier.h"
#include "tarvon/rules/CSpell.h"
#include "tests/tarvon/actions/ObjectActionFixture.h"
#include "tools/datakit/ItemFileWriter.h"

#include <string>
#include <vector>

class CastingTest : public ObjectActionTest {
protected:
    // An ability needing a level, whose one effect (opcode 17, param1 the
    // level needed, 10 seconds of timing mode 0) goes to the given kind.
    static datakit::SpellAbilityRecord Ability(uint16_t minLevel, uint8_t effectKind = 1, uint16_t range = 0xFFFF,
                                               uint16_t castingTime = 0, uint16_t projectile = 1)
    {
        datakit::SpellAbilityRecord ability;
        ability.minLevel = minLevel;
        ability.range = range;
        ability.castingTime = castingTime;
        ability.projectile = projectile;
        datakit::EffectRecord effect;
        effect.opcode = 17;
        effect.targetType = effectKind;
        effect.param1 = minLevel;
        effect.duration = 10;
        ability.effects.push_back(effect);
        return ability;
    }
    void Spell(const std::string& name, uint16_t type, uint32_t level, std::vector<datakit::SpellAbilityRecord> abilities,
               uint16_t graphic = 0, const std::string& sound = "")
    {
        datakit::SpellFileData spell;
        spell.spellType = type;
        spell.level = level;
        spell.name = 77;
        spell.castingGraphic = graphic;
        spell.sound = sound;
        spell.abilities = std::move(abilities);
        m_files.push_back({name + ".spl", datakit::SpellFile(spell)});
    }
    // A single-class sorcerer (class 19): arcane level = level, the
    // effective level too, no divine levels.
    CGameSprite* Caster(const CPoint& at, uint16_t level, uint8_t cls = 19)
    {
        CGameSprite* creature = Standing(at);
        creature->m_aiObjectType.m_class = cls;
        creature->m_liveType = creature->m_aiObjectType;
        creature->m_bUseCurrentStats = 1;
        creature->m_derivedStats.m_level1 = level;
        creature->m_derivedStats.m_durationArcane = 100;
        creature->m_derivedStats.m_durationDivine = 100;
        creature->m_derivedStats.m_durationInnate = 100;
        return creature;
    }
    template <class T>
    std::vector<T*> Posted()
    {
        return Queued<T>();
    }
    // The first parameters of the effects posted to an object.
    std::vector<int32_t> EffectsTo(int32_t id)
    {
        std::vector<int32_t> out;
        for (CMessageAddEffect* m : Queued<CMessageAddEffect>())
            if (m->m_targetId == id)
                out.push_back(m->m_pEffect->m_effectAmount);
        return out;
    }
    std::vector<std::pair<int32_t, int16_t>> Triggers()
    {
        std::vector<std::pair<int32_t, int16_t>> out;
        for (CMessageSetTrigger* m : Queued<CMessageSetTrigger>())
            out.push_back({m->m_targetId, m->m_trigger.m_triggerId});
        return out;
    }
    void Drop() { m_app->m_router.DiscardMessages(); }
};
