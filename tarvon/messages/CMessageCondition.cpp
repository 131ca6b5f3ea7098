// Deaths, petrification, happiness and morale reaching every machine.

#include "tarvon/messages/CMessageCondition.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/effects/EffectsAppearance.h"
#include "tarvon/effects/EffectsConditions.h"
#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"

#include <algorithm>

namespace {

// The state bit a morale failure sets and a morale reset clears again.
constexpr uint32_t kStatePanic = 0x4;
constexpr int32_t kOpcodePanic = 24;

// The effect does here what it did on the controlling machine; it never
// joins a list, so the creature's lists and their saving stay as the
// controller's own effects leave them.
void ApplyOnce(CGameEffect* effect, CGameSprite* creature)
{
    // ApplyOnce owns the effect: it must come from new, and the caller must not touch it after the
    // call.
    effect->ApplyEffect(creature);
    delete effect;
}

void MarshalInt(int32_t targetId, int32_t value, uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // With no reference written the value is left out too, but Take still runs to set the outputs.
    if (WriteObjectReference(writer, targetId, false))
        writer.I32(value);
    writer.Take(out, outSize);
}

int32_t UnmarshalInt(const uint8_t* frame, uint32_t size, int32_t& targetId, int32_t& value)
{
    CMessageFrameReader reader(frame, size);
    // The mode is spelled out because this helper belongs to no class; it has to stay equal to
    // kReference of CMessageSpriteDeath, which reads through it.
    return ReadObjectReference(reader, CObjectReferenceMode::kRequired, targetId) && reader.I32(value) ? 1 : 0;
}

} // namespace

void CMessageSpriteDeath::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalInt(m_targetId, m_kind, out, outSize);
}

int32_t CMessageSpriteDeath::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalInt(frame, size, m_targetId, m_kind);
}

void CMessageSpriteDeath::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    if (creature == nullptr)
        return;
    // The opcode and the kind must be set before ApplyOnce, which applies and deletes the effect
    // in one call.
    auto* death = new CGameEffectDeath;
    death->m_effectId = CGameEffectDeath::kOpcode;
    death->m_dWFlags = m_kind;
    ApplyOnce(death, creature);
}

void CMessageSpritePetrify::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U8(m_bPetrify);
    writer.Take(out, outSize);
}

int32_t CMessageSpritePetrify::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_bPetrify) ? 1 : 0;
}

void CMessageSpritePetrify::Run()
{
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    if (creature == nullptr)
        return;
    // Exactly one effect is created on either branch, and ApplyOnce below frees it.
    CGameEffect* effect = nullptr;
    if (m_bPetrify == 1)
        effect = new CGameEffectPetrification(134, 0, 0);
    else
        effect = new CGameEffectStoneToFlesh(43, 0, 0);
    ApplyOnce(effect, creature);
}

void CMessageSetHappiness::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.U16(uint16_t(m_happiness));
    writer.Take(out, outSize);
}

int32_t CMessageSetHappiness::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I16(m_happiness) ? 1 : 0;
}

void CMessageSetHappiness::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true)) {
        // The old value must be saved before the next line overwrites it: going from 10 to 4
        // leaves 10 as previous and 4 as current. A second message with 4 makes both 4 and still
        // marks a change.
        creature->m_nPreviousHappiness = creature->m_nHappiness;
        creature->m_nHappiness = m_happiness;
        creature->m_bHappinessChanged = 1;
    }
}

void CMessageResetMorale::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The result is not tested, unlike in the other messages here, because the reference is
    // optional: both numbers follow it in every case, and Unmarshal expects them there.
    WriteObjectReference(writer, m_targetId, true);
    writer.I32(m_failure);
    writer.I32(m_level);
    writer.Take(out, outSize);
}

int32_t CMessageResetMorale::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I32(m_failure) && reader.I32(m_level) ? 1
                                                                                                                : 0;
}

void CMessageResetMorale::Run()
{
    // Only a creature has morale: the message names other objects only
    // through a fault of its sender.
    CGameSprite* creature = GameResolveCreature(m_targetId, true);
    if (creature == nullptr)
        return;
    creature->m_bMoraleFailure = m_failure != 0 ? 1 : 0;
    // Only the low byte is kept, while the flag above tests the whole value: 300 marks a failure
    // and stores a breaking point of 44, and 0 clears both.
    creature->m_baseStats.m_moraleBreak = uint8_t(m_failure);
    // Levels outside the range are pulled to its nearest end: the default 0 becomes 1, and 9
    // becomes 5.
    creature->m_nMoraleLevel = std::clamp(m_level, 1, 5);
    if (m_failure != 0) {
        // A failure stops after this block; falling through would restore the morale and clear the
        // panic just set.
        creature->m_baseStats.m_morale = 0;
        ConditionSupport::SetStateBoth(*creature, kStatePanic);
        return;
    }
    creature->m_baseStats.m_morale = 10;
    ConditionSupport::ClearStateBoth(*creature, kStatePanic);
    // The state bit is not the only trace of panic: effects with this opcode and the icon effects
    // are removed separately, so panic that came from effects ends as well.
    ConditionSupport::RemoveFromBoth(*creature, kOpcodePanic);
    ConditionSupport::RemoveIconEffects(*creature, ConditionSupport::kIconPanic);
}
