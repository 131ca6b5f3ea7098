#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// A block of its own length and of others, and images of whole and part
// elements for each list, behind the byte that picks the reader.
Seeds EffectiveStatsSeeds()
{
    std::string block(752, '\0');
    block[0x004] = 10;   // maximum hit points
    block[0x012] = 7;    // attacks 3/2
    block[0x070] = char(0xFB); // a reputation below zero
    block[0x070 + 1] = char(0xFF);
    block[0x1E0] = 30;   // visual range past its limit
    const std::string ranges("\x01\x14\x30\x15\x09", 5);
    const std::string effect("\x01\x04\x00\x00\x33\x22\x11\x00\xFF\x01\x00\x00", 12);
    const std::string weapon("\x14\x00\x00\x00\x10\x00\x00\x00\x12\x00\x00\x00\x03\x00\x00\x00", 16);
    return {
        std::string(1, '\0') + block,
        std::string(1, '\0') + block.substr(0, 751),
        std::string(1, '\0') + block + "x",
        std::string(1, '\x01') + ranges,
        std::string(1, '\x01'),
        std::string(1, '\x02') + effect + effect.substr(0, 7),
        std::string(1, '\x03') + weapon + weapon + weapon.substr(0, 15),
    };
}

} // namespace fuzzseeds
