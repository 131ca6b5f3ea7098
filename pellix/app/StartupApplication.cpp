// The application start-up builds until the game supplies its own: the
// engine's application object with one empty screen, so the program opens
// its window and runs the frame loop with nothing to show.

#include "pellix/app/CPellix.h"
#include "pellix/app/Startup.h"
#include "pellix/warp/CWarp.h"

namespace {

class CEmptyScreenPellix : public CPellix {
public:
    CEmptyScreenPellix(int argc, char** argv) : CPellix(argc, argv)
    {
        RegisterEngine(&m_emptyScreen);
        m_pStartEngine = &m_emptyScreen;
    }
    bool GetSpriteSettings(const char*, int32_t*) override { return false; }

private:
    CWarp m_emptyScreen;
};

class CPellixStartup : public PellixStartupApplication {
public:
    void Construct(int argc, char** argv) override { m_pApplication = new CEmptyScreenPellix(argc, argv); }
    void InitEngines() override
    {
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

PellixStartupApplication& PellixGetStartupApplication()
{
    static CPellixStartup startup;
    return startup;
}
