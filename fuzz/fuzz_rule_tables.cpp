// The rule tables built over damaged tables: the input is cut at zero bytes
// into the texts of the tables that construction derives arrays from and
// that the lookups read by position or label; then every lookup runs.
#include "fuzz/FuzzResources.h"
#include "pellix/base/CPtrList.h"
#include "pellix/lua/LuaState.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/projectiles/CSparkleCluster.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

// The order is part of the input format: the first piece of the input goes to the first name, the
// second to the next, and so on. Inserting or moving a name gives the pieces of existing inputs to
// other tables.
const char* const kTables[] = {"KitList", "SMTABLES", "PPBEHAVE", "CONCENTR", "DMGTYPES", "SPEECH",  "STARTARE",
                               "STARTPOS", "AREANODE", "FOGAREA", "FOGPT",    "SndResRf", "SndEnvrn", "EXTSPEED",
                               "SAVENAME", "SPLPROT",  "7WARDS",   "WeapProf", "ProfsMax", "XPLevel",  "LUNumAb",
                               "SPRKLCLR", "CHPTXT1"};

// Runs once per process, from the static in the entry point. It creates an entry for each table
// name, because the lookup made for each input passes no create flag and uses the result without a
// null test.
bool Setup()
{
    const std::string root = FuzzScratchSubfolder("rules");
    const char* folder = root.c_str();
    InitLuaState();
    dimmSetRootPaths(folder, folder);
    // Set before the entries below are created, since the hook supplies the resource objects for
    // them.
    dimmSetCreateResHook(PellixCreateSharedClassRes);
    dimmBuildOverrideList();
    for (const char* name : kTables)
        dimmGetResByName(name, 1012, DIMM_CREATE);
    // The resource objects live in the table for the run; free them before
    // the table itself goes at exit, so the leak check sees no orphans.
    std::atexit(dimmResetAll);
    return true;
}

} // namespace

// Each input refills the same table entries and then builds a new CRuleTables, so the arrays
// derived during construction come from this input's texts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_ready = Setup();
    (void)s_ready;
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t pos = 0;
    for (const char* name : kTables) {
        // The bytes "A", 0, 0, "B" give the first table "A", the second an empty text, the third
        // "B" and the remaining ones empty texts. Bytes after the last table's piece are not used.
        size_t end = input.find('\0', pos);
        if (end == std::string::npos)
            end = input.size();
        const std::string piece = input.substr(pos, end - pos);
        CRes* res = dimmGetResByName(name, 1012, 0);
        res->SetData(const_cast<char*>(piece.data()), int(piece.size()), false, true);
        // When no zero byte was found, end + 1 lies beyond the input. The clamp keeps pos at most
        // the size, where substr gives an empty string; past the size it would throw.
        pos = std::min(input.size(), end + 1);
    }
    CRuleTables rules;
    CResRef area;
    CPoint point;
    rules.GetStartArea(area, point);
    rules.GetTutorialStartArea(area, point);
    rules.GetMultiplayerStartArea(area, point);
    for (int slot : {-1, 0, 5, 6})
        rules.GetStartPoint(slot);
    // The cast value is 0x4001 with the top bit set, so it arrives as a negative kit number; 0x800
    // is the one nonzero kit here without the 0x4000 bit.
    for (int32_t kit : {0, 0x4000, 0x4001, 0x4002, 0x40FF, int32_t(0x80004001), 0x800})
        for (uint8_t cls : {0, 1, 2, 19, 21, 22}) {
            rules.GetClassString(cls, kit);
            rules.GetProficiencyColumn(cls, kit);
            rules.GetKitClass(kit);
        }
    // The keys are the table's own row labels, so the lookups can match whatever names the input
    // supplied. The same label also serves as the area name for the search nodes, which can match
    // only if the input repeats it in the table they read.
    for (int row = 0; row < rules.m_tabFOGAREA.GetRowCount(); ++row) {
        int32_t contrast, inner, outer, seconds;
        float alpha;
        rules.GetFogAreaSettings(CResRef(rules.m_tabFOGAREA.GetRowLabel(row)), contrast, inner, outer, alpha,
                                 seconds);
        rules.GetAreaSearchNodes(CResRef(rules.m_tabFOGAREA.GetRowLabel(row)));
    }
    for (int row = 0; row < rules.m_tabFOGPT.GetRowCount(); ++row) {
        int32_t amount, duration;
        float u, v;
        rules.GetFogPointSettings(rules.m_tabFOGPT.GetRowLabel(row), amount, duration, point, u, v);
    }
    for (int row = 0; row < rules.m_tabSndResRf.GetRowCount(); ++row) {
        int32_t id;
        float damping, decay, volume, reverb;
        rules.GetSoundEnvironment(CResRef(rules.m_tabSndResRf.GetRowLabel(row)), id, damping, decay, volume, reverb);
    }
    for (uint16_t id : {0, 1, 100, 0xFFFF})
        rules.GetAnimationSpeed(id, 7);

    // Rows that name other rows, spell-state blocks, proficiency limits and
    // the level search over damaged tables.
    CGameSprite target, source;
    target.m_aiObjectType.m_class = 4;
    // Sets every third state from 0 to 255, 86 in all, so that the protection checks and block
    // searches below can meet both set and clear states.
    for (int state = 0; state < 256; state += 3)
        target.m_derivedStats.SetSpellState(state);
    // Starts at -1 and ends at the row count, one row outside the table on either side. With 4
    // rows the calls use -1 to 4, each made once with a source creature and once with none.
    for (int32_t row = -1; row <= rules.m_tabSPLPROT.GetRowCount(); ++row) {
        rules.CheckSpellProtection(row, &target, &source, 5);
        rules.CheckSpellProtection(row, &target, nullptr, -1);
    }
    int32_t strref = 0;
    for (int32_t effect : {0, 12, 16, 318})
        rules.FindSpellStateBlock(&target, effect, 2, "SPWI101", strref);
    for (int32_t level : {0, 1, 2, 6, 40})
        rules.GetMaxProficiencyPoints(level, 2);
    // The last pass uses the row count itself, so GetProficiencyStatId is also asked about a row
    // past the end, and its answer goes straight into the limit lookup.
    for (int32_t row = 0; row <= rules.m_tabWeapProf.GetRowCount(); ++row)
        rules.GetMaxProficiency(7, 1, 2, 1, rules.GetProficiencyStatId(row), 0x4001);
    for (uint8_t cls : {2, 7, 10, 30}) {
        CEffectiveStats stats, before;
        // The largest signed 32-bit experience, starting from level 1 in all three classes, makes
        // the level search go as far as the tables let it.
        stats.m_xp = 0x7FFFFFFF;
        stats.m_level1 = stats.m_level2 = stats.m_level3 = 1;
        const CAIObjectType type(0, 0, 1, cls, 0, 0, 0, -1);
        // Must come before the two calls below: they work on the levels it leaves in stats, while
        // before keeps its default values as the state to compare with.
        rules.RaiseLevelsToXP(type, stats);
        uint8_t flags = 0;
        rules.GetLevelUpAbilityCount(type, before, stats, &flags);
        rules.GetProficiencySlotsForLevels(cls, 0, stats.m_level1);
    }
    uint32_t colours[5];
    // The indices 0 to 13 share one buffer of five colours, each call writing over the last one's
    // result.
    for (int32_t index = 0; index <= 13; ++index)
        CSparkleCluster::ReadColours(rules.m_tabSPRKLCLR, index, colours);

    // A chapter text: its paragraphs, spell, pictures and song for every
    // kind of protagonist and standing.
    for (int32_t reputation : {0, 10, 25})
        for (uint8_t cls : {1, 2, 30}) {
            CResRef spell;
            // The returned list belongs to the caller and is freed at once. The spell variable is
            // passed on to the picture lookup as this call leaves it.
            delete rules.GetChapterTextList("CHPTXT1", 1, cls, reputation, spell);
            CTypedPtrList<CPtrList, CResRef*> pictures;
            rules.GetChapterPictures("CHPTXT1", 1, cls, reputation, spell, pictures);
            // The list holds bare pointers and does not free what they point to, so each CResRef
            // is deleted here before the list goes out of scope.
            while (!pictures.IsEmpty())
                delete pictures.RemoveHead();
        }
    rules.GetChapterSong("CHPTXT1");
    return 0;
}
