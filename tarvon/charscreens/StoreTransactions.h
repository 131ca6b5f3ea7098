#pragma once
// What the store's handlers share: announcing a stock change in a session
// (the message to the others; the host's cached copy changed at once, a
// client's copy of the resource spoilt), the player's popup and the text
// fields of the menus' table `store`.

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"

#include <cstdint>

class CItem;
class CVasGame;

// Nothing outside a session.
void StoreAnnounceAdd(const CResRef& store, const CItem& item);
// `flagsInStore`: the item's flags as the store held it (its identified
// bit finds the host's entry).
void StoreAnnounceRemove(const CResRef& store, const CItem& item, uint32_t flagsInStore);
void StoreShowPopup(uint32_t strref);
// The game, when the button may be pressed and the party has the cost;
// else null, with the refusal shown when only the gold is short.
CVasGame* StoreGameThatPays(bool clickable, int64_t cost, uint32_t refusal);
// store[key] as text, empty when absent.
CString StoreReadText(const char* key);
