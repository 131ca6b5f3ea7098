// The messages that carry lists of a creature's statistics to the other
// machines: its colour ranges and colour effects, its weapon immunities and
// its protections from kinds of creatures.

#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageEffects.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <memory>

namespace {

// Reads a byte count and that many bytes; a count the frame does not hold
// refuses the message.
bool ReadImage(CMessageFrameReader& reader, const char* what, std::unique_ptr<uint8_t[]>& image, uint32_t& length)
{
    // Taken before the count is read, so that a refusal points at the count itself and not at the
    // bytes after it.
    const uint32_t at = reader.GetOffset();
    int32_t count = 0;
    if (!reader.I32(count))
        return false;
    // The receiver's one line names the class; the reason names the count.
    if (count < 0 || uint32_t(count) > reader.GetRemaining())
        return reader.Refuse(CFrameRefusal::kPastEnd, at, uint32_t(count), what);
    // By now the count is neither negative nor larger than the rest of the frame, so the
    // allocation is bounded by what really arrived: a count of 1000 with 40 bytes left was refused
    // above.
    length = uint32_t(count);
    // The reset also frees the image of an earlier call, which lets one pointer serve several
    // reads. An empty list gives null.
    image.reset(length != 0 ? new uint8_t[length] : nullptr);
    return length == 0 || reader.Bytes(image.get(), length);
}

// Takes over the image: it must come from new[], and the caller must not touch it after this call.
void WriteImage(CMessagePayloadWriter& writer, uint8_t* image, uint32_t length)
{
    writer.I32(int32_t(length));
    if (length != 0)
        writer.Bytes(image, length);
    // Stands outside the length test so that an image allocated for an empty list is freed too;
    // deleting null does nothing.
    delete[] image;
}

} // namespace

// A null creature is allowed and leaves both lists as they were constructed.
CMessageColorUpdate::CMessageColorUpdate(const CGameSprite* creature, int32_t nCallerId, int32_t nTargetId)
    : CMessage(nCallerId, nTargetId)
{
    if (creature == nullptr)
        return;
    m_colorRanges.Copy(creature->m_derivedStats.m_colorRanges);
    m_colorEffects.Copy(creature->m_derivedStats.m_colorEffects);
}

void CMessageColorUpdate::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The lists are written only behind a valid reference, as they mean nothing without their
    // creature. Take runs on both paths, so the caller's output is handled even when nothing was
    // written.
    if (WriteObjectReference(writer, m_targetId, false)) {
        uint8_t* image = nullptr;
        // Ranges go first, effects second. Both travel as a 32-bit length and its bytes, so the
        // reader can tell them apart by their order alone.
        uint32_t length = m_colorRanges.Marshal(&image);
        WriteImage(writer, image, length);
        length = m_colorEffects.Marshal(&image);
        WriteImage(writer, image, length);
    }
    writer.Take(out, outSize);
}

int32_t CMessageColorUpdate::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    std::unique_ptr<uint8_t[]> image;
    uint32_t length = 0;
    if (!ReadImage(reader, "colour ranges", image, length))
        return 0;
    // The ranges are stored before the effects are read. If the second image is refused, the
    // message is left half filled, so a result of 0 means it must not be run.
    m_colorRanges.Unmarshal(image.get(), length);
    if (!ReadImage(reader, "colour effects", image, length))
        return 0;
    m_colorEffects.Unmarshal(image.get(), length);
    return 1;
}

void CMessageColorUpdate::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true)) {
        // Both lists are applied to the creature, whereas the two immunity messages below copy
        // theirs into its derived statistics.
        m_colorRanges.Apply(creature);
        m_colorEffects.Apply(creature);
    }
}

CMessageWeaponImmumityUpdate::CMessageWeaponImmumityUpdate(const CGameSprite* creature, int32_t nCallerId,
                                                           int32_t nTargetId)
    : CMessage(nCallerId, nTargetId)
{
    if (creature != nullptr)
        m_weaponImmunities.Copy(creature->m_derivedStats.m_weaponImmunities);
}

void CMessageWeaponImmumityUpdate::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        uint8_t* image = nullptr;
        const uint32_t length = m_weaponImmunities.Marshal(&image);
        WriteImage(writer, image, length);
    }
    writer.Take(out, outSize);
}

int32_t CMessageWeaponImmumityUpdate::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, kReference, m_targetId))
        return 0;
    std::unique_ptr<uint8_t[]> image;
    uint32_t length = 0;
    if (!ReadImage(reader, "weapon immunities", image, length))
        return 0;
    // An empty list is a valid message: it gets here with length 0 and a null pointer.
    m_weaponImmunities.Unmarshal(image.get(), length);
    return 1;
}

void CMessageWeaponImmumityUpdate::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->m_derivedStats.m_weaponImmunities.Copy(m_weaponImmunities);
}

CMessageUpdateImmunities::CMessageUpdateImmunities(const CImmunitiesAIType& list, int32_t nCallerId,
                                                   int32_t nTargetId)
    : CMessage(nCallerId, nTargetId)
{
    m_creatureImmunities.Copy(list);
}

void CMessageUpdateImmunities::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        // The count travels in 16 bits; a longer list sends its first entries.
        const int count = std::min(m_creatureImmunities.GetCount(), 0x7FFF);
        // For a list of 40000 entries this writes 32767, and the loop stops at the same number, so
        // the count and the entries that follow agree.
        writer.U16(uint16_t(count));
        POSITION position = m_creatureImmunities.GetHeadPosition();
        // Runs by the count and not by the position, so an empty list never reaches the
        // dereference.
        for (int i = 0; i < count; ++i) {
            const CAIObjectType& type = *m_creatureImmunities.GetNext(position);
            // The order of these seven bytes is the wire format: Unmarshal puts them back by
            // index, so a change here needs the same change there.
            const uint8_t entry[7] = {type.m_ea,       type.m_general, type.m_race,     type.GetClass(),
                                      type.m_specific, type.m_gender,  type.m_alignment};
            writer.Bytes(entry, sizeof(entry));
        }
    }
    writer.Take(out, outSize);
}

int32_t CMessageUpdateImmunities::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint16_t count = 0;
    if (!ReadObjectReference(reader, kReference, m_targetId) || !reader.U16(count))
        return 0;
    // Checks the whole body at once, seven bytes an entry. The largest count, 65535, needs 458745
    // bytes, which 32 bits hold easily.
    if (uint32_t(count) * 7 > reader.GetRemaining()) {
        reader.Refuse(CFrameRefusal::kPastEnd, PAYLOAD_OFFSET + 8, count, "creature kind count");
        return 0;
    }
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t entry[7];
        // The result can be ignored because the check above covers all entries; without that check
        // a short frame would leave the entry uninitialised.
        reader.Bytes(entry, sizeof(entry));
        // Whatever the seven bytes do not carry keeps its value from AnyObject.
        CAIObjectType type = CAIObjectType::AnyObject;
        type.m_ea = entry[0];
        type.m_general = entry[1];
        type.m_race = entry[2];
        type.m_class = entry[3];
        type.m_specific = entry[4];
        type.m_gender = entry[5];
        type.m_alignment = entry[6];
        // Nothing empties the list before the loop, so Unmarshal counts on a message whose list is
        // still empty.
        m_creatureImmunities.Add(type);
    }
    return 1;
}

void CMessageUpdateImmunities::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->m_derivedStats.m_creatureImmunities.Copy(m_creatureImmunities);
}
