// Companions' scripts and levels, the texts that describe scripts, stats,
// movies and spells, banter timing, achievements, reputation texts, the
// chapter screens' texts, pictures and song, the character sound sets, and
// the eighteen tables a campaign may replace.

#include "pellix/base/CPtrList.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Passed to GetClassString so that "CLASS" columns use the row of the class itself.
constexpr uint32_t kNoKit = 0x4000;
constexpr int kSoundResourceType = 4;
constexpr int kMaxChapterColumns = 1000;

// False as well when no game exists, so GetCompanionLevelTable then gives the ordinary level
// table.
bool ExpansionCampaign()
{
    const CVasGame* game = GameGetGame();
    return game && game->m_bExpansionCampaign;
}

// A cell that does not begin with a number counts as 0.
int32_t Decimal(const CString& cell)
{
    return int32_t(std::strtol(cell, nullptr, 10));
}

CString DescriptionText(const C2DATable& table, const char* key)
{
    // A cell that holds no number asks for text 0, because Decimal turns it into 0.
    return GameFetchText(uint32_t(Decimal(table.GetAt("DESCRIPTION", key))));
}

CString Upper(const char* text)
{
    CString upper(text);
    // The cast matters: toupper is undefined for negative values, which a plain char can hold for
    // letters beyond ASCII.
    for (int i = 0; i < upper.GetLength(); ++i)
        upper.SetAt(i, char(std::toupper(static_cast<unsigned char>(upper[i]))));
    return upper;
}

// Walks the columns of a chapter table: the row each column reads by its
// "SWITCH" cell, until "NONE", an unknown choice, or a column the table
// lacks (a default value naming a row would otherwise walk without end).
template <class Visit>
void WalkChapterColumns(const CRuleTables& rules, const C2DATable& table, uint8_t race, uint8_t cls,
                        const CString& reputationRow, Visit visit)
{
    for (int n = 0; n < kMaxChapterColumns; ++n) {
        // Columns are found by their labels "0", "1", "2" and so on, not by position. A gap ends
        // the walk: with labels 0, 1 and 3, only 0 and 1 are visited.
        char label[16];
        std::snprintf(label, sizeof label, "%d", n);
        bool known = false;
        for (int i = 0; i < table.GetColumnCount(); ++i)
            if (table.GetColumnLabel(i) == label)
                known = true;
        if (!known)
            return;
        const CString choice = table.GetAt(label, "SWITCH");
        CString row;
        if (choice == "DEFAULT")
            row = "DEFAULT";
        else if (choice == "RACE")
            row = CRuleTables::GetRaceString(race);
        else if (choice == "CLASS")
            row = rules.GetClassString(cls, int32_t(kNoKit));
        else if (choice == "REPUTATION")
            row = reputationRow;
        else
            return;
        visit(label, row);
    }
}

} // namespace

// Rows are looked up by the script name in capitals. A null creature is accepted and looks up an
// empty name.
CString CRuleTables::GetPartyAIScript(const CGameSprite* pCreature) const
{
    return m_tabPARTYAI.GetAt("AI_SCRIPT", Upper(pCreature ? pCreature->m_scriptName : ""));
}

const C2DATable& CRuleTables::GetCompanionLevelTable() const
{
    return ExpansionCampaign() ? m_tabNPCLvl25 : m_tabNPCLevel;
}

void CRuleTables::GetScriptDescription(const CString& sName, CString& sTitle, CString& sDescription) const
{
    CString row = sName;
    // A script needs both a title and a description; if either is -1, both texts come from the
    // "CUSTOM" row, so the two always match.
    if (Decimal(m_tabScrpDesc.GetAt("TITLE", row)) == -1 || Decimal(m_tabScrpDesc.GetAt("DESCRIPTION", row)) == -1)
        row = "CUSTOM";
    // The token is set before the texts are fetched, so that it already holds this script's name
    // at that point. It takes the name asked for, even when the row has become "CUSTOM".
    if (CStringTable* strings = GameGetStringTable())
        strings->m_tokens.SetAt("script", sName);
    sTitle = GameFetchText(uint32_t(Decimal(m_tabScrpDesc.GetAt("TITLE", row))));
    sDescription = GameFetchText(uint32_t(Decimal(m_tabScrpDesc.GetAt("DESCRIPTION", row))));
}

void CRuleTables::GetStatDescription(const CString& sKey, CString& sOut) const
{
    sOut = DescriptionText(m_tabStatDesc, sKey);
}

void CRuleTables::GetMovieDescription(const CString& sKey, CString& sOut) const
{
    sOut = DescriptionText(m_tabMoviDesc, sKey);
}

void CRuleTables::GetSpellDescription(const CString& sKey, CString& sOut) const
{
    sOut = DescriptionText(m_tabSpelDesc, sKey);
}

int32_t CRuleTables::GetBountyChance(int32_t n) const
{
    char key[16];
    std::snprintf(key, sizeof key, "%d", n);
    return std::atoi(m_tabBntyChnc.GetAt("VALUE", key));
}

// The kind must be 0 to 3, since it indexes both the row names and the settings without a check. A
// table value of 0 or less gives way to the setting of the same kind.
int32_t CRuleTables::GetBanterValue(int kind) const
{
    static const char* const kRows[] = {"FREQUENCY", "PROBABILITY", "REPLAYDELAY", "SPECIALPROBABILITY"};
    const int32_t value = std::atoi(m_tabBANTTIMG.GetAt("VALUE", kRows[kind]));
    return value > 0 ? value : m_banterSettings[kind];
}

CString CRuleTables::GetAchievementName(const CString& sVariable) const
{
    return m_tabACHIEVEM.GetAt("STEAM", sVariable);
}

// Uses the same table as GetStatWeight, but another column, so a stat's weight and its achievement
// share one row.
CString CRuleTables::GetStatAchievement(const CString& sVariable) const
{
    return m_tabSTATVAL.GetAt("STEAM", sVariable);
}

int32_t CRuleTables::GetReputationEntry(int32_t n) const
{
    return Decimal(m_tabRepTxt.GetAtPosition(0, n));
}

// Returns a new list that the caller must delete. It is never null: a table without rows and
// columns gives an empty list. Otherwise it holds one text number for each column visited, in
// column order.
CList<uint32_t, uint32_t>* CRuleTables::GetChapterTextList(const CString& sTable, uint8_t nRace, uint8_t nClass,
                                                           int32_t nReputation, CResRef& sound) const
{
    auto* list = new CList<uint32_t, uint32_t>(10);
    sound = "";
    C2DATable table;
    table.Load(CResRef(sTable));
    if (table.GetRowCount() == 0 && table.GetColumnCount() == 0)
        return list;
    // Reputation 10 and above reads the good rows, 9 and below the bad ones.
    const char* powerRow = nReputation > 9 ? "GOOD_POWER" : "BAD_POWER";
    const CString reputationRow = nReputation > 9 ? "GOOD_REPUTATION" : "BAD_REPUTATION";
    CString soundName = "NONE";
    WalkChapterColumns(*this, table, nRace, nClass, reputationRow, [&](const char* column, const CString& row) {
        list->AddTail(uint32_t(Decimal(table.GetAt(column, row))));
        // The first column with a sound other than "NONE" decides; later columns no longer change
        // it. If there is none, the sound stays empty as set at the start.
        if (soundName == "NONE")
            soundName = table.GetAt(column, powerRow);
    });
    if (soundName != "NONE")
        sound = soundName;
    return list;
}

// Adds to the list without clearing it. Each entry is a new CResRef that the caller must delete.
void CRuleTables::GetChapterPictures(const CString& sTable, uint8_t nRace, uint8_t nClass, int32_t nReputation,
                                     CResRef& sound, CTypedPtrList<CPtrList, CResRef*>& pictures) const
{
    C2DATable table;
    table.Load(CResRef(sTable));
    if (table.GetRowCount() == 0 && table.GetColumnCount() == 0)
        return;
    if (!sound.IsValid())
        sound = "NONE";
    // Pictures are collected only from tables whose default value begins with '*', the mark by
    // which a missing picture is told from a real name.
    if (table.GetDefault().IsEmpty() || table.GetDefault()[0] != '*')
        return;
    const CString reputationRow = nReputation > 9 ? "GOOD_REPUTATION" : "BAD_REPUTATION";
    // The row chosen for each column is ignored, since pictures are always in the "BMP" row. The
    // walk serves to list the columns and to stop where the chapter's texts stop.
    WalkChapterColumns(*this, table, nRace, nClass, reputationRow, [&](const char* column, const CString&) {
        const CString& picture = table.GetAt(column, "BMP");
        if (picture != table.GetDefault())
            pictures.AddTail(new CResRef(picture));
    });
    // "NONE" stood in for a missing sound during the walk and is turned back into an empty name. A
    // sound the caller passed in is kept.
    if (sound == "NONE")
        sound = "";
}

// Only column "0" is read. A cell equal to the table's default means no song and gives -1.
int32_t CRuleTables::GetChapterSong(const CString& sTable) const
{
    C2DATable table;
    table.Load(CResRef(sTable));
    const CString& cell = table.GetAt("0", "SONG");
    return cell == table.GetDefault() ? -1 : std::atoi(cell);
}

// A leading '!' is a mark and not part of the suffix: "!ABC" gives "ABC" and the result 1, "ABC"
// gives the same text and 0.
int32_t CRuleTables::GetSoundSuffix(CString& sOut, int32_t nIndex) const
{
    sOut = m_tabCSOUND.GetAtPosition(0, nIndex);
    if (!sOut.IsEmpty() && sOut[0] == '!') {
        sOut = CString(sOut.GetString() + 1);
        return 1;
    }
    return 0;
}

// Tries two sources. A set named in the sound table gives the text number stored there; any other
// set is taken as the start of a sound file name, and the result is then 0 if the file exists or
// -1 if not.
int32_t CRuleTables::GetCharacterSoundStrref(const CString& sSet, int32_t nIndex, uint8_t nGender) const
{
    CString set = sSet;
    // "DEFAULT", in any case of letters, stands for a set chosen by gender: 2 gives the female
    // set, every other value the male one.
    if (Upper(set) == "DEFAULT")
        set = nGender == 2 ? "FEMALE" : "MALE";
    CString column;
    CString row;
    if (m_tabCHARSND.FindLabels(set, column, row, true)) {
        char key[16];
        std::snprintf(key, sizeof key, "%d", nIndex);
        return int32_t(std::strtoul(m_tabCHARSND.GetAt(column, key), nullptr, 10));
    }
    CString suffix;
    // Only the text is needed here, so the '!' result is ignored. The index is cut to its low byte
    // on this path, while the table look-up above uses it whole.
    GetSoundSuffix(suffix, nIndex & 0xFF);
    std::string trimmed = suffix.GetString();
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    // For a suffix of blanks only, nothing is found and the position plus 1 wraps to 0, so the
    // string ends up empty and the set name stands alone.
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    const std::string name = std::string(set.GetString()) + trimmed;
    if (!dimmResExists(name.c_str(), kSoundResourceType))
        return -1;
    return !name.empty() && name.back() == '*' ? -1 : 0;
}

namespace {

// The eighteen tables a campaign replaces, in load order: the campaign
// table's column, and the member it fills.
struct CCampaignTable {
    // Also the name of the table loaded when the campaign gives none.
    const char* m_column;
    // A pointer to member lets one loop fill every table, so a new replaceable table needs only a
    // new entry in the list below.
    C2DATable CRuleTables::*m_member;
};

const CCampaignTable kCampaignTables[] = {
    {"INTERDIA", &CRuleTables::m_tabINTERDIA}, {"LOADHINT", &CRuleTables::m_tabLOADHINT},
    {"MASTAREA", &CRuleTables::m_tabMastArea}, {"NPCLEVEL", &CRuleTables::m_tabNPCLevel},
    {"QESPARTY", &CRuleTables::m_tabQESPARTY}, {"PDIALOG", &CRuleTables::m_tabPDIALOG},
    {"STARTARE", &CRuleTables::m_tabSTARTARE}, {"STRTGOLD", &CRuleTables::m_tabStrtGold},
    {"STARTPOS", &CRuleTables::m_tabSTARTPOS}, {"STWEAPON", &CRuleTables::m_tabSTWEAPON},
    {"XPCAP", &CRuleTables::m_tabxpcap},       {"XPLIST", &CRuleTables::m_tabXPLIST},
    {"25STWEAP", &CRuleTables::m_tab25StWeap}, {"INTERACT", &CRuleTables::m_tabINTERACT},
    {"YEARS", &CRuleTables::m_tabYEARS},       {"REPUTATION", &CRuleTables::m_tabReputati},
    {"CLASTEXT", &CRuleTables::m_tabCLASTEXT}, {"RACETEXT", &CRuleTables::m_tabRACETEXT},
};

// Does nothing when no game exists, so the tables can be loaded before there is one.
void ReadStartTable(const CString& name)
{
    if (CVasGame* game = GameGetGame())
        game->ReadStartExperience(name);
}

} // namespace

int32_t CRuleTables::LoadCampaignTables(const CString& sCampaign)
{
    const C2DATable& campaign = m_tabCAMPAIGN;
    // The description cell tells whether the campaign is known. The test comes before any load, so
    // on a result of 0 all the current tables are unchanged.
    if (campaign.GetAt("DESCRIPTION", sCampaign) == campaign.GetDefault())
        return 0;
    for (const CCampaignTable& entry : kCampaignTables) {
        // An unset cell loads the table named like its column, so nothing from the campaign before
        // remains. The campaign table is not in the list, which keeps this reference valid during
        // the loads.
        const CString& cell = campaign.GetAt(entry.m_column, sCampaign);
        (this->*entry.m_member).Load(CResRef(cell != campaign.GetDefault() ? cell : CString(entry.m_column)));
    }
    // The start table is needed twice: the loop has loaded it into its member, and the game reads
    // the start experience from it by name.
    const CString& start = campaign.GetAt("STARTARE", sCampaign);
    ReadStartTable(start != campaign.GetDefault() ? start : CString("STARTARE"));
    return 1;
}

void CRuleTables::LoadDefaultCampaignTables()
{
    for (const CCampaignTable& entry : kCampaignTables)
        (this->*entry.m_member).Load(CResRef(entry.m_column));
    const CVasGame* game = GameGetGame();
    // The game flag changes only the table from which the start experience is read; the members
    // filled above are the same either way.
    ReadStartTable(game && game->m_bMissionPackQES == 1 ? "STARTXJ" : "STARTARE");
}
