#include "tools/datakit/EffectFileWriter.h"

#include "tools/datakit/AreaFileWriter.h"

namespace datakit {

std::string EffectRecord264(const EffectFileData& e)
{
    AreaRecord r(264);
    r.U32(0x08, e.opcode).U32(0x0C, e.targetType).U32(0x10, e.power).U32(0x14, e.param1).U32(0x18, e.param2);
    r.U32(0x1C, e.timing).U32(0x20, e.duration).U16(0x24, 100).Text(0x28, e.resource, 8);
    r.Text(0x68, e.resource2, 8);
    r.I32(0x78, e.sourceX).I32(0x7C, e.sourceY).I32(0x80, e.targetX).I32(0x84, e.targetY);
    r.Text(0x8C, e.sourceResource, 8).I32(0x9C, -1).U32(0xC4, 1);
    return r.Bytes();
}

std::string EffectFile(const EffectFileData& effect)
{
    return "EFF V2.0" + EffectRecord264(effect);
}

} // namespace datakit
