#pragma once
// A chain strikes its first target with a child projectile and, each time a
// child has arrived and the delay has passed, strikes the object nearest to
// the last target with the next child, until its strikes are used up or no
// one is left in reach. The chain itself is never seen: its children are
// ordinary projectiles made by the factory, and the chain is their parent.

#include "tarvon/projectiles/CProjectileCell.h"
#include "tarvon/script/CAIObjectType.h"

class CProjectileChain : public CProjectileCell {
public:
    // How far a strike may jump: 14 cells of 32 pixels.
    static constexpr int32_t kJumpRange = 448;

    // Builds the first child (projectile id childType + 1) in advance.
    CProjectileChain(uint16_t childType, const char* cellName, int16_t strikes, int16_t delay, int32_t keepSource,
                     const CAIObjectType& targetType);
    // Deletes the child built in advance and never fired, with its effects.
    ~CProjectileChain() override;

    void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
              int32_t flag) override;
    void AIUpdate() override;
    void Render() override {}
    CAIObjectType GetTargetType() const override { return m_targetType; }
    void SetTargetType(const CAIObjectType& type) override { m_targetType = type; }
    void OnChildArrived(int32_t childId) override
    {
        (void)childId;
        m_ready = 1;
    }

    int16_t m_strikesLeft = 0;
    int16_t m_delay = 0;
    int16_t m_delayLeft = 0;
    int32_t m_keepSource = 0;
    uint16_t m_childType = 0;
    // The next child: held by the chain until fired.
    CProjectile* m_child = nullptr;
    int32_t m_ready = 0;
    CAIObjectType m_targetType;
    // The height given to Fire, passed on to every child.
    int32_t m_fireHeight = 0;
    int32_t m_lineOfSight = 0;

private:
    // Copies of the chain's effects for the waiting child, stamped with its
    // projectile type.
    void ArmChild();
    // The child leaves; the next one is made and the strike counted.
    void FireChild(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& point, int32_t flag);
    // Tells the parent (when there is one) and ends the chain; false while
    // the parent does not resolve, so that the next tick tries again.
    bool Finish();
};

// The chain of lightning strikes the factory builds for ids 81 to 91.
class CProjectileLightningStorm : public CProjectileChain {
public:
    static constexpr uint16_t kChildType = 22;
    static constexpr int16_t kDelay = 90;
    // Matches every allegiance above 30.
    static constexpr uint8_t kAnyoneAbove30 = 31;
    explicit CProjectileLightningStorm(int16_t strikes);
};
