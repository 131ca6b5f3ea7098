#pragma once
// Messages on effects and immunities. Each class carries its subtype, routing
// class and object reference; a class sends nothing and refuses every received
// frame until its payload is built.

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
