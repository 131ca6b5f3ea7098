#include "tools/fuzzseeds/FuzzSeeds.h"

#include "tools/datakit/CompiledScriptWriter.h"

namespace fuzzseeds {

// Compiled scripts: a full block with every record kind, an empty script,
// and texts cut short or with a missing closing marker.
Seeds CompiledScriptSeeds()
{
    using namespace datakit;
    CompiledTrigger trigger;
    trigger.id = 16521;
    trigger.int1 = 2;
    trigger.name1 = "Done";
    trigger.cause.numbers = {2, 4, 1, 202, 7, 1, 0x33, 10, 1, 0, 0, 0};
    trigger.cause.name = "PLAYER1";
    CompiledAction action;
    action.id = 3;
    action.target.name = "WOLF";
    action.x = 120;
    action.y = 340;
    action.name1 = "first";
    CompiledBlock block{{trigger, CompiledTrigger{}}, {CompiledResponse{30, {action}}, CompiledResponse{70, {}}}};
    const std::string full = CompiledScriptWriter().Block(block).Block(CompiledBlock{}).Build();
    return {
        full,
        CompiledScriptWriter().Build(),
        full.substr(0, full.size() / 2),
        full.substr(0, full.size() - 3),
        CompiledScriptWriter::BlockText(block),
    };
}

} // namespace fuzzseeds
