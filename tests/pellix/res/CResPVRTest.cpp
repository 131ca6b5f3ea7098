/*
 * Exercises the PVRZ page cache. GetTexture returns the packed page data and, on a first draw,
 * unpacks it and uploads a texture; CResPVR keeps the drawn pages in one static list with the
 * latest first and drops the last when a 129th comes in. FakeTextures records uploads, releases
 * and live textures. Because the list is shared by all pages, the fixture empties it around each
 * test. Damaged pages are tested both through UploadPage directly and through a draw.
 */
#include "pellix/res/CResPVR.h"
#include "tests/pellix/res/Bytes.h"
#include "tests/pellix/res/FakeTextures.h"
#include "tests/support/RefusalLog.h"
#include "tools/datakit/Compressed.h"
#include "tools/datakit/PvrzWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// m_textures is declared first and so destroyed last, after the pages whose textures it counts.
class CResPVRTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is static and would otherwise carry over pages from a test that ran before.
        CResPVR::ReleaseAll();
        // 8 x 4 texels in 2 bits each: two by two blocks of 8 bytes at least.
        m_page = Bytes(datakit::WritePvrz({1, 8, 4, "meta", std::string(32, 'x')}));
    }
    // Runs before the fixture's members are destroyed, so the list lets go of the pages while they
    // still exist.
    void TearDown() override { CResPVR::ReleaseAll(); }

    // Pages live as long as the fixture (resources are never destroyed).
    CResPVR* Page()
    {
        // The list and the tests hold plain pointers to pages. With unique_ptr the pages stay in
        // place when the vector grows.
        m_pages.push_back(std::make_unique<CResPVR>());
        // Data pointer and size are taken from m_page here, so a test that wants other page data
        // must replace m_page before calling Page.
        m_pages.back()->SetData(m_page.data(), int(m_page.size()), false, true);
        return m_pages.back().get();
    }

    FakeTextures m_textures;
    std::vector<uint8_t> m_page;
    std::vector<std::unique_ptr<CResPVR>> m_pages;
};

} // namespace

TEST_F(CResPVRTest, UploadsImageAfterHeaderAndMetadata)
{
    auto page = Page();
    const uint8_t* data = page->GetTexture();
    ASSERT_NE(data, nullptr);
    // What comes back is the page still packed, as given to SetData; the texture is reached
    // through m_nTexture.
    EXPECT_EQ(std::string(data, data + m_page.size()), std::string(m_page.begin(), m_page.end()));
    EXPECT_NE(page->m_nTexture, 0);
    ASSERT_EQ(m_textures.uploadedPVR.size(), 1u);
    EXPECT_EQ(m_textures.lastFormat, 1u);
    EXPECT_EQ(m_textures.lastWidth, 8);
    EXPECT_EQ(m_textures.lastHeight, 4);
    // Only the 32 image bytes are uploaded; neither the header nor the four bytes of "meta" may be
    // counted in.
    EXPECT_EQ(m_textures.lastLength, 32u);
    // A second draw neither uploads again nor moves anything.
    page->GetTexture();
    EXPECT_EQ(m_textures.uploadedPVR.size(), 1u);
    EXPECT_EQ(CResPVR::GetListCount(), 1);
}

TEST_F(CResPVRTest, HundredTwentyNinthPageEvictsLeastRecentlyUsed)
{
    std::vector<CResPVR*> pages;
    for (int i = 0; i < 129; ++i)
        pages.push_back(Page());
    // Fills the list to its limit of 128 and leaves the last page undrawn. Page 127 is now in
    // front and page 0 at the back.
    for (int i = 0; i < 128; ++i)
        pages[i]->GetTexture();
    EXPECT_EQ(CResPVR::GetListCount(), 128);
    EXPECT_EQ(m_textures.live.size(), 128u);
    // Touch page 0 again: page 1 is now the least recently used.
    pages[0]->GetTexture();
    EXPECT_EQ(CResPVR::GetListEntry(0), pages[0]);
    // Must be read before the next draw, because eviction sets m_nTexture back to 0.
    const int slotOfPage1 = pages[1]->m_nTexture;
    pages[128]->GetTexture();
    EXPECT_EQ(CResPVR::GetListCount(), 128);
    EXPECT_EQ(m_textures.live.size(), 128u);
    EXPECT_EQ(pages[1]->m_nTexture, 0);
    EXPECT_EQ(m_textures.released.back(), slotOfPage1);
    EXPECT_NE(pages[0]->m_nTexture, 0);
    EXPECT_EQ(CResPVR::GetListEntry(0), pages[128]);
    EXPECT_EQ(CResPVR::GetListEntry(1), pages[0]);
    // The evicted page comes back with a new upload, evicting page 2.
    pages[1]->GetTexture();
    EXPECT_NE(pages[1]->m_nTexture, 0);
    EXPECT_EQ(pages[2]->m_nTexture, 0);
    // 128 first draws, one for page 128 and one for the return of page 1. Touching page 0 added
    // none.
    EXPECT_EQ(m_textures.uploadedPVR.size(), 130u);
}

TEST_F(CResPVRTest, ReleaseParsedDataAndReleaseAllDropTextures)
{
    auto a = Page(), b = Page();
    a->GetTexture();
    b->GetTexture();
    // Releasing one page takes it out of the list and leaves the other, which ReleaseAll then has
    // to drop.
    a->ReleaseParsedData();
    EXPECT_EQ(a->m_nTexture, 0);
    EXPECT_EQ(CResPVR::GetListCount(), 1);
    EXPECT_EQ(CResPVR::GetListEntry(0), b);
    CResPVR::ReleaseAll();
    EXPECT_EQ(CResPVR::GetListCount(), 0);
    EXPECT_TRUE(m_textures.live.empty());
}

TEST_F(CResPVRTest, CorruptPagesUploadNothingAndAreLoggedWithTheirName)
{
    // A page is its unpacked size in four bytes, lowest first, followed by zlib data. Taking the
    // size as an argument lets a case state a wrong one over sound data.
    auto pack = [](const std::string& pvr, uint32_t stated) {
        std::string out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = char(stated >> (8 * i));
        return out + datakit::Deflate(pvr);
    };
    // 4 x 4 texels of 2 bits: the format's smallest image, 2 x 2 blocks.
    std::string pvr = datakit::WritePvr({0, 4, 4, "", std::string(32, 'x')});
    // The image is damaged before it is packed, so these pages still inflate and the fault has to
    // be found in the header itself.
    std::string metadataTooLong = pvr;
    // 100 bytes of metadata are claimed where only the 32 image bytes follow the header, which
    // would leave -68 for the image.
    metadataTooLong[48] = 100;   // the image length would be negative
    std::string hugeSize = pvr;
    // The height field starts at byte 24, so byte 26 adds 65536 to the 4 already there.
    hugeSize[26] = 1;            // height 65536 + 4
    std::string unknownFormat = pvr;
    unknownFormat[8] = 7;
    std::string largerThanData = pvr;
    largerThanData[28] = 64;     // 64 x 4 texels: 8 x 2 blocks, 128 bytes
    std::string notPowerOfTwo = pvr;
    notPowerOfTwo[28] = 6;
    struct Case {
        const char* what;
        std::string data;
        const char* fault;
    };
    const Case cases[] = {
        {"metadata past the end", pack(metadataTooLong, uint32_t(pvr.size())), "header or metadata past the end"},
        {"header cut", pack(pvr.substr(0, 40), 40), "header or metadata past the end (40 bytes)"},
        {"size out of range", pack(hugeSize, uint32_t(pvr.size())), "bad size 4 x 65540"},
        {"unknown pixel format", pack(unknownFormat, uint32_t(pvr.size())), "unknown pixel format 7"},
        {"dimensions larger than the data", pack(largerThanData, uint32_t(pvr.size())),
         "64 x 4 in format 0 needs 128 bytes of image, 32 present"},
        {"sides not powers of two", pack(notPowerOfTwo, uint32_t(pvr.size())), "6 x 4 is not a page size"},
        {"not zlib", std::string("\x40\0\0\0", 4) + std::string(20, 'z'), "page does not inflate (24 bytes)"},
        {"stated size 0", pack(pvr, 0), "page does not inflate"},
        {"stated size too small", pack(pvr, 10), "page does not inflate"},
        {"too short", "ab", "2 bytes hold no page"},
    };
    for (const Case& k : cases) {
        auto bytes = Bytes(k.data);
        LogCapture log;
        // No resource stands behind this call, so the name for the log is passed in.
        EXPECT_FALSE(CResPVR::UploadPage(1, bytes.data(), bytes.size(), nullptr, nullptr, nullptr, "PAGE.pvrz"))
            << k.what;
        EXPECT_TRUE(LoggedOneLine(log, {"PVRZ: PAGE.pvrz refused: ", k.fault})) << k.what;
    }
    // Has to come before the good page, which does upload.
    EXPECT_TRUE(m_textures.uploadedPVR.empty());
    auto good = Bytes(pack(pvr, uint32_t(pvr.size())));
    EXPECT_TRUE(CResPVR::UploadPage(1, good.data(), good.size()));
}

TEST_F(CResPVRTest, ADamagedPageIsNamedWhenItIsFirstDrawn)
{
    m_page = Bytes(datakit::WritePvrz({9, 8, 4, "", std::string(32, 'x')}));
    CResPVR* page = Page();
    // Name and type number together give the A060201.pvrz of the log line.
    page->m_pName = "A060201";
    page->m_nType = 1028;
    LogCapture log;
    EXPECT_NE(page->GetTexture(), nullptr);   // the data is there; no texture is made of it
    EXPECT_EQ(page->m_nTexture, 0);
    EXPECT_TRUE(m_textures.uploadedPVR.empty());
    EXPECT_TRUE(LoggedOneLine(log, {"PVRZ: A060201.pvrz refused: unknown pixel format 9"}));
}
