/*
 * Fills a script from the shared cache or from a resource. The constructor looks in the cache
 * first and otherwise calls Read. Read tries the resource types in turn through ReadFrom, which
 * hands the text to ReadText.
 */
#include "pellix/res/CResText.h"
#include "pellix/resman/CResHelper.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CScriptCache.h"

namespace {

template <int nType>
bool ReadFrom(CAIScript& script, const CResRef& name)
{
    CResHelper<CResText, nType> holder;
    holder.SetResRef(name);
    if (holder.Demand() == nullptr)
        return false;
    script.ReadText(holder.GetRes()->GetText());
    return true;
}

} // namespace

CAIScript::CAIScript(const CResRef& name, bool playerScript)
{
    m_resRef = name;
    if (!name.IsValid())
        return;
    CScriptCache* cache = CScriptCache::GetShared();
    if (cache != nullptr) {
        if (const CAIScript* cached = cache->Find(name.GetResRefStr())) {
            Copy(*cached);
            return;
        }
    }
    Read(name, playerScript);
    if (cache != nullptr) {
        CAIScript* copy = new CAIScript;
        // Copy carries over the blocks alone, so the name is set by hand.
        copy->m_resRef = m_resRef;
        copy->Copy(*this);
        cache->Add(copy);
    }
}

void CAIScript::Read(const CResRef& name, bool playerScript)
{
    RemoveAllBlocks();
    m_resRef = name;
    if (!name.IsValid())
        return;
    // Damaged text still counts as found, so a player script falls back to 1007 only when there is
    // no 1017 resource.
    if (playerScript && ReadFrom<1017>(*this, name))
        return;
    ReadFrom<1007>(*this, name);
}
