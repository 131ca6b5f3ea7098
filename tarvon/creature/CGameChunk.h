#pragma once
// A piece of gore thrown out when a creature bursts apart: it flies along
// its velocity, rises and falls with gravity, bounces up to three times
// (off walls too, with its sound), lies still for its lifetime and then
// leaves, unregisters and deletes itself.

#include "tarvon/objects/CGameObject.h"

#include <cstdint>
#include <memory>

class CGameAnimationType;
class CResRef;
class CSound;

class CGameChunk : public CGameObject {
public:
    // Saving waits while gore flies.
    static constexpr uint32_t kStrrefCannotSave = 0xF00078;
    // The packed value: the lift in the low 32 bits, then the lifetime and
    // the fade start, a byte each.
    static uint64_t Pack(int32_t lift, uint8_t lifetime, uint8_t fadeStart)
    {
        return uint64_t(uint32_t(lift)) | uint64_t(lifetime) << 32 | uint64_t(fadeStart) << 40;
    }
    // Makes, registers and adds a chunk to the area at the position and
    // height (negative: in the air); null, with nothing left behind, when
    // the registry refuses it.
    static CGameChunk* Create(uint16_t animationId, const uint8_t* colors, const CResRef& sound, CGameArea* area,
                              const CPoint& position, const CPoint& velocity, int32_t height, uint64_t packed);
    ~CGameChunk() override;

    // Flight, gravity and bounces, once a tick.
    void AIUpdate() override;
    bool CanSaveGame(uint32_t& strref) override
    {
        strref = kStrrefCannotSave;
        return true;
    }
    // Leaving the area ends it: unregistered and deleted.
    void RemoveFromArea() override;
    // The animation over explored ground, lit by the area, fading out at
    // the end of its lifetime.
    void Render() override;

    std::unique_ptr<CGameAnimationType> m_animation;
    std::unique_ptr<CSound> m_sound;
    uint16_t m_animationId = 0;
    int32_t m_bMoving = 1;
    // Pixels per tick across the ground.
    CPoint m_velocity;
    // Taken from the height each tick, then lowered by one.
    int32_t m_lift = 0;
    uint8_t m_lifetime = 0;
    uint8_t m_fadeStart = 0;
    uint8_t m_bounces = 3;
    // Cost per search-map terrain class: walls (0, 10, 13) blocked.
    uint8_t m_terrainTable[16] = {};

private:
    CGameChunk(uint16_t animationId, const uint8_t* colors, const CResRef& sound, const CPoint& velocity,
               uint64_t packed);
};
