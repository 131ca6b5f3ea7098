#pragma once
// Test data for the image classes: resources built by the datakit writers,
// parsed, and offered to the image lookups by name.

#include "pellix/base/CRect.h"
#include "pellix/res/CResBitmap.h"
#include "pellix/res/CResCell.h"
#include "pellix/res/CResMosaic.h"
#include "pellix/res/CResPVR.h"
#include "pellix/res/CResPng.h"
#include "pellix/res/CResTileSet.h"
#include "pellix/video/VidImageSeams.h"
#include "tests/support/GLContext.h"
#include "tools/datakit/CevWriter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Owns parsed resources and serves them through VidSetResourceLookups while
// it lives.
class ImageTestLibrary {
public:
    ImageTestLibrary();
    ~ImageTestLibrary();

    CResCell* AddCell(const std::string& name, const std::string& bytes);
    CResMosaic* AddMosaic(const std::string& name, const std::string& bytes);
    CResBitmap* AddBitmap(const std::string& name, const std::string& bytes);
    CResPng* AddPng(const std::string& name, const std::string& bytes);
    CResTileSet* AddTileSet(const std::string& bytes);
    CResPVR* AddPage(int number, const std::string& bytes);

private:
    std::string& Keep(const std::string& bytes);
    std::vector<std::unique_ptr<std::string>> m_bytes;
    std::vector<std::unique_ptr<CResTileSet>> m_tileSets;
};

// A 256-entry palette: entries blue, green, red, alpha as written.
std::vector<uint32_t> TestPalette();
// One palette-form cell animation of one sequence with the given frames.
datakit::CevV1 OneSequenceCell(std::vector<datakit::CevV1Frame> frames);
// A plain frame of the given size and index bytes.
datakit::CevV1Frame PlainFrame(uint16_t width, uint16_t height, std::string data, int16_t cx = 0, int16_t cy = 0);

// Fixture: the draw layer on a real 256 x 256 GL scene whose opaque blue
// background shows what a draw leaves transparent.
class ImageSceneGLTest : public GLTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static constexpr uint32_t kBlue = 0xFFFF0000u;  // 0xAABBGGRR
    static inline const CRect kScreen{0, 0, 256, 256};
    ImageTestLibrary m_library;
};

// A pixel as read back: red in the low byte.
inline uint32_t Rgba(int r, int g, int b, int a = 255)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}
