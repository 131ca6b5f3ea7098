#include "pellix/app/Startup.h"

int main(int argc, char** argv)
{
    return PellixMain(argc, argv);
}
