// Arbitrary bytes as a game file read into an emptied game: the header,
// every section and creature entry, the familiar block and the saved
// locations. The game stands alone (no application), so creature entries
// are built and dropped without entering the registry.

#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameFileLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (PellixLogSetEcho(false), true);
    (void)quiet;
    static CVasGame* s_game = new CVasGame;
    const char* reason = "";
    GameFile::CheckGameFile(data, uint32_t(size), &reason);
    s_game->DestroyGame(0, 0);
    s_game->InitGame();
    s_game->m_bRegisterAsHost = 1;
    s_game->ReadGameFile(data, uint32_t(size), 0);
    s_game->m_bRegisterAsHost = 0;
    return 0;
}
