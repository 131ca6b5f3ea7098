// Saving the game in progress: whether it may be saved now, the save into
// its folder, the screenshot and portrait pictures taken for the save lists,
// and the per-frame step that finishes what a save left for the next render.
#include "tarvon/game/CVasGame.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformLaunch.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/SaveArchive.h"
#include "pellix/resman/ZipTransfer.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/rules/CStore.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint32_t kReasonClient = 0xF00390;
constexpr uint32_t kReasonDialog = 0xF00380;
constexpr uint32_t kReasonSessionDialog = 0xF0037C;
constexpr uint32_t kReasonCutScene = 0xF0037A;
constexpr uint32_t kReasonStore = 0xF0037B;
constexpr uint32_t kReasonEffect = 0xF00378;
constexpr int32_t kDialogMaskLead = 0x502;
constexpr int32_t kDialogMaskFollow = 0x182;
constexpr int32_t kOpcodeCannotSaveOrRest = 338;
constexpr int32_t kSaveFailedText = 0xF00513;
constexpr int32_t kSaveProgressText = 0xF00523;
constexpr int32_t kSaveProgressTotal = 5000000;
constexpr int32_t kSaveProgressStep = 312500;
constexpr int32_t kSaveProgressWait = 1250000;
constexpr int kImageType = 1;
// The screenshot: a 510 x 384 virtual rectangle around the screen's centre.
constexpr int kShotWidth = 510;
constexpr int kShotHeight = 384;
constexpr int kShotFineLimit = 400;
// A portrait is drawn at (0, 100) in 64 x 90 device pixels and read back
// without its frame.
constexpr int kPortraitLeft = 0;
constexpr int kPortraitTop = 100;
constexpr int kPortraitWidth = 64;
constexpr int kPortraitHeight = 90;
const CRect kPortraitReadBack(5, 103, 59, 187);
// A host's save in a session waits for every player's 'S','1'; one that
// stays silent this long is dropped.
constexpr uint32_t kSaveWaitDropMs = 60000;
constexpr int32_t kSaveWaitText = 0xF001F4;
constexpr uint8_t kSignalSaved = '1';
// Where the platform anchors its share sheet, from the virtual centre.
constexpr int kExportAnchor = 300;
// Saves are written here first, beside the save folders; the lists never
// look into it.
constexpr const char* kTempSuffix = ".partial";

bool SafeSaveName(const CString& name)
{
    return name != "." && name != ".." && name.Find('/') < 0 && name.Find('\\') < 0;
}

CGameEffect* FindCannotSave(const CGameSprite& creature, int32_t kind)
{
    if (CGameEffect* effect = creature.m_timedEffectList.FindEffect(kOpcodeCannotSaveOrRest, kind))
        return effect;
    return creature.m_equipedEffectList.FindEffect(kOpcodeCannotSaveOrRest, kind);
}

CVidDisplay* Display()
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    return app ? &app->m_vid : nullptr;
}

// Swaps the finished folder into place: atomically where the system can
// exchange two folders, else by moving the old one aside first. The old
// save ends up in `temp`, to be removed.
bool MoveSaveIntoPlace(const std::string& temp, const std::string& final)
{
    if (!dimmDirectoryExists(final.c_str()))
        return std::rename(temp.c_str(), final.c_str()) == 0;
#ifdef RENAME_EXCHANGE
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, final.c_str(), RENAME_EXCHANGE) == 0)
        return true;
#endif
    const std::string aside = temp + ".old";
    dimmDeleteDirectory(aside.c_str());
    if (std::rename(final.c_str(), aside.c_str()) != 0)
        return false;
    if (std::rename(temp.c_str(), final.c_str()) != 0) {
        std::rename(aside.c_str(), final.c_str());
        return false;
    }
    return std::rename(aside.c_str(), temp.c_str()) == 0 || dimmDeleteDirectory(aside.c_str());
}

bool WriteImage(const CString& folder, const char* name, const uint8_t* data, uint32_t size)
{
    return dimmWriteResFile(folder.GetString(), name, kImageType, data, int(size));
}

} // namespace

bool CVasGame::CanSaveGame(uint32_t& outReason, bool forRest, bool ignoreDialogCountdown, bool checkCombat)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenWorld* world = app ? app->m_pScreenWorld : nullptr;
    const CWarp* active = app ? app->GetActiveEngine() : nullptr;
    auto refuse = [&outReason](uint32_t reason) {
        outReason = reason;
        return false;
    };
    if (!forRest && GameInSession() && !GameIsHost())
        return refuse(kReasonClient);
    if (m_nGameInputState == kDialogMaskLead || m_nGameInputState == kDialogMaskFollow)
        return refuse(kReasonDialog);
    if (!ignoreDialogCountdown && world && world->m_nDialogEndCountdown > 0)
        return refuse(kReasonDialog);
    if (m_multiplayerSettings.m_dialogActive == 1)
        return refuse(kReasonSessionDialog);
    const bool movie = active && app
        && (active == static_cast<const CWarp*>(app->m_pProjector)
            || active == static_cast<const CWarp*>(app->m_pScreenChapter));
    if ((world && world->m_bBlockingWait) || movie || m_nGameInputState == kInputCutSceneAll || m_bCutSceneMode)
        return refuse(kReasonCutScene);
    if (!forRest && active && app && active == static_cast<const CWarp*>(app->m_pScreenStore))
        return refuse(kReasonStore);
    for (CGameArea* area : m_gameAreas)
        if (area && !area->CanSaveGame(outReason, forRest, checkCombat))
            return false;
    if (!forRest) {
        // Effects that forbid saving only (kind 1) speak before those that
        // forbid saving and resting (kind 2).
        for (int32_t kind : {1, 2})
            for (int32_t id : m_characterPortraits) {
                CGameSprite* member = id == -1 ? nullptr : ResolveCreature(id, true);
                if (CGameEffect* effect = member ? FindCannotSave(*member, kind) : nullptr)
                    return refuse(effect->m_effectAmount == -1 ? kReasonEffect : uint32_t(effect->m_effectAmount));
            }
    }
    outReason = uint32_t(-1);
    return true;
}

CString CVasGame::GetSaveGameTempPath() const
{
    return GetSaveFolder(0) + kTempSuffix + "/" + m_sLastSaveName;
}

bool CVasGame::WriteSaveFolder(const CString& folder)
{
    // A fresh folder; a leftover of a killed save of this name goes too.
    dimmDeleteDirectory(folder.GetString());
    dimmCreateDirectories(folder.GetString());
    if (!dimmDirectoryExists(folder.GetString())) {
        PellixLog("Save %s: cannot create %s", m_sLastSaveName.GetString(), folder.GetString());
        return false;
    }
    // The stores in use go back into their resources, so that the
    // archive holds what was bought and sold.
    for (CStoreSlot& slot : m_stores)
        if (slot.m_pStore)
            slot.m_pStore->Save();
    // The game file.
    SaveGameFile(folder);
    if (!dimmFileExists((folder + "/TARVON.gam").GetString())) {
        PellixLog("Save %s: the game file was not written", m_sLastSaveName.GetString());
        return false;
    }
    // Areas, world map and string overrides into the resource cache.
    for (CGameArea* area : m_gameAreas)
        if (area && area->m_loaded)
            area->SaveToResourceCache();
    m_worldMap.Save();
    if (CTarvonPellix* app = g_pTarvonPellix)
        app->m_stringTable.m_overrides.Save();
    // The archive of the cache.
    const CString archive = folder + "/TARVON.SAV";
    if (!WriteSaveArchive(archive.GetString()) || !dimmFileExists(archive.GetString())) {
        PellixLog("Save %s: the save archive was not written", m_sLastSaveName.GetString());
        return false;
    }
    return true;
}

bool CVasGame::SaveGame(int32_t progressMode, bool newSessionGame, bool captureImages, bool exportZip)
{
    // Without a save name there is nothing to save.
    if (m_sLastSaveName.IsEmpty())
        return false;
    CTarvonPellix* app = g_pTarvonPellix;
    const bool reporting = progressMode != 0 || newSessionGame;
    auto fail = [this]() {
        ClearLimboMarks(m_delayedMoveList);
        ClearLimboMarks(m_pendingMoveList);
        uiPushInfoPopup(kSaveFailedText);
        return false;
    };
    // A typed name must not point the folder deletion at another folder.
    if (!SafeSaveName(m_sLastSaveName)) {
        PellixLog("Save refused: \"%s\" is not a save name", m_sLastSaveName.GetString());
        return fail();
    }
    // The loading screen shows the save.
    if (progressMode == 1 && !newSessionGame && app) {
        app->m_loadingProgress.Start(kSaveProgressText, kSaveProgressTotal);
        app->m_bRenderPending = 1;
    }
    // Creatures waiting for an area that is not loaded are marked and written
    // by the master area's own marshalling when the areas go into the cache;
    // the marks are cleared once the save is done or failed.
    // The progress count starts again.
    if (reporting)
        ReportProgress(0, 1);
    // The other players stop with the host and hand in their characters.
    CScreenWorld* world = app ? app->m_pScreenWorld : nullptr;
    const bool startingSession = app && app->m_pScreenMultiPlayer && app->m_pScreenMultiPlayer->m_bStartingGame;
    const bool waitForPlayers = GameInSession() && !startingSession;
    if (waitForPlayers && app) {
        CWarp* active = app->GetActiveEngine();
        if (world && active && (active == static_cast<CWarp*>(app->m_pScreenInventory)
                                || active == static_cast<CWarp*>(app->m_pScreenStore)))
            active->SelectEngine(world);
        if (world)
            world->PauseForSave();
        if (CGameMessenger* messenger = GameGetMessenger()) {
            messenger->RequestCharacterUpdates(1, 0, 1, 1);
            messenger->SendCharacterUpdates(1, 0, 1);
            if (GameIsHost())
                messenger->SendSignalRequest(kSignalSaved);
        }
    }
    // The bar starts the writing from nothing.
    if (app)
        app->m_loadingProgress.m_nValues[CLoadingProgress::kDone] = 0;
    if (newSessionGame)
        ReportProgress(kSaveProgressStep, 0);
    if (reporting)
        ReportProgress(kSaveProgressStep, 0);

    // The game file, the areas, the world map, the string overrides and the
    // archive, into a temporary folder that replaces the save only when whole.
    const CString final = GetSaveGamePath();
    const CString temp = GetSaveGameTempPath();
    dimmCreateDirectories((GetSaveFolder(0) + kTempSuffix).GetString());
    const bool written = WriteSaveFolder(temp);
    const std::string finalPath = dimmResolvePath(final.GetString());
    const std::string tempPath = dimmResolvePath(temp.GetString());
    dimmCreateDirectories(GetSaveFolder(0).GetString());
    if (!written || !MoveSaveIntoPlace(tempPath, finalPath)) {
        if (written)
            PellixLog("Save %s: cannot move the new save into place (%d)", m_sLastSaveName.GetString(), errno);
        dimmDeleteDirectory(temp.GetString());
        return fail();
    }
    dimmDeleteDirectory(temp.GetString());
    rmdir(dimmResolvePath((GetSaveFolder(0) + kTempSuffix).GetString()));

    // The save's pictures: the area shown is kept for the next render
    // (CapturePendingSaveImages); the first save of its kind takes its
    // screenshot at once, and every save its portraits.
    m_sSaveImageArea = CString();
    if (captureImages) {
        m_bSaveImagesPending = 1;
        CGameArea* visible = GetVisibleArea();
        if (visible)
            m_sSaveImageArea = visible->m_resourceName.GetResRefStr();
        if (m_sLastSaveName == GetSaveGameName(0, 0))
            CaptureSaveScreenshot(visible);
        CaptureSavePortraits();
    }
    // Two steps of progress, with a frame drawn between them.
    if (reporting)
        ReportProgress(kSaveProgressStep, 0);
    if (app)
        app->m_bRenderPending = 1;
    if (reporting)
        ReportProgress(kSaveProgressStep, 0);
    // The options go with the save.
    SaveGameOptions();
    if (app)
        app->SaveOptions();
    m_nLastSaveTime = m_worldTime.GetCurrentTime();
    // In a session the host waits for every player to report the save; when the
    // session ends meanwhile, the save stands and nothing more is done.
    if (waitForPlayers && !WaitForSaveSignals())
        return true;
    // The loading screen closes.
    if (reporting)
        ReportProgress(kSaveProgressWait, 0);
    if (progressMode == 1 && !newSessionGame && app) {
        app->m_loadingProgress.Complete();
        app->m_bRenderPending = 1;
    }
    // The single-player save is remembered as the last one of its campaign.
    if (!GameInSession())
        WritePrivateProfileString("Game Options", GetLastSaveKey().GetString(), m_sLastSaveName.GetString());
    // The marks of the waiting creatures go.
    ClearLimboMarks(m_delayedMoveList);
    ClearLimboMarks(m_pendingMoveList);
    // On the touch interface the save is also packed into a zip and handed to
    // the system to share.
    if (exportZip && CTarvonPellix::IsTouchUI())
        ExportSaveZip();
    return true;
}

CString CVasGame::GetLastSaveKey() const
{
    CString key;
    if (m_bCampaignSet)
        key.Format("Last Save %s", m_sCampaign.GetString());
    else if (g_engineIdentity.engineMode == 1)
        key = m_bMissionPack25 ? "Last Save ZEH" : m_bMissionPackQES ? "Last Save QES" : "Last Save PYL";
    else if (g_engineIdentity.engineMode == 2)
        key = m_bMissionPack25 ? "Last Save QOR" : "Last Save KFM";
    else
        key = m_bMissionPackQES ? "Last Save QES" : "Last Save";
    return key;
}

bool CVasGame::WaitForSaveSignals()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CScreenWorld* world = app ? app->m_pScreenWorld : nullptr;
    CGameMessenger* messenger = GameGetMessenger();
    if (app) {
        app->m_loadingProgress.m_nExtra = kSaveWaitText;
        app->m_loadingProgress.m_bytesB[0] = 1;
    }
    uint32_t since = PellixGetTicks();
    while (world && world->m_bBlockingWait && GameInSession()) {
        if (messenger && messenger->BlockingWaitEnds("Save wait"))
            break;
        world->FinishSharedEvent();
        if (messenger)
            messenger->ServiceBlockingMessages();
        // The host gives up on the first silent player each minute.
        if (GameIsHost() && PellixGetTicks() - since >= kSaveWaitDropMs) {
            if (messenger) {
                messenger->CheckSignal('S', kSignalSaved);
            }
            since = PellixGetTicks();
        }
        if (messenger)
            messenger->BlockingWaitPause();
        else if (app)
            app->m_bRenderPending = 1;
    }
    // A wait given up still has its world flag up.
    const bool ended = !GameInSession() || (world && world->m_bBlockingWait);
    // Whatever ended the wait, its notice must not stay on the screen.
    if (app)
        app->m_loadingProgress.m_bytesB[0] = 0;
    if (ended) {
        // The session ended meanwhile: the save is written, nothing else
        // of it is left to do.
        if (world)
            world->m_bWaitingForPlayers = world->m_bBlockingWait = 0;
        return false;
    }
    if (app)
        app->m_loadingProgress.m_nValues[CLoadingProgress::kDone] = 0;
    return true;
}

void CVasGame::ExportSaveZip()
{
    const char* infix = GameInSession() ? "mp" : "";
    const char* pattern;
    if (g_engineIdentity.engineMode == 2)
        pattern = "%s.kfm%ssave";
    else if (g_engineIdentity.engineMode == 1)
        pattern = m_bMissionPackQES ? "%s.kq2%sxjsave" : "%s.kq2%ssave";
    else
        pattern = m_bMissionPackQES ? "%s.kq1%sxjsave" : !m_sCampaign.IsEmpty() ? "%s.wem%ssave" : "%s.kq1%ssave";
    const CString folder = GetSaveGamePath();
    CString zip;
    zip.Format(pattern, folder.GetString(), infix);
    ZipAddDirectory(folder.GetString(), zip.GetString(), "", nullptr, 8, -1, nullptr);
    const int x = VidVirtualWidth() / 2, y = VidVirtualHeight() / 2;
    PlatformLaunchURL(dimmResolvePath(zip.GetString()), x, y, x + kExportAnchor, y + kExportAnchor);
}

void CVasGame::CaptureSaveScreenshot(CGameArea* area)
{
    CVidDisplay* display = Display();
    CTarvonPellix* app = g_pTarvonPellix;
    if (!display || !area)
        return;
    m_tileCache.ClearTileFlags();
    if (app && app->m_pScreenWorld)
        app->m_pScreenWorld->RenderAreaView(area);
    const float scale = display->GetDisplayScale();
    const int left = int((VidVirtualWidth() / 2 - kShotWidth / 2) * scale);
    const int top = int((VidVirtualHeight() / 2 - kShotHeight / 2) * scale);
    const CRect rect(left, top, int(kShotWidth * scale + left), int(kShotHeight * scale + top));
    uint8_t* image = nullptr;
    uint32_t size = 0;
    bool white = false;
    if (display->CaptureBitmap(image, rect, size, rect.Width() >= kShotFineLimit ? 3 : 2, &white) && !white)
        WriteImage(GetSaveGamePath(), "TARVON", image, size);
    delete[] image;
}

void CVasGame::CaptureSavePortraits()
{
    CVidDisplay* display = Display();
    if (!display)
        return;
    DrawSetOrtho(0, display->m_nImageWidth, display->m_nImageHeight, 0, 0);
    const CRect clip(kPortraitLeft, kPortraitTop, kPortraitLeft + kPortraitWidth, kPortraitTop + kPortraitHeight);
    const CString folder = GetSaveGamePath();
    int captured = 0;
    for (int32_t id : m_characterPortraits) {
        CGameSprite* member = id == -1 ? nullptr : ResolveCreature(id, false);
        if (!member)
            continue;
        member->RenderPortrait(CPoint(kPortraitLeft, kPortraitTop), CSize(kPortraitWidth, kPortraitHeight), CString(),
                               false, false, clip, false);
        DrawFlush();
        uint8_t* image = nullptr;
        uint32_t size = 0;
        bool white = false;
        if (display->CaptureBitmap(image, kPortraitReadBack, size, 1, &white) && !white) {
            if (captured == 0 && m_bMissionPack25)
                WriteImage(folder, "ZEHTEMP", image, size);
            CString name;
            name.Format("PORTRT%d", captured);
            WriteImage(folder, name.GetString(), image, size);
            ++captured;
        }
        delete[] image;
    }
    DrawColor(0);
    DrawBegin(3);
    DrawVertex(int16_t(clip.left), int16_t(clip.top));
    DrawVertex(int16_t(clip.right), int16_t(clip.top));
    DrawVertex(int16_t(clip.left), int16_t(clip.bottom));
    DrawVertex(int16_t(clip.right), int16_t(clip.bottom));
    DrawEnd();
    display->ApplyViewport();
}

void CVasGame::CapturePendingSaveImages()
{
    if (m_bSaveImagesPending) {
        CTarvonPellix* app = g_pTarvonPellix;
        CGameArea* area = GetLoadedArea(m_sSaveImageArea);
        if (!area) {
            area = GetVisibleArea();
            m_sSaveImageArea = area ? area->m_resourceName.GetResRefStr() : CString();
        }
        m_bSaveImagesPending = 0;
        CVidDisplay* display = Display();
        uint8_t kept[2] = {};
        if (display) {
            kept[0] = display->m_drawStates[0];
            kept[1] = display->m_drawStates[1];
            display->m_drawStates[0] = display->m_drawStates[1] = 0;
        }
        if (m_sLastSaveName != GetSaveGameName(0, 0)) {
            if (display)
                display->ApplyViewport();
            CaptureSaveScreenshot(area);
        }
        CaptureSavePortraits();
        if (display) {
            display->m_drawStates[0] = kept[0];
            display->m_drawStates[1] = kept[1];
        }
        m_tileCache.ClearTileFlags();
        if (app)
            app->m_loadingProgress.m_nValues[CLoadingProgress::kDone] = 0;
        m_sSaveImageArea = CString();
        if (app && app->m_pScreenSave && app->m_pScreenSave->m_bSaveAndQuit)
            FinishSaveAndQuit();
        if (m_options.m_bCloudSavesEnabled && app && app->CanCloudSave())
            WriteCloudSave();
    }
    DeleteQueuedItems();
}

void CVasGame::FinishSaveAndQuit()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app->m_pScreenStart) {
        app->m_pScreenStart->m_nEngineState = 0;
        app->m_pScreenSave->SelectEngine(app->m_pScreenStart);
    }
    if (GameInSession()) {
        if (app->m_pScreenMultiPlayer) {
            app->m_pScreenMultiPlayer->Logout();
            app->m_pScreenMultiPlayer->m_nPendingState = 0;
            app->m_pScreenMultiPlayer->NotifySessionState(0);
        }
        if (app->GetActiveEngine() && app->m_pScreenConnection) {
            app->GetActiveEngine()->SelectEngine(app->m_pScreenConnection);
            app->m_pScreenConnection->ShowDisconnectReason(1);
        }
        app->m_network.LeaveSession(1);
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->m_bInSession = 0;
    }
    DestroyGame(1, 0);
    app->m_pScreenSave->m_bSaveAndQuit = 0;
}

void CVasGame::WriteCloudSave()
{
    const CString cloudName = GetCloudSavePrefix() + m_sLastSaveName;
    dimmCreateDirectories("home:/cloudsave/");
    const CString path = "home:/cloudsave/" + cloudName + ".cloud";
    PellixLog("Cloud save path: %s", path.GetString());
    ZipAddDirectory(GetSaveGamePath().GetString(), path.GetString(), "", nullptr, 8, -1, nullptr);
    // The prefix starts with the folder's slash, harmless in the path but
    // not a name the cloud store takes: the file is uploaded by its plain
    // name, the one the cloud copies are read back under.
    CString plain = cloudName;
    while (!plain.IsEmpty() && plain[0] == '/')
        plain = plain.Mid(1);
    g_pTarvonPellix->m_steam.UploadCloudSave(plain.GetString());
}
