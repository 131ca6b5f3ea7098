// Spawn INI seeds: a plain file of periodic, enter and exit lists, every
// entry key with its value forms, and damaged texts.
#include "tools/datakit/SpawnIniWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// The raw texts at the end are typed by hand because their damage, such as an unclosed header, is
// a matter of single characters; the others go through WriteSpawnIni.
Seeds SpawnIniSeeds()
{
    using datakit::SpawnIniSection;
    std::vector<SpawnIniSection> full = datakit::SimpleSpawnIni("WOLF", 3, 100, 200, 10);
    // The new section goes to the back, so indexes 0 and 1 below still mean the sections
    // SimpleSpawnIni made. Those edits need at least two such sections, each with at least one
    // key.
    full.push_back({"every",
                    {{"spec", "[255.2.3.4.5.6.7]"},
                     {"spec_var", "MYAREA::ON"},
                     {"spec_qty", "GLOBAL::WANT"},
                     {"spec_area", "100,200,300"},
                     {"cre_file", "WOLF, BEAR.OGRE"},
                     {"create_qty", "AR0100::MANY"},
                     {"script_name", "Guard"},
                     {"ai_ea", "128"},
                     {"ai_alignment", "300"},
                     {"script_override", "S0"},
                     {"dialog", "TALK,CHAT"},
                     {"good_mod", "-5"},
                     {"death_team", "0"},
                     {"time_of_day", "000000111111111111000000"},
                     {"facing", "9"},
                     {"point_select", "indexed"},
                     {"spawn_point", "[1,2:3] junk [4.5] [,6] [7,]"},
                     {"point_select_var", "GLOBAL::IDX"},
                     {"inc_spawn_point_index", "1"},
                     {"Save_selected_point", "SAVED"},
                     {"spawn_facing_global", "G::F"},
                     {"find_safest_point", ""}}});
    // Putting the name "every" in both lists is what links the new section to the rest; without it
    // the section would stand in the file with nothing naming it. The full stop also ends this
    // list on a stray mark.
    full[0].keys[0].second = "periodic, every.";
    full[1].keys[0].second = "pack, every";
    full[1].keys.push_back({"control_var", "GLOBAL::GO"});
    full[1].keys.push_back({"spawn_time_of_day", "1111"});
    // The interval is the lowest 32-bit integer and 99999999999 is far above the highest.
    return {
        datakit::WriteSpawnIni(datakit::SimpleSpawnIni("WOLF", 1, 10, 20, 0)),
        datakit::WriteSpawnIni(full),
        "[spawn_main]\nevents=a\n[a]\ncritters=b\ninterval=-2147483648\n[b]\nspec=[99999999999.-1\n"
        "cre_file=X\npoint_select=e\nspawn_point_global=::\n",
        "[spawn_main]\nenter=x\n[x]\ncritters=,,,.\n",
        "[spawn_main\nevents=",
    };
}

} // namespace fuzzseeds
