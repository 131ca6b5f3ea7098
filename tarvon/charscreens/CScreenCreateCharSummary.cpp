// The summary that grows with the creation's steps, the portrait shown
// beside it, and the biography editor.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <cstdio>

namespace {

CString Text(uint32_t strref) { return GameFetchText(strref); }

CString Format(const char* format, const CString& a, const CString& b)
{
    CString out;
    out.Format(format, a.GetString(), b.GetString());
    return out;
}

CString Labelled(uint32_t label, const CString& value) { return Format("%s: %s\n", Text(label), value); }

CString Number(uint32_t label, int value)
{
    CString out;
    out.Format("%s: %d\n", Text(label).GetString(), value);
    return out;
}

// The thief skills in the summary's order: label, column of the skill
// scale, index among the seven skills.
struct SummarySkill {
    uint32_t label;
    const char* column;
    int index;
};
// Row order sets the order of the lines, while index points into the seven skill values: the first
// row prints skills[3], the second skills[2]. A changed index would print another skill's value
// under the label.
constexpr SummarySkill kSummarySkills[] = {
    {0xF0045A, "MOVE_SILENTLY", 3}, {0xF003EB, "FIND_TRAPS", 2},      {0xF0046E, "PICK_POCKETS", 0},
    {0xF0046C, "OPEN_LOCKS", 1},    {0xF003FB, "HIDE_IN_SHADOWS", 4}, {0xF003B2, "DETECT_ILLUSION", 5},
    {0xF004A3, "SET_TRAPS", 6},
};

// Classes 14 and 17 stand in both lists, so their summary shows both books, the mage's first.
constexpr uint8_t kArcaneClasses[] = {1, 5, 7, 10, 13, 14, 17, 19};
constexpr uint8_t kDivineClasses[] = {3, 6, 8, 11, 12, 14, 15, 16, 17, 18, 21};

template <size_t N>
bool OneOf(uint8_t value, const uint8_t (&list)[N])
{
    for (uint8_t entry : list)
        if (entry == value)
            return true;
    return false;
}

// The names of the known spells of a book, headed, when its first level
// holds any.
void AppendSpells(CString& text, CGameSprite& sprite, bool mage)
{
    const int levels = mage ? 9 : 7;
    auto known = [&](int level, int n) {
        return mage ? sprite.GetKnownSpellMage(level, n) : sprite.GetKnownSpellPriest(level, n);
    };
    if (known(0, 0) == nullptr)
        return;
    text += "\n";
    text += Text(mage ? 0xF00435 : 0xF00436) + "\n";
    // Levels count from 0, and within a level the entries are asked for in turn until the book
    // answers null.
    for (int level = 0; level < levels; ++level)
        for (int n = 0; const CCreatureFileKnownSpell* spell = known(level, n); ++n) {
            const CResRef name(reinterpret_cast<const uint8_t*>(spell->m_spellId));
            if (!dimmResExists(name.GetResRefStr().GetString(), 1006))
                continue;
            const CSpell resource(name);
            text += Text(uint32_t(resource.GetNameStrref())) + "\n";
        }
}

} // namespace

// Rebuilds the whole text on each call, and each section has its own step threshold, so going back
// a step makes the later sections vanish. At step 8 gender, race, class and alignment are shown;
// the ability scores wait for step 9, and the skills, spells and proficiencies for step 10.
void CScreenCreateChar::UpdateSummaryLua(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    CString portrait;
    if (m_nCurrentStep >= 1) {
        portrait = CResRef(reinterpret_cast<const uint8_t*>(sprite->m_baseStats.m_portraitLarge)).GetResRefStr();
        // A name ending in M is swapped for the one ending in L when that picture exists: ABCM
        // becomes ABCL, or else stays ABCM. The length test comes first because an empty name has
        // no last character.
        if (portrait.GetLength() > 0 && portrait[portrait.GetLength() - 1] == 'M') {
            CString large = portrait.Left(portrait.GetLength() - 1) + "L";
            if (dimmResExists(large.GetString(), 1))
                portrait = large;
        }
    }
    CreateCharLuaSetText("portrait", portrait);
    CreateCharLuaSetText("information", CString());
    if (m_nCurrentStep < 1) {
        CreateCharLuaSetText("information", Text(kIntroductionText));
        return;
    }
    const CRuleTables& rules = game->m_ruleTables;
    const CAIObjectType& type = sprite->GetAIType();
    const CCreatureFileBaseStats& stats = sprite->m_baseStats;
    CString text, value;
    if (m_nCurrentStep > 17)
        text += Labelled(0xF0045C, sprite->GetName());
    CRuleTables::GetGenderName(type.m_gender, value);
    text += Labelled(0xF003EE, value);
    if (m_nCurrentStep > 3) {
        rules.GetRaceDisplayText(type.m_race, value);
        text += Labelled(0xF0047D, value);
    }
    if (m_nCurrentStep > 4)
        text += GetClassLine(sprite);
    if (m_nCurrentStep > 7) {
        CRuleTables::GetAlignmentName(type.m_alignment, value);
        text += Labelled(0xF00332, value);
    }
    if (m_nCurrentStep > 8) {
        text += "\n";
        // The part after the slash has two digits, and % 100 turns 100 into 00: 18 with 100 reads
        // 18/00, 18 with 5 reads 18/05. An extra value of 0, or a strength other than 18, prints
        // the plain number.
        if (stats.m_str == 18 && stats.m_strExtra != 0) {
            CString line;
            line.Format("%s: %d/%02d\n", Text(0xF004BA).GetString(), 18, stats.m_strExtra % 100);
            text += line;
        } else {
            text += Number(0xF004BA, stats.m_str);
        }
        text += Number(0xF003B3, stats.m_dex);
        text += Number(0xF003A1, stats.m_con);
        text += Number(0xF00407, stats.m_int);
        text += Number(0xF004DC, stats.m_wis);
        text += Number(0xF0038B, stats.m_cha);
    }
    if (m_nCurrentStep > 9) {
        // The skills are copied into 16-bit integers and the bonuses added to the copy, so the
        // summary shows totals while the creature keeps its base values.
        int16_t skills[7];
        for (int i = 0; i < 7; ++i)
            skills[i] = int16_t(*sprite->ThiefSkillByte(i));
        rules.AddThiefSkillBonuses(type, sprite->GetActiveStats(), skills);
        // A skill whose scale is 0 for this creature is skipped, and the heading is written only
        // if some line was made.
        CString lines;
        for (const SummarySkill& skill : kSummarySkills)
            if (rules.GetThiefSkillScale(sprite, skill.column, 0) != 0) {
                CString line;
                line.Format("%s: %d%%\n", Text(skill.label).GetString(), int(skills[skill.index]));
                lines += line;
            }
        if (lines.GetLength() > 0)
            text += "\n" + Text(0xF00478) + "\n" + lines;
        if (type.m_class == 12 || type.m_class == 18)
            text += Labelled(0xF003F9, Text(uint32_t(rules.GetHatedRaceNameStrref(stats.m_racialEnemy))));
        if (OneOf(type.m_class, kArcaneClasses))
            AppendSpells(text, *sprite, true);
        if (OneOf(type.m_class, kDivineClasses))
            AppendSpells(text, *sprite, false);
        text += "\n" + Text(0xF004DA) + "\n";
        // Rows without stars come back empty from FormatProficiencyLine and add nothing; the
        // heading above stands even so.
        for (int row = 0; row < 32; ++row) {
            const int32_t stat = rules.GetProficiencyStatId(row);
            text += FormatProficiencyLine(sprite->GetProficiency(stat), uint32_t(rules.GetProficiencyNameStrref(stat)));
        }
    }
    CreateCharLuaSetText("information", text);
}

CString CScreenCreateChar::GetClassTitleLine(CGameSprite* sprite, uint8_t nClass)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return CString();
    const CAIObjectType& type = sprite->GetAIType();
    // Both start as the creature's own class and stay equal unless DualClassesFromFlags sets them
    // apart; below, equal means no dual class.
    uint8_t second = type.m_class, first = type.m_class;
    CAIObjectType::DualClassesFromFlags(type.m_class, sprite->m_baseStats.m_flags, &second, &first);
    uint32_t flags = sprite->m_baseStats.m_flags;
    // The bits are cleared in the local copy only, so the creature's flags stay whole. The second
    // class's own title keeps them.
    if (first != second && (second == 12 || second == 6) && nClass != second)
        flags &= ~0x600u;
    CString title;
    game->m_ruleTables.GetClassStringMixed(nClass, uint32_t(sprite->GetKit()), flags, title, sprite);
    // The second label goes only to the later class of a dual-class creature; its first class and
    // a single class share the other label.
    const uint32_t label = first == nClass || first == second ? 0xF0038C : 0xF00404;
    return Text(label) + ": " + title;
}

CString CScreenCreateChar::GetClassLine(CGameSprite* sprite)
{
    if (sprite == nullptr)
        return CString();
    const CAIObjectType& type = sprite->GetAIType();
    uint8_t current = type.m_class, former = type.m_class;
    CAIObjectType::DualClassesFromFlags(type.m_class, sprite->m_baseStats.m_flags, &current, &former);
    // The titles come without a newline, so it is added here once. A dual-class creature gets both
    // on one line, the current class before the former.
    if (current == former)
        return GetClassTitleLine(sprite, type.m_class) + "\n";
    return GetClassTitleLine(sprite, current) + " " + GetClassTitleLine(sprite, former) + "\n";
}

// Three stars give the name followed by +++. Counts outside 1 to 19 give an empty string, and the
// test must precede the cast: a negative count turned into size_t would ask for an enormous
// string.
CString CScreenCreateChar::FormatProficiencyLine(int32_t stars, uint32_t nameStrref)
{
    if (stars < 1 || stars > 19)
        return CString();
    return Text(nameStrref) + " " + CString(std::string(size_t(stars), '+').c_str()) + "\n";
}

void CScreenCreateChar::OnBiographyButtonClick()
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    // Saved before the next line overwrites it, or the step to return to would be lost.
    m_nStepBeforeBiography = m_nCurrentStep;
    m_nCurrentStep = kStepBiography;
    ShowBiography(sprite);
    uiPushMenu(kBiographyMenu);
}

void CScreenCreateChar::ShowBiography(CGameSprite* sprite)
{
    if (sprite == nullptr)
        return;
    CreateCharLuaSetGlobalText("createBioEdit", CString());
    CreateCharLuaSetGlobalText("createBioEdit", Text(sprite->GetBiographyStrRef()));
    uiFocusTextEdit("createBioEditArea");
}
