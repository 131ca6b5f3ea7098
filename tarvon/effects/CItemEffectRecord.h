#pragma once
// The 48-byte effect entry of item, spell and effect-ability data, laid out
// as the files keep it (packed, little-endian: the duration starts at 0x0E,
// off any 32-bit boundary). It says what to do, not where it came from.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "effect records are read in place as little-endian");

#pragma pack(push, 1)
class CItemEffectRecord {
public:
    static constexpr int kSize = 48;

    // Clears all 48 bytes, stores the opcode and opens the probability window
    // fully (high bound 100), as a caller building a record from scratch
    // needs it.
    void InitForOpcode(uint16_t opcode)
    {
        *this = CItemEffectRecord();
        m_effectId = opcode;
        m_probabilityUpper = 100;
    }
    // The same on a raw 48-byte buffer.
    static void InitForOpcode(uint8_t* bytes, uint16_t opcode)
    {
        CItemEffectRecord record;
        record.InitForOpcode(opcode);
        std::memcpy(bytes, &record, kSize);
    }
    // A copy of a raw 48-byte entry; writing it back gives the same bytes.
    static CItemEffectRecord FromBytes(const uint8_t* bytes)
    {
        CItemEffectRecord record;
        std::memcpy(&record, bytes, kSize);
        return record;
    }
    void ToBytes(uint8_t* bytes) const { std::memcpy(bytes, this, kSize); }

    uint16_t m_effectId = 0;
    // How the carrier chooses the receiver.
    uint8_t m_targetType = 0;
    // Spell level of the effect, read by the level-based protections.
    uint8_t m_spellLevel = 0;
    uint32_t m_effectAmount = 0;
    uint32_t m_dWFlags = 0;
    // Bits 0-7 and 10-15 the timing mode; bit 8 dispellable and subject to
    // magic resistance; bit 9 bypasses magic resistance.
    uint16_t m_durationType = 0;
    uint32_t m_duration = 0;
    uint8_t m_probabilityUpper = 0;
    uint8_t m_probabilityLower = 0;
    uint8_t m_res[8] = {};
    // Dice for the classes that use dice, else the maximum and minimum
    // level of the creatures affected.
    uint32_t m_numDice = 0;
    uint32_t m_diceSize = 0;
    uint32_t m_savingThrowType = 0;
    int32_t m_saveMod = 0;
    uint32_t m_special = 0;
};
#pragma pack(pop)

static_assert(sizeof(CItemEffectRecord) == CItemEffectRecord::kSize);
static_assert(offsetof(CItemEffectRecord, m_durationType) == 0x0C);
static_assert(offsetof(CItemEffectRecord, m_duration) == 0x0E);
static_assert(offsetof(CItemEffectRecord, m_res) == 0x14);
static_assert(offsetof(CItemEffectRecord, m_diceSize) == 0x20);
static_assert(offsetof(CItemEffectRecord, m_special) == 0x2C);
