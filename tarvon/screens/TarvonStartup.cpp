#include "tarvon/screens/TarvonStartup.h"

#include "pellix/app/CPellix.h"
#include "pellix/app/Startup.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/MenuEngineWiring.h"

namespace {

// The application until the game's own application object takes over:
// the start screen is the one screen and the start engine.
class CTarvonStartPellix : public CPellix {
public:
    CTarvonStartPellix(int argc, char** argv) : CPellix(argc, argv)
    {
        RegisterEngine(&m_start);
        m_pStartEngine = &m_start;
    }
    bool GetSpriteSettings(const char*, int32_t*) override { return false; }

private:
    CScreenStart m_start;
};

class CTarvonStartup : public PellixStartupApplication {
public:
    void Construct(int argc, char** argv) override { m_pApplication = new CTarvonStartPellix(argc, argv); }
    void InitEngines() override
    {
        uiInstallEngineWiring();
        m_pApplication->CreateDisplay();
        m_pApplication->InitResources();
    }
    void SetAutomationFlag() override { m_pApplication->m_bAutomation = 1; }
    void CreateConsole() override {}
    void Run() override { m_pApplication->Run(); }

private:
    // Lives until the process ends.
    CPellix* m_pApplication = nullptr;
};

} // namespace

PellixStartupApplication& TarvonGetStartupApplication()
{
    static CTarvonStartup startup;
    return startup;
}
