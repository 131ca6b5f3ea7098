// Arbitrary bytes as the game file of a saved game, read as the save and
// load screens read it for a description: the first party member, its
// creature data, the chapter variable and the play time.

#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CSaveGameInfo.h"
#include "tarvon/game/CVasGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (PellixLogSetEcho(false), true);
    (void)quiet;
    auto bytes = FuzzBytes(data, size);
    for (int32_t addOn : {0, 1}) {
        CSaveGameInfo info;
        CVasGame::ReadSaveGameHeader(info, bytes.data(), uint32_t(bytes.size()), addOn);
    }
    return 0;
}
