// The compiled-script reader over arbitrary text, as a whole script and as
// the sections of each level read on their own.
#include "tarvon/script/CAIScript.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CString text(reinterpret_cast<const char*>(data), int(size));
    const CString name("FUZZ");
    CAIScript script;
    script.m_resRef = "FUZZ";
    script.ReadText(text);
    CAIConditionResponse block;
    block.Read(text, name);
    CAIResponseSet set;
    set.Read(text, name);
    CAIAction action;
    action.Read(text, name);
    CAITrigger trigger;
    trigger.Read(text);
    return 0;
}
