// Acting breaks concealment: an invisible creature that attacks, casts or
// opens something is made visible by an effect sent to it, so that every
// machine sees the change.
#include "tarvon/creature/CGameSprite.h"

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"

namespace {

constexpr uint16_t kOpcodeForceVisible = 136;
constexpr uint8_t kTimingInstantPermanent = 1;

} // namespace

void CGameSprite::BreakInvisibility()
{
    if ((GetActiveStats().m_stateFlags & kStateInvisible) == 0)
        return;
    uint8_t record[CItemEffectRecord::kSize] = {};
    record[0x00] = uint8_t(kOpcodeForceVisible);
    record[0x01] = uint8_t(kOpcodeForceVisible >> 8);
    record[0x0C] = kTimingInstantPermanent;
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, m_position, m_id, m_position, m_id);
    if (effect == nullptr)
        return;
    CMessageRouter* router = GameGetRouter();
    if (router == nullptr) {
        delete effect;
        return;
    }
    router->PostMessage(new CMessageAddEffect(effect, 0, m_id, m_id), 0);
}
