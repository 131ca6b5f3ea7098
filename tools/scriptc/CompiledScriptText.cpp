/*
 * Walks the compiler's script model and copies it into plain records, which a writer then turns
 * into the compiled text. The nesting is kept: blocks hold triggers and responses, and responses
 * hold actions, all in list order. Triggers and actions pass their object references through the
 * same conversion.
 */
#include "tools/scriptc/CompiledScriptText.h"

#include "tools/datakit/CompiledScriptWriter.h"

namespace {

datakit::CompiledObject ToCompiled(const CAIObjectType& t)
{
    datakit::CompiledObject object;
    // Position is meaning here. The five special cases fill indexes 7 to 11, and index 7 is the
    // slot the sample's trap scripts set for their bolt's target.
    object.numbers = {t.m_ea,           t.m_general,        t.m_race,           t.m_class,
                      t.m_specific,     t.m_gender,         t.m_alignment,      t.m_specialCase[0],
                      t.m_specialCase[1], t.m_specialCase[2], t.m_specialCase[3], t.m_specialCase[4]};
    object.name = t.m_name.GetString();
    return object;
}

} // namespace

std::string CompiledScriptText(const CAIScript& script)
{
    datakit::CompiledScriptWriter writer;
    // GetNext returns the current element and advances the position, so the loop headers have no
    // step. An empty list skips its loop.
    for (POSITION b = script.m_blocks.GetHeadPosition(); b != nullptr;) {
        const CAIConditionResponse* source = script.m_blocks.GetNext(b);
        datakit::CompiledBlock block;
        for (POSITION t = source->m_condition.m_triggers.GetHeadPosition(); t != nullptr;) {
            const CAITrigger* tr = source->m_condition.m_triggers.GetNext(t);
            // Filled by position, with the flags between the first and second integers; swapping
            // two integers would still compile.
            block.triggers.push_back({tr->m_triggerId, tr->m_int1, tr->m_flags, tr->m_int2, tr->m_int3,
                                      tr->m_name1.GetString(), tr->m_name2.GetString(), ToCompiled(tr->m_cause)});
        }
        for (POSITION r = source->m_responseSet.m_responses.GetHeadPosition(); r != nullptr;) {
            const CAIResponse* response = source->m_responseSet.m_responses.GetNext(r);
            datakit::CompiledResponse out;
            out.weight = response->m_weight;
            for (POSITION a = response->m_actions.GetHeadPosition(); a != nullptr;) {
                const CAIAction* ac = response->m_actions.GetNext(a);
                // The order differs from the trigger's: three objects come first, and the point's
                // x and y sit between the first and second integers.
                out.actions.push_back({ac->m_actionId, ToCompiled(ac->m_actor), ToCompiled(ac->m_target),
                                       ToCompiled(ac->m_target2), ac->m_int1, ac->m_point.x, ac->m_point.y,
                                       ac->m_int2, ac->m_int3, ac->m_name1.GetString(), ac->m_name2.GetString()});
            }
            block.responses.push_back(out);
        }
        writer.Block(block);
    }
    return writer.Build();
}
