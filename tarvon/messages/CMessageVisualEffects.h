#pragma once
// Messages on visual effects, projectiles and spells. Each class carries its
// subtype, routing class and object reference; a class sends nothing and
// refuses every received frame until its payload is built.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CProjectile;

// A caster fired a projectile: the machine that controls the caster flies
// the real one, every other machine a projectile of the same type without
// effects, so that all players see it. The message is about the caster; the
// projectile's target is part of the payload.
class CMessageFireProjectile : public CMessage {
public:
    static constexpr int32_t kSubtype = 26;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    // Caster reference, projectile id, target reference, target point and
    // height.
    static constexpr uint32_t kPayloadSize = 8 + 2 + 8 + 4 + 4 + 4;
    CMessageFireProjectile() = default;
    CMessageFireProjectile(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageFireProjectile(int32_t casterId, uint16_t projectileId, int32_t projectileTargetId,
                           const CPoint& targetPoint, int32_t height)
        : CMessage(casterId, casterId), m_projectileId(projectileId), m_projectileTargetId(projectileTargetId),
          m_targetPoint(targetPoint), m_height(height)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    // Refuses, with a log line, a payload that is short or names no caster.
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // On a machine that does not control the caster: fires the copy.
    void Run() override;
    // The effect-less copy Run fires, owned by the caller; null on the
    // machine that controls the caster (it flies the real one) or when the
    // caster is unknown here.
    CProjectile* BuildCopy() const;

    // The id an ability stores: the projectile type plus 1.
    uint16_t m_projectileId = 0;
    int32_t m_projectileTargetId = -1;
    CPoint m_targetPoint{-1, -1};
    int32_t m_height = 0;
};

class CMessageVisualEffect : public CMessage {
public:
    static constexpr int32_t kSubtype = 67;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageVisualEffect() = default;
    CMessageVisualEffect(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageVisualEffect(uint8_t effectType, uint8_t bOn, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_effectType(effectType), m_bOn(bOn)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Switches the target creature's overlay of the type.
    void Run() override;
    // The byte is the on/off switch, or the count of mirror images.
    static constexpr uint8_t kBlur = 0;
    static constexpr uint8_t kEntangle = 1;
    static constexpr uint8_t kInvisible = 2;
    static constexpr uint8_t kMirrorImages = 3;
    static constexpr uint8_t kSanctuary = 4;
    static constexpr uint8_t kMinorGlobe = 5;
    static constexpr uint8_t kShieldGlobe = 6;
    static constexpr uint8_t kWebHold = 7;
    static constexpr uint8_t kGreasePool = 8;
    static constexpr uint8_t kInvisibleOther = 9;
    uint8_t m_effectType = 0;
    uint8_t m_bOn = 0;
};

class CMessageAddVVCInternal : public CMessage {
public:
    static constexpr int32_t kSubtype = 83;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    // Creature reference ((0, -1) when unknown), then the name behind its
    // length byte (at most 8).
    static constexpr uint32_t kPayloadSize = 8 + 1 + 8;
    CMessageAddVVCInternal() = default;
    CMessageAddVVCInternal(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // The creature's persistent visual gained a cell of that VVC.
    CMessageAddVVCInternal(int32_t creatureId, const CResRef& name)
        : CMessage(creatureId, creatureId), m_name(name)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    // Refuses a cut payload or a name longer than 8.
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Attaches the same name to the creature here.
    void Run() override;

    CResRef m_name;
};

class CMessageRemoveVVCInternal : public CMessage {
public:
    static constexpr int32_t kSubtype = 84;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    // Owner reference ((0, -1) when unknown), the name's length (at most
    // 8), the match kind, then the name.
    static constexpr uint32_t kPayloadSize = 8 + 1 + 1 + 8;
    CMessageRemoveVVCInternal() = default;
    CMessageRemoveVVCInternal(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // A stale cell left the owner's persistent visual: kind 1 names the
    // VVC, kind 2 the cell animation.
    CMessageRemoveVVCInternal(int32_t ownerId, const CResRef& name, uint8_t kind)
        : CMessage(ownerId, ownerId), m_name(name), m_kind(kind)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    // Refuses a cut payload or a name longer than 8.
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Removes the cell of that name and kind from the owner's visual.
    void Run() override;

    CResRef m_name;
    uint8_t m_kind = 1;
};

class CMessageStartVEF : public CMessage {
public:
    static constexpr int32_t kSubtype = 86;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    // Owner reference ((0, -1) for none), the effect's name and the area's
    // name (each a length byte and at most kAreaNameMax bytes), point,
    // target point and height.
    static constexpr uint32_t kAreaNameMax = 8;
    static constexpr uint32_t kPayloadSize = 8 + 1 + 8 + 1 + 8 + 4 + 4 + 4 + 4 + 2;
    CMessageStartVEF() = default;
    CMessageStartVEF(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // A visual of that name started in the area at a point and height, so
    // that the other players see it too.
    CMessageStartVEF(const CResRef& visual, const CString& area, const CPoint& point, int32_t height,
                     int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_visual(visual), m_area(area), m_point(point), m_target(point),
          m_height(height)
    {
    }
    // A visual effect's component started a nested one toward a target.
    CMessageStartVEF(const CResRef& visual, const CString& area, const CPoint& point, const CPoint& target,
                     int16_t height, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_visual(visual), m_area(area), m_point(point), m_target(target),
          m_height(height)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    // Refuses a cut payload, or an effect or area name longer than 8.
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Starts the same visual in the loaded area of that name, without
    // ending with its owner and without travelling; an owner unknown here
    // starts it owned by no object.
    void Run() override;

    CResRef m_visual;
    CString m_area;
    CPoint m_point{-1, -1};
    CPoint m_target{-1, -1};
    int32_t m_height = 0;
};

class CMessageFireSpell : public CMessage {
public:
    static constexpr int32_t kSubtype = 102;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageFireSpell() = default;
    CMessageFireSpell(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // The target object casts the spell at once at the spell's target.
    CMessageFireSpell(const CResRef& spell, int32_t spellTargetId, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_spell(spell.GetResRefStr()), m_spellTargetId(spellTargetId)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // The caster's reference, the spell's name and the spell target's
    // reference ((0, -1) for none).
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    // A spell target unknown here other than (0, -1), or a name longer than
    // eight, refuses the message.
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Both the caster and the spell's target must be scripted objects.
    void Run() override;

    CString m_spell;
    int32_t m_spellTargetId = -1;
};
