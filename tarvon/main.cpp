/*
 * Passes the command line and Tarvon's startup application to PellixMain, whose result becomes the
 * exit code.
 */
#include "pellix/app/Startup.h"
#include "tarvon/screens/TarvonStartup.h"

int main(int argc, char** argv)
{
    return PellixMain(argc, argv, TarvonGetStartupApplication());
}
