#pragma once
// The pieces a party character travels in between machines, shared by the
// character update ('P','u') and the character data ('P','d'): writing the
// blocks from a creature, reading them bounded from a received frame, and
// building and finishing the creature they describe.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageFrame.h"

#include <cstdint>
#include <vector>

namespace CharacterWire {

// A payload in the making, little-endian.
class Writer {
public:
    void U8(uint8_t value) { m_bytes.push_back(value); }
    void U16(uint16_t value);
    void I16(int16_t value) { U16(uint16_t(value)); }
    void U32(uint32_t value);
    void Bytes(const void* data, uint32_t length);
    const uint8_t* Data() const { return m_bytes.data(); }
    uint32_t Size() const { return uint32_t(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

// What a received character holds; every pointer points into the frame.
struct Character {
    const uint8_t* m_entry = nullptr; // the 352-byte party record
    const uint8_t* m_image = nullptr;
    uint32_t m_imageSize = 0;
    const uint8_t* m_stats = nullptr; // the 752-byte statistics block (update only)
    const uint8_t* m_variables = nullptr;
    uint16_t m_variableCount = 0;
    uint16_t m_animation = 0;
    char m_script[9] = {};
    const uint8_t* m_icons = nullptr;
    uint16_t m_iconCount = 0;
    const char* m_name = nullptr;
    uint32_t m_nameLength = 0;
    uint8_t m_listType = 0;
};

constexpr uint32_t kVariableSize = 84;
constexpr uint32_t kEntrySize = uint32_t(CGameSprite::kPartyEntrySize);
constexpr uint32_t kStatsSize = uint32_t(CEffectiveStatsBlock::kSize);
// The longest text of a name this program keeps.
constexpr uint32_t kMostNameText = 4096;

// The image's place in the party record: its offset from the first
// payload byte and its size.
void PutImagePlace(uint8_t* entry, uint32_t offset, uint32_t size);
// V and the creature's local variables, 84 bytes each.
void PutVariables(Writer& out, const CGameSprite* creature);
// T and the text the string overrides hold for the creature's name (none:
// T = 0).
void PutNameText(Writer& out, const CGameSprite* creature);

// The character part of 'P','d' after its slot and flag: record, image,
// variables, name text, list type. False with the reader's refusal noted when a count,
// a length, the image's offset or its size runs past the frame.
bool ReadData(CMessageFrameReader& reader, const uint8_t* frame, Character& out);
// The same for 'P','u': statistics block, variables, animation, script
// name, icons, record, image, name text, list type.
bool ReadUpdate(CMessageFrameReader& reader, const uint8_t* frame, Character& out);

// A registered creature from the image; null when the image builds none.
CGameSprite* Build(const Character& character);
void AddVariables(CGameSprite* creature, const Character& character);
// The received text becomes the override of the reference, which the
// creature's name then is.
void SetNameText(CGameSprite* creature, uint32_t strref, const Character& character);

} // namespace CharacterWire
