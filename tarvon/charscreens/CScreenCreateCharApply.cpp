// What a finished step of character creation gives the creature: the
// class its levels, combat values, colours, animation and kit with a new
// roll of the abilities; the abilities their hit points, saving throws
// and spell slots; the voice its sound texts.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/RuleClasses.h"

namespace {

constexpr int kSoundEntries = 100;
// The entry a voice choice leaves as it was.
constexpr int kKeptSoundEntry = 74;
constexpr const char* kSaveColumns[5] = {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"};

void Refresh(CGameSprite* sprite)
{
    sprite->m_bStatsChanged = 1;
    sprite->RefreshDerivedStats(1);
}

} // namespace

void CScreenCreateChar::ApplyClass(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    const CAIObjectType& type = sprite->m_liveType;
    CEffectiveStats& stats = sprite->m_derivedStats;
    uint8_t current = type.m_class, first = type.m_class;
    RuleClasses::CurrentTypeClasses(*sprite, current, first);
    if (m_nDualClass != 0)
        stats.SetClassLevel(type.m_class, first, 0);
    else
        stats.m_level1 = stats.m_level2 = stats.m_level3 = 0;
    rules.RaiseLevelsToXP(type, stats);
    CCreatureFileBaseStats& base = sprite->m_baseStats;
    base.m_level[0] = uint8_t(stats.m_level1);
    base.m_level[1] = uint8_t(stats.m_level2);
    base.m_level[2] = uint8_t(stats.m_level3);
    Refresh(sprite);
    sprite->UnmemorizeAllMage();
    sprite->UnmemorizeAllPriest();
    const int32_t kit = sprite->GetKit();
    base.m_thac0 = int8_t(rules.GetTHAC0(type, stats));
    stats.m_backstabMultiplier = int16_t(rules.GetBackstabMultiplier(type, stats, kit));
    stats.m_layOnHandsAmount = int16_t(CRuleTables::GetLayOnHandsAmount(type, stats));
    base.m_skills[0] = rules.GetLoreFromLevels(type, stats);
    rules.SetDefaultColors(sprite);
    // A new body for the class, race and gender.
    const uint16_t animation = CRuleTables::GetCharacterAnimationId(type);
    delete sprite->m_pAnimation;
    sprite->m_pAnimation = CGameAnimationType::CreateAnimationType(animation, base.m_colors, sprite->m_nDirection);
    sprite->m_animationId = animation;
    base.m_animationType = animation;
    CString title;
    m_nSpellKitFlags = int32_t(rules.GetClassStringLower(type.m_class, uint32_t(kit), base.m_flags, title, sprite));
    if (m_nSpellKitFlags != kit && kit == kNoKit)
        SetCreatureKit(sprite, uint32_t(m_nSpellKitFlags));
    if (m_bImported == 0)
        RollAbilities(sprite, 1);
    ClearStoredRoll();
    UpdateSpellBooksLua(sprite);
}

void CScreenCreateChar::ApplyAbilities(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    const CAIObjectType& type = sprite->m_liveType;
    CCreatureFileBaseStats& base = sprite->m_baseStats;
    // Rolled twice: the constitution bonus is taken again after the first
    // roll, and the second roll counts.
    for (int roll = 0; roll < 2; ++roll) {
        CEffectiveStats none = sprite->m_derivedStats;
        none.m_level1 = none.m_level2 = none.m_level3 = 0;
        base.m_maxHitPoints = base.m_hitPoints =
            int16_t(rules.RollLevelHitPoints(type, none, sprite->m_derivedStats, base.m_con));
        if (roll == 0) {
            sprite->m_nConstitutionBonus = 0;
            Refresh(sprite);
        }
    }
    TakeBaseHitPoints(sprite);
    uint8_t* const saves[5] = {&base.m_saveDeath, &base.m_saveWand, &base.m_savePoly, &base.m_saveBreath,
                               &base.m_saveSpell};
    for (int i = 0; i < 5; ++i)
        *saves[i] = uint8_t(rules.GetSavingThrow(type, sprite->m_derivedStats, base.m_con, kSaveColumns[i]));
    // The innate abilities are given again with the class abilities.
    sprite->RemoveAllKnownSpellsInnate();
    const CEffectiveStats& stats = sprite->m_derivedStats;
    for (int level = 1; level <= 9; ++level)
        sprite->SetMemorizationSlotsMage(uint16_t(level - 1),
                                         uint16_t(rules.GetMaxWizardSpells(type, stats, sprite->GetKit(), level)));
    for (int level = 1; level <= 7; ++level) {
        int32_t bonus = 0;
        sprite->SetMemorizationSlotsPriest(uint16_t(level - 1),
                                           uint16_t(rules.GetMaxPriestSpells(type, stats, level, bonus)));
    }
    Refresh(sprite);
}

void CScreenCreateChar::ApplyVoice(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    CString voice;
    if (m_pCustomSounds != nullptr && m_nCustomSoundIndex >= 0 && m_nCustomSoundIndex < m_pCustomSounds->GetCount())
        voice = m_pCustomSounds->GetAt(m_pCustomSounds->FindIndex(m_nCustomSoundIndex));
    sprite->m_voiceSet = CResRef(voice == "DEFAULT" ? "" : voice.GetString());
    for (int i = 0; i < kSoundEntries; ++i)
        if (i != kKeptSoundEntry)
            sprite->m_baseStats.m_speech[i] =
                uint32_t(game->m_ruleTables.GetCharacterSoundStrref(voice, i, sprite->m_liveType.m_gender));
}

void CScreenCreateChar::TakeBaseHitPoints(CGameSprite* sprite)
{
    // The creature's current hit points (what the game shows, damages and
    // writes into its file) follow the base statistics' the screen set.
    sprite->m_nHitPoints = sprite->m_baseStats.m_hitPoints;
}
