/*
 * Lists the fuzz targets beside the functions that make their seeds, and holds a few helpers that
 * the seed makers share. A caller walks the table from SeedSets and calls an entry's make pointer
 * to get that target's inputs as byte strings. The helpers build on the data kit: two return
 * finished effect files, and Pair joins two inputs into one.
 */
#include "tools/fuzzseeds/FuzzSeeds.h"

#include "tools/datakit/EffectFileWriter.h"

#include <cstdint>

namespace fuzzseeds {

// The table holds function pointers, so reading it builds no seeds; the work happens at each call
// of make. Targets may share a maker: fuzz_area and fuzz_area_load both use AreaSeeds, so a change
// there reaches both.
const std::vector<SeedSet>& SeedSets()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // returned reference.
    static const std::vector<SeedSet> sets = {
        {"fuzz_ids", IdsSeeds},
        {"fuzz_res_text", TextSeeds},
        {"fuzz_animation_ini", AnimationIniSeeds},
        {"fuzz_spawn_ini", SpawnIniSeeds},
        {"fuzz_res_talk", TalkSeeds},
        {"fuzz_overrides", OverrideSeeds},
        {"fuzz_mus", MusSeeds},
        {"fuzz_menu", MenuSeeds},
        {"fuzz_res_bitmap", BitmapSeeds},
        {"fuzz_res_cell", CellSeeds},
        {"fuzz_res_mosaic", MosaicSeeds},
        {"fuzz_res_plt", PltSeeds},
        {"fuzz_res_png", PngSeeds},
        {"fuzz_res_pvr", PvrSeeds},
        {"fuzz_res_tileset", TileSetSeeds},
        {"fuzz_res_wave", WaveSeeds},
        {"fuzz_res_wavc", WavcSeeds},
        {"fuzz_audio", AudioSeeds},
        {"fuzz_keyfile", KeyFileSeeds},
        {"fuzz_key_archives", KeyArchiveSeeds},
        {"fuzz_save_archive", SaveArchiveSeeds},
        {"fuzz_zip", ZipSeeds},
        {"fuzz_webm", WebmSeeds},
        {"fuzz_area", AreaSeeds},
        {"fuzz_area_load", AreaSeeds},
        {"fuzz_search_map", SearchMapSeeds},
        {"fuzz_rule_tables", RuleTableSeeds},
        {"fuzz_items", ItemSeeds},
        {"fuzz_object_control", ObjectControlSeeds},
        {"fuzz_script_compile", ScriptSourceSeeds},
        {"fuzz_compiled_script", CompiledScriptSeeds},
        {"fuzz_status_triggers", StatusTriggerSeeds},
        {"fuzz_creature", CreatureSeeds},
        {"fuzz_world_map", WorldMapSeeds},
        {"fuzz_save_game_info", SaveGameInfoSeeds},
        {"fuzz_game_file", GameFileSeeds},
        {"fuzz_party_import", GameFileSeeds},
        {"fuzz_store", StoreSeeds},
        {"fuzz_inventory", InventorySeeds},
        {"fuzz_dialog", DialogSeeds},
        {"fuzz_session_frames", SessionFrameSeeds},
        {"fuzz_session_layer", SessionLayerSeeds},
        {"fuzz_tile_map_doors", TileMapDoorSeeds},
        {"fuzz_tile_map", TileMapSeeds},
        {"fuzz_effect_file", EffectFileSeeds},
        {"fuzz_character_file", CharacterFileSeeds},
        {"fuzz_effective_stats", EffectiveStatsSeeds},
        {"fuzz_projectile", ProjectileSeeds},
        {"fuzz_projectile_trap", ProjectileTrapSeeds},
        {"fuzz_visual_effects", VisualEffectSeeds},
        {"fuzz_effect_list", EffectListSeeds},
        {"fuzz_bindings", BindingSeeds},
        {"fuzz_console_line", ConsoleLineSeeds},
        {"fuzz_creation_screen", CreationScreenSeeds},
        {"fuzz_record_screen", RecordScreenSeeds},
        {"fuzz_mage_book", MageBookSeeds},
        {"fuzz_lobby", LobbySeeds},
        {"fuzz_xmpp_stanzas", XmppStanzaSeeds},
    };
    return sets;
}

std::string SelfRepeatingEffectFile()
{
    datakit::EffectFileData repeat;
    repeat.opcode = 272;
    repeat.param1 = 100;
    repeat.param2 = 2;
    repeat.timing = 1;
    // The file names itself: this must stay the name under which the targets supply their own
    // effect file, or the effect finds nothing to repeat.
    repeat.resource = "FUZZEFF";
    return datakit::EffectFile(repeat);
}

std::string SelfWrappingEffectFile()
{
    datakit::EffectFileData wrapped;
    wrapped.opcode = 177;
    wrapped.param2 = 3;
    wrapped.timing = 1;
    wrapped.resource = "FUZZEFF";
    return datakit::EffectFile(wrapped);
}

std::string Pair(const std::string& first, const std::string& second)
{
    // The length goes out lowest byte first: a first part of 300 bytes gives 44, 1, 0, 0. The
    // second part has no length of its own and runs to the end; an empty first part leaves four
    // zero bytes before it.
    const uint32_t n = uint32_t(first.size());
    std::string out = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
    return out + first + second;
}

} // namespace fuzzseeds
