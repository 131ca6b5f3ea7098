// The game's start-up: builds the one CTarvonPellix of the run with its
// screens and game object and hands over to its frame loop.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/Startup.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/TarvonLUA.h"

namespace {

class CTarvonStartup : public PellixStartupApplication {
public:
    void Construct(int argc, char** argv) override { m_pApplication = new CTarvonPellix(argc, argv); }
    void InitEngines() override { m_pApplication->InitEngines(); }
    void SetAutomationFlag() override { m_pApplication->m_bAutomation = 1; }
    // The bound objects reach Lua first, then the console object C.
    void CreateConsole() override { CreateLuaConsole(PellixGetLua()); }
    void Run() override { m_pApplication->Run(); }

private:
    // Lives until the process ends.
    CTarvonPellix* m_pApplication = nullptr;
};

} // namespace

PellixStartupApplication& PellixGetStartupApplication()
{
    static CTarvonStartup startup;
    return startup;
}
