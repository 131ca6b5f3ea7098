// Compiling a script source of about 1,000 lines (triggers and actions of
// several classes, objects in every form, identifier lists of a few hundred
// entries) against reading the same script's compiled form, and writing the
// compiled script back as source.
#include "pellix/app/TarvonOptions.h"
#include "pellix/base/CString.h"
#include "pellix/lua/LuaState.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CScriptCompiler.h"
#include "tools/scriptc/CompiledScriptText.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/ScriptSourceWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using datakit::IdsWriter;

// The three factories are asked in turn and the first non-null answer wins, so the game's own
// types come before the shared and engine ones. The last factory's answer is returned as it is,
// null included.
CRes* CreateGameRes(int nType)
{
    if (CRes* res = TarvonCreateRes(nType))
        return res;
    if (CRes* res = PellixCreateSharedClassRes(nType))
        return res;
    return PellixCreateEngineRes(nType);
}

// Identifier lists in a temporary override folder, with filler entries so
// that every look-up searches a list of a few hundred names.
class ScriptRoot {
public:
    // Steps are ordered: the folders exist before the roots are set to them, the hook is in place
    // before the override list is built, and the lists are on disk before the closing scan.
    ScriptRoot()
    {
        char install[] = "/tmp/bench-script-XXXXXX";
        char home[] = "/tmp/bench-script-home-XXXXXX";
        m_install = mkdtemp(install);
        m_home = mkdtemp(home);
        std::filesystem::create_directories(m_install + "/override");
        InitLuaState();
        dimmSetRootPaths(m_install.c_str(), m_home.c_str());
        dimmSetCreateResHook(CreateGameRes);
        dimmBuildOverrideList();

        // Source() draws its names from the lists written here, so a name added there needs an
        // entry here too.
        IdsWriter triggers;
        triggers.Entry(0x4000, "True()", IdsWriter::kHex)
            .Entry(0x0002, "See(O:Object*)", IdsWriter::kHex)
            .Entry(0x4003, "Allegiance(O:Object*,I:Allegiance*EA)", IdsWriter::kHex)
            .Entry(0x400B, "Global(S:Name*,S:Area*,I:Value*)", IdsWriter::kHex)
            .Entry(0x4010, "HasItemCount(S:Item*,O:Object*,I:Count*)", IdsWriter::kHex);
        IdsWriter actions;
        actions.Entry(3, "Attack(O:Target*)")
            .Entry(4, "Wait(I:Seconds*)")
            .Entry(2, "WalkTo(P:Point*,I:Speed*)")
            .Entry(13, "ActionOverride(O:Actor*,A:Action*)")
            .Entry(30, "SetGlobal(S:Name*,S:Area*,I:Value*)")
            .Entry(23, "Spawn(S:Creature*,O:Near*,P:Point*)");
        IdsWriter objects;
        objects.Entry(1, "Myself").Entry(2, "LastAttackerOf").Entry(3, "NearestEnemyOf");
        // The filler ids stay clear of the real ones: triggers take 0x5000 to 0x512B, actions 500
        // to 799 and objects 100 to 399.
        for (int i = 0; i < 300; ++i) {
            const std::string n = std::to_string(i);
            triggers.Entry(0x5000 + i, "Filler" + n + "(I:A*)", IdsWriter::kHex);
            actions.Entry(500 + i, "FillerAction" + n + "(I:A*)");
            objects.Entry(100 + i, "FillerObject" + n);
        }
        Write("TRIGGER", triggers.Build());
        Write("ACTION", actions.Build());
        Write("OBJECT", objects.Build());
        // These lists name the fields of a bracketed object and get no filler; they hold one or
        // two entries each.
        Write("EA", IdsWriter().Entry(2, "PC").Entry(255, "ENEMY").Build());
        Write("GENERAL", IdsWriter().Entry(1, "HUMANOID").Build());
        Write("RACE", IdsWriter().Entry(1, "HUMAN").Entry(2, "ELF").Build());
        Write("CLASS", IdsWriter().Entry(2, "FIGHTER").Build());
        Write("SPECIFIC", IdsWriter().Entry(1, "MAGIC").Build());
        Write("GENDER", IdsWriter().Entry(1, "MALE").Entry(2, "FEMALE").Build());
        Write("ALIGN", IdsWriter().Entry(0x11, "LAWFUL_GOOD", IdsWriter::kHex).Build());
        // The scan comes after all ten Write calls, because it has to find the files they made.
        dimmScanOverrides("*", "*");
    }
    // The resource state goes first, while the hook and the Lua state still exist; the folders it
    // was rooted in are deleted last.
    ~ScriptRoot()
    {
        dimmResetAll();
        dimmSetCreateResHook(nullptr);
        CloseLuaState();
        std::filesystem::remove_all(m_install);
        std::filesystem::remove_all(m_home);
    }

private:
    // The stream is a temporary, so the file is flushed and closed when the statement ends and is
    // complete before the scan. Binary mode keeps the bytes as built.
    void Write(const char* name, const std::string& bytes)
    {
        std::ofstream(m_install + "/override/" + name + ".ids", std::ios::binary) << bytes;
    }
    std::string m_install;
    std::string m_home;
};

// Builds 72 blocks of four triggers and two responses, weighted 80 and 20. The index goes into
// names and values, so blocks differ: block 7 tests Global("Count7","GLOBAL",7).
std::string Source()
{
    datakit::ScriptSourceWriter writer;
    for (int i = 0; i < 72; ++i) {
        const std::string n = std::to_string(i);
        // The bracketed object fills seven fields, in the order EA, GENERAL, RACE, CLASS,
        // SPECIFIC, GENDER, ALIGN. The rest covers a negated trigger, nested object functions,
        // quoted names, a negative coordinate and an action inside an action.
        writer.Block({"See([ENEMY.HUMANOID.ELF.FIGHTER.MAGIC.FEMALE.LAWFUL_GOOD])", "!Allegiance(Myself,PC)",
                      "Global(\"Count" + n + "\",\"GLOBAL\"," + n + ")",
                      "HasItemCount(\"Ring\",LastAttackerOf(NearestEnemyOf(Myself))," + n + ")"},
                     {{80, {"Attack(NearestEnemyOf(\"Bandit\"))", "WalkTo([10.-20],5)"}},
                      {20,
                       {"ActionOverride(\"Guard\",Wait(" + n + "))", "SetGlobal(\"Count" + n + "\",\"GLOBAL\",1)",
                        "Spawn(\"Wolf\",[PC],[3.4])"}}});
    }
    return writer.Build();
}

void BM_CompileAgainstRead(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the compiler that used its lists. The
    // library may call this function several times while it settles the iteration count, and each
    // call sets up and removes its own root.
    ScriptRoot root;
    const std::string source = Source();
    const double lines = double(std::count(source.begin(), source.end(), '\n'));
    const CString sourceText(source.data(), int(source.size()));

    // An untimed trial compile: it stops the benchmark if the source does not compile, and its
    // script supplies the compiled text that the read step is timed on.
    CScriptCompiler first;
    first.CompileScript(sourceText);
    if (!first.m_errors.IsEmpty() || first.m_script == nullptr) {
        state.SkipWithError(first.m_errors.GetString());
        return;
    }
    const std::string compiled = CompiledScriptText(*first.m_script);
    const CString compiledText(compiled.data(), int(compiled.size()));

    double compile = 0;
    double read = 0;
    double write = 0;
    for (auto _ : state) {
        // Four clock readings bound three adjoining spans. The objects are constructed inside
        // their spans but destroyed at the end of the loop body, after t3, so freeing them is in
        // none of the sums.
        const auto t0 = std::chrono::steady_clock::now();
        CScriptCompiler compiler;
        compiler.CompileScript(sourceText);
        benchmark::DoNotOptimize(compiler.m_script);
        const auto t1 = std::chrono::steady_clock::now();
        CAIScript script;
        script.m_resRef = "BENCH";
        script.ReadText(compiledText);
        benchmark::DoNotOptimize(script.m_blocks.GetCount());
        const auto t2 = std::chrono::steady_clock::now();
        CScriptCompiler writer;
        // Writes back the script just read from compiled text, not the one compiled above, so this
        // step depends on the read before it.
        writer.WriteScript(script, nullptr);
        benchmark::DoNotOptimize(writer.m_text.GetLength());
        const auto t3 = std::chrono::steady_clock::now();
        compile += std::chrono::duration<double>(t1 - t0).count();
        read += std::chrono::duration<double>(t2 - t1).count();
        write += std::chrono::duration<double>(t3 - t2).count();
    }
    // Turns summed seconds into microseconds per 1,000 lines for one iteration. With 1,000 lines
    // and 100 iterations the factor is 10,000, so a sum of 0.5 s gives 5,000 us.
    const double per = 1000.0 / lines / double(state.iterations()) * 1e6;
    state.counters["lines"] = lines;
    state.counters["compile_us_per_1000_lines"] = compile * per;
    state.counters["read_us_per_1000_lines"] = read * per;
    state.counters["write_us_per_1000_lines"] = write * per;
    // Line count and iterations cancel out here, so the plain sums are enough; above 1, compiling
    // is slower than reading.
    state.counters["compile_to_read"] = compile / read;
}
BENCHMARK(BM_CompileAgainstRead)->Unit(benchmark::kMillisecond);

} // namespace
