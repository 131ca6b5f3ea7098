#pragma once
// A square open area for the drawing benchmarks: its tile layout, one grey
// tile and its light, height and search bitmaps written into an override
// folder, then, once the application runs, the area loaded from a minimal
// area file, made the visible area and drawn once through the display so
// that cells decode into that display's effect buffer.

#include "bench/BenchGLContext.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"

#include <filesystem>
#include <fstream>
#include <string>

inline void BenchWritePlainArea(const std::filesystem::path& override, const std::string& name, int size)
{
    auto write = [&](const std::string& file, const std::string& bytes) {
        std::ofstream(override / file, std::ios::binary) << bytes;
    };
    const uint16_t tiles = uint16_t(size / 64);
    datakit::WedOverlay ground{tiles, tiles, name};
    ground.entries.assign(size_t(tiles) * tiles, datakit::WedTileEntry{0, 1});
    ground.lookup = {0};
    write(name + ".wed", datakit::WedFile({ground}, 0));
    datakit::TisTile tile;
    tile.palette.assign(256, 0x808080);
    tile.pixels.assign(64 * 64, 0);
    write(name + ".tis", datakit::WriteTisTiles({tile}));
    write(name + "LM.bmp", datakit::WriteUniformBmp(size / 16, size / 16, 8));
    write(name + "HT.bmp", datakit::WriteUniformBmp(size / 16, size / 12, 8));
    write(name + "SR.bmp", datakit::WriteUniformBmp(size / 16, size / 12, 4));
}

// Opens the GL context and loads the area written above into the game's
// slot 0; null when all went well, else what failed. The area file's image
// is kept by the caller for as long as the area lives.
inline const char* BenchLoadPlainArea(CTarvonPellix* app, BenchGLContext& context, const std::string& name,
                                      int size, CGameArea*& area, std::string& image)
{
    if (!context.Open(size, size))
        return "no GL context";
    CVasGame* game = app->m_pGame;
    area = new CGameArea(0);
    area->m_resourceName = name.c_str();
    game->m_gameAreas[0] = area;
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, name, 8).Text(0x94, name, 8);
    image = writer.Image();
    if (!area->LoadFromFile(image.data(), uint32_t(image.size()), 0))
        return "the area did not load";
    game->SetVisibleAreaIndex(0);
    if (area->m_view.InitViewport(CRect(0, 0, size, size)) != 1)
        return "no viewport";
    area->m_view.m_viewPosition = CPoint(0, 0);
    if (app->GetDisplay() == nullptr)
        return "no display";
    app->GetDisplay()->m_vid.Install();
    DrawResetState();
    area->m_view.Render(&app->GetDisplay()->m_vid);
    return nullptr;
}
