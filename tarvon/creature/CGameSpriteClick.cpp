#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr int32_t kStatNoCircle = 169;
constexpr int32_t kVoiceSelection = 20;
constexpr int16_t kPickNone = 0;
constexpr uint32_t kNoName = 0xFFFFFFFF;

bool Listed(const CPtrList& list, int32_t id)
{
    return list.Find(reinterpret_cast<void*>(intptr_t(id))) != nullptr;
}

} // namespace

bool CGameSprite::IsOver(const CPoint& point) const
{
    if (m_subclassCounter < 1 || !IsPresent() || !IsAlive() || !m_pAnimation)
        return false;
    if (IsHiddenByInvisibility() || GetActiveStats().GetStat(kStatNoCircle) != 0)
        return false;
    const CRect& ellipse = m_pAnimation->GetEllipseRect();
    const int64_t dx = point.x - m_position.x, dy = point.y - m_position.y;
    if (dx < ellipse.left || dx >= ellipse.right || dy < ellipse.top || dy >= ellipse.bottom)
        return false;
    // The ellipse is three quarters as high as it is wide.
    const int64_t sy = dy * 4 / 3;
    return dx * dx + sy * sy <= int64_t(ellipse.right) * ellipse.right;
}

int32_t CGameSprite::GetNameStrRef() const
{
    if (m_baseStats.m_name != kNoName)
        return int32_t(m_baseStats.m_name);
    CVasGame* game = GameGetGame();
    const int32_t slot = game ? game->FindCharacterSlot(m_id) : -1;
    return -2 - (slot < 0 ? 0 : slot);
}

bool CGameSprite::IsOwnPartySide() const
{
    CVasGame* game = GameGetGame();
    if (!game)
        return false;
    const bool side = game->GetPortraitSlot(m_id) != -1 || Listed(game->m_lstFamiliars, m_id) ||
                      Listed(game->m_lstGlobalCreatures, m_id);
    return side && CVasGame::IsControlledHere(this);
}

void CGameSprite::OnRightClick(const CPoint& point)
{
    if (m_subclassCounter < 1) {
        CGameObject::OnRightClick(point);
        return;
    }
    PlaySound(kVoiceSelection, 1, 0, 1);
}

void CGameSprite::OnLeftClick(const CPoint& point)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    if (m_subclassCounter < 1 && game->m_nActionTargetCount == 0) {
        CGameObject::OnLeftClick(point);
        return;
    }
    // Orders to the party's own members and strangers while a pick runs
    // come with the creature actions; a plain click selects or speaks.
    if (game->m_nActionMode != kPickNone)
        return;
    if (IsOwnPartySide()) {
        const bool wasSelected = m_bSelected != 0;
        game->m_lastOrderPoint = CPoint(-1, -1);
        game->m_nLastOrderObject = -1;
        game->UnselectAll();
        game->SelectCharacter(m_id, wasSelected ? 0 : 1);
        game->UpdateButtonArrayForSelection();
        return;
    }
    if (game->m_group.GetCount() == 0) {
        game->m_lastOrderPoint = CPoint(-1, -1);
        game->m_nLastOrderObject = -1;
        PlaySound(kVoiceSelection, 1, 0, 1);
    }
}
