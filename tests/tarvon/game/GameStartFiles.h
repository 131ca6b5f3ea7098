#pragma once
// Files a started game reads, as the tests that start one write them: the
// start area's table, the party's start positions, and the companion files
// of the small test areas that name "ARBASE" as their tile map.

#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <string>
#include <utility>
#include <vector>

// STARTARE.2DA: the start area AR0100 at (100, 120), under an experience
// cap when one is given.
inline std::string StartAreaTable(const char* xpCap = nullptr)
{
    datakit::TwoDAWriter table;
    table.Columns({"VALUE"}).Row("START_AREA", {"AR0100"}).Row("START_XPOS", {"100"}).Row("START_YPOS", {"120"});
    if (xpCap != nullptr)
        table.Row("START_XP_CAP", {xpCap});
    return table.Build();
}

// STARTPOS.2DA: one column a party position (from 1), its x and its y.
inline std::string StartPositionsTable(const std::vector<std::pair<int, int>>& positions)
{
    std::vector<std::string> columns, xs, ys;
    for (size_t i = 0; i < positions.size(); ++i) {
        columns.push_back(std::to_string(i + 1));
        xs.push_back(std::to_string(positions[i].first));
        ys.push_back(std::to_string(positions[i].second));
    }
    return datakit::TwoDAWriter().Columns(columns).Row("START_XPOS", xs).Row("START_YPOS", ys).Build();
}

// "ARBASE": a 2 x 2 tile map and its light, height and search bitmaps, by
// override name.
inline std::vector<std::pair<std::string, std::string>> BaseAreaFiles()
{
    return {{"ARBASE.WED", datakit::WedFile({datakit::WedOverlay{2, 2, "ARBASE"}}, 0)},
            {"ARBASELM.BMP", datakit::WriteUniformBmp(8, 8, 8)},
            {"ARBASEHT.BMP", datakit::WriteUniformBmp(8, 8, 8)},
            {"ARBASESR.BMP", datakit::WriteUniformBmp(8, 10, 4)}};
}
