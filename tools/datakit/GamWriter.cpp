#include "tools/datakit/GamWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {
namespace {

constexpr uint32_t kHeaderSize = 180, kEntrySize = 352, kVariableSize = 84, kFamiliarSize = 400;

void Entry(ByteWriter& w, const GamCreature& c, uint32_t dataOffset)
{
    const size_t start = w.Size();
    w.U16(c.flags);
    w.U16(c.portraitSlot);
    w.U32(c.creatureData.empty() ? 0 : dataOffset);
    w.U32(uint32_t(c.creatureData.size()));
    std::string name = c.resRef;
    if (!c.creatureData.empty() && !name.empty())
        name[0] = '*';
    w.Fixed(name, 8);
    w.U32(0);
    w.Fixed(c.area, 8);
    w.U16(uint16_t(c.x));
    w.U16(uint16_t(c.y));
    w.U32(0);  // the area's view
    w.U16(c.facing);
    w.U16(0);  // modal state
    // Counters, quick slots, name and statistics head: all zero but the
    // quick slots, which hold "none" (0xFFFF).
    w.Fixed("", 96);
    for (int i = 0; i < 4; ++i)
        w.U16(0xFFFF);
    w.Fixed("", 8 + 24);
    for (int i = 0; i < 3; ++i)
        w.U16(0xFFFF);
    w.Fixed("", 6);
    w.Fixed("", kEntrySize - (w.Size() - start));
}

} // namespace

std::string WriteGamFile(const GamFile& file)
{
    const uint32_t partyOffset = kHeaderSize;
    uint32_t at = partyOffset + kEntrySize * uint32_t(file.party.size());
    std::vector<uint32_t> partyData;
    for (const GamCreature& c : file.party) {
        partyData.push_back(at);
        at += uint32_t(c.creatureData.size());
    }
    const uint32_t globalsOffset = at;
    at += kEntrySize * uint32_t(file.globals.size());
    std::vector<uint32_t> globalData;
    for (const GamCreature& c : file.globals) {
        globalData.push_back(at);
        at += uint32_t(c.creatureData.size());
    }
    const uint32_t variablesOffset = at;
    at += kVariableSize * uint32_t(file.variables.size());
    const uint32_t familiarOffset = at;
    at += kFamiliarSize;

    ByteWriter w;
    w.Bytes("GAME");
    w.Fixed(file.version, 4);
    w.U32(file.gameSeconds);
    w.Fixed("", 12);             // formation button and formations
    w.U32(file.gold);
    w.U16(0);                    // visible character slot
    w.U16(0);                    // weather
    w.U32(partyOffset);
    w.U32(uint32_t(file.party.size()));
    w.Fixed("", 8);
    w.U32(globalsOffset);
    w.U32(uint32_t(file.globals.size()));
    w.U32(file.variables.empty() ? 0 : variablesOffset);
    w.U32(uint32_t(file.variables.size()));
    w.Fixed(file.currentArea, 8);
    w.I32(-1);                   // current area value
    w.U32(0);                    // journal count
    w.U32(at);                   // journal offset (no entries)
    w.I32(file.reputation);
    w.Fixed(file.masterArea, 8);
    w.U32(0);                    // flags
    w.U32(0);                    // campaign kind
    w.U32(familiarOffset);
    w.U32(at);                   // saved locations: none
    w.U32(0);
    w.U32(0);                    // real time
    w.U32(at);
    w.U32(0);
    w.U32(100);                  // zoom percent
    w.Fixed("", 8);              // journey destination
    w.Fixed(file.worldMap, 8);
    w.Fixed("", 8);              // campaign
    w.U32(0);                    // script party slot
    w.Fixed("", 20);             // destination entrance

    for (size_t i = 0; i < file.party.size(); ++i)
        Entry(w, file.party[i], partyData[i]);
    for (const GamCreature& c : file.party)
        w.Bytes(c.creatureData);
    for (size_t i = 0; i < file.globals.size(); ++i)
        Entry(w, file.globals[i], globalData[i]);
    for (const GamCreature& c : file.globals)
        w.Bytes(c.creatureData);
    for (const GamVariable& v : file.variables) {
        const size_t start = w.Size();
        w.Fixed(v.name, 32);
        w.Fixed("", 8);
        w.I32(v.value);
        w.Fixed("", kVariableSize - (w.Size() - start));
    }
    // Familiar block: no default names, the pool offset just past the block,
    // no pooled names.
    w.Fixed("", 72);
    w.U32(familiarOffset + kFamiliarSize);
    w.Fixed("", kFamiliarSize - 76);
    return w.Str();
}

} // namespace datakit
