/*
 * Builds item and spell files as byte strings. Both builders start from a zeroed 114-byte header,
 * store fields at fixed offsets, then pass the buffer to AppendTables, which adds the ability and
 * effect tables and fills in their offsets and counts. The header must have its full size before
 * that call, because the ability table's offset is taken from the buffer's current length. The
 * Patch helpers overwrite bytes that must already exist, and numbers go low byte first.
 */
#include "tools/datakit/ItemFileWriter.h"

#include "tools/datakit/ByteWriter.h"

#include <algorithm>

namespace datakit {

namespace {

constexpr uint32_t kHeaderSize = 114;

void PatchU16(std::string& bytes, size_t at, uint16_t v)
{
    bytes[at] = char(v);
    bytes[at + 1] = char(v >> 8);
}

void PatchU32(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(v >> (8 * i));
}

// A longer name is cut to eight bytes and a shorter one is padded with zeros, so a name of exactly
// eight characters has no terminator.
void PatchName(std::string& bytes, size_t at, const std::string& name)
{
    for (size_t i = 0; i < 8; ++i)
        bytes[at + i] = i < name.size() ? name[i] : '\0';
}

// The shared tail: abilities (each with its effect count at 0x1E and first
// index at 0x20), then the own effects and the abilities' effects.
template <class Ability>
void AppendTables(std::string& bytes, size_t abilitySize, const std::vector<Ability>& abilities,
                  const std::vector<EffectRecord>& ownEffects, void (*fill)(std::string&, size_t, const Ability&))
{
    const uint32_t abilityOffset = uint32_t(bytes.size());
    // Computed before the abilities are appended, so abilitySize must match the bytes added per
    // ability. An item with two abilities has its effects at 114 + 2 * 56 = 226.
    const uint32_t effectOffset = uint32_t(abilityOffset + abilities.size() * abilitySize);
    PatchU32(bytes, 0x64, abilityOffset);
    PatchU16(bytes, 0x68, uint16_t(abilities.size()));
    PatchU32(bytes, 0x6A, effectOffset);
    PatchU16(bytes, 0x70, uint16_t(ownEffects.size()));
    // Indices count records in the shared effect table, where the file's own effects come first.
    // With two own effects and abilities holding three and one, the abilities start at 2 and 5.
    // The loops that append the records must keep this same order, or abilities would point at the
    // wrong effects.
    size_t first = ownEffects.size();
    for (const Ability& ability : abilities) {
        const size_t at = bytes.size();
        // Growing the string can move its storage, so the record is addressed by offset. Bytes
        // that no field sets stay zero.
        bytes.append(abilitySize, '\0');
        bytes[at] = char(ability.type);
        PatchU16(bytes, at + 0x1E, uint16_t(ability.effects.size()));
        PatchU16(bytes, at + 0x20, uint16_t(first));
        // Runs after the type, effect count and first index are stored, so a fill function must
        // leave bytes 0x1E to 0x21 alone.
        fill(bytes, at, ability);
        first += ability.effects.size();
    }
    for (const EffectRecord& effect : ownEffects)
        bytes += EffectRecordBytes(effect);
    for (const Ability& ability : abilities)
        for (const EffectRecord& effect : ability.effects)
            bytes += EffectRecordBytes(effect);
}

void FillItemAbility(std::string& bytes, size_t at, const ItemAbilityRecord& ability)
{
    bytes[at + 1] = char(ability.typeHigh);
    bytes[at + 2] = char(ability.location);
    // The replaced range and the replacement have the same length, so the buffer keeps its size. A
    // three-character icon overwrites three bytes and leaves the other five zero.
    bytes.replace(at + 4, std::min<size_t>(ability.icon.size(), 8), ability.icon.substr(0, 8));
    bytes[at + 0x0C] = char(ability.targetType);
    bytes[at + 0x0D] = char(ability.targetCount);
    bytes[at + 0x10] = char(ability.launcherKind);
    bytes[at + 0x03] = char(ability.altDiceSides);
    bytes[at + 0x11] = char(ability.altDiceCount);
    bytes[at + 0x13] = char(ability.altDamageBonus);
    PatchU16(bytes, at + 0x14, uint16_t(ability.toHitBonus));
    bytes[at + 0x16] = char(ability.diceSides);
    bytes[at + 0x18] = char(ability.diceCount);
    PatchU16(bytes, at + 0x1A, uint16_t(ability.damageBonus));
    bytes[at + 0x17] = char(ability.school);
    bytes[at + 0x19] = char(ability.secondaryType);
    PatchU16(bytes, at + 0x0E, ability.range);
    PatchU16(bytes, at + 0x1C, ability.damageType);
    PatchU16(bytes, at + 0x22, ability.charges);
    PatchU16(bytes, at + 0x24, ability.depletion);
    PatchU32(bytes, at + 0x26, ability.flags);
    bytes[at + 0x12] = char(ability.speed);
    PatchU16(bytes, at + 0x2A, ability.projectile);
    for (size_t i = 0; i < 6; ++i)
        PatchU16(bytes, at + 0x2C + 2 * i, ability.animation[i]);
}

void FillSpellAbility(std::string& bytes, size_t at, const SpellAbilityRecord& ability)
{
    bytes.replace(at + 4, std::min<size_t>(ability.icon.size(), 8), ability.icon.substr(0, 8));
    PatchU16(bytes, at + 0x02, ability.location);
    PatchU16(bytes, at + 0x10, ability.minLevel);
    bytes[at + 0x0C] = char(ability.targetType);
    bytes[at + 0x0D] = char(ability.targetCount);
    PatchU16(bytes, at + 0x0E, ability.range);
    PatchU16(bytes, at + 0x12, ability.castingTime);
    // These are the last two bytes of the 40-byte record, so a smaller ability size would make
    // this write run past it.
    PatchU16(bytes, at + 0x26, ability.projectile);
}

} // namespace

// Field order is the layout here, since nothing is placed by offset. The fields before the
// resource take 20 bytes, the resource 8 and the five 32-bit values after it 20, which gives 48.
std::string EffectRecordBytes(const EffectRecord& effect)
{
    ByteWriter w;
    w.U16(effect.opcode);
    w.U8(effect.targetType);
    w.U8(effect.power);
    w.U32(effect.param1);
    w.U32(effect.param2);
    w.U16(effect.timing);
    w.U32(effect.duration);
    w.U8(effect.probabilityHigh);
    w.U8(effect.probabilityLow);
    w.Fixed(effect.resource, 8);
    w.U32(effect.diceCount);
    w.U32(effect.diceSize);
    w.U32(effect.saveType);
    w.I32(effect.saveBonus);
    w.U32(effect.special);
    return w.Str();
}

std::string ItemFile(const ItemFileData& item)
{
    std::string bytes(kHeaderSize, '\0');
    bytes.replace(0, 8, "ITM V1  ");
    PatchU32(bytes, 0x08, item.unidentifiedName);
    PatchU32(bytes, 0x0C, item.identifiedName);
    PatchName(bytes, 0x10, item.replacement);
    PatchU32(bytes, 0x18, item.flags);
    PatchU16(bytes, 0x1C, item.itemType);
    PatchU32(bytes, 0x1E, item.usability);
    bytes[0x22] = item.animation[0];
    bytes[0x23] = item.animation[1];
    const uint8_t requirements[] = {item.minLevel, item.minSTR,    item.minSTRExtra, item.minINT,
                                    item.minDEX,   item.minWIS,    item.minCON,      item.minCHR};
    // The requirements sit on even offsets as single bytes, because the odd bytes from 0x29 to
    // 0x31 hold the kit usability and proficiency. A 16-bit write here would spill into those
    // neighbours.
    const size_t requirementAt[] = {0x24, 0x26, 0x28, 0x2A, 0x2C, 0x2E, 0x30, 0x32};
    for (size_t i = 0; i < 8; ++i)
        bytes[requirementAt[i]] = char(requirements[i]);
    bytes[0x29] = char(item.kitUsability[0]);
    bytes[0x2B] = char(item.kitUsability[1]);
    bytes[0x2D] = char(item.kitUsability[2]);
    bytes[0x2F] = char(item.kitUsability[3]);
    bytes[0x31] = char(item.proficiency);
    PatchU32(bytes, 0x34, item.price);
    PatchU16(bytes, 0x38, item.maxStack);
    PatchName(bytes, 0x3A, item.icon);
    PatchU16(bytes, 0x42, item.lore);
    PatchName(bytes, 0x44, item.groundIcon);
    PatchU32(bytes, 0x4C, item.weight);
    PatchU32(bytes, 0x50, item.description);
    PatchU32(bytes, 0x54, item.identifiedDescription);
    PatchName(bytes, 0x58, item.descriptionPicture);
    PatchU32(bytes, 0x60, item.protectionKey);
    AppendTables<ItemAbilityRecord>(bytes, 56, item.abilities, item.equipEffects, FillItemAbility);
    return bytes;
}

std::string SpellFile(const SpellFileData& spell)
{
    std::string bytes(kHeaderSize, '\0');
    bytes.replace(0, 8, "SPL V1  ");
    PatchU32(bytes, 0x08, spell.name);
    PatchName(bytes, 0x10, spell.sound);
    PatchU32(bytes, 0x18, spell.flags);
    PatchU16(bytes, 0x1C, spell.spellType);
    PatchU32(bytes, 0x1E, spell.exclusion);
    PatchU16(bytes, 0x22, spell.castingGraphic);
    bytes[0x25] = char(spell.school);
    bytes[0x27] = char(spell.secondaryType);
    PatchU32(bytes, 0x34, spell.level);
    PatchName(bytes, 0x3A, spell.icon);
    PatchU32(bytes, 0x50, spell.description);
    AppendTables<SpellAbilityRecord>(bytes, 40, spell.abilities, spell.castingEffects, FillSpellAbility);
    return bytes;
}

} // namespace datakit
