// Seeds of the text readers: identifier lists, INI and tables, talk tables,
// string overrides, music playlists and menu text.

#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/MenuTextWriter.h"
#include "tools/datakit/OverrideWriter.h"
#include "tools/datakit/SettingsFiles.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

using datakit::IdsWriter;

// The first list has no entries at all. The later ones vary how numbers are written and how large
// they get.
Seeds IdsSeeds()
{
    // 70000 lies beyond 65535, the top of 16 bits, and 4294967296 is 2 to the 32nd, one more than
    // an unsigned 32-bit number holds. The line "12" has a number but no name.
    return {
        IdsWriter().Build(),
        IdsWriter()
            .Entry(0x4000, "True()", IdsWriter::kHex)
            .Entry(0x4089, "OR(I:OrCount*)", IdsWriter::kHex)
            .Entry(0x0002, "Attacked(O:Object*)", IdsWriter::kHex)
            .Build(),
        IdsWriter().Entry(0, "ANYONE").Entry(2, "PC").Entry(30, "GOODCUTOFF").Entry(255, "ENEMY").Build(),
        IdsWriter().Entry(8, "OCTAL", IdsWriter::kOctal).Entry(-1, "NEGATIVE").Line("").Line("12").Build(),
        IdsWriter().Entry(3, "CRLF").Line("4294967296 WIDE").CarriageReturns().Build(),
        IdsWriter().Entry(1, "FIRST").Entry(65535, "TOP").Entry(70000, "BEYOND").Build(),
    };
}

// Row TWO gives one value for two columns, so a reader meets a row that ends early. The raw INI
// text opens section a twice, with b between, and puts spaces around one equals sign.
Seeds TextSeeds()
{
    return {
        datakit::TwoDAWriter().Columns({"NAME", "VALUE"}).Row("ONE", {"1", "first"}).Row("TWO", {"2"}).Build(),
        datakit::TwoDAWriter("0").Columns({"A", "B", "C"}).Row("R0", {"-5", "0x10", "x"}).Build(),
        datakit::WriteLegacySettingsIni({{"Program Options", "Volume", "50"}, {"Game Options", "Speed", "30"}}),
        "[a]\nx=1\n[b]\ny = two words\n; comment\n[a]\nz=3\n",
    };
}

Seeds TalkSeeds()
{
    // Flags 3 sets bits 1 and 2, while the tokens entry's 5 sets bits 1 and 4. This text holds a
    // token as well, yet bit 4 stays clear, so the two entries show marked and unmarked tokens.
    datakit::TlkEntry sound;
    sound.flags = 3;
    sound.sound = "VOICE01";
    sound.text = "Hello <A>";
    datakit::TlkEntry tokens;
    tokens.flags = 5;
    tokens.text = "<A> and <B>";
    return {
        datakit::WriteTlk({}),
        datakit::WriteTlk({datakit::TlkEntry{}, sound, tokens}),
        datakit::WriteTlk({sound}, 2),
    };
}

// Each seed joins the table and the pieces in that order, and both halves must come from the same
// result for the table to match its pieces. The last pair is made by two separate calls, so its
// halves agree only as far as their arguments do.
Seeds OverrideSeeds()
{
    const datakit::OverrideV1 small = datakit::WriteOverridesV1({{1, "one"}, {3000000, "added"}});
    const datakit::OverrideV1 longText = datakit::WriteOverridesV1({{2, std::string(1500, 'l')}});
    return {
        Pair(small.table, small.pieces),
        Pair(longText.table, longText.pieces),
        Pair(datakit::WriteOverrideTableV1({{5, 0}}, 0), datakit::WriteOverridePieces({{"zero"}})),
    };
}

// The number on the second line matches the entries that follow: 3 for a, b and c, 2 in the CRLF
// text, and 0 with none. Keep the two in step when adding an entry, or the seed becomes a damaged
// one.
Seeds MusSeeds()
{
    return {
        "fuzz\n3\na other x\nb @tag tl\nc fuzz end\n",
        "# comment\r\nfuzz\r\n2\r\n a other none\r\nb @tag end\r\n",
        "fuzz\n0\n",
        "longfoldername\n1\nsectionname other y\n",
    };
}

Seeds MenuSeeds()
{
    datakit::MenuTextWriter simple;
    simple.Open("menu").Line("name 'fuzz'").Open("label").Line("area 0 0 100 20").Line("text \"hello\"").Close().Close();
    datakit::MenuTextWriter code;
    // The assignment stands before the menu because the button's area uses the variable: with 3
    // set, fuzzValue * 10 gives 30 as the third number.
    code.Line("`fuzzValue = 3`")
        .Open("menu")
        .Line("name 'code'")
        .Open("button")
        .Line("area 10 10 `fuzzValue * 10` 40")
        .Line("action \"fuzzValue = fuzzValue + 1\"")
        .Close()
        .Close();
    // Found by the fuzzer: a rectangle number at the integer limit.
    datakit::MenuTextWriter limits;
    // Each Open needs its own Close, here label then menu.
    limits.Open("menu").Line("name 'limits'").Open("label").Line("area 0 0 2147483647 2147483647").Line("rectangle 2147483647").Close().Close();
    return {simple.Str(), code.Str(), datakit::SampleMenuText(1), limits.Str()};
}

} // namespace fuzzseeds
