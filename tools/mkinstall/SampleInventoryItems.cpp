#include "tools/mkinstall/SampleInventoryItems.h"

#include "tools/mkinstall/SampleItemUses.h"
#include "tools/mkinstall/SampleVillage.h"

#include "tools/datakit/CevWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <utility>

namespace mkinstall {

namespace {

// The talk table's note texts and the cup's name (strings.txt).
enum : uint32_t { kNoteName = 963, kNoteText = 962, kCupName = 1672 };
// The creature file's slot of the pack's first place.
constexpr size_t kFilePackFirst = 21;
constexpr uint16_t kTypeScroll = 11;
constexpr uint32_t kMovable = 0x4;

// A note of folded paper, 32 x 32: the same picture as frame 0 (a bar's
// button) and frame 1 (an inventory slot).
std::string NoteIcon()
{
    enum : uint8_t { kClear = 0, kPaper = 1, kInk = 2 };
    datakit::CevV1 cell;
    cell.palette.assign(256, 0);
    cell.palette[kClear] = 0x00FF00;
    cell.palette[kPaper] = 0xE8DCB0;
    cell.palette[kInk] = 0x403020;
    datakit::CevV1Frame frame;
    frame.width = frame.height = 32;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool paper = x >= 4 && x < 28 && y >= 2 && y < 30;
            const bool line = paper && x >= 8 && x < 24 && y >= 8 && y < 26 && y % 4 == 0;
            frame.data.push_back(char(line ? kInk : paper ? kPaper : kClear));
        }
    cell.frames.push_back(frame);
    cell.cycles.push_back({0, 0});
    return datakit::WriteCevV1(cell);
}

std::string Note()
{
    datakit::ItemFileData note;
    note.itemType = kTypeScroll;
    note.flags = kMovable;
    note.unidentifiedName = note.identifiedName = kNoteName;
    note.description = kNoteText;
    note.icon = note.groundIcon = "INOTE01";
    // One use without an effect: the note is read, not cast.
    datakit::ItemAbilityRecord read;
    read.type = 3;
    read.location = 3;
    read.icon = "INOTE01";
    note.abilities.push_back(read);
    return datakit::ItemFile(note);
}

// A wooden cup someone left at the party's start (the pile there holds
// it): a plain thing with no use, no ground picture of its own, only its
// slot icon.
std::string Cup()
{
    datakit::ItemFileData cup;
    cup.flags = kMovable;
    cup.unidentifiedName = cup.identifiedName = kCupName;
    cup.price = 1;
    cup.icon = "ICUP01";
    return datakit::ItemFile(cup);
}

} // namespace

datakit::CreatureFile GiveNote(datakit::CreatureFile member)
{
    datakit::CreatureItem note;
    note.name = "NOTE01";
    note.flags = 1; // identified
    member.slots[kFilePackFirst] = uint16_t(member.items.size());
    member.items.push_back(note);
    return member;
}

std::vector<SampleAreaFile> SampleInventoryFiles()
{
    std::vector<SampleAreaFile> files = {
        {"note01.itm", Note()},
        {"inote01.cev", NoteIcon()},
        {"cup01.itm", Cup()},
        // Light wood.
        {"icup01.cev", InventoryIcon(0xC89858)},
    };
    for (SampleAreaFile& file : SampleItemUseFiles())
        files.push_back(std::move(file));
    return files;
}

} // namespace mkinstall
