#pragma once
// The ford's house on the riverbank: its keeper, who comes by when the
// console calls her, and her dialog, whose replies open her three stores:
// the shrine (healing for sale, donations), the inn (four rooms) and the
// taproom (drinks with rumours, a shelf a thief can reach). The rule tables
// the services read (drinks' strength by constitution, the donation
// threshold and its reputation event, the donation rumours' chance) and the
// two rumour dialogs come with them.

#include "tools/mkinstall/SampleArea.h"

#include "tools/datakit/StoreFileWriter.h"

#include <cstdint>
#include <vector>

namespace mkinstall {

// The keeper's creature file and script name, and her stores.
constexpr const char* kSampleKeeper = "FORDKEEP";
constexpr const char* kSampleKeeperName = "Keeper";
constexpr const char* kSampleShrineStore = "FORDTMPL";
constexpr const char* kSampleInnStore = "FORDINN";
constexpr const char* kSampleTaproomStore = "FORDTAP";
// The donation that raises the party's reputation, and by how much (tenths).
constexpr int32_t kSampleDonationThreshold = 50;
constexpr int32_t kSampleDonationReputation = 10;

datakit::StoreFileData SampleShrineData();
datakit::StoreFileData SampleInnData();
datakit::StoreFileData SampleTaproomData();
// The three stores, the keeper with her dialog, the rumours and the tables.
std::vector<SampleAreaFile> SampleStoreShopFiles();

} // namespace mkinstall
