// The identifier-list reader, with and without the direct index, and its
// lookups.
#include "tarvon/script/CAIIdList.h"

#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    for (int bIndex = 0; bIndex <= 1; ++bIndex) {
        // A new list for each pass, so nothing loaded without the index carries into the indexed
        // one.
        CAIIdList list;
        list.LoadText(text, size, bIndex);
        // These fixed ids, one negative, are looked up even when the text gave no entries.
        for (int32_t id : {-1, 0, 1, 2, 255, 0x4000, 65535})
            list.Find(id);
        // The tail exists only in a non-empty list; its id and name come from the input.
        if (!list.GetEntries().IsEmpty()) {
            CAIId* last = list.GetEntries().GetTail();
            list.Find(last->m_id);
            CString name = last->m_head;
            list.FindByName(name, 0);
            list.FindByName(name, 1);
        }
    }
    return 0;
}
