/*
 * Builds 66 single-frame sequences in memory and returns them as one CEV image.
 */
#include "tests/support/TestCellFont.h"

#include "tools/datakit/CevWriter.h"

#include <cstdint>

std::string WriteTestCellFont(int height, int lineHeight)
{
    datakit::CevV1 cev;
    cev.rleColor = 0;
    cev.palette.assign(256, 0xFFFFFFFFu);
    for (int s = 0; s <= 65; ++s) {
        datakit::CevV1Frame frame;
        // Widths run from 1 to 9 and repeat: s = 9 gives 1, s = 65 gives 3.
        frame.width = uint16_t(s % 9 + 1);
        frame.height = uint16_t(s == 65 ? lineHeight : height);
        frame.data.assign(size_t(frame.width) * frame.height, '\x02');
        cev.frames.push_back(frame);
        cev.cycles.push_back({uint16_t(s)});
    }
    return datakit::WriteCevV1(cev);
}
