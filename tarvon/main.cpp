#include "pellix/app/Startup.h"
#include "tarvon/ui/MenuEngineWiring.h"

int main(int argc, char** argv)
{
    // The engine layer reaches the menus only through the hooks set here.
    uiInstallEngineWiring();
    return PellixMain(argc, argv);
}
