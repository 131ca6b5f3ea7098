#pragma once
// A creature. So far what the game state reads and changes of it: its item
// slots, its two effect lists, its state flags, its selection, its
// multiplayer sync state and control-change byte; the creature itself comes
// with the creatures.

#include "pellix/base/CString.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CCreatureStatistics.h"
#include "tarvon/creature/CGameSpriteEquipment.h"
#include "tarvon/creature/CMarker.h"
#include "tarvon/creature/CSpriteSnapshotValues.h"
#include "tarvon/creature/CPendingSpellProjectile.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/ui/CButtonData.h"
#include "tarvon/rules/CAbilityData.h"
#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"

#include <cstdint>
#include <functional>
#include <vector>

class CBlood;
class CGameDialog;
class CVariableHash;
class CVasGame;
class CTarvonEngine;
class CGameContainer;
class CGameEffect;
class CVisualEffect;
class CProjectile;
class CCreatureFileReader;
class CGameSpriteSounds;
class CGameSpriteOverlays;
class CItem;
class CSearchRequest;
class CSpell;
class CProjectile;
class CVidCell;
class CGameTrigger;
class C2DATable;
struct CAreaFileActor;
struct CStringTableEntry;

// What a creature last sent to the other players; a reset sends everything
// again.
class CSpriteSyncState {
public:
    // Empties the copy, so that every value that is not zero goes again;
    // with force every group goes with the next snapshot.
    void Reset(int32_t force)
    {
        const int32_t resets = m_nResets + 1;
        *this = CSpriteSyncState();
        m_nResets = resets;
        m_bSendAll = force != 0 ? 1 : 0;
    }
    int32_t m_nResets = 0;
    // The last snapshot sent, in the snapshot's terms
    // (CMessageSpriteUpdate); m_sent.m_hitPoints is the base current hit
    // points last sent.
    CSpriteSnapshotValues m_sent;
    std::vector<int32_t> m_path;
    int16_t m_nPathIndex = 0;
    std::vector<int32_t> m_icons;
    CString m_area;
    uint8_t m_bSendAll = 0;
};

// Ticks away after which a creature's catch-up is a full rest.
extern uint32_t g_nCatchUpRestTicks;

class CGameSprite : public CGameAIBase {
public:
    // Statistics the creature's own code reads: who controls it (-1 the
    // game) and whether its selection circle is hidden.
    static constexpr int32_t kStatController = 138;
    static constexpr int32_t kStatNoCircle = 169;
    static constexpr int kSlotCount = 39;
    // The slot of a magically created weapon and the effect that makes it.
    static constexpr int kSlotMagicWeapon = 34;
    static constexpr int32_t kOpcodeCreateWeapon = 112;
    static constexpr uint32_t kStateDead = 0x800;

    // The empty creature: every member in its starting state, which the
    // image constructor starts from too (fist selected, no items, a voice
    // text for each of the 100 sound-set entries, its two dialog states).
    CGameSprite() { ConstructEmpty(); }
    // Builds a creature from a creature-file image with the placement
    // values of an area's actor record: an actor value, the expiry time in
    // game ticks (-1 none), two distances, the hours it is active (bit n:
    // hour n) and a point. The last value carries the facing in its low 16
    // bits and, in its high 32 bits, whether to load the scripts. A
    // creature that could not be registered, or whose image was refused,
    // reports it through IsConstructed; Create deletes such a creature.
    CGameSprite(const void* image, uint32_t size, int32_t actorValue, int32_t expiryTime, int16_t distance1,
                int16_t distance2, uint32_t hoursMask, const CPoint& point, uint64_t facingAndScriptFlag,
                const char* szName = "");
    static CGameSprite* Create(const void* image, uint32_t size, int32_t actorValue, int32_t expiryTime,
                               int16_t distance1, int16_t distance2, uint32_t hoursMask, const CPoint& point,
                               uint64_t facingAndScriptFlag, const char* szName = "");
    bool IsConstructed() const { return m_bConstructed; }
    // What both constructors start from (CGameSpriteConstruct.cpp).
    void ConstructEmpty();
    ~CGameSprite() override;

    // 0 when the creature is dead.
    int32_t IsAlive() const { return (m_derivedState & kStateDead) == 0 ? 1 : 0; }
    // Takes the item out of the slot; the creature owned it, so it goes.
    void RemoveItemFromSlot(int slot, int32_t flag);
    // Marks the creature as in a dialog (value) in a mode: 1 its owner, 2
    // its partner.
    void SetInDialog(int32_t value, int32_t mode)
    {
        m_nInDialog = value;
        m_nInDialogMode = mode;
    }
    // Puts the creature into the game's selection, or takes it out.
    void Select();
    void Unselect();

    // Party and selection (CGameSpriteParty.cpp).
    // Whether the player may give orders now: no EA above 30, no state bit
    // 0x80000000 or 0x100000; with flag 0 also not while another machine of
    // a session controls the creature.
    int32_t IsControllable(int32_t flag) const;
    // Sets the AI type and both kept copies (the current type and the
    // start type).
    void SetAITypeAll(const CAIObjectType& type) { SetAITypeAll(type, 1, 1); }
    // The party voice channel (18) while the creature stands in the portrait
    // order, else 19.
    void SetVoiceChannels();
    // Orders each memorised spell list by resource name.
    void SortMemorizedSpells();
    // Every droppable item but the fist (only those with header flag 0x1
    // when onlyFlagged, only slots 15 to 34 when onlyCarried) and the gold
    // go into the ground pile at the creature's feet; -2 when there is no
    // pile (CGameSpriteItemActions.cpp).
    int16_t DropAllItems(int32_t onlyFlagged, int32_t onlyCarried);
    // A paladin or ranger who may fall (creature flag 0x800, not yet fallen)
    // and whose class or kit may fall loses its grace below a reputation of
    // 70 (-1: its own reputation): its abilities come from the fallen
    // table from then on (CGameSpriteCompanion.cpp).
    void CheckFallFromGrace(int16_t reputation);
    static constexpr uint32_t kFlagFallenPaladin = 0x200;
    static constexpr uint32_t kFlagFallenRanger = 0x400;
    static constexpr uint32_t kFlagMayFall = 0x800;
    // How the creature feels about the party's reputation.
    int16_t m_nHappiness = 0;
    // The happiness before the last change, and whether a reaction to that
    // change is still to be decided.
    int16_t m_nPreviousHappiness = 0;
    uint8_t m_bHappinessChanged = 0;
    // Updates until the next item-expiry pass.
    int32_t m_nExpiryCountdown = 0;
    // The action-bar button readied for targets: its kind, two parameters
    // and the spell or item ability it uses.
    struct CPendingButton {
        int16_t m_type = 0;
        int16_t m_param1 = 0;
        int16_t m_param2 = 0;
        CResRef m_res;
    };
    CPendingButton m_pendingButton;
    // The targets handed to the action the player ordered.
    std::vector<CPoint> m_targetPoints;
    std::vector<int32_t> m_targetIds;
    // A released spell or item ability reaches each extra target after the
    // primary one at once: the lists are emptied before the first firing.
    void FireAtExtraTargets(bool atPoint, const std::function<void(const CPoint&)>& atPointFire,
                            const std::function<void(CGameObject*)>& atObjectFire);
    // A player's order: frames the creature holds it, its target (-1 none),
    // whether one was given, and the spell-casting counter (-1 no counting).
    int16_t m_nOrderHold = 0;
    int32_t m_nOrderTarget = -1;
    uint8_t m_bOrderGiven = 0;
    int32_t m_nCastCounter = -1;
    // ToggleMemorizedSpell of the spell of that name.
    void ToggleMemorizedSpell(const CResRef& spell, int32_t flag);
    // The dialog used when it talks to the party.
    CResRef m_interactionDialog;
    // Bit 1: the death time stamp below is kept.
    uint32_t m_nFlagsWord = 0;
    uint32_t m_nDeathTime = 0;
    // The game time, in whole hours, at which character creation accepted
    // the creature.
    uint32_t m_nTimeStamp = 0;
    // Voice channel of the sound set, and the sight data of a viewer of the
    // area's visibility map.
    int32_t m_nVoiceChannel = 19;
    int16_t m_nVisibleDistance = 14 * 32;
    int32_t m_nViewerData = 0;
    // What the selection group's orders read and set (CGameSpriteGroup.cpp).
    // The entry of the creature in the selection list, null when none.
    POSITION m_groupPosition = nullptr;
    // 0 normal, 1 slowed by weight, 2 too heavy to move.
    int16_t m_nEncumbranceState = 0;
    int16_t m_nPlayerOrderCounter = 0;
    // The travel region the player sent it to (-1 none).
    int32_t m_nTravelRegionTarget = -1;
    // Where the creature stood when it joined the area, last started a walk
    // or last set off a region: a trap region it stood in then does not
    // fire for it during that walk.
    CPoint m_lastTriggerPoint{-1, -1};
    // Where the creature stood when an area projectile last reached it: a
    // lingering cloud or trap that waits for newcomers passes over it while
    // it is still within the trigger radius of that point.
    CPoint m_areaEffectPoint{-1, -1};
    // A player's order sets m_bInterruptRequested: at its next chance the
    // creature drops its current action and takes the head of its queue.
    // Where the creature is heading, shown as a marker; the flag is set
    // while the point comes from the group's marker update.
    CPoint m_destinationMarker{-1, -1};
    uint8_t m_bGroupMarker = 0;
    // The follow chain: the release signal, and the leader's paths this
    // follower walks (owned node arrays with their lengths). The lead and
    // append flags of a lead move and the next follower to release are the
    // walking state's m_bShareGroupPath, m_groupPathParameter and
    // m_followTargetId.
    uint8_t m_bFollowSignal = 0;
    CPtrList m_leaderPaths{10};
    CPtrList m_leaderPathLengths{10};
    void AddLeaderPath(const int32_t* path, int32_t nodes);
    void ClearLeaderPaths();
    // A stop order: the path and any pending search are dropped, the queue
    // emptied, nothing is current and the creature stands ready with no
    // destination marker.
    void StopAndStand();
    // Reports a feedback id to the player (tarvon/actions/
    // CGameSpriteFeedback.cpp): a line headed by the creature's name in the
    // message log, here only or on every machine, filtered by the game's
    // "Effect Text Level", and held back while a dialog holds the screen.
    // The last id asked for is kept for the callers' checks.
    void DisplayFeedback(int32_t id, int32_t number = 0, int32_t flag = 0, int32_t roll = 0, int32_t strref = -1,
                         int32_t secondFlag = 0, const CString& text = CString());
    // Shows the reports held back during a dialog, oldest first, once no
    // dialog holds the screen.
    void ReplayHeldFeedback();
    // Logs the text of a string reference under the name of another (-2 to
    // -7: the party member in that slot) on this machine; the text's sound
    // plays at the creature. An empty text shows nothing.
    void DisplayTextRef(int32_t nameRef, int32_t textRef, uint32_t nameColor, uint32_t textColor);
    // The name a line names by reference: -2 to -7 the party member in
    // character slot 0 to 5 (empty when the slot is empty), else the text.
    static CString NameOfReference(int32_t nameRef);
    int32_t m_nLastFeedback = -1;
    struct CFeedbackEntry {
        uint16_t m_id = 0;
        int32_t m_number = 0;
        int32_t m_flag = 0;
        int32_t m_roll = 0;
        int32_t m_strref = -1;
        int32_t m_secondFlag = 0;
        CString m_text;
    };
    // Owns its entries.
    struct CFeedbackList : CTypedPtrList<CPtrList, CFeedbackEntry*> {
        CFeedbackList() : CTypedPtrList<CPtrList, CFeedbackEntry*>(10) {}
        ~CFeedbackList() { DeleteAll(); }
        void DeleteAll()
        {
            while (!IsEmpty())
                delete RemoveHead();
        }
    };
    CFeedbackList m_pendingFeedback;
    // The slowed and too-heavy reports: shown once per action unless forced,
    // then not again before their count-down has run out.
    int32_t m_nFeedbackDelay1 = 0;
    int32_t m_nFeedbackDelay2 = 0;
    uint8_t m_bFeedbackShown1 = 0;
    uint8_t m_bFeedbackShown2 = 0;
    // The voice keeps the last category it was asked for and a count.
    int32_t m_nLastSoundCategory = -1;
    int32_t m_nSoundRequests = 0;

    // The name shown for the creature and the index of its name colour.
    const CString& GetName() const { return m_sName; }
    // The biography text's string reference, one of the voice entries.
    static constexpr int kBiographyEntry = 74;
    uint32_t GetBiographyStrRef() const { return m_baseStats.m_speech[kBiographyEntry]; }
    void SetBiographyStrRef(uint32_t strref) { m_baseStats.m_speech[kBiographyEntry] = strref; }
    // Rebuilds the menus' table characters[id] from the creature's state
    // (tarvon/bindings/CharacterTableExport.cpp); the menu scripts make the
    // global characters.
    void UpdateLuaCharacterTable();
    // Sets a colour location (1 and 2 clothing, 3 skin, 6 hair) to the n-th
    // entry of its choice list (n clamped to the list), shows it at once
    // unless an effect overrides the location, tells the other players and
    // rewrites colors of characters[id]; a location without a list is left
    // alone (tarvon/bindings/CharacterColorChoice.cpp).
    void SetColorChoice(int32_t location, int32_t n);

    CItem* m_items[kSlotCount] = {};
    CString m_sName;
    uint8_t m_nColorIndex = 0;
    CGameEffectList m_equipedEffectList;
    CGameEffectList m_timedEffectList;
    // The state flags of the statistics in force (0x800 dead).
    uint32_t m_derivedState = 0;
    uint8_t m_bSelected = 0;
    // Set when control of the creature moved between players.
    uint8_t m_bControlChange = 0;
    int32_t m_nInDialog = 0;

    // The statistics in force: the current block, or the previous one
    // while a statistics pass rebuilds the current one.
    CEffectiveStats& GetActiveStats() { return m_bUseCurrentStats ? m_derivedStats : m_previousStats; }
    const CEffectiveStats& GetActiveStats() const { return m_bUseCurrentStats ? m_derivedStats : m_previousStats; }
    // Whether no effect has taken the action-bar button of this number away
    // (5: talk), read for the creature's own bar and for a group leader's.
    bool MayUseActionButton(int button) const
    {
        return button < 0 || button >= CEffectiveStats::kDisableButtonCount ||
               GetActiveStats().m_disableButton[button] == 0;
    }
    CEffectiveStats m_derivedStats;
    CEffectiveStats m_previousStats;
    uint8_t m_bUseCurrentStats = 1;
    // The creature-file flag word; bits 0x8, 0x10, 0x20, 0x40, 0x80 and
    // 0x100 name the former class of a dual-classed creature.
    uint32_t m_creatureFlags = 0;
    // Made by character creation (a created or default party member).
    static constexpr uint32_t kFlagCreatedCharacter = 0x800;
    // Set on a character brought into a new party from outside the game
    // (a default party member, an imported character).
    uint8_t m_bImported = 0;

    // The kit value; for a kit of a KitList row (bit 0x4000 and a row
    // number) the row's kit value (CGameSpriteQueries.cpp), and the row's
    // table value without the row bit.
    int32_t GetKit() const;
    int32_t GetKitTableValue() const;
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
    // footprint-fixed flag is set, else an effect's personal-space override,
    // else its animation's personal space.
    int32_t GetFootprintSize() const
    {
        if (m_creatureFlags & kFlagFixedFootprint)
            return m_nFixedFootprint;
        if (m_bPersonalSpaceOverride)
            return m_personalSpaceOverride;
        return m_pAnimation != nullptr ? m_pAnimation->GetPersonalSpace() : m_nAnimationPersonalSpace;
    }

    static constexpr uint32_t kFlagFixedFootprint = 0x4;
    static constexpr uint32_t kStateHeld = 0x20;
    // The action id announced to every machine (only the dialog kinds; the
    // action being run is m_curAction) and the animation sequence (7
    // standing, 10 walking).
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
    // What a snapshot of the creature reads besides its statistics, kept
    // beside its sequence and path: a snapshot of every creature is built
    // on every pass, and each cache line it touches counts.
    CSpriteSyncState m_syncState;
    // The animation object (owned; null until the animations build one).
    CGameAnimationType* m_pAnimation = nullptr;
    // Active in the current hour, and the two further activity flags.
    uint8_t m_bActiveNow = 1;
    uint8_t m_bActive = 1;
    uint8_t m_bActiveAI = 1;
    // The constitution hit-point bonus last applied, and whether it is
    // still to be applied.
    int32_t m_nConstitutionBonus = 0;
    uint8_t m_bConstitutionBonusPending = 1;
    CPoint m_destination{-1, -1};
    // Set while its morale has broken: clicks do not select it.
    uint8_t m_bMoraleFailure = 0;
    // The next periodic sprite update carries the full state.
    int32_t m_bSendFullUpdate = 0;

    // A new creature made from this one's image (CGameSpriteCopy.cpp):
    // flag 0x800, script slot 7 and the dialog cleared; without bKeepItems
    // no gold and only the items that may be copied (item flag 0x4, not yet
    // a copy's, 0x8); with bMarkItems each kept item but the fist is marked
    // 0x8. The placement goes to the constructor. Null when it cannot be
    // built.
    CGameSprite* CreateCopy(int32_t bKeepItems, int32_t bMarkItems, uint64_t placement);
    uint8_t m_bIsCopy = 0;
    // Gory deaths (CGameSpriteChunks.cpp): kinds 0 and 1 burst into 10 to
    // 25 chunks, 2 into seven body parts, 3 only changes the body; outside
    // an area only the height and the chunk colour change.
    void ExplodeIntoChunks(int32_t kind);
    // Posts a visual effect on the creature itself.
    void PlayVisualEffectOnSelf(const CResRef& name);
    // The blood colour number, and the chunk colour and flag of a burst.
    uint8_t m_nBloodColor = 47;
    // Set when the creature's own blood colour overrides its animation's.
    uint8_t m_bBloodColorKept = 0;
    uint8_t m_nChunkColor = 0;
    uint8_t m_bChunked = 0;

    // Equipment. The off-hand slot, and the slot and ability of the weapon
    // selected for combat.
    static constexpr int kSlotOffHand = 9;
    static constexpr int kSlotFist = 10;
    static constexpr int kSlotFirstQuiver = 11;
    static constexpr int kSlotLastQuiver = 14;
    static constexpr int kSlotFirstWeapon = 35;
    static constexpr uint8_t kAbilityTypeLauncher = 4;
    // The item that fires the selected ammunition and its slot; null (slot
    // -1) when no quiver slot is selected or no weapon slot holds one.
    CItem* GetLauncher(int32_t& slot);
    // The launcher that fires an ammunition ability (ranged, launcher kind
    // 1 to 3): the first weapon slot holding an item of the kind's type.
    CItem* GetLauncherFor(const uint8_t* ability, int32_t& slot);
    // Whether an ammunition ability can be fired: by the given launcher, or
    // without one by any launcher of its kind in the weapon slots.
    bool CanUseAmmoAbility(const uint8_t* ability, CItem* launcher);
    static constexpr uint8_t kAbilityTypeRanged = 2;

    // Quick buttons (CGameSpriteQuickButtons.cpp): weapons, spells and items
    // the player put on the action bar.
    static constexpr int kQuickWeapons = 4;
    static constexpr int kQuickSpells = 3;
    static constexpr int kQuickItems = 3;
    CButtonData m_quickWeapons[kQuickWeapons];
    CButtonData m_quickSpells[kQuickSpells];
    CButtonData m_quickItems[kQuickItems];
    // The party portrait's highlight while the inventory holds an item:
    // whether it shows, and its colour.
    uint8_t m_bPortraitHighlight = 0;
    uint32_t m_nPortraitHighlightColor = 0;
    // The buttons of an item's abilities of one location (1 weapon, 3
    // item), all (-1) or one ability; null when there are none. The caller
    // owns the list (FreeButtonList).
    CGameButtonList* GetItemAbilityButtons(int32_t slot, int32_t location, int32_t ability);
    // The button of one ability of an item in a slot.
    void FillItemAbilityButton(CItem& item, int32_t slot, int32_t ability, CButtonData& button);
    // How many weapon slots the class and kit give quick-weapon buttons.
    int16_t GetQuickWeaponCount() const;
    // Fills the quick weapons and items from the equipment.
    void RebuildQuickButtons();
    // The bar's lists: 2 castable spells, 3 usable item abilities, 4 innate
    // abilities (a new list, possibly empty; the caller frees it). With
    // bFirstOnly the list ends at its first button.
    CGameButtonList* GetSpellButtonList(int32_t kind, int32_t bFirstOnly);
    // A copy of the buttons a secondary-cast effect offers.
    CGameButtonList* GetSecondaryCastButtons();
    // Quick buttons: inventory button 1..4 rebuilds quick weapon n-1, 5..7
    // quick item n-5.
    void SetQuickSlot(int32_t n);
    void GetQuickWeaponButton(int32_t n, CButtonData& out);
    // The button of the last weapon chosen; "NOICON" without one.
    void GetChosenWeaponButton(CButtonData& out);
    void RefreshQuickItemName(int32_t n);
    // The player's clicks on the bar: switching weapons, readying a quick
    // spell or item, a list entry or a special action. bNoImmediate keeps a
    // button that needs no target from acting at once.
    void SelectQuickWeapon(int32_t n);
    void SelectQuickSpell(int32_t n, int32_t bNoImmediate);
    void SelectQuickItem(int32_t n, int32_t bNoImmediate);
    void SelectItemButton(const CButtonData& button, int32_t bNoImmediate);
    void SelectSpellButton(const CButtonData& button, int32_t bNoImmediate);
    void SelectSpecialButton(const CButtonData& button, int32_t bNoImmediate);
    // Starts the target pick of m_currentButton: 1 when a pick started or
    // there is nothing to do, 0 when the button acts at once.
    int32_t PrepareButtonTarget();
    // With "Show AOE": the area the button's projectile would cover.
    void ShowButtonArea(const CButtonData& button);
    uint16_t GetButtonProjectile(const CButtonData& button, int32_t level);
    // Uses an item's ability on the creature itself, by its features'
    // target kinds; nothing unless the slot holds that item and ability.
    void UseItemAbility(const CResRef& name, int32_t slot, int32_t ability);
    // Uses (restore 0) or gives back (1) one memorised copy of the spell.
    void ToggleMemorizedSpell(CSpell& spell, int32_t bRestore);
    // The target pick of m_currentButton (its kind and mode in the game's
    // targeting record), and the order a button gives the creature itself.
    void StartButtonPick(int16_t kind, int16_t mode);
    void QueueButtonAction(const CAIAction& action);
    // The button being used, and the last weapon choice.
    CButtonData m_currentButton;
    uint8_t m_chosenWeaponSlot = 10;
    uint8_t m_chosenWeaponAbility = 0;
    // The default weapon of a class-20 creature, chosen by its level.
    void SetClassFist();
    static constexpr uint8_t kClassFistByLevel = 20;

    // Script variables of this creature (LOCALS); owned.
    CVariableHash* m_pLocalVariables = nullptr;
    // The creature's two dialog states: its own dialog and the dialog of
    // an interaction (owned). The world screen may point at either while
    // it shows them, so a creature that goes hands the screen its own.
    CGameDialog* m_pDialogStates[2] = {};
    // The cached state of the creature's own dialog and of its interaction
    // dialog for that name: loaded (the creature speaking to itself) only
    // when it holds another name, and reset at each use
    // (CGameSpriteDialogStates.cpp).
    CGameDialog* GetDialogState(const CResRef& name);
    CGameDialog* GetInteractionDialogState(const CResRef& name);
    void ReleaseWorldDialog();
    // The animation's id; the colour set the equipment parts take: the
    // creature's seven colour bytes.
    uint16_t m_animationId = 0;
    CEquipColors GetEquipColors() const
    {
        CEquipColors colors;
        for (int i = 0; i < 7; ++i)
            colors.m_values[i] = m_baseStats.m_colors[i];
        return colors;
    }
    int32_t m_nSelectedWeaponSlot = 10;
    int32_t m_nSelectedWeaponAbility = 0;
    // The button of the weapon in use.
    CButtonData m_selectedWeaponButton;
    // The item a use-item action in progress names (not owned; null none).
    CItem* m_pUseItemActionItem = nullptr;
    // Weapon slots usable by class and kit.
    int32_t GetWeaponSlotCount() const;
    // Whether a learn-spell effect (opcode 147) of a scroll teaches the
    // creature something it may learn now.
    int32_t CanLearnSpell(CGameEffect* pEffect);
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
    // Unequips and deletes every bag (item type 36); a bag that was the
    // selected weapon leaves the fist selected (CGameSpriteBags.cpp).
    void RemoveItemsOfType36();
    // Takes the effect over when it passes the creature's target checks
    // against its rolls (with bForce, a refused one too, after sending its
    // hit triggers and text): list 2 the equipped effects, else the timed
    // (CGameSpriteEffectIntake.cpp). An immediate effect acts at the next
    // statistics pass; on the dead it acts at once. While the clock is
    // stopped an immediate effect runs that pass before returning.
    void AddEffect(CGameEffect* pEffect, int nList, int bForce, int bImmediate);
    // The pass an immediate effect asks for, run only while the clock is
    // stopped (the per-tick update runs it otherwise).
    void RefreshStatsWhilePaused();
    // Runs an effect's timing now with the statistics in force made the
    // newest; true when it finished.
    bool RunTimingAtOnce(CGameEffect* pEffect);
    // Computes the statistics again when they are marked changed.
    // The derived-statistics pass (CGameSpriteDerivedStats.cpp): the
    // periodic work of a round and, when anything asked for it, the rebuild
    // of m_derivedStats with the creature brought in line. Gives the last
    // rebuild's result, 1 when the call came from inside a running pass
    // (counted as one more round), 0 when another machine runs this one.
    int32_t RefreshDerivedStats(int32_t flag);
    // Casting support (tarvon/actions/CGameSpriteCasting.cpp). The caster
    // level for a spell, at least 1: the arcane level for wizard spells
    // (with bFlag, a wild kit's "LVLModWM" adjustment by this round's roll,
    // never below the spell level's minimum), the divine level for priest
    // spells, the effective level for the rest; 1 without a spell.
    int32_t GetCasterLevel(CSpell* pSpell, int bFlag);
    // Whether the point lies within the range of the spell's ability for
    // this caster's level (two cells more than the ability's range).
    bool IsInSpellRange(CSpell& spell, const CPoint& point);
    // The start of a cast: the voice by casting speed and gender, the glow
    // of the casting graphic, and the spell's casting features.
    void PlayCastingSound(CSpell& spell, const uint8_t* ability, const CPoint& point);
    // Spends one available memorised copy of the spell (a sorcerer or a
    // shaman a copy of every spell of its level): -1, or -2 without one.
    int16_t UseUpMemorizedSpell(const CResRef& name);
    // Set on the first step of a timed cast; a new current action clears it.
    int32_t m_bCastingStarted = 0;
    // The creature's own casts over several steps (31 and 191 at an
    // object, 95 and 192 at a point; CGameSpriteCastSpell.cpp): approach,
    // turn, conjure on the casting counter, roll and release.
    int16_t CastSpellAtObject(CGameObject* target);
    int16_t CastSpellAtPoint();
    int16_t CastSpellSteps(CGameObject* target, bool atPoint);
    // A new action releases the spell in hand.
    void ReleaseSpellInHand();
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
    // Rebuilds statistics from the base statistics and the memorisation
    // records (arcane levels 1 to 9, divine 1 to 7).
    void SetStatsFromBase(CEffectiveStats& stats) const;
    CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>* GetMemorizedSpellList(uint16_t type, uint16_t level);
    // Frees the known and memorised spells and resets every level to 0 slots.
    void ClearSpellData();
    // Whether the creature has a memorisation record for the type and level
    // (one read from its file or given slots); others are not written back.
    bool HasMemorizationLevel(uint16_t type, uint16_t level) const;
    void SetMemorizationLevelPresent(uint16_t type, uint16_t level);
    uint32_t m_memorizationPresent = 0;

    static constexpr uint32_t kFlagHeldItem = 0x10000;
    static constexpr uint32_t kFlagClearHeldItem = 0x20000;
    // Set while the reader runs.
    uint8_t m_bLoading = 0;
    // Set while the character-creation screen works on the creature: effects
    // that rebuild its levels wait until it is done.
    uint8_t m_bInCharacterCreation = 0;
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

    // Construction and re-loading.
    static constexpr uint32_t kStatePetrified = 0x40;
    static constexpr uint32_t kStateFrozen = 0x80;
    static constexpr uint32_t kStateSleeping = 0x1;
    static constexpr uint32_t kStateSilenced = 0x1000;
    static constexpr uint32_t kStateDarkened = 0x200;
    static constexpr int kVoiceEntries = 100;
    // Frees the spells, the effects and, with the flag, the equipment, and
    // zeroes the base statistics.
    void ClearBaseData(int bReleaseEquipment);
    void LoadScripts();
    void LoadName();
    void LoadVoiceStrings();
    void SetSequenceFromState();
    void SetMemorizationSlotsPriest(uint16_t level, uint16_t count);
    void SetMemorizationSlotsMage(uint16_t level, uint16_t count);
    void SetMemorizationSlotsInnate(uint16_t level, uint16_t count);
    // Re-initialises a live creature from another image (a new form): its
    // animation stays, and it reads no spells, items or effects.
    bool LoadFromCreatureData(const void* image, uint32_t size);
    // Installs the identity; the flags ask for the live and start copies.
    virtual void SetAITypeAll(const CAIObjectType& type, int32_t bLive, int32_t bStart);
    // Selects a weapon slot and ability; the launcher and feedback come
    // with the creature actions.
    void SetSelectedWeapon(int32_t slot, int32_t ability)
    {
        m_nSelectedWeaponSlot = slot;
        m_nSelectedWeaponAbility = ability;
    }
    // The voice entry cached at an index (categories 12 and 21), or null.
    const CStringTableEntry* GetVoiceString(int index) const;

    // The identity from the file's type bytes and script name; a dead
    // creature's type and start type read GENERAL 3.
    void InstallTypeFromHeader(const CCreatureFileHeader& header);
    // The constitution hit-point bonus of the classes and levels, applied
    // by its change since last time; a creature without hit points and
    // not a statue comes out dead.
    void ApplyConstitutionHitPoints();
    // A creature whose large portrait differs from the leader's only in
    // its last character shows the leader's replacement portrait.
    void ReplacePortrait();
    // Nightmare mode: the creature qualifies by its EA and experience
    // value; the boost is applied or taken back once, by its marker.
    bool QualifiesForNightmare() const;
    void ApplyNightmareBoost();
    void RemoveNightmareBoost();
    // A script's change of one base statistic by its number (1..69): mode
    // 1 adds, any other stores; the value is cut to the field's width.
    // -1 after the change (the statistics are refreshed at once), -2 for a
    // number without a field.
    int32_t ChangeBaseStat(int32_t stat, int32_t value, int32_t mode);

    // The item a file handed over in a session; owned.
    CItem* m_pHeldItem = nullptr;

    // Per-frame state: the refresh request and path-update flags, the
    // seen flag (the seen timer is
    // m_subclassCounter), the hit marker's blink colour, the damage-taken
    // flag, the escape flag, the drop (height below 0: in the air) and the
    // posture requests.
    uint8_t m_bRefreshRequested = 0;
    uint8_t m_bPathUpdate = 0;
    uint8_t m_bSeen = 0;
    uint32_t m_hitMarkerColor = 0;
    uint8_t m_bDamageTaken = 0;
    uint8_t m_bEscaping = 0;
    // Crossing to another area. Until creatures cross between areas by
    // themselves, each way of going records where the creature is bound:
    // at once (MoveToArea), through travel (TravelToArea; an empty area
    // name is no destination) or after a creature it follows
    // (LeaveForArea).
    struct CAreaMove {
        enum Kind : uint8_t { kNone, kMove, kTravel, kLeave };
        uint8_t m_kind = kNone;
        CString m_area;
        CPoint m_point{0, 0};
        int16_t m_facing = 0;
        CString m_entrance;
        int32_t m_param = 0;
    };
    CAreaMove m_areaMove;
    // Moving to another area (CGameSpriteAreaTravel.cpp): a global creature
    // sends its move to the game; one in no area comes in when its file
    // flag or the caller allows; one in the named area jumps; the others
    // leave their area and come in at once when the area is loaded and no
    // delay is asked, else wait in the game's delayed or pending list.
    // Always -1 (done).
    int32_t MoveToArea(const CString& area, const CPoint& point, int16_t facing, int32_t delay, int32_t bAnyway,
                       const CPoint& origin);
    // Enters a loaded area at the open cell nearest the point (unless
    // statistic 75 keeps the point's cell), in the back list when a dead
    // body lies down, facing as asked; the script name joins the area's
    // name table and the entry point becomes the home position.
    void MoveIntoArea(CGameArea* area, const CPoint& point, uint8_t facing);
    // Through a travel region to its destination's entrance: -1 done, -2
    // when the entrance cannot be found.
    int32_t TravelThroughRegion(CGameTrigger* region, int32_t delay);
    // An action step: walks into the named region of the area and travels
    // through it; -2 when there is no such region.
    int32_t GoThroughRegion(const CString& regionName);
    // Follows the party through the named region after the time a walk
    // there would take; -2 without the region or a body that walks.
    int32_t FollowThroughRegion(const CString& regionName);
    // The named travel region of the creature's area nearest to it,
    // remembered in m_travelRegionId; null when there is none.
    CGameTrigger* FindTravelRegion(const CString& regionName);
    // Leaves the area for another without being deleted on the way.
    void LeaveAreaForMove();
    // Where the creature entered its area; the region last found by name.
    CPoint m_homePosition{-1, -1};
    int32_t m_travelRegionId = -1;
    // One step of travelling to a point of another area, loading it when it
    // is not in memory (step results: -1 moved, 0 waiting for the session,
    // -2 failed; within the creature's own area a jump to the point). The
    // party leader's familiars are sent after it. In a session a vote asks
    // the host first unless noVote is set.
    int32_t TravelToArea(const CString& area, const CPoint& point, int16_t facing, const CString& picture,
                         int32_t noVote);
    // Set while the host of a session carries out the area transition this
    // creature asked for; cleared once the destination is here.
    int32_t m_bTravelPending = 0;
    // Actions 110 and 350: travel to a named area and point, or to the
    // point the "Entries" table gives, shifted to the creature's place in
    // the formation.
    int16_t TravelToNamedArea();
    int16_t TravelToTableEntrance();
    // Actions 91 and 93 (CGameSpriteTravelRegion.cpp): the party, standing
    // together near the action's point, opens the world map; or, having
    // reached a travel region, moves to its destination's entrance in
    // formation (the whole party and every familiar when the region asks
    // for a gathering, else those the region click sent there).
    int16_t OpenWorldMap();
    int16_t UseTravelRegion();
    // Scripted movements (CGameSpriteScriptedMotion.cpp): action 100 queues
    // a drawn curve or line from the creature's facing and itself again;
    // 107 a walk by the action's point in search cells; 229 turns toward
    // the target (-2 without one).
    int16_t RandomScriptedMotion();
    int16_t MoveToOffset();
    int16_t FaceObject(CGameObject* target);
    // Actions 108, 176, 276 and 277 (CGameSpriteEscapeArea.cpp): walks out
    // of the player's view (277 to its target, 108 and 176 through a near
    // travel region) and leaves; LeaveAreaNow goes on to the area the
    // action names, or out of the game.
    int16_t EscapeArea(CGameObject* target);
    int16_t LeaveAreaNow();
    // Actions 194 and 219, 270 and 285, 409 and 147
    // (CGameSpriteReplaceActions.cpp): a creature of the named file takes
    // this one's place (194 with spell-hit visuals); the look of the target
    // is taken (its shown or its base animation); the party script of the
    // "PARTYAI" table is set; a memorised spell is used up.
    int16_t ReplaceWithCreature();
    int16_t CopyAppearance(CGameSprite* target);
    int16_t SetPartyAIScript();
    int16_t ForgetMemorizedSpell();
    // Actions 110 and 350 end the party's gathering in the start area
    // "AR4000" once a member travels anywhere else from there.
    void EndStartAreaGathering(const CString& destination);
    // Scrolls the view, on every machine, towards a point of this
    // creature's area that is to come to the middle of the view.
    void ScrollViewToCentre(const CPoint& point);
    void LeaveForArea(const CString& area);
    int32_t m_nFallSpeed = 0;
    int32_t m_nBounces = 3;
    int32_t m_nStandUpRequests = 0;
    int32_t m_nLieDownRequests = 0;

    // Voice (CGameSpriteVoice.cpp). A category of the sound set plays by
    // its rule on the voice; entries are counted up to the first unusable
    // one. Categories outside 0..49 and indexes outside 0..99 do nothing.
    bool CanSpeak(bool bAllowDeath, int32_t& out) const;
    void PlaySound(int32_t category, int32_t bShowText, int32_t bTalkTime, int32_t bForce);
    int32_t GetVoiceSoundIndex(int32_t category, int32_t& start) const;
    int32_t CountVoiceEntries(int32_t start, int32_t count) const;
    int32_t GetVoiceChannel() const;
    void PlayVerbalConstant(int32_t index, int32_t bFloatingText);
    // Frames the entry's line takes at the "Maximum Frame Rate".
    int32_t GetVoiceLineDuration(int32_t index);
    // The entry a category would play, advancing the same counters
    // (CGameSpriteVoiceChoice.cpp).
    uint8_t ChooseVoiceEntry(int32_t category);
    // The text and sound of an entry (from the cache of greetings when
    // asked), the custom sound-set name applied; false outside the set.
    bool FetchVoiceEntry(int32_t index, bool bFromCache, CStringTableEntry& entry, bool& bPlainName) const;
    // Plays the entry's sound on the voice unless it plays already; false
    // when the entry has no sound.
    bool StartVoice(const CStringTableEntry& entry, int32_t channel, CGameArea* area, bool bAtPosition,
                    bool bTalkTime);
    void ShowVoiceText(const CString& text);
    // Text over the creature's head: its duration and fade in ticks.
    void ShowFloatingText(const CString& text);
    void ShowFloatingText(const CString& text, int32_t duration, uint16_t fade);
    CString m_customSoundSet;
    uint8_t m_bAllowDialogInterrupt = 1;
    int16_t m_nSelectionSoundIndex = 0;
    int16_t m_nSelectionCount = 0;
    int16_t m_nCategory23Index = 0;
    int16_t m_nCommandSoundIndex = 0;
    int16_t m_nHurtCooldown = 0;
    uint8_t m_bJustSelected = 0;
    int32_t m_nTalkTicks = 0;

    // Posture, sight and upkeep (CGameSpritePosture.cpp,
    // CGameSpriteEffectUpkeep.cpp). The posture operations give 1 when they
    // acted or the animation cannot lie down, 0 when they only counted a
    // request (no list position yet) or the creature already stands or
    // lies where asked.
    int32_t ReleaseGroundPosition();
    int32_t TakeGroundPosition();
    // Carries out one waiting stand-up and one lie-down request once the
    // creature is listed, as its per-tick logic does each tick.
    void CarryOutPostureRequests();
    bool HasInfravision() const;
    bool IsInterruptible() const;
    void StrikeByLightning();
    void UpdateEffectAnimations();
    void UpdateSprayGrid();
    CGameSpriteOverlays& Overlays();
    // The protective effects share one looping sound: the first whose turn
    // finds it idle starts its own.
    void KeepEffectSound(const char* name);
    CGameSpriteOverlays* m_pOverlays = nullptr;
    uint8_t m_bGreasePool = 0;
    uint8_t m_bSanctuary = 0;
    uint8_t m_bMinorGlobe = 0;
    uint8_t m_bShieldGlobe = 0;
    uint8_t m_bEntangle = 0;
    uint8_t m_bWebHold = 0;
    // The circle others hold while they target the creature, and the circle
    // at its walk's destination; both recoloured every update. The portrait
    // keeps the speaking highlight for a few updates after the voice ends.
    CMarker m_targetMarker;
    CMarker m_destinationCircle{0, 1};
    uint8_t m_nPortraitRefreshes = 0;
    // Unselectable for a time: the countdown (ticks) and its exception bits
    // (1 scripts still run, 2 silent, 4 the circle keeps its colour).
    int32_t m_nUnselectableCountdown = 0;
    uint32_t m_unselectableFlags = 0;
    // Blood sprays thrown by the body, stepped by the update until each
    // is spent.
    CTypedPtrList<CPtrList, CBlood*> m_lstBlood;
    // Variant 7 throws a spray from half the body's height; the others are
    // damage visuals.
    // The direction (0-15) the blow came from, and the blood's variant.
    void PlayBlood(int32_t direction, int32_t variant);
    // Starts the damage or death visual shown over the body: kind 0 blood
    // (the variant names the cell), 1 and 3 fire, 2 shock, 4 only a visual
    // the damage table names; the variant spreads fire and shock sprays,
    // extra frames lengthen the run (CGameSpriteDamageVisual.cpp).
    void PlayDamageVisual(int32_t kind, int32_t variant, int32_t extraFrames);

    // Per-frame update state (CGameSpriteUpdate.cpp): control last seen,
    // the paused-world seen check, the pending-projectile and action-bar
    // timers, the hover and infravision-counted flags, the party count last
    // seen, the escape announcement, and the sync of hit points.
    uint8_t m_bPausedSeenCheckDone = 0;
    int32_t m_nProjectileTimer = 0;
    int32_t m_nButtonRefreshCountdown = 0;
    int32_t m_nTrackingTime = 0;
    uint8_t m_bHovered = 0;
    uint8_t m_bInfravisionCounted = 0;
    uint8_t m_nLastPartyCount = 255;
    uint8_t m_bEscapeAnnounced = 0;
    uint8_t m_bSyncWanted = 0;
    uint8_t m_bSyncSecondRequest = 0;
    int32_t m_nSyncTicks = 0;
    // Waiting for a dialog: counter and switch.
    int32_t m_nDialogWait = 0;
    uint8_t m_bDialogWaitEnabled = 0;
    bool WaitsForDialog() const;
    // The update's own posture requests.
    uint8_t m_bStandUpRequest = 0;
    uint8_t m_bLieDownRequest = 0;
    // Walking backwards through a half turn on a short path.
    uint8_t m_bWalkBackwards = 0;
    void SendSpriteUpdate();
    // A dead body whose twitching ended: a party member other than the
    // leader leaves the area, a creature flagged 0x2 goes for good; false
    // when the creature may be gone.
    bool RemoveDeadBody();
    // Out of the area's bookkeeping while inactive (markers, cell mark,
    // footprint), and back in by its list type.
    void LeaveAreaBookkeeping();
    void JoinAreaBookkeeping();
    // Ends an escape from the area: actions cleared, the announcement
    // taken back, and a global creature's area forgotten.
    void EndEscape();
    // Rebuilds the action bar when this creature alone is selected and the
    // bar shows the state given (255: any but the list states).
    void RefreshButtonArray(int32_t which);

    bool m_bConstructed = false;
    // Random values drawn once per creature: five 1 to 20, two 0 to 99 and
    // two 0 to 19.
    uint8_t m_randomRolls20[5] = {};
    uint8_t m_randomRolls100[2] = {};
    uint8_t m_randomRolls19[2] = {};
    // The placement values of the actor record.
    int32_t m_actorValue = 0;
    int32_t m_expiryTime = -1;
    int16_t m_distance1 = 0;
    int16_t m_distance2 = 0;
    uint32_t m_hoursMask = 0xFFFFFF;
    // With bFull, the creature's identity, scripts, items and spells; then,
    // either way, its colours and the average above: white lines in the
    // world screen's message box, the text after the first
    // (CGameSpriteDebug.cpp).
    void DebugDump(const CString& text, int32_t bFull) override;
    CPoint m_placementPoint{-1, -1};
    uint32_t m_creationTime = 0;
    // Frames advance only while set.
    uint8_t m_bAnimate = 0;
    // Controlled on this machine.
    uint8_t m_bLocal = 1;
    int32_t m_lastTargetId = -1;
    int32_t m_targetId = -1;
    int32_t m_nActionCounter = 0;
    int32_t m_nSavedWeaponSlot = 10;
    int32_t m_nSavedWeaponAbility = 0;
    CEffectiveStats m_bonusStats;
    // The area the creature is in or was last in.
    CResRef m_areaName;
    // Sound-set texts of categories 12 and 21 (kVoiceEntries; null until
    // construction allocates them).
    CStringTableEntry* m_pVoiceStrings = nullptr;

    // Animation sequences.
    static constexpr int16_t kSeqAttack = 0;
    static constexpr int16_t kSeqDamage = 4;
    static constexpr int16_t kSeqDie = 5;
    static constexpr int16_t kSeqHeadTurn = 6;
    static constexpr int16_t kSeqReady = 7;
    static constexpr int16_t kSeqShoot = 8;
    static constexpr int16_t kSeqTwitch = 9;
    static constexpr int16_t kSeqWalk = 10;
    static constexpr int16_t kSeqSlash = 11;
    static constexpr int16_t kSeqBackslash = 12;
    static constexpr int16_t kSeqJab = 13;
    static constexpr int16_t kSeqSleep = 16;
    // The one way the sequence changes: statues keep theirs, an attack
    // picks its swing from the weapon in hand, the sounds follow.
    void SetSequence(int16_t sequence);
    // An attack sequence asked for by another machine, fitted to the weapon
    // in hand: 0 (swing) and 8 (shoot) by whether the selected ability is
    // ranged, 7 (ready) without one; others unchanged.
    uint8_t AdjustAttackSequence(uint8_t sequence) const;
    // Whether armour and sequence sounds may play, and the priority of a
    // sound played at the creature.
    bool IsSoundGateOpen() const;
    int32_t GetSoundPriority() const;
    CGameSpriteSounds& Sounds();
    // Binds the creature's sounds to its area: footsteps and the sequence
    // sound on channel 18 for a party member, else 19; armour on 20; the
    // death sound on 15.
    void SetSoundChannels();
    // The channel of its voice and body sounds: party slot + 7, else 13.
    int32_t GetSoundChannel() const;
    // Battle cry and selection sound wanted from the animation's lists 17
    // and 18; the animation clears each once its sound has started.
    int32_t m_bBattleCryRequest = 0;
    int32_t m_bSelectionSoundRequest = 0;
    int16_t m_nRequestedSequence = -1;
    int16_t m_nTargetDirection = 0;
    uint8_t m_bHitMarker = 0;
    int16_t m_nHitMarkerIntensity = 0;
    int16_t m_nHitMarkerCountdown = 0;
    uint8_t m_nTwitch = 0;
    uint8_t m_nArmorSoundIndex = 0;
    uint8_t m_bColorsChanged = 0;
    CGameSpriteSounds* m_pSounds = nullptr;

    // Walking (positions in 1/1024 pixel with y in the square scale).
    void StartPathSearch(CSearchRequest* request, int32_t bRepeat, int32_t priority);
    void SetPath(int32_t* pPath, int16_t nNodes);
    void WalkStep();
    void ArcWalkStep();
    void UpdateTurning();
    void SetDirection(int16_t facing);
    void SetTargetDirection(int16_t facing);
    int16_t GetDirectionTo(const CPoint& point) const;
    void UpdateDirectionOffsetPoint();
    void SetWalkSoundForTerrain();
    // A path just taken: a leader hands it to the group that follows, and
    // the next follower in the chain is released.
    void ShareTakenPath(const int32_t* pNodes, int32_t nNodes);
    bool IsBumpable();
    bool BumpAside(const CPoint& from, const CPoint& to);
    bool FootprintContains(const CPoint& cell) const;
    // Drops the pending request: one the service still holds is marked
    // stale for it to delete.
    void CancelPathSearch();
    virtual void MoveToPoint(const CPoint& destination, int32_t bRandomDelay);
    void StartArcWalk(int32_t quarterTurns, int32_t sign, int32_t radius);
    // Places the creature at a point, or with bFindOpen at the nearest
    // cell its footprint fits, moving its search-map marks along.
    void JumpToPoint(const CPoint& point, int32_t bFindOpen);
    // Put into a neighbouring cell by a pusher; it walks back home later.
    void StepAsideTo(const CPoint& home, const CPoint& cell);
    const uint8_t* GetTerrainTable() const { return m_terrainTable; }
    uint8_t GetMoveScale() const { return m_pAnimation != nullptr ? m_pAnimation->GetMoveScale() : 0; }
    bool IsFlat() const;
    // Frees the path.
    void ClearPath();
    // Takes the footprint off the search map for a move and remembers to
    // put it back; RestoreFootprint puts a lifted footprint back.
    void LiftFootprint();
    void RestoreFootprint();
    // Marks or unmarks the footprint at a cell of the area's search map.
    void MarkFootprint(const CPoint& cell, bool bAdd);
    // The creature's share of its area's frame: schedule and expiry,
    // timers, pushing and being pushed, the drop, turning and the rules
    // of each sequence. It may remove and delete the creature.
    void AIUpdate() override;
    // The sequence rules of one update; false when the creature is gone.
    bool StepSequence();
    // The blink colour of the hit marker for a frame counter value.
    static uint32_t HitMarkerColor(uint32_t frame);
    // The exact position kept in step with a position set from outside.
    void SyncExactPosition();
    // Footsteps and armour sounds: the sound gate in the visible area.
    bool AreStepSoundsAllowed() const;
    static int16_t GetDirectionBetweenPoints(const CPoint& from, const CPoint& to);

    CPoint m_posExact;
    CPoint m_step;
    CPoint m_nextNodePoint;
    CPoint m_lastPosition;
    CPoint m_lastVisibilityPoint{-1, -1};
    uint8_t m_bViewerCurrent = 0;
    int16_t m_nTurnStep = 1;
    int16_t m_nTurnDelay = 0;
    uint8_t m_bShortPath = 0;
    uint8_t m_bSharpTurn = 0;
    CSearchRequest* m_pPathSearch = nullptr;
    uint8_t m_bPathSearchFailed = 0;
    // The pending request's repeat flag and priority (1: the low queue).
    uint8_t m_bPathSearchRepeat = 0;
    int32_t m_nBlockedTicks = 0;
    uint8_t m_bBumping = 0;
    uint8_t m_nBumpReturnTimer = 0;
    CPoint m_bumpHomeCell{-1, -1};
    uint8_t m_bInSearchMap = 0;
    uint8_t m_bSearchMapRestore = 0;
    // A leader's next found path goes to the group (with the lead move's
    // append flag); the follower to release once a path exists, -1 none.
    uint8_t m_bShareGroupPath = 0;
    int32_t m_groupPathParameter = 0;
    int32_t m_followTargetId = -1;
    uint8_t m_bSendSpriteUpdate = 0;
    int32_t m_nFootstepCount = 0;
    uint8_t m_nFootstepSlot = 0;
    uint8_t m_bBlurred = 0;
    double m_arcTicks = 0;
    double m_arcTick = 0;
    double m_arcAngle = 0;
    int16_t m_arcRadius = 0;
    int8_t m_arcSense = 0;
    CPoint m_arcStart;
    // Walking, sight and a third copy of the sight costs.
    uint8_t m_terrainTable[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
    uint8_t m_visibleTerrainTable[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
    uint8_t m_terrainTable3[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
    // Where a creature kept by the game (not in a loaded area) stands: its
    // area and point; it enters that area when the area is loaded.
    CResRef m_savedArea;
    CPoint m_savedPosition{-1, -1};
    // A point a script asked the creature to remember.
    CPoint m_rememberedPoint{-1, -1};
    // Set when the creature was placed at its start point.
    uint8_t m_bStartPlacement = 0;

    // In an area (CGameSpriteArea.cpp). Entering marks the footprint on
    // the search map (or the lying mark), joins the selection markers,
    // gives a party member its sight in the area's fog and counts the
    // creature; leaving undoes it. Leaving deletes a creature that is not
    // global while its delete-on-leave flag is set; the flag is 0 until
    // construction from a file sets it, as the area load does.
    void AddToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType) override;
    // The draw list it enters an area in: the back list when dead and
    // able to lie down, else its animation's list.
    uint8_t GetEntryListType() const;
    void RemoveFromArea() override;
    // Another machine's creature placed straight into the list position it
    // has there (no pending queue), and taken out before a fresh copy comes
    // (CGameSpriteAreaPlace.cpp); a counted one is in the area's third
    // counter.
    void PlaceInArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType, POSITION listPosition,
                     uint8_t counted);
    void TakeOutOfArea();
    // Drops what the creature counts for in its area and, unless
    // keepGlobal, its global standing: a global creature or familiar
    // becomes neutral (EA 128) and an area object under its script name.
    void ReleaseAreaCounters(int32_t keepGlobal);
    // The footprint at the creature's cell. With bOnlyWhenReadd it goes
    // back only when a removal took it out.
    void AddToSearchMap(int32_t bOnlyWhenReadd);
    void RemoveFromSearchMap();
    // Whether a party viewer sees it: an enemy raises the area's count of
    // visible enemies once (the first pauses the game), the first sighting
    // tells its scripts; the seen timer restarts.
    void CheckSeenByParty();
    void LowerSeenTimer();
    // What the other players are told of it: its name (or its source's
    // controller pair), its area, its position and its start EA.
    std::vector<uint8_t> BuildAnnounceData() const;
    // Active this hour and not switched off.
    bool IsActive() const;
    bool IsPartyMember() const;
    // A viewer's sight follows it from its last sight point to where it
    // stands (forced once after an obstacle opened).
    void MoveSight();
    // Sets the member's bit in the world screen's party-moved mask.
    void NotePartyMoved();
    // The walking step's sight update: the viewer moves when the creature
    // entered another block of the visibility map.
    void UpdateWalkSight();
    // A pause notice of the event for the player; kept until the notices
    // are shown.
    void AutoPause(uint32_t eventBit);
    uint32_t m_nLastAutoPause = 0;
    int32_t m_nAutoPauses = 0;
    // Entering's shared steps after the base entry or a placement, and
    // leaving's viewer slot and markers (CGameSpriteArea.cpp).
    void EnterAreaSteps(uint8_t listType, bool placement);
    void LeaveViewerSlot(CGameArea* area, bool alive);
    void LeaveMarkers(CGameArea* area, bool alive);
    // Leaving lets go of the creature its statistics link to, and of the
    // visual effect object it carries (-1 none).
    void ReleaseLinkedCreature();
    void ReleaseVisualEffect();
    int32_t m_visualEffectId = -1;
    // The persistent visual's cells (CGameSpriteVisualCells.cpp): a cell of
    // the VVC joins it (the visual is made when the creature has none;
    // the result is the visual's AddCell: 1 kept, 0 added, and -1 when
    // nothing of the name could be attached), or the first cell of the name
    // and kind leaves it.
    int32_t AddVisualCell(const CResRef& name);
    void RemoveVisualCell(const CResRef& name, uint8_t kind);
    // The visual m_visualEffectId resolves to; null when none.
    CVisualEffect* GetVisualEffect() const;
    // Seen at least once; counted in the area's third counter (a creature
    // placed by another player); orders dropped on leaving.
    uint8_t m_bSeenOnce = 0;
    uint8_t m_bCounted = 0;
    uint8_t m_bClearActionsOnLeave = 1;
    // The object that made it (with the flag), and the first letter its
    // "*" name stands for.
    uint8_t m_bHasSourceObject = 0;
    int32_t m_sourceObjectId = -1;
    char m_nameFirstLetter = '*';
    // The time its area was away, applied in one call when the area comes
    // back (CGameSpriteCatchUp.cpp): 0 when the creature left its area and
    // must not be touched again.
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override;
    // The effect lists run on by the ticks that passed.
    void CatchUpEffects(uint32_t elapsedTicks);
    // A global creature's place beside the party leader after the absence.
    void ReturnToFormationPlace();
    // A heal of every hit point, posted for this creature.
    void PostFullHeal();
    bool IsFamiliar() const;
    // The formation a session's party keeps.
    static constexpr int32_t kSessionFormation = 6;
    // Ticks left before the next periodic look at its items.
    int32_t m_nItemCheckCountdown = 0;
    // The intoxication byte of the base statistics (0: sober).
    uint8_t GetIntoxication() const { return m_baseStats.m_skills[kSkillIntoxication]; }
    void SetIntoxication(uint8_t value) { m_baseStats.m_skills[kSkillIntoxication] = value; }
    static constexpr int kSkillIntoxication = 6;

    // Spell lists, quick-button counts and schools (CGameSpriteSpellLists.cpp).
    // The n-th entry of a list, or null past its end or outside the levels
    // (levels counted from 0; innate abilities have list 0 only).
    CCreatureFileKnownSpell* GetKnownSpellPriest(int32_t level, int32_t n);
    CCreatureFileKnownSpell* GetKnownSpellMage(int32_t level, int32_t n);
    CCreatureFileMemorizedSpell* GetMemorizedSpellPriest(int32_t level, int32_t n);
    CCreatureFileMemorizedSpell* GetMemorizedSpellMage(int32_t level, int32_t n);
    CCreatureFileMemorizedSpell* GetMemorizedSpellInnate(int32_t list, int32_t n);
    // Of a global creature or a familiar: the quick buttons matching the
    // key (kind, slot, ability and, but for item abilities, the name) count
    // delta more, never below 0; a weapon or item button becomes the
    // default one when used up, a spell button only when asked to.
    void UpdateQuickSlotCount(const CButtonData& key, int32_t delta, int32_t bClearAlways, int32_t bClearWhenEmpty);
    // The first entries of each priest and mage level, as many as its
    // slots, and every innate ability castable again.
    void RestoreMemorizedSpells();
    // Whether its kit is the specialist kit of a spell school (1 to 10).
    bool HasSchoolKit(int32_t school) const;
    // Makes the creature a game-global one (CGameSpriteMakeGlobal.cpp):
    // listed, registered under its scripting name (with bit 0 of the flags
    // taking the name from an earlier global creature, which leaves its
    // area), kept from wearing the party leader's portraits, and announced
    // to the other players. A second call changes nothing.
    void MakeGlobal(int32_t flags);
    // A living creature outside the party whose small or large portrait is
    // the party leader's takes that portrait's replacement from the game's
    // portrait table (never in engine mode 2 or with file flag 0x8000).
    void AvoidLeadersPortraits();
    // The base-statistics flag of a creature that keeps its own portraits.
    static constexpr uint32_t kFlagKeepPortrait = 0x8000;
    // The rest's healing (CGameSpriteRestHealing.cpp). How much the
    // creature's memorised heals would restore for the value handed to the
    // effects: innate abilities each, and per spell level the first known
    // healing spell once per memorised entry.
    int64_t CountHealingAvailable(int32_t value);
    // Called on the creature to heal: the caster (controllable, else 0)
    // spends its castable heals on it, innate abilities first, then mage
    // and priest levels from the highest, until hit points plus the margin
    // reach the maximum; 1 when healing was met and applied.
    int32_t HealWithSpells(int32_t casterId, int32_t margin, int32_t bAnySpell);
    // The actor record's talk count, dialog, scripts, names (the record's
    // object name with flag 0x08) and the letter of a "*" resource name
    // (CGameSpriteActorRecord.cpp).
    void ApplyAreaActorRecord(const CAreaFileActor& record);
    // After an area file's actor has caught up: a creature written while
    // deactivated (creature-file state bit 0x80000) comes back inactive
    // unless it is a party member, and the bit is spent; the first
    // character gets the protagonist's dream script when it has none.
    void FinishAreaLoad();
    static constexpr uint32_t kStateSavedInactive = 0x80000;
    // The creature as a creature-file image (malloc'ed; the caller frees
    // it) (CGameSpriteMarshal.cpp), and as an actor record with that image
    // embedded: a creature outside its area by more than the margin is
    // brought to the edge first (CGameSpriteActorRecord.cpp).
    // The facing goes to pFacing; bSavedGame 0 is a character export (no
    // bags, no created weapon in hand, only lasting effects, no variables).
    bool Marshal(uint8_t** ppImage, uint32_t* pSize, uint16_t* pFacing = nullptr, int32_t bSavedGame = 1);
    // The slot table (40 entries) and item records of the image; the held
    // item, when given, is written first and deleted (CGameSpriteWriteItems
    // .cpp).
    void WriteItems(uint16_t* slots, std::vector<CItemFileRecord>& records, int32_t bSavedGame, CItem* held);
    // The item an image of this creature carries on its pointer, taken from
    // where it was: the inventory pointer while the inventory shows this
    // character, else the creature's own held item.
    CItem* TakeHeldItemForImage();
    // Party members do not keep summoned fire-elemental items.
    void RemoveFireElementalItems();
    // A fighter who went on in another class with the kit's first bit no
    // longer keeps the effects of the fighter's "SPCL322" ability once the
    // party entry is read again.
    void DropLapsedDualClassEffects();
    void FillAreaActorRecord(CAreaFileActor& record, uint8_t** ppImage, uint32_t* pSize);
    // The creature resource it was made from ("*" names an embedded copy).
    // Also keeps the name's first letter unless it is the saved entry's "*".
    void SetResRef(const CResRef& name);
    CResRef m_resRef;
    uint8_t m_bGlobal = 0;
    uint8_t m_bDeleteOnLeave = 0;
    // The actor record's talk count.
    uint32_t m_nTalkCount = 0;
    // The creature flag set while it waits to come into an area that was
    // not loaded.
    static constexpr uint32_t kFlagWaitingMove = 0x4000;

    // The 352-byte creature entry of a game file (CGameSpritePartyEntry.cpp).
    // The writer fills everything but the data offset (0x04), hands back the
    // creature image it stores beside the entry (malloc'ed; the caller frees
    // it) and sets bit 15 with unplaced. The reader takes the entry over;
    // with place it puts the creature into its area (loaded when needed),
    // into the party while the game reads party entries, and selects it.
    static constexpr size_t kPartyEntrySize = 352;
    void WritePartyEntry(uint8_t* entry, int32_t unplaced, uint8_t** image, uint32_t* imageSize);
    void ReadPartyEntry(const uint8_t* entry, int32_t place, int32_t progress);
    // A large portrait named "...L" that does not exist is replaced by the
    // same name ending in "M" when that one does.
    void UseMediumPortraitIfLargeIsMissing();
    // The last argument of the creature's entry into an area: 1 for a dead
    // creature whose animation can lie on the ground (a flying one cannot).
    uint8_t LiesOnEntry() const;
    // The 52-byte block of quick-button slots, abilities and spell names
    // that party entries and character files carry; reading rebuilds the
    // buttons from them.
    static constexpr size_t kQuickSlotBlockSize = 52;
    void WriteQuickSlots(uint8_t* block) const;
    void ReadQuickSlots(const uint8_t* block);
    void SetQuickButton(int16_t slot, int16_t ability, CButtonData& button);
    void SetQuickSpell(const CResRef& name, CButtonData& button);
    // Set once an entry was read into the creature.
    uint8_t m_bPartyEntryRead = 0;
    // 0 none, 1 song, 2 searching, 3 hiding, 4 turning undead, 5 song.
    uint8_t m_nModalState = 0;
    uint32_t m_interactionCounts[24] = {};
    CResRef m_voiceSet;
    // The first character of the creature resource name, which the saved
    // entry replaces by "*".
    char m_resRefFirstLetter = 0;
    // The dialog after it leaves the party, and the script of its dreams
    // (owned; null without one). SetDreamScript with an empty name clears it.
    CResRef m_postDialog;
    CAIScript* m_pDreamScript = nullptr;
    void SetDreamScript(const CResRef& name);

    // Drawing (CGameSpriteRender.cpp). The body through its animation:
    // only while present, seen (or dead) and on an explored cell, tinted by
    // the light under its feet, half bright where nobody sees it now, and
    // translucent while blurred or shown invisible.
    void Render() override;
    // Whether the game may be saved with this creature as it is
    // (CGameSpriteCanSave.cpp): not while it is not free to act or runs an
    // action that must not be cut (0xF00378), nor while a party member is
    // panicking, berserk or helpless (0xF0037E); with bEnemiesCount not
    // while it is an enemy that saw the party lately (0xF0037D).
    bool CanSaveGame(uint32_t& strref) override;
    bool CanSaveGame(uint32_t& strref, int32_t bEnemiesCount);
    // The party panel's portrait box (CGameSpritePortraitBox.cpp): the
    // small portrait (the game's default one for a missing or 4-bit
    // picture), the damage shade, the frame, the hit points in "FLOATTXT",
    // the state icons and the icon of what the member is doing. The text is
    // not drawn; `worldScreen` picks the frame colour rule; the save draws
    // the box without frame and reads it back.
    void RenderPortrait(const CPoint& point, const CSize& size, const CString& text, bool outline, bool worldScreen,
                        const CRect& clip, bool frame);
    // Whether this machine may see the member's state: another player's
    // creature only by the host or with permission 3 or 6, never in arena
    // mode.
    bool MayShowState() const;
    // Icons of effects on the member, in the order added, drawn as
    // sequences of the cell kPortraitIconCell.
    static constexpr const char* kPortraitIconCell = "STATES";
    void AddPortraitIcon(int32_t icon);
    struct CPortraitIcon {
        int32_t m_id = 0;
        // The frame sequence in the cell: id + 65 in the common cell, 0 in
        // a cell of its own named by the status-description table.
        int32_t m_sequence = 0;
        CResRef m_cell;
    };
    std::vector<CPortraitIcon> m_portraitIcons;
    // Marker icons 154 and 254 of the portrait (153 follows the dialog).
    uint8_t m_bPortraitIcon154 = 0;
    uint8_t m_bPortraitIcon254 = 0;
    // Set by the attack action in each update in which it runs.
    uint8_t m_bAttacking = 0;
    // The inventory screen's tint over the portrait while an item is held
    // (ARGB).
    uint8_t m_bInventoryTint = 0;
    uint32_t m_nInventoryTint = 0;
    // Present: active, in its hours and not imprisoned.
    bool IsPresent() const { return m_bActive && m_bActiveNow && m_bActiveAI; }
    // A creature of the other side whose invisibility is shown stays hidden.
    bool IsHiddenByInvisibility() const
    {
        return GetAIType().m_ea > 15 && m_bInvisibleShown && (m_derivedState & kStateInvisible);
    }
    // The tint, render flags and translucency the body is drawn with now.
    // The tint is the light under its feet, or in a dark area the red of
    // infravision for a warm-blooded body while a selected member sees by
    // it; it may add the keep-tint flag.
    uint32_t GetBodyTint(const CPoint& drawPoint, uint16_t cellBits, uint32_t& flags);
    // The tint the last render drew the body with, kNotDrawn when it drew
    // no body (absent, unseen, hidden or on unexplored ground).
    static constexpr uint32_t kNotDrawn = 0xFFFFFFFFu;
    uint32_t m_nDrawnTint = kNotDrawn;
    uint32_t GetRenderFlags() const;
    int32_t GetTranslucency() const;
    bool SeesByInfravisionHere(uint16_t areaType) const;
    // Under the pointer but not as the hovered creature's target.
    bool IsHighlighted() const;
    // Warm-bloodedness as an animation override set it.
    uint8_t m_bWarmBloodedSet = 0;
    uint8_t m_bWarmBlooded = 0;
    // The action-queue overlay by "Render Actions", the walking path by
    // "Render Path", the mirror images around the body, and the arrow at
    // the view's edge toward a tracked creature.
    bool ShowsActionQueue() const;
    void RenderActionQueue();
    void RenderPath();
    bool MirrorImageShows(int32_t image, const CPoint& at, const CRect& viewport);
    void RenderMirrorImage(int32_t image, const CRect& viewport, uint32_t flags, uint32_t tint);
    void RenderTrackingArrow(CGameArea& area);
    // Overlays drawn through the area view's effect buffer
    // (CGameSpriteOverlayDraw.cpp): one cell at the feet (raised by some
    // pixels), additive or blended; the grease under the body; the first
    // protection that is on over it; the damage visual's one-shot cell.
    bool RenderOverlayCell(CVidCell& cell, uint32_t flags, bool bAdditive, int32_t blend, bool bFill, int32_t raise);
    void RenderGroundOverlay();
    void RenderProtectiveOverlay();
    void RenderDamageVisual(bool bFill);
    // The spray's spurts, each frame only when wholly inside the spray's
    // rectangle, composed in one buffer set on the feet.
    void RenderSpray(uint32_t mirror, bool bFill);
    // Sparkle clusters that follow the creature, by object id: kinds 4 to
    // 12 are drawn behind the body, the others in front of it. Ids whose
    // cluster has ended are dropped as they are met.
    CPtrList m_sparkleClusterIds;
    void AttachSparkleCluster(int32_t id) { m_sparkleClusterIds.AddTail(reinterpret_cast<void*>(intptr_t(id))); }
    void RenderSparkleClusters(bool behind);
    // The arrow toward a party member off the visible part of the view
    // (CGameSpriteArrows.cpp), by "Locator Feedback Level": always from 4,
    // while hovered or flashing after damage at 3, only flashing at 2.
    void RenderLocatorArrow(CGameArea& area);
    void RenderArrow(CGameArea& area, bool bClipToView);
    // The view's world rectangle less the shown sidebars.
    static CRect GetLocatorVisibleRect(const CAreaView& view);
    // The arrow's direction (0 east, counted anticlockwise in eighths; -1
    // inside) and the point on the visible rectangle's edge it sits at.
    int32_t GetLocatorDirection(const CRect& visible, CPoint& edge) const;
    // The damage flash in its shown half of each 20 frames.
    bool IsDamageFlashing() const;
    static constexpr uint32_t kStateInvisible = 0x10;
    // Shown visual effects: invisibility as a pulsing translucency, and the
    // number of mirror images.
    uint8_t m_bInvisibleShown = 0;
    uint8_t m_nMirrorImageCount = 0;
    // What a hit and a death leave on the creature for its update and its
    // spell casting to read (CGameEffectDamage.cpp, CGameEffectDeath.cpp):
    // the spell being cast is disrupted and its 64-bit casting pair
    // cleared; the removal request (it leaves its area at its next update);
    // the death countdown of the dying body; the list-refresh pair; the
    // display countdown of its overhead text.
    uint8_t m_bSpellDisrupted = 0;
    uint64_t m_nCastingPair = 0;
    int32_t m_nDeathCountdown = 0;
    uint8_t m_listRefresh[2] = {};
    int32_t m_nDisplayCountdown = 0;

    // Markers (CGameSpriteMarkers.cpp): the selection circle and the
    // destination marker under the body, by the feedback mode, in the
    // circle colour of the creature's side and selection.
    void RenderSelectionMarkers();
    // What the area's overlay marker draws over every body: the health
    // bar, nothing while the game is over.
    void RenderOverlay();
    uint32_t GetCircleColor() const;
    // Whether the circle and the destination marker show in a feedback
    // mode, for a creature forced on (centred in dialog or highlighted) or
    // hovered.
    void GetMarkersShown(int32_t mode, bool forced, bool hovered, bool& circle, bool& destination) const;
    // The mode circles (and with the flag the locator arrows) follow: 1 in
    // a cut-scene, 6 while the player paused, else "GUI Feedback Level" or
    // "Locator Feedback Level" (outside 1..6: 5).
    static int32_t GetFeedbackMode(bool bLocator = false);
    // Above 0 while the creature's circle is forced on.
    int16_t m_nHighlightCountdown = 0;

    // Clicks (CGameSpriteClick.cpp). Over the creature: inside its
    // selection ellipse, three quarters as high as wide, while it is seen,
    // present and alive.
    bool IsOver(const CPoint& point) const override;
    bool IsInRect(const CRect& rect) const override;
    // A left click selects a party member (or toggles it while the action
    // bar is in its plain state); otherwise it acts as the pick asks.
    void OnLeftClick(const CPoint& point) override;
    // The selection line; an unseen creature acts as the ground.
    void OnRightClick(const CPoint& point) override;
    // The long name's string reference, else -2 - character slot (-2
    // without one).
    int32_t GetNameStrRef() const;
    // The pointer over the creature (CGameSpritePointer.cpp), by pick mode:
    // its own 0, an enemy 12, someone to talk to 18; the health tooltip
    // once the pointer has rested "Tooltips" long (99: never).
    void SetCursor(int32_t hoverTime) override;
    void UpdateHealthTooltip();
    static int32_t GetTooltipDelay();
    // The health word's string reference for hit points of a maximum.
    static int32_t HealthWord(int32_t current, int32_t maximum, uint32_t baseState);
    // Creature flag 0x1000 or spell state 35.
    bool IsHealthHidden() const;
    // The segmented health bar over the body (CGameSpriteHealthBar.cpp),
    // drawn by the area's circle marker after the circles.
    void RenderHealthBar();
    bool ShowsHealthBar() const;
    uint32_t GetHealthBarColor() const;
    // A party member, familiar or listed creature this machine controls.
    bool IsOwnPartySide() const;
    // The long name's text (tokens replaced unless told otherwise) into the
    // stored name; without a long name the stored name stays.
    const CString& GetName(bool bTokens);
    // The portrait colour by side, selection and morale, pulsing for the
    // picked portrait character (CGameSpritePortrait.cpp); the map dot
    // takes it (or with "Color Circles" its clothing colour brightened).
    uint32_t GetPortraitColor() const;
    uint32_t GetAreaMapMarkerColor() const;
    // Radii of the map dot in quarter pixels.
    void GetAreaMapMarkerRadii(int32_t& rx, int32_t& ry) const;
    void RenderAreaMapMarker(const CRect& mapRect, const CPoint& position);
    // The name, and its hit points unless they are hidden.
    CString GetPortraitTooltipText();
    // Parts of a click: the selection toggle of a party member, the
    // selection's action aimed at the creature, a talk, an attack and a
    // click while a pick runs.
    void ToggleSelectionByClick(bool bCommandHeld);
    void GiveSelectionAction(int16_t actionId);
    void OfferTalk();
    void AttackByClick();
    void OnPickClick();

    // Running actions (CGameSpriteAI.cpp): the per-tick step, one step of
    // the current action, the instant actions, taking a queued action.
    void ProcessAI() override;
    void SetCurrentAction(const CAIAction& action) override;
    // The next queued action becomes current. With none queued and none
    // under way the current no-action stays and only a new action's
    // bookkeeping is reset: an idle creature copies no actions each tick.
    void TakeNextAction();
    void ClearAllActions() override;
    void ProcessActionStep(int32_t bIdleSequence);
    void RunActions(int32_t bStartNext);
    void StartQueuedAction();
    void RunScriptPass();
    void ProcessScripts(int32_t bInterruptible);
    // Drops the path and the pending search; a walker stands.
    void DropPath();
    // While set (a scripted action set it) a new order does not replace the
    // current action and no scripts run.
    static constexpr uint32_t kFlagNoScripts = 0x80000000u;
    uint32_t m_nUpdateCount = 0;
    int16_t m_nCommandPause = 0;
    int16_t m_nPreviousActionId = 0;
    int32_t m_nIdleSteps = 0;
    uint8_t m_bScriptsRunning = 0;

    // The creature's actions by id (CGameSpriteExecute.cpp): its own ids,
    // every other one handed to the base.
    int16_t ExecuteAction() override;
    // Action 142: a selected party member next to the door named by the
    // action's first integer opens or closes it; the others stop
    // (CGameSpriteActionsDoors.cpp).
    int16_t ToggleDoor();
    // Action 112: a selected party member next to the container named by
    // the action's first integer springs its trap and opens it in the world
    // screen's container panel; a locked one needs a key the party carries.
    int16_t OpenContainer();
    // An invisible creature that acts becomes visible: a force-visible
    // effect is sent to it (CGameSpriteConcealment.cpp).
    void BreakInvisibility();
    // Walking to a point (actions 23, 90, 207, 239, 297) and the marker
    // that shows where a chain of moves ends.
    void SetDestinationMarker(const CAIAction& action, POSITION next);
    int16_t GoToPoint();
    // Moving to objects, turning and leading a formation move.
    int16_t MoveToObject(CGameObject* target);
    // One step of walking up to a creature and talking to it in its dialog
    // (action 139), and opening a store for a party member (action 150)
    // (CGameSpriteTalkToTarget.cpp).
    int16_t TalkToTarget(CGameSprite* target);
    // One step of walking up to a creature to start this creature's own
    // dialog with it (tarvon/actions/CGameSpriteTalkTo.cpp); the start,
    // its bookkeeping (cleared dialog actions, talked-to counts, the
    // talked-to triggers both ways) and the session's consent.
    int16_t TalkTo(CGameSprite* target);
    int16_t StartTalk(CGameSprite* target, bool bVoice);
    void PostTalkBookkeeping(CGameSprite* target);
    bool TalkSessionAllows(CGameSprite* target, const CResRef& dialog, bool pausing, int16_t& held);
    // Starting the creature's own dialog (137, 198, 266, 267, 293, 294,
    // 334), its interaction dialog (168) and naming its dialog (138)
    // (tarvon/actions/CGameSpriteOwnDialog.cpp).
    int16_t StartOwnDialog(CGameSprite* target);
    int16_t SetDialog();
    int16_t StartInteraction(CGameSprite* target);
    bool MaySpeakForDialog();
    // What the answer of another machine to an offered start decides
    // (decided false: no offer stands).
    int16_t AnswerOfDialogWait(CGameSprite* target, bool& decided);
    // The voice timer: the dialog-start line plays only when it is -300 or
    // less.
    int16_t m_nVoiceTimer = 0;
    int16_t StartStoreAction(CGameObject* target, const CString& store);
    // Keeping a place of a formation around a creature's goal (215), or an
    // offset in cells from it (47); neither ends by itself.
    int16_t FollowInFormation(CGameObject* target);
    int16_t FollowObjectOffset(CGameObject* target);
    int16_t FaceDirection();
    int16_t LeadFormationMove();
    // Where its last completed walk ended, the destination of its last
    // path request from an action, and the steps spent walking to an
    // unchanged destination.
    CPoint m_restingPoint{-1, -1};
    CPoint m_lastSearchDestination{-1, -1};
    int32_t m_nStuckCounter = 0;
    uint8_t m_bPathRequested = 0;
    int16_t m_nReplanCounter = 0;
    int32_t m_nCrossAreaFollowCount = 0;
    CPoint m_lastTargetPoint{-1, -1};
    uint8_t m_nFormation = 0;

    // Walking operations the actions share (CGameSpriteWalkToPoint.cpp).
    // One step toward a point of its own area: -1 in the point's cell, -2
    // off the area or a stopped quick search (parameter 1 = -2), else 1.
    // A new destination starts one search; a burrower submerges first.
    int16_t WalkToPoint(const CPoint& point);
    // A burrowing creature comes up (14) or goes down (15): -1 once there,
    // else 0 with the sequence asked for once.
    int16_t Emerge();
    int16_t Submerge();
    static constexpr int16_t kSeqSubmerge = 15;
    bool IsBurrowing() const;
    // A path request toward one point over its area (owned by the caller
    // until handed to StartPathSearch): its terrain, EA and the selection's
    // members; a quick one for parameter 1 = -2; with bNodeLimit the
    // area's node limit for creatures outside the party.
    CSearchRequest* BuildPointRequest(const CPoint& destination, bool bNodeLimit);
    // A scripted walk along its facing (turns quarter turns, sense the
    // side, amount pixels), its path dropped.
    void StartScriptedMotion(int32_t turns, int32_t sense, int32_t amount);
    // Action 101: the scripted motion, done once it stands again.
    int16_t PerformScriptedMotion();
    // A global creature moved to an area and point as CMessageMoveGlobal
    // asks: a jump in its own area, entry into a loaded one, else only the
    // name and point are kept for when it is loaded. The party leader's
    // familiars follow.
    void MoveGlobalToArea(const CString& area, const CPoint& point);
    // Random walking (CGameSpriteRandomWalk.cpp): actions 85, 130 and 410
    // plan a cycle of a walk or a wait and turn; 200 and 411 always walk.
    int16_t RandomWalk();
    int16_t RandomWalkContinuous();
    // A random point to wander to; false when twenty passes found none
    // inside the wander radius (the last point drawn is still given).
    bool DrawRandomDestination(CPoint& destination);
    // Action 48: the party leader's familiars jump along.
    int16_t JumpToPointWithFamiliars();
    // Action 89: walks the head segment the formation leader handed over.
    int16_t WalkPathSegments();
    // Cuts the last cells of a path segment (keep is cells to leave off):
    // its new end point and whether nothing of it is left.
    static CPoint TrimPathEnd(int32_t* path, int32_t& nodes, int32_t keep, bool& usedUp);
    // Heads for the travel region of its area leading to the named area
    // and passes through once there: 0 while walking, -2 when there is
    // none, else the crossing's result.
    int16_t WalkToAreaExit(const CString& area);
    int16_t UseAreaExit(CGameObject* region);

    // The items lying in piles around the creature, for the world screen's
    // ground panel (CGameSpriteGroundItems.cpp): the records in the creature
    // (owned), "groundItems" of the Lua table "loot" for the menus, and the
    // panel's page of ten.
    struct CGroundItemRecord {
        int32_t m_containerId;
        int32_t m_slot;
        CResRef m_itemName;
        CResRef m_icon;
        int16_t m_count; // the stack size of a stackable item, else 0
        int32_t m_flags; // the item's instance flags
    };
    void UpdateGroundItems();

    // Item comparison (CGameSpriteCompareItem.cpp): how much the inventory
    // screen's held item would improve the creature in a slot (out), with
    // one line per statistic whose weighted value changes; 1 when compared,
    // 0 when the item cannot go there. The comparison runs on a throw-away
    // copy; "tempStats" gets the copy's combat values for the menus.
    using CStatScore = ::CStatScore;
    using CStatScoreList = ::CStatScoreList;
    int32_t CompareItem(float& out, CString& lines, int32_t slot);
    // Every statistic 0 to 254 and the four pseudo-statistics, weighted by
    // the stat-weight table; the total.
    float ScoreStatistics(CStatScoreList& list);
    static void AddWeightedScore(CStatScoreList& list, float& total, const CString& name, float value);
    // Whether critical hits on the creature count as plain hits: headgear
    // without flag 0x2000000, or that flag on another worn item or the
    // selected weapon.
    bool IsImmuneToCriticalHits() const;
    // Whether a weapon slot (35 to 38) holds an item of the type.
    bool HasWeaponOfType(uint16_t type) const;
    int32_t GetDisplayThac0() const;
    // Whether a learn-spell effect (opcode 147) teaches this mage or bard a
    // spell it does not know and has room for.
    bool CanLearnScrollSpell(const CGameEffect* effect);
    // Empties the copy's slot if it holds the item, deletes the item, and
    // unregisters and deletes the copy.
    static void DiscardComparisonCopy(CGameSprite* copy, int32_t slot, CItem* item);
    // One hit of the selected weapon, least and greatest, main or off hand
    // (CGameSpriteDamageRange.cpp); 0 without a weapon.
    int32_t GetMinDamage(bool offHand);
    int32_t GetMaxDamage(bool offHand);
    // The rating of a proficiency: the low three bits of statistics 89 to
    // 134, the base proficiency bytes for 0 to 7, -1 otherwise.
    int32_t GetProficiency(int32_t type) const;
    // The rating for an item's weapon class and its own proficiency; a
    // creature outside the party never has a negative one.
    int32_t GetWeaponProficiency(const CItem* item) const;
    const CItem* SelectedWeapon() const;
    int32_t DamageRange(bool offHand, bool greatest);
    void ClearGroundItems();
    CTypedPtrList<CPtrList, CGroundItemRecord*> m_groundItems{10};
    int32_t m_nGroundItemsPage = 0;
    // The slot (0-38) of the n-th carried item of the name, -1 when there
    // are fewer; the flags pass over the backpack (18-34) and the weapon
    // slots other than the selected one (CGameSpriteItemSearch.cpp).
    int32_t FindItemSlot(const CResRef& name, int32_t n, int32_t bSkipBackpack, int32_t bSelectedWeaponOnly);
    // The slot of the carried bag at which `count` (at least 1) such items
    // have been counted through the bags in slot order, or -1.
    int32_t FindItemInBags(const CResRef& name, int32_t count, int32_t bIdentifiedOnly);
    // Out of the party (or the global and familiar lists): neutral again
    // (or of no allegiance when it started without one), with its
    // after-party dialog, handing back the items the party must keep
    // (CGameSpriteLeaveParty.cpp).
    void LeaveParty();
    // Every item with the kept-by-party header flag (outside the fist slot)
    // is unequipped and given to the first party member with room in its
    // pack, else to the leader.
    void SurrenderFlaggedItems();
    // The steps of leaving: a fallen member laid down by the leader, the
    // party picker's waiting joiners let in, the items the party keeps
    // passed to the leader by message, a screen showing it turned to the
    // leader.
    void LayDownBesideLeader(CVasGame& game);
    void AdmitWaitingJoiners(CVasGame& game);
    void HandKeptItemsToLeader(CVasGame& game);
    void ShowLeaderOn(CVasGame& game, CTarvonEngine& screen);
    // The allegiance byte of the object type and of its live and start
    // copies.
    void SetAllegianceAll(uint8_t ea);
    // Joining the party (CGameSpriteJoinParty.cpp): actions 19 and 382 (the
    // argument goes to MakeGlobal); -1, or -2 for a creature in no area or
    // already a member. A full party sends it to the party picker.
    int16_t JoinParty(int32_t makeGlobal);
    // The closing steps of a join for a creature the picker kept waiting,
    // once it has a portrait slot.
    void CompleteJoinParty();
    void PrepareForParty(CVasGame& game);
    void TakePartyScripts(CVasGame& game);
    // Set by a join, cleared on leaving.
    uint8_t m_bPartyMemberFlag = 0;
    // State actions (CGameSpriteStateActions.cpp): 24, 33, 38 and 339, 39,
    // 40 and 290, 94.
    int16_t StartWandering();
    int16_t EnterModalState4();
    int16_t SwingWithoutTarget(int16_t actionId);
    int16_t PlayOneShotSequence();
    int16_t HoldLyingSequence(int16_t actionId);
    int16_t AttackRepeatedly(CGameObject* target);
    // Steps action 39 has shown its sequence.
    uint16_t m_nOneShotCount = 0;
    // A known spell or innate ability of that name and all its memorised
    // copies forgotten; whether there was one (CGameSpriteSpellRemove.cpp).
    bool RemoveKnownSpellMage(const CResRef& name);
    int32_t CountMemorizedInnate(const CResRef& name);
    // Known, and one castable memorised copy more.
    void AddInnateAbility(const CResRef& name);
    // Resting: fatigue cleared, spells castable again, rechargeable items
    // refilled, the other machines told; the leader's rest can end with a
    // save. -1, the action is done (CGameSpriteRest.cpp).
    int16_t Rest(int32_t bRestoreSpells, int32_t bSaveAfter);
    // Game time of the creature's last rest; its fatigue counts from here.
    uint32_t m_nLastRestTime = 0;
    // The fatigue icon of the portrait's state icons.
    static constexpr int32_t kPortraitIconFatigue = 39;
    // Set while the creature is carried into another area by a move of the
    // session.
    uint8_t m_bAreaTransition = 0;

    // What an offered effect meets on the creature's side
    // (CGameSpriteEffectIntake.cpp): whether it may receive the effect at
    // all (no opcode 13 while statistic 83 holds, nothing but opcode 212
    // while imprisoned), party membership or control by another creature or
    // the game (whether a dialog is its action: IsInDialogAction).
    bool IsEffectAllowed(const CGameEffect& effect) const;
    bool IsPartyMemberOrControlled() const;
    // Takes over the copy of an effect a protection stopped: it becomes the
    // creature's own and waits, with what follows from it, for the
    // creature's next update; copies by the same projectile from the same
    // caster share an entry, a copy whose line is already queued is dropped.
    void AddPendingSpellProjectile(CGameEffect* effect, int32_t level, int32_t opcode, int32_t absorbed, int32_t text,
                                   int32_t keep, int32_t regain);
    // The creature's update: each entry whose caster still exists shows its
    // line, takes its levels off the protection and regains its spell; then
    // every entry goes.
    void ProcessPendingSpellProjectiles();
    CPendingSpellProjectileList m_pendingSpellProjectiles;
    // The per-tick update's bookkeeping and its private steps
    // (CGameSpriteAIUpkeep.cpp, CGameSpriteAISteps.cpp).
    // The round counter follows the update count scaled by haste and slow;
    // per-round work phases on it modulo 100.
    uint32_t m_nRoundCounter = 0;
    // Advances the update and round counters and runs both pauses down.
    void AdvanceCounters();
    // The player's order pause (75 from a group order) is
    // m_nPlayerOrderCounter; the scripted one m_nCommandPause.
    // The object id to face while waiting for a dialog.
    int32_t m_dialogWaitTarget = -1;
    // All actions go at the next movement update.
    int32_t m_bClearActionsRequested = 0;
    int32_t m_bInStore = 0;
    // The mode of m_nInDialog: 1 the owner of a dialog, 2 its partner.
    int32_t m_nInDialogMode = 0;
    // The answer to a dialog start asked of the machine controlling the
    // partner: 0 none yet, 2 the dialog started, 3 it did not. Reset when
    // an action becomes current.
    int32_t m_nDialogStartState = 0;
    // A pause a script set (ticks) and its flags (bit 0: the scripts keep
    // running meanwhile).
    int32_t m_nForcedPauseTimer = 0;
    int32_t m_nForcedPauseFlags = 0;
    // The move scale kept while a cut-scene forces another.
    uint8_t m_nSavedMoveScale = 0;
    int32_t m_bMoveScaleChanged = 0;
    // Where the current path step ends, and the step per update with ten
    // fractional bits.
    CPoint m_moveDestination{-1, -1};
    CPoint m_stepVector{0, 0};
    // One-time grants ran; the held item went back to the pointer.
    int32_t m_bInnateAbilitiesChecked = 0;
    int32_t m_bHeldItemRestored = 0;
    int32_t m_bFullUpdateWanted = 0;
    // Non-zero while other machines hold a copy of the creature.
    int32_t m_nSyncState = 0;
    int16_t m_nDamageCountdown = 0;
    int32_t m_nContingencyDelay = 0;
    // The update's moving average in milliseconds (debug mode only).
    float m_fAverageAITime = 0;
    // The creature's floating hit-point text (-1 none).
    int32_t m_overheadTextId = -1;
    // Marker bookkeeping: no destination marker while set; the creature
    // whose target circle this one's selection holds.
    int32_t m_bSkipDestinationMarker = 0;
    int32_t m_markedTargetId = -1;
    // Low three bits: scripts forced to run uninterrupted.
    uint8_t m_nForcedScriptBits = 0;

    void UpdateDestinationMarker(const CAIAction* action, POSITION next);
    void UpdateMasterLink();
    void UpdateMovementRate();
    // The step vector toward m_moveDestination at a move scale.
    void ComputeStepVector(int32_t scale);
    bool ShouldWaitForDialog();
    void UpdateActivation();
    void CheckCutSceneClearActions();
    void UpdateViewerAndAllegiance();
    void CheckDialogWaitTriggers();
    void SendPeriodicUpdate();
    void ProcessContingencies();
    void UpdateHitPointText(int32_t bForce, int32_t time1, int32_t time2);
    void ShowOverheadText(const CString& text, int32_t time1, int32_t time2);
    // The update's one-time grants of a party member (ProcessAI).
    void GrantInnateAbilities();
    // The fighting limit: whether this hostile may fight this update, or
    // is sequestered for a while.
    void ApplyFightingLimit();
    // Behaviour forced by creature states (CGameSpriteForcedBehaviour.cpp):
    // held in the death sequence (true ends the update), panic, sleep,
    // berserk, confusion and charm taking over the actions (true skips the
    // scripts), and the party hold's clean-up.
    bool UpdateDeathState();
    bool ApplyForcedActions();
    // Morale holds until the morale check is built.
    // 1 while morale holds, 0 when it breaks (CGameSpriteMorale.cpp).
    int32_t CheckMorale();
    void ClearStatesWhileHeld();
    void StartPanic();
    void EndPanic();
    void UpdateSleep();
    void UpdateBerserkStage();
    void UpdateBerserkTarget();
    // Companion upkeep (CGameSpriteCompanion.cpp): voice lines and leaving
    // by happiness, and items whose hour has come expire or turn into their
    // replacement.
    void UpdateHappinessReaction();
    void QueueHappinessLine(int32_t category, int32_t pause);
    void LeaveForUnhappiness(int32_t pause);
    bool CanLeaveForUnhappiness() const;
    void ExpireItems();
    void ClearQuickButtonsOf(int32_t slot, int32_t ability);
    // The round's upkeep of songs, searching, stealth and turning
    // (CGameSpriteRoundUpkeep.cpp), on the round in phase of 100.
    void UpdateBardSong();
    // Turns one undead target; false when it cannot be turned at all.
    bool TurnUndeadTarget(CGameSprite& target);
    // The round's work of searching, hiding and turning (range: half the
    // visible distance; luck biases the hiding roll).
    void SearchRound(int32_t range);
    void StealthRound(int32_t luck);
    void TurningRound(int32_t range);
    // Round upkeep's counter, stealth's own hiding and its retry delay.
    uint32_t m_nRoundCount = 0;
    int32_t m_bHidden = 0;
    int32_t m_nStealthDelay = 0;
    // Forced behaviour's state.
    int32_t m_bKeepDeadSequence = 0;
    int32_t m_nDyingTicks = 0;
    int32_t m_bForcedBehaviour = 0;
    int32_t m_bHeld = 0;
    // Set while a charm's forced attack was issued this update.
    int32_t m_bForcedAction = 0;
    // The statistics pass of the update; false when the update must not
    // go on to the actions.
    bool RefreshStatsPass();
    // Active, on schedule and not imprisoned while the clock runs.
    void ProcessMainBranch(CVasGame* game, bool party, int32_t input);
    bool IsFreeToAct() const;
    // Its animation's rectangle overlaps the visible area's view.
    bool IsOnScreen() const;
    bool IsInstantHere(int16_t actionId) const;

    // The script side (CGameSpriteScripts.cpp): the update test, script
    // evaluation, the action step, triggers and dialog state.
    bool ShouldAIUpdate(int32_t active, uint32_t frame) const override;
    mutable uint8_t m_nUpdateCounter = 0;
    mutable int32_t m_bRefreshVisibility = 0;
    // The area's visibility serial at the creature's last sight refresh.
    uint8_t m_nVisibilitySerial = 0;
    void ProcessPendingTriggers() override;
    void BreakCharm();
    void SetScript(int32_t level, CAIScript* script) override;
    void PlayDialogStartSound(CGameSprite* partner);
    void SetInStore(int32_t value) { m_bInStore = value; }
    bool IsInDialogAction() const;
    void CheckForForcedDialogEnd(int32_t flag);
    // The specifics script's name (its level 2 has no field in the file).
    CResRef m_specificsScript;
    // Steps since a cast began (-1 none) and whether it is held at 100.
    int32_t m_bCastingHeld = 0;
    // Steps of the current attack, -1 at its start, -2 idle.
    int16_t m_nAttackStepCounter = -2;
    uint8_t m_bNoIdleSequence = 0;
    // Hit points at the last morale test on hits, and the value of the
    // last trigger 204.
    int32_t m_nMoraleHp = 0;
    int32_t m_nReceivedValue = 0;
    // Morale moved by a trigger, kept within 0..20.
    void ChangeMorale(int32_t delta);
    // The last object the action code resolved as a target (-1 none).
    // Also holds the target's circle while this creature is selected and
    // controllable (CGameSpriteCurrentAction.cpp).
    void SetCurrentTarget(CGameObject* target) override;
    int32_t m_currentTargetId = -1;
    // The death upkeep: 1 when the creature is dead (state 0x800) and in no
    // area.
    int32_t UpdateDeadState();

    // Presence and placement as the movement messages and snapshots drive
    // them (CGameSpritePresence.cpp). The three presence flags are
    // m_bActiveNow (schedule), m_bActive and m_bActiveAI (imprisonment):
    // clearing one takes the creature out of its area's lists and search
    // map and drops its path, setting the last one puts it back.
    void SetActive(int32_t value);
    void SetActiveImprisonment(int32_t value);
    // The schedule flag from the hour mask for the world clock's hour (the
    // hour counted from half an hour before it starts).
    void UpdateSchedule();
    // Places the creature at a point clamped into its area (CGameSpriteJump.cpp):
    // the point itself when its cell is open, exactCell is set or stat 75
    // holds it, else the top-left corner of the nearest open cell. The
    // path goes unless kept (then only when the creature moved), a nudge
    // is cancelled on request, its sight and looping movement sound
    // follow, announce tells the other machines from the controlling one.
    // -1 placed, -2 in no area.
    int16_t JumpToPoint(const CPoint& point, int32_t bAnnounce, int32_t bKeepPathUnlessMoved, int32_t bCancelNudge,
                        int32_t bExactCell);
    // The terrain table a jump looks for open ground with.
    const uint8_t* GetJumpTerrainTable() const;
    // Takes off and puts on again the worn slots' appearance and effects.
    void UnequipAll(int32_t bSkipEffects);
    void EquipAll(int32_t bSkipEffects);
    // Whether its own actions may move it (cleared while stat 58 holds it).
    uint8_t m_bMayMove = 1;
    // Keeps the periodic snapshot back while a move between areas lands.
    uint8_t m_bHoldSnapshot = 0;

    // The derived-statistics pass (CGameSpriteDerivedStats.cpp). The dirty
    // flag the pass answers to is m_bStatsChanged.
    int32_t RecomputeDerivedStats();
    bool CheckEffectListsChanged() const;
    void UpdatePersistentEffects(int32_t flag);
    void TrimMemorizedSpells();
    // Carried weight: every item in its slots, stacks counted whole.
    int32_t GetTotalWeight() const;
    // The weight a creature carries unslowed (strength and its extra).
    int32_t GetWeightAllowance() const;
    // One rebuild round of the pass with everything that follows it; false
    // when an effect list could not apply all of its effects.
    bool RebuildDerivedStats(int32_t masterLink, bool& immunitiesChanged);
    void TakeSavedPassState();
    // Passes asked for while one ran (at most 5 are run).
    int16_t m_nPendingStatPasses = 0;
    int32_t m_bStatsPassPending = 0;
    uint32_t m_nLastRegenTime = 0;
    int32_t m_nLastWeight = 0;
    int32_t m_bColorRangesChanged = 0;
    int32_t m_bColorResetWanted = 0;
    int32_t m_bAnimationChanged = 0;
    int32_t m_bFrozenByTimeStop = 0;
    // What the pass compares against the round before: the move scale and
    // the state flags.
    struct CSavedPassState {
        uint8_t m_moveScale = 0;
        uint32_t m_stateFlags = 0;
    };
    int32_t m_bSavedStateInit = 0;
    CSavedPassState m_savedPassState;
    int32_t m_nColorListCount = 0;
    int32_t m_nWeaponImmunityCount = 0;
    int32_t m_bEffectsApplied = 0;
    int32_t m_bMobile = 1;
    int32_t m_bSkipMemorizationCheck = 0;
    int32_t m_bBerserkHasTarget = 0;
    int32_t m_bInPanic = 0;
    // The AI speed the pass last asked for (its message sets the update
    // mask): 3 slowed, 0 hasted, 1 otherwise.
    uint8_t m_nAISpeed = 1;
    // Rebuild rounds after which the pass stops even when the lists still
    // ask for another: effects come from data.
    static constexpr int kMaxRebuildRounds = 16;

    // Completion of the statistics (CGameSpriteDerivedFinish.cpp).
    void FinishDerivedStats();
    void ApplyWeaponBonuses();
    void ApplyHandBonuses(CItem* item, int32_t hand);
    void ApplyHasteAttacks();
    // 111 two-handed, 112 weapon and shield, 113 one weapon, 114 two
    // weapons, -1 none; the rating is the creature's in that style.
    int32_t GetWeaponStyle(int32_t& rating);
    int32_t m_bLevelUpAnnounced = 0;
    // The spell choices a level change still owes, by spell level (the
    // value goes to the creation screen's spell choice); 0 for none.
    uint8_t m_pendingSpellChoices[10] = {};
    // The creation screen's level change: set while one is worked out; the
    // hit-point roll it made with the three class levels it was made for
    // (a second computation at the same levels takes it again); the
    // high-level ability rows granted so far.
    uint8_t m_bLevelChanging = 0;
    uint8_t m_hitPointRollLevels[3] = {};
    int32_t m_nHitPointRoll = -1;
    std::vector<CAbilityData> m_grantedHLAs;
    // 14 reaches the 448 pixels the area's line tests use when given no range.
    uint8_t m_nVisualRangeFactor = 14;
    // The breakdown texts of the two hands the record screen shows.
    CString m_toHitTextMain;
    CString m_toHitTextOff;
    CString m_damageTextMain;
    CString m_damageTextOff;

    // Morale, fatigue and portrait icons (CGameSpriteMorale.cpp).
    void CheckFatigue();
    bool HasPortraitIcon(int32_t icon) const;

    // Inventory and equipment (CGameSpriteInventory.cpp,
    // CGameSpriteEquip.cpp, CGameSpriteItemSearch.cpp, CGameSpriteBags.cpp).
    // The equipment record over the slot members above.
    CGameSpriteEquipment m_equipment;
    // Builds the items of a creature file: the slot table (40 entries in
    // file order, the last two the selected weapon and its ability; an
    // entry naming no record is set to 0xFFFF), the item records and their
    // count, and whether the first record is the item held on the pointer.
    void ReadItems(CGameSpriteEquipment& equipment, uint16_t* slots, const CItemFileRecord* records, uint32_t count,
                   int32_t bHeldItem);
    // The launcher that fires an ammunition ability (ranged, launcher kind
    // 1 to 3) and its weapon slot (-1 none).
    CItem* GetLauncher(const uint8_t* ability, int16_t& slot);
    // The launcher slot (35-38) the ability of the item in a slot fires
    // from; -1 for an empty slot, an ability that is not ranged or no
    // launcher carried.
    int32_t GetAmmoSlot(int32_t slot, int32_t ability);
    // Empties a slot (0-38): the item is unequipped, queued for deletion and
    // the other machines told; a selected weapon is replaced by the best
    // one. With bRefuseUndroppable an item with header flag 0x1000000
    // stays. The quick buttons of the slot go and the action bar is
    // refreshed.
    static constexpr uint32_t kItemFlagUndroppable = 0x1000000;
    // Queries over slots 0 to 38.
    int32_t HasItemWithFlags(uint32_t mask, int32_t bExclude);
    int32_t HasItemTypeEquipped(uint16_t type, int32_t bWornOnly);
    int32_t CountItemsCarried(const CResRef& name);
    int32_t FindPreferredItemSlot();
    // Action: the item named by the current action's first text gets the
    // mask of its first number set (second number not 0) or cleared; -1
    // done, -2 when the creature carries no such item.
    int16_t ChangeItemFlags();
    // Bags (item type 36), visited in slot order; their contents are the
    // game's stores of the same name.
    int32_t CountItemsInBags(const CResRef& name);
    int32_t AddItemToBags(CItem& item, int32_t slot);
    int32_t RemoveItemsFromBags(const CResRef& name, int32_t count, int32_t slot);
    CItem* TakeItemFromBags(const CResRef& name);
    int32_t SpendItemChargesInBags(const CResRef& name, int32_t amount, int32_t ability);
    int32_t ReplaceItemInBag(const CResRef& name, const CResRef& newName, int32_t slot);
    // Takes the victim's droppable items of a kind of slots (kinds as
    // CGameContainer::TakeItemsFrom) into this creature's pack, done by the
    // machine that controls the victim (CGameSpriteTakeItems.cpp).
    void TakeItemsFrom(CGameSprite& victim, int32_t kind);
    // Whether a take of that kind moves the item of the slot: never the fist,
    // an item without the droppable header bit 0x4 or one flagged 0x8.
    static bool IsTakenOfKind(const CItem* item, int32_t slot, int32_t kind);
    // Weapon choice (CGameSpriteWeaponChoice.cpp). After the selected
    // ammunition ran out: a quiver item of the spent name that the launcher
    // fires (the largest stack), else any it fires, else the best weapon.
    void SelectAmmunition(CItem* launcher, const CString& preferred);
    // Selects the weapon slot 35 to 38 and melee ability with the highest
    // damage score (ties to the later one), else the fist: -1, or -2 while
    // slot 34 holds an item.
    int16_t SelectBestWeapon();

    // The spell book (CGameSpriteSpellBook.cpp, CGameSpriteSpellMemory.cpp).
    // A level index counts from 0 (priest 0-6, mage 0-8, innate 0); an
    // index outside the kind's levels is refused with 0. Operations give 1
    // when they acted and 0 when nothing was found.
    using CKnownSpellList = CTypedPtrList<CPtrList, CCreatureFileKnownSpell*>;
    using CMemorizedSpellList = CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>;
    // Into a known list ordered by the spells' name texts: not for an empty
    // name, a missing spell or a name the list holds.
    int32_t InsertKnownSpell(const CResRef& name, int32_t levelIndex, CKnownSpellList& list, uint16_t type);
    // Learns a spell by its own kind and level; an innate ability also
    // gains a slot and a castable copy each time.
    void AddKnownSpell(const CResRef& name, int32_t bFeedback);
    int32_t AddKnownSpellPriest(const CResRef& name, int32_t levelIndex);
    int32_t AddKnownSpellMage(const CResRef& name, int32_t levelIndex);
    // Forgets a spell with every memorised copy.
    void RemoveKnownSpell(const CResRef& name);
    int32_t RemoveKnownSpellPriestAtLevel(const CResRef& name, int32_t levelIndex);
    int32_t RemoveKnownSpellMageAtLevel(const CResRef& name, int32_t levelIndex);
    int32_t RemoveKnownSpellInnate(const CResRef& name, int32_t levelIndex);
    CCreatureFileKnownSpell* GetKnownSpellInnate(int32_t levelIndex, int32_t n);
    int32_t GetKnownSpellIndexMage(const CResRef& name, int32_t levelIndex);
    int32_t GetKnownSpellIndexPriest(const CResRef& name, int32_t levelIndex);
    int32_t MemorizeSpellPriest(int32_t levelIndex, int32_t knownIndex, int32_t& memorizedIndex);
    int32_t MemorizeSpellMage(int32_t levelIndex, int32_t knownIndex, int32_t& memorizedIndex);
    int32_t UnmemorizeSpellPriest(int32_t levelIndex, int32_t n);
    int32_t UnmemorizeSpellMage(int32_t levelIndex, int32_t n);
    int32_t UnmemorizeSpellInnate(int32_t levelIndex, int32_t n);
    void UnmemorizeAllOfSpellPriest(int32_t levelIndex, const CResRef& name);
    void UnmemorizeAllOfSpellMage(int32_t levelIndex, const CResRef& name);
    void UnmemorizeAllOfSpellInnate(int32_t levelIndex, const CResRef& name);
    // Levels counted from 1 here. An empty name counts the first castable
    // spell met.
    uint8_t CountCastableSpellMage(int32_t level, const CResRef& name);
    uint8_t CountCastableSpellPriest(int32_t level, const CResRef& name);
    // One copy of every distinct castable (restore: used) spell of the
    // level, with bExcept all but the named one.
    void DepleteSpellLevelMage(int32_t level, const CResRef& name, int32_t bExcept);
    void DepleteSpellLevelPriest(int32_t level, const CResRef& name, int32_t bExcept);
    void RestoreSpellLevelMage(int32_t level, const CResRef& name, int32_t bExcept);
    void RestoreSpellLevelPriest(int32_t level, const CResRef& name, int32_t bExcept);
    // Rest: the entries within the slots of the current statistics become
    // castable (every entry for the spontaneous classes 19 and 21).
    void RestoreMemorizedSpellsMage();
    void RestoreMemorizedSpellsPriest();
    void RestoreMemorizedSpellsInnate();
    void RemoveAllKnownSpellsMage();
    void RemoveAllKnownSpellsPriest();
    void RemoveAllKnownSpellsInnate();
    void UnmemorizeAllMage();
    void UnmemorizeAllPriest();
    // Every priest spell of the rule tables the creature's classes,
    // alignment and ranger slots allow, at the levels it has slots for.
    void AddKnownPriestSpells();
    // 1 mage, 2 priest.
    static int32_t GetMinimumCasterLevel(int32_t level, int32_t type);

    // Rule values and small upkeep (CGameSpriteRuleValues.cpp).
    int16_t GetTurnUndeadLevel();
    int16_t GetBackstabMultiplier();
    int16_t GetLayOnHandsAmount();
    // Whether a disturbed cast is lost, by the rule tables' concentration
    // mode (one roll).
    bool IsConcentrationBroken();
    bool HasKitBits() const;
    void RemoveEffectsBySource(const CResRef& source);
    void RemovePortraitIcons(int32_t icon);
    // The creature's own action rows (tarvon/actions/CGameSpriteExecute.cpp
    // and CGameSpriteInlineActions.cpp): one step of a row whose target the
    // dispatcher resolved already.
    int16_t RunCreatureAction(int16_t id, CGameObject* target);
    // A morale change of the amount posted to the target creature (none:
    // nothing made).
    void PostMoraleEffect(CGameObject* target, int32_t amount, int32_t param2);
    // An animation change to the animation id, posted to itself.
    void PostAnimationChange(int32_t animation);
    // Every carried item but the fist goes; with bFiltered only those that
    // may be dropped (header flag 0x4 set, 0x1 clear) and carry all of
    // flags.
    void RemoveEquipment(bool bFiltered, uint32_t flags);
    // The dialog it uses after the party: the post-dialog table's, or the
    // session's plain one.
    void SetPostDialog();
    // The class abilities taken away for no levels and granted again up to
    // its levels, with the kit changed in between when bSetKit is given
    // (bRemove false: only granted).
    void RegrantClassAbilities(bool bRemove, bool bSetKit, uint32_t kit, uint32_t setFlags, uint32_t clearFlags);
    int16_t FallFromGrace(uint32_t bit);
    int16_t RestoreFromFall(uint32_t bit, bool bWaitAStep);
    int16_t MoveToAreaAction();
    // Whether the creature's own sound still plays (action 470).
    int16_t WaitForOwnSound();
    // Plays a named sound on the creature's own sound, as its voice or not.
    void PlayOwnSound(const CResRef& name);
    // The current action's target, found by its specifier and kept in it
    // once found; a selected, controllable creature moves the target mark
    // of its selection circle to it (CGameSpriteStealth.cpp).
    CGameObject* FindActionTargetMarked();
    // Turned against everyone: EA 255 in the live and both stored types,
    // charm effects gone, out of the global and familiar lists.
    void TurnHostile();
    // A new side for every copy of its type, charms dropped and the change
    // sent on from the machine that controls it.
    void TakeSideUncharmed(uint8_t ea);
    bool IsPartyMemberOrFamiliar() const;
    // The class and kit abilities gained or lost since the older
    // statistics.
    void AddClassAbilities(const CEffectiveStats& older, int32_t flag);
    void RemoveClassAbilities(const CEffectiveStats& older);
    // One class ability table (CGameSpriteClassAbilities.cpp): the columns
    // of the levels gained (-1: every level up to the creature's) cast their
    // "AP_" spells on the creature and teach their "GA_" spells; the removal
    // takes both away again.
    void AddClassAbilitiesOfTable(uint8_t tableClass, int32_t levels, int32_t bFeedback);
    void RemoveClassAbilitiesOfTable(uint8_t tableClass, int32_t levels);
    const C2DATable* GetClassAbilityTableOf(uint8_t tableClass) const;
    void WalkClassAbilities(uint8_t tableClass, int32_t levels, bool bRemove, int32_t bFeedback);
    // Class-bound innates are disabled for a creature without the class;
    // the alignment innates are kept at two of each pair.
    void UpdateClassInnates();
    void ResetAlignmentInnates(int32_t bVariant);
    // Proficiency ratings (CGameSpriteProficiencies.cpp): statistics 89 to
    // 134, bits 0-2 the rating in use and 3-5 the second one, stored as
    // permanent proficiency effects.
    void SetProficiency(int32_t id, int32_t rating, int32_t bApplyNow);
    void SetProficiencyHigh(int32_t id, int32_t rating, int32_t bApplyNow);
    int32_t GetProficiencyHigh(int32_t id) const;
    // A dual class begins: each rating in use becomes the first class's.
    void MoveProficienciesToFirstClass();
    static constexpr int32_t kFirstProficiencyStat = 89;
    static constexpr int32_t kLastProficiencyStat = 134;
    void SwapProficiencyRatings(int32_t id);
    void SwapAllProficiencyRatings();
    void MergeProficiencyRatings(int32_t id);
    void MergeAllProficiencyRatings();
    void StoreProficiency(int32_t id, int32_t value, int32_t rating, int32_t bApplyNow);
    // Thief skills 0 to 7 (7: the average of moving silently and hiding),
    // with the racial and dexterity bonuses unless base-only.
    int32_t GetThiefSkill(int32_t index, int32_t bBaseOnly);
    void SetBaseThiefSkill(int32_t index, int32_t value);
    static int32_t GetThiefSkillNameStrref(int32_t index);
    static int32_t GetThiefSkillDescriptionStrref(int32_t index);
    uint8_t* ThiefSkillByte(int32_t index);
    // A surging cast (CGameSpriteWildSurge.cpp): rolls on the wild-magic
    // table pass by pass and casts, changes or repeats accordingly; -1.
    int32_t WildMagicSurge(const CResRef& spell, int32_t targetId, const CPoint& targetPoint, int32_t bKitBonus);
    // The objects within audible range that the creature's sight reaches.
    void SurgeObjectsInRange(std::vector<int32_t>& ids);
    // Sanctuary ends (by an effect sent to itself) when it acts against
    // another (tarvon/actions/CGameSpriteConcealment.cpp).
    void BreakSanctuary();
    // Seen by the party and drawn within the view: flag 1 by its bounding
    // rectangle, 0 by its extent.
    bool IsOnScreen(int32_t flag) const;
    // Taken out of the game by its next update.
    int32_t m_bRemoveMe = 0;
    // A script's override: ticks left and its flags (bit 1: no voice).
    int32_t m_nOverrideTimer = 0;
    int32_t m_nOverrideFlags = 0;
    // The morale a script sets, 1 to 5.
    int32_t m_nMoraleLevel = 0;
    // Ticks before a failed ability may be tried again.
    int32_t m_nAbilityRetryDelay = 0;
    // Making actions current and ending them (CGameSpriteCurrentAction.cpp).
    // Ends an action replaced before it finished: the sleep sequence stands
    // up, an escape goes on to its area, a dialog wait frees its partner.
    void OnActionInterrupted(const CAIAction& action) override;
    // With bResetSequence a creature that stands otherwise turns its head.
    void ClearAllActions(int32_t bResetSequence);
    // The creature side of CMessageClearDialogActions.
    void ClearDialogActions();
    // The marked target's circle released.
    void ReleaseMarkedTarget();
    // The scratch values of the action in progress.
    void ClearActionScratch();
    // Song, search, hiding or turning (0 none) with the end and start
    // feedback; with the refresh flag the group leader's action bar is
    // rebuilt (CGameSpriteModalState.cpp).
    void SetModalState(uint8_t state, int32_t bFeedback);
    // How lit the creature's spot is, -38 (black) to 50 (white), 0 at the
    // reference light; the arithmetic over a light colour, the display tint
    // and the area's type flags.
    int32_t GetLightLevel();
    static int32_t LightLevelOf(uint32_t light, uint32_t tint, uint16_t areaType);
    // Percentage chance to notice a secret door (100 while searching).
    int32_t GetSecretDoorChance() const;
    // The spell held for casting and the projectile prepared by an attack
    // (owned; a new action deletes both), the luck roll of the action and
    // the point it aims at.
    CSpell* m_pCastingSpell = nullptr;
    CProjectile* m_attackProjectile = nullptr;
    int32_t m_nActionLuckRoll = 0;
    CPoint m_actionTargetPoint{-1, -1};
    // A ward of the ward table whose spell state the creature holds and
    // which names the effect: its line is shown, the ward spent, and the
    // effect replaced by an immunity to its source (CGameSpriteWards.cpp).
    // Returns the effect to go on with (owned by the caller).
    CGameEffect* CheckSevenWards(CGameEffect* effect);
    // Empties the turned-spell list, projectiles and effects with it.
    void FreePendingSpellProjectiles();
    // Status triggers and the questions they ask
    // (CGameSpriteStatusTriggers.cpp).
    int32_t EvaluateStatusTrigger(const CAITrigger& trigger, CAITriggerList& pending) override;
    // A castable memorised copy (silence, the general block and the list's
    // block respected); a known spell of the name.
    bool HasSpellMemorized(const CResRef& name);
    bool HasSpellKnown(const CResRef& name);
    // Weapons the target is not immune to (bit 0 the main hand, bit 1 a
    // melee weapon in the off hand), and not resisted in full.
    bool CanHitWithWeapons(CGameSprite* target, int32_t which);
    bool WeaponsNotResisted(CGameSprite* target, int32_t which);
    // The target's resistance to the ability's damage type (1 to 8).
    static int32_t GetDamageResistance(const CGameSprite* target, const uint8_t* ability);
    bool HasRangedWeaponReady();
    // False for a selected bow marked useless by its own flag.
    bool CheckSelectedWeaponFlag() const;
    // The target within the selected ability's reach and in sight of it.
    bool IsTargetInWeaponReach(CGameSprite* target);
    CItem* GetSelectedWeaponItem() const;
    // The selected weapon's selected ability while it may be used (not a
    // launcher, not spent).
    const uint8_t* GetUsableSelectedAbility() const;
    CItem* GetOffHandWeapon() const;
    // The creature this one last started an interaction with (action 168
    // stores its type), read by trigger 0x4062; and the trigger count that
    // triggers 0x40CD to 0x40CF compare, which nothing keeps yet.
    CAIObjectType m_storedSpecifier = CAIObjectType::NoObject;
    int32_t m_nTriggerCount = 0;
    // Queries and small operations (CGameSpriteQueries.cpp). Sight and
    // hearing scale with the creature's own range factor.
    int32_t GetVisibleDistance() const override;
    int16_t GetVisualRange() const override;
    int16_t GetAudibleRange() const override;
    const uint8_t* GetVisibleTerrainTable() const override { return m_visibleTerrainTable; }
    int32_t CanSeeInvisible() const override;
    bool IsSelectable() const override;
    // A party member's sight moves on the area's visibility map; the old
    // factor is returned.
    uint8_t SetVisualRangeFactor(uint8_t factor);
    // Played as the voice (left alone while it plays the same sound) or
    // once at the creature; the other machines are told either way.
    void PlaySoundResRef(const CResRef& name, int32_t bAsVoice);
    void CountBackpackItems(int32_t& used, int32_t& slots) const;
    // The first damage feature of an item ability (false when a spell
    // immunity feature comes first or none is found).
    bool GetAbilityDamageEffect(CItem* item, int32_t ability, int32_t features, int32_t& total, int32_t& dice,
                                int32_t& size);
    // Walks back over a path of search-map cell numbers (x = n mod 320,
    // y = 319 - n / 320) by distance x 3 cells, never below index 3; the
    // reached flag is set when the path ends first. A point between two
    // nodes moves the node at the index there. The result is in pixels.
    CPoint GetPathBackOffPoint(int32_t* path, int16_t& index, int32_t distance, int32_t& reached);
    // The pending path search and the leader's path buffers go.
    void FreePathRequests();
    // The effects a weapon hit carries (CGameSpriteWeaponEffects.cpp): the
    // features of the item's ability, of ability 0 of the launcher that
    // fired it and the on-hit list in force, each sent by its target kind.
    // The effects come from this creature and aim at the point of the
    // target object; the extra value is credited as their originator.
    void DeliverWeaponEffects(CProjectile* projectile, CItem* item, int32_t nAbility, int32_t targetId,
                              int32_t extra);
    // Sends one built effect by its target kind; takes it over.
    void SendWeaponEffect(CGameEffect* effect, CProjectile* projectile, bool fromHitList);

    // The protections the statistics pass shows as glows, and the names of
    // the animations attached to the creature (CGameSpriteAttachedEffects.cpp;
    // the host object that draws them comes with the visual effects).
    static bool HasTurningProtection(const CEffectiveStats& stats);
    static bool HasMagicProtection(const CEffectiveStats& stats);
    static constexpr int32_t kStatSight = 148;
    static constexpr int32_t kStatNoGlow = 174;
    // Attaches the animation of that name to the creature's visual effect
    // once (made on the first attach); attaching it again restarts it, and
    // a new one is announced to the other machines. Only in an area.
    void AddVisualEffect(const CResRef& name);
    // Set after each statistics recompute of the upkeep, never cleared: from
    // then on the effects post their overlays on every pass, so that a
    // machine that missed one catches up.
    int32_t m_bStatsReady = 0;
    // The AI type back to its start copy, and the live copy too but for its
    // GENERAL (CGameSpriteAITypeReset.cpp). Every statistics pass starts so,
    // which is how a charm ends when its effect has gone.
    void ResetAIType();
    // GENERAL of the AI type and of its start copy from the live copy: a
    // raised creature is no longer of the dead.
    void RestoreGeneral();
    // Detaches the first animation whose name (kind 1) or cell animation
    // (kind 2) is the name.
    void RemoveVisualEffect(const CResRef& name, uint8_t kind);
    // Combat rolls, weapon choice and spent items (CGameSpriteWeaponChoice.cpp,
    // CGameSpriteRollToHit.cpp, CGameSpriteRollDamage.cpp,
    // CGameSpriteItemCharges.cpp). Selecting puts the old weapon and its
    // launcher away and equips the new ones; a launcher selects the first
    // ammunition it fires. bCheck refuses to put away a weapon flagged 0x10
    // for one that is not ammunition; a failed choice falls back to the
    // previous one (bFallback) or the fist. 1 when the asked weapon is in
    // use afterwards.
    int32_t SetSelectedWeapon(int32_t slot, int32_t ability, int32_t bCheck, int32_t bFallback);
    // One link of a chain of nested selections (the chain is a
    // WeaponChoiceChain of CGameSpriteWeaponChoice.cpp).
    int32_t SelectWeaponInChain(int32_t slot, int32_t ability, int32_t bCheck, int32_t bFallback,
                                const void* outerChain);
    CItem* ItemInSlot(int32_t slot) const;
    // The first quiver item, else weapon-slot item, whose ability 0 is
    // ranged and can be fired, else the best weapon: -1; -2 while slot 34
    // holds an item or a non-shield item holds the off hand.
    int16_t EquipRangedWeapon();
    // The player's choice of a ranged weapon: the first of the four weapon
    // slots whose first ability is ranged and can be fired; nothing
    // changes when none can.
    void SelectRangedWeapon();
    // One swing's to-hit roll against the target with the weapon's ability;
    // the critical flag is set for a critical hit the target does not avert.
    bool RollToHit(CGameSprite* target, CItem* weapon, int16_t ability, int32_t& critical, int32_t offHand);
    // A critical hit (kind 0) or miss (kind 1): the screen shake and the
    // critical entries' spells.
    void OnCriticalResult(CGameSprite* target, int32_t offHand, int32_t itemType, int32_t abilityType, int32_t kind);
    // The damage of one hit as a new damage effect the caller owns.
    CGameEffect* RollDamage(CItem* weapon, CItem* launcher, int16_t ability, int32_t critical,
                            const CAIObjectType& targetType, int16_t targetFacing, int16_t direction,
                            CGameSprite* target, int32_t offHand);
    // Settles a spent charge of the ability of the item in a slot: true
    // when the item ran out or there was nothing to spend.
    bool UseItemCharges(int32_t slot, int16_t ability);
    // The slot of the best quick item or pack item whose use identifies
    // (an effect of opcode 149, or the identify spell cast, in its ability
    // 0) and has a use left: the cheapest use (none for an item without
    // charges, else its price over its charges), then the fewest uses
    // left, then the first slot; -1 for none.
    int32_t FindIdentifyItem();
    // Puts the item of a slot, or an item from a bag, into the container at
    // the point ((-1, -1): the pile at the creature's feet): -1, or -2 when
    // no container is found.
    int16_t DropSlotItemAtPoint(int32_t slot, const CPoint& point);
    int16_t DropItemObjectAtPoint(CItem* item, const CPoint& point);
    // Item actions by name and on all carried items
    // (CGameSpriteItemActions.cpp): drop (9), equip (11), give (15), hand to
    // the party (224), pick up from a nearby container (257), equip a slot
    // from the pack (258).
    int16_t DropItemAtPoint();
    int16_t EquipItemByName();
    int16_t GiveItemToTarget(CGameObject* target);
    int16_t GiveItemsToParty();
    int16_t PickUpItem();
    int16_t EquipFromInventory();
    // The first bag item of that name, taken out of its bag (bagSlot: the
    // bag's slot), or null.
    CItem* TakeNamedItemFromBags(const CResRef& name, int32_t& bagSlot);

private:
    // The berserk check after a hit: a first berserk stage may start.
    void CheckForBerserk();
    // The breakdown as a text line over the attacker, when the player asked
    // for the extra combat information and no dialog runs.
    void PostCombatBreakdown(const CString& text);
    // Trigger 0x0009 to the creature itself with the item name.
    void PostItemUsedUp(const CString& name);
    // The container a drop goes to, found or made, looked up for change.
    CGameContainer* FindDropContainer(const CPoint& point);

public:
    // The creature's own persistent effects (colour pulses, fades, burning
    // deaths), and the step of them and of the regenerated list of the
    // current statistics by `elapsed` ticks, with the previous statistics
    // in force (tarvon/creature/CGameSpritePersistentEffects.cpp).
    CPersistantEffectList m_persistantEffects;
    void ProcessPersistentEffects(int32_t elapsed);

    // The spells an effect offers the action bar instead of the creature's
    // own (state 111), owned; a new list replaces the old.
    struct CSecondaryCastList {
        CSecondaryCastList() = default;
        CSecondaryCastList(const CSecondaryCastList&) = delete;
        CSecondaryCastList& operator=(const CSecondaryCastList&) = delete;
        ~CSecondaryCastList() { FreeButtonList(m_pList); }
        void Replace(CGameButtonList* list)
        {
            FreeButtonList(m_pList);
            m_pList = list;
        }
        CGameButtonList* m_pList = nullptr;
    };
    CSecondaryCastList m_secondaryCastList;
    // Set while an effect waits for the creature to walk; the update starts
    // a statistics pass when it sets off.
    uint8_t m_bApplySpellOnMove = 0;
    // Fighting (tarvon/actions/CGameSpriteAttackRound.cpp,
    // CGameSpriteAttackTarget.cpp, CGameSpriteFightNearest.cpp,
    // CGameSpriteGuard.cpp). One step of the attack round against a target
    // in reach: 1 between swings, 0 during one, -2 when it cannot go on.
    int16_t AttackRoundStep(CGameSprite* target);
    // The whoosh of a swing or shot: a named monster weapon's own sound,
    // the weapon type's, else the creature's sound-set attack entry.
    void PlaySwingSound(CItem* weapon, CItem* launcher);
    // Actions 3, 98 and 105: reach the target, then fight it round by round.
    int16_t AttackTarget(CGameSprite* target);
    // Action 134 (and 105 whose target is gone): fight the creature the
    // specifier names, else the nearest other that matches it.
    int16_t AttackNearestMatching(int32_t lookAgain);
    // Action 124: queues an attack on whoever is near, then itself; -1.
    int16_t BerserkStep();
    // Actions 27, 87 and 29, 184, 354, 355.
    int16_t GuardArea();
    int16_t ProtectObject(CGameObject* ward);
    int16_t RunAwayFrom(CGameObject* from);
    // The round's state: its speed factor (0 to 10), whether the current
    // frame carries an attack, whether it is made with the off hand, the
    // one cell longer reach while a swing is under way, and the rounds in
    // which a half attack was weighed (never reset, so a half attack comes
    // every other round across fights).
    uint8_t m_nAttackSpeedFactor = 0;
    uint8_t m_bAttackDue = 0;
    int32_t m_bOffHandAttack = 0;
    int32_t m_bExtendedReach = 0;
    int32_t m_nHalfAttackCounter = 0;
    // Approach steps without sight of the target, and the kind of the last
    // attack step (the action id, 22 while approaching).
    int16_t m_nNoSightCount = 0;
    int16_t m_nLastAttackStepKind = 0;
    // Steps run away so far: outlives the action, reset when a run ends.
    int16_t m_nRunAwayCounter = 0;
    // Kind 1 creatures vanish at a terrain-14 edge instead of leaving.
    int16_t m_nCreatureKind = 0;

private:
    // The personal space the fighting steps measure reach with: the
    // override byte when its bit is set, else the animation's.
    int32_t PersonalSpace() const;
    // Cells between two personal spaces that touch (modulo 256).
    static int32_t ReachCells(int32_t a, int32_t b);
    // A charged ability that stops when spent, with no uses left.
    static bool IsDrainedAbility(CItem& weapon, int16_t ability, const uint8_t* header);
    // The game forgets the group's attack target when it is this one.
    static void ClearGroupAttackTarget(const CGameSprite& target);
    // Invisible or in sanctuary, and this creature cannot see through it.
    bool IsHiddenFrom(const CGameSprite& target) const;
    // Range in cells of an ability (a launcher's when longer) plus one.
    int32_t AttackRange(const uint8_t* ability);
    // Squared cell distance to a point: Euclidean for ranged, else
    // Chebyshev.
    int32_t AttackDistance2(const CPoint& to, bool bRanged) const;
    // The hit frame's two halves; the ranged one is false when no
    // projectile could be made.
    bool HitFrameRanged(CGameSprite* target, CItem* weapon, CItem* launcher, int16_t ability, const uint8_t* header,
                        const CWeaponIdentification& key, int32_t offHand);
    void HitFrameMelee(CGameSprite* target, CItem* weapon, int32_t slot, int16_t ability, const uint8_t* header,
                       const CWeaponIdentification& key, int32_t offHand, const CAITrigger& hit);
    // One feature of a hit sent where its target kind says; takes it over.
    void DeliverHitEffect(CGameEffect* effect, CGameSprite* target);
    // The battle cry of a first attack step.
    void BattleCry();
    // The selected weapon's ability when it can fight a guard's or a
    // protector's fight (with no weapon the best one is chosen first).
    const uint8_t* GuardingAbility();
    // Fights an enemy within the radius plus the reach: walks up to it, or
    // in reach swings; 1 for one farther away.
    int16_t EngageWithin(CGameSprite* enemy, const uint8_t* ability, int32_t radius, int32_t reach);
    // The guard action again, behind a walk back to its point.
    void WalkBackToGuard();
    // A last-attacker record as a creature; null when empty or gone.
    CGameSprite* ResolveAttacker(const CAIObjectType& record);
    // One of the eight cells around the creature is terrain 14.
    bool NextToEdgeTerrain() const;
    // Whether the target stands within the ability's reach (one cell more
    // while the extended-reach flag is set), as the attack and the nearest
    // match measure it.
    bool InAttackReach(const CGameSprite& target, const uint8_t* ability);
    // The swing of a creature in reach: its walk dropped, a round started
    // when none runs, and the round's step.
    int16_t StrikeInReach(CGameSprite* target);
public:
    // The spell in hand (owned) and the casting level of the cast under
    // way (kept last so the packed records above keep their alignment).
    CSpell* m_pSpellInHand = nullptr;
    int16_t m_nCastingLevel = 0;
    // An item ability used over several steps (34 at an object, 97 at a
    // point; CGameSpriteUseItem.cpp): walk into reach, turn, wait the
    // preparation on the casting counter, release and spend the charge.
    int16_t UseItemOnObject(CGameObject* target);
    int16_t UseItemAtPoint();
    int16_t UseItemSteps(CGameObject* target, bool atPoint);
    // The slot and ability of the item in use, and whether the use started
    // (cleared with the action).
    int16_t m_nUseItemSlot = -1;
    int16_t m_nUseItemAbility = 0;
    int32_t m_bUseItemStarted = 0;
    // Stealth and thief skills (tarvon/actions/CGameSpriteStealth.cpp,
    // CGameSpriteThieving.cpp, CGameSpriteLocks.cpp): one step each.
    int16_t TryToHide();
    void FailHide();
    int16_t StartModalStateTwo();
    int16_t StartClassModalState();
    int16_t AlertNearbyObjects();
    int16_t JoinAsGlobalAlly();
    int16_t PickPocket(CGameObject* target);
    int16_t DisarmTrap(CGameObject* target);
    int16_t PickLock(CGameObject* target);
    int16_t BashOpen(CGameObject* target);
    // 1 once a hide played its sound; a failed hide clears it so the next
    // success is heard again.
    int32_t m_bHideAnnounced = 0;
};

// Whether the machine of the player controlling the creature is outside a
// dialog: entry 0 of the game's machine states outside a session, that
// player's slot inside one (0 when the creature or the slot is not found).
int32_t IsControllerOutOfDialog(const int32_t* machineStates, int32_t creatureId);
