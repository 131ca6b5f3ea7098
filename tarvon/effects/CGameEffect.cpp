/*
 * Converts effects between the 48-byte record, the 264-byte record and live objects, and copies,
 * compares and voices them. The constructor and CreateItemEffectRecord mirror each other, so a
 * change to how a field is packed belongs in both. The short form loses fields, so a restored
 * effect is first built from one to get an object of the right class, and SetFromEffectRecord then
 * lays the full record over it. The virtual methods at the end are the neutral behaviour for
 * classes that do not override them.
 */
#include "tarvon/effects/CGameEffect.h"

#include "pellix/resman/CRes.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstring>

namespace {

// Upper-cases a name field up to its first NUL and zeroes what follows, as
// names read from data are kept.
CResRef UpperName(const CResRef& name)
{
    uint8_t field[8];
    std::memcpy(field, name.GetResRef(), 8);
    return CResRef(field);
}

} // namespace

CGameEffect::CGameEffect(const CItemEffectRecord& record, const CPoint& source, int32_t sourceId,
                         const CPoint& target, bool bUsesDice, int32_t originatorId)
    : m_sourceId(sourceId), m_originatorId(originatorId)
{
    m_effectId = record.m_effectId;
    m_targetType = record.m_targetType;
    m_spellLevel = record.m_spellLevel;
    m_effectAmount = int32_t(record.m_effectAmount);
    m_dWFlags = int32_t(record.m_dWFlags);
    // A timing word of 0x0301 sets both flag bits and leaves mode 1. The mask clears only bits 8
    // and 9, so the running mode 0x1000 survives it.
    const uint16_t timing = record.m_durationType;
    if (timing & 0x100)
        m_flags |= 0x1;
    if (timing & 0x200)
        m_flags |= 0x2;
    m_durationType = timing & 0xFCFF;
    m_duration = record.m_duration;
    m_probabilityUpper = record.m_probabilityUpper;
    m_probabilityLower = record.m_probabilityLower;
    m_res = CResRef(record.m_res);
    // The choice comes as a parameter because a virtual UsesDice() called during base construction
    // would not reach the derived class.
    if (bUsesDice) {
        m_numDice = int32_t(record.m_numDice);
        m_diceSize = int32_t(record.m_diceSize);
    } else {
        m_maxLevel = int32_t(record.m_numDice);
        m_minLevel = int32_t(record.m_diceSize);
    }
    m_savingThrowType = record.m_savingThrowType;
    m_saveMod = record.m_saveMod;
    m_special = record.m_special;
    m_source = source;
    m_target = target;
    m_durationInitial = m_duration;
}

CItemEffectRecord CGameEffect::CreateItemEffectRecord() const
{
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(m_effectId));
    record.m_targetType = uint8_t(m_targetType);
    record.m_spellLevel = uint8_t(m_spellLevel);
    record.m_effectAmount = uint32_t(m_effectAmount);
    record.m_dWFlags = uint32_t(m_dWFlags);
    // Adding equals setting the bits while the mode has bits 8 and 9 clear, as the constructor
    // leaves it: mode 0x1000 with both flags gives 0x1300.
    uint16_t timing = uint16_t(m_durationType);
    if (m_flags & 0x1)
        timing = uint16_t(timing + 0x100);
    if (m_flags & 0x2)
        timing = uint16_t(timing + 0x200);
    record.m_durationType = timing;
    record.m_duration = m_duration;
    record.m_probabilityUpper = uint8_t(m_probabilityUpper);
    record.m_probabilityLower = uint8_t(m_probabilityLower);
    std::memcpy(record.m_res, m_res.GetResRef(), 8);
    // The constructor must be given the same answer when the record is read back, or dice would
    // return as level bounds.
    if (UsesDice()) {
        record.m_numDice = uint32_t(m_numDice);
        record.m_diceSize = uint32_t(m_diceSize);
    } else {
        record.m_numDice = uint32_t(m_maxLevel);
        record.m_diceSize = uint32_t(m_minLevel);
    }
    record.m_savingThrowType = m_savingThrowType;
    record.m_saveMod = m_saveMod;
    record.m_special = m_special;
    return record;
}

void CGameEffect::SetFromEffectRecord(const CGameEffectBase& record)
{
    // Assigning through the base reference replaces the record part alone and leaves the run-time
    // fields. The resets and upper-casing follow it because it overwrites those same fields.
    CGameEffectBase& own = *this;
    own = record;
    // The area-hit kind belongs to the copy a projectile handed out, and the
    // reserved bytes are never carried from one record to another.
    m_areaHitKind = 0;
    std::memset(m_reserved, 0, sizeof m_reserved);
    m_res = UpperName(m_res);
    m_res2 = UpperName(m_res2);
    m_res3 = UpperName(m_res3);
}

CGameEffect* CGameEffect::CreateFromEffectRecord(const CGameEffectBase& record)
{
    // Opcodes that do not fit the 48-byte field have no class; without this
    // a stored 0x10000 + n would come back as opcode n.
    if (uint32_t(record.m_effectId) > 0xFFFF)
        return nullptr;
    // Serves only to pick the class; the full record is laid over its values below. A local is
    // used because the factory may write to the record it receives.
    CItemEffectRecord opcodeOnly; // every byte 0, probabilities included
    opcodeOnly.m_effectId = uint16_t(record.m_effectId);
    CGameEffect* effect = CreateFromItemEffect(&opcodeOnly, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (effect == nullptr)
        return nullptr;
    effect->SetFromEffectRecord(record);
    // No record holds these run-time fields, so they are set here, whatever the factory left in
    // them.
    effect->m_sourceId = -1;
    effect->m_originatorId = -1;
    effect->m_durationInitial = 0;
    return effect;
}

// Only data moves. The object keeps its own class, so copying from an effect of another opcode
// brings the number but not the behaviour.
void CGameEffect::CopyState(const CGameEffect& other)
{
    m_sourceId = other.m_sourceId;
    m_done = other.m_done;
    m_bRecompute = other.m_bRecompute;
    m_compareIdOnly = other.m_compareIdOnly;
    m_compareIdAndFlagsOnly = other.m_compareIdAndFlagsOnly;
    m_compareIdAndEffectAmountOnly = other.m_compareIdAndEffectAmountOnly;
    m_originatorId = other.m_originatorId;
    // The content fields named for the copy are all part of the record.
    SetFromEffectRecord(other);
}

bool CGameEffect::IsSameEffect(const CGameEffect& other) const
{
    // Unlike Compare, the duration counts here in every timing mode. The resource names take no
    // part in either test.
    return m_effectId == other.m_effectId && m_effectAmount == other.m_effectAmount
        && m_dWFlags == other.m_dWFlags && m_durationType == other.m_durationType
        && m_duration == other.m_duration && m_source == other.m_source && m_sourceId == other.m_sourceId
        && m_targetType == other.m_targetType && m_probabilityUpper == other.m_probabilityUpper
        && m_probabilityLower == other.m_probabilityLower && m_spellLevel == other.m_spellLevel;
}

bool CGameEffect::Compare(const CGameEffect& other, bool bStrict) const
{
    if (m_effectId != other.m_effectId || m_effectAmount != other.m_effectAmount || m_dWFlags != other.m_dWFlags
        || m_durationType != other.m_durationType || m_spellLevel != other.m_spellLevel
        || m_probabilityUpper != other.m_probabilityUpper || m_probabilityLower != other.m_probabilityLower
        || m_targetType != other.m_targetType)
        return false;
    // The modes are already known to be equal, so testing this one is enough. Two effects of mode
    // 1 with durations 0 and 300 still match; in mode 0 they would not.
    const bool durationIgnored = m_durationType == kTimingPermanent || m_durationType == kTimingEquipped
        || m_durationType == kTimingWaitingPermanent || m_durationType == kTimingWaitingEquipped
        || m_durationType == kTimingExported;
    if (!durationIgnored && m_duration != other.m_duration)
        return false;
    if (bStrict
        && (m_source != other.m_source || m_sourceId != other.m_sourceId || m_sourceType != other.m_sourceType
            || m_sourceRes != other.m_sourceRes))
        return false;
    return true;
}

bool CGameEffect::MatchesTargetClass(const CAIObjectType& type) const
{
    // Only the low byte counts, so an amount of 0x100 gives 0 and matches every creature.
    const uint8_t wanted = uint8_t(m_effectAmount);
    if (wanted == 0)
        return true;
    uint8_t currentClass = type.GetClass();
    uint8_t firstClass = currentClass;
    type.GetDualClasses(&currentClass, &firstClass);
    uint8_t creatureClass = type.GetClass();
    // While the creature still has its first class, its class is used as it stands; after that
    // only the current one counts.
    if (currentClass != firstClass && !type.HasClass(firstClass))
        creatureClass = currentClass;
    // Both sides start from the same default object and receive only a class, so nothing else
    // about the creature affects the match.
    CAIObjectType creature;
    creature.m_class = creatureClass;
    CAIObjectType spec;
    spec.m_class = wanted;
    return creature.Matches(spec);
}

void CGameEffect::PlayEffectSound(const CResRef& sound, CGameSprite* target)
{
    // Stopping comes before the null test, so a call without a target still silences the earlier
    // sound.
    if (m_pSound != nullptr)
        m_pSound->Stop();
    if (target == nullptr)
        return;
    auto* message = new CMessagePlaySoundRef(sound, 0, target->m_id, target->m_id);
    message->m_channel = uint8_t(kSoundChannel);
    GamePostMessage(message);
    if (m_pSound == nullptr)
        m_pSound = std::make_unique<CSound>();
    CSound& own = *m_pSound;
    own.SetResRef(sound);
    // Asked only after the new resource is set, so that the answer concerns this sound and not the
    // previous one.
    const bool looping = own.GetLooping() != 0;
    if (!looping)
        own.SetFireForget(1);
    own.SetChannel(kSoundChannel, target->m_area);
    own.PlayAtPosition(target->m_position.x, target->m_position.y, 0, 0);
    // A one-off sound's decoded samples are now in the mixer's buffer; the
    // resource need not keep them until the next demand parses them again.
    if (!looping) {
        // The flag is cleared together with the data; left set, it would claim samples that are
        // gone.
        if (CRes* res = own.GetRes(); res != nullptr && res->m_bParsed) {
            res->ReleaseParsedData();
            res->m_bParsed = 0;
        }
    }
}

int32_t CGameEffect::ApplyEffect(CGameSprite* target)
{
    (void)target;
    // Zero would end the creature's pass at this effect, so an effect without behaviour returns 1.
    return 1;
}

int32_t CGameEffect::OnAddSpecific(CGameSprite* target)
{
    (void)target;
    return 1;
}

void CGameEffect::OnReload(CGameSprite* target)
{
    (void)target;
}

void CGameEffect::OnRemove(CGameSprite* target)
{
    (void)target;
}
