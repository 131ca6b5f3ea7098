#pragma once
// Blast rings and temporals in a real area: the area image, tile map and a
// 60 x 60 search map (960 x 720 pixels) with a wall column at cells x 40
// (pixels 640 to 655) are written by the data kit and read through the
// resource manager of a running application, whose game, registry and
// options are the real ones. Temporals made by a ring are found again in
// the object registry.

#include "pellix/base/PellixRandom.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/objects/CGameTemporal.h"
#include "tarvon/projectiles/CGameFireball3d.h"
#include "tests/tarvon/area/AreaObjectFixture.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"

#include <set>
#include <string>
#include <vector>

namespace blastring {

inline const CPoint kCentre{480, 360};
inline const uint8_t kColors[4] = {3, 4, 5, 6};

// Rows of the search map: open ground with a wall column, or a walled box
// of cells 26..33 x 26..33 around the centre (pixels 416..543, 312..407).
inline std::vector<std::string> WallColumnMap()
{
    std::string row(60, '.');
    row[40] = '#';
    return std::vector<std::string>(60, row);
}
inline std::vector<std::string> BoxMap()
{
    std::vector<std::string> rows(60, std::string(60, '.'));
    for (int i = 26; i <= 33; ++i) {
        rows[26][size_t(i)] = rows[33][size_t(i)] = '#';
        rows[size_t(i)][26] = rows[size_t(i)][33] = '#';
    }
    return rows;
}

// One sequence of `frames` 4 x 4 frames centred on their middle, filled
// with entry 4: white in the cell's own palette, the first colour of range
// 0 in a ring's.
inline std::string WhiteCell(int frames)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[4] = 0xFFFFFF;
    std::vector<uint16_t> cycle;
    for (int f = 0; f < frames; ++f) {
        datakit::CevV1Frame frame;
        frame.width = frame.height = 4;
        frame.centerX = frame.centerY = 2;
        frame.data.assign(16, char(4));
        cycle.push_back(uint16_t(cev.frames.size()));
        cev.frames.push_back(frame);
    }
    cev.cycles.push_back(cycle);
    return datakit::WriteCevV1(cev);
}

// The game's colour gradients: 12 entries a row, row 3 (the rings' first
// colour byte) red, the others black.
inline std::string RedGradients()
{
    datakit::BmpImage image;
    image.width = 12;
    image.height = 16;
    image.bits = 8;
    image.palette.assign(256, 0);
    image.palette[1] = 0xFF0000;
    image.pixels.assign(size_t(12) * 16, 0);
    for (int x = 0; x < 12; ++x)
        image.pixels[size_t(3 * 12 + x)] = 1;
    return datakit::WriteBmp(image);
}

} // namespace blastring

class BlastRingTest : public AreaObjectTest {
protected:
    // The area with the wall-column map; "LONGCELL" plays 60 frames.
    void StartRing(const std::vector<std::pair<std::string, std::string>>& files = {})
    {
        m_files.push_back({"RINGSR.bmp", SearchBitmap(blastring::WallColumnMap())});
        m_files.push_back({"BOXSR.bmp", SearchBitmap(blastring::BoxMap())});
        m_files.push_back({"LONGCELL.cev", blastring::WhiteCell(60)});
        m_files.push_back({"MPALETTE.bmp", blastring::RedGradients()});
        for (const auto& file : files)
            m_files.push_back(file);
        Start({});
        ASSERT_TRUE(m_area->m_searchMap.Load(m_area, "RINGSR"));
        m_area->m_visibility.Init(960, 720);
        m_game->GetOptions()->m_nAreaEffectsDensity = 100;
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        AreaObjectTest::TearDown();
    }

    // A ring of the kind added at the centre; render bit 0x40 set.
    CGameFireball3d* Ring(uint8_t kind, uint8_t mode = 0, uint32_t base = 0, uint16_t cone = 0,
                          CPoint conePoint = CPoint(0, 0), const char* cell = nullptr, int32_t speed = 10)
    {
        auto* ring = new CGameFireball3d(kind, 77, blastring::kColors, 300, speed, mode, 0x40, base, cone, conePoint);
        if (cell != nullptr)
            ring->SetCell(cell, 0);
        EXPECT_TRUE(ring->AddRingToArea(m_area, blastring::kCentre, 0, DRAW_LIST_FRONT));
        return ring;
    }
    bool Alive(int32_t id) const
    {
        CGameObject* object = nullptr;
        return m_game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess;
    }
    // Updates the ring until it is gone or the count is reached; the
    // number of updates run.
    int RunRing(int32_t id, int count)
    {
        int n = 0;
        CGameObject* object = nullptr;
        while (n < count && m_game->m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess) {
            object->AIUpdate();
            ++n;
        }
        return n;
    }
    // Every temporal in the registry (they stay where made: nothing but the
    // ring is updated).
    static std::vector<CGameTemporal*> Temporals()
    {
        std::vector<CGameTemporal*> out;
        for (int32_t i = 0; i <= CGameObjectRegistry::kCapacity; ++i) {
            CGameObject* object = CGameObjectRegistry::GetEntryObject(i);
            if (object != nullptr && object != CGameObjectRegistry::FreeMark())
                if (auto* temporal = dynamic_cast<CGameTemporal*>(object))
                    out.push_back(temporal);
        }
        return out;
    }
    // The temporals made since the ids seen so far; adds them to the seen.
    static std::vector<CGameTemporal*> NewTemporals(std::set<int32_t>& seen)
    {
        std::vector<CGameTemporal*> out;
        for (CGameTemporal* temporal : Temporals())
            if (seen.insert(temporal->m_id).second)
                out.push_back(temporal);
        return out;
    }
};
