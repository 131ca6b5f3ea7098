// mkinstall SOURCE_DIR SHADER_DIR FONT OUTPUT_DIR: builds the sample install
// root that `make run` and the end-to-end tests start the game on.

#include "tools/mkinstall/SampleInstall.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR SHADER_DIR FONT OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    mkinstall::SampleInstallOptions options{argv[1], argv[2], argv[3], argv[4]};
    std::string error;
    if (!mkinstall::BuildSampleInstall(options, &error)) {
        std::fprintf(stderr, "mkinstall: %s\n", error.c_str());
        return 1;
    }
    std::printf("mkinstall: install root written to %s\n", options.outputDir.c_str());
    return 0;
}
