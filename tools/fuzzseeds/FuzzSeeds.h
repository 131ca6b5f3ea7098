#pragma once
// The seed corpora of the fuzz targets, made by the data-kit writers: the
// fuzzseeds tool writes them into folders for libFuzzer, and the seed
// regression test feeds them to every target's entry function.

#include <string>
#include <vector>

namespace fuzzseeds {

using Seeds = std::vector<std::string>;

struct SeedSet {
    const char* target;  // the fuzz target's name (its source file's name)
    Seeds (*make)();
};

// Every target's seeds, one entry per target.
const std::vector<SeedSet>& SeedSets();

// Inputs of two parts, as the targets split them: a little-endian 32-bit
// length, the first part, then the second.
std::string Pair(const std::string& first, const std::string& second);
// Effect files naming the targets' own effect file "FUZZEFF": one that
// applies it again and again, one that wraps it in itself.
std::string SelfRepeatingEffectFile();
std::string SelfWrappingEffectFile();

Seeds IdsSeeds();
Seeds BindingSeeds();
Seeds ConsoleLineSeeds();
Seeds CreationScreenSeeds();
Seeds RecordScreenSeeds();
Seeds MageBookSeeds();
Seeds XmppStanzaSeeds();
Seeds LobbySeeds();
Seeds ProjectileTrapSeeds();
Seeds EffectiveStatsSeeds();
Seeds EffectListSeeds();
// Appended to the effect list's: the statistic and hit-point effects.
void AppendStatisticEffectSeeds(Seeds& seeds);
// Appended to the effect list's: the combat, movement, speed and casting
// effects.
void AppendCombatEffectSeeds(Seeds& seeds);
// And the condition and protective-state effects.
void AppendConditionEffectSeeds(Seeds& seeds);
// Appended to the effect list's: the item, flag and marker effects.
void AppendItemEffectSeeds(Seeds& seeds);
// Appended to the effect list's: the colour, visual and appearance effects.
void AppendLookEffectSeeds(Seeds& seeds);
// Appended to the effect list's: the spell-casting, protection and dispel effects.
void AppendSpellEffectSeeds(Seeds& seeds);
void AppendLevelEffectSeeds(Seeds& seeds);
// Appended to the effect list's: the summoning, familiar, replacement and copy effects.
void AppendSummoningEffectSeeds(Seeds& seeds);
// Appended to the effect list's: the script, world, contingency and sequencer effects.
void AppendScriptWorldEffectSeeds(Seeds& seeds);
// Appended to the effect list's: the movement and displacement effects.
void AppendMovementEffectSeeds(Seeds& seeds);
Seeds DialogSeeds();
Seeds CharacterFileSeeds();
Seeds TextSeeds();
Seeds AnimationIniSeeds();
Seeds SpawnIniSeeds();
Seeds TalkSeeds();
Seeds OverrideSeeds();
Seeds MusSeeds();
Seeds MenuSeeds();
Seeds BitmapSeeds();
Seeds CellSeeds();
Seeds MosaicSeeds();
Seeds PltSeeds();
Seeds PngSeeds();
Seeds PvrSeeds();
Seeds TileSetSeeds();
Seeds WaveSeeds();
Seeds WavcSeeds();
Seeds AudioSeeds();
Seeds KeyFileSeeds();
Seeds KeyArchiveSeeds();
Seeds SaveArchiveSeeds();
Seeds ZipSeeds();
Seeds WebmSeeds();
Seeds AreaSeeds();
Seeds SearchMapSeeds();
Seeds RuleTableSeeds();
Seeds ItemSeeds();
Seeds ObjectControlSeeds();
Seeds ScriptSourceSeeds();
Seeds CompiledScriptSeeds();
// Compiled scripts asking status triggers.
Seeds StatusTriggerSeeds();
Seeds CreatureSeeds();
Seeds SessionFrameSeeds();
// Events and packets of the session layer, on a host and on a client.
Seeds SessionLayerSeeds();
// The script, variable and text messages (part of SessionFrameSeeds).
Seeds ScriptTextFrameSeeds();
// The area-object, sight and store messages (part of SessionFrameSeeds).
Seeds AreaSightFrameSeeds();
Seeds TileMapDoorSeeds();
Seeds TileMapSeeds();
Seeds EffectFileSeeds();
Seeds ProjectileSeeds();
Seeds VisualEffectSeeds();
Seeds WorldMapSeeds();
Seeds SaveGameInfoSeeds();
Seeds GameFileSeeds();
Seeds StoreSeeds();
Seeds InventorySeeds();

} // namespace fuzzseeds
