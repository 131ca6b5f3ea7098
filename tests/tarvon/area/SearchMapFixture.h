#pragma once
// Search maps drawn as text: one character per cell, '#' for terrain class
// 0, '.' for class 1, a hexadecimal digit for any class; an optional second
// grid gives the grade (low four bits) of an 8-bit map. The bitmap is
// written by the data kit into the override folder of a temporary install
// root and loaded through the real resource manager; settings go through
// the real settings store.

#include "pellix/app/TarvonOptions.h"
#include "pellix/lua/LuaState.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/area/CAreaSearchMap.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/BmpWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline uint8_t SearchClassOf(char c)
{
    if (c == '#')
        return 0;
    if (c == '.')
        return 1;
    if (c >= '0' && c <= '9')
        return uint8_t(c - '0');
    return uint8_t(c - 'A' + 10);
}

// The search bitmap of the drawn rows: 4 bits a pixel, or 8 with the class
// in the high four bits and the grade from `grades` (same shape) below.
// The palette is grey steps unless given (0x00RRGGBB per entry).
inline std::string SearchBitmap(const std::vector<std::string>& rows, int bits = 4,
                                const std::vector<std::string>& grades = {}, std::vector<uint32_t> palette = {})
{
    datakit::BmpImage image;
    image.width = rows.empty() ? 0 : int(rows[0].size());
    image.height = int(rows.size());
    image.bits = bits;
    for (int i = int(palette.size()); i < (bits == 4 ? 16 : 256); ++i)
        palette.push_back(uint32_t(i) * 0x000F0F0Fu & 0x00FFFFFFu);
    image.palette = palette;
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            const uint8_t cls = SearchClassOf(rows[y][x]);
            const uint8_t grade = grades.empty() ? 0 : SearchClassOf(grades[y][x]);
            image.pixels.push_back(bits == 8 ? uint8_t(cls << 4 | grade) : cls);
        }
    }
    return datakit::WriteBmp(image);
}

// The resource manager over temporary roots, with the game's resource
// classes, and a fresh Lua state for the settings.
class SearchMapResources {
public:
    void Start()
    {
        InitLuaState();
        dimmResetAll();
        dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
        dimmSetCreateResHook(CreateRes);
    }
    void Stop()
    {
        dimmResetAll();
        dimmSetCreateResHook(nullptr);
        CloseLuaState();
    }

    // Writes the bitmap as NAME.bmp into the install root's override folder
    // and makes the resource manager find it.
    void WriteOverride(const std::string& name, const std::string& bytes)
    {
        m_install.WriteFile("override/" + name + ".bmp", bytes);
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    // Loads the drawn map into `map` under a fresh name.
    void Load(CAreaSearchMap& map, const std::vector<std::string>& rows, int bits = 4,
              const std::vector<std::string>& grades = {})
    {
        const std::string name = "MAP" + std::to_string(++m_nMaps) + "SR";
        WriteOverride(name, SearchBitmap(rows, bits, grades));
        ASSERT_TRUE(map.Load(nullptr, name.c_str()));
    }
    static void Setting(const char* section, const char* key, int value)
    {
        WritePrivateProfileString(section, key, std::to_string(value).c_str());
    }

    TempDir m_install;
    TempDir m_home;
    int m_nMaps = 0;

private:
    static CRes* CreateRes(int type)
    {
        if (CRes* res = TarvonCreateRes(type))
            return res;
        return PellixCreateEngineRes(type);
    }
};

class SearchMapTest : public ::testing::Test, public SearchMapResources {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }
};
