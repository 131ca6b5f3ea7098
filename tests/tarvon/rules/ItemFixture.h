#pragma once
// Items and spells over the real application: item files, spell files and
// rule tables written by the data-kit writers into the install override
// folder, then the application (and with it the game and its rule tables)
// built over them.

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/PathSearchNodes.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <string>
#include <vector>

class ItemAppTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        m_savedSearchNodes = g_nPathSearchNodes;
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        TarvonAppTest::TearDown();
        // The application sets the node count from its options; other
        // tests of this program expect the engine's own.
        g_nPathSearchNodes = m_savedSearchNodes;
    }
    void Item(const std::string& name, const datakit::ItemFileData& item)
    {
        Override(name + ".itm", datakit::ItemFile(item));
    }
    void Spell(const std::string& name, const datakit::SpellFileData& spell)
    {
        Override(name + ".spl", datakit::SpellFile(spell));
    }
    void Table(const std::string& name, const datakit::TwoDAWriter& table) { Override(name + ".2da", table.Build()); }
    // Builds the application over what was written so far.
    CVasGame& Start()
    {
        MakeWithEngines();
        return *m_app->m_pGame;
    }
    void Rand(const std::vector<int>& values) { PellixScriptRand(values.data(), values.size()); }

    int32_t m_savedSearchNodes = 0;
};

// One effect record of an opcode and timing mode.
inline datakit::EffectRecord Effect(uint16_t opcode, uint16_t timing = 2, uint32_t param1 = 0)
{
    datakit::EffectRecord effect;
    effect.opcode = opcode;
    effect.timing = timing;
    effect.param1 = param1;
    return effect;
}
