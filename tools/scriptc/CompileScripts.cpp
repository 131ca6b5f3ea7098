/*
 * Turns a folder of script sources into compiled scripts in the install root's override folder.
 * The folder call brings up the resource manager over that root, then passes the sources one at a
 * time, in sorted order, to the single-text call and writes out what comes back. The first failure
 * ends the run, and scripts written before it stay on disk. The single-text call does no setup of
 * its own, so a direct caller must have the resource manager ready.
 */
#include "tools/scriptc/CompileScripts.h"

#include "tools/scriptc/CompiledScriptText.h"

#include "pellix/app/TarvonOptions.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/LuaState.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/script/CScriptCompiler.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace scriptc {

namespace {

// The first factory to return an object wins, so the game's own class is preferred where several
// know the type.
CRes* CreateGameRes(int nType)
{
    if (CRes* res = TarvonCreateRes(nType))
        return res;
    if (CRes* res = PellixCreateSharedClassRes(nType))
        return res;
    return PellixCreateEngineRes(nType);
}

// The resource manager over the install root for the length of a run.
class InstallResources {
public:
    // The roots and the creation hook are set before the override list is built and scanned. All
    // of this is global state, so two of these objects must not be alive at once: the first one
    // destroyed would tear down the other's setup.
    explicit InstallResources(const std::string& root)
    {
        // The resource manager's scan lines are not the tool's to print.
        PellixLogSetEcho(false);
        InitLuaState();
        dimmSetRootPaths(root.c_str(), root.c_str());
        dimmSetCreateResHook(CreateGameRes);
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    ~InstallResources()
    {
        // Undoes the setup in reverse: resources go first, while the hook and the Lua state still
        // exist.
        dimmResetAll();
        dimmSetCreateResHook(nullptr);
        CloseLuaState();
    }
    InstallResources(const InstallResources&) = delete;
    InstallResources& operator=(const InstallResources&) = delete;
};

std::vector<fs::path> Sources(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".qsa")
            files.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes the compile order, and so the
    // first error reported, repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

bool CompileScriptText(const std::string& source, std::string* compiled, std::string* errors)
{
    CScriptCompiler compiler;
    compiler.CompileScript(CString(source.c_str()));
    // Failure is read from the collected error text. The output string is written on success only,
    // the error string on failure only.
    if (!compiler.m_errors.IsEmpty()) {
        *errors = compiler.m_errors.GetString();
        return false;
    }
    *compiled = CompiledScriptText(*compiler.m_script);
    return true;
}

bool CompileScriptFolder(const std::string& installRoot, const std::string& sourceDir, int* compiled,
                         std::string* error)
{
    const fs::path override = fs::path(installRoot) / "override";
    if (!fs::is_directory(override)) {
        *error = "no override folder in " + installRoot;
        return false;
    }
    InstallResources resources(installRoot);
    *compiled = 0;
    for (const fs::path& file : Sources(sourceDir)) {
        const std::string stem = file.stem().string();
        // The length is taken without the extension: strongbx.qsa has 8 and passes, one letter
        // more is refused.
        if (stem.empty() || stem.size() > 8) {
            *error = file.string() + ": a script's name is 1 to 8 characters";
            return false;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Copying through rdbuf() does not change the state of the input stream, so this test
        // catches a file that did not open. An empty file passes and is compiled as empty text.
        if (!in) {
            *error = "cannot read " + file.string();
            return false;
        }
        std::string bytes, errors;
        if (!CompileScriptText(text.str(), &bytes, &errors)) {
            *error = file.string() + ":\n" + errors;
            return false;
        }
        const fs::path out = override / (stem + ".qsc");
        std::ofstream write(out, std::ios::binary | std::ios::trunc);
        write.write(bytes.data(), std::streamsize(bytes.size()));
        if (!write) {
            *error = "cannot write " + out.string();
            return false;
        }
        // Counted after the write, so if the third script fails the caller finds 2 here.
        ++*compiled;
    }
    return true;
}

} // namespace scriptc
