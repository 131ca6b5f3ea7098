// A creature's rest (actions 96 and 243): fatigue cleared, memorised spells
// and innate abilities castable again, rechargeable items refilled, the
// other machines told, and the leader's rest may end with a save.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/rules/CItem.h"

#include <cstring>

namespace {

constexpr uint16_t kOpcodeFatigue = 93;
constexpr uint16_t kTimingInstant = 1;
// The fatigue byte of the creature file (offset 0x6B), in the base block.
constexpr size_t kFatigueByte = 0x6B - 8;
constexpr int kSlotFist = 10;
constexpr uint8_t kClassMage = 19;
constexpr uint8_t kClassPriest = 21;
// An ability's byte 0x27 bit 3: its charges come back with a rest.
constexpr int kAbilityFlagsByte = 0x27;
constexpr uint8_t kRechargesOnRest = 0x08;
constexpr int kAbilityCharges = 0x22;

} // namespace

int16_t CGameSprite::Rest(int32_t bRestoreSpells, int32_t bSaveAfter)
{
    // 1-3. Fatigue goes.
    uint8_t record[CItemEffectRecord::kSize];
    CItemEffectRecord::InitForOpcode(record, kOpcodeFatigue);
    const int32_t param2 = 1;
    std::memcpy(record + 0x08, &param2, 4);
    std::memcpy(record + 0x0C, &kTimingInstant, 2);
    if (CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, m_position, m_id, CPoint(-1, -1), -1))
        GamePostMessage(new CMessageAddEffect(effect, 0, m_id, m_id));
    reinterpret_cast<uint8_t*>(&m_baseStats)[kFatigueByte] = 0;
    // 4.
    for (CButtonData& button : m_quickSpells)
        button.m_nCount = 0;

    // 5. Spells castable again.
    if (bRestoreSpells) {
        const uint8_t spellClass = GetAIType().GetClass();
        auto refillFromKnown = [this](uint16_t type, uint16_t levels) {
            for (uint16_t level = 0; level < levels; ++level) {
                auto* memorized = GetMemorizedSpellList(type, level);
                while (!memorized->IsEmpty())
                    delete memorized->RemoveHead();
                const uint16_t slots = GetMemorizationLevel(type, level)->m_nMemorizableSpellsAfterEffects;
                auto* known = GetKnownSpellList(type, level);
                for (POSITION pos = known->GetHeadPosition(); pos;) {
                    const CCreatureFileKnownSpell* spell = known->GetNext(pos);
                    for (uint16_t i = 0; i < slots; ++i) {
                        auto* copy = new CCreatureFileMemorizedSpell{};
                        std::memcpy(copy->m_spellId, spell->m_spellId, 8);
                        copy->m_flags = 1;
                        memorized->AddTail(copy);
                    }
                }
            }
        };
        auto markFirst = [this](uint16_t type, uint16_t levels) {
            for (uint16_t level = 0; level < levels; ++level) {
                uint16_t slots = GetMemorizationLevel(type, level)->m_nMemorizableSpells;
                auto* memorized = GetMemorizedSpellList(type, level);
                for (POSITION pos = memorized->GetHeadPosition(); pos && slots > 0; --slots)
                    memorized->GetNext(pos)->m_flags |= 1;
            }
        };
        if (spellClass == kClassMage) {
            refillFromKnown(1, 9);
        } else if (spellClass == kClassPriest) {
            refillFromKnown(0, 7);
        } else {
            markFirst(0, 7);
            markFirst(1, 9);
        }
        for (POSITION pos = m_memorizedSpellsInnate.GetHeadPosition(); pos;)
            m_memorizedSpellsInnate.GetNext(pos)->m_flags |= 1;
    }

    // 6. Items whose charges come back with a rest.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CItem* item = m_items[slot];
        if (slot == kSlotFist || !item)
            continue;
        for (int32_t ability = 0; ability < item->GetAbilityCount(); ++ability) {
            const uint8_t* header = item->GetAbility(ability);
            if (header && (header[kAbilityFlagsByte] & kRechargesOnRest))
                item->SetUsageCount(ability, uint16_t(header[kAbilityCharges] | header[kAbilityCharges + 1] << 8));
        }
    }

    // 7-8.
    RefreshButtonArray(255);
    if (!GameInSession() || m_bLocal)
        GamePostMessage(new CMessageSpriteUpdate(m_id));

    // 9. The leader's rest after character creation saves the game (the
    // message names no save kind yet: the receiver takes the automatic one).
    CVasGame* game = GameGetGame();
    if (bRestoreSpells && bSaveAfter && game && (!GameInSession() || m_bLocal) && game->GetPartyLeaderId() == m_id)
        GamePostMessage(new CMessageSaveGame(m_id, m_id));
    return -1;
}
