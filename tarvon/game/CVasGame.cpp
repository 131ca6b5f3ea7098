/*
 * Builds, empties and tears down the single game object and carries its small party, progress, key
 * and sound-volume operations. The destructor and DestroyGame share DestroyAreas,
 * DeleteOwnedRecords and DeleteGameRecords, which leave null slots and empty lists behind, so
 * running them again on an emptied game does nothing harmful. Party members are held as ids, not
 * pointers: m_characters in join order, m_characterPortraits in portrait order, -1 for an empty
 * slot. An id can outlive its object, so it is resolved through m_objectRegistry and the result
 * checked before use. In DestroyGame the party leaves first, then the areas go, and the registry
 * is emptied only after the screens have been told.
 */
#include "tarvon/game/CVasGame.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixClock.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/screens/CScreenPriestSpell.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/charscreens/CScreenWizSpell.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameNames.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CScriptCompiler.h"
#include "tarvon/ui/CGameCursor.h"

namespace {

// Whether sounds of a channel are placed in space, by channel number.
constexpr uint8_t kChannelPositional[CVasGame::kChannelCount] = {0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1,
                                                                 1, 1, 1, 1, 1, 0, 0, 1, 1, 1};

// Music and a redraw at most this often during long work; the other players
// hear of the progress at most this often.
constexpr uint32_t kProgressMusicPeriod = 250;
constexpr uint32_t kProgressMessagePeriod = 1000;
// Larger than the message period on purpose: a reset dates the last message 5000 ticks back, so
// the 1000-tick test passes in the same call.
constexpr uint32_t kProgressMessageReset = 5000;

void RefillMusic()
{
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->UpdateMusic();
}

// The list stores untyped pointers, so T must be the type the records were created as, or the
// wrong destructor runs. Each record leaves the list before it is deleted, and the list ends empty
// and ready for reuse.
template <class T>
void DeleteRecords(CPtrList& list)
{
    while (!list.IsEmpty())
        delete static_cast<T*>(list.RemoveHead());
}

} // namespace

CVasGame::CVasGame()
    : m_masterPalette("MPALETTE"), m_objectRegistry(this), m_remoteObjects(100, this), m_cButtonArray(this)
{
    SetGameInputState(kInputNormal);
    m_locatorCell.SetResRef("locater");
    m_triggerIds.LoadList(CResRef(GameNames::SVTRIOBJ), 1);
    // Once for the run: every search of every game works in this buffer.
    m_pathSearchStorage.reset(new uint8_t[kPathSearchBufferSize]());
    // A plain view of memory that m_pathSearchStorage owns, so it is never deleted through this
    // pointer. The buffer is zero-filled and holds 320 x 320 x 8 = 819200 bytes. It has to be set
    // before the finder is created.
    m_pPathSearchBuffer = m_pathSearchStorage.get();
    CreatePathFinder();
}

CVasGame::~CVasGame()
{
    DestroyAreas();
    ClearPendingTransfer();
    DeleteOwnedRecords();
    DeleteGameRecords();
    DestroyLimboList(m_delayedMoveList);
    DestroyLimboList(m_pendingMoveList);
    // The registry's own teardown would run after the remote-id map is gone;
    // the objects go now, while the whole game is still there.
    m_objectRegistry.DeleteAll();
    // Runs in the destructor body because the search buffer is a member and is freed only after
    // the body ends.
    ReleasePathSearches();
}

void CVasGame::DestroyAreas()
{
    m_bAreaTeardown = 1;
    for (CGameArea*& area : m_gameAreas) {
        if (area) {
            area->DestroyArea();
            delete area;
            // Cleared at once, so that a lookup such as GetLoadedArea made while a later area is
            // destroyed skips this slot instead of reading a freed area.
            area = nullptr;
        }
    }
    m_pMasterArea = nullptr;
    m_bAreaTeardown = 0;
}

void CVasGame::DeleteOwnedRecords()
{
    for (auto& alignment : m_familiarPool)
        for (CPtrList& rank : alignment)
            DeleteRecords<CResRef>(rank);
    DeleteRecords<CSavedLocation>(m_lstSavedLocations);
    DeleteRecords<CSavedLocation>(m_lstSavedLocations2);
    // Entries are only dropped here, while the points below are records the list owns and must
    // delete.
    m_lstActionObjects.RemoveAll();
    DeleteRecords<CPoint>(m_lstActionPoints);
}

void CVasGame::DeleteGameRecords()
{
    // DestroyGame has already emptied these slots by the time it gets here; deleting null does
    // nothing, so the repeat costs only the walk. The destructor relies on this loop.
    for (CObject*& record : m_groupSlots) {
        delete record;
        record = nullptr;
    }
    delete m_pScriptCompiler;
    m_pScriptCompiler = nullptr;
    for (CStoreSlot& slot : m_stores) {
        delete slot.m_pStore;
        // Resets the use count along with the pointer: a store goes however many users still hold
        // it, so no store pointer may be kept across a teardown.
        slot = CStoreSlot();
    }
    DeleteQueuedItems();
}

// The music is refilled even when nothing is reported, since a silent teardown takes time too.
// DestroyGame calls this nine times, so a reported teardown adds 9 x 555555 = 4999995 to a total
// of 5000000; adding or removing a step means adjusting kTeardownStep.
void CVasGame::ReportTeardownStep(bool report)
{
    RefillMusic();
    if (report)
        ReportProgress(kTeardownStep, 0);
}

void CVasGame::DestroyGame(int showProgress, int quiet)
{
    CTarvonPellix* app = g_pTarvonPellix;
    // The screen needs exactly showProgress 1 and quiet 0, while reporting needs either value
    // nonzero. So (1, 0) shows and reports, (1, 1) only reports, and (0, 0) does neither.
    const bool showScreen = showProgress == 1 && quiet == 0 && app;
    const bool report = showProgress != 0 || quiet != 0;
    if (showScreen) {
        app->m_loadingProgress.Start(kTeardownText, kTeardownTotal);
    }

    m_bDestroyingGame = 1;
    CScreenWorld* world = app ? app->m_pScreenWorld : nullptr;
    // The call is a toggle, so it is made only while the world runs; on a paused world it would
    // start time again in the middle of the teardown.
    if (world && !world->m_bPaused)
        world->TogglePauseGame();
    ReportTeardownStep(report);

    // Must come before DestroyAreas: each member is taken out of its area, which therefore has to
    // exist still.
    ClearParty(0);
    ReportTeardownStep(report);

    // The world screen's weather follows no area once the areas are gone.
    DestroyAreas();
    // Slot 0 is null by now, so GetVisibleArea returns null until an area is loaded again.
    m_visibleArea = 0;
    ReportTeardownStep(report);

    ClearPendingTransfer();
    while (!m_lstGlobals.IsEmpty()) {
        // The list keeps object ids in its pointer entries; they are never addresses and must not
        // be dereferenced.
        const auto id = uint32_t(reinterpret_cast<uintptr_t>(m_lstGlobals.RemoveHead()));
        CGameObject* object = nullptr;
        if (m_objectRegistry.GetExclusive(id, &object) == CGameObjectRegistry::kSuccess) {
            // The registry entry goes before the object is freed, so that the DeleteAll further
            // down does not meet it a second time. Ids that no longer resolve are simply dropped.
            m_objectRegistry.Delete(id);
            delete object;
        }
    }
    ReportTeardownStep(report);

    DeleteOwnedRecords();
    // These values repeat the member initialisers in the class, so a later game starts with the
    // same targeting, pointer and debug state as the first. Change both places together.
    m_nActionMode = 0;
    m_nDefaultPointer = 4;
    m_nCursorArgument = -1;
    m_nCursorNumber = 255;
    m_bPathSearchIdle = 1;
    m_nDebugAnimationId = 49;
    m_nDebugAnimationFrame = -1;
    m_bGameInProgress = 0;
    ReportTeardownStep(report);

    for (CObject*& record : m_groupSlots) {
        delete record;
        record = nullptr;
    }
    m_group.RemoveAll();
    m_lstGlobalCreatures.RemoveAll();
    m_lstFamiliars.RemoveAll();
    ReportTeardownStep(report);

    if (app) {
        // The screens are told after the party and areas are gone but before the registry is
        // emptied, so objects still registered can be looked up by id during the call. GetNext
        // moves the position on before the call is made.
        for (POSITION position = app->m_engines.GetHeadPosition(); position;) {
            RefillMusic();
            static_cast<CWarp*>(app->m_engines.GetNext(position))->OnGameDestroy();
        }
    }
    ReportTeardownStep(report);

    m_objectRegistry.DeleteAll();
    ReportTeardownStep(report);

    m_bSaveImagesPending = 0;
    m_tileCache.Clear();
    DeleteGameRecords();
    // Discarded only after the objects are gone, so messages posted during the steps above are
    // dropped as well and cannot reach the next game.
    if (CMessageRouter* router = GameGetRouter())
        router->DiscardMessages();
    m_lstPendingMoves.RemoveAll();
    DestroyLimboList(m_delayedMoveList);
    DestroyLimboList(m_pendingMoveList);
    m_lstPendingMoves2.RemoveAll();
    ReportTeardownStep(report);

    // Cleared before the early return below, so both ways out leave the flag down and the progress
    // screen completed.
    m_bDestroyingGame = 0;
    if (showScreen) {
        app->m_loadingProgress.Complete();
        app->m_bRenderPending = 1;
    }

    // The multiplayer screen may still need the session's saved game.
    if (app && app->m_pScreenMultiPlayer && app->GetActiveEngine() == app->m_pScreenMultiPlayer
        && app->m_pScreenMultiPlayer->CheckScreenState() == 1)
        return;
    if (CRes* saved = dimmGetRes(CResRef("TARVON"), 1013, 0))
        saved->DropData();
    dimmDropSaveResources();
}

// Works from firstSlot upwards: with 2, portrait slots 2 to 5 lose their creatures, both id arrays
// are set to -1 from index 2, and the member count becomes 2. An id that does not resolve still
// has its slot emptied.
void CVasGame::ClearParty(int firstSlot)
{
    for (int slot = firstSlot; slot < kPartySlots; ++slot) {
        UpdatePortraitOnAllScreens(uint8_t(slot), 0);
        const int32_t id = m_characterPortraits[slot];
        CGameObject* object = nullptr;
        if (id != -1 && m_objectRegistry.GetExclusive(uint32_t(id), &object) == CGameObjectRegistry::kSuccess) {
            object->RemoveFromArea();
            m_objectRegistry.Delete(uint32_t(id));
            delete object;
        }
        m_characterPortraits[slot] = -1;
    }
    for (int slot = firstSlot; slot < kPartySlots; ++slot)
        m_characters[slot] = -1;
    m_nCharacters = int16_t(firstSlot);
    // A partial clear keeps the recorded leader, even if that creature was just deleted; in engine
    // mode 2 GetPartyLeaderId notices this and picks another.
    if (firstSlot == 0)
        m_nPartyLeaderId = -1;
}

void CVasGame::ReportProgress(int32_t amount, int reset)
{
    const uint32_t now = PellixGetTicks();
    if (reset == 1) {
        // Makes both intervals due in this very call. The arithmetic is unsigned, so it holds near
        // zero too: with now at 100 the stored tick wraps, yet now minus it is still 250.
        m_nProgressMusicTick = now - kProgressMusicPeriod;
        m_nProgressMessageTick = now - kProgressMessageReset;
    }
    CTarvonPellix* app = g_pTarvonPellix;
    if (app)
        app->m_loadingProgress.Advance(amount);
    // Comparing the difference rather than the two times survives the counter wrapping: from
    // 0xFFFFFF00 to 0x300 gives 0x400, or 1024, which is due.
    if (now - m_nProgressMessageTick >= kProgressMessagePeriod) {
        m_nProgressMessageTick = now;
        if (GameInSession())
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->SendPlayerState();
    }
    if (now - m_nProgressMusicTick >= kProgressMusicPeriod) {
        RefillMusic();
        if (app)
            app->m_bRenderPending = 1;
        m_nProgressMusicTick = now;
    }
}

void CVasGame::ClearPendingTransfer()
{
    DeleteRecords<CPendingTransfer>(m_lstPendingTransfer);
    m_sPendingTransferArea.Empty();
    m_nPendingTransferValue = CPoint(0, 0);
}

int32_t CVasGame::GetCharacterSlotId(int slot) const
{
    return slot >= 0 && slot < kPartySlots ? m_characters[slot] : -1;
}

int32_t CVasGame::GetPortraitSlot(int32_t id) const
{
    // Empty slots hold -1, so without this test the question would be answered with the first
    // empty slot.
    if (id == -1)
        return -1;
    // Every creature asks this several times a tick: six compares without
    // a branch each, the first matching slot kept.
    static_assert(kPartySlots == 6);
    const int32_t* slots = m_characterPortraits;
    int32_t found = -1;
    // Runs from slot 5 down so that a later match overwrites an earlier one: an id in slots 1 and
    // 4 gives 1. A different party size needs its own row of compares, which the assertion
    // enforces.
    found = slots[5] == id ? 5 : found;
    found = slots[4] == id ? 4 : found;
    found = slots[3] == id ? 3 : found;
    found = slots[2] == id ? 2 : found;
    found = slots[1] == id ? 1 : found;
    found = slots[0] == id ? 0 : found;
    return found;
}

CGameArea* CVasGame::GetLoadedArea(const CString& name) const
{
    for (CGameArea* area : m_gameAreas)
        if (area && area->m_resourceName == name)
            return area;
    return nullptr;
}

int32_t CVasGame::IsAreaControlledBy(int32_t playerId) const
{
    for (CGameArea* area : m_gameAreas)
        if (area && area->m_controllerPlayer == playerId)
            return 1;
    return 0;
}

// Outside engine mode 2 this is just the first character slot, dead or empty (-1) alike. In mode 2
// it may change state: when the recorded leader is dead or does not resolve, the first living
// member in join order is recorded as leader and returned. With nobody alive it returns -1 and
// leaves the record as it was.
int32_t CVasGame::GetPartyLeaderId()
{
    if (g_engineIdentity.engineMode != 2)
        return m_characters[0];
    auto alive = [this](int32_t id) {
        CGameObject* object = nullptr;
        if (id == -1 || m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || object->GetObjectType() != CGameObject::kTypeCreature)
            return false;
        return static_cast<CGameSprite*>(object)->IsAlive() != 0;
    };
    if (alive(m_nPartyLeaderId))
        return m_nPartyLeaderId;
    for (int32_t id : m_characters) {
        if (alive(id)) {
            if (id != m_nPartyLeaderId)
                SetPartyLeaderId(id);
            return id;
        }
    }
    return -1;
}

void CVasGame::UnselectAll()
{
    const int count = m_group.GetCount();
    // An array made for the caller, freed below. Walking this copy matters because the loop
    // removes ids from the group itself when they are stale or name something other than a
    // creature.
    int32_t* ids = m_group.GetGroupList();
    for (int i = 0; i < count; ++i) {
        CGameObject* object = nullptr;
        if (m_objectRegistry.GetExclusive(uint32_t(ids[i]), &object) == CGameObjectRegistry::kSuccess
            && object->GetObjectType() == CGameObject::kTypeCreature)
            static_cast<CGameSprite*>(object)->Unselect();
        else
            m_group.Remove(ids[i]);
    }
    delete[] ids;
}

void CVasGame::UpdatePortraitOnAllScreens(uint8_t slot, int32_t flag)
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (!app)
        return;
    CTarvonEngine* const screens[] = {
        app->m_pScreenCharacter, app->m_pScreenInventory,   app->m_pScreenJournal,
        app->m_pScreenMap,       app->m_pScreenOptions,     app->m_pScreenPriestSpell,
        app->m_pScreenWizSpell,  app->m_pScreenStore,       app->m_pScreenWorld,
    };
    for (CTarvonEngine* screen : screens)
        if (screen)
            screen->UpdatePortrait(1, slot, flag);
}

int32_t CVasGame::IsClient() const
{
    return GameInSession() && !GameIsHost() ? 1 : 0;
}

void CVasGame::BeginGameOver()
{
    CGameArea* area = GetVisibleArea();
    // Neither flag nor countdown is touched in these cases, so the game simply plays on.
    if (m_bDeathmatch || (area && (area->GetAreaFlags() & CGameArea::kAreaFlagNoGameOver)))
        return;
    m_bGameOverStarted = 1;
    SetGameInputState(kInputCutScene);
    m_bCutSceneMode = 1;
    m_nGameOverDelay = kGameOverDelay;
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    m_nDefaultPointer = 4;
    if (area)
        area->m_nViewMovement = 0;
    m_nGameOverTimer = kGameOverTimer;
}

void CVasGame::EndGameOver()
{
    // The two cut-scene masks differ only in bit 0x20000: 0x1016E with it set is 0x3016E, so one
    // compare catches both. The normal state -1 stays -1 and does not match, and other states are
    // left alone.
    if ((m_nGameInputState | 0x20000) == kInputCutSceneAll)
        SetGameInputState(kInputNormal);
    m_bCutSceneMode = 0;
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenWorld* world = app ? app->m_pScreenWorld : nullptr;
    if (!world)
        return;
    if (app->GetActiveEngine() != world) {
        // A running screen is asked to hand over to the world screen; the application selects it
        // directly only when no screen is active. This comes before the movie, which is started on
        // the world screen.
        if (CWarp* active = app->GetActiveEngine())
            active->SelectEngine(world);
        else
            app->SelectEngine(world);
    }
    world->StartMovie(CResRef("DEATHAND"), 0, 0);
    // The death screen opens from the world's upkeep once the movie is over.
    world->m_bDeathRequest = 1;
}

void CVasGame::SetKey(int32_t nKeyCode, int16_t nIndex)
{
    // The index comes from Lua: outside the key half it changes nothing.
    if (nIndex < 0 || nIndex >= kKeyBindingCount)
        return;
    // Stops at the first half of the array, because the second half holds modifier values that
    // could equal a key code by chance. Clearing comes before storing, or the new entry would be
    // wiped as well.
    for (int i = 0; i < kKeyBindingCount; ++i)
        if (m_keyBindings[i] == nKeyCode)
            m_keyBindings[i] = 0;
    m_keyBindings[nIndex] = nKeyCode;
}

int32_t CVasGame::GetKeyBinding(int nIndex) const
{
    // An index out of range reads as 0, the same as a binding without a key.
    return nIndex >= 0 && nIndex < kKeyBindingCount ? m_keyBindings[nIndex] : 0;
}

void CVasGame::ApplySoundVolumes() const
{
    CSoundMixer* mixer = SoundGetMixer();
    if (!mixer)
        return;
    // Together the three lists name each channel from 0 to 20 exactly once. A new channel has to
    // join one of them, or its volume never follows the options.
    static constexpr int kVoiceChannels[] = {0, 6, 7, 8, 9, 10, 11, 12};
    static constexpr int kEffectChannels[] = {2, 3, 4, 5, 13, 14, 20, 18, 19, 15};
    static constexpr int kAmbientChannels[] = {1, 17, 16};
    mixer->SetMusicVolume(m_options.m_soundMusicVolume);
    for (int channel : kVoiceChannels)
        mixer->SetChannelVolume(channel, m_options.m_soundDialogVolume);
    for (int channel : kEffectChannels)
        mixer->SetChannelVolume(channel, m_options.m_soundFXVolume);
    for (int channel : kAmbientChannels)
        mixer->SetChannelVolume(channel, m_options.m_soundAmbientVolume);
    mixer->UpdateVoices();
}

int32_t CVasGame::IsPositionalSoundChannel(int32_t nChannel)
{
    // Answers for channels 7 to 12 before the table is read, so changing their entries in
    // kChannelPositional alone has no effect.
    if (nChannel >= 7 && nChannel <= 12)
        return 1;
    // Guards the table index: 20 is the last of the 21 entries, and anything outside counts as not
    // placed in space.
    if (nChannel > 20 || nChannel < 0)
        return 0;
    return kChannelPositional[nChannel];
}

