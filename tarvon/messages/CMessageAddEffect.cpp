// An effect handed to the machine that controls its target: the effect
// travels as its 48-byte item record with the fields that record lacks, and
// the receiver's factory builds the same class from it.

#include "tarvon/messages/CMessageEffects.h"

#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIBase.h"

#include <cstring>

// The message owns its effect until Run hands it to a target. Run clears the pointer at that
// moment, so this deletes only an effect that was never delivered; deleting null does nothing.
CMessageAddEffect::~CMessageAddEffect()
{
    delete m_pEffect;
}

// Writes the fields in exactly the order and widths in which Unmarshal reads them, so a change to
// one needs the same change in the other. Without an effect, or when the target's reference cannot
// be written, no effect field is written, but the output is still taken from the writer.
void CMessageAddEffect::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (m_pEffect != nullptr && WriteObjectReference(writer, m_targetId, false)) {
        const CGameEffect& e = *m_pEffect;
        writer.U16(uint16_t(e.m_effectId));
        writer.U8(uint8_t(e.m_targetType));
        writer.U8(uint8_t(e.m_spellLevel));
        writer.I32(e.m_effectAmount);
        writer.I32(e.m_dWFlags);
        writer.U16(uint16_t(e.m_durationType));
        writer.U32(e.m_duration);
        writer.U8(uint8_t(e.m_probabilityUpper));
        writer.U8(uint8_t(e.m_probabilityLower));
        uint8_t length = 0;
        // A name that fills all eight characters has no terminator, so the count must stop at 8 as
        // well as at a null character. A five-character name sends the byte 5 and then five bytes;
        // an empty one sends only the byte 0.
        while (length < 8 && e.m_res.GetResRef()[length] != '\0')
            ++length;
        writer.U8(length);
        writer.Bytes(e.m_res.GetResRef(), length);
        // An effect without dice keeps its level bounds where the dice
        // would be; the receiver's factory puts them back in the same place.
        const bool dice = e.UsesDice();
        // These two slots mean different things by effect: number and size of dice, or else
        // maximum and then minimum level. The maximum goes first, so swapping the pair would
        // exchange the bounds on the receiver.
        writer.I32(dice ? e.m_numDice : e.m_maxLevel);
        writer.I32(dice ? e.m_diceSize : e.m_minLevel);
        writer.U32(e.m_savingThrowType);
        writer.I32(e.m_saveMod);
        writer.U32(e.m_special);
        writer.I32(e.m_school);
        writer.U32(e.m_flags);
        writer.I32(e.m_param3);
        writer.U16(uint16_t(e.m_projectileType));
        writer.U8(uint8_t(e.m_casterLevel));
        writer.U8(uint8_t(e.m_secondaryType));
        // Unlike the name above, this one has no length byte: eight bytes go out, and Unmarshal
        // reads exactly eight.
        writer.Bytes(e.m_sourceRes.GetResRef(), 8);
        writer.I32(e.m_sourceType);
        // This byte belongs to the message and not to the effect; Run passes it on when the target
        // is a creature.
        writer.U8(m_flag);
        writer.I32(e.m_source.x);
        writer.I32(e.m_source.y);
        WriteObjectReference(writer, e.m_sourceId, true);
        writer.I32(e.m_target.x);
        writer.I32(e.m_target.y);
    }
    writer.Take(out, outSize);
}

// Reads the whole payload into locals and the record before it builds anything. A field that
// cannot be read returns 0 while the effect held so far is still in place, although the target id
// may have changed by then.
int32_t CMessageAddEffect::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    // The record is packed: its fields are read into locals first.
    CItemEffectRecord record;
    uint16_t opcode = 0, timing = 0;
    // The amount and flags were written as signed and are read as unsigned words of the same four
    // bytes, so the bits survive: an amount of -5 arrives as 0xFFFFFFFB.
    uint32_t param1 = 0, param2 = 0, duration = 0;
    uint8_t targetType = 0, power = 0, probabilityUpper = 0, probabilityLower = 0, length = 0;
    if (!reader.U16(opcode) || !reader.U8(targetType) || !reader.U8(power) || !reader.U32(param1)
        || !reader.U32(param2) || !reader.U16(timing) || !reader.U32(duration) || !reader.U8(probabilityUpper)
        || !reader.U8(probabilityLower))
        return 0;
    record.m_effectId = opcode;
    record.m_effectAmount = param1;
    record.m_dWFlags = param2;
    record.m_durationType = timing;
    record.m_duration = duration;
    record.m_targetType = targetType;
    record.m_spellLevel = power;
    record.m_probabilityUpper = probabilityUpper;
    record.m_probabilityLower = probabilityLower;
    // Taken before the length is read, so that a refusal points at the length byte itself and not
    // at the byte after it.
    const uint32_t nameAt = reader.GetOffset();
    if (!reader.U8(length))
        return 0;
    // Marshal sends at most 8, so a larger length cannot come from a matching sender. It must be
    // refused before the copy, which would otherwise take its size from the frame.
    if (length > 8)
        return reader.Refuse(CFrameRefusal::kOutOfRange, nameAt, length, "resource name length");
    if (!reader.Bytes(record.m_res, length))
        return 0;
    uint32_t numDice = 0, diceSize = 0, saveType = 0, special = 0, flags = 0;
    int32_t saveMod = 0, school = 0, param3 = 0, sourceType = 0, sourceId = -1;
    uint16_t projectile = 0;
    uint8_t casterLevel = 0, secondaryType = 0;
    uint8_t sourceRes[8];
    CPoint source, target;
    if (!reader.U32(numDice) || !reader.U32(diceSize) || !reader.U32(saveType) || !reader.I32(saveMod)
        || !reader.U32(special) || !reader.I32(school) || !reader.U32(flags) || !reader.I32(param3)
        || !reader.U16(projectile) || !reader.U8(casterLevel) || !reader.U8(secondaryType)
        || !reader.Bytes(sourceRes, 8) || !reader.I32(sourceType) || !reader.U8(m_flag) || !reader.I32(source.x)
        || !reader.I32(source.y) || !ReadObjectReference(reader, CObjectReferenceMode::kNullOrKnown, sourceId)
        || !reader.I32(target.x) || !reader.I32(target.y))
        return 0;
    record.m_numDice = numDice;
    record.m_diceSize = diceSize;
    record.m_savingThrowType = saveType;
    record.m_saveMod = saveMod;
    record.m_special = special;
    // Every read has succeeded by now, so the old effect can go. Without this, decoding into a
    // message that already holds an effect would leak it.
    delete m_pEffect;
    m_pEffect = CGameEffect::CreateFromItemEffect(&record, source, sourceId, target, -1);
    // The factory's result may be null. The frame still counts as accepted, and Run then returns
    // at its first test.
    if (m_pEffect != nullptr) {
        // The record's timing word no longer holds the resistance bits; the
        // sender's flag word brings them back.
        m_pEffect->m_school = school;
        m_pEffect->m_flags = flags;
        m_pEffect->m_param3 = param3;
        m_pEffect->m_projectileType = projectile;
        m_pEffect->m_casterLevel = casterLevel;
        m_pEffect->m_secondaryType = secondaryType;
        m_pEffect->m_sourceRes = CResRef(sourceRes);
        m_pEffect->m_sourceType = sourceType;
    }
    return 1;
}

// Delivers the effect at most once. If a check fails, the effect stays with the message and goes
// with it; otherwise ownership passes to the target.
void CMessageAddEffect::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (m_pEffect == nullptr || game == nullptr || m_targetId == -1
        || game->m_objectRegistry.GetExclusive(uint32_t(m_targetId), &object) != CGameObjectRegistry::kSuccess
        || (object->GetObjectType() & OBJECT_SCRIPTED) == 0)
        return;
    CGameEffect* effect = m_pEffect;
    // Cleared before the hand-over, so the destructor cannot delete an effect the target has
    // taken, and a second Run finds nothing to deliver.
    m_pEffect = nullptr;
    // Doors, containers and regions apply what they know at once; the
    // creature keeps the effect in its timed list.
    switch (object->GetObjectType()) {
    case CGameObject::kTypeCreature:
        // Only this branch uses the message's flag; the other kinds of target get the effect
        // alone.
        static_cast<CGameSprite*>(object)->AddEffect(effect, 1, m_flag, 1);
        break;
    case CGameObject::kTypeDoor:
        static_cast<CGameDoor*>(object)->AddEffect(effect);
        break;
    case CGameObject::kTypeContainer:
        static_cast<CGameContainer*>(object)->AddEffect(effect);
        break;
    case OBJECT_REGION:
        static_cast<CGameTrigger*>(object)->AddEffect(effect);
        break;
    // Reached by scripted objects of the remaining types, as unscripted ones were turned away
    // above.
    default:
        static_cast<CGameAIBase*>(object)->AddEffect(effect);
        break;
    }
}
