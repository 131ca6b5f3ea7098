// Starting a new character or a change of a party member, and the three
// ways a creation ends: accepted, given up, thrown away.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/CResHelper.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/ui/MenuRegistry.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kCreatureType = 1009;

// A creature image with no statistics, no spells and no items: what a
// creation starts from when "CHARBASE" is missing.
std::vector<uint8_t> EmptyCreatureImage()
{
    constexpr size_t kSlotTableSize = 80;
    std::vector<uint8_t> image(sizeof(CCreatureFileHeader) + kSlotTableSize, 0);
    CCreatureFileHeader header{};
    std::memcpy(header.m_signature, "CRE ", 4);
    std::memcpy(header.m_version, "V1.0", 4);
    header.m_itemSlotsOffset = uint32_t(sizeof(CCreatureFileHeader));
    header.m_knownSpellsOffset = header.m_memorizationLevelsOffset = header.m_memorizedSpellsOffset =
        header.m_itemsOffset = header.m_effectsOffset = uint32_t(image.size());
    std::memcpy(image.data(), &header, sizeof(header));
    std::memset(image.data() + sizeof(header), 0xFF, kSlotTableSize);
    return image;
}

CGameSprite* MakeCreature(const void* image, uint32_t size)
{
    return CGameSprite::Create(image, size, 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1), 0);
}

} // namespace

void CScreenCreateChar::StartNewCharacter(int32_t partySlot, int32_t mode)
{
    m_nPartySlot = partySlot;
    m_nSelectedCharacter = partySlot;
    m_nCreationMode = mode;
    m_nPreviousStep = 0;
    m_nCurrentStep = 0;
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    FreeSlotOfStartParty(*game);
    const CResRef base("CHARBASE");
    CGameSprite* sprite = nullptr;
    {
        CResHelper<CResCRE, kCreatureType> resource;
        resource.SetResRef(base);
        if (const void* image = resource.Demand())
            sprite = MakeCreature(image, uint32_t(resource.GetRes()->m_nSize));
    }
    if (sprite == nullptr) {
        PellixLog("Character creation: the base creature CHARBASE is missing or refused; an empty creature is used");
        const std::vector<uint8_t> empty = EmptyCreatureImage();
        sprite = MakeCreature(empty.data(), uint32_t(empty.size()));
    }
    if (sprite == nullptr) {
        m_nCharacterId = -1;
        return;
    }
    sprite->SetResRef(base);
    m_nCharacterId = sprite->m_id;
    sprite->m_bGlobal = 1;
    SetNewCharacterDefaults(sprite);
    CAIObjectType type = sprite->GetAIType();
    type.m_race = type.m_class = type.m_gender = type.m_alignment = 0;
    SetChosenType(sprite, type);
    for (int i = 1; i <= 7; ++i)
        m_nOldThiefSkills[i] = -1;
    m_bImported = 0;
}

void CScreenCreateChar::FreeSlotOfStartParty(CVasGame& game)
{
    // The start game file may seat a party of its own. A new game's made
    // character takes its slot and enters the game alone (acceptance
    // clears the other slots), so the start party gives way now: a held
    // slot would keep its member in the party and out the made character,
    // and the biography and the record would reach that member.
    if (m_nCreationMode != kModeNewGame && m_nCreationMode != kModeImport)
        return;
    const int32_t holder = game.GetCharacterSlotId(m_nPartySlot);
    if (holder == -1)
        return;
    PellixLog("Character creation: slot %d holds the start game's member %d; the start party gives way",
              int(m_nPartySlot), int(holder));
    game.ClearParty(0);
}

void CScreenCreateChar::SetNewCharacterDefaults(CGameSprite* sprite)
{
    if (sprite == nullptr)
        return;
    CVasGame* game = GameGetGame();
    CCreatureFileBaseStats& stats = sprite->m_baseStats;
    stats.m_flags = CGameSprite::kFlagCreatedCharacter;
    sprite->m_creatureFlags = CGameSprite::kFlagCreatedCharacter;
    const bool expansion = game != nullptr && game->m_bMissionPack25 && g_engineIdentity.engineMode != 2;
    stats.m_xp = uint32_t(expansion ? START_MP_XP : START_XP);
    stats.m_armorClassEffective = 10;
    stats.m_numberOfAttacks = 1;
    stats.m_tracking = 0;
    stats.m_morale = 10;
    stats.m_moraleBreak = 0;
    stats.m_moraleRecoveryTime = 1;
    sprite->m_dialog = CResRef("MULTIG");
    stats.m_reputation = 100;
    if (CStringTable* strings = GameGetStringTable()) {
        CString text;
        const uint32_t biography = sprite->GetBiographyStrRef();
        if (strings->m_overrides.Fetch(biography, text))
            strings->m_overrides.Remove(int32_t(biography));
    }
    sprite->SetBiographyStrRef(uint32_t(-1));
    sprite->m_bStatsChanged = 1;
    sprite->RefreshDerivedStats(1);
}

void CScreenCreateChar::StartCharacterChange(int32_t id, int32_t step)
{
    CVasGame* game = GameGetGame();
    m_nCurrentStep = step;
    m_nCharacterId = id;
    m_nSelectedCharacter = game != nullptr ? game->GetPortraitSlot(id) : -1;
    m_nCreationMode = kModeChange;
    m_nChosenHLACount = 0;
    SelectEngine(this);
    if (Character() == nullptr)
        return;
    CGameSprite* sprite = Character();
    switch (step) {
    case kStepPortrait:
        ShowPortraitPanel();
        break;
    case kStepLevelSpells: {
        // The record screen starts the choices the creature still owes one
        // by one: the others stay owed.
        uint8_t owed[sizeof sprite->m_pendingSpellChoices];
        std::memcpy(owed, sprite->m_pendingSpellChoices, sizeof owed);
        ComputeLevelChange(sprite);
        std::memcpy(sprite->m_pendingSpellChoices, owed, sizeof owed);
        UpdateSpellChoiceLua(sprite);
        uiPushMenu(kChooseSpellsMenu);
        break;
    }
    case kStepDualClass:
        uiPushMenu(kDualClassMenu);
        break;
    case kStepLevelReview:
        ComputeLevelChange(sprite);
        UpdateProficienciesLua(sprite);
        uiPushMenu(g_engineIdentity.engineMode == 2 ? kLevelUpProficienciesMenu : kProficienciesMenu);
        break;
    default:
        break;
    }
}

void CScreenCreateChar::ReleaseSavedStats()
{
    delete[] m_pSavedBaseStats;
    m_pSavedBaseStats = nullptr;
    delete m_pSavedDerivedStats;
    m_pSavedDerivedStats = nullptr;
}

void CScreenCreateChar::SetSlotStatus(int status)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_nPartySlot < 0 || m_nPartySlot >= CVasGame::kPartySlots)
        return;
    CSessionSettings& settings = game->m_multiplayerSettings;
    if (settings.GetCharacterStatus(m_nPartySlot) != kStatusKept)
        settings.SetCharacterStatus(m_nPartySlot, status, 1, 1);
}

void CScreenCreateChar::EndCreation()
{
    ReleaseSavedStats();
    if (m_nCreationMode == kModePregenerate) {
        if (CVasGame* game = GameGetGame())
            game->DestroyGame(1, 0);
    } else {
        SetSlotStatus(kStatusEnded);
    }
    m_nPartySlot = -1;
    m_nCreationMode = 0;
}

void CScreenCreateChar::CancelCreation()
{
    ReleaseSavedStats();
    DiscardCharacter();
    if (m_nCreationMode != kModePregenerate)
        SetSlotStatus(kStatusGivenUp);
    m_nCreationMode = 0;
    m_nPartySlot = -1;
}

void CScreenCreateChar::DiscardCharacter()
{
    CVasGame* game = GameGetGame();
    CGameSprite* sprite = Character();
    m_nImportFlags = 0;
    // Undoing a dual-class change releases its copy; restoring the
    // creature from it comes with the dual class.
    ReleaseSavedStats();
    // An id that names no creature is left registered: unregistering
    // another object's id would orphan that object.
    if (game != nullptr && sprite != nullptr
        && game->m_objectRegistry.Delete(uint32_t(m_nCharacterId)) == CGameObjectRegistry::kSuccess)
        delete sprite;
    m_nCharacterId = -1;
}
