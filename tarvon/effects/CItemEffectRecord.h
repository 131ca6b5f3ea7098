#pragma once
// The 48-byte effect entry of item and spell files, read field by field
// from its little-endian bytes (the duration is not 32-bit aligned).

#include <cstdint>

class CItemEffectRecord {
public:
    static constexpr int kSize = 48;

    explicit CItemEffectRecord(const uint8_t* bytes) : m_bytes(bytes) {}

    // Clears a record to be made into an effect and sets its opcode.
    static void InitForOpcode(uint8_t* bytes, uint16_t opcode)
    {
        for (int i = 0; i < kSize; ++i)
            bytes[i] = 0;
        bytes[0] = uint8_t(opcode);
        bytes[1] = uint8_t(opcode >> 8);
    }

    uint16_t GetOpcode() const { return U16(0x00); }
    uint8_t GetTargetType() const { return m_bytes[0x02]; }
    uint8_t GetPower() const { return m_bytes[0x03]; }
    uint32_t GetParam1() const { return U32(0x04); }
    uint32_t GetParam2() const { return U32(0x08); }
    uint16_t GetTimingWord() const { return U16(0x0C); }
    uint32_t GetDuration() const { return U32(0x0E); }
    uint8_t GetProbabilityHigh() const { return m_bytes[0x12]; }
    uint8_t GetProbabilityLow() const { return m_bytes[0x13]; }
    const uint8_t* GetResource() const { return m_bytes + 0x14; }
    uint32_t GetDiceCount() const { return U32(0x1C); }
    uint32_t GetDiceSize() const { return U32(0x20); }
    uint32_t GetSaveType() const { return U32(0x24); }
    int32_t GetSaveBonus() const { return int32_t(U32(0x28)); }
    uint32_t GetSpecial() const { return U32(0x2C); }

private:
    uint16_t U16(int at) const { return uint16_t(m_bytes[at] | m_bytes[at + 1] << 8); }
    uint32_t U32(int at) const
    {
        return uint32_t(m_bytes[at]) | uint32_t(m_bytes[at + 1]) << 8 | uint32_t(m_bytes[at + 2]) << 16
            | uint32_t(m_bytes[at + 3]) << 24;
    }
    const uint8_t* m_bytes;
};
