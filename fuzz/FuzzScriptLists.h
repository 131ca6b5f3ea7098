#pragma once
// The identifier lists the script compiler reads (trigger, action and object
// names and the object-field lists), set as the data of their resources, so
// that the targets that compile scripts work with a real compiler and not
// one that refuses every name. Safe to call again: the data is set anew.

#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "tools/datakit/ScriptLists.h"

inline void FuzzInstallScriptLists()
{
    static const auto lists = datakit::SampleScriptLists();
    for (const auto& [name, text] : lists)
        if (CRes* res = dimmGetResByName(name.c_str(), 1008, DIMM_CREATE))
            res->SetData(const_cast<char*>(text.data()), int(text.size()), false, true);
}
