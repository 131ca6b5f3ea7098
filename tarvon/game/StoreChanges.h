#pragma once
// The changes a store takes from the game's stock operations and from the
// store messages, in one place so that the host's cached copy, a copy of
// the store resource and a received message change a store the same way.
// Entries are found by name in the store that is changed, never by an index
// found in another copy: two copies of one store stop agreeing on indexes
// as soon as one of them drops its empty entries.

#include "pellix/base/CResRef.h"
#include "tarvon/creature/CreatureFileRecords.h"

#include <cstdint>

class CStore;
class CVasGame;

namespace StoreChanges {

void Add(CStore& store, const CItemFileRecord& item, int32_t stockFlags);
// One item of the first entry of that name, or the whole entry; with
// `dropEmpty` the entries left empty are deleted after.
void Remove(CStore& store, const CResRef& item, bool bWhole, bool bDropEmpty);
void Replace(CStore& store, const CResRef& oldItem, const CResRef& newItem);
void Markup(CStore& store, int32_t sellMarkup, int32_t buyMarkup);

// The host applies a change to its cached copy; a store nobody holds in
// the cache is changed in its resource (load, change, save), so the change
// is not lost. A store without a resource is left alone (one log line).
template <class Change>
void ApplyOnHost(CVasGame& game, const CResRef& name, Change change);

} // namespace StoreChanges

#include "pellix/base/PellixLog.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CStore.h"

template <class Change>
void StoreChanges::ApplyOnHost(CVasGame& game, const CResRef& name, Change change)
{
    if (CStore* cached = game.FindStore(name)) {
        change(*cached);
        return;
    }
    // A peer's message may name any store: only one that exists is
    // changed, so messages cannot make store resources of any name.
    if (!dimmResExists(name.GetResRefStr().GetString(), CStore::kResType)) {
        PellixLog("Store %s: a change for a store that does not exist; dropped\n", name.GetResRefStr().GetString());
        return;
    }
    CStore store(name);
    change(store);
    store.Save();
}
