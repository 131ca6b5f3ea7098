// The class levels of a character: one text per class with its title,
// level, experience and the experience for the next level, the tables
// classlevel and level the experience bars read, and the kit description.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/bindings/CharacterTableEntries.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"

#include <lua.h>

namespace {

// The timed effect GetClassLevelDetails looks for; while the creature carries it, the details are
// built without a fresh NEXTLEVEL token.
constexpr int32_t kOpcodeLevelDrain = 216;
// A creature with either flag counts as fallen, since the mask is tested for any common bit;
// clearing the whole mask gives the title of a class the fall does not concern.
constexpr uint32_t kFallenFlags = CGameSprite::kFlagFallenPaladin | CGameSprite::kFlagFallenRanger;

// The classes a class id is made of, in order: the multi-classes their
// parts, any other id from 1 to 21 itself, anything else none.
int ClassComponents(uint8_t classId, uint8_t (&components)[3])
{
    // With no class the array is left untouched and 0 returned, so callers must go by the count.
    // Id 5 gives {5} and 1, id 22 gives 0, and id 7 is split by the rule tables.
    if (classId < 1 || classId > 21)
        return 0;
    const bool multi = (classId >= 7 && classId <= 10) || (classId >= 13 && classId <= 18);
    if (!multi) {
        components[0] = classId;
        return 1;
    }
    return CRuleTables::GetComponentClasses(classId, components);
}

// Two equal ids mean the creature is not dual-classed, so the default pair of zeros already counts
// as such.
struct DualPair {
    uint8_t current = 0;
    uint8_t former = 0;
    bool Dual() const { return current != former; }
};

DualPair LiveDualClasses(const CGameSprite& creature)
{
    DualPair pair;
    creature.GetAIType().GetDualClasses(&pair.current, &pair.former);
    return pair;
}

// One class's figures: its level, its experience and the experience its
// next level asks.
struct ClassFigures {
    int32_t level = 0;
    uint32_t xp = 0;
    // A total to reach, not the amount still missing: the gap to the next level is next minus xp.
    int32_t next = 0;
};

// Level and experience come from the derived stats, the threshold from the rule tables for one
// level above; a level 4 component asks for the experience of level 5.
ClassFigures FiguresOf(const CGameSprite& creature, const CRuleTables& rules, uint8_t component,
                       const DualPair& dual)
{
    const CEffectiveStats& stats = creature.m_derivedStats;
    const uint8_t classId = creature.GetAIType().GetClass();
    ClassFigures figures;
    figures.level = stats.GetClassLevel(classId, component);
    figures.xp = stats.GetClassExperience(classId, component, dual.current, dual.former);
    figures.next = rules.GetXPForLevel(component, figures.level + 1);
    return figures;
}

// {details, xp, nextLvlXp} and, for the second and third class, active.
void WriteClassEntry(lua_State* L, const char* key, const CString& details, uint32_t xp, int32_t next,
                     const bool* active)
{
    // The entry goes into the table on top of the Lua stack, and the final pop brings that table
    // back to the top for the next entry.
    PushLuaNewField(L, key);
    SetLuaText(L, "details", details);
    SetLuaNumber(L, "xp", xp);
    SetLuaNumber(L, "nextLvlXp", next);
    // Without a flag the key is not written at all, so Lua reads nil rather than false; the
    // "first" entry is written this way.
    if (active != nullptr)
        SetLuaBoolean(L, "active", *active);
    lua_pop(L, 1);
}

} // namespace

// Builds the text by setting the character tokens first and exporting a string afterwards. The
// tokens stay set after the return, so the last class described decides what later token texts
// show. Returns an empty text and sets nothing when there is no game.
CString GetClassLevelDetails(CGameSprite& creature, uint8_t c)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return CString();
    const CRuleTables& rules = game->m_ruleTables;
    const CAIObjectType& type = creature.GetAIType();
    const DualPair dual = LiveDualClasses(creature);
    const uint32_t kit = uint32_t(creature.GetKit());
    const uint32_t flags = creature.m_baseStats.m_flags;
    // For a creature that is not dual-classed every class is in use; for a dual class only the
    // current one is.
    const bool inUse = dual.current == dual.former || c == dual.current;
    const ClassFigures figures = FiguresOf(creature, rules, c, dual);

    CString title;
    // A fallen creature without a dual class is titled by its whole class id, not by c, so each
    // part of a multi-class gets the same title.
    if ((flags & kFallenFlags) != 0 && !dual.Dual())
        rules.GetClassStringMixed(type.GetClass(), kit, flags, title, &creature);
    else if ((flags & kFallenFlags) != 0 && (dual.former == 12 || dual.former == 6) && c != dual.former)
        rules.GetClassStringMixed(c, kit, flags & ~kFallenFlags, title, &creature);
    else
        rules.GetClassStringMixed(c, kit, flags, title, &creature);
    SetCharacterToken("CLASS", title);
    SetCharacterToken("LEVEL", ExportDecimal(figures.level));
    SetCharacterToken("EXPERIENCE", ExportDecimal(int32_t(figures.xp)));

    // Checked before the next level is worked out, so NEXTLEVEL keeps whatever an earlier call
    // left in it.
    if (creature.m_timedEffectList.HasEffect(kOpcodeLevelDrain, -1)) {
        if (inUse || !type.HasClass(c))
            return ExportText(0xF003D1) + "\n" + ExportText(0xF00447);
        return ExportText(0xF00403) + "\n";
    }
    if (inUse) {
        CString next = ExportDecimal(figures.next);
        // Only the token is replaced by a text; the nextLvlXp number in the Lua tables still comes
        // straight from the figures.
        if (g_engineIdentity.engineMode == 2 && next.CompareNoCase("99999999") == 0)
            next = ExportText(0xF00534);
        SetCharacterToken("NEXTLEVEL", next);
        return ExportText(0xF003D0);
    }
    // The former class of a dual class: in use again once the current one
    // has passed it.
    return ExportText(type.HasClass(c) ? 0xF00403 : 0xF004CB);
}

// Adds "classlevel" and "level" to the table on top of the Lua stack, leaves the stack as it was
// and returns the combined text. Without a game it adds neither table and returns an empty text.
CString PushLuaClassLevelInfo(lua_State* L, CGameSprite& creature)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return CString();
    const CRuleTables& rules = game->m_ruleTables;
    const DualPair dual = LiveDualClasses(creature);
    CString text;
    ClassFigures level;
    int32_t smallestNext = 0;
    uint32_t levelXp = 0;

    PushLuaNewField(L, "classlevel");
    if (!dual.Dual()) {
        uint8_t components[3] = {};
        const int count = ClassComponents(creature.GetAIType().GetClass(), components);
        const bool multi = count > 1;
        if (multi)
            text = ExportText(0xF0044B) + "\n \n";
        ClassFigures figures[3];
        int highest = 0, closest = 0;
        float closestGap = 0;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += "\n";
            text += GetClassLevelDetails(creature, components[i]);
            text += "\n ";
            figures[i] = FiguresOf(creature, rules, components[i], dual);
            // On equal levels the earlier class is kept.
            if (figures[i].level > figures[highest].level)
                highest = i;
            // The gap is taken unsigned and compared in single precision,
            // so a class past its threshold counts as furthest away.
            const float gap = float(uint32_t(figures[i].next - int32_t(figures[i].xp)));
            // On equal gaps the later class wins. With 1500 of 2000 the gap is 500; with 2500 of
            // 2000 the difference of -500 wraps to about 4.29 billion and loses to any ordinary
            // gap.
            if (i == 0 || gap <= closestGap) {
                closestGap = gap;
                closest = i;
            }
        }
        // An id without components still gets a "first" entry, built for class 0, so the entry
        // exists in every case.
        const uint8_t first = count > 0 ? components[0] : 0;
        const ClassFigures firstFigures = count > 0 ? figures[0] : FiguresOf(creature, rules, 0, dual);
        WriteClassEntry(L, "first", GetClassLevelDetails(creature, first), firstFigures.xp, firstFigures.next,
                        nullptr);
        smallestNext = firstFigures.next;
        if (multi) {
            static const char* const kKeys[] = {nullptr, "second", "third"};
            const bool active = true;
            for (int i = 1; i < count; ++i) {
                WriteClassEntry(L, kKeys[i], GetClassLevelDetails(creature, components[i]), figures[i].xp,
                                figures[i].next, &active);
                if (figures[i].next < smallestNext)
                    smallestNext = figures[i].next;
            }
        }
        // The three "level" values can come from different classes. With level 5, 16000 of 32000,
        // and level 6, 20000 of 35000, the table gets current 6 and xp 20000 from the second class
        // but nextLvlXp 32000 from the first.
        level = count > 0 ? figures[highest] : firstFigures;
        levelXp = count > 0 ? figures[closest].xp : firstFigures.xp;
    } else {
        const CString current = GetClassLevelDetails(creature, dual.current);
        const CString former = GetClassLevelDetails(creature, dual.former);
        text = ExportText(0xF003C8) + "\n \n" + current + "\n \n" + former + "\n";
        const CEffectiveStats& stats = creature.m_derivedStats;
        const uint8_t classId = creature.GetAIType().GetClass();
        // Only the threshold is used from these figures; the entry's experience is asked for
        // separately, with the former class given as both halves of the pair.
        const ClassFigures old = FiguresOf(creature, rules, dual.former, dual);
        const bool inactive = false;
        // Described again in the table's order, so that the tokens left
        // behind are those of the current class.
        WriteClassEntry(L, "second", GetClassLevelDetails(creature, dual.former),
                        stats.GetClassExperience(classId, dual.former, dual.former, dual.former), old.next,
                        &inactive);
        level = FiguresOf(creature, rules, dual.current, dual);
        levelXp = stats.GetClassExperience(classId, dual.current, dual.current, dual.former);
        WriteClassEntry(L, "first", GetClassLevelDetails(creature, dual.current), levelXp, level.next, nullptr);
        smallestNext = level.next;
    }
    // Closes "classlevel" first, so that "level" becomes its sibling and not a field inside it.
    lua_pop(L, 1);

    PushLuaNewField(L, "level");
    SetLuaNumber(L, "current", level.level);
    SetLuaNumber(L, "xp", levelXp);
    SetLuaNumber(L, "nextLvlXp", smallestNext);
    lua_pop(L, 1);
    return text;
}

// Takes the class from the start type and the dual pair from the creature flags, whereas the level
// texts use the live type.
CString GetKitDescriptionText(CGameSprite& creature)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return CString();
    const CRuleTables& rules = game->m_ruleTables;
    const uint8_t classId = creature.m_startType.GetClass();
    const uint32_t kit = uint32_t(creature.GetKit());
    DualPair dual;
    CAIObjectType::DualClassesFromFlags(classId, creature.m_creatureFlags, &dual.current, &dual.former);
    if (!dual.Dual()) {
        // A kit that yields -1 falls back to the description of the plain class, asked for with
        // kit 0.
        int32_t strref = rules.GetClassDescriptionStrref(classId, kit, 0);
        if (strref == -1)
            strref = rules.GetClassDescriptionStrref(classId, 0, 0);
        return ExportText(uint32_t(strref));
    }
    // The kit is passed for the current class only if it belongs to that class; otherwise the
    // current class is described without one.
    const uint32_t currentKit = rules.GetKitClass(int32_t(kit)) == dual.current ? kit : 0;
    CString text = ExportText(uint32_t(rules.GetClassDescriptionStrref(dual.current, currentKit, 0))) + "\n\n";
    const CEffectiveStats& stats = creature.m_derivedStats;
    // The note also appears on a tie: at levels 7 and 7 it is added, at 8 over 7 it is not.
    if (stats.GetClassLevel(classId, dual.current) <= stats.GetClassLevel(classId, dual.former))
        text += "(" + ExportText(0xF00404) + ")\n";
    text += ExportText(uint32_t(rules.GetClassDescriptionStrref(dual.former, kit, 0)));
    return text;
}
