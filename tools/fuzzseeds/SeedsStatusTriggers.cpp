/*
 * Builds four blocks of compiled conditions and returns them as three script seeds: the first
 * block alone, all four together, and the first half of that long script. A small lambda makes the
 * common triggers, and those needing more fields are named and completed before their block is put
 * together. Only the first block carries a response with an action; the other three end in a
 * default one, so their weight lies in the conditions.
 */
#include "tools/fuzzseeds/FuzzSeeds.h"

#include "tools/datakit/CompiledScriptWriter.h"

namespace fuzzseeds {

// Compiled scripts whose conditions ask status triggers of every kind:
// sight of an enemy with a global test, positions, a slot out of range,
// scoped variables and timers, the party, and ids at and past the ends.
Seeds StatusTriggerSeeds()
{
    using namespace datakit;
    // Sets only the id, the first integer and the two names. The remaining fields keep the
    // defaults of CompiledTrigger, so a trigger that needs a cause or further integers has to be
    // changed before it is copied into a block.
    auto trigger = [](int id, int int1, const char* name1 = "", const char* name2 = "") {
        CompiledTrigger made;
        made.id = id;
        made.int1 = int1;
        made.name1 = name1;
        made.name2 = name2;
        return made;
    };
    CompiledTrigger sees = trigger(0x401C, 0);
    // 255 is the number IdsSeeds lists as ENEMY.
    sees.cause.numbers[0] = 255;
    CompiledAction wait;
    wait.id = 83;
    wait.int1 = 77;
    CompiledBlock watcher{{sees, trigger(0x400F, 1, "GLOBALALARM")}, {CompiledResponse{100, {wait}}}};
    CompiledTrigger between = trigger(0x4092, 0, "FAR DOOR");
    between.cause.name = "NEAR DOOR";
    CompiledTrigger point = trigger(0x40E3, 300);
    point.int2 = 50;
    point.int3 = -1;
    // Mixes ordinary arguments with -1 and 0x7FFFFFFF, the largest signed 32-bit value. MYAREASPOT
    // holds scope and variable in one string, MYAREA then SPOT.
    CompiledBlock places{{between, point, trigger(0x4018, -1), trigger(0x40B3, 0x7FFFFFFF), trigger(0x40E4, 2, "MYAREASPOT"),
                          trigger(0x4080, -1), trigger(0x407D, 0), trigger(0x4100, 5), trigger(0x4043, 0),
                          trigger(0x4090, 6)},
                         {CompiledResponse{}}};
    CompiledBlock creatures{{trigger(0x402C, 700), trigger(0x4015, 300), trigger(0x4044, 30), trigger(0x40B2, 39),
                             trigger(0x4103, -1, "POTION"), trigger(0x40F9, 266), trigger(0x40EA, 0),
                             trigger(0x4077, 20, "ARROW"), trigger(0x40C5, -1), trigger(0x403C, 10)},
                            {CompiledResponse{}}};
    // Scope comes in both forms here: joined to the name in LOCALSNONE, and as a separate second
    // name for TIMER.
    CompiledBlock world{{trigger(0x4034, -1, "LOCALSNONE"), trigger(0x4040, 0, "TIMER", "MYAREA"),
                         trigger(0x40E5, 0, "PICK", "AR9999"), trigger(0x4047, -1), trigger(0x4027, 0),
                         trigger(0x40D7, 5), trigger(0x407A, 1, "GEM"), trigger(0x4083, 0), trigger(0x40FB, 0, ""),
                         trigger(0x4009, 0), trigger(0x410D, 0), trigger(0x40C6, 0, "SPRITE_IS_DEADBOB")},
                        {CompiledResponse{}}};
    const std::string all = CompiledScriptWriter().Block(watcher).Block(places).Block(creatures).Block(world).Build();
    return {
        CompiledScriptWriter().Block(watcher).Build(),
        all,
        all.substr(0, all.size() / 2),
    };
}

} // namespace fuzzseeds
