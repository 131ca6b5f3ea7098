// Arbitrary bytes as a dialog resource, taken the way the game takes one:
// built for a creature replier by a compiler that has the identifier lists
// (the start conditions compile against real trigger, action and object
// names), then every reply's condition compiled as it is when the reply is
// first offered and every reply's actions as they are when it is chosen.
// Every count, offset and text range comes from the bytes.

#include "fuzz/FuzzLua.h"
#include "fuzz/FuzzScriptLists.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResStartup.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/script/CGameDialog.h"
#include "tarvon/script/CScriptCompiler.h"

#include <cstdlib>
#include <vector>

namespace {

bool Setup()
{
    PellixLogSetEcho(false);
    FuzzSharedLua();
    // The lists are text resources of the game's classes, as in the game.
    dimmSetCreateResHook(TarvonCreateRes);
    FuzzInstallScriptLists();
    // The lists' resources go before the table itself at exit, so the leak
    // check sees no orphans.
    std::atexit(dimmResetAll);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_ready = Setup();
    (void)s_ready;
    if (size > 0x100000)
        return 0;
    // The lists' resource names live in this Lua state; another target in
    // the same process may have installed its own meanwhile.
    FuzzSharedLua();
    // A copy of exactly the input's size, so any read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    static CGameSprite* replier = new CGameSprite;
    replier->m_nColorIndex = size > 0 ? data[0] : 0;
    CScriptCompiler compiler;
    CGameDialog dialog;
    dialog.Build(bytes.data(), uint32_t(bytes.size()), 1, 2, replier, compiler);
    // No game runs here: with no owner the compiled condition holds for
    // nobody, and the compiled actions are handed to no router.
    for (int i = 0; i < dialog.m_entries.GetSize(); ++i) {
        CGameDialogEntry* entry = dialog.m_entries.GetAt(i);
        for (int r = 0; r < entry->GetSize(); ++r) {
            CGameDialogReply* reply = entry->GetAt(r);
            reply->ConditionHolds(nullptr);
            CResRef nextDialog;
            int32_t nextState = 0;
            reply->Execute(nullptr, nextDialog, nextState);
        }
    }
    return 0;
}
