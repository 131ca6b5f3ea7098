// An area's spawn INI: the text read into sections, the spawn file built
// from it (lists, entries, specifiers, point lists, variable references,
// hour masks) and every field of what was kept read back.
#include "pellix/res/CMemINI.h"
#include "tarvon/area/CSpawnFile.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto ini = std::make_unique<CMemINI>();
    ini->ReadText(reinterpret_cast<const char*>(data), size);
    CSpawnFile file(std::move(ini));
    uint64_t sum = 0;
    std::vector<CSpawnList*> lists;
    for (auto& list : file.m_lists)
        lists.push_back(list.get());
    lists.push_back(file.m_enter.get());
    lists.push_back(file.m_exit.get());
    for (CSpawnList* list : lists) {
        if (list == nullptr)
            continue;
        sum += list->m_interval + list->m_hourMask + uint64_t(list->m_controlVar.m_name.GetLength());
        for (auto& entry : list->m_entries) {
            sum += entry->m_flags + uint64_t(entry->m_specQty) + uint64_t(entry->m_createQty) + entry->m_hoursMask;
            for (const CSpawnPoint& point : entry->m_points)
                sum += uint64_t(point.m_x) ^ uint64_t(point.m_y) ^ uint64_t(point.m_facing);
            for (const CString& name : entry->m_creatureFiles)
                sum += uint64_t(name.GetLength());
        }
    }
    return sum == 1 ? 0 : 0;
}
