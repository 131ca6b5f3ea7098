// The resource classes as the resource manager creates, demands and drops
// them, and the readers that find their data through it.

#include "libgui/GuiFont.h"
#include "pellix/base/CResRef.h"
#include "pellix/res/C2DATable.h"
#include "pellix/res/CMemINI.h"
#include "pellix/res/CResBinary.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/res/CResCell.h"
#include "pellix/res/CResFont.h"
#include "pellix/res/CResINI.h"
#include "pellix/res/CResMosaic.h"
#include "pellix/res/CResPLT.h"
#include "pellix/res/CResPVR.h"
#include "pellix/res/CResPng.h"
#include "pellix/res/CResText.h"
#include "pellix/res/CResTileSet.h"
#include "pellix/res/CResWave.h"
#include "pellix/res/CStringTable.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ContentArchives.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "tests/pellix/res/ResFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFonts.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/OverrideWriter.h"
#include "tools/datakit/PltWriter.h"
#include "tools/datakit/PvrzWriter.h"
#include "tools/datakit/TisWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/ZipWriter.h"

#include <functional>
#include <memory>

namespace {

// A null pointer gives false, so a factory that returns nothing fails the check. A class derived
// from T also passes, which is why plain resources are compared by typeid further down.
template <class T>
bool Is(CRes* res)
{
    return dynamic_cast<T*>(res) != nullptr;
}

// Copies by the stored length and not up to the first zero byte, so a stray zero inside the string
// would make a comparison fail.
std::string Text(const CString& s)
{
    return std::string(s.GetString(), size_t(s.GetLength()));
}

} // namespace

TEST(PellixCreateEngineResTest, TypesMakeTheirClasses)
{
    struct Case {
        int type;
        std::function<bool(CRes*)> is;
    };
    const Case engine[] = {
        {1, Is<CResBitmap>},    {4, Is<CResWave>},   {5, Is<CResBinary>}, {6, Is<CResPLT>},
        {1000, Is<CResCell>},   {1003, Is<CResTileSet>}, {1004, Is<CResMosaic>}, {1028, Is<CResPVR>},
        {1029, Is<CResText>},   {1034, Is<CResFont>}, {1035, Is<CResPng>},
    };
    for (const Case& c : engine) {
        std::unique_ptr<CRes> res(PellixCreateEngineRes(c.type));
        EXPECT_TRUE(c.is(res.get())) << c.type;
        // The two factories do not overlap on these types: a number the engine factory has a class
        // for gets null from the shared one.
        EXPECT_EQ(PellixCreateSharedClassRes(c.type), nullptr) << c.type;
    }
    // Any other number: a plain resource, which parses and keeps nothing.
    for (int type : {2, 1012, 1030, 2050, 9999}) {
        std::unique_ptr<CRes> res(PellixCreateEngineRes(type));
        // An exact type comparison is needed, because a dynamic_cast to CRes would succeed for
        // every resource class.
        EXPECT_EQ(typeid(*res), typeid(CRes)) << type;
    }
    const Case shared[] = {
        {1007, Is<CResText>}, {1008, Is<CResText>}, {1012, Is<CResText>}, {1017, Is<CResText>},
        {1026, Is<CResText>}, {1027, Is<CResText>}, {1032, Is<CResText>}, {1033, Is<CResText>},
        {1019, Is<CResBinary>}, {1020, Is<CResBinary>}, {1021, Is<CResBinary>}, {2050, Is<CResINI>},
    };
    for (const Case& c : shared) {
        std::unique_ptr<CRes> res(PellixCreateSharedClassRes(c.type));
        EXPECT_TRUE(c.is(res.get())) << c.type;
    }
}

using CResDemandTest = ResTest;

TEST_F(CResDemandTest, BadDataFailsDemandAndStaysLocated)
{
    // Twelve bytes start like a bitmap but are shorter than the 14-byte BMP file header, so
    // parsing has to fail. The data stays attached all the same; only the parsed flag remains
    // false.
    CRes* bmp = Put("BROKEN", 1, "BM" + std::string(10, '\0'));
    EXPECT_EQ(bmp->Demand(), nullptr);
    EXPECT_NE(bmp->m_pData, nullptr);
    EXPECT_FALSE(bmp->m_bParsed);
    CRes* binary = Put("EFFECT", 5, "any bytes");
    EXPECT_NE(binary->Demand(), nullptr);
    // Empty data is still a valid INI resource, so Demand must not return null merely because the
    // size is 0.
    CRes* ini = Put("EMPTY", 2050, "");
    EXPECT_NE(ini->Demand(), nullptr);
}

using CResTileSetDemandTest = ResTest;

TEST_F(CResTileSetDemandTest, FileIsCutToTilesAndDropRestoresTheBlock)
{
    const std::string file = datakit::WriteTisPages({{3, 0, 0}, {-1, 0, 0}, {12, 64, 0}});
    CRes* res = Put("AR0602", 1003, file);
    // Taken before Demand, which moves m_pData past the header; afterwards the start of the block
    // could not be read from the resource.
    const void* located = res->m_pData;
    ASSERT_NE(res->Demand(), nullptr);
    EXPECT_EQ(res->m_pData, static_cast<const uint8_t*>(located) + 24);
    // After the cut, m_nSize is the size of one tile and not of the data: the file's 60 bytes are
    // a 24-byte header and 3 tiles of 12 bytes.
    EXPECT_EQ(res->m_nSize, 12);
    EXPECT_EQ(res->m_nCount, 3);
    // A second demand keeps the cut form; dropping frees the whole block
    // (the sanitizer would catch a free of the cut pointer).
    EXPECT_EQ(res->Demand(), static_cast<const uint8_t*>(located) + 24);
    res->DropData();
    EXPECT_EQ(res->m_pData, nullptr);
    res->SetData(const_cast<char*>(file.data()), int(file.size()), false, true);
    // The new data begins with a header again. The cut must be made anew, which works only if
    // DropData also cleared the mark of the earlier one.
    ASSERT_NE(res->Demand(), nullptr);
    EXPECT_EQ(res->m_nCount, 3);
}

TEST_F(CResTileSetDemandTest, AFileInAContentArchiveIsReadWithItsHeader)
{
    // Only a tile-set entry of a data archive holds bare tiles; a member of
    // a content archive is a whole file, header first.
    ASSERT_TRUE(datakit::WriteZip(m_install / "tiles.zip",
                                  {{"override/AR0602.tis", datakit::WriteTisPages({{3, 0, 0}, {-1, 0, 0}, {12, 64, 0}})}}));
    dimmBuildOverrideList();
    dimmMountContentArchives();
    // The cast gives null both when the name was not found and when another class was created for
    // it, so one assertion covers both.
    auto* tis = dynamic_cast<CResTileSet*>(dimmGetResByName("AR0602", 1003, 0));
    ASSERT_NE(tis, nullptr);
    // The capture starts after mounting, so the empty log speaks for Demand and the getters alone.
    LogCapture log;
    ASSERT_NE(tis->Demand(), nullptr);
    EXPECT_EQ(tis->m_nSize, 12);
    EXPECT_EQ(tis->m_nCount, 3);
    // The third tile was written as {12, 64, 0}, and its first number is the page.
    EXPECT_EQ(tis->GetTilePageNumber(2), 12);
    EXPECT_TRUE(log.Lines().empty());
    tis->DropData();   // the member's mapping is released whole
    EXPECT_EQ(tis->m_pData, nullptr);
}

TEST_F(CResTileSetDemandTest, TilePagesAreFoundByNameWithNearestFiltering)
{
    auto* tis = static_cast<CResTileSet*>(Put("AR0602", 1003, datakit::WriteTisPages({{3, 0, 0}, {-1, 0, 0}, {4, 0, 0}})));
    ASSERT_NE(tis->Demand(), nullptr);
    // The page name is built from the tile set's: AR0602 loses its second letter and gains the
    // page in two digits, so page 3 is A060203.
    auto* page = static_cast<CResPVR*>(Put("A060203", 1028, datakit::WritePvrz({2, 8, 8, "", std::string(32, 'x')})));
    EXPECT_EQ(page->m_nFilter, kResFilterLinear);
    CResTilePage found = tis->GetTilePage(0);
    EXPECT_EQ(found.m_pTileSet, tis);
    EXPECT_EQ(found.m_nTile, 0);
    EXPECT_EQ(found.m_pPage, page);
    // Looking up a tile changes the page it finds: the filter was linear until GetTilePage set it
    // to nearest.
    EXPECT_EQ(page->m_nFilter, kResFilterNearest);
    EXPECT_EQ(tis->GetTilePage(1).m_pPage, nullptr);   // no page
    EXPECT_EQ(tis->GetTilePage(2).m_pPage, nullptr);   // A060204 is not known
    EXPECT_EQ(dimmGetResByName("A060204", 1028, 0), nullptr);   // and not created
}

using CResMosaicPageTest = ResTest;

TEST_F(CResMosaicPageTest, PagesAreLookedUpByNumberAndCached)
{
    CRes* seven = Put("MOS0007", 1028, "page");
    EXPECT_EQ(CResMosaic::GetMosaicPage(7), seven);
    EXPECT_EQ(CResMosaic::GetMosaicPage(7), seven);
    // A page the table lacks is null, and is looked up again next time.
    EXPECT_EQ(CResMosaic::GetMosaicPage(200), nullptr);
    // Stored in lower case and found under a number, so the page name is matched without regard to
    // case.
    CRes* later = Put("mos0200", 1028, "page");
    EXPECT_EQ(CResMosaic::GetMosaicPage(200), later);
    // Numbers whose names do not fit eight characters find nothing.
    Put("MOS10000", 1028, "page");
    EXPECT_EQ(CResMosaic::GetMosaicPage(-1), nullptr);
    // 100000 would make MOS100000, nine characters long. Cut to eight, that is MOS10000, the page
    // put in above, so a lookup that shortened the name would wrongly find it.
    EXPECT_EQ(CResMosaic::GetMosaicPage(100000), nullptr);
}

using CResPLTBitmapTest = ResTest;

TEST_F(CResPLTBitmapTest, MakeBitmapConvertsThroughMpal256)
{
    datakit::BmpImage gradient;
    gradient.width = 256;
    gradient.height = 8;
    gradient.bits = 24;
    // Each pixel records its own place: blue is 7 throughout, green is the column and red the row.
    // A converted pixel therefore tells which gradient cell it came from.
    for (int r = 0; r < gradient.height; ++r)
        for (int c = 0; c < gradient.width; ++c)
            gradient.pixels.insert(gradient.pixels.end(), {uint8_t(7), uint8_t(c), uint8_t(r)});
    // Two pixels, each given as intensity and range: 40 in range 0 and 50 in range 9.
    auto* plt = static_cast<CResPLT*>(Put("PAPER", 6, datakit::WritePlt(2, 1, {{40, 0}, {50, 9}})));
    const uint8_t colors[7] = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_NE(plt->Demand(), nullptr);
    // A failed conversion must leave no OUT resource behind, which the next line checks.
    EXPECT_FALSE(plt->MakeBitmap(CResRef("OUT"), false, colors));   // no gradient yet
    EXPECT_EQ(dimmGetResByName("OUT", 1, 0), nullptr);

    Put("MPAL256", 1, datakit::WriteBmp(gradient));
    ASSERT_TRUE(plt->MakeBitmap(CResRef("OUT"), false, colors));
    auto* out = dynamic_cast<CResBitmap*>(dimmGetResByName("OUT", 1, 0));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->m_nFolderIndex, dimmGetSaveSetIndex());
    ASSERT_NE(out->Demand(), nullptr);
    CResBitmapColor c;
    // Range 0 uses gradient number colors[3] = 4: row 4, column = intensity.
    ASSERT_TRUE(out->GetPixelColor(0, 0, c));
    // Red 4 also fixes the direction of the rows: counted from the other end of the 8 rows, row 4
    // would read as 3.
    EXPECT_EQ(c.rgbRed, 4);
    EXPECT_EQ(c.rgbGreen, 40);
    ASSERT_TRUE(out->GetPixelColor(1, 0, c));   // range 9 stays black
    // The seven colors cover ranges 0 to 6. Since all gradient pixels have blue 7, a sum of 0
    // proves that the pixel was not taken from the gradient.
    EXPECT_EQ(c.rgbRed + c.rgbGreen + c.rgbBlue, 0);
    // The second call works on the existing OUT resource, so the pointer from before still serves.
    // Passing true moves it out of the save set, to folder index -1.
    ASSERT_TRUE(plt->MakeBitmap(CResRef("OUT"), true, colors));
    EXPECT_EQ(out->m_nFolderIndex, -1);
}

using C2DATableResTest = ResTest;

TEST_F(C2DATableResTest, LoadBindsTheTextResource)
{
    Put("RULES", 1012, "2DA V1.0\n*\nCOST\nsword 100\n");
    C2DATable t;
    t.Load(CResRef("rules"));
    EXPECT_EQ(t.GetResHelper().GetResRef(), CResRef("RULES"));
    EXPECT_EQ(t.GetAt("cost", "SWORD"), "100");
    // The count is one more than the headings: COST alone gives 2.
    EXPECT_EQ(t.GetColumnCount(), 2);
    // Loading again starts over; a name no source supplies leaves it empty.
    t.Load(CResRef("NOSUCH"));
    EXPECT_EQ(t.GetRowCount(), 0);
    EXPECT_EQ(t.GetResHelper().GetRes(), nullptr);
    // An empty table answers with an empty string, not with the "*" that the earlier table gave on
    // its second line.
    EXPECT_EQ(t.GetAt("cost", "sword"), "");
    EXPECT_EQ(dimmGetResByName("NOSUCH", 1012, 0), nullptr);
    Put("SOUNDS", 1012, "2DA V1.0\n*\nALL SECOND\nsnd 10 20\n");
    // Here a cell runs from its own start to the end of the line, so the first column holds "10
    // 20" and the second only "20".
    t.LoadLineRest(CResRef("SOUNDS"));
    EXPECT_EQ(t.GetAt("all", "snd"), "10 20");
    EXPECT_EQ(t.GetAt("second", "snd"), "20");
}

using CMemINIResTest = ResTest;

TEST_F(CMemINIResTest, ReadsTheIniResource)
{
    Put("ANIM", 2050, "[General]\r\nkey = value\r\nother=1\r\n");
    CMemINI ini;
    // The result counts the two values, not the one section. Section and key names match in any
    // case, and the blanks around the equals sign are not part of the value.
    EXPECT_EQ(ini.Read(CResRef("anim")), 2);
    ASSERT_NE(ini.FindSection("general"), nullptr);
    EXPECT_EQ(ini.FindSection("general")->FindValue("KEY")->m_value, "value");
    EXPECT_EQ(ini.Read(CResRef("NOSUCH")), 0);
    EXPECT_EQ(ini.GetSectionCount(), 0u);
}

using CResFontTest = ResTest;

TEST_F(CResFontTest, DemandLoadsTheFontAndDropFreesIt)
{
    const std::vector<unsigned char>& dejavu = DejaVuBytes();
    // The count covers the whole process, so the checks compare with this starting value instead
    // of expecting 0.
    const int before = GuiFontLoadedCount();
    auto* font = static_cast<CResFont*>(Put("NORMAL", 1034, std::string(dejavu.begin(), dejavu.end())));
    ASSERT_NE(font->Demand(), nullptr);
    ASSERT_NE(font->GetFont(), nullptr);
    EXPECT_STREQ(font->GetFont()->name, "NORMAL");
    EXPECT_EQ(GuiFontLoadedCount(), before + 1);
    font->DropData();
    EXPECT_EQ(font->GetFont(), nullptr);
    EXPECT_EQ(GuiFontLoadedCount(), before);
    // A font that cannot be loaded must fail the demand and leave nothing counted as loaded.
    auto* bad = static_cast<CResFont*>(Put("BROKEN", 1034, "not a font at all"));
    EXPECT_EQ(bad->Demand(), nullptr);
    EXPECT_EQ(GuiFontLoadedCount(), before);
}

using CStringOverridesResTest = ResTest;

TEST_F(CStringOverridesResTest, BlocksLiveInTheDefaultResources)
{
    // Version 1: the entry table in 1031, the texts in 1030's pieces.
    const datakit::OverrideV1 v1 = datakit::WriteOverridesV1({{5, "old text"}});
    Put("default", 1031, v1.table);
    Put("DEFAULT", 1030, v1.pieces);
    CStringOverrides o;
    // Without arguments, Load finds both resources by name, whatever case they were put in under.
    o.Load();
    CString text;
    ASSERT_TRUE(o.Fetch(5, text));
    EXPECT_EQ(Text(text), "old text");

    // Saving writes a version-2 block into 1031, as part of the saved game.
    o.Add("added");
    o.Save();
    CRes* block = dimmGetResByName("DEFAULT", 1031, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_nFolderIndex, dimmGetSaveSetIndex());
    // Stops the test before byte 4 is read from a block too short to have it.
    ASSERT_GE(block->m_nSize, 8);
    EXPECT_EQ(static_cast<const uint8_t*>(block->m_pData)[4], 2);
    // A fresh object has no state of its own, so what it finds can only come from the saved
    // resource.
    CStringOverrides reloaded;
    reloaded.Load();
    ASSERT_TRUE(reloaded.Fetch(3000000, text));
    EXPECT_EQ(Text(text), "added");
    EXPECT_EQ(reloaded.Add("next"), 3000001);
    // Without the resource the overrides are enabled and empty.
    dimmDropSaveResources();
    reloaded.Load();
    EXPECT_TRUE(reloaded.IsEnabled());
    EXPECT_FALSE(reloaded.Fetch(3000000, text));
}
