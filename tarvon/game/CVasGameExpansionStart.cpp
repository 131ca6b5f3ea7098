// The move of a game into the expansion campaign: the party goes to the
// expansion's first area, the game script changes, the story so far is
// written into the variables the expansion's scripts read, familiars are
// exchanged for their twins, and every member comes up to the expansion's
// starting experience with the expansion's dialogs.

#include "tarvon/game/CVasGame.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/CResHelper.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CGameFileRef.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameFileLayout.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/objects/CGameAIGame.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIScript.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

const CPoint kExpansionStart{1300, 1840};
constexpr uint16_t kOpcodeExperience = 104;
constexpr uint16_t kTimingInstant = 1;
constexpr int32_t kFeedbackExperience = 2;
constexpr uint32_t kKindExpansion = 5;
constexpr int kSlotFist = 10;
// The creature's highest-level script: the override script.
constexpr int kOverrideScriptSlot = 0;

// The story so far, as the expansion's scripts expect it.
const char* const kStoryVariables[] = {"StartMP",      "HadOrsalineDream1", "HadPelkaDream1",   "HadScourgeDream",
                                       "HadDaxDream1", "HadDaxDream2",      "HadOrsalineDream2"};

// Familiar items and the items of their expansion twins.
const std::pair<const char*, const char*> kFamiliarTwins[] = {
    {"famcat", "famcat25"}, {"famdust", "famdus25"}, {"famfair", "famfai25"}, {"famfer", "famfer25"},
    {"famimp", "famimp25"}, {"fampsd", "fampsd25"},  {"famquas", "famqua25"}, {"famrab", "famrab25"}};

// Sets a GLOBAL variable here and tells every machine, from and to `id`.
void SetGlobal(CVasGame& game, const char* name, int32_t value, int32_t id)
{
    if (CVariable* variable = game.m_variables.Find(name)) {
        variable->m_intValue = value;
    } else {
        CVariable added;
        std::memset(&added, 0, sizeof added);
        added.SetName(name);
        added.m_intValue = value;
        game.m_variables.Add(added);
    }
    GamePostMessage(new CMessageSetVariable("GLOBAL", name, value, 0, id, id));
}

// An effect from `source` on `target`, posted for every machine.
void GiveEffect(CGameSprite* source, CGameSprite* target, uint16_t opcode, int32_t param1, int32_t param2,
                uint16_t timing)
{
    uint8_t record[CItemEffectRecord::kSize];
    CItemEffectRecord::InitForOpcode(record, opcode);
    std::memcpy(record + 0x04, &param1, 4);
    std::memcpy(record + 0x08, &param2, 4);
    std::memcpy(record + 0x0C, &timing, 2);
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(record, source->m_position, source->m_id,
                                                            target->m_position, -1);
    if (effect)
        GamePostMessage(new CMessageAddEffect(effect, 0, source->m_id, target->m_id));
}

void GiveEffect(CGameSprite* member, uint16_t opcode, int32_t param1, uint16_t timing)
{
    GiveEffect(member, member, opcode, param1, 0, timing);
}

// The member's experience with the share its former class adds.
uint32_t Experience(const CGameSprite* member)
{
    uint32_t experience = member->m_baseStats.m_xp;
    uint8_t current = 0, former = 0;
    member->GetAIType().GetDualClasses(&current, &former);
    if (current != former)
        experience += member->GetActiveStats().GetClassExperience(member->GetAIType().GetClass(), 0, current, former);
    return experience;
}

constexpr uint16_t kOpcodeDestroySelf = 168;
constexpr uint32_t kDepartureColor = 0x96F5F5;
constexpr uint8_t kAlignmentKodrinCasts = 0x12;

// The companions the expansion's story changes, by script name; whether
// the member left the party.
bool ChangeCompanion(CVasGame& game, CGameSprite* member, const CString& scriptName)
{
    const auto departs = [&](uint32_t line) {
        // The flagged items go to the party first: leaving would otherwise
        // hand them to the leader by message as well, and the party would
        // hold them twice.
        member->SurrenderFlaggedItems();
        member->LeaveParty();
        GiveEffect(member, kOpcodeDestroySelf, 0, 0);
        const int32_t leader = game.GetPartyLeaderId();
        // The log line, with its sound, in the departure colour.
        GamePostMessage(new CMessageDisplayTextRef(-1, line, 0, kDepartureColor, -1, 0, 0, 1, 1, leader, leader));
    };
    if (scriptName.CompareNoCase("TALVERO") == 0) {
        departs(0xF0052A);
        return true;
    }
    if (scriptName.CompareNoCase("PELKA") == 0) {
        member->UnequipSlot(2, 0);
        departs(0xF00529);
        return true;
    }
    if (scriptName.CompareNoCase("QUIRN") == 0) {
        member->FireSpellAtObject(CResRef("SPIN661"), member);
    } else if (scriptName.CompareNoCase("KODRIN") == 0 && member->GetAIType().m_alignment == kAlignmentKodrinCasts) {
        member->FireSpellAtObject(CResRef("SPIN678"), member);
    }
    return false;
}

// The first slot holding a familiar item is changed into its twin; the last
// twin found names the new familiar.
CString ExchangeFamiliarItems(CGameSprite* member)
{
    CString twin;
    for (const auto& [item, replacement] : kFamiliarTwins) {
        const int32_t slot = member->FindItemSlot(CResRef(item), 0, 0, 0);
        if (slot != -1 && member->m_items[slot]) {
            member->m_items[slot]->SetResRef(CResRef(replacement));
            twin = replacement;
        }
    }
    return twin;
}

constexpr uint16_t kOpcodeHitPointsOnDeath = 195;
constexpr uint16_t kOpcodeFamiliarBond = 268;
constexpr uint16_t kOpcodeFamiliarBlock = 196;
constexpr uint16_t kTimingPermanentAfterDeath = 9;
constexpr int32_t kHitPointsOnDeathKind = 0x400000;
constexpr uint8_t kEAFamiliar = 3;

// The familiar of the expansion, built from its twin's creature; none when
// the twin has no creature (a creature of no data would be empty).
void MakeNewFamiliar(CVasGame& game, CGameSprite* member, const CString& twin)
{
    CResHelper<CResCRE, 1009> resource;
    resource.SetResRef(CResRef(twin));
    const void* image = resource.Demand();
    if (image == nullptr) {
        PellixLog("Familiar %s: no creature of that name; none is made", twin.GetString());
        return;
    }
    CGameSprite* familiar = CGameSprite::Create(image, uint32_t(resource.GetRes()->m_nSize), 0, -1, 0, 0, 0xFFFFFF,
                                                CPoint(-1, -1), uint64_t(1) << 32);
    if (familiar == nullptr)
        return;
    familiar->SetResRef(CResRef());
    game.AddFamiliar(familiar->m_id);
    familiar->MakeGlobal(0);
    CAIObjectType type = familiar->GetAIType();
    type.m_ea = kEAFamiliar;
    familiar->SetAIType(type, 0);
    familiar->m_liveType.m_ea = kEAFamiliar;
    // Every statistics pass starts the object type again from the start
    // type: without it the familiar's first pass gives it back its file's side.
    familiar->m_startType.m_ea = kEAFamiliar;
    familiar->m_typeBytes[0] = kEAFamiliar;
    // Half its hit points go when it dies; bound to its master; blocked
    // from being sent away twice.
    const int32_t halfHitPoints = int32_t(familiar->m_baseStats.m_hitPoints) / 2;
    GiveEffect(member, familiar, kOpcodeHitPointsOnDeath, -halfHitPoints, kHitPointsOnDeathKind,
               kTimingPermanentAfterDeath);
    GiveEffect(member, familiar, kOpcodeFamiliarBond, 0, 0, kTimingInstant);
    GiveEffect(member, familiar, kOpcodeFamiliarBlock, game.m_bExpansionCampaign ? 2 : 0, 0,
               kTimingPermanentAfterDeath);
}

// Innate abilities and what the expansion makes of them.
const std::pair<const char*, const char*> kInnateTwins[] = {{"SPIN101", "SPIN200"}, {"SPIN102", "SPIN201"},
                                                            {"SPIN103", "SPIN103"}, {"SPIN104", "SPIN202"},
                                                            {"SPIN105", "SPIN203"}, {"SPIN106", "SPIN106"}};
const char* const kPlayerInnate = "SPIN822";

void ConvertInnateAbilities(CGameSprite* member, bool player)
{
    int32_t copies[std::size(kInnateTwins)] = {};
    for (size_t i = 0; i < std::size(kInnateTwins); ++i) {
        if (!player)
            copies[i] = member->CountMemorizedInnate(CResRef(kInnateTwins[i].first));
        member->RemoveKnownSpellMage(CResRef(kInnateTwins[i].first));
    }
    member->RemoveKnownSpellMage(CResRef(kPlayerInnate));
    if (player) {
        member->AddInnateAbility(CResRef(kPlayerInnate));
        return;
    }
    for (size_t i = 0; i < std::size(kInnateTwins); ++i)
        for (int32_t n = 0; n < copies[i]; ++n)
            member->AddInnateAbility(CResRef(kInnateTwins[i].second));
}

constexpr uint32_t kBagExperienceLimit = 1750000;

CItem* NewItem(const char* name)
{
    return new CItem(CResRef(name));
}

} // namespace

void CVasGame::BeginExpansionCampaign(int32_t createdCharacter, int32_t giveBag, int32_t xpShortfall)
{
    m_bMissionPack25 = 1;
    if (m_bExpansionCampaign)
        return;
    if (g_engineIdentity.engineMode == 2) {
        BeginSiblingExpansion();
        return;
    }
    MovePartyToStart(CResRef("WorldM25"), CResRef("AR4000"), kExpansionStart);
    // A campaign of the campaign table repeats the move on every call.
    if (!m_bCampaignSet)
        m_bExpansionCampaign = 1;
    CGameObject* object = nullptr;
    if (m_nGameScriptId != -1
        && m_objectRegistry.GetExclusive(uint32_t(m_nGameScriptId), &object) == CGameObjectRegistry::kSuccess
        && object->GetObjectType() == CGameObject::kTypeGameScript)
        static_cast<CGameAIGame*>(object)->SetGameScript(CResRef("TARVON25"));

    // The story variables: one for this machine only, the others posted
    // for every machine from the player's own character.
    {
        CVariable inZeh;
        std::memset(&inZeh, 0, sizeof inZeh);
        inZeh.SetName("INZEH");
        inZeh.m_intValue = 1;
        if (CVariable* existing = m_variables.Find("INZEH"))
            existing->m_intValue = 1;
        else
            m_variables.Add(inZeh);
    }
    for (const char* name : kStoryVariables)
        GamePostMessage(new CMessageSetVariable("GLOBAL", name, 1, 0, m_characters[0], m_characters[0]));

    int32_t given = 0;
    // A member leaving empties its slot; the slots are read once.
    int32_t slots[kPartySlots];
    std::copy(std::begin(m_characters), std::end(m_characters), slots);
    const int32_t count = m_nCharacters;
    for (int i = 0; i < count && i < kPartySlots; ++i) {
        if (slots[i] == -1
            || m_objectRegistry.GetExclusive(uint32_t(slots[i]), &object) != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* member = static_cast<CGameSprite*>(object);
        const bool first = i == 0;
        const uint32_t experience = Experience(member);
        const CString scriptName(member->m_scriptName);

        const bool removed = ChangeCompanion(*this, member, scriptName);

        // A character made for the expansion gets the starting equipment;
        // the player's character of a continued game the expansion's bag.
        if ((xpShortfall != -1 && START_MP_XP - xpShortfall <= START_XP_CAP)
            || (createdCharacter && first && !removed)) {
            m_ruleTables.AddStartingEquipment(member, 0);
        } else if (!createdCharacter && giveBag && first && !removed) {
            const bool small = experience < kBagExperienceLimit
                || uint32_t(START_MP_XP - xpShortfall) < kBagExperienceLimit || GameInSession();
            member->AddItemToInventory(NewItem(small ? "BAG19" : "BAG19A"), 0, 1, 1, 1);
        }

        const CString twin = ExchangeFamiliarItems(member);
        if (!twin.IsEmpty())
            MakeNewFamiliar(*this, member, twin);
        ConvertInnateAbilities(member, first);
        if (createdCharacter)
            SetGlobal(*this, "StartMP", 1, member->m_id);

        // Everybody starts the expansion with at least its experience.
        if (experience < uint32_t(START_MP_XP)) {
            if (first && !createdCharacter && !removed)
                m_ruleTables.AddStartingEquipment(member, 1);
            const auto amount = int32_t(uint32_t(START_MP_XP) - experience);
            SetGlobal(*this, "XPGiven", amount, member->m_id);
            GiveEffect(member, kOpcodeExperience, amount, kTimingInstant);
            given += amount;
        }

        // The expansion's dialogs (the expansion columns, read now that the
        // campaign flag is set); a companion without one joins with the
        // default.
        member->m_interactionDialog = CResRef(m_ruleTables.GetInteractionDialogFile(scriptName));
        const CString join = m_ruleTables.GetJoinDialogFile(scriptName);
        member->m_dialog = CResRef(join == m_ruleTables.m_tabPDIALOG.GetDefault() ? CString("MULTIJ") : join);
        if (GameInSession()) {
            auto* message = new CMessageSetDialogResRef(member->m_id, member->m_id);
            GamePostMessage(message);
        }
        // The companion's expansion behaviour, where the table names one.
        const CString& script = m_ruleTables.m_tabPDIALOG.GetAt("25OVERRIDE_SCRIPT_FILE", scriptName);
        if (script != m_ruleTables.m_tabPDIALOG.GetDefault())
            member->SetScript(kOverrideScriptSlot, new CAIScript(CResRef(script), false));
    }
    // The party carries one amulet of the story, in a slot or a bag.
    bool carried = false;
    for (int32_t id : m_characterPortraits) {
        if (carried || id == -1 || m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* member = static_cast<CGameSprite*>(object);
        carried = member->FindItemSlot(CResRef("AMUL27"), 0, 0, 0) != -1
            || member->FindItemInBags(CResRef("AMUL27"), 0, 0) != -1;
    }
    const int32_t leader = GetPartyLeaderId();
    if (!carried && leader != -1
        && m_objectRegistry.GetExclusive(uint32_t(leader), &object) == CGameObjectRegistry::kSuccess
        && object->GetObjectType() == CGameObject::kTypeCreature)
        static_cast<CGameSprite*>(object)->AddItemToInventory(NewItem("AMUL27"), 0, 1, 1, 1);

    if (given != 0)
        DisplayFeedback(kFeedbackExperience, given);
}

CString CVasGame::GetSavedWorldMapName()
{
    const CString fallback("WORLDMAP");
    CRes* res = dimmGetResByName("TARVON", GameFile::kResType, DIMM_CREATE);
    if (res == nullptr || !res->LoadFromFile((GetSaveGamePath() + "/TARVON.gam").GetString(), -1, true))
        return fallback;
    CGameFileRef file;
    file.SetResRef(CResRef("TARVON"));
    const uint8_t* data = file.GetData();
    const uint32_t size = file.GetDataSize();
    // A file too short for the two fields counts as an unreadable one.
    if (data == nullptr || size < GameFile::kWorldMap + 8 || size < GameFile::kCampaignKind + 4)
        return fallback;
    char name[9] = {};
    std::memcpy(name, data + GameFile::kWorldMap, 8);
    if (name[0] != 0)
        return CString(name);
    uint32_t kind = 0;
    std::memcpy(&kind, data + GameFile::kCampaignKind, 4);
    return kind == kKindExpansion ? CString("WORLDM25") : fallback;
}

void CVasGame::BeginSiblingExpansion()
{
    if (m_bExpansionAreas)
        return;
    // The sibling game's expansion starts its story afresh.
    m_variables.RemoveAll();
    m_journal.RemoveAll();
    CGameObject* object = nullptr;
    for (int32_t id : m_characters) {
        if (id == -1 || m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != CGameObject::kTypeCreature)
            continue;
        auto* member = static_cast<CGameSprite*>(object);
        const int64_t amount = int64_t(START_MP_XP) - int64_t(Experience(member));
        if (amount >= 1) {
            SetGlobal(*this, "XPGiven", int32_t(amount), member->m_id);
            GiveEffect(member, kOpcodeExperience, int32_t(amount), kTimingInstant);
        }
        // A member carrying nothing but its fist starts equipped.
        bool carries = false;
        for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot)
            carries = carries || (slot != kSlotFist && member->m_items[slot] != nullptr);
        if (!carries)
            m_ruleTables.AddStartingEquipment(member, 0);
    }
    CResRef startArea;
    CPoint startPoint;
    m_ruleTables.GetMultiplayerStartArea(startArea, startPoint);
    // A new game enters its start area later; only the map changes now.
    if (!m_bNewGameStart)
        MovePartyToStart(CResRef("WorldM25"), startArea, startPoint);
    else
        m_worldMap.Load(CResRef("WorldM25"));
    m_bExpansionAreas = 1;
    m_worldMap.MarkAreaVisited(0, startArea);
}
