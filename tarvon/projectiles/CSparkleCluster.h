#pragma once
// A short-lived shower of coloured sparks in an area: a single puff, a
// fountain that keeps bursting for a number of updates, or an explosion
// thrown in three fans toward a target. Sparks take five colours of one row
// of the rule table "SPRKLCLR" as they sink; the cluster leaves its area
// when its last spark lands.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "tarvon/objects/CGameObject.h"

#include <cstdint>

class C2DATable;
class CParticle;

class CSparkleCluster : public CGameObject {
public:
    // Kind bits: a fountain keeps bursting, an explosion is thrown toward
    // the target; anything else is a single puff.
    static constexpr uint16_t kFountain = 0x2;
    static constexpr uint16_t kExplosion = 0x4;
    static constexpr int32_t kPuffSparks = 14;

    // Colour index 1..12 picks the table row; others take the table's
    // default value for all five colours.
    CSparkleCluster(int32_t colour, uint16_t kind, uint16_t bursts);
    ~CSparkleCluster() override;

    // Sets the thresholds from the height, registers the cluster (deleting
    // it when that fails), joins the area and throws the first puff or the
    // explosion.
    void AddToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType) override;
    // Recolours, turns and moves the sparks, drops the landed ones (ending
    // the cluster with the last), and lets a fountain burst again.
    void AIUpdate() override;
    bool CanSaveGame(uint32_t& strref) override
    {
        (void)strref;
        return true;
    }
    // Every spark as a point of size 5, unless nobody sees the cell under
    // the cluster or its sparks cannot reach the view.
    void Render() override;

    bool HasSparks() const { return !m_sparks.IsEmpty(); }
    // Takes the spark (owned from now on).
    void AddSpark(CParticle* spark);

    // The five colours of the row for a colour index, 0x00BBGGRR.
    static void ReadColours(const C2DATable& table, int32_t colour, uint32_t* colours);

    CTypedPtrList<CPtrList, CParticle*> m_sparks;
    // The spark colours by height, highest first (0x00BBGGRR).
    uint32_t m_colors[5] = {};
    // Heights in pixels: 99, 85, 75 and 55 per cent of the placing height.
    uint8_t m_thresholds[4] = {};
    CRect m_bounds;
    uint16_t m_nKind;
    int32_t m_nBurstsDone = 0;
    uint16_t m_nBursts;
    CPoint m_target;
    int32_t m_nFirstGravity = 50;

private:
    void Puff(const CPoint& origin, int32_t firstGravity, bool twoColours);
    void Explode();
};
