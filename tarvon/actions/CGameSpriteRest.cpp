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
#include "tarvon/rules/CStore.h"
#include "tarvon/ui/CButtonData.h"

#include <algorithm>
#include <cstring>
#include <string>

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
constexpr uint16_t kItemTypeBag = 36;
constexpr int kFirstQuickItemSlot = 15;
constexpr int kLastQuickItemSlot = 17;
constexpr int32_t kLocationItem = 3;
// A store entry keeps the use counts of an item's first three abilities.
constexpr int32_t kStoredAbilities = 3;

uint16_t ChargesOf(const uint8_t* header)
{
    return uint16_t(header[kAbilityCharges] | header[kAbilityCharges + 1] << 8);
}

bool RechargesOnRest(const uint8_t* header)
{
    return header != nullptr && (header[kAbilityFlagsByte] & kRechargesOnRest) != 0;
}

// The items kept in a bag (the store of its name) get their charges back.
void RechargeBag(const CResRef& name)
{
    CStore bag(name);
    if (!bag.IsBag())
        return;
    for (int32_t i = 0; i < bag.GetEntryCount(); ++i) {
        CStoreFileItem* entry = bag.GetItemEntry(i);
        CItem item;
        if (entry == nullptr || !bag.GetItem(i, item))
            continue;
        for (int32_t ability = 0; ability < std::min(item.GetAbilityCount(), kStoredAbilities); ++ability)
            if (const uint8_t* header = item.GetAbility(ability); RechargesOnRest(header))
                entry->m_item.m_usageCount[ability] = ChargesOf(header);
    }
    bag.Save();
}

} // namespace

int16_t CGameSprite::Rest(int32_t bRestoreSpells, int32_t bSaveAfter)
{
    // Fatigue goes: the effect, the portrait icon and the byte; the time of the
    // rest is kept.
    uint8_t record[CItemEffectRecord::kSize];
    CItemEffectRecord::InitForOpcode(record, kOpcodeFatigue);
    const int32_t param2 = 1;
    std::memcpy(record + 0x08, &param2, 4);
    std::memcpy(record + 0x0C, &kTimingInstant, 2);
    if (CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, m_position, m_id, CPoint(-1, -1), -1))
        GamePostMessage(new CMessageAddEffect(effect, 0, m_id, m_id));
    m_portraitIcons.erase(std::remove_if(m_portraitIcons.begin(), m_portraitIcons.end(),
                                         [](const CPortraitIcon& icon) { return icon.m_id == kPortraitIconFatigue; }),
                          m_portraitIcons.end());
    reinterpret_cast<uint8_t*>(&m_baseStats)[kFatigueByte] = 0;
    if (CVasGame* game = GameGetGame())
        m_nLastRestTime = game->m_worldTime.GetCurrentTime();
    // The quick-spell buttons count from nothing.
    for (CButtonData& button : m_quickSpells)
        button.m_nCount = 0;

    // Spells castable again.
    if (bRestoreSpells) {
        const uint8_t spellClass = GetAIType().GetClass();
        // The quick-spell buttons count the castable copies again.
        auto count = [this](const char (&id)[8], int32_t delta) {
            CButtonData key;
            key.m_nKind = CButtonData::kKindSpell;
            key.m_resRef = CResRef(std::string(id, strnlen(id, 8)).c_str());
            UpdateQuickSlotCount(key, delta, 0, 0);
        };
        auto refillFromKnown = [this, &count](uint16_t type, uint16_t levels) {
            for (uint16_t level = 0; level < levels; ++level) {
                auto* memorized = GetMemorizedSpellList(type, level);
                while (!memorized->IsEmpty()) {
                    CCreatureFileMemorizedSpell* gone = memorized->RemoveHead();
                    count(gone->m_spellId, -1);
                    delete gone;
                }
                // The count the statistics in force allow at this level.
                const CEffectiveStats& stats = GetActiveStats();
                const uint16_t slots = (type == 1 ? stats.m_memorizedSpellsLevelArcane[level]
                                                  : stats.m_memorizedSpellsLevelDivine[level])
                                           .m_nMemorizableSpellsAfterEffects;
                auto* known = GetKnownSpellList(type, level);
                for (POSITION pos = known->GetHeadPosition(); pos;) {
                    const CCreatureFileKnownSpell* spell = known->GetNext(pos);
                    for (uint16_t i = 0; i < slots; ++i) {
                        auto* copy = new CCreatureFileMemorizedSpell{};
                        std::memcpy(copy->m_spellId, spell->m_spellId, 8);
                        copy->m_flags = 1;
                        memorized->AddTail(copy);
                        count(copy->m_spellId, 1);
                    }
                }
            }
        };
        auto markFirst = [this, &count](uint16_t type, uint16_t levels) {
            for (uint16_t level = 0; level < levels; ++level) {
                // The current statistics count, whichever block is in
                // force; the entries past it keep their state.
                uint16_t slots = (type == 1 ? m_derivedStats.m_memorizedSpellsLevelArcane[level]
                                            : m_derivedStats.m_memorizedSpellsLevelDivine[level])
                                     .m_nMemorizableSpellsAfterEffects;
                auto* memorized = GetMemorizedSpellList(type, level);
                for (POSITION pos = memorized->GetHeadPosition(); pos;) {
                    CCreatureFileMemorizedSpell* entry = memorized->GetNext(pos);
                    if (slots > 0) {
                        --slots;
                        entry->m_flags |= 1;
                        count(entry->m_spellId, 1);
                    } else {
                        count(entry->m_spellId, 0);
                    }
                }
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
        for (POSITION pos = m_memorizedSpellsInnate.GetHeadPosition(); pos;) {
            CCreatureFileMemorizedSpell* entry = m_memorizedSpellsInnate.GetNext(pos);
            entry->m_flags |= 1;
            count(entry->m_spellId, 1);
        }
    }

    // Items whose charges come back with a rest, also inside bags; the
    // quick-item buttons count what came back.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CItem* item = m_items[slot];
        if (slot == kSlotFist || !item)
            continue;
        if (item->GetItemType() == kItemTypeBag)
            RechargeBag(item->GetResRef());
        const bool quick = slot >= kFirstQuickItemSlot && slot <= kLastQuickItemSlot;
        for (int32_t ability = 0; ability < item->GetAbilityCount(); ++ability) {
            const uint8_t* header = item->GetAbility(ability);
            if (!RechargesOnRest(header))
                continue;
            const uint16_t charges = ChargesOf(header);
            if (quick) {
                CButtonData key;
                key.m_nKind = CButtonData::kKindItemAbility;
                key.m_nSlot = int16_t(slot);
                key.m_nAbility = int16_t(ability);
                UpdateQuickSlotCount(key, int32_t(charges) - int32_t(item->GetUsageCount(ability)), 0, 0);
                item->SetUsageCount(ability, charges);
                CGameButtonList* buttons = GetItemAbilityButtons(slot, kLocationItem, ability);
                if (buttons && !buttons->IsEmpty())
                    m_quickItems[slot - kFirstQuickItemSlot] = *buttons->GetHead();
                FreeButtonList(buttons);
            } else {
                item->SetUsageCount(ability, charges);
            }
        }
    }

    // The action bar follows, and the other machines learn the rested creature.
    RefreshButtonArray(255);
    if (!GameInSession() || m_bLocal)
        GamePostMessage(new CMessageSpriteUpdate(m_id));

    // The leader's rest after character creation saves the game under
    // the automatic save's kind (its expansion twin in the expansion).
    CVasGame* game = GameGetGame();
    if (bRestoreSpells && bSaveAfter && game && (!GameInSession() || m_bLocal) && game->GetPartyLeaderId() == m_id)
        GamePostMessage(new CMessageSaveGame(m_id, m_id, game->m_bExpansionCampaign ? 3 : 0));
    return -1;
}
