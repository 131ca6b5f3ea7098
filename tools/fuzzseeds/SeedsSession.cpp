#include "tools/datakit/SessionSettingsWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// Session frames behind the sender and role bytes: records from the host,
// a request, 'C' frames with and without a reference, short and unknown
// frames.
Seeds SessionFrameSeeds()
{
    datakit::SessionSettingsRecord listed;
    listed.players[0] = {1, {1, 1, 1, 1, 1, 1, 1, 1}, 1, 0};
    listed.players[1] = {2, {0, 1, 0, 1, 0, 1, 0, 1}, 2, 3};
    listed.resetCharacters = 1;
    listed.status[1] = 1;
    listed.partyArea = "AR0100";
    listed.partyAreaLength = 255;
    const std::string head("\x01\x02", 2); // slot 0, client, local slot 1
    return {
        head + datakit::SessionSettingsFrame(datakit::SessionSettingsRecord()),
        head + datakit::SessionSettingsFrame(listed),
        std::string("\x03\x01", 2) + std::string("\xFFMD", 3),
        std::string("\x03\x01", 2) + std::string("\xFF\x43\x04\x02\x00\x00\x00\x05\x00\x00\x00", 11),
        head + std::string("\xFF\x43\x1F\x1E\x00\x00\x00\x01\x00", 9),
        head + std::string("\xFF\x43\x91", 3),
        head + std::string("\xFFZ", 2),
        // Payloads of two message classes: a reputation change and a
        // familiar taken out of the pool.
        head + std::string("\xFF\x43\x24\x46\x00\x00\x00\x01", 8),
        head + std::string("\xFF\x43\x51", 3) + std::string("FAMILIAR", 8) + std::string("\x11\x02", 2),
    };
}

} // namespace fuzzseeds
