/*
 * Carries effect switches and spell orders between machines and applies them to the objects found
 * on the receiving side. Marshal and Unmarshal must keep the same field order, with the target's
 * object reference first, and a read that fails ends the decoding. Run looks the ids up in the
 * object registry at the moment it executes, and does nothing when an object is missing or of the
 * wrong kind.
 */
#include "tarvon/messages/CMessageVisualEffects.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIBase.h"

#include <algorithm>

namespace {

constexpr uint32_t kStateInvisibleOther = 0x400000;

} // namespace

void CMessageVisualEffect::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // The type test has to come before the cast to CGameSprite; a target that is not registered or
    // is not a creature is dropped without effect.
    if (game == nullptr ||
        game->m_objectRegistry.GetExclusive(uint32_t(m_targetId), &object) != CGameObjectRegistry::kSuccess ||
        object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    auto* creature = static_cast<CGameSprite*>(object);
    // Any nonzero byte counts as on; only the mirror images below read m_bOn as a number.
    const uint8_t on = m_bOn ? 1 : 0;
    // An overlay switched on starts its cell from the beginning.
    const auto start = [&](uint8_t& flag, CVidCell CGameSpriteOverlays::*cell) {
        // Only the change from off to on rewinds the cell, so a repeated switch-on leaves a
        // running animation where it is.
        if (on && !flag) {
            CVidCell& overlay = creature->Overlays().*cell;
            overlay.SequenceSet(0);
            overlay.FrameSet(0);
        }
        flag = on;
    };
    switch (m_effectType) {
    case kBlur:
        creature->m_bBlurred = on;
        if (on)
            creature->UpdateDirectionOffsetPoint();
        return;
    case kInvisible:
    case kInvisibleOther: {
        const uint32_t bit = m_effectType == kInvisible ? CGameSprite::kStateInvisible : kStateInvisibleOther;
        creature->m_bInvisibleShown = on;
        creature->m_derivedState = on ? creature->m_derivedState | bit : creature->m_derivedState & ~bit;
        return;
    }
    case kMirrorImages:
        // The raw byte is the count, held to eight: 0 removes the images, 5 gives 5 and 12 gives
        // 8.
        creature->m_nMirrorImageCount = uint8_t(std::min<int>(m_bOn, 8));
        return;
    // From here on the known types break instead of returning, so they reach the sound test after
    // the switch. Entangle, web and grease lie outside its range and leave the sound alone.
    case kEntangle:
        start(creature->m_bEntangle, &CGameSpriteOverlays::m_entangleCell);
        break;
    case kSanctuary:
        start(creature->m_bSanctuary, &CGameSpriteOverlays::m_sanctuaryCell);
        break;
    case kMinorGlobe:
        start(creature->m_bMinorGlobe, &CGameSpriteOverlays::m_minorGlobeCell);
        break;
    case kShieldGlobe:
        start(creature->m_bShieldGlobe, &CGameSpriteOverlays::m_shieldGlobeCell);
        break;
    case kWebHold:
        start(creature->m_bWebHold, &CGameSpriteOverlays::m_webHoldCell);
        break;
    case kGreasePool:
        start(creature->m_bGreasePool, &CGameSpriteOverlays::m_greasePoolCell);
        break;
    default:
        return;
    }
    // The protections share one sound: a switch lets the next upkeep
    // choose it again.
    if (m_effectType >= kSanctuary && m_effectType <= kShieldGlobe)
        creature->Sounds().m_effectSound.Stop();
}

void CMessageVisualEffect::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.U8(m_effectType);
        writer.U8(m_bOn);
    }
    writer.Take(out, outSize);
}

int32_t CMessageVisualEffect::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.U8(m_effectType) && reader.U8(m_bOn) ? 1
                                                                                                                 : 0;
}

void CMessageFireSpell::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        // The cut to eight matches the limit in Unmarshal, which refuses a longer name outright.
        const uint16_t length = uint16_t(std::min<int>(m_spell.GetLength(), 8));
        writer.U16(length);
        writer.Bytes(m_spell.GetString(), length);
        WriteObjectReference(writer, m_spellTargetId, true);
    }
    writer.Take(out, outSize);
}

int32_t CMessageFireSpell::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    int16_t length = 0;
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    // Taken before the read, so that a refusal reports where the length field starts and not the
    // byte after it.
    const uint32_t at = reader.GetOffset();
    if (!reader.I16(length))
        return 0;
    // The length is read as signed: 0xFFFF arrives as -1 and is refused here, while the log shows
    // it as 65535.
    if (length < 0 || length > 8)
        return reader.Refuse(CFrameRefusal::kOutOfRange, at, uint32_t(uint16_t(length)), "spell name length");
    // Eight characters and a terminating zero; the zero fill ends the string for any accepted
    // length.
    char name[9] = {};
    if (!reader.Bytes(name, uint32_t(length)))
        return 0;
    m_spell = name;
    return ReadObjectReference(reader, CObjectReferenceMode::kNullOrKnown, m_spellTargetId) ? 1 : 0;
}

void CMessageFireSpell::Run()
{
    CVasGame* game = GameGetGame();
    // Unmarshal accepts a spell without a target, but nothing is cast for it.
    if (game == nullptr || m_targetId == -1 || m_spellTargetId == -1)
        return;
    CGameObject* caster = nullptr;
    CGameObject* target = nullptr;
    // The caster is fetched for exclusive use and the target only shared. The scripted bit must be
    // tested before the caster is cast to CGameAIBase.
    if (game->m_objectRegistry.GetExclusive(uint32_t(m_targetId), &caster) != CGameObjectRegistry::kSuccess
        || (caster->GetObjectType() & OBJECT_SCRIPTED) == 0
        || game->m_objectRegistry.GetShared(uint32_t(m_spellTargetId), &target) != CGameObjectRegistry::kSuccess
        || (target->GetObjectType() & OBJECT_SCRIPTED) == 0)
        return;
    static_cast<CGameAIBase*>(caster)->FireSpellAtObject(CResRef(m_spell), target);
}
