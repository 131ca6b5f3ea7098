#include "pellix/base/BuildInfo.h"

#include <cstdio>

int main()
{
    std::printf("tarvon %s\n", TarvonBuildVersion());
    return 0;
}
