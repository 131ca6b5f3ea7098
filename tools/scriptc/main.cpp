// scriptc INSTALL_ROOT SOURCE_DIR: compiles every script source NAME.qsa of
// SOURCE_DIR with the game's own compiler, reading the identifier lists the
// install root ships, and writes the compiled script NAME.qsc into the
// install root's override folder. Any compile error names its file and
// line and fails the run, so the sample never ships a script the game
// would read differently from its source.

#include "tools/scriptc/CompileScripts.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INSTALL_ROOT SOURCE_DIR\n", argv[0]);
        return 2;
    }
    std::string error;
    int compiled = 0;
    if (!scriptc::CompileScriptFolder(argv[1], argv[2], &compiled, &error)) {
        std::fprintf(stderr, "scriptc: %s\n", error.c_str());
        return 1;
    }
    std::printf("scriptc: %d scripts compiled into %s/override\n", compiled, argv[1]);
    return 0;
}
