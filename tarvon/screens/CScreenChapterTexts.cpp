// The chapter and text screens a game opens between its chapters, at its
// end and when a script asks: the text table is taken, the other players
// of a session are told, and the screen becomes the active one.
#include "tarvon/screens/CScreenChapter.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CGameMessenger.h"

namespace {

constexpr int kChapterTableType = 1012;
constexpr int32_t kStateChapter = 0;
constexpr int32_t kStateCredits = 3;
constexpr int32_t kStatePlainCredits = 4;
constexpr int32_t kStateText = 5;

bool ChapterTableExists(const CString& name)
{
    return !name.IsEmpty() && dimmGetResByName(name.GetString(), kChapterTableType, 0) != nullptr;
}

} // namespace

bool CScreenChapter::LoadChapterText(const CString& name)
{
    m_nEngineState = kStateChapter;
    if (!ChapterTableExists(name))
        return false;
    m_sTextTable = name;
    return true;
}

bool CScreenChapter::StartTextScreen(const CString& name)
{
    CString table = name;
    m_nEngineState = kStateText;
    if (name.CompareNoCase("25ecred") == 0) {
        m_nEngineState = kStateCredits;
    } else if (name.CompareNoCase("25ecredNORM") == 0) {
        m_nEngineState = kStatePlainCredits;
        table = "25ecred";
    }
    if (!ChapterTableExists(table))
        return false;
    m_sTextTable = table;
    return true;
}

void CScreenChapter::StartChapterScreen(uint8_t chapter, const CString& name)
{
    if (CVariable* variable = GameFindGlobal("CHAPTER"))
        variable->m_intValue = chapter;
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->SendChapterScreen(chapter, name);
    if (name.IsEmpty())
        return;
    LoadChapterText(name);
    if (g_pTarvonPellix != nullptr)
        g_pTarvonPellix->SelectEngine(this);
}

void CScreenChapter::StartTextScreenInGame(const CString& name)
{
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->SendTextScreen(name);
    if (name.IsEmpty())
        return;
    StartTextScreen(name);
    if (g_pTarvonPellix != nullptr)
        g_pTarvonPellix->SelectEngine(this);
}
