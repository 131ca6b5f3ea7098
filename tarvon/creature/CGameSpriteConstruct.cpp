// Building a creature from its file: registration, the placement values,
// the loaders run after the reader, and re-loading a live creature.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CTimerWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/creature/CGameSpriteUnmarshal.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CGameDialog.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// Creatures with any of these states are handled apart when constitution hit points are applied,
// and are not marked dead for having none.
constexpr uint32_t kStateStatue = CGameSprite::kStateDead | CGameSprite::kStatePetrified | CGameSprite::kStateFrozen;
constexpr uint32_t kFlagConstructing = 0x80000000u;
constexpr uint32_t kTintDarkened = 0x4B4B4B;
constexpr uint8_t kGradientFrozen = 72;
constexpr uint8_t kGradientPetrified = 71;
constexpr int kVoiceCategoriesCached[] = {12, 21};
constexpr int32_t kLocalVariables = 16;

// Scales a roll of 0 to 32767 without a division. Scale 5 with shift 13 gives 0 to 19, as 32767 *
// 5 / 8192 is just under 20; scale 100 with shift 15 gives 0 to 99.
int32_t Roll(int32_t scale, int shift)
{
    return ((PellixRand() & 0x7FFF) * scale) >> shift;
}

bool ActiveInHour(uint32_t hoursMask)
{
    CVasGame* game = GameGetGame();
    const uint32_t now = game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
    const uint32_t hour = CTimerWorld::ScheduleHour(now);
    // Bit n stands for hour n, so a mask of 8 means active in hour 3 only.
    return (hoursMask >> hour) & 1;
}

// The averaged level of the creature's classes, the least its maximum hit
// points may be.
int32_t AveragedClassLevel(const CCreatureFileBaseStats& base)
{
    int32_t sum = 0, count = 0;
    // Zero levels do not count toward the divisor: levels 7, 8 and 0 average to 15 / 2, cut to 7.
    for (uint8_t level : base.m_level)
        if (level != 0) {
            sum += level;
            ++count;
        }
    return count != 0 ? sum / count : 0;
}

CString ResRefText(const char* field)
{
    // A file name may fill all eight bytes with no terminator; the ninth byte, left at zero, ends
    // the text.
    char text[9] = {};
    std::memcpy(text, field, 8);
    return CString(text);
}

} // namespace

// A constructor cannot return failure, so it leaves early when registration or reading fails and
// sets m_bConstructed only on its last line. Create is the place that checks this.
CGameSprite::CGameSprite(const void* image, uint32_t size, int32_t actorValue, int32_t expiryTime, int16_t distance1,
                         int16_t distance2, uint32_t hoursMask, const CPoint& point, uint64_t facingAndScriptFlag,
                         const char* szName)
{
    // One argument carries two values: the low four bits are the facing, 0 to 15, and anything in
    // the upper half asks for scripts. 0x100000003 means facing 3 with scripts.
    const int16_t facing = int16_t(facingAndScriptFlag & 15);
    const bool bLoadScripts = (facingAndScriptFlag >> 32) != 0;

    // Members, then the random values of this creature.
    ConstructEmpty();
    m_nSequence = -1;
    m_nDirection = facing;
    m_nTargetDirection = facing;
    for (uint8_t& value : m_randomRolls20)
        value = uint8_t(1 + Roll(5, 13));
    for (uint8_t& value : m_randomRolls100)
        value = uint8_t(Roll(100, 15));
    for (uint8_t& value : m_randomRolls19)
        value = uint8_t(Roll(5, 13));

    // Registration gives the id.
    CVasGame* game = GameGetGame();
    if (game != nullptr) {
        uint32_t id = uint32_t(-1);
        // Registered before the file is read, so the creature already has its id while the reader
        // runs.
        if (game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess) {
            PellixLog("Creature %s: the object registry is full; the creature is not built", szName);
            return;
        }
        m_id = int32_t(id);
    }

    // Overlay and state-icon cells.
    Overlays().BindCells();

    // Placement values and the hours the creature is active.
    m_actorValue = actorValue;
    m_expiryTime = expiryTime;
    m_distance1 = distance1;
    m_distance2 = distance2;
    m_hoursMask = hoursMask;
    m_placementPoint = point;
    m_bActiveNow = ActiveInHour(hoursMask) ? 1 : 0;
    m_bActive = 1;
    m_bActiveAI = 1;

    // Empty spell levels and the remaining per-creature state.
    ClearSpellData();
    // Made before the reader runs, along with the blank types below, so that whatever the file
    // supplies is not overwritten afterwards.
    m_pLocalVariables = new CVariableHash(kLocalVariables);
    m_creationTime = game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
    m_liveType = CAIObjectType();
    m_startType = CAIObjectType();

    // The file.
    if (!Unmarshal(image, size, facing, szName, false)) {
        // The registry still points at this object, which Create is about to delete, so the entry
        // is withdrawn and the id reset.
        if (game != nullptr && m_id != -1)
            game->m_objectRegistry.Delete(uint32_t(m_id));
        m_id = -1;
        return;
    }

    // Scripts, name and voice.
    if (bLoadScripts)
        LoadScripts();
    LoadName();
    LoadVoiceStrings();

    // Sounds and frame animation.
    Sounds();
    m_nArmorSoundIndex = 0;
    // Depends on the top four bits of the animation type: 0x6000 is animated, 0x0400 is not.
    m_bAnimate = (m_baseStats.m_animationType & 0xF000) != 0 ? 1 : 0;

    // Statistics, weapon copies and the first sequence.
    m_bStatsChanged = 1;
    m_nSavedWeaponSlot = m_nSelectedWeaponSlot;
    m_nSavedWeaponAbility = m_nSelectedWeaponAbility;
    // The default comes first, because SetSequenceFromState changes nothing for a creature with no
    // state set.
    SetSequence(kSeqHeadTurn);
    SetSequenceFromState();

    // Who controls it.
    m_bLocal = !GameInSession() || uint32_t(m_controllerPlayer) == GameLocalPlayerId() ? 1 : 0;
    // Cleared in the working flags and in the base flags, so that neither copy still says the
    // creature is being built.
    m_creatureFlags &= ~kFlagConstructing;
    m_baseStats.m_flags &= ~kFlagConstructing;

    // The constitution's hit points; no target yet.
    ApplyConstitutionHitPoints();
    m_lastTargetId = -1;
    m_targetId = -1;
    m_nActionCounter = 0;

    // The leader's replacement portrait where the portraits call for it.
    ReplacePortrait();
    // Has to stay last: Create takes it as proof that every step above was completed.
    m_bConstructed = true;
}

// Sets up what later code takes for granted, such as the owner of the equipment and the voice
// table. It comes before the first early return, so even a failed creature has these members when
// it is deleted.
void CGameSprite::ConstructEmpty()
{
    m_type = kTypeCreature;
    m_equipment.m_pOwner = this;
    m_nSelectedWeaponSlot = kSlotFist;
    m_nSelectedWeaponAbility = 0;
    m_pVoiceStrings = new CStringTableEntry[kVoiceEntries];
    for (CGameDialog*& state : m_pDialogStates)
        state = new CGameDialog;
}

// Returns a finished creature or null; a half-built one is deleted here and does not reach the
// caller.
CGameSprite* CGameSprite::Create(const void* image, uint32_t size, int32_t actorValue, int32_t expiryTime,
                                 int16_t distance1, int16_t distance2, uint32_t hoursMask, const CPoint& point,
                                 uint64_t facingAndScriptFlag, const char* szName)
{
    auto* sprite = new CGameSprite(image, size, actorValue, expiryTime, distance1, distance2, hoursMask, point,
                                   facingAndScriptFlag, szName);
    if (sprite->IsConstructed())
        return sprite;
    delete sprite;
    return nullptr;
}

// Applies only the difference from the bonus already counted, so calling it twice adds nothing.
// With 10 counted and 15 now due, current and maximum hit points each rise by 5.
void CGameSprite::ApplyConstitutionHitPoints()
{
    CVasGame* game = GameGetGame();
    CEffectiveStats& stats = GetActiveStats();
    if (game != nullptr) {
        const int32_t bonus = game->m_ruleTables.GetConHitPointTotal(GetAIType(), stats, m_baseStats.m_con);
        const int32_t d = bonus - m_nConstitutionBonus;
        if (d != 0) {
            // The dead, petrified and frozen get no benefit in current hit points, which are set
            // to 0; their maximum still moves.
            if (stats.m_stateFlags & kStateStatue)
                m_baseStats.m_hitPoints = 0;
            else
                m_baseStats.m_hitPoints = int16_t(m_baseStats.m_hitPoints + d);
            stats.m_maxHitPoints = int16_t(stats.m_maxHitPoints + d);
            m_baseStats.m_maxHitPoints = int16_t(m_baseStats.m_maxHitPoints + d);
        }
        m_nConstitutionBonus = bonus;
        m_bConstitutionBonusPending = 0;
    }
    const int32_t level = AveragedClassLevel(m_baseStats);
    // Raises only the active maximum; the base value keeps what the file and the bonus made it.
    if (stats.m_maxHitPoints < level)
        stats.m_maxHitPoints = int16_t(level);
    // The dead bit goes into the base, active and derived state together, so code reading any one
    // of them sees the same answer.
    if (m_baseStats.m_hitPoints < 1 && (stats.m_stateFlags & kStateStatue) == 0) {
        m_baseStats.m_generalState |= kStateDead;
        stats.m_stateFlags |= kStateDead;
        m_derivedState |= kStateDead;
    }
    m_nHitPoints = m_baseStats.m_hitPoints;
}

// Acts only in a single-player game with a leader, when both large portraits share a name up to
// the last character. HEROL and HEROM match, since their first four letters agree; names of
// different length do not.
void CGameSprite::ReplacePortrait()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || GameInSession() || g_engineIdentity.engineMode == 2)
        return;
    CGameObject* object = nullptr;
    const int32_t leaderId = game->GetPartyLeaderId();
    // The type is checked before the cast below, because an id in the registry may belong to
    // something other than a creature.
    if (leaderId == -1 || game->m_objectRegistry.GetShared(uint32_t(leaderId), &object) != CGameObjectRegistry::kSuccess ||
        object->GetObjectType() != kTypeCreature)
        return;
    const CString leader = ResRefText(static_cast<CGameSprite*>(object)->m_baseStats.m_portraitLarge);
    const CString own = ResRefText(m_baseStats.m_portraitLarge);
    const int length = leader.GetLength();
    if (length == 0 || own.GetLength() != length ||
        std::strncmp(leader.GetString(), own.GetString(), size_t(length - 1)) != 0)
        return;
    const CResRef replacement(game->m_ruleTables.m_tabPortrait.GetAt("REPLACEMENT", leader));
    replacement.CopyTo(reinterpret_cast<uint8_t*>(m_baseStats.m_portraitLarge));
    replacement.CopyTo(reinterpret_cast<uint8_t*>(m_baseStats.m_portraitSmall));
}

// Empties the creature for new base data. Passing 0 leaves the equipment in place; the spells,
// base statistics and both effect lists go either way.
void CGameSprite::ClearBaseData(int bReleaseEquipment)
{
    ClearSpellData();
    if (bReleaseEquipment)
        m_equipment.Clear(0);
    m_baseStats = {};
    // The effects belong to the lists, so each is deleted as it is taken out.
    for (CGameEffectList* list : {&m_equipedEffectList, &m_timedEffectList})
        while (!list->IsEmpty())
            delete static_cast<CGameEffect*>(list->RemoveHead());
}

void CGameSprite::LoadScripts()
{
    // The file's own names stay as they are, even for a script that could
    // not be read: the base slots are filled without copying names back.
    CGameAIBase::SetScript(1, nullptr);
    CGameAIBase::SetScript(2, nullptr);
    // Levels 0, 5, 6 and 7 take the first, third, fourth and fifth name.
    static const struct {
        int name;
        int level;
    } kPlainLevels[] = {{0, 0}, {2, 5}, {3, 6}, {4, 7}};
    // The second name is absent from the table, because level 4 below has its own rules for an
    // empty script.
    for (const auto& entry : kPlainLevels) {
        char text[9] = {};
        std::memcpy(text, m_baseStats.m_scripts[entry.name], 8);
        if (entry.level == 7) {
            // Only the fifth name is cut and trimmed: older files pad it.
            for (int i = 7; i >= 0 && (text[i] == '\0' || std::isspace(uint8_t(text[i]))); --i)
                text[i] = '\0';
        }
        if (text[0] == '\0') {
            CGameAIBase::SetScript(entry.level, nullptr);
            continue;
        }
        auto* script = new CAIScript(CResRef(text), false);
        // A script without blocks would have nothing to run, so the level is given null instead.
        if (script->m_blocks.IsEmpty()) {
            delete script;
            script = nullptr;
        }
        CGameAIBase::SetScript(entry.level, script);
    }

    // Level 4 may hold a player's own script; "none" stays as an empty one.
    CVasGame* game = GameGetGame();
    const int32_t bPlayerScripts = game != nullptr ? game->m_bPlayerScripts : 0;
    const CResRef name(reinterpret_cast<const uint8_t*>(m_baseStats.m_scripts[1]));
    auto* script = new CAIScript();
    script->Read(name, bPlayerScripts == 1);
    // With player scripts allowed, the player's version is tried first and the ordinary one is
    // read only if that had no blocks. With them off, the single read above stands, even if it is
    // empty.
    if (bPlayerScripts == 1 && script->m_blocks.IsEmpty()) {
        script->Read(name, false);
        // The comparison ignores case, so "none" and "NONE" both keep the empty script; any other
        // name that yields nothing leaves the level null.
        if (script->m_blocks.IsEmpty() && strcasecmp(name.GetResRefStr().GetString(), "NONE") != 0) {
            delete script;
            script = nullptr;
        }
    }
    CGameAIBase::SetScript(4, script);
}

void CGameSprite::LoadName()
{
    m_sName = CString();
    // Both 0 and all bits set mean that the file gives no name; the text then stays empty, as
    // cleared above.
    if (g_pTarvonPellix == nullptr || m_baseStats.m_name == 0 || m_baseStats.m_name == uint32_t(-1))
        return;
    CStringTableEntry entry;
    g_pTarvonPellix->m_stringTable.Fetch(m_baseStats.m_name, entry);
    m_sName = entry.m_text;
}

// Fetches texts for the two listed categories only. The rule tables say where each category starts
// in the speech array and how many entries it has.
void CGameSprite::LoadVoiceStrings()
{
    CVasGame* game = GameGetGame();
    if (m_pVoiceStrings == nullptr || game == nullptr || g_pTarvonPellix == nullptr)
        return;
    for (int category : kVoiceCategoriesCached) {
        const int32_t first = game->m_ruleTables.m_speechFirst[category];
        const int32_t count = game->m_ruleTables.m_speechCount[category];
        for (int32_t i = 0; i < count; ++i) {
            const int32_t index = first + i;
            // The range comes from a table, so it is checked against the size of the voice array
            // before anything is read or written.
            if (index < 0 || index >= kVoiceEntries)
                break;
            const uint32_t strref = m_baseStats.m_speech[index];
            // Emptied first, so an entry with no string reference holds no earlier text.
            m_pVoiceStrings[index] = CStringTableEntry();
            if (strref != 0 && strref != uint32_t(-1))
                g_pTarvonPellix->m_stringTable.Fetch(strref, m_pVoiceStrings[index]);
        }
    }
}

// Hands out a pointer into the creature's own array and not a copy, so it lasts no longer than the
// creature. Null stands for an index out of range.
const CStringTableEntry* CGameSprite::GetVoiceString(int index) const
{
    if (m_pVoiceStrings == nullptr || index < 0 || index >= kVoiceEntries)
        return nullptr;
    return &m_pVoiceStrings[index];
}

void CGameSprite::SetSequenceFromState()
{
    const uint32_t state = m_baseStats.m_generalState;
    if (state == 0)
        return;
    if (state & kStateDead)
        SetSequence(kSeqTwitch);
    // Tested after the dead state and not instead of it, so a creature with both bits ends in the
    // sleeping sequence.
    if (state & kStateSleeping) {
        SetSequence(kSeqSleep);
        // Lies still at the end of its fall; bounded for animations that
        // never report an end.
        for (int frame = 0; m_pAnimation != nullptr && !m_pAnimation->IsEndOfSequence() && frame < 1000; ++frame)
            m_pAnimation->IncrementFrame();
    }
    if ((state & kStateDarkened) && m_pAnimation != nullptr)
        m_pAnimation->SetColorEffectAll(0, kTintDarkened, 1);
    // Petrified comes second, so its gradient is the one that remains when both bits are set.
    for (const auto& [bit, gradient] : {std::pair{kStateFrozen, kGradientFrozen}, {kStatePetrified, kGradientPetrified}}) {
        if ((state & bit) == 0)
            continue;
        // Stops the frame animation for both states, even where the animation cannot be
        // recoloured.
        m_bAnimate = 0;
        if (m_pAnimation != nullptr && m_pAnimation->IsFalseColor()) {
            for (uint8_t location = 0; location < 7; ++location) {
                m_derivedStats.m_colorRanges.Add(location, gradient);
                m_pAnimation->SetColorRange(location, gradient);
            }
            m_bColorsChanged = 1;
        }
    }
}

namespace {

// Gives both counts the same value, so a slot count set here starts without any change from
// effects. A level with no record is passed over.
void SetSlots(CCreatureFileMemorizedSpellLevel* record, uint16_t level, uint16_t count, uint16_t type)
{
    if (record == nullptr)
        return;
    record->m_nMemorizableSpells = count;
    record->m_nMemorizableSpellsAfterEffects = count;
    record->m_spellLevel = level;
    record->m_spellType = type;
}

} // namespace

// The spell type is 0 for priest, 1 for mage and 2 for innate. Within each of these three methods
// the lookup, the record and the presence mark must use the same number.
void CGameSprite::SetMemorizationSlotsPriest(uint16_t level, uint16_t count)
{
    SetSlots(GetMemorizationLevel(0, level), level, count, 0);
    SetMemorizationLevelPresent(0, level);
}

void CGameSprite::SetMemorizationSlotsMage(uint16_t level, uint16_t count)
{
    SetSlots(GetMemorizationLevel(1, level), level, count, 1);
    SetMemorizationLevelPresent(1, level);
}

void CGameSprite::SetMemorizationSlotsInnate(uint16_t level, uint16_t count)
{
    SetSlots(GetMemorizationLevel(2, level), level, count, 2);
    SetMemorizationLevelPresent(2, level);
}

// The current type is changed in every case; the live and start types follow only when asked.
// CheckFallFromGrace takes its saving throws from the start type, so setting that has lasting
// effects.
void CGameSprite::SetAITypeAll(const CAIObjectType& type, int32_t bLive, int32_t bStart)
{
    SetAIType(type, 0);
    if (bLive)
        m_liveType = type;
    if (bStart)
        m_startType = type;
}

// Gives a live creature another form without a new object, so its id and placement stay. Only the
// header of the image is used.
bool CGameSprite::LoadFromCreatureData(const void* image, uint32_t size)
{
    // Checked before anything is changed, so a refused image leaves the creature as it was.
    if (image == nullptr || size < sizeof(CCreatureFileHeader)) {
        PellixLog("Creature %s: a form image of %u bytes is shorter than its header; the form is not taken",
                  m_resRef.GetResRefStr().GetString(), size);
        return false;
    }
    CCreatureFileHeader header;
    // Copied out, because the raw image need not be aligned for direct access as a structure.
    std::memcpy(&header, image, sizeof(header));

    // Per-creature state as for a new creature; the animation stays.
    m_nSequence = -1;
    // A path worked out for the old form, or one still being searched, must not steer the new one.
    ClearPath();
    CancelPathSearch();
    for (uint8_t& value : m_randomRolls20)
        value = uint8_t(1 + Roll(5, 13));
    for (uint8_t& value : m_randomRolls100)
        value = uint8_t(Roll(100, 15));
    for (uint8_t& value : m_randomRolls19)
        value = uint8_t(Roll(5, 13));
    m_liveType = CAIObjectType();
    m_startType = CAIObjectType();
    m_bStatsReady = 0;
    for (CButtonData& record : m_quickWeapons)
        record = CButtonData();
    for (CButtonData& record : m_quickSpells)
        record = CButtonData();
    for (CButtonData& record : m_quickItems)
        record = CButtonData();
    delete m_pLocalVariables;
    m_pLocalVariables = new CVariableHash(kLocalVariables);
    // The new base data has no bonus counted yet. With the old figure kept,
    // ApplyConstitutionHitPoints would add only the difference between the two forms.
    m_nConstitutionBonus = 0;
    m_bConstitutionBonusPending = 1;
    m_bActiveNow = ActiveInHour(m_hoursMask) ? 1 : 0;

    // Base data.
    ClearBaseData(1);
    // Must follow ClearBaseData, which zeroes this same structure.
    m_baseStats = header.m_baseStats;
    CVasGame* game = GameGetGame();
    // Stands in for the colour table when there is no game, so the reference below has something
    // to refer to.
    const C2DATable empty;
    const C2DATable& randColr = game != nullptr ? game->m_ruleTables.m_tabRandColr : empty;
    for (uint8_t& color : m_baseStats.m_colors)
        color = CreatureFileColor(randColr, color);
    m_creatureFlags = m_baseStats.m_flags;

    // Identity.
    InstallTypeFromHeader(header);

    // Statistics, scripts and name.
    SetStatsFromBase(m_derivedStats);
    // The script and name loaders read m_baseStats, so they have to run after the header's values
    // are in place.
    LoadScripts();
    LoadName();

    // Its statistics are worked out at the next pass; the weapon chosen now is
    // also the one kept; the starting sequence.
    m_bStatsChanged = 1;
    m_nSavedWeaponSlot = m_nSelectedWeaponSlot;
    m_nSavedWeaponAbility = m_nSelectedWeaponAbility;
    SetSequenceFromState();
    m_bLocal = !GameInSession() || uint32_t(m_controllerPlayer) == GameLocalPlayerId() ? 1 : 0;
    m_creatureFlags &= ~kFlagConstructing;
    m_baseStats.m_flags &= ~kFlagConstructing;

    // The constitution's hit points; no target yet.
    ApplyConstitutionHitPoints();
    m_lastTargetId = -1;
    m_targetId = -1;
    m_nActionCounter = 0;
    return true;
}

// Created on first use, so callers always get a valid reference; the constructor calls it just to
// have the object made.
CGameSpriteSounds& CGameSprite::Sounds()
{
    if (m_pSounds == nullptr)
        m_pSounds = new CGameSpriteSounds();
    return *m_pSounds;
}
