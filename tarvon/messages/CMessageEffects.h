#pragma once
// Messages on effects and immunities. Each payload begins with the target's
// reference; a receiver that does not know the target drops the message.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/actions/CImmunitiesAIType.h"
#include "tarvon/actions/CImmunitiesLists.h"
#include "tarvon/messages/CMessageFrame.h"

class CGameSprite;

class CGameEffect;

class CMessageAddEffect : public CMessage {
public:
    static constexpr int32_t kSubtype = 1;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageAddEffect() = default;
    CMessageAddEffect(CGameEffect* effect, uint8_t flag, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_pEffect(effect), m_flag(flag)
    {
    }
    ~CMessageAddEffect() override;
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // The effect as its 48-byte item record (the resource cut to its
    // length) and the fields that record has no place for.
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    // Rebuilds the effect through the factory from the record; a source
    // unknown here other than (0, -1), or a name longer than eight,
    // refuses the message.
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Any scripted object takes the effect over (a creature into its timed
    // list); any other target leaves it with the message.
    void Run() override;

    CGameEffect* m_pEffect = nullptr;
    uint8_t m_flag = 0;
};

class CMessageFakeExpireCheck : public CMessage {
public:
    static constexpr int32_t kSubtype = 113;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageFakeExpireCheck() = default;
    CMessageFakeExpireCheck(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageFakeExpireCheck(uint32_t ticks, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_ticks(ticks)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Ends on the target creature, equipped list first, every effect that
    // waits for or runs to an absolute tick within m_ticks of the clock.
    void Run() override;

    uint32_t m_ticks = 0;
};

class CMessageWeaponImmumityUpdate : public CMessage {
public:
    static constexpr int32_t kSubtype = 114;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageWeaponImmumityUpdate() = default;
    // Carries a copy of the weapon immunities of the creature's current
    // statistics.
    CMessageWeaponImmumityUpdate(const CGameSprite* creature, int32_t nCallerId, int32_t nTargetId);
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The target creature's current weapon immunities become the carried ones.
    void Run() override;

    CImmunitiesWeapon m_weaponImmunities;
};

class CMessageUpdateImmunities : public CMessage {
public:
    static constexpr int32_t kSubtype = 128;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageUpdateImmunities() = default;
    // Carries a copy of a list of protections from kinds of creatures.
    CMessageUpdateImmunities(const CImmunitiesAIType& list, int32_t nCallerId, int32_t nTargetId);
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The target creature's current protections become the carried ones.
    void Run() override;

    CImmunitiesAIType m_creatureImmunities;
};
