/*
 * Serialises creature snapshots and equipment lists as message bodies. In a snapshot the group
 * mask is written first and decides which blocks follow, so a reader can find a field only by
 * walking the mask in the same order. Equipment has no mask: a count and the selection come first,
 * then entries of varying size. Count and length overrides change the stated number only, never
 * the data written.
 */
#include "tools/datakit/SpriteSnapshotWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string SpriteSnapshotPayloadRest(const SpriteSnapshotFields& s)
{
    ByteWriter out;
    // The write order is not the bit order: 0x0100 and 0x0200 come between 0x0002 and 0x0004. A
    // mask of 0x0102 gives 2 bytes of mask, 8 of position, 2 of sequence and the 3 closing bytes,
    // 15 in all.
    const uint16_t g = s.groups;
    out.U16(g);
    if (g & 0x0001) {
        // With three nodes and an override of 10, the count says 10 but three nodes follow, so a
        // reader that trusts it runs on into the path index and beyond.
        out.U16(uint16_t(s.pathCountOverride >= 0 ? s.pathCountOverride : int(s.path.size())));
        for (int32_t node : s.path)
            out.I32(node);
        out.U16(uint16_t(s.pathIndex));
        out.I32(s.destinationX);
        out.I32(s.destinationY);
        out.U8(s.moveScale);
    }
    if (g & 0x0002) {
        out.I32(s.x);
        out.I32(s.y);
    }
    if (g & 0x0100)
        out.U16(uint16_t(s.sequence));
    // The cast keeps the bits of a negative value: -1 goes out as 0xFFFF.
    if (g & 0x0200)
        out.U16(uint16_t(s.facing));
    if (g & 0x0004)
        out.U32(s.stateFlags);
    if (g & 0x0008) {
        out.U16(uint16_t(s.hitPoints));
        out.U16(uint16_t(s.maxHitPoints));
    }
    if (g & 0x0010)
        for (int16_t value : s.armour)
            out.U16(uint16_t(value));
    if (g & 0x0020) {
        out.U16(uint16_t(s.iconCountOverride >= 0 ? s.iconCountOverride : int(s.icons.size())));
        for (int32_t icon : s.icons)
            out.I32(icon);
    }
    if (g & 0x0040)
        for (uint8_t value : s.allegiance)
            out.U8(value);
    if (g & 0x0080) {
        out.U8(s.bonusFeedback);
        out.I32(s.hitPointBonus);
        for (uint8_t value : s.misc)
            out.U8(value);
    }
    if (g & 0x0400) {
        out.U8(uint8_t(s.areaLengthOverride >= 0 ? s.areaLengthOverride : int(s.area.size())));
        out.Bytes(s.area);
    }
    if (g & 0x0800)
        for (uint8_t value : s.spellStates)
            out.U8(value);
    // These two fields belong to no group, so even an empty mask yields 2 + 2 + 1 = 5 bytes.
    out.U16(uint16_t(s.stat60));
    out.U8(s.stat175);
    return out.Str();
}

std::string EquipmentPayloadRest(uint8_t selectedSlot, int16_t selectedAbility,
                                 const std::vector<EquipmentEntry>& entries, int countOverride)
{
    ByteWriter out;
    out.U16(uint16_t(countOverride >= 0 ? countOverride : int(entries.size())));
    out.U8(selectedSlot);
    out.U16(uint16_t(selectedAbility));
    for (const EquipmentEntry& e : entries) {
        out.U16(uint16_t(e.slot));
        // An entry takes 15 bytes plus its name, so a false name length also misplaces each later
        // entry for a reader.
        out.U8(uint8_t(e.nameLengthOverride >= 0 ? e.nameLengthOverride : int(e.name.size())));
        out.Bytes(e.name);
        for (uint16_t usage : e.usage)
            out.U16(usage);
        out.U16(e.expiry);
        out.U32(e.flags);
    }
    return out.Str();
}

} // namespace datakit
