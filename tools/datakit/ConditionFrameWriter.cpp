/*
 * Serialises message payloads field by field, little-endian and without padding between fields.
 * Variable-length parts come behind their length, so everything after them shifts with it. A
 * negative override means the real length; zero or more replaces the number but leaves the data as
 * it is.
 */
#include "tools/datakit/ConditionFrameWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string AddEffectPayloadRest(const AddEffectFields& e)
{
    ByteWriter w;
    w.U16(e.opcode);
    w.U8(e.targetType);
    w.U8(e.power);
    w.I32(e.param1);
    w.I32(e.param2);
    w.U16(e.timing);
    w.U32(e.duration);
    w.U8(e.probability1);
    w.U8(e.probability2);
    // The length is byte 20 of the payload, and 73 fixed bytes follow the resource, so an empty
    // resource gives 94 bytes in all.
    w.U8(uint8_t(e.resourceLengthOverride >= 0 ? e.resourceLengthOverride : int(e.resource.size())));
    w.Bytes(e.resource);
    w.I32(e.dice1);
    w.I32(e.dice2);
    w.U32(e.saveType);
    w.I32(e.saveBonus);
    w.U32(e.special);
    w.I32(e.school);
    w.U32(e.flags);
    w.I32(e.param3);
    w.U16(e.projectile);
    w.U8(e.casterLevel);
    w.U8(e.secondaryType);
    w.Fixed(e.sourceResource, 8);
    w.I32(e.sourceType);
    w.U8(e.addFlag);
    w.I32(e.sourceX);
    w.I32(e.sourceY);
    w.U32(e.source.player);
    w.U32(e.source.remote);
    w.I32(e.targetX);
    w.I32(e.targetY);
    return w.Str();
}

std::string ColorUpdatePayloadRest(const std::vector<std::pair<uint8_t, uint8_t>>& ranges,
                                   const std::vector<ColorEffectFields>& effects, int rangeBytesOverride,
                                   int effectBytesOverride)
{
    ByteWriter w;
    // Both counts are in bytes, not entries: 3 ranges give 6 and 2 effects give 24.
    w.I32(rangeBytesOverride >= 0 ? rangeBytesOverride : int32_t(2 * ranges.size()));
    for (const auto& range : ranges) {
        w.U8(range.first);
        w.U8(range.second);
    }
    w.I32(effectBytesOverride >= 0 ? effectBytesOverride : int32_t(12 * effects.size()));
    for (const ColorEffectFields& effect : effects) {
        w.U8(effect.kind);
        w.U8(effect.location);
        w.U8(effect.reserved[0]);
        w.U8(effect.reserved[1]);
        w.U32(effect.color);
        w.U32(effect.rate);
    }
    return w.Str();
}

std::string ShortNamePayloadRest(const std::string& name, int lengthOverride)
{
    ByteWriter w;
    // The length is one byte here but two in FireSpellPayloadRest, so a name can be described up
    // to 255 bytes.
    w.U8(uint8_t(lengthOverride >= 0 ? lengthOverride : int(name.size())));
    w.Bytes(name);
    return w.Str();
}

std::string FireSpellPayloadRest(const std::string& spell, const ObjectReference& spellTarget, int lengthOverride)
{
    ByteWriter w;
    w.U16(uint16_t(lengthOverride >= 0 ? lengthOverride : int(spell.size())));
    w.Bytes(spell);
    w.U32(spellTarget.player);
    w.U32(spellTarget.remote);
    return w.Str();
}

} // namespace datakit
