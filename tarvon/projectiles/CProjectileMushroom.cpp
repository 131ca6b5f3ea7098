// The explosion cloud that stands where it is put and goes when its
// animation has played once.
#include "tarvon/projectiles/CProjectileKinds.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

CProjectileMushroom::CProjectileMushroom() : CProjectileCell("SPBOOM")
{
    m_cell->SequenceSet(0);
    SetPaletteRange(0, kDefaultRow);
    m_bLightSpot = 0;
    m_bShadow = 0;
    m_travelSound = CResRef();
    m_faceGranularity = 1;
}

void CProjectileMushroom::SetGradientRow(int32_t row)
{
    m_gradient = row;
    SetPaletteRange(0, row);
}

void CProjectileMushroom::StartAt(CGameArea* area, const CPoint& point)
{
    CVasGame* game = GameGetGame();
    uint32_t id = 0;
    m_position = point;
    m_fixedPosition = FixedOf(point);
    if (area == nullptr || game == nullptr || game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess) {
        delete this;
        return;
    }
    m_id = int32_t(id);
    CGameObject::AddToArea(area, point, 0, m_drawList);
    PlaySound(m_travelSound, m_bTravelSoundLoops, 0);
}

void CProjectileMushroom::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this))
        return;
    m_cell->FrameAdvance();
    const int length = m_cell->GetSequenceLength(m_cell->m_nCurrentSequence);
    if (int(m_cell->m_nCurrentFrame) >= length - 1) {
        ProjectileEnd(this);
        return;
    }
    m_sound.SetPosition(m_position.x, m_position.y, m_height);
}
