// A creature bursting apart, and the visual effects it plays on itself.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameChunk.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"

#include <cstring>

namespace {

constexpr uint16_t kOpcodeVisualEffect = 215;
constexpr int kEffectRecordSize = 48;
// The two chunk bytes: ticks a piece lies still, and the share of them it
// fades over.
constexpr uint8_t kChunkLifetime = 0x80;
constexpr uint8_t kChunkFadeStart = 0x20;

int32_t Rand15()
{
    return PellixRand() & 0x7FFF;
}

// 0, 1 or 2.
int32_t RandomMultiple()
{
    return (Rand15() * 3) >> 15;
}

// -3 to 3 on each axis.
CPoint RandomVector()
{
    const int32_t x = ((Rand15() * 7) >> 15) - 3;
    const int32_t y = ((Rand15() * 7) >> 15) - 3;
    return CPoint(x, y);
}

struct Kind {
    uint8_t color;
    uint16_t animation;
};
constexpr Kind kKinds[4] = {{71, 0x0100}, {72, 0x0100}, {70, 0x0230}, {72, 0x0100}};
constexpr uint16_t kBodyParts[7] = {0x0210, 0x0200, 0x0200, 0x0220, 0x0220, 0x0240, 0x0240};

} // namespace

void CGameSprite::PlayVisualEffectOnSelf(const CResRef& name)
{
    uint8_t record[kEffectRecordSize] = {};
    record[0x00] = uint8_t(kOpcodeVisualEffect & 0xFF);
    record[0x01] = uint8_t(kOpcodeVisualEffect >> 8);
    record[0x0E] = 1;
    const CString text = name.GetResRefStr();
    std::memcpy(record + 0x14, text.GetString(), std::min<size_t>(8, size_t(text.GetLength())));
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, m_position, m_id, m_position, m_id);
    if (effect == nullptr)
        return;
    auto* message = new CMessageAddEffect(effect, 1, m_id, m_id);
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(message, 0);
    else
        delete message;
}

void CGameSprite::ExplodeIntoChunks(int32_t kind)
{
    CRect rect;
    CPoint centre;
    if (m_pAnimation != nullptr)
        m_pAnimation->GetBoundingRect(rect, centre);
    m_height = -(rect.Height() / 2);
    const int32_t blood = m_nBloodColor;
    m_nChunkColor = uint8_t(blood + RandomMultiple() * blood);
    m_bChunked = 1;
    if (m_area == nullptr || kind < 0 || kind > 3)
        return;

    const Kind& k = kKinds[kind];
    uint8_t colors[7];
    std::memset(colors, k.color, sizeof(colors));
    std::memcpy(m_baseStats.m_colors, colors, sizeof(colors));
    delete m_pAnimation;
    m_pAnimation = CGameAnimationType::CreateAnimationType(k.animation, colors, m_nDirection);
    m_animationId = k.animation;

    // Each piece leaves from the middle of the body with a lift of 1 to 4,
    // lies 128 ticks and fades over its last 32, in the body's colour
    // ranges. Its colour roll is still drawn, so the rolls that follow
    // stay where they were.
    auto chunk = [&](uint16_t animation, const CPoint& vector) {
        const int32_t speed = 1 + ((Rand15() * 4) >> 15);
        (void)RandomMultiple();
        CGameChunk::Create(animation, colors, CResRef(), m_area, m_position, vector, m_height,
                           CGameChunk::Pack(speed, kChunkLifetime, kChunkFadeStart));
    };
    if (kind == 0 || kind == 1) {
        const int32_t count = 10 + ((Rand15() >> 11) & 15);
        for (int32_t i = 0; i < count; ++i)
            chunk(0x0100, RandomVector());
    } else if (kind == 2) {
        for (uint16_t animation : kBodyParts)
            chunk(animation, RandomVector());
        // The blood stops with the body gone.
        if (m_pOverlays != nullptr) {
            m_pOverlays->m_nSprayEndCounter = 0;
            m_pOverlays->FreeSprayTables();
        }
    }
}
