// Arbitrary bytes as a dialog resource, built for a creature replier: every
// count, offset and text range comes from the bytes.

#include "pellix/base/PellixLog.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/script/CGameDialog.h"
#include "tarvon/script/CScriptCompiler.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (PellixLogSetEcho(false), true);
    (void)quiet;
    if (size > 0x100000)
        return 0;
    // A copy of exactly the input's size, so any read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    static CGameSprite* replier = new CGameSprite;
    replier->m_nColorIndex = size > 0 ? data[0] : 0;
    CScriptCompiler compiler;
    CGameDialog dialog;
    dialog.Build(bytes.data(), uint32_t(bytes.size()), 1, 2, replier, compiler);
    for (int i = 0; i < dialog.m_entries.GetSize(); ++i) {
        CGameDialogEntry* entry = dialog.m_entries.GetAt(i);
        for (int r = 0; r < entry->GetSize(); ++r)
            (void)entry->GetAt(r)->m_conditionText.GetLength();
    }
    return 0;
}
