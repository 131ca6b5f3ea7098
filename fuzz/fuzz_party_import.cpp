// Arbitrary bytes as the game file of another saved game, imported into a
// started game: the file read with its entries, images and variables, the
// names listed both ways, every party member and stored creature built and
// the listed variables copied; what was built leaves the registry again.

#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/creature/CPartyImport.h"

#include <string>

namespace {

void Forget(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return;
    game.m_objectRegistry.Delete(uint32_t(id));
    delete object;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (PellixLogSetEcho(false), true);
    (void)quiet;
    static const std::string folder = FuzzScratchSubfolder("party_import");
    if (!FuzzWriteFile(folder + "/TARVON.gam", data, size))
        return 0;
    FuzzGameScope scope;
    CVasGame& game = *scope.Game();
    CPartyImport import;
    if (!import.ReadGame(folder.c_str()))
        return 0;
    delete import.GetCharacterNames(0);
    delete import.GetCharacterNames(1);
    // Bounded, so that a file of many small entries does not time out.
    for (int i = 0; i < import.m_partyEntries.GetSize() && i < 16; ++i)
        Forget(game, import.ImportPartyMember(i));
    for (int i = 0; i < import.m_storedEntries.GetSize() && i < 16; ++i)
        Forget(game, import.ImportStoredCreature(i));
    Forget(game, import.ImportPartyMemberByName(""));
    return 0;
}
