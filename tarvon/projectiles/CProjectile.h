#pragma once
// A flying object that carries effects from a source (the caster) to a
// target object or point and hands them over on arrival. The caller builds
// it with CreateProjectile, attaches the travelling effects with AddEffect,
// posts CMessageFireProjectile and calls Fire; from Fire on the projectile
// belongs to its area and ends itself (OnArrival or Destroy). One that is
// never fired belongs to whoever built it, effects and all.
//
// This class is the plain kind; the travelling, area and other kinds derive
// from it and replace Fire, the per-tick update, drawing and the targeting
// overlay. Its air-effect number is the projectile type (projectile id - 1),
// by which the area's cleansing of the air finds it.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/sound/CSound.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/projectiles/CAirEffectObject.h"
#include "tarvon/script/CAIObjectType.h"

#include <cstdint>
#include <vector>

class CGameArea;
class CGameEffect;
struct CAreaFileProjectileTrap;

class CProjectile : public CAirEffectObject {
public:
    static constexpr uint8_t kType = OBJECT_AREA_PROJECTILE;
    // The channel projectiles play their sounds on.
    static constexpr int kSoundChannel = 15;
    // Effect target kind of an effect meant for the caster.
    static constexpr int32_t kTargetKindCaster = 9;
    // The colour glow handed to the target on delivery.
    static constexpr int32_t kOpcodeColorGlow = 61;
    // Hit heights when the launch-height flag is set: anything but a
    // creature, and a creature whose animation says nothing.
    static constexpr int32_t kObjectHitHeight = 32;
    static constexpr int32_t kCreatureHitHeight = 35;
    // The base's targeting overlay.
    static constexpr int32_t kOverlayRadius = 5;
    static constexpr uint32_t kOverlayColour = 0xFF0000;
    static constexpr int kTerrainClasses = 16;

    // The defaults of every field.
    CProjectile();
    // The plain kind, and the first step of every data-driven kind, from a
    // projectile resource's data (see CProjectileFile.h for the layout).
    CProjectile(const uint8_t* data, uint32_t size);
    // Deletes every effect still carried.
    ~CProjectile() override;

    // Inherited operations this class gives its own form.
    void AIUpdate() override {}
    bool CanSaveGame(uint32_t& strref) override;
    void DebugDump(const CString& text, int32_t bShow) override
    {
        (void)text;
        (void)bShow;
    }
    bool IsOver(const CPoint& point) const override
    {
        (void)point;
        return false;
    }
    bool IsInRect(const CRect& rect) const override
    {
        (void)rect;
        return false;
    }
    void Render() override {}

    // The operations every kind appends, in their order.
    // Starts the flight from the source at the target object (or the point
    // when the target id is -1). The plain kind flies nothing: nobody holds
    // it afterwards, so it deletes itself and its effects here.
    virtual void Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target, int32_t height,
                      int32_t flag);
    // Tells the parent, plays the arrival sound, ends the carried visual
    // effect, delivers and removes the projectile (deleting it when the
    // registry let its id go). Nothing at all when the parent has gone.
    virtual void OnArrival();
    // Removes a projectile that is in an area and deletes it when the
    // registry let its id go; one in no area is left alone.
    virtual void Destroy();
    // Posts one CMessageAddEffect per effect to the target (to the source
    // for an effect meant for the caster). A target that does not resolve
    // gets nothing and the effects stay; an immune creature or an unscripted
    // object gets nothing while the caster's effects still go out.
    virtual void DeliverEffects();
    // A projectile this one launched has arrived (the chain kind records it).
    virtual void OnChildArrived(int32_t childId) { (void)childId; }
    virtual int32_t GetRenderFlags() const { return m_renderFlags; }
    virtual void SetRenderFlags(int32_t flags) { m_renderFlags = flags; }
    // An area projectile waiting for its trigger.
    virtual bool IsArmedArea() const { return false; }
    // The area kind fills the record of its saved trap.
    virtual void FillSaveRecord(CAreaFileProjectileTrap& record, std::vector<uint8_t>& effects) const
    {
        (void)record;
        (void)effects;
    }
    // The objects the projectile is meant for; the default specifier here.
    virtual CAIObjectType GetTargetType() const { return CAIObjectType(); }
    virtual void SetTargetType(const CAIObjectType& type) { (void)type; }
    // The preview at the pointer while the projectile's ability is aimed.
    virtual void AddTargetingOverlay(CGameArea* area);

    // A new projectile for the id (the id an ability stores: the projectile
    // type plus 1), in no area, owned by the caller until Fire.
    static CProjectile* CreateProjectile(uint16_t id, CGameObject* source);
    // A projectile that this one's data makes (a per-target projectile, a
    // ray, a secondary): it carries this one's chain one generation on;
    // null when the game's budget refuses it (one log line for the chain).
    CProjectile* MakeChild(uint16_t id) const;

    // Stamps the projectile type into the effect and takes it over.
    void AddEffect(CGameEffect* effect);
    // Deletes every carried effect.
    void ClearEffects();
    // The height from which the flight leaves the object: 0 without the
    // launch-height flag, else the creature animation's hit height, or 32
    // for any other object.
    int32_t GetTargetHitHeight(CGameObject* object) const;
    // The point a projectile aims at on an object, and leaves it from. With
    // bFacing a creature's point moves by its animation's aim offset, or
    // without one to the edge of its ellipse in the direction it faces.
    // Returns the object type; -1, with the point untouched, when the id
    // does not resolve.
    static int32_t GetAimPoint(int32_t objectId, CPoint& point, bool bFacing);
    // Plays the sound in the projectile's area at its place on channel 15,
    // stopping the one it played before; nothing for an empty name.
    void PlaySound(const CResRef& name, int32_t bLoop, int32_t bFireForget);
    // With extended flag 0x800000, a colour glow for the target.
    void AddArrivalGlow();

    uint16_t GetProjectileType() const { return m_projectileNumber; }
    void SetProjectileType(uint16_t type) { m_projectileNumber = type; }

    uint8_t m_drawList = 0;
    int16_t m_speed = 10;
    int32_t m_sourceId = -1;
    int32_t m_targetId = -1;
    int32_t m_parentId = -1;
    CGameEffectList m_effects;
    uint16_t m_sparkleColor = 0;
    // Flight space: x * 1024 and y * 4/3 * 1024.
    CPoint m_fixedPosition{0, 0};
    CPoint m_velocity{0, 0};
    CPoint m_drift{0, 0};
    CPoint m_jitterMin{0, 0};
    CPoint m_jitterMax{0, 0};
    int32_t m_bKeepHeight = 0;
    CPoint m_destination{0, 0};
    // Cost of each search-map terrain class for sight and blocking (255
    // blocked).
    uint8_t m_terrainTable[kTerrainClasses] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
    uint16_t m_driftDecay = 0;
    int32_t m_bSparkleTrail = 0;
    int32_t m_renderFlags = 0;
    int32_t m_bSkipCaster = 0;
    CSound m_sound;
    CResRef m_travelSound;
    CResRef m_arrivalSound;
    int32_t m_bTravelSoundLoops = 0;
    int32_t m_bArrivalSoundLoops = 0;
    uint8_t m_bLaunchHeight = 0;
    int16_t m_startDrop = 0;
    int16_t m_dropSoFar = 0;
    int32_t m_flightDistance = 0;
    uint32_t m_projectileFlags = 0;
    int32_t m_bounces = 0;
    CString m_visualEffectName;
    int32_t m_visualEffectId = -1;
    int16_t m_duration = 0;
    int16_t m_hitRadius = 10;
    uint32_t m_extendedFlags = 0;
    int32_t m_text = -1;
    uint32_t m_glowColor = 0;
    uint16_t m_glowSpeed = 0;
    uint16_t m_screenShake = 0;
    uint16_t m_firstCheckValue = 0;
    uint16_t m_firstCheckRow = 0;
    uint16_t m_secondCheckValue = 0;
    uint16_t m_secondCheckRow = 0;
    CResRef m_firstSpell;
    CResRef m_secondSpell;

protected:
    // Leaves the area, lets the id go and deletes the projectile when the
    // registry reports it gone.
    void RemoveAndDelete();
    // Tells the parent (when there is one) that this projectile arrived;
    // false when the parent has gone.
    bool NotifyParent();
    // Ends the visual effect the projectile carries along.
    void EndCarriedVisualEffect();
};
