#include "tarvon/screens/TarvonStartup.h"

#include "pellix/app/Startup.h"

// The game's application object (CTarvonPellix) builds its screens and
// installs the interface start itself.
PellixStartupApplication& TarvonGetStartupApplication()
{
    return PellixGetStartupApplication();
}
