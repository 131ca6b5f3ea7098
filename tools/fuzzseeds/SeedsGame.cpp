// Seeds of the game's readers: areas, search maps, the rule tables and the
// object-control payload of a session.

#include "tools/datakit/AreaSamples.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/ObjectControlWriter.h"
#include "tools/datakit/TwoDAWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

using datakit::TwoDAWriter;

Seeds AreaSeeds()
{
    return datakit::SampleAreaFiles();
}

// Search bitmaps: 4 and 8 bits, a small map with walls and grades, one
// wider than the 320-cell grid, and a run-length compressed one.
Seeds SearchMapSeeds()
{
    auto image = [](int width, int height, int bits) {
        datakit::BmpImage bmp;
        bmp.width = width;
        bmp.height = height;
        bmp.bits = bits;
        for (int i = 0; i < (bits == 4 ? 16 : 256); ++i)
            bmp.palette.push_back(uint32_t(i) * 0x010101u);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int cls = (x % 7 == 3 && y % 5 != 2) ? 0 : 1 + (x + y) % 6;
                bmp.pixels.push_back(uint8_t(bits == 8 ? cls << 4 | (x % 16) : cls));
            }
        return datakit::WriteBmp(bmp);
    };
    return {
        image(16, 12, 4),
        image(24, 20, 8),
        image(330, 3, 4),
        datakit::WriteBmpRle8(4, 2, {0, 0x101010, 0x202020}, {4, 1, 0, 0, 2, 2, 2, 0, 0, 1}),
    };
}

// The rule tables' fuzz input: table texts joined by zero bytes, in the
// target's order (KitList, SMTABLES, PPBEHAVE, CONCENTR, DMGTYPES, SPEECH,
// STARTARE, STARTPOS, AREANODE, FOGAREA, FOGPT, SndResRf, SndEnvrn, EXTSPEED,
// SAVENAME, SPLPROT, 7WARDS, WeapProf, ProfsMax, XPLevel, LUNumAb, SPRKLCLR,
// CHPTXT1).
Seeds RuleTableSeeds()
{
    auto join = [](const std::vector<std::string>& tables) {
        std::string out;
        for (size_t i = 0; i < tables.size(); ++i)
            out += (i ? std::string(1, '\0') : std::string()) + tables[i];
        return out;
    };
    const std::string kits = TwoDAWriter("*")
                                 .Columns({"ROWNAME", "A", "B", "C", "ABILITIES", "PROF", "D", "CLASS", "KITIDS"})
                                 .Row("0", {"NO_KIT", "0", "0", "0", "*", "0", "0", "0", "0x0"})
                                 .Row("1", {"BATTLEMAGE", "0", "0", "0", "SPEECH", "60", "0", "1", "0x4001"})
                                 .Build();
    const std::string speech =
        TwoDAWriter("0").Columns({"FIRST", "COUNT"}).Row("0", {"40", "34"}).Row("1", {"-1", "5"}).Build();
    const std::string fog = TwoDAWriter("-1")
                                .Columns({"CONTRAST", "INNER_RED", "INNER_GREEN", "INNER_BLUE", "ALPHA"})
                                .Row("AR0100", {"-1", "300", "0", "0", "-1"})
                                .Build();
    const std::string sounds = TwoDAWriter("****").Columns({"ENVIRONMENT"}).Row("SND", {"CAVE"}).Build();
    const std::string environments =
        TwoDAWriter("****").Columns({"ENVIRONMENT", "DECAY", "VOLUME"}).Row("CAVE", {"40", "0", "2.5"}).Build();
    return {
        join({kits, TwoDAWriter().Columns({"T"}).Row("0", {"KitList"}).Build(), speech, speech,
              TwoDAWriter().Columns({"A", "B", "C", "D"}).Row("0", {"longername", "x", "y", "4"}).Build(), speech,
              TwoDAWriter().Columns({"VALUE"}).Row("START_AREA", {"ar0100long"}).Build(),
              TwoDAWriter("0").Columns({"1", "2"}).Row("START_XPOS", {"5", "x"}).Build(),
              TwoDAWriter("0").Columns({"VALUE"}).Row("AR0100", {"0"}).Build(), fog,
              TwoDAWriter("-1").Columns({"AMOUNT", "DURATION"}).Row("P", {"3", "-1"}).Build(), sounds,
              environments, TwoDAWriter("****").Columns({"SPEED"}).Row("100", {"9"}).Build(),
              TwoDAWriter().Columns({"A"}).Row("0", {"1"}).Build()}),
        join({kits, speech}),
        // The sparkle colours after twenty-one empty tables: cells cut short,
        // out of range, signed, misspelt and past the columns.
        join({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
              TwoDAWriter("RGB(7,8")
                  .Columns({"A", "B", "C"})
                  .Row("0", {"RGB(1,2,3)", "RGB(", "RGB(4294967296,-5,9)"})
                  .Row("1", {"rgb(1,2,3)", "RGB(9,,9)", "RGB(99999999999999999999999,1,1)"})
                  .Row("2", {"RGB(1,2,3,4)"})
                  .Build()}),
        std::string(),
        // Chapter texts after twenty-two empty tables: paragraphs by each
        // switch, a song, pictures and powers; then one with its switch row
        // missing, cells past the columns and a picture row without cells.
        join({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
              TwoDAWriter("*EPILOG")
                  .Columns({"0", "1", "2", "3"})
                  .Row("SWITCH", {"DEFAULT", "RACE", "CLASS", "REPUTATION"})
                  .Row("DEFAULT", {"1", "2", "3", "4"})
                  .Row("HUMAN", {"5", "6"})
                  .Row("GOOD_REPUTATION", {"7", "8", "9", "10"})
                  .Row("SONG", {"12"})
                  .Row("BMP", {"PIC1", "PIC2", "*EPILOG", "PIC4"})
                  .Row("GOOD_POWER", {"SPWI101", "NONE"})
                  .Build()}),
        join({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
              TwoDAWriter("3").Columns({"0", "1"}).Row("DEFAULT", {"1", "2", "3"}).Row("BMP", {}).Build()}),
    };
}

// Control changes as a host sends them: none, changes alone, areas whose
// serials translate, and the damaged forms a reader must refuse.
Seeds ObjectControlSeeds()
{
    using datakit::ObjectControlWriter;
    return {
        ObjectControlWriter().Build(),
        ObjectControlWriter().Change(40, 0x00700001, 33, 0x00900000, 0).Build(),
        ObjectControlWriter()
            .Area("AR1000", 22, 2004)
            .Change(22, 0x000107D5, 33, 0x00900000, 0)
            .Change(22, 0x000207D6, 11, 0x00900001, 1)
            .Build(),
        ObjectControlWriter()
            .Area("AR0100", 11, 2000)
            .Area("AR1000", 22, 7000)
            .Area("AR2000", 22, 1)
            .Change(11, 0x00030FA0, 33, 0x00900002, 0)
            .Change(22, 0x00041B59, 33, 0x00900003, 0)
            .Build(),
        ObjectControlWriter().Area("AR0100XYZ", 11, 2000).Build(),
        ObjectControlWriter().Change(40, 0x00700002, 33, 0x00900004, 0).ChangeCount(3).Build(),
    };
}

} // namespace fuzzseeds
