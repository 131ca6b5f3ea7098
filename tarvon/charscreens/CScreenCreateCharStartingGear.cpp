// What a new character starts with once its class steps are done: the
// priest spells its class knows, its gold, the class's starting weapon
// (wielded when the character meets its minimums, else carried), the
// protagonist's powers for the first slot where the campaign keeps them,
// its class abilities and a rest; in a session that strips imports, the
// equipment goes first.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/ui/CButtonData.h"

#include <cstdlib>

namespace {

// The session's import setting keeps the equipment with this bit.
constexpr int32_t kImportKeepsEquipment = 4;
constexpr int kFirstInventorySlot = 18, kLastInventorySlot = 33;
constexpr int32_t kLocationWeapon = 1;

bool MeetsItemMinimums(const CGameSprite& sprite, const CItem& item)
{
    const auto& base = sprite.m_baseStats;
    return base.m_str >= item.GetMinSTR() && base.m_strExtra >= item.GetMinSTRExtra() && base.m_cha >= item.GetMinCHR()
           && base.m_con >= item.GetMinCON() && base.m_dex >= item.GetMinDEX() && base.m_int >= item.GetMinINT()
           && base.m_wis >= item.GetMinWIS();
}

// Whether the first slot's character gets the protagonist's powers.
bool KeepsProtagonistPowers(const CVasGame& game)
{
    if (game.m_bCampaignSet)
        return std::atoi(game.m_ruleTables.m_tabCAMPAIGN.GetAt("KEEP_POWERS", game.m_sCampaign.GetString())) != 0;
    return g_engineIdentity.engineMode == 1;
}

} // namespace

void CScreenCreateChar::GiveStartingEquipment(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    sprite->AddKnownPriestSpells();
    CNetwork* network = GameGetNetwork();
    if (network != nullptr && network->IsMultiplayer()
        && (game->m_multiplayerSettings.GetImportSetting() & kImportKeepsEquipment) == 0)
        StripEquipment(sprite);
    sprite->m_baseStats.m_gold = uint32_t(game->m_ruleTables.RollStartingGold(sprite));
    if (g_engineIdentity.engineMode != 1 && m_nImportFlags == 0)
        GiveStartingWeapon(sprite);
    sprite->m_bStatsChanged = 1;
    sprite->RefreshDerivedStats(1);
    if (m_nPartySlot == 0 && KeepsProtagonistPowers(*game))
        sprite->ResetAlignmentInnates(0);
    CEffectiveStats withoutLevels = sprite->m_derivedStats;
    withoutLevels.m_level1 = withoutLevels.m_level2 = withoutLevels.m_level3 = 0;
    sprite->RemoveClassAbilities(withoutLevels);
    if (m_nDualClass == 0 || m_bFirstClassRestored)
        sprite->AddClassAbilities(withoutLevels, 1);
    sprite->Rest(1, 1);
}

void CScreenCreateChar::GiveStartingWeapon(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    const CResRef name = game->m_ruleTables.GetStartingWeapon(sprite->m_liveType.GetClass());
    const CString text = name.GetResRefStr();
    if (text.IsEmpty() || text == "*")
        return;
    auto* weapon = new CItem(name);
    if (!weapon->IsValid()) {
        PellixLog("Starting equipment: the class's weapon %s is no item; none is given", text.GetString());
        delete weapon;
        return;
    }
    constexpr int slot = CGameSprite::kSlotFirstWeapon;
    if (MeetsItemMinimums(*sprite, *weapon) && sprite->m_items[slot] == nullptr) {
        sprite->m_items[slot] = weapon;
        sprite->SetSelectedWeapon(slot, 0, 1, 1);
        CGameButtonList* buttons = sprite->GetItemAbilityButtons(slot, kLocationWeapon, 0);
        if (buttons != nullptr && !buttons->IsEmpty())
            sprite->m_quickWeapons[0] = *buttons->GetHead();
        FreeButtonList(buttons);
        return;
    }
    // One that cannot be wielded is carried, not dropped.
    for (int carried = kFirstInventorySlot; carried <= kLastInventorySlot; ++carried)
        if (sprite->m_items[carried] == nullptr) {
            sprite->m_items[carried] = weapon;
            return;
        }
    PellixLog("Starting equipment: no room for the class's weapon %s", text.GetString());
    delete weapon;
}

void CScreenCreateChar::StripEquipment(CGameSprite* sprite)
{
    if (sprite == nullptr)
        return;
    sprite->m_baseStats.m_gold = 0;
    sprite->SetSelectedWeapon(CGameSprite::kSlotFist, 0, 0, 1);
    sprite->UnequipAll(0);
    for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
        if (slot == CGameSprite::kSlotFist)
            continue;
        delete sprite->m_items[slot];
        sprite->m_items[slot] = nullptr;
    }
}
