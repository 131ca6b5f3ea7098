// The mage spell book of a headless application driven as its menus drive
// it, on a mage party member who knows two spells of the first level (one
// of them a spell resource the target writes): the input is a sequence of
// steps, each one byte naming what it does, then its bytes:
//   0 one of the globals the book reads (`sequencerSpells`,
//     `currentContingencyTarget`, `currentContingencyCondition`) takes a
//     value of any kind, or sequencerSpells a list of entries whose
//     `resref` and `masterResref` are values of any kind;
//   1 a row of mageScreen with numbers: MemorizeSpell, UnmemorizeSpell
//     (level, index), SetSpellLevel (level), OnDispellButtonClick (n);
//   2 a row with texts: SequenceSpell, UnSequenceSpell (two names),
//     EraseKnownSpell, SpellSwappedInContingency (a name),
//     SpellAllowedForContingency (a column and a name);
//   3 a row without arguments: DoneSequencingSpells, CancelSequencingSpells,
//     GetSpellLevel; then the posted effects reach the member;
//   4 a contingency or sequencer set-up started (level, count, kind, name)
//     or the book opened or closed;
//   5 the exclusion table CONTINGX or the substitute table MAGEFZSB takes
//     the text up to the next zero byte.
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzMenuArguments.h"
#include "pellix/app/TarvonOptions.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/charscreens/CScreenWizSpell.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tools/datakit/ItemFileWriter.h"

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr size_t kMaxSteps = 32;
constexpr int kResTypeSpell = 1006, kResTypeTable = 1012;
constexpr const char* kSpell = "MAGEFZSP";
constexpr const char* kSubstitutes = "MAGEFZSB";

using Input = FuzzMenuArguments;

// A resource the book reads takes the text (copied).
void SetResource(const char* name, int type, const std::string& text)
{
    if (CRes* res = dimmGetResByName(name, type, DIMM_CREATE))
        res->SetData(const_cast<char*>(text.data()), int(text.size()), false, true);
}

bool Setup(lua_State* L)
{
    dimmSetCreateResHook(TarvonCreateRes);
    datakit::SpellFileData spell;
    spell.spellType = 1;
    spell.level = 1;
    spell.icon = "FUZZICOC";
    datakit::SpellAbilityRecord ability;
    ability.targetType = 4;
    spell.abilities.push_back(ability);
    SetResource(kSpell, kResTypeSpell, datakit::SpellFile(spell));
    SetResource(kSubstitutes, kResTypeTable, "2DA V1.0\n*\nSPELL\n0 MAGEFZSP\n1 NOSUCH\n");
    // The menu functions the book calls, as the menus would have them.
    luaL_dostring(L, "function refreshMageBook() end function unmemorizingMageSpell() end "
                     "function destroyMemorizationSparkle(n) return n == 2 end "
                     "function refreshMageContingency() end function pushSidebars() end function popSidebars() end");
    lua_settop(L, 0);
    return true;
}

void SetTable(Input& in)
{
    std::string text;
    while (in.Left()) {
        const char c = char(in.Next());
        if (c == 0)
            break;
        text += c;
    }
    if (in.Next() & 1)
        SetResource(kSubstitutes, kResTypeTable, text);
    else if (CVasGame* game = g_pTarvonPellix->m_pGame)
        game->m_ruleTables.m_tabCONTINGX.LoadText(text.data(), text.size());
}

void SetGlobal(lua_State* L, Input& in)
{
    static const char* const kGlobals[] = {"sequencerSpells", "currentContingencyTarget",
                                           "currentContingencyCondition"};
    const uint8_t pick = in.Next();
    if (pick & 0x80) {
        lua_newtable(L);
        for (int n = 1, count = in.Next() % 5; n <= count; ++n) {
            lua_newtable(L);
            PushFuzzMenuValue(L, in, in.Next());
            lua_setfield(L, -2, "resref");
            PushFuzzMenuValue(L, in, in.Next());
            lua_setfield(L, -2, "masterResref");
            lua_rawseti(L, -2, n);
        }
    } else {
        PushFuzzMenuValue(L, in, in.Next());
    }
    lua_setglobal(L, kGlobals[pick % 3]);
}

void CallRow(lua_State* L, Input& in, int kind)
{
    static const char* const kNumberRows[] = {"MemorizeSpell", "UnmemorizeSpell", "SetSpellLevel",
                                              "OnDispellButtonClick"};
    static const char* const kTextRows[] = {"SequenceSpell", "UnSequenceSpell", "EraseKnownSpell",
                                            "SpellSwappedInContingency", "SpellAllowedForContingency"};
    static const char* const kPlainRows[] = {"DoneSequencingSpells", "CancelSequencingSpells", "GetSpellLevel"};
    const uint8_t pick = in.Next();
    const char* row = kind == 1 ? kNumberRows[pick % 4] : kind == 2 ? kTextRows[pick % 5] : kPlainRows[pick % 3];
    const int top = lua_gettop(L);
    lua_getglobal(L, "mageScreen");
    lua_getfield(L, -1, row);
    lua_insert(L, -2);
    int arguments = 1;
    auto number = [&] {
        lua_pushnumber(L, double(int32_t(in.Word())));
        ++arguments;
    };
    // A name: the spell itself at times, else a short text.
    auto name = [&] {
        if (in.Next() & 1) {
            lua_pushstring(L, in.Next() & 1 ? kSpell : kSubstitutes);
        } else {
            const std::string text = in.Text();
            lua_pushlstring(L, text.data(), text.size());
        }
        ++arguments;
    };
    if (kind == 1) {
        number();
        if (pick % 4 < 2)
            number();
    } else if (kind == 2) {
        if (pick % 5 == 4)
            number();
        name();
        if (pick % 5 < 2)
            name();
    }
    lua_pcall(L, arguments, LUA_MULTRET, 0);
    lua_settop(L, top);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzGameScope scope;
    static lua_State* const L = FuzzMenuLua();
    PellixSetLua(L);
    static const bool s_ready = Setup(L);
    (void)s_ready;
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenWizSpell* book = app->m_pScreenWizSpell;
    CVasGame* game = scope.Game();
    if (book == nullptr || game == nullptr)
        return 0;
    FuzzPartyMember member(*game, 1);
    CGameSprite* mage = member.Get();
    if (mage == nullptr)
        return 0;
    for (const char* spell : {kSpell, "SPWI102"})
        mage->AddKnownSpellMage(CResRef(spell), 0);
    mage->m_memorizedSpellsLevelMage[0].m_nMemorizableSpells = 3;
    mage->m_memorizedSpellsLevelMage[0].m_nMemorizableSpellsAfterEffects = 3;
    book->SetSelectedCharacterIndex(0);
    Input in{data, size};
    for (size_t n = 0; n < kMaxSteps && in.Left(); ++n) {
        const int step = in.Next() % 6;
        switch (step) {
        case 0: SetGlobal(L, in); break;
        case 1:
        case 2: CallRow(L, in, step); break;
        case 3:
            CallRow(L, in, 3);
            app->m_router.ProcessMessages();
            member.Step(1);
            break;
        case 4: {
            const uint8_t pick = in.Next();
            if (pick & 0x80) {
                app->SelectEngine(pick & 1 ? static_cast<CWarp*>(book) : app->m_pScreenWorld);
            } else {
                const uint8_t level = in.Next(), count = in.Next();
                const int32_t kind = int32_t(in.Word());
                book->StartSpellSequence(level, count, kind, CResRef(in.Text().c_str()));
            }
            break;
        }
        default: SetTable(in); break;
        }
    }
    // Nothing of this input stays for the next: the book closed, its page
    // and set-up back, the effects it posted dropped.
    app->SelectEngine(app->m_pScreenWorld);
    app->m_router.DiscardMessages();
    book->m_bSequencing = 0;
    book->m_nSpellLevel = 0;
    book->m_sequenceKind = 0;
    game->m_ruleTables.m_tabCONTINGX.Clear();
    lua_pushnil(L);
    lua_setglobal(L, "sequencerSpells");
    lua_settop(L, 0);
    return 0;
}
