// A spell-caster's familiar: found once per game at a time, bound to its
// summoner by the block it carries for its whole life, upgraded once when
// the expansion campaign is under way.

#include "tarvon/effects/Summoning.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameNames.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CVisualEffect.h"

#include <cstring>

namespace {

// Brings a spell-caster's familiar into the game and keeps the bond between the two up to date.
// The find effect checks that the caster may have one, picks and places the creature, then posts
// effects to both sides, the last of them the familiar's block. That block, stepped on the
// familiar itself, swaps it for its expansion form when needed and reports its state to the game
// by message. The summoner's slot in m_param3 ties the two effects together.
constexpr uint8_t kFamiliarSide = 3;
constexpr uint32_t kNotAllowedText = 0xF004E2;
constexpr uint32_t kAlreadyHasText = 0xF004DD;
constexpr int kLastSessionSlot = 5;
// Kept in the block's m_effectAmount to show that the familiar already has its expansion form and
// must not be swapped again.
constexpr int32_t kUpgraded = 2;
// What a familiar shares with its summoner.
constexpr int32_t kOpcodeHitPoints = 18;
constexpr int32_t kOpcodeHitPointsOnDeath = 195;
constexpr int32_t kOpcodeExplore = 268;
constexpr uint32_t kLossOnDeath = 0x400000;

// The expansion campaign's familiars carry "25" after at most six letters.
CResRef ExpansionName(const CResRef& name)
{
    // The cut leaves room for the two digits, so the result never exceeds eight characters:
    // "ABCDEFGH" gives "ABCDEF25", while "ABCD" gives "ABCD25".
    CString text = name.GetResRefStr();
    if (text.GetLength() > 6)
        text = text.Left(6);
    text += "25";
    return CResRef(text);
}

// Familiar list, global, and on the familiar's own side.
void BindFamiliar(CGameSprite& familiar)
{
    // With no game only the list entry is skipped; the familiar still becomes global and changes
    // side.
    if (CVasGame* game = GameGetGame())
        game->AddFamiliar(familiar.m_id);
    familiar.MakeGlobal(0);
    SetSummonAllegiance(familiar, kFamiliarSide);
}

// Builds the effect from an item record and sends it as a message instead of adding it directly.
// If no effect can be made, nothing is posted and the caller is not told.
void PostFamiliarEffect(int32_t opcode, int32_t param1, int32_t param2, int32_t timing, const CPoint& source,
                        int32_t casterId, int32_t targetId, int32_t param3)
{
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(opcode));
    record.m_effectAmount = uint32_t(param1);
    record.m_dWFlags = uint32_t(param2);
    record.m_durationType = uint16_t(timing);
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, source, casterId, CPoint(-1, -1), -1);
    if (effect == nullptr)
        return;
    // The record is not given this value, so it is set on the finished effect before posting.
    effect->m_param3 = param3;
    GamePostMessage(new CMessageAddEffect(effect, 0, casterId, targetId));
}

} // namespace

int32_t CGameEffectFindFamiliar::ApplyEffect(CGameSprite* caster)
{
    CGameArea* area = caster->m_area;
    CVasGame* game = GameGetGame();
    // Nothing can be placed without an area and a game; m_done stays as it was, unlike in the
    // refusals below.
    if (area == nullptr || game == nullptr)
        return 1;
    bool allowed = true;
    if (g_engineIdentity.engineMode == 2) {
        // The slot is kept in m_param3 because the block later finds the summoner through it.
        m_param3 = game->GetCharacterSlot(caster->m_id);
        allowed = m_param3 <= kLastSessionSlot;
    } else {
        allowed = game->GetPartyLeaderId() == caster->m_id;
    }
    if (!allowed) {
        caster->DisplayTextRef(-1, int32_t(kNotAllowedText), 255, 255);
        m_done = 1;
        return 1;
    }
    // One familiar at a time for the whole game, whoever summoned it. This method only reads the
    // flag; the block posts the message that concerns it.
    if (game->m_bHasFamiliarSummoner) {
        caster->DisplayTextRef(-1, int32_t(kAlreadyHasText), 255, 255);
        m_done = 1;
        return 1;
    }
    const CAIObjectType& type = caster->GetAIType();
    CResRef name;
    // The choice rests on the caster's active mage level for its class and on its alignment; the
    // name comes back through the last argument.
    game->PickFamiliarResRef(caster->GetActiveStats().GetMageLevel(type.m_class), type.m_alignment, name);
    if (game->m_bExpansionCampaign)
        name = ExpansionName(name);
    CGameSprite* familiar = MakeSummonedCreature(name);
    if (familiar == nullptr) {
        m_done = 1;
        return 1;
    }
    BindFamiliar(*familiar);
    // The spot is searched with the caster's terrain table and footprint, and m_target is
    // overwritten so that the creature and the visual share it.
    m_target = FindSummonPoint(*area, m_target, caster->GetTerrainTable(), caster->GetFootprintSize());
    PlaceSummonedCreature(*familiar, area, m_target);
    // Four bits of the draw give one of sixteen directions, 0 to 15: a draw of 0x5000 gives 10.
    familiar->SetDirection(int16_t((PellixRand() >> 11) & 15));

    const CResRef visual("SPANISUM");
    CVisualEffect::StartByResRef(visual, area, m_target, -1, CPoint(-1, -1), 0, 0, -1);
    GamePostMessage(new CMessageStartVEF(visual, area->m_resourceName.GetResRefStr(), m_target, 0, caster->m_id,
                                         caster->m_id));

    // The summoner shares the familiar's life: half its hit points while it
    // lives, lost again when it dies.
    const int32_t half = familiar->m_baseStats.m_hitPoints / 2;
    // Halving drops the remainder: a familiar with 25 hit points gives its summoner 12, and the
    // effect below holds -12.
    PostFamiliarEffect(kOpcodeHitPoints, half, 0, kTimingPermanent, caster->m_position, caster->m_id, caster->m_id,
                       m_param3);
    PostFamiliarEffect(kOpcodeHitPointsOnDeath, -half, int32_t(kLossOnDeath), kTimingExported, familiar->m_position,
                       caster->m_id, familiar->m_id, m_param3);
    PostFamiliarEffect(kOpcodeExplore, 0, 0, kTimingPermanent, familiar->m_position, caster->m_id, familiar->m_id, 0);
    // A familiar made under the expansion campaign already has the "25" name, so its block starts
    // as upgraded.
    PostFamiliarEffect(CGameEffectFamiliarBlock::kOpcode, game->m_bExpansionCampaign ? kUpgraded : 0, 0,
                       kTimingExported, familiar->m_position, caster->m_id, familiar->m_id, m_param3);
    m_done = 1;
    return 1;
}

int32_t CGameEffectFamiliarBlock::ApplyEffect(CGameSprite* familiar)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 1;
    if (game->m_bExpansionCampaign && m_effectAmount != kUpgraded && familiar->m_resRef.IsValid()) {
        // Marked before the timed effects are copied, so a copy of this block on the new creature
        // does not start another upgrade.
        m_effectAmount = kUpgraded;
        CString text = familiar->m_resRef.GetResRefStr();
        // A leading '*' becomes "f" before the name is cut: "*ABCDEFG" turns into "fABCDEFG" and
        // then "fABCDE25".
        if (!text.IsEmpty() && text[0] == '*')
            text = CString("f") + text.Mid(1);
        CGameSprite* grown = MakeSummonedCreature(ExpansionName(CResRef(text)));
        if (grown != nullptr) {
            BindFamiliar(*grown);
            PlaceSummonedCreature(*grown, familiar->m_area, familiar->m_position);
            // Each effect is copied, so the old familiar's list keeps its own objects.
            for (POSITION at = familiar->m_timedEffectList.GetHeadPosition(); at;)
                grown->m_timedEffectList.AddEffect(familiar->m_timedEffectList.GetNext(at)->Copy());
            CVariable entry{};
            char name[CVariable::kNameLength + 1] = {};
            std::memcpy(name, grown->m_scriptName, CVariable::kNameLength);
            entry.SetName(name);
            entry.m_intValue = grown->m_id;
            game->m_namedCreatures.Add(entry);
        }
        familiar->m_bRemoveMe = 1;
    }
    m_done = familiar->IsAlive() ? 0 : 1;

    CGameSprite* summoner = game->ResolveCreature(game->GetCharacterSlotId(m_param3));
    if (summoner != nullptr) {
        if (CStringTable* strings = GameGetStringTable())
            strings->m_tokens[GameTokens::FAMILIAR_SUMMONER] = summoner->GetName();
        // In a session the familiar goes to whichever machine controls the summoner's slot. Only
        // the machine now holding it hands it over, and the range test guards the array index.
        if (GameInSession() && !CVasGame::IsControlledHere(summoner) && CVasGame::IsControlledHere(familiar) &&
            m_param3 >= 0 && m_param3 <= kLastSessionSlot)
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->GiveObjectControl(
                    familiar->m_id, uint32_t(game->m_multiplayerSettings.m_characterControllers[m_param3]));
    }
    // Posted only when the game's record differs or the familiar has died, so a settled bond sends
    // nothing. m_done goes along to tell the two cases apart.
    if (m_param3 != game->m_nFamiliarSummonerId || !game->m_bHasFamiliarSummoner || m_done)
        GamePostMessage(new CMessageSetFamiliarSummoner(m_done, m_param3, familiar->m_id, familiar->m_id));
    return 1;
}

void CGameEffectFamiliarBlock::OnReload(CGameSprite* familiar)
{
    ApplyEffect(familiar);
}
