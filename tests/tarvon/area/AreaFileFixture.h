#pragma once
// Area images in the override folder of a temporary install root, demanded
// as type 1010 through the real resource manager with the game's resource
// classes; the engine log is captured.

#include "pellix/app/TarvonOptions.h"
#include "pellix/lua/LuaState.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CAreaFileRef.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

class AreaFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLuaState();
        dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
        dimmSetCreateResHook(TarvonCreateRes);
    }
    void TearDown() override
    {
        dimmResetAll();
        dimmSetCreateResHook(nullptr);
        CloseLuaState();
    }

    // Writes name.ext into install:/override and binds the folder's files.
    void Override(const std::string& file, const std::string& bytes)
    {
        m_install.WriteFile("override/" + file, bytes);
        if (!m_bScanned) {
            dimmAddOverride("install:/override", 0);
            dimmSortOverrides();
            m_bScanned = true;
        }
        dimmScanOverrides("*", "*");
    }

    // Puts an area image into the override folder and binds it by name.
    void Bind(CAreaFileRef& ref, const char* name, const std::string& image)
    {
        Override(std::string(name) + ".are", image);
        ref.SetResRef(name);
    }

    TempDir m_install;
    TempDir m_home;
    bool m_bScanned = false;
};
