#include "tools/fuzzseeds/FuzzSeeds.h"

#include "tools/datakit/ScriptSourceWriter.h"

namespace fuzzseeds {

// Script source: whole blocks over the sample lists' triggers, actions and
// objects in every written form, and misplaced keywords.
Seeds ScriptSourceSeeds()
{
    using datakit::ScriptSourceWriter;
    return {
        ScriptSourceWriter()
            .Block({"See([ENEMY])", "!Global(\"Done\",\"GLOBAL\",1)"},
                   {{80, {"Attack(NearestEnemyOf(Myself))"}}, {20, {"Wait(2)", "Continue()"}}})
            .Build(),
        ScriptSourceWriter()
            .Block({"OR(2)", "Attacked(LastAttackerOf(Protagonist),0)", "HasItem(\"Ring\",\"Guard\")"},
                   {{100, {"MoveToPoint([100.200])"}}})
            .Block({"Redirect([PC.HUMANOID.HUMAN])", "Allegiance(Myself,enemy)"}, {{100, {}}})
            .Build(),
        ScriptSourceWriter().Line("True()").Line("THEN").Line("RESPONSE #5").Line("END").Line("// comment").Build(),
        ScriptSourceWriter().Line("IF").Line("IF").Line("Range(\"x,y\",3").Line("AtPoint([1.2])").Line("END").Build(),
    };
}

} // namespace fuzzseeds
