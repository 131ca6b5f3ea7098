#pragma once
// A CTarvonPellix over a temporary install root: the fixture sets both
// roots, builds the application and (on request) its engines, and tears the
// resource table and menus down after each test.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>

class TarvonAppTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        g_engineIdentity = EngineIdentity();
        uiClearMenus();
        dimmResetAll();
        dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
    }
    void TearDown() override
    {
        m_app.reset();
        uiClearMenus();
        dimmResetAll();
        g_engineIdentity = EngineIdentity();
        AppTest::TearDown();
    }

    // Writes a file under the install root's override folder.
    void Override(const std::string& name, const std::string& bytes) { m_install.WriteFile("override/" + name, bytes); }

    CTarvonPellix& Make()
    {
        m_app.reset();
        m_app = std::make_unique<CTarvonPellix>(0, nullptr);
        return *m_app;
    }
    CTarvonPellix& MakeWithEngines()
    {
        Make().InitEngines();
        return *m_app;
    }

    TempDir m_install;
    std::unique_ptr<CTarvonPellix> m_app;
};
