// Stand-in for the game's application object until it exists: start-up runs
// through every step and ends without opening a window.

#include "pellix/app/CommandLine.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/app/Startup.h"
#include "pellix/base/PellixLog.h"

namespace {

class ApplicationShell : public PellixStartupApplication {
public:
    void Construct(int argc, char** argv) override { ReadEngineArguments(argc, argv); }
    void InitEngines() override {}
    void SetAutomationFlag() override {}
    void CreateConsole() override {}
    void Run() override { PellixLog("%s: no application object in this build", g_engineIdentity.displayName.c_str()); }
};

} // namespace

PellixStartupApplication& PellixGetStartupApplication()
{
    static ApplicationShell shell;
    return shell;
}
