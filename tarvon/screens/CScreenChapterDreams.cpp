// The dreams of a rest: which dream a rest may show (they are numbered by
// chapter, and a chapter has one when its dream text table exists), its
// screen, and what finishing it gives the protagonist.
#include "tarvon/screens/CScreenChapter.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/CString.h"
#include "pellix/res/C2DATable.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstdio>

namespace {

constexpr int kTableType = 1012;

} // namespace

int32_t CScreenChapter::GetNextDream(int32_t current, int32_t chapter)
{
    for (int32_t n = current + 1; n <= chapter; ++n) {
        CString name;
        name.Format("DRMTXT%d", n);
        if (dimmGetResByName(name.GetString(), kTableType, 0) != nullptr)
            return n;
    }
    return -1;
}

bool CScreenChapter::StartDreamScreen(int32_t inStore, const CString& name)
{
    m_nEngineState = inStore ? kStateStoreDream : kStateDream;
    CString table = name;
    CString text;
    int32_t number = 0;
    if (!table.IsEmpty()) {
        C2DATable dream;
        dream.Load(CResRef(table.GetString()));
        text = dream.GetDefault();
        std::sscanf(text.GetString(), "%d", &number);
    } else {
        const CVariable* current = GameFindGlobal("DREAM");
        number = current ? current->m_intValue : 0;
        table.Format("DRMTXT%d", number);
    }
    ClearText(false);
    if (!LoadText(table))
        return false;
    const bool imageMode = !text.IsEmpty() && text[0] == '*';
    if (imageMode)
        text = CString(text.GetString() + 1);
    // The same backgrounds, menus and epilogue song as any text screen,
    // except that a bare '*' names no picture: the dream then takes its
    // numbered background.
    ShowTableText(text, imageMode && !text.IsEmpty(), number);
    return true;
}

void CScreenChapter::FinishDream()
{
    CVasGame* game = GameGetGame();
    CGameSprite* protagonist = game ? game->ResolveCreature(game->m_characters[0]) : nullptr;
    if (protagonist && m_spell.IsValid())
        protagonist->AddKnownSpell(m_spell, 1);
    // Cleared (and answered to the host) even without a protagonist: the
    // host waits for every player's answer.
    ClearText(true);
    if (!game || m_nEngineState != kStateStoreDream || !GameInSession() || !GameIsHost())
        return;
    // The store's dream is waited for here: the store screen takes over at
    // once. A session that ends meanwhile ends the wait too, and a silent
    // player is dropped in time. The answers are taken by this wait, so the
    // rest's shared event ends here rather than in the world's upkeep.
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->WaitForAllSignals('S', '1');
    if (CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr) {
        world->m_bInTextScreen = 0;
        if (world->m_bWaitingForPlayers)
            world->EndSharedEvent();
    }
}
