// The text readers: INI, both table forms and scrambled text.
#include "fuzz/FuzzResources.h"
#include "pellix/res/C2DATable.h"
#include "pellix/res/CMemINI.h"
#include "pellix/res/CResText.h"

// The parser's result is not tested: the INI and table readers take whatever text CResText holds
// afterwards, which may be empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CResText text;
    text.ParseBytes(data, size);
    const CString& s = text.GetText();
    CMemINI ini;
    ini.ReadText(s.GetString(), size_t(s.GetLength()));
    C2DATable table;
    table.LoadText(s.GetString(), size_t(s.GetLength()));
    std::pair<int, int> at;
    table.Find("X", at, true);
    // Loads into the table that LoadText has already filled, so this also covers reuse of one
    // object; cell 0, 0 is then read even if the text gave no rows.
    table.LoadLineRestText(s.GetString(), size_t(s.GetLength()));
    table.GetAtLong(0, 0);
    return 0;
}
