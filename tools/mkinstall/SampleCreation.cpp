#include "tools/mkinstall/SampleCreation.h"

#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"

namespace mkinstall {
namespace {

// A portrait of one colour with a lighter band across its middle, so that
// a picture shown at its size is told from a plain fill.
std::string PortraitPicture(uint32_t rgb, int width, int height)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    // Each channel halfway to white.
    const auto lighter = [](uint32_t c) {
        return (((c >> 16) & 0xFF) + 0xFF) / 2 << 16 | (((c >> 8) & 0xFF) + 0xFF) / 2 << 8 | ((c & 0xFF) + 0xFF) / 2;
    };
    image.palette = {rgb, lighter(rgb)};
    image.pixels.assign(size_t(width) * height, 0);
    for (int y = height * 2 / 5; y < height * 3 / 5; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels[size_t(y) * width + x] = 1;
    return datakit::WriteBmp(image);
}

// The base creature: a plain human of no class yet, whose creation
// defaults the screen gives it.
std::string BaseCreature()
{
    datakit::CreatureFile c;
    c.hitPoints = c.maxHitPoints = 10;
    c.str = c.dex = c.con = c.intel = c.wis = c.cha = 10;
    return datakit::WriteCreatureFile(c);
}

} // namespace

std::vector<SampleAreaFile> SampleCreationFiles()
{
    return {
        {"charbase.cre", BaseCreature()},
        // Amber and teal have a medium twin of their large picture (the
        // party's portrait box shows a made character's medium one); the
        // panel shows the large one.
        {"ptamberl.bmp", PortraitPicture(kPortraitAmber, kLargePortraitWidth, kLargePortraitHeight)},
        {"ptamberm.bmp", PortraitPicture(kPortraitAmber, 55, 85)},
        {"ptteall.bmp", PortraitPicture(kPortraitTeal, kLargePortraitWidth, kLargePortraitHeight)},
        {"pttealm.bmp", PortraitPicture(kPortraitTeal, 55, 85)},
        {"ptrosel.bmp", PortraitPicture(kPortraitRose, kLargePortraitWidth, kLargePortraitHeight)},
    };
}

} // namespace mkinstall
