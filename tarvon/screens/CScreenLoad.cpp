#include "tarvon/screens/CScreenLoad.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

int CScreenLoad::RefreshSaveList()
{
    m_saveNames.RemoveAll();
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    const int expansion = game->m_bMissionPack25 ? 1 : 0;
    CStringList* names = game->ListSaveGames(false, false, 0, 1 - expansion, expansion, false);
    for (POSITION at = names->GetHeadPosition(); at != nullptr;) {
        const CString& name = names->GetNext(at);
        if (name != "default")
            m_saveNames.AddTail(name);
    }
    delete names;
    return m_saveNames.GetCount();
}
