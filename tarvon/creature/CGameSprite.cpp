#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"

CGameSprite::~CGameSprite()
{
    ClearLeaderPaths();
    if (m_groupPosition != nullptr)
        if (CVasGame* game = GameGetGame())
            game->m_group.Remove(this);
    delete[] m_pPath;
    delete m_pDreamScript;
    m_pPath = nullptr;
    CancelPathSearch();
    delete m_pAnimation;
    delete m_pHeldItem;
    delete m_pSounds;
    delete[] m_pVoiceStrings;
    ClearBaseData(0);
    for (CItem*& item : m_items) {
        delete item;
        item = nullptr;
    }
}

void CGameSprite::RemoveItemFromSlot(int slot, int32_t flag)
{
    (void)flag;
    if (slot < 0 || slot >= kSlotCount)
        return;
    delete m_items[slot];
    m_items[slot] = nullptr;
}

void CGameSprite::Select()
{
    if (CVasGame* game = GameGetGame())
        game->m_group.Add(m_id);
    m_bSelected = 1;
}

void CGameSprite::Unselect()
{
    if (CVasGame* game = GameGetGame())
        game->m_group.Remove(m_id);
    m_bSelected = 0;
}

void CGameSprite::GetDestination(CPoint& out) const
{
    if (m_pPath && m_nPathIndex > 0 && m_nPathIndex <= m_nPathNodes && !(m_derivedState & kStateHeld))
        out = SearchCellCentre(CPoint(SearchNodeX(m_pPath[m_nPathIndex - 1]), SearchNodeY(m_pPath[m_nPathIndex - 1])));
    else
        out = m_position;
}
