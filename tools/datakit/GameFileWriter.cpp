#include "tools/datakit/GameFileWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string SignedFile(const std::string& signature, const std::string& version, size_t bodySize)
{
    return signature.substr(0, 4) + version.substr(0, 4) + std::string(bodySize, '\0');
}

std::string WedFile(const std::vector<WedOverlay>& overlays, uint32_t doorCount)
{
    std::vector<WedDoor> doors(doorCount);
    for (uint32_t d = 0; d < doorCount; ++d)
        doors[d].name = std::string(1, char(d));
    return WedFile(overlays, doors);
}

std::string WedFile(const std::vector<WedOverlay>& overlays, const std::vector<WedDoor>& doors, bool withCellList)
{
    ByteWriter w;
    w.Bytes("WED V1.3");
    w.U32(uint32_t(overlays.size()));
    w.U32(uint32_t(doors.size()));
    w.U32(0);  // overlays, patched
    w.U32(0);  // secondary header, patched
    w.U32(0);  // doors, patched
    w.U32(0);  // door tile cells, patched
    w.PatchU32(16, uint32_t(w.Size()));
    std::vector<size_t> mapFields;
    for (const WedOverlay& o : overlays) {
        w.U16(o.width);
        w.U16(o.height);
        w.Fixed(o.tileSet, 8);
        w.U16(0);  // unique tile count
        w.U16(o.layerFlags);
        mapFields.push_back(w.Size());
        w.U32(0);  // tile map, patched
        w.U32(0);  // tile lookup, patched
    }
    for (size_t k = 0; k < overlays.size(); ++k) {
        w.PatchU32(mapFields[k], uint32_t(w.Size()));
        const WedOverlay& o = overlays[k];
        if (o.entries.empty()) {
            for (uint32_t i = 0; i < uint32_t(o.width) * o.height; ++i) {
                w.U16(uint16_t(i));
                w.Fixed("", 8);
            }
        }
        for (const WedTileEntry& e : o.entries) {
            w.U16(e.lookupStart);
            w.U16(e.tileCount);
            w.U16(uint16_t(e.secondary));
            w.U8(e.overlayMask);
            w.U8(e.animationDivisor);
            w.U16(e.stateFlags);
        }
        w.PatchU32(mapFields[k] + 4, uint32_t(w.Size()));
        if (o.lookup.empty())
            w.U16(0);
        for (uint16_t tile : o.lookup)
            w.U16(tile);
    }
    w.PatchU32(24, uint32_t(w.Size()));
    std::vector<size_t> polygonFields;
    uint16_t firstCell = 0;
    for (const WedDoor& d : doors) {
        w.Fixed(d.name, 8);
        w.U16(0);
        w.U16(firstCell);
        w.U16(uint16_t(d.cells.size()));
        w.U16(uint16_t(d.openPolygons.size()));
        w.U16(uint16_t(d.closedPolygons.size()));
        polygonFields.push_back(w.Size());
        w.U32(0);  // open polygons, patched
        w.U32(0);  // closed polygons, patched
        firstCell = uint16_t(firstCell + d.cells.size());
    }
    if (withCellList)
        w.PatchU32(28, uint32_t(w.Size()));
    for (const WedDoor& d : doors)
        for (uint16_t cell : d.cells)
            w.U16(cell);
    w.U16(0);
    for (size_t k = 0; k < doors.size(); ++k) {
        const std::vector<uint8_t>* lists[2] = {&doors[k].openPolygons, &doors[k].closedPolygons};
        for (int which = 0; which < 2; ++which) {
            w.PatchU32(polygonFields[k] + 4 * which, uint32_t(w.Size()));
            for (uint8_t flags : *lists[which]) {
                w.Fixed("", 8);
                w.U8(flags);
                w.Fixed("", 9);
            }
        }
    }
    const size_t second = w.Size();
    w.PatchU32(20, uint32_t(second));
    w.U32(0);
    for (int i = 0; i < 4; ++i)
        w.U32(uint32_t(second + 20));  // polygons, vertices, wall groups, polygon index
    w.U16(7);
    return w.Str();
}

std::string AbilityFile(const std::string& signature, size_t abilitySize, const std::vector<AbilityRecord>& abilities,
                        uint16_t effectCount, uint16_t ownEffects)
{
    ByteWriter w;
    w.Bytes(signature.substr(0, 4) + "V1  ");
    w.Fixed("", 92);
    const uint32_t abilityOffset = 114;
    const uint32_t effectOffset = uint32_t(abilityOffset + abilities.size() * abilitySize);
    w.U32(abilityOffset);                    // 100
    w.U16(uint16_t(abilities.size()));       // 104
    w.U32(effectOffset);                     // 106
    w.U16(0);                                // 110
    w.U16(ownEffects);                       // 112
    for (const AbilityRecord& a : abilities) {
        w.Fixed("", 30);
        w.U16(a.effectCount);
        w.U16(a.firstEffect);
        w.Fixed("", abilitySize - 34);
    }
    for (uint16_t e = 0; e < effectCount; ++e) {
        w.U16(e);
        w.Fixed("", 46);
    }
    return w.Str();
}

} // namespace datakit
