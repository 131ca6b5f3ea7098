#pragma once
// The area-of-effect projectile: it flies like a travelling projectile to its
// destination, arms itself there and explodes, once or repeatedly, over a
// circle, a cone or a rotated rectangle, or sends out rays. It is the
// fireball, the cloud that hurts whoever enters it, the trap that waits for
// a creature to step near, the cone of a breath. Each object it affects gets
// its own small per-target projectile carrying copies of its effects.
// Armed ones are saved with their area as trap records.

#include "tarvon/projectiles/CProjectileCell.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstdint>
#include <vector>

class CGameSprite;
struct CAreaFileProjectileTrap;

class CProjectileArea : public CProjectileCell {
public:
    static constexpr uint8_t kType = OBJECT_AREA_PROJECTILE;
    // A projectile restored longer after its area was left than this is
    // dropped unless it waits for passers-by.
    static constexpr uint32_t kKeepTicks = 900;
    static constexpr uint8_t kNoPortrait = 255;
    static constexpr uint8_t kNoRing = 255;
    // The projectile types the area counts each tick.
    static bool IsCountedType(uint16_t type);

    // An area projectile known only by its projectile number (the area's
    // cleansing of the air and its searches meet such objects).
    explicit CProjectileArea(uint16_t projectileNumber);
    // From a projectile resource of the area kind; the caster (or null)
    // chooses the explosion count and the allegiance of the targets.
    CProjectileArea(const uint8_t* data, uint32_t size, CGameSprite* caster, const CResRef& resourceName);
    ~CProjectileArea() override;

    void AIUpdate() override;
    bool CanSaveGame(uint32_t& strref) override;
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override;
    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
    void OnArrival() override;
    bool IsArmedArea() const override { return m_bProximity && m_type == kType; }
    void FillSaveRecord(CAreaFileProjectileTrap& record, std::vector<uint8_t>& effects) const override;
    CAIObjectType GetTargetType() const override { return m_targetType; }
    void SetTargetType(const CAIObjectType& type) override { m_targetType = type; }
    void AddTargetingOverlay(CGameArea* area) override;

    // The trap of an area file in the area, or null.
    static CProjectileArea* CreateFromSaveRecord(CGameArea* area, const CAreaFileProjectileTrap& record,
                                                 const uint8_t* effects, uint32_t size, uint32_t elapsedTicks);
    // 1 when an explosion took place, 0 when a proximity trap found nobody.
    int32_t Explode(int32_t bNewcomersOnly);
    // The explosion over the rotated rectangle; whether anything was in it.
    int32_t SweepRectangle();
    int32_t FireRays();
    // A per-target projectile loaded with copies of the effects; the
    // caster's copies go out at once while bFirst is set.
    CProjectile* MakeTargetProjectile(int32_t& bFirst);
    // The sound and sights of one explosion.
    void ShowExplosion();
    // The ring's point spacing from the spread time; 0 keeps the kind's.
    int32_t RingStep() const;

    CResRef m_resourceName;
    int32_t m_bArmed = 0;
    int16_t m_delayCountdown = 0;
    uint16_t m_delay = 0;
    int16_t m_explosionCount = 0;
    int16_t m_triggerRadius = 0;
    int16_t m_explosionRadius = 0;
    CResRef m_explosionSound;
    uint16_t m_fragmentAnimation = 0;
    uint16_t m_secondaryProjectile = 0;
    uint16_t m_perTargetProjectile = 0;
    uint8_t m_ringKind = kNoRing;
    uint8_t m_ringColor = 0;
    CResRef m_explosionAnimation;
    uint16_t m_coneWidth = 1;
    uint16_t m_rayCount = 0;
    CResRef m_ringSpreadAnimation;
    CResRef m_secondRingAnimation;
    CResRef m_firstRingAnimation;
    uint32_t m_areaFlags2 = 0;
    int16_t m_ringTimeNumerator = 0;
    int16_t m_ringTimeDivisor = 0;
    int32_t m_affectedCount = 1;
    int32_t m_levelLimit = 0;
    CPoint m_corners[4];
    int32_t m_bRectangleReady = 0;
    CAIObjectType m_targetType;
    uint8_t m_casterPortrait = kNoPortrait;
    uint8_t m_bResolveCaster = 0;
    int32_t m_bVisibleWhileWaiting = 0;
    int32_t m_bSearchOption = 0;
    int32_t m_bProximity = 0;
    int32_t m_bNoNewcomerChecks = 0;
    int32_t m_bSecondary = 0;
    int32_t m_bFragments = 0;
    int32_t m_bExplosionIsVisual = 0;
    int32_t m_bCone = 0;
    int32_t m_bIgnoreSight = 0;
    int32_t m_bWaitFrame29 = 0;
    int32_t m_bDelayFirst = 0;
    int32_t m_bLimitAffected = 0;

private:
    // The ids of the matching objects within the radius, front list, then
    // the back list.
    void Collect(int32_t radius, int32_t sight, CPtrList& out);
    // Whether a scripted object other than the projectile stands within
    // the radius in sight.
    bool AnyoneWithin(int32_t radius);
    // Walks the found ids; result: whether any reached its per-target
    // projectile. bCircle applies the newcomer and cone tests.
    bool Walk(CPtrList& found, int32_t bNewcomersOnly, bool bCircle, bool& bEnded);
    // Whether the two checks leave the creature out.
    bool ChecksLeaveOut(CGameSprite* creature, CGameSprite* caster) const;
    // Whether the creature's cost leaves it out; takes the cost otherwise.
    bool CostLeavesOut(CGameObject* object, int32_t& count) const;
};
