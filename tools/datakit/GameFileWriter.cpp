/*
 * Builds area map (WED), ability and saved game images in memory. The WED and ability writers
 * append to a ByteWriter; the WED writer leaves zero offsets and patches them once the target's
 * position is known. The shorter WedFile overloads fill in plain doors or empty walls and pass on
 * to the last one. WriteGameFile instead gathers sections as separate byte strings, places them in
 * either order, then patches header and entry offsets, and applies the caller's overrides last.
 */
#include "tools/datakit/GameFileWriter.h"

#include "tools/datakit/ByteWriter.h"

#include <algorithm>

namespace datakit {

std::string SignedFile(const std::string& signature, const std::string& version, size_t bodySize)
{
    // Both texts are cut at four characters but not padded, so the body starts at byte 8 only when
    // each has at least four.
    return signature.substr(0, 4) + version.substr(0, 4) + std::string(bodySize, '\0');
}

WedOverlay UniformGround(uint16_t width, uint16_t height, const std::string& tileSet)
{
    WedOverlay ground{width, height, tileSet};
    // Entry i points at lookup slot i, and each slot holds tile 0, so the whole ground shows one
    // tile; 3 by 2 gives six entries and six slots. The cell count is taken in 16 bits and must
    // stay below 65,536.
    for (uint16_t i = 0; i < uint16_t(width * height); ++i) {
        WedTileEntry entry;
        entry.lookupStart = i;
        ground.entries.push_back(entry);
        ground.lookup.push_back(0);
    }
    return ground;
}

std::string WedFile(const std::vector<WedOverlay>& overlays, uint32_t doorCount)
{
    std::vector<WedDoor> doors(doorCount);
    // The name is the single byte of the door's index, which keeps the first 256 doors distinct;
    // door 0 gets one zero byte.
    for (uint32_t d = 0; d < doorCount; ++d)
        doors[d].name = std::string(1, char(d));
    return WedFile(overlays, doors);
}

std::string WedFile(const std::vector<WedOverlay>& overlays, const std::vector<WedDoor>& doors, bool withCellList)
{
    return WedFile(overlays, doors, WedWalls{}, withCellList);
}

std::string WedFile(const std::vector<WedOverlay>& overlays, const std::vector<WedDoor>& doors,
                    const WedWalls& walls, bool withCellList)
{
    ByteWriter w;
    w.Bytes("WED V1.3");
    w.U32(uint32_t(overlays.size()));
    w.U32(uint32_t(doors.size()));
    w.U32(0);  // overlays, patched
    w.U32(0);  // secondary header, patched
    w.U32(0);  // doors, patched
    w.U32(0);  // door tile cells, patched
    // The fixed header ends here at 32 bytes, and the 24-byte overlay records follow at once.
    w.PatchU32(16, uint32_t(w.Size()));
    std::vector<size_t> mapFields;
    for (const WedOverlay& o : overlays) {
        w.U16(o.width);
        w.U16(o.height);
        w.Fixed(o.tileSet, 8);
        w.U16(0);  // unique tile count
        w.U16(o.layerFlags);
        // Remembers where this overlay's two offsets sit, since its tile map comes only after all
        // the overlay records.
        mapFields.push_back(w.Size());
        w.U32(0);  // tile map, patched
        w.U32(0);  // tile lookup, patched
    }
    for (size_t k = 0; k < overlays.size(); ++k) {
        w.PatchU32(mapFields[k], uint32_t(w.Size()));
        const WedOverlay& o = overlays[k];
        // Without entries, each cell gets a 10-byte default whose lookup start is its own index.
        // The count comes from width times height here, but from the entry list otherwise.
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
        // One zero word stands in for an empty lookup, so the patched offset still has data behind
        // it.
        if (o.lookup.empty())
            w.U16(0);
        for (uint16_t tile : o.lookup)
            w.U16(tile);
    }
    w.PatchU32(24, uint32_t(w.Size()));
    std::vector<size_t> polygonFields;
    // Doors share one cell list, and each record holds its start in it: doors with 2 and 3 cells
    // start at 0 and 2. The cells must therefore be written in door order below.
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
    // Without the cell list only the header offset stays zero; the cells are still written, so
    // later positions do not change.
    if (withCellList)
        w.PatchU32(28, uint32_t(w.Size()));
    for (const WedDoor& d : doors)
        for (uint16_t cell : d.cells)
            w.U16(cell);
    w.U16(0);
    for (size_t k = 0; k < doors.size(); ++k) {
        const std::vector<uint8_t>* lists[2] = {&doors[k].openPolygons, &doors[k].closedPolygons};
        for (int which = 0; which < 2; ++which) {
            // The closed offset sits four bytes after the open one. Both are patched even for an
            // empty list, which then shares its position with whatever comes next. Each polygon
            // takes 18 bytes, with only its flags set.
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
    // With no walls, all four offsets point just past the 20-byte secondary header, at the single
    // word written after them.
    if (walls.polygons.empty() && walls.groups.empty()) {
        w.U32(0);
        for (int i = 0; i < 4; ++i)
            w.U32(uint32_t(second + 20));  // polygons, vertices, wall groups, polygon index
        w.U16(7);
        return w.Str();
    }
    w.U32(uint32_t(walls.polygons.size()));
    for (int i = 0; i < 4; ++i)
        w.U32(0);  // polygons, vertices, wall groups, polygon index: patched
    w.PatchU32(second + 4, uint32_t(w.Size()));
    uint32_t firstVertex = 0;
    for (const WedWallPolygon& p : walls.polygons) {
        // The bounds start inverted so that the first point sets all four. A polygon without
        // points keeps 0xFFFF as minimum and 0 as maximum.
        uint16_t minX = 0xFFFF, maxX = 0, minY = 0xFFFF, maxY = 0;
        for (const WedWallPoint& v : p.points) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        // Vertices of all polygons form one list, written below in the same order, so the start is
        // the running sum of earlier point counts.
        w.U32(firstVertex);
        w.U32(uint32_t(p.points.size()));
        w.U8(p.flags);
        w.U8(0);  // height
        w.U16(minX);
        w.U16(maxX);
        w.U16(minY);
        w.U16(maxY);
        firstVertex += uint32_t(p.points.size());
    }
    w.PatchU32(second + 8, uint32_t(w.Size()));
    for (const WedWallPolygon& p : walls.polygons)
        for (const WedWallPoint& v : p.points) {
            w.U16(v.x);
            w.U16(v.y);
        }
    w.PatchU32(second + 12, uint32_t(w.Size()));
    // Groups likewise index one flat list: sizes 2, 0 and 3 give the pairs (0, 2), (2, 0) and (2,
    // 3).
    uint16_t start = 0;
    for (const std::vector<uint16_t>& group : walls.groups) {
        w.U16(start);
        w.U16(uint16_t(group.size()));
        start = uint16_t(start + group.size());
    }
    w.PatchU32(second + 16, uint32_t(w.Size()));
    for (const std::vector<uint16_t>& group : walls.groups)
        for (uint16_t index : group)
            w.U16(index);
    return w.Str();
}

std::string AbilityFile(const std::string& signature, size_t abilitySize, const std::vector<AbilityRecord>& abilities,
                        uint16_t effectCount, uint16_t ownEffects)
{
    ByteWriter w;
    w.Bytes(signature.substr(0, 4) + "V1  ");
    w.Fixed("", 92);
    const uint32_t abilityOffset = 114;
    // Effects follow the abilities directly: two abilities of 56 bytes put them at 114 + 112 =
    // 226.
    const uint32_t effectOffset = uint32_t(abilityOffset + abilities.size() * abilitySize);
    w.U32(abilityOffset);                    // 100
    w.U16(uint16_t(abilities.size()));       // 104
    w.U32(effectOffset);                     // 106
    w.U16(0);                                // 110
    // Only stored in the header; the number of effect records written comes from effectCount.
    w.U16(ownEffects);                       // 112
    for (const AbilityRecord& a : abilities) {
        w.Fixed("", 30);
        w.U16(a.effectCount);
        w.U16(a.firstEffect);
        // The first 34 bytes are already written, so abilitySize must be at least 34 or this
        // unsigned subtraction wraps.
        w.Fixed("", abilitySize - 34);
    }
    for (uint16_t e = 0; e < effectCount; ++e) {
        // The record's index is its first field, which lets a reader's choice of effect be
        // recognised; the other 46 bytes are zero.
        w.U16(e);
        w.Fixed("", 46);
    }
    return w.Str();
}

} // namespace datakit

namespace datakit {

namespace {

std::string FixedText(const std::string& s, size_t width)
{
    std::string f = s.substr(0, width);
    f.resize(width, '\0');
    return f;
}

void Put(std::string& bytes, size_t at, uint32_t v, int width = 4)
{
    // Overwrites bytes in place, low byte first, and never grows the string, so at + width must
    // lie within it. A width of 2 keeps the low 16 bits: -1 is stored as FF FF.
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char(v >> (8 * i));
}

std::string Entry(const GameFileCreature& c)
{
    std::string e(352, '\0');
    Put(e, 0x00, c.flags, 2);
    Put(e, 0x02, uint16_t(c.portraitSlot), 2);
    // Only the data size is known here. The offset at 0x04 stays zero until patchData fills it in
    // after layout.
    Put(e, 0x08, uint32_t(c.data.size()));
    // FixedText returns exactly the width being replaced, which keeps the entry at 352 bytes and
    // later fields in place.
    e.replace(0x0C, 8, FixedText(c.resRef, 8));
    Put(e, 0x14, c.facing);
    e.replace(0x18, 8, FixedText(c.area, 8));
    Put(e, 0x20, c.x, 2);
    Put(e, 0x22, c.y, 2);
    e.replace(0xC0, 32, FixedText(c.name, 32));
    return e;
}

} // namespace

std::string WriteGameFile(const GameFileContent& content)
{
    std::string header(180, '\0');
    header.replace(0, 8, "GAME" + FixedText(content.version, 4));
    Put(header, 8, content.seconds);
    Put(header, 12, content.formationIndex, 2);
    for (int i = 0; i < 5; ++i)
        Put(header, 14 + 2 * size_t(i), uint16_t(content.formations[i]), 2);
    Put(header, 24, content.gold);
    Put(header, 28, content.visibleSlot, 2);
    Put(header, 30, content.weather, 2);
    header.replace(64, 8, FixedText(content.currentArea, 8));
    Put(header, 84, uint32_t(content.reputation));
    header.replace(88, 8, FixedText(content.masterArea, 8));
    Put(header, 96, content.flags);
    Put(header, 100, content.campaignKind);
    Put(header, 116, content.realTime);
    Put(header, 128, content.zoom);
    header.replace(140, 8, FixedText(content.worldMap, 8));
    header.replace(148, 8, FixedText(content.campaign, 8));
    Put(header, 156, uint32_t(content.scriptPartySlot));
    header.replace(132, 8, FixedText(content.destinationArea, 8));
    header.replace(160, 20, FixedText(content.destinationEntrance, 20));

    // Each section as bytes; offsets inside (creature data, pool names) are
    // patched once the section's place is known.
    struct Section {
        // Header positions that receive this section's place and count. Zero means there is none
        // to patch; a section with both zero belongs to the one before it.
        size_t offsetAt;
        size_t countAt;
        uint32_t count;
        std::string bytes;
    };
    std::vector<Section> sections;
    auto entries = [&](const std::vector<GameFileCreature>& list, size_t offsetAt, size_t countAt) {
        Section s{offsetAt, countAt, uint32_t(list.size()), {}};
        for (const GameFileCreature& c : list)
            s.bytes += Entry(c);
        sections.push_back(s);
        // The creature data follows its entries (offsets patched below).
        Section data{0, 0, 0, {}};
        for (const GameFileCreature& c : list)
            data.bytes += c.data;
        // Both sections are pushed even for an empty list, because patchData relies on the fixed
        // indices 0 to 3.
        sections.push_back(data);
    };
    entries(content.party, 32, 36);
    entries(content.globals, 48, 52);
    Section variables{56, 60, uint32_t(content.variables.size()), {}};
    for (const auto& [name, value] : content.variables) {
        std::string v(84, '\0');
        v.replace(0, 32, FixedText(name, 32));
        Put(v, 40, uint32_t(value));
        variables.bytes += v;
    }
    // Left out when empty, so its header offset and count both stay zero, unlike the journal,
    // which gets an offset even with no entries.
    if (!content.variables.empty())
        sections.push_back(variables);
    Section journal{80, 76, uint32_t(content.journal.size()), {}};
    for (const GameFileJournalEntry& j : content.journal) {
        std::string v(12, '\0');
        Put(v, 0, j.strref);
        Put(v, 4, j.time);
        v[8] = char(j.chapter);
        for (int i = 0; i < 3; ++i)
            v[9 + size_t(i)] = char(j.states[i]);
        journal.bytes += v;
    }
    sections.push_back(journal);
    if (content.familiarBlock) {
        Section block{104, 0, 0, std::string(400, '\0')};
        for (size_t a = 0; a < content.defaultFamiliars.size() && a < 9; ++a)
            block.bytes.replace(8 * a, 8, FixedText(content.defaultFamiliars[a], 8));
        Section pool{0, 0, 0, {}};
        // The pool holds names sorted by alignment, then rank, and the block holds the 81 counts
        // in the same order. Alignment 2 with rank 3 is counted at 76 + 72 + 12 = 160. A familiar
        // with either value outside 0 to 8 matches no pair and is not written.
        for (int a = 0; a < 9; ++a)
            for (int r = 0; r < 9; ++r) {
                uint32_t count = 0;
                for (const GameFileFamiliar& f : content.familiarPool)
                    if (f.alignment == a && f.rank == r) {
                        pool.bytes += FixedText(f.name, 8);
                        ++count;
                    }
                Put(block.bytes, 76 + 36 * size_t(a) + 4 * size_t(r), count);
            }
        sections.push_back(block);
        sections.push_back(pool);
    }
    auto locations = [&](const std::vector<GameFileLocation>& list, size_t offsetAt, size_t countAt) {
        Section s{offsetAt, countAt, uint32_t(list.size()), {}};
        for (const GameFileLocation& l : list) {
            std::string v = FixedText(l.area, 8) + std::string(4, '\0');
            Put(v, 8, l.x, 2);
            Put(v, 10, l.y, 2);
            s.bytes += v;
        }
        sections.push_back(s);
    };
    locations(content.locations, 108, 112);
    locations(content.locations2, 120, 124);

    // Lay the sections out; the creature data sections follow their
    // entries, the pool names their block, in either order.
    std::vector<size_t> order(sections.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (content.reversedSections) {
        // Keep each entry list with its data and the block with its names.
        std::vector<std::vector<size_t>> groups;
        for (size_t i = 0; i < sections.size(); ++i) {
            // The test on i ensures that a group exists before back() is used.
            const bool follower = sections[i].offsetAt == 0 && sections[i].countAt == 0 && i > 0;
            if (follower)
                groups.back().push_back(i);
            else
                groups.push_back({i});
        }
        order.clear();
        // Groups are reversed but their members are not: party 0 and 1, globals 2 and 3, then 4, 5
        // and 6 become 6, 5, 4, 2, 3, 0, 1.
        for (auto g = groups.rbegin(); g != groups.rend(); ++g)
            order.insert(order.end(), g->begin(), g->end());
    }
    // Indexed by section number, not by layout order, so the patches below work the same for both
    // orders.
    std::vector<size_t> placed(sections.size());
    std::string file = header;
    for (size_t i : order) {
        placed[i] = file.size();
        file += sections[i].bytes;
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        if (s.offsetAt)
            Put(file, s.offsetAt, uint32_t(placed[i]));
        if (s.countAt)
            Put(file, s.countAt, s.count);
    }
    // Creature data offsets (entry lists are sections 0 and 2, their data
    // 1 and 3); the pool names of the familiar block.
    auto patchData = [&](const std::vector<GameFileCreature>& list, size_t entriesIndex) {
        size_t at = placed[entriesIndex + 1];
        for (size_t i = 0; i < list.size(); ++i) {
            // An entry without data keeps offset zero, as it names a resource instead. Data sizes
            // of 100, 0 and 50 put the third creature's data at the start plus 100.
            if (!list[i].data.empty())
                Put(file, placed[entriesIndex] + 352 * i + 4, uint32_t(at));
            at += list[i].data.size();
        }
    };
    patchData(content.party, 0);
    patchData(content.globals, 2);
    // The block is found by its header position because its index shifts when there are no
    // variables; its pool is the next section.
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i].offsetAt == 104)
            Put(file, placed[i] + 72, uint32_t(placed[i + 1]));

    // Applied after all the real values so that they win. Each writes four bytes and must lie
    // within the file.
    for (const auto& [at, value] : content.headerOverrides)
        Put(file, at, value);
    for (const auto& [where, value] : content.entryOverrides) {
        const size_t index = where.first;
        // One index runs through the party and then the globals: with two party members, index 3
        // is the second global. The second part of the key is the byte offset inside that entry.
        const bool party = index < content.party.size();
        const size_t first = party ? placed[0] : placed[2];
        const size_t entry = first + 352 * (party ? index : index - content.party.size());
        Put(file, entry + where.second, value);
    }
    return file;
}

} // namespace datakit
