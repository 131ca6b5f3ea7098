#pragma once
// The village merchant's stall, the store the console opens in the play:
// weapons, arrows, draughts and an unidentified charm bought and sold, and
// the customer's items identified; and the icons of the store kinds that
// the store menus show.

#include "tools/mkinstall/SampleArea.h"

#include "tools/datakit/StoreFileWriter.h"

#include <vector>

namespace mkinstall {

// The stall's resource name and its text.
constexpr const char* kSampleStoreName = "MERCH01";
constexpr uint32_t kSampleStoreTitle = 1000;
// The charm the stall sells unidentified (charm01.itm).
constexpr const char* kSampleStoreCharm = "CHARM01";

datakit::StoreFileData SampleStoreData();
// merch01.sto and the kinds' icons (PNG).
std::vector<SampleAreaFile> SampleStoreFiles();

} // namespace mkinstall
