#include "tools/mkinstall/SampleVillage.h"

#include "tools/mkinstall/SampleLayout.h"
#include "tools/mkinstall/SampleMagic.h"

#include "tools/datakit/CevWriter.h"
#include "tools/datakit/DialogFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/MosWriter.h"

#include <algorithm>

namespace mkinstall {
namespace {

using namespace layout;

// Reply flags of the dialog format: a text, an action, the end of the
// dialog, a journal entry.
enum : uint32_t { kReplyText = 0x1, kReplyAction = 0x4, kReplyEnds = 0x8, kReplyJournal = 0x10 };

// A pausing dialog: one greeting, always open, and three replies that all
// end it; the first writes the journal entry about the chest, the third
// has him join the party (a full one: he waits for the party picker).
std::string VillagerDialog()
{
    using W = datakit::DialogFileWriter;
    W dialog;
    // A state opens the dialog only through its start condition.
    const uint32_t always = dialog.AddStartCondition("!False()");
    const uint32_t join = dialog.AddAction("JoinParty()");
    dialog.AddState({kVillagerGreeting, 0, 3, always});
    dialog.AddReply({kReplyText | kReplyEnds | kReplyJournal, kReplyTakeChest, kJournalChest, W::kNone, W::kNone, "", 0});
    dialog.AddReply({kReplyText | kReplyEnds, kReplyFarewell, 0, W::kNone, W::kNone, "", 0});
    dialog.AddReply({kReplyText | kReplyEnds | kReplyAction, kReplyJoin, 0, W::kNone, join, "", 0});
    return dialog.Image();
}


// The area's small map at a quarter of its size: grass, the wall and the
// pond where the area has them.
std::string SmallMap()
{
    constexpr int kScale = 4, kBlock = 64;
    constexpr int kWidth = kAreaWidth / kScale, kHeight = kAreaHeight / kScale;
    datakit::MosV1 map;
    map.width = kWidth;
    map.height = kHeight;
    map.columns = (kWidth + kBlock - 1) / kBlock;
    map.rows = (kHeight + kBlock - 1) / kBlock;
    std::vector<uint32_t> palette(256, 0);
    palette[0] = 0x3C7830;  // grass
    palette[1] = 0x807870;  // wall
    palette[2] = 0x2850A0;  // water
    for (int row = 0; row < map.rows; ++row)
        for (int column = 0; column < map.columns; ++column) {
            const int left = column * kBlock, top = row * kBlock;
            const int w = std::min(kBlock, kWidth - left), h = std::min(kBlock, kHeight - top);
            std::vector<uint8_t> pixels;
            for (int y = top; y < top + h; ++y)
                for (int x = left; x < left + w; ++x) {
                    const int ax = x * kScale + kScale / 2, ay = y * kScale + kScale / 2;
                    pixels.push_back(InWall(ax, ay) ? 1 : InPond(ax, ay) ? 2 : 0);
                }
            map.palettes.push_back(palette);
            map.pixels.push_back(std::move(pixels));
        }
    return datakit::WriteMosV1(map);
}

} // namespace

std::string InventoryIcon(uint32_t rgb)
{
    constexpr int kSide = 32;
    datakit::CevV1 cell;
    cell.palette.assign(256, 0);
    cell.palette[0] = 0x00FF00;
    cell.palette[1] = rgb;
    cell.palette[2] = 0x201810;
    datakit::CevV1Frame frame;
    frame.width = frame.height = kSide;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool edge = x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2;
            frame.data.push_back(char(edge ? 2 : 1));
        }
    cell.frames = {frame, frame};
    cell.cycles.push_back({0, 1});
    return datakit::WriteCevV1(cell);
}

std::vector<SampleAreaFile> SampleVillageFiles()
{
    // Gold: the purse takes a stack whole.
    datakit::ItemFileData gold;
    gold.maxStack = 10000;
    gold.icon = "IGOLD";
    datakit::ItemFileData ring;
    ring.itemType = 10;  // a ring
    ring.identifiedName = ring.unidentifiedName = kRingName;
    ring.price = 60;
    ring.icon = "IRING01";
    GiveRingFeature(ring);
    return {
        {"villager.dlg", VillagerDialog()},
        {"misc07.itm", datakit::ItemFile(gold)},
        {"ring0100.itm", datakit::ItemFile(ring)},
        {"igold.cev", InventoryIcon(0xE8C020)},
        {"iring01.cev", InventoryIcon(0x30C8D0)},
        {"ar0100.mos", SmallMap()},
    };
}

} // namespace mkinstall
