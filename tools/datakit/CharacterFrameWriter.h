#pragma once
// Writes the frames that move a party character between machines: the
// character data ('P','d': party record, creature image, variables, name
// text, list type) and the character update ('P','u': statistics block,
// variables, animation, script name, icons, then the same record, image,
// name text and list type). The image's offset and size in the record are
// written as the layout places them unless a test sets them on purpose.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datakit {

// One 84-byte local variable record.
struct CharacterVariable {
    std::string name;
    uint16_t type = 0;
    int32_t value = 0;
};

struct CharacterFrame {
    int16_t slot = 0;
    bool hasCharacter = true;
    std::string statistics;    // update only: 752 bytes (padded or cut)
    std::vector<CharacterVariable> variables;
    uint16_t animation = 0;    // update only
    std::string script = "None"; // update only
    std::vector<int32_t> icons;  // update only
    std::string entry;         // the 352-byte party record (padded or cut)
    std::string image;
    std::string nameText;
    uint8_t listType = 0;
    std::optional<uint32_t> imageOffset, imageSize, variableCount, nameLength, scriptLength;
};

std::string CharacterVariableRecord(const CharacterVariable& variable);
// Whole frames, header included.
std::string CharacterDataFrame(const CharacterFrame& frame);
std::string CharacterUpdateFrame(const CharacterFrame& frame);
// The requests: 'P','D' (the slot) and 'P','U' (the slot, leave-screen flag).
std::string CharacterDataRequestFrame(int16_t slot);
std::string CharacterUpdateRequestFrame(int16_t slot, uint8_t leaveScreen);

} // namespace datakit
