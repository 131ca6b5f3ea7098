/*
 * Builds an effect record by setting each field at a fixed offset in a 264-byte AreaRecord, then
 * offers two ways to wrap one. EffectFile puts the fixed signature and version before a complete
 * record, while EffectFileRaw joins a forced 8-byte header to a body of any length.
 */
#include "tools/datakit/EffectFileWriter.h"

#include "tools/datakit/AreaFileWriter.h"

namespace datakit {

std::string EffectRecord264(const EffectFileData& e)
{
    // The fields below leave no gap: the last one starts at 0xCC, which is 204, and its 60 bytes
    // end at 264.
    AreaRecord r(264);
    r.Text(0x00, e.tags, 8);
    r.U32(0x08, e.opcode).U32(0x0C, e.targetType).U32(0x10, e.power).U32(0x14, e.param1).U32(0x18, e.param2);
    r.U32(0x1C, e.timing).U32(0x20, e.duration).U16(0x24, e.probabilityHigh).U16(0x26, e.probabilityLow);
    r.Text(0x28, e.resource, 8).U32(0x30, e.diceCount).U32(0x34, e.diceSize).U32(0x38, e.saveType);
    r.I32(0x3C, e.saveBonus).U32(0x40, e.special).U32(0x44, e.school).U32(0x48, e.areaHitKind);
    r.U32(0x4C, e.minLevel).U32(0x50, e.maxLevel).U32(0x54, e.flags);
    r.U32(0x58, e.param3).U32(0x5C, e.param4).U32(0x60, e.param5).U32(0x64, e.timeApplied);
    r.Text(0x68, e.resource2, 8).Text(0x70, e.resource3, 8);
    r.I32(0x78, e.sourceX).I32(0x7C, e.sourceY).I32(0x80, e.targetX).I32(0x84, e.targetY);
    r.U32(0x88, e.sourceType).Text(0x8C, e.sourceResource, 8).U32(0x94, e.sourceFlags);
    r.U32(0x98, e.projectileType).I32(0x9C, e.sourceSlot).Text(0xA0, e.variableName, 32);
    r.U32(0xC0, e.casterLevel).U32(0xC4, e.firstCall).U32(0xC8, e.secondaryType).Text(0xCC, e.reserved, 60);
    return r.Bytes();
}

std::string EffectFile(const EffectFileData& effect)
{
    return "EFF V2.0" + EffectRecord264(effect);
}

std::string EffectFileRaw(const std::string& header, const std::string& body)
{
    // A header of "EFF" gains five zero bytes here.
    std::string head = header.substr(0, 8);
    head.resize(8, '\0');
    return head + body;
}

} // namespace datakit
