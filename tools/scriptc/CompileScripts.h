#pragma once
// The sample's scripts, compiled at install-root build time: each source
// text through the game's script compiler (the identifier lists read
// through the resource manager from the install root being built), then
// written in the compiled format the game reads.

#include <string>

namespace scriptc {

// Compiles SOURCE_DIR/*.qsa (in name order) into INSTALL_ROOT/override
// as NAME.qsc. False with a message naming the file and its errors, or the
// folder that cannot be read or written.
bool CompileScriptFolder(const std::string& installRoot, const std::string& sourceDir, int* compiled,
                         std::string* error);

// One source text into compiled text; false with the compiler's error text
// (one line per error, with its line number).
bool CompileScriptText(const std::string& source, std::string* compiled, std::string* errors);

} // namespace scriptc
