/*
 * Writes a search bitmap and a compiled script into an override folder, starts the application on
 * it, then builds the area in memory and fills it with creatures. Both files are on disk before
 * the start, since the area and the creatures later refer to them by name. The world is a
 * function-local static, so its users share one copy and find it as the last one left it.
 */
#pragma once
// A started game over one loaded 64 x 64-cell open area of 64 creatures
// read through the resource manager: 6 party members, hostiles and
// neutrals, every one with a script of one always-true block whose action
// is done at once, half of the others on their way somewhere. Built once
// per program in a temporary install named by the benchmark.

#include "bench/support/BenchApp.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CompiledScriptWriter.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct BenchScriptedWorld {
    static constexpr int kCells = 64;
    static constexpr int kCreatures = 64;
    static constexpr int kPartySize = 6;
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    std::vector<CGameSprite*> creatures;
};

inline BenchScriptedWorld& BenchBuildScriptedWorld(const char* folder)
{
    using W = BenchScriptedWorld;
    static W world;
    // A later call gets the first world back, whatever folder it names.
    if (world.app != nullptr)
        return world;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(root / "override");
    datakit::BmpImage image;
    image.width = image.height = W::kCells;
    image.bits = 4;
    for (int i = 0; i < 16; ++i)
        image.palette.push_back(uint32_t(i) * 0x111111u);
    image.pixels.assign(size_t(W::kCells) * W::kCells, 1);
    std::ofstream(root / "override" / "BENCHSR.bmp", std::ios::binary) << datakit::WriteBmp(image);
    datakit::CompiledBlock block;
    datakit::CompiledAction done;
    done.id = 1;
    block.responses.push_back({100, {done}});
    std::ofstream(root / "override" / "BENCHAI.qsc", std::ios::binary)
        << datakit::CompiledScriptWriter().Block(block).Build();
    world.app = BenchStartApp(root.c_str(), root.c_str(), true);
    CVasGame& game = *world.app->m_pGame;
    world.area = new CGameArea(0);
    world.area->m_searchMap.Load(world.area, "BENCHSR");
    // A search cell measures 16 x 12, so 64 cells a side give 1024 x 768.
    world.area->m_visibility.Init(W::kCells * 16, W::kCells * 12);
    world.area->m_loaded = 1;
    world.area->m_resourceName = "BENCHAR";
    game.m_gameAreas[0] = world.area;
    game.SetVisibleAreaIndex(0);
    game.m_worldTime.m_active = 1;

    for (int i = 0; i < W::kCreatures; ++i) {
        datakit::CreatureFile file;
        // Creatures 0 to 5 get 2; of the other 58, the 20 whose index divides by 3 get 255 and the
        // remaining 38 get 128.
        file.ea = i < W::kPartySize ? 2 : (i % 3 == 0 ? 255 : 128);
        file.scripts[0] = "BENCHAI";
        const std::string bytes = datakit::WriteCreatureFile(file);
        CGameSprite* sprite = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), uint64_t(1) << 32, "BENCH");
        // A creature that fails is left out, so the size of the list, not kCreatures, tells how
        // many there are.
        if (sprite == nullptr)
            continue;
        if (i < W::kPartySize)
            game.m_characterPortraits[i] = sprite->m_id;
        // Eight a row, 7 cells apart: creature 10 stands at (18, 11) and the last, 63, at (53,
        // 53).
        const CPoint cell(4 + (i % 8) * 7, 4 + (i / 8) * 7);
        sprite->AddToArea(world.area, SearchCellCentre(cell), 0, 0);
        sprite->m_updateMask = 0;
        // Three cells on along both axes lies between the starting cells and, at 56 at most, still
        // inside the map.
        if (i >= W::kPartySize && i % 2 == 0)
            sprite->m_moveDestination = SearchCellCentre(CPoint(cell.x + 3, cell.y + 3));
        world.creatures.push_back(sprite);
    }
    world.area->SortDrawLists();
    return world;
}
