#include "tools/mkinstall/SampleStoreShops.h"

#include "tools/mkinstall/SampleCreatures.h"
#include "tools/mkinstall/SampleMagic.h"

#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/DialogFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <string>

namespace mkinstall {
namespace {

// The ford's texts (strings.txt).
enum : uint32_t {
    kKeeperName = 1450, kKeeperGreeting = 1451, kReplyShrine = 1452, kReplyInn = 1453, kReplyTaproom = 1454,
    kReplyFarewell = 1455, kShrineTitle = 1456, kInnTitle = 1457, kTaproomTitle = 1458, kDrinkAle = 1459,
    kDrinkBrandy = 1460, kRumourRaiders = 1461, kRumourWitch = 1462, kRumourCharms = 1463, kReplyHouse = 1467,
    kKeeperHouse = 1468,
};

// Store kinds and flags as the store file holds them.
enum : uint32_t { kKindTavern = 1, kKindInn = 2, kKindTemple = 3 };
enum : uint32_t { kBuy = 0x1, kSteal = 0x8, kTavernQuality = 2u << 9 };
// Reply flags of the dialog format: a text, an action, the end.
enum : uint32_t { kReplyText = 0x1, kReplyAction = 0x4, kReplyEnds = 0x8 };

datakit::StoreEntry Shelf(const char* item, uint32_t count)
{
    datakit::StoreEntry entry;
    entry.item = item;
    entry.inStock = count;
    return entry;
}

// The keeper: her first replies open her shrine or ask for the house (a
// second state: a room or a drink, each opening its store) for the member
// she talks with; the last bids her farewell: she leaves the bank.
std::string KeeperDialog()
{
    using W = datakit::DialogFileWriter;
    W dialog;
    const uint32_t always = dialog.AddStartCondition("True()");
    auto opens = [&dialog](const char* store) {
        return dialog.AddAction(std::string("StartStore(\"") + store + "\",Player1)");
    };
    const uint32_t shrine = opens(kSampleShrineStore), inn = opens(kSampleInnStore),
                   taproom = opens(kSampleTaproomStore);
    const uint32_t home = dialog.AddAction("EscapeArea()");
    dialog.AddState({kKeeperGreeting, 0, 3, always});
    dialog.AddState({kKeeperHouse, 3, 2, W::kNone});
    constexpr uint32_t kEndsWithAction = kReplyText | kReplyEnds | kReplyAction;
    dialog.AddReply({kEndsWithAction, kReplyShrine, 0, W::kNone, shrine, "", 0});
    dialog.AddReply({kReplyText, kReplyHouse, 0, W::kNone, W::kNone, kSampleKeeper, 1});
    dialog.AddReply({kEndsWithAction, kReplyFarewell, 0, W::kNone, home, "", 0});
    dialog.AddReply({kEndsWithAction, kReplyInn, 0, W::kNone, inn, "", 0});
    dialog.AddReply({kEndsWithAction, kReplyTaproom, 0, W::kNone, taproom, "", 0});
    return dialog.Image();
}

// Rumours: states that hold at all times, told in turn.
std::string RumourDialog(std::initializer_list<uint32_t> rumours)
{
    datakit::DialogFileWriter dialog;
    for (uint32_t text : rumours)
        dialog.AddState({text, 0, 0, dialog.AddStartCondition("True()")});
    return dialog.Image();
}

datakit::CreatureFile Keeper()
{
    datakit::CreatureFile c;
    c.name = c.apparentName = kKeeperName;
    c.scriptName = kSampleKeeperName;
    // Neutral: she neither fights nor keeps the party from resting.
    c.ea = 128;
    c.klass = 3;  // a cleric, who heals for the shrine
    c.hitPoints = c.maxHitPoints = 20;
    c.animation = kAnimVillager;
    c.wis = 14;
    c.dialog = kSampleKeeper;
    return c;
}

// "IntoxCON": per constitution, what a drink adds, (unused) and the limit.
std::string IntoxicationTable()
{
    datakit::TwoDAWriter table("0");
    table.Columns({"DRINK", "RECOVER", "LIMIT"});
    for (int con = 1; con <= 25; ++con)
        table.Row(std::to_string(con), {"10", "1", "50"});
    return table.Build();
}

// "Reputati": the reputation events (only the donation's, column 4, moves
// it) and, in column 8, the donation the temple honours.
std::string ReputationTable()
{
    datakit::TwoDAWriter table("0");
    table.Columns({"KILL_GOOD", "KILL_NEUTRAL", "KILL_INNOCENT", "KILL_GUARD", "DONATE", "STEAL", "LIE", "FLEE",
                   "DONATION", "KILL_A", "KILL_B", "KILL_C"});
    const std::string reputation = std::to_string(kSampleDonationReputation);
    const std::string threshold = std::to_string(kSampleDonationThreshold);
    for (int row = 1; row <= 20; ++row)
        table.Row(std::to_string(row), {"0", "0", "0", "0", reputation, "0", "0", "0", threshold, "0", "0", "0"});
    return table.Build();
}

// "DONARUMR": the rumour chance per gold given (a donation of 20 is sure
// of one).
std::string DonationRumourTable()
{
    datakit::TwoDAWriter table("0");
    table.Columns({"CHANCE"});
    table.Row("0", {"5"});
    return table.Build();
}

} // namespace

datakit::StoreFileData SampleShrineData()
{
    datakit::StoreFileData store;
    store.type = kKindTemple;
    store.name = kShrineTitle;
    store.rumorsDonations = "FORDRUMT";
    store.cures = {{kSpellMending, 40}};
    return store;
}

datakit::StoreFileData SampleInnData()
{
    datakit::StoreFileData store;
    store.type = kKindInn;
    store.name = kInnTitle;
    // A keeper who watches her shelf: every theft is seen.
    store.flags = kBuy | kSteal;
    store.stealDifficulty = 100;
    store.roomFlags = 0xF;
    store.roomPrices[0] = 5;
    store.roomPrices[1] = 15;
    store.roomPrices[2] = 30;
    store.roomPrices[3] = 60;
    store.items = {Shelf("POTN01", 2)};
    return store;
}

datakit::StoreFileData SampleTaproomData()
{
    datakit::StoreFileData store;
    store.type = kKindTavern;
    store.name = kTaproomTitle;
    // Her back is turned in the taproom: nothing stolen there is missed.
    store.flags = kBuy | kSteal | kTavernQuality;
    store.stealDifficulty = 0;
    store.rumorsDrinks = "FORDRUMD";
    store.drinks = {{kDrinkAle, 2, 100}, {kDrinkBrandy, 6, 100}};
    store.items = {Shelf("POTN01", 3)};
    return store;
}

std::vector<SampleAreaFile> SampleStoreShopFiles()
{
    return {
        {"fordtmpl.sto", datakit::StoreFile(SampleShrineData())},
        {"fordinn.sto", datakit::StoreFile(SampleInnData())},
        {"fordtap.sto", datakit::StoreFile(SampleTaproomData())},
        {"fordkeep.cre", datakit::WriteCreatureFile(Keeper())},
        {"fordkeep.dlg", KeeperDialog()},
        {"fordrumd.dlg", RumourDialog({kRumourRaiders, kRumourWitch})},
        {"fordrumt.dlg", RumourDialog({kRumourCharms})},
        {"intoxcon.2da", IntoxicationTable()},
        {"reputati.2da", ReputationTable()},
        {"donarumr.2da", DonationRumourTable()},
    };
}

} // namespace mkinstall
