#pragma once
// An item as the item and container messages carry it: name length (at
// most 8), name, three usage counts, expiry and own flags, 13 + n bytes. A
// longer name is refused with one line (CMessageItemsWire.cpp).

#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/messages/CMessageFrame.h"

void WriteItemBlock(CMessagePayloadWriter& writer, const CItemFileRecord& item);
bool ReadItemBlock(CMessageFrameReader& reader, CItemFileRecord& item);
