#pragma once
// A creature. So far what the game state reads and changes of it: its item
// slots, its two effect lists, its state flags, its selection, its
// multiplayer sync state and control-change byte; the creature itself comes
// with the creatures.

#include "pellix/base/CString.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CCreatureStatistics.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/objects/CGameAIBase.h"
#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"

#include <cstdint>

class CGameEffect;
class CItem;
class CSpell;
struct CAreaFileActor;

// What a creature last sent to the other players; a reset sends everything
// again.
class CSpriteSyncState {
public:
    void Reset(int32_t force)
    {
        (void)force;
        ++m_nResets;
    }
    int32_t m_nResets = 0;
};

class CGameSprite : public CGameAIBase {
public:
    static constexpr int kSlotCount = 39;
    // The slot of a magically created weapon and the effect that makes it.
    static constexpr int kSlotMagicWeapon = 34;
    static constexpr int32_t kOpcodeCreateWeapon = 112;
    static constexpr uint32_t kStateDead = 0x800;

    CGameSprite() { m_type = kTypeCreature; }
    ~CGameSprite() override;

    // 0 when the creature is dead.
    int32_t IsAlive() const { return (m_derivedState & kStateDead) == 0 ? 1 : 0; }
    // Takes the item out of the slot; the creature owned it, so it goes.
    void RemoveItemFromSlot(int slot, int32_t flag);
    // Marks the creature as in a dialog (value) with a partner.
    void SetInDialog(int32_t value, int32_t partner)
    {
        m_nInDialog = value;
        m_nDialogPartner = partner;
    }
    // Puts the creature into the game's selection, or takes it out.
    void Select();
    void Unselect();

    // What the selection group's orders read and set (CGameSpriteGroup.cpp).
    // The entry of the creature in the selection list, null when none.
    POSITION m_groupPosition = nullptr;
    // 0 normal, 1 slowed by weight, 2 too heavy to move.
    int16_t m_nEncumbranceState = 0;
    int16_t m_nPlayerOrderCounter = 0;
    // The travel region the player sent it to (-1 none).
    int32_t m_nTravelRegionTarget = -1;
    // At its next update the creature drops its current action and takes
    // the head of its queue.
    uint8_t m_bTakeNextAction = 0;
    // Where the creature is heading, shown as a marker; the flag is set
    // while the point comes from the group's marker update.
    CPoint m_destinationMarker{-1, -1};
    uint8_t m_bGroupMarker = 0;
    // The follow chain: lead and append flags of a lead move, the next
    // follower to release, the release signal, and the leader's paths this
    // follower walks (owned node arrays with their lengths).
    uint8_t m_bLeading = 0;
    uint8_t m_bLeadAppend = 0;
    int32_t m_nNextFollowerId = -1;
    uint8_t m_bFollowSignal = 0;
    CPtrList m_leaderPaths{10};
    CPtrList m_leaderPathLengths{10};
    void AddLeaderPath(const int32_t* path, int32_t nodes);
    void ClearLeaderPaths();
    // Feedback lines and voices are not shown or played yet: the creature
    // keeps the last kind and sound category it was asked for.
    void DisplayFeedback(int32_t kind) { m_nLastFeedback = kind; }
    void PlaySound(int32_t category, int32_t a, int32_t b, int32_t c)
    {
        (void)a, (void)b, (void)c;
        m_nLastSoundCategory = category;
        ++m_nSoundRequests;
    }
    int32_t m_nLastFeedback = -1;
    int32_t m_nLastSoundCategory = -1;
    int32_t m_nSoundRequests = 0;

    // The name shown for the creature and the index of its name colour.
    const CString& GetName() const { return m_sName; }

    CItem* m_items[kSlotCount] = {};
    CString m_sName;
    uint8_t m_nColorIndex = 0;
    CGameEffectList m_equipedEffectList;
    CGameEffectList m_timedEffectList;
    // The state flags of the statistics in force (0x800 dead).
    uint32_t m_derivedState = 0;
    uint8_t m_bSelected = 0;
    CSpriteSyncState m_syncState;
    // Set when control of the creature moved between players.
    uint8_t m_bControlChange = 0;
    int32_t m_nInDialog = 0;
    int32_t m_nDialogPartner = -1;

    // The statistics in force: the current block, or the previous one
    // while a statistics pass rebuilds the current one.
    CEffectiveStats& GetActiveStats() { return m_bUseCurrentStats ? m_derivedStats : m_previousStats; }
    CEffectiveStats m_derivedStats;
    CEffectiveStats m_previousStats;
    uint8_t m_bUseCurrentStats = 1;
    // The creature-file flag word; bits 0x8, 0x10, 0x20, 0x40, 0x80 and
    // 0x100 name the former class of a dual-classed creature.
    uint32_t m_creatureFlags = 0;

    // The kit value; for a kit of a KitList row (bit 0x4000 and a row
    // number) the row's own kit value.
    int32_t GetKit() const;
    // The kit of the creature file (0x4000: no kit).
    uint32_t m_baseKit = 0x4000;
    // Current hit points of the base statistics.
    int16_t m_nHitPoints = 0;
    // The current saving-throw roll against breath (1-20).
    uint8_t m_nBreathRoll = 0;
    // The personal-space override and whether it counts.
    uint8_t m_personalSpaceOverride = 0;
    uint8_t m_bPersonalSpaceOverride = 0;
    // Where the creature is headed: the node it walks to while it has a path
    // (and is not held, state bit 0x20), else its position.
    void GetDestination(CPoint& out) const override;
    // The size of its footprint on the search map: the fixed size when the
    // footprint-fixed flag is set, else its animation's personal space.
    int32_t GetFootprintSize() const
    {
        return (m_creatureFlags & kFlagFixedFootprint) ? m_nFixedFootprint : m_nAnimationPersonalSpace;
    }

    static constexpr uint32_t kFlagFixedFootprint = 0x4;
    static constexpr uint32_t kStateHeld = 0x20;
    // The scripted action being run (0 none, 23 walking to a point) and the
    // animation sequence (7 standing, 10 walking).
    int32_t m_nCurrentActionId = 0;
    int16_t m_nSequence = -1;
    // Whether others may push it aside; also the kind of its marks on the
    // search map.
    uint8_t m_bBumpable = 0;
    uint8_t m_nFixedFootprint = 0;
    // The personal space of its animation (until animations exist).
    uint8_t m_nAnimationPersonalSpace = 3;
    // The path being walked: nodes of the search grid, owned.
    int32_t* m_pPath = nullptr;
    int16_t m_nPathNodes = 0;
    int16_t m_nPathIndex = 0;
    // Set when the fog of war must look again at its next viewer move.
    uint8_t m_bForceViewRefresh = 0;

    // Equipment. The off-hand slot, and the slot and ability of the weapon
    // selected for combat.
    static constexpr int kSlotOffHand = 9;
    // The animation object (owned; null until the animations build one),
    // its id and the colour set the equipment parts take.
    CGameAnimationType* m_pAnimation = nullptr;
    uint16_t m_animationId = 0;
    CColorRanges m_colorRanges;
    int32_t m_nSelectedWeaponSlot = 35;
    int32_t m_nSelectedWeaponAbility = 0;
    // Held by the outermost equipping call; set by whatever changes the
    // equipment meanwhile; the statistics must be computed again.
    uint8_t m_bEquipInProgress = 0;
    uint8_t m_bEquipmentChanged = 0;
    uint8_t m_bStatsChanged = 0;
    // Times the statistics were computed again.
    int32_t m_nStatsRefreshes = 0;

    // Whether the selected weapon takes both hands: its header flag 0x2 or
    // 0x80, or, for an item type other than a shield (12), a ranged or
    // launcher ability (type 2 or 4).
    int IsTwoHandedWeaponSelected(uint16_t nItemType) const;
    // A worn slot (below 10): the item's appearance and, unless skipped,
    // its effects; the statistics are marked changed when the equipment
    // changed.
    void EquipSlot(int nSlot, int bSkipEffects);
    void UnequipSlot(int nSlot, int bSkipEffects);
    // Takes the effect over: list 2 the equipped effects, else the timed.
    void AddEffect(CGameEffect* pEffect, int nList, int bNoSave, int bImmediate);
    // Computes the statistics again when they are marked changed.
    void RefreshDerivedStats(int bForce);
    // The caster level for a spell: priest level for priest spells (type
    // 2), mage level otherwise; 1 without a spell or a level.
    int32_t GetCasterLevel(CSpell* pSpell, int bFlag);
    // The base statistics as the creature file holds them, kept byte for
    // byte; the statistics in force are rebuilt from them.
    CCreatureFileBaseStats m_baseStats = {};
    // The record the record screen shows.
    CCreatureStatistics m_statistics;

    // Reads one creature-file image (a resource with bCheckSignature, an
    // embedded copy without); false, with a log line naming szName, when
    // the image is refused. Tables outside the image read empty.
    bool Unmarshal(const void* image, uint32_t size, int facing, const char* szName = "", bool bCheckSignature = false);
    // Inserts a spell into its known list, ordered by name; false for an
    // empty or held name, or a type and level without a list.
    bool AddKnownSpell(const CResRef& name, uint16_t type, uint16_t level);
    CTypedPtrList<CPtrList, CCreatureFileKnownSpell*>* GetKnownSpellList(uint16_t type, uint16_t level);
    CCreatureFileMemorizedSpellLevel* GetMemorizationLevel(uint16_t type, uint16_t level);
    CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>* GetMemorizedSpellList(uint16_t type, uint16_t level);
    // Frees the known and memorised spells and resets every level to 0 slots.
    void ClearSpellData();

    static constexpr uint32_t kFlagHeldItem = 0x10000;
    static constexpr uint32_t kFlagClearHeldItem = 0x20000;
    // Set while the reader runs.
    uint8_t m_bLoading = 0;
    int16_t m_nDirection = 0;
    // EA, GENERAL, RACE, CLASS, SPECIFIC, GENDER, the five special-case
    // bytes and ALIGNMENT, as the file gives them.
    uint8_t m_typeBytes[12] = {};
    char m_scriptName[33] = {};
    CResRef m_dialog;
    CTypedPtrList<CPtrList, CCreatureFileKnownSpell*> m_knownSpellsPriest[7];
    CTypedPtrList<CPtrList, CCreatureFileKnownSpell*> m_knownSpellsMage[9];
    CTypedPtrList<CPtrList, CCreatureFileKnownSpell*> m_knownSpellsInnate;
    CCreatureFileMemorizedSpellLevel m_memorizedSpellsLevelPriest[7] = {};
    CCreatureFileMemorizedSpellLevel m_memorizedSpellsLevelMage[9] = {};
    CCreatureFileMemorizedSpellLevel m_memorizedSpellsLevelInnate = {};
    CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*> m_memorizedSpellsPriest[7];
    CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*> m_memorizedSpellsMage[9];
    CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*> m_memorizedSpellsInnate;

    // Where a creature kept by the game (not in a loaded area) stands: its
    // area and point; it enters that area when the area is loaded.
    CResRef m_savedArea;
    CPoint m_savedPosition{-1, -1};
    // Set when the creature was placed at its start point.
    uint8_t m_bStartPlacement = 0;

    // In an area (CGameSpriteArea.cpp). Leaving deletes a creature that is
    // not global while its delete-on-leave flag is set; the flag is 0 until
    // construction from a file sets it, as the area load does.
    void RemoveFromArea() override;
    // A creature loaded with its area stays (its catch-up on the time that
    // passed comes with the creature update).
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override
    {
        (void)elapsedTicks;
        return 1;
    }
    // The actor record's dialog, script name (with flag 0x08) and the like.
    void ReadActorRecord(const CAreaFileActor& record);
    // Leaves its area, if any, without being deleted and enters this one at
    // the point with the facing.
    void EnterArea(CGameArea* area, const CPoint& point, uint8_t facing);
    // The creature as a creature-file image (malloc'ed; the caller frees
    // it), and as an actor record with that image embedded
    // (CGameSpriteMarshal.cpp).
    bool Marshal(uint8_t** ppImage, uint32_t* pSize);
    void WriteActorRecord(CAreaFileActor& record, uint8_t** ppImage, uint32_t* pSize);
    // The creature resource it was made from ("*" names an embedded copy).
    void SetResRef(const CResRef& name) { m_resRef = name; }
    CResRef m_resRef;
    uint8_t m_bGlobal = 0;
    uint8_t m_bDeleteOnLeave = 0;
    // The actor record's schedule and talk count.
    uint32_t m_nSchedule = 0xFFFFFF;
    uint32_t m_nTalkCount = 0;
    // The creature flag set while it waits to come into an area that was
    // not loaded.
    static constexpr uint32_t kFlagWaitingMove = 0x4000;
};
