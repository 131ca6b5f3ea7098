// Arbitrary bytes as a character file being imported: the header, the
// creature data's offset and length against the file, and the creature
// built from what they name. The game stands alone (no application), so a
// creature that was built is dropped without entering the registry.

#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (PellixLogSetEcho(false), true);
    (void)quiet;
    static CVasGame* s_game = new CVasGame;
    uint8_t version = 0;
    s_game->ImportCharacterImage("FUZZ", data, uint32_t(size), &version, 0);
    return 0;
}
