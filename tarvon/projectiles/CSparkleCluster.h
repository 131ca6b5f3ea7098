#pragma once
// A short-lived shower of coloured sparks in an area. So far what is drawn:
// its kind, its sparks and the rectangle they may reach; making, moving and
// ending the sparks come with the visual effects.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "tarvon/objects/CGameObject.h"

#include <cstdint>

class CParticle;

class CSparkleCluster : public CGameObject {
public:
    // Kind bits: a fountain keeps bursting, an explosion is thrown toward
    // the target; anything else is a single puff.
    static constexpr uint16_t kFountain = 0x2;
    static constexpr uint16_t kExplosion = 0x4;

    CSparkleCluster(int32_t colour, uint16_t kind, uint16_t bursts);
    ~CSparkleCluster() override;

    bool CanSaveGame(uint32_t& strref) override
    {
        (void)strref;
        return true;
    }
    // Every spark as a dot, unless nobody sees the cell under the cluster
    // or its sparks cannot reach the view.
    void Render() override;

    bool HasSparks() const { return !m_sparks.IsEmpty(); }
    // Takes the spark (owned from now on).
    void AddSpark(CParticle* spark);

    CTypedPtrList<CPtrList, CParticle*> m_sparks;
    // The spark colours by height, highest first (0x00BBGGRR).
    uint32_t m_colors[5] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    int32_t m_nColor;
    uint16_t m_nKind;
    uint16_t m_nBursts;
    int32_t m_nBurstsDone = 0;
    // The world rectangle the sparks may reach.
    CRect m_bounds;
    CPoint m_target;
    int32_t m_nFirstGravity = 50;
};
