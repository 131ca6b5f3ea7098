#pragma once
// The payload rests (after the target reference) of the script, variable
// and text messages, field by field as a peer sends them, for tests and
// fuzz seeds; pair them with MessageFrame or MessagePayload.

#include <cstdint>
#include <string>

namespace datakit {

// One variable record as it travels: 84 bytes.
struct VariableRecordFields {
    std::string name; // up to 32 characters, NUL-padded
    int16_t type = 0;
    int16_t resRefType = 0;
    int32_t dwValue = 0;
    int32_t value = 0;
    int32_t low = 0;
    int32_t high = 0;
    std::string text; // up to 32 characters, NUL-padded
};
std::string VariableRecordBytes(const VariableRecordFields& record);

std::string SetVariableRest(const std::string& name, const std::string& scope, int32_t value, uint8_t mode);
std::string SetVariableAllRest(const std::string& scope, const VariableRecordFields& record);
// A script name with its length byte (lengthOverride >= 0 states another
// one); the kind follows for an area script, nothing for a dream script.
std::string ShortScriptNameRest(const std::string& name, int lengthOverride = -1);
std::string SetAreaScriptRest(const std::string& name, int16_t kind);
std::string UpdateScriptRest(const std::string& name, int16_t slot);

std::string DisplayTextRest(const std::string& name, const std::string& text, int32_t nameColor, int32_t textColor,
                            int32_t marker, uint8_t spare, uint8_t overhead, uint8_t forced);
std::string DisplayTextRefRest(int32_t nameRef, uint32_t textRef, int32_t nameColor, int32_t textColor,
                               int32_t marker, uint8_t spare, uint8_t mode, uint8_t playSound, uint8_t forced);
std::string DisplayTextRefSendRest(int32_t nameRef, uint32_t textRef, int32_t nameColor, int32_t textColor,
                                   int32_t marker, uint8_t spare, uint8_t overhead);
std::string DisplayTextRefPointRest(uint32_t textRef, int32_t color, int32_t x, int32_t y);
std::string VerbalConstantRest(int32_t index, uint8_t overhead);

} // namespace datakit
