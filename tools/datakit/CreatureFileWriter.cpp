/*
 * Serialises a creature into a fixed-size header followed by its tables: known spells,
 * memorization levels, memorized spells, item slots, items and effects. The offsets are computed
 * before anything is written, so the header can go out in one pass, and the tables must then be
 * appended in the order assumed there. Optional offsets and counts change what the header claims,
 * while the tables stay where they are.
 */
#include "tools/datakit/CreatureFileWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

namespace {

// Must equal the bytes written before the first table. The offsets start from this constant, not
// from the writer's position, so adding or resizing a header field means changing it too.
constexpr uint32_t kHeaderSize = 0x2D4;

// Appends one effect in the short 48-byte or the long 264-byte form. A supplied record replaces
// the long form entirely and is ignored for the short one. Both forms are measured from start,
// because earlier data is already in the writer.
void WriteEffect(ByteWriter& w, const CreatureEffect& e, const std::optional<EffectFileData>& record, bool full)
{
    const size_t start = w.Size();
    if (!full) {
        w.U16(e.opcode);
        w.U8(e.target);
        w.U8(e.power);
        w.I32(e.param1);
        w.I32(e.param2);
        w.U8(e.timing);
        w.U8(0); // dispel/resistance
        w.U32(e.duration);
        w.U8(100); // probability 1
        w.U8(0);   // probability 2
        w.Fixed(e.resource, 8);
        // The fields above take 28 bytes, so 20 zero bytes complete the record.
        while (w.Size() < start + 48)
            w.U8(0);
        return;
    }
    if (record) {
        w.Bytes(EffectRecord264(*record));
        return;
    }
    w.Fixed("", 8); // the long record opens with eight bytes before its opcode
    w.U32(e.opcode);
    w.U32(e.target);
    w.U32(e.power);
    w.I32(e.param1);
    w.I32(e.param2);
    w.U16(e.timing);
    w.U16(0);
    w.U32(e.duration);
    w.U16(100);
    w.U16(0);
    w.Fixed(e.resource, 8);
    // Here the fields take 48 bytes including the opening eight, leaving 216 to fill.
    while (w.Size() < start + 264)
        w.U8(0);
}

} // namespace

std::string WriteCreatureFile(const CreatureFile& c)
{
    // Table positions, in the order they follow the header.
    const uint32_t knownAt = kHeaderSize;
    // With 2 known spells, 1 level, 3 memorized spells and no items, the tables start at 724, 748,
    // 764, 800, 880 and 880. An empty table takes no room, so it shares its offset with the next
    // one. The multipliers are the record sizes written further down and must change with them.
    const uint32_t levelsAt = knownAt + uint32_t(c.knownSpells.size()) * 12;
    const uint32_t memorizedAt = levelsAt + uint32_t(c.memorizationLevels.size()) * 16;
    const uint32_t slotsAt = memorizedAt + uint32_t(c.memorizedSpells.size()) * 12;
    // The slot table has a fixed size, 40 values of 16 bits, so the header gives its offset but no
    // count.
    const uint32_t itemsAt = slotsAt + 80;
    const uint32_t effectsAt = itemsAt + uint32_t(c.items.size()) * 20;

    ByteWriter w;
    w.Fixed(c.signature, 4);
    w.Fixed(c.version, 4);
    w.U32(c.name);
    w.U32(c.apparentName);
    w.U32(c.flags);
    w.U32(c.xpValue);
    w.U32(c.xp);
    w.U32(c.gold);
    w.U32(c.state);
    w.U16(uint16_t(c.hitPoints));
    w.U16(uint16_t(c.maxHitPoints));
    w.U32(c.animation);
    for (uint8_t v : c.colors)
        w.U8(v);
    w.U8(c.effectVersion);
    w.Fixed(c.portraitSmall, 8);
    w.Fixed(c.portraitLarge, 8);
    w.U8(c.reputation);
    w.U8(c.hideInShadows);
    w.U16(uint16_t(c.naturalArmorClass));
    for (int16_t v : c.armorClass)
        w.U16(uint16_t(v));
    w.U8(uint8_t(c.thac0));
    w.U8(c.attacks);
    for (uint8_t v : c.saves)
        w.U8(v);
    for (int8_t v : c.resistances)
        w.U8(uint8_t(v));
    for (uint8_t v : c.detectAndTraps)
        w.U8(v);
    for (uint8_t v : c.skills)
        w.U8(v);
    w.U8(uint8_t(c.luck));
    for (uint8_t v : c.kept006E)
        w.U8(v);
    w.U8(c.nightmareMarker);
    w.U8(c.translucency);
    for (uint8_t v : c.kept007F)
        w.U8(v);
    w.U8(c.tracking);
    for (uint8_t v : c.kept0084)
        w.U8(v);
    for (uint32_t v : c.speech)
        w.U32(v);
    for (uint8_t v : c.levels)
        w.U8(v);
    w.U8(c.sex);
    for (uint8_t v : {c.str, c.strExtra, c.intel, c.wis, c.dex, c.con, c.cha, c.morale, c.moraleBreak, c.racialEnemy})
        w.U8(v);
    w.U16(c.moraleRecovery);
    // The high half goes first, unlike in U32: 0x40010002 is stored as the bytes 01 40 02 00.
    w.U16(uint16_t(c.kit >> 16));
    w.U16(uint16_t(c.kit));
    for (const std::string& s : c.scripts)
        w.Fixed(s, 8);
    for (uint8_t v : {c.ea, c.general, c.race, c.klass, c.specific, c.gender})
        w.U8(v);
    for (uint8_t v : c.specialCase)
        w.U8(v);
    w.U8(c.alignment);
    w.U32(0);
    w.Fixed(c.scriptName, 32);
    w.U32(c.knownSpellsOffset.value_or(knownAt));
    w.U32(uint32_t(c.knownSpells.size()));
    w.U32(c.levelsOffset.value_or(levelsAt));
    w.U32(uint32_t(c.memorizationLevels.size()));
    w.U32(c.memorizedOffset.value_or(memorizedAt));
    w.U32(c.memorizedCount.value_or(uint32_t(c.memorizedSpells.size())));
    w.U32(c.slotsOffset.value_or(slotsAt));
    w.U32(c.itemsOffset.value_or(itemsAt));
    w.U32(uint32_t(c.items.size()));
    w.U32(c.effectsOffset.value_or(effectsAt));
    w.U32(c.effectsCount.value_or(uint32_t(c.effects.size())));
    w.Fixed(c.dialog, 8);

    for (const CreatureKnownSpell& s : c.knownSpells) {
        w.Fixed(s.name, 8);
        w.U16(s.level);
        w.U16(s.type);
    }
    for (const CreatureMemorizationLevel& l : c.memorizationLevels) {
        w.U16(l.level);
        w.U16(l.slots);
        w.U16(l.slotsAfterEffects);
        w.U16(l.type);
        // The first index and count are the caller's; they are not derived from memorizedSpells.
        w.U32(l.first);
        w.U32(l.count);
    }
    for (const CreatureMemorizedSpell& s : c.memorizedSpells) {
        w.Fixed(s.name, 8);
        w.U32(s.flags);
    }
    for (uint16_t v : c.slots)
        w.U16(v);
    for (const CreatureItem& i : c.items) {
        w.Fixed(i.name, 8);
        w.U16(i.expiry);
        for (uint16_t u : i.usage)
            w.U16(u);
        w.U32(i.flags);
    }
    // Records pair with effects by index and may be fewer; an effect without one is built from its
    // own fields. The effect version in the header selects one form for the whole table, so short
    // and long records are not mixed.
    for (size_t i = 0; i < c.effects.size(); ++i)
        WriteEffect(w, c.effects[i], i < c.effectRecords.size() ? c.effectRecords[i] : std::nullopt,
                    c.effectVersion != 0);
    return w.Str();
}

} // namespace datakit
