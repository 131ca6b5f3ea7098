// The option menus' table: what each (group, number) pair of the graphics,
// sound, gameplay, feedback and auto-pause menus reads and changes. The
// menus pass the numbers; this table is the one place that knows which
// field stands behind each, how its control scales it and what a change
// must apply at once.

#include "tarvon/game/CGameOptions.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"

#include <cstdio>

namespace {

// Each kind pairs one way of reading in GetOptionValue with one way of writing in SetOptionValue.
// A new kind needs a case in both, or it reads 0 and its changes are dropped.
enum class OptionKind : uint8_t {
    kFlag,         // stored as 0 or 1
    kRaw,          // stored unchanged
    kNonZero,      // reads 1 when non-zero, stored as 0 or 1
    kVolume,       // a 40-step slider over percent; a change pushes the volumes to the mixer
    kVolumeRead,   // as kVolume, and reading pushes them too
    kVolumeStore,  // a 40-step slider; a change only stores the percent
    kChoice,       // one of three radio buttons: param is the value the button stands for
    kBit,          // param is the bit
    kLevel,        // a level 1 to 6 shown from 0
    kToolTips,     // the tooltip delay 0 to 99 on a 40-step slider
    kScrollSpeed,  // a scroll speed 18 to 150 on a 40-step slider
    kFontZoom,     // one of seven zoom percentages by index
    kSpriteBlur,   // the float blur amount in tenths
    kFullScreen,   // the window's full-screen state
    // Stored as 0 or 1 and copied to the display when there is one.
    kHardwareCursor,
    kScaleUI,
    kZoomLock,
    // A change also sets the view's position again.
    kBlackSpace,
    kNearestNeighbour,
    // Takes a selection counted from 0 and leaves the storing to SetDifficulty.
    kDifficulty,
    // Can be changed only while memory access is on.
    kMemoryLevel,
    kNightmare,
    kCloudSaves,
    kStoryMode,
    kChatMenu,
};

using OptionField = int32_t CGameOptions::*;

// One control of a menu. The field is null where the value is not an int32_t option, as for the
// full-screen state and the float blur, so the cases of those kinds must not use it. Only the
// choice and bit kinds read param.
struct OptionRow {
    uint8_t group;
    uint8_t number;
    OptionKind kind;
    OptionField field;
    int32_t param;
};

// Graphics 6, sound 7, gameplay 8, feedback 9, auto-pause 10.
const OptionRow kOptionRows[] = {
    {6, 9, OptionKind::kFullScreen, nullptr, 0},
    {6, 13, OptionKind::kHardwareCursor, &CGameOptions::m_bHardwareMouseCursor, 0},
    {6, 14, OptionKind::kScaleUI, &CGameOptions::m_bScaleUI, 0},
    {6, 15, OptionKind::kFlag, &CGameOptions::m_bUseSpriteOutlines, 0},
    {6, 22, OptionKind::kFontZoom, &CGameOptions::m_nFontZoom, 0},
    {6, 23, OptionKind::kSpriteBlur, nullptr, 0},
    {6, 36, OptionKind::kZoomLock, &CGameOptions::m_bZoomLock, 0},
    {6, 52, OptionKind::kFlag, &CGameOptions::m_bAlwaysDither, 0},
    {6, 53, OptionKind::kFlag, &CGameOptions::m_bShowCharacterHP, 0},
    {6, 65, OptionKind::kRaw, &CGameOptions::m_nCombatUI, 0},
    {6, 66, OptionKind::kFlag, &CGameOptions::m_bGreyscaleOnPause, 0},
    {6, 67, OptionKind::kFlag, &CGameOptions::m_bUseCharacterHighlights, 0},
    {6, 68, OptionKind::kFlag, &CGameOptions::m_bBackend, 0},
    {6, 69, OptionKind::kBlackSpace, &CGameOptions::m_bShowBlackSpace, 0},
    {6, 70, OptionKind::kNearestNeighbour, &CGameOptions::m_bNearestNeighbourScaling, 0},

    {7, 1, OptionKind::kVolume, &CGameOptions::m_soundAmbientVolume, 0},
    {7, 2, OptionKind::kVolume, &CGameOptions::m_soundFXVolume, 0},
    {7, 3, OptionKind::kVolumeRead, &CGameOptions::m_soundDialogVolume, 0},
    {7, 4, OptionKind::kVolumeRead, &CGameOptions::m_soundMusicVolume, 0},
    {7, 22, OptionKind::kVolumeStore, &CGameOptions::m_soundMovieVolume, 0},
    {7, 5, OptionKind::kFlag, &CGameOptions::m_displayVerbalText, 0},
    {7, 6, OptionKind::kFlag, &CGameOptions::m_nAttackSounds, 0},
    {7, 7, OptionKind::kFlag, &CGameOptions::m_soundFootStepsOn, 0},
    {7, 8, OptionKind::kChoice, &CGameOptions::m_nCommandSoundsFrequency, 3},
    {7, 9, OptionKind::kChoice, &CGameOptions::m_nCommandSoundsFrequency, 2},
    {7, 10, OptionKind::kChoice, &CGameOptions::m_nCommandSoundsFrequency, 1},
    {7, 58, OptionKind::kChoice, &CGameOptions::m_nSelectionSoundsFrequency, 3},
    {7, 59, OptionKind::kChoice, &CGameOptions::m_nSelectionSoundsFrequency, 2},
    {7, 60, OptionKind::kChoice, &CGameOptions::m_nSelectionSoundsFrequency, 1},

    {8, 1, OptionKind::kToolTips, &CGameOptions::m_toolTips, 0},
    {8, 2, OptionKind::kScrollSpeed, &CGameOptions::m_scrollSpeed, 0},
    {8, 3, OptionKind::kScrollSpeed, &CGameOptions::m_nKeyBoardScrollAmount, 0},
    {8, 8, OptionKind::kLevel, &CGameOptions::m_guiFeedBackLevel, 0},
    {8, 9, OptionKind::kLevel, &CGameOptions::m_nLocatorFeedbackLevel, 0},
    {8, 12, OptionKind::kDifficulty, &CGameOptions::m_nDifficultyLevel, 0},
    {8, 19, OptionKind::kMemoryLevel, &CGameOptions::m_gore, 0},
    {8, 42, OptionKind::kFlag, &CGameOptions::m_bInfravision, 0},
    {8, 47, OptionKind::kFlag, &CGameOptions::m_bWeatherEnabled, 0},
    {8, 50, OptionKind::kFlag, &CGameOptions::m_bRestHealParty, 0},
    {8, 55, OptionKind::kFlag, &CGameOptions::m_bMaximumHP, 0},
    {8, 57, OptionKind::kFlag, &CGameOptions::m_bAltThiefSneakAttack, 0},
    {8, 59, OptionKind::kNightmare, &CGameOptions::m_bNightmareMode, 0},
    {8, 60, OptionKind::kCloudSaves, &CGameOptions::m_bCloudSavesEnabled, 0},
    {8, 62, OptionKind::kRaw, &CGameOptions::m_bNoDifficultyXPBonus, 0},
    {8, 64, OptionKind::kRaw, &CGameOptions::m_bSuppressExtraDifficultyDamage, 0},
    {8, 65, OptionKind::kStoryMode, &CGameOptions::m_bStoryMode, 0},
    {8, 66, OptionKind::kNonZero, &CGameOptions::m_bRenderExploredMap, 0},
    {8, 67, OptionKind::kChatMenu, &CGameOptions::m_bEnableChatMenu, 0},
    {8, 68, OptionKind::kRaw, &CGameOptions::m_bRangedWeaponSwitching, 0},

    {9, 8, OptionKind::kLevel, &CGameOptions::m_guiFeedBackLevel, 0},
    {9, 9, OptionKind::kLevel, &CGameOptions::m_nLocatorFeedbackLevel, 0},
    {9, 10, OptionKind::kBit, &CGameOptions::m_nEffectTextLevel, 0x1},
    {9, 11, OptionKind::kBit, &CGameOptions::m_nEffectTextLevel, 0x2},
    {9, 12, OptionKind::kBit, &CGameOptions::m_nEffectTextLevel, 0x4},
    {9, 13, OptionKind::kBit, &CGameOptions::m_nEffectTextLevel, 0x8},
    {9, 14, OptionKind::kBit, &CGameOptions::m_nEffectTextLevel, 0x20},
    {9, 15, OptionKind::kBit, &CGameOptions::m_nEffectTextLevel, 0x10},
    {9, 38, OptionKind::kFlag, &CGameOptions::m_bColorCircles, 0},
    {9, 41, OptionKind::kFlag, &CGameOptions::m_bOverConfirmEverything, 0},
    {9, 43, OptionKind::kFlag, &CGameOptions::m_bDisableCosmeticAttacks, 0},
    {9, 44, OptionKind::kFlag, &CGameOptions::m_bJournalPopups, 0},
    {9, 45, OptionKind::kFlag, &CGameOptions::m_bClassicSelectionCircles, 0},

    {10, 1, OptionKind::kBit, &CGameOptions::m_nAutoPauseState, 0x4},
    {10, 2, OptionKind::kBit, &CGameOptions::m_nAutoPauseState, 0x8},
    {10, 3, OptionKind::kBit, &CGameOptions::m_nAutoPauseState, 0x10},
    {10, 4, OptionKind::kBit, &CGameOptions::m_nAutoPauseState, 0x2},
    {10, 5, OptionKind::kBit, &CGameOptions::m_nAutoPauseState, 0x1},
    {10, 13, OptionKind::kBit, &CGameOptions::m_nAutoPauseState, 0x20},
    {10, 25, OptionKind::kBit, &CGameOptions::m_nAutoPauseState, 0x40},
    {10, 26, OptionKind::kBit, &CGameOptions::m_nAutoPauseState, 0x80},
    {10, 31, OptionKind::kBit, &CGameOptions::m_nAutoPauseState, 0x200},
    {10, 34, OptionKind::kBit, &CGameOptions::m_nAutoPauseState, 0x400},
    {10, 37, OptionKind::kFlag, &CGameOptions::m_bAutoPauseCenter, 0},
};

// Both numbers are needed for a match, since groups reuse option numbers: 8 stands for command
// sounds in group 7 and for the feedback level in groups 8 and 9. Null means the pair is not in
// the table.
const OptionRow* FindOptionRow(int number, int group)
{
    for (const OptionRow& row : kOptionRows)
        if (row.group == group && row.number == number)
            return &row;
    return nullptr;
}

// The font zoom percentages by index; any other stored zoom reads as index 2.
constexpr int32_t kFontZooms[7] = {75, 100, 112, 125, 150, 175, 200};
// The place of 112 in the list, so 112 itself needs no match of its own.
constexpr int32_t kOtherFontZoomIndex = 2;
constexpr int32_t kFontZoomOutOfRange = 100;
constexpr uint32_t kOptionWindowFullScreen = 0x1;

int32_t OptionFlag(int32_t value)
{
    return value != 0 ? 1 : 0;
}

// A joined player may not change the session's difficulty.
bool MayChangeDifficulty()
{
    return !GameInSession() || GameIsHost();
}

// Null without a game or a visible area. The view is a member of the area, so the pointer is good
// only as long as the area lives and should be fetched again for each use.
CAreaView* OptionVisibleView()
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    return area ? &area->m_view : nullptr;
}

// Does nothing before there is a game; the option's field keeps the percentage regardless.
void PushOptionVolumes()
{
    if (const CVasGame* game = GameGetGame())
        game->ApplySoundVolumes();
}

// The window's sizes are chosen again (the virtual screen follows "Scale
// UI" and the full-screen state).
void ReapplyOptionWindowSize()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app && app->GetDisplay())
        app->SetWindowSize(app->GetDisplay()->m_nRealWidth, app->GetDisplay()->m_nRealHeight);
}

} // namespace

// Steps run from 0 to 39. The added step makes up for the rounding down in StepToVolume: step 20
// is stored as 51 percent, 51 * 39 is 1989, which gives 19 and then 20 again. At 100 percent the
// sum is 40, which the cap brings back to 39.
int32_t CGameOptions::VolumeToStep(int32_t percent)
{
    const int32_t scaled = percent * 39;
    const int32_t step = scaled / 100 + (scaled >= 100 ? 1 : 0);
    return step < 39 ? step : 39;
}

// Rounds down: step 10 gives 25 percent, and step 39 exactly 100.
int32_t CGameOptions::StepToVolume(int32_t step)
{
    return step * 100 / 39;
}

int CGameOptions::GetOptionValue(int nOption, int nGroup) const
{
    const OptionRow* row = FindOptionRow(nOption, nGroup);
    if (!row)
        return 0;
    // Rows without a field start from 0 here, and their cases below take the value from elsewhere.
    const int32_t stored = row->field ? this->*row->field : 0;
    switch (row->kind) {
    case OptionKind::kFlag:
    case OptionKind::kRaw:
    case OptionKind::kHardwareCursor:
    case OptionKind::kScaleUI:
    case OptionKind::kZoomLock:
    case OptionKind::kBlackSpace:
    case OptionKind::kNearestNeighbour:
    case OptionKind::kMemoryLevel:
    case OptionKind::kNightmare:
    case OptionKind::kCloudSaves:
    case OptionKind::kChatMenu:
        return stored;
    case OptionKind::kNonZero:
    case OptionKind::kStoryMode:
        return OptionFlag(stored);
    case OptionKind::kVolumeRead:
        PushOptionVolumes();
        return VolumeToStep(stored);
    case OptionKind::kVolume:
    case OptionKind::kVolumeStore:
        return VolumeToStep(stored);
    case OptionKind::kChoice:
        // Three rows share one field, so a stored 2 reads 1 for the button that stands for 2 and 0
        // for the other two.
        return stored == row->param ? 1 : 0;
    case OptionKind::kBit:
        // Returns the bit itself and not 1: a set 0x20 reads as 32, so callers should test for
        // non-zero.
        return stored & row->param;
    case OptionKind::kLevel:
    case OptionKind::kDifficulty:
        // Stored values count from 1 and the control from 0, so a stored 3 reads as 2.
        return stored - 1;
    case OptionKind::kToolTips: {
        // A delay of 50 gives 19.7, cut to 19 and raised to 20, the step that stores 50. Zero
        // stays zero, and 99 would reach 40 without the cap.
        int32_t step = int32_t(double(stored) * 39.0 / 99.0);
        if (step != 0)
            ++step;
        return step < 39 ? step : 39;
    }
    case OptionKind::kScrollSpeed:
        // 702 is 18 * 39, so speed 18 reads as step 0 and 150 as step 39. The arithmetic is
        // unsigned and needs a stored speed of at least 18, as a smaller one would wrap to a huge
        // step.
        return int32_t((uint32_t(stored) * 39u - 702u) / 132u);
    case OptionKind::kFontZoom:
        // A zoom of 150 reads as index 4, while one that is not listed, such as 110, falls through
        // to index 2.
        for (int32_t index = 0; index < 7; ++index)
            if (index != kOtherFontZoomIndex && kFontZooms[index] == stored)
                return index;
        return kOtherFontZoomIndex;
    case OptionKind::kSpriteBlur:
        // A blur of 0.5 reads as 5.
        return int32_t(m_fSpriteBlurAmount * 10.0f);
    case OptionKind::kFullScreen: {
        const CTarvonPellix* app = g_pTarvonPellix;
        const CAppDisplay* display = app ? app->GetDisplay() : nullptr;
        // Asked from the live window, as no option field keeps it; without a display it reads 0.
        return display && (display->GetWindowFlags() & kOptionWindowFullScreen) ? 1 : 0;
    }
    }
    return 0;
}

void CGameOptions::SetOptionValue(int nOption, int nValue, int nGroup)
{
    const OptionRow* row = FindOptionRow(nOption, nGroup);
    if (!row)
        return;
    // Null for the full-screen and blur rows, whose cases below never touch it. Every other kind
    // needs a field in its row.
    int32_t* field = row->field ? &(this->*row->field) : nullptr;
    switch (row->kind) {
    case OptionKind::kFlag:
    case OptionKind::kNonZero:
        *field = OptionFlag(nValue);
        break;
    case OptionKind::kRaw:
        *field = nValue;
        break;
    case OptionKind::kVolume:
    case OptionKind::kVolumeRead:
        *field = StepToVolume(nValue);
        // Pushed after the store, so that the new percentage is already in place.
        PushOptionVolumes();
        break;
    case OptionKind::kVolumeStore:
        *field = StepToVolume(nValue);
        break;
    // The value passed is ignored: choosing a button stores what it stands for, and a button is
    // cleared only by choosing another of its three.
    case OptionKind::kChoice:
        *field = row->param;
        break;
    // Several rows share the field, so the other bits must survive. With 0x5 stored, setting bit
    // 0x2 gives 0x7, and clearing 0x1 then gives 0x6.
    case OptionKind::kBit:
        *field = nValue != 0 ? (*field | row->param) : (*field & ~row->param);
        break;
    case OptionKind::kLevel:
        *field = nValue + 1;
        break;
    // Step 20 gives 50.8, stored as 50, and step 39 gives the full 99.
    case OptionKind::kToolTips:
        *field = int32_t(double(nValue) * 99.0 / 39.0);
        break;
    // Step 0 gives 3 + 18 = 21, step 20 gives 69 + 18 = 87 and step 39 gives 150; each of these
    // reads back as the same step.
    case OptionKind::kScrollSpeed:
        *field = 132 * (nValue + 1) / 40 + 18;
        break;
    case OptionKind::kFontZoom:
        // A negative index is as far outside the seven zooms as one above
        // them.
        *field = nValue >= 0 && nValue < 7 ? kFontZooms[nValue] : kFontZoomOutOfRange;
        break;
    case OptionKind::kSpriteBlur:
        // One step is a tenth. The draw layer is given the new amount at once, since storing the
        // field alone would not tell it.
        m_fSpriteBlurAmount = float(nValue) * 0.1f;
        DrawSetSpriteBlur(m_fSpriteBlurAmount);
        break;
    case OptionKind::kFullScreen:
        // Switching full-screen mode does nothing on this platform; the
        // sizes are chosen again all the same.
        ReapplyOptionWindowSize();
        break;
    case OptionKind::kHardwareCursor:
        *field = OptionFlag(nValue);
        if (g_pTarvonPellix && g_pTarvonPellix->GetDisplay())
            g_pTarvonPellix->GetDisplay()->m_bHardwareCursor = *field != 0;
        break;
    case OptionKind::kScaleUI:
        *field = OptionFlag(nValue);
        // Saved before the window is sized again, so the new sizes are chosen with the new setting
        // already stored.
        WritePrivateProfileString("Graphics", "Scale UI", *field ? "1" : "0");
        ReapplyOptionWindowSize();
        break;
    case OptionKind::kZoomLock:
        *field = OptionFlag(nValue);
        // Locking returns the visible view to normal size; unlocking leaves the zoom as it is.
        if (*field)
            if (CAreaView* view = OptionVisibleView())
                view->SetZoom(1.0f);
        break;
    case OptionKind::kBlackSpace: {
        *field = OptionFlag(nValue);
        // The view is clamped again under the new rule.
        const CVasGame* game = GameGetGame();
        CAreaView* view = OptionVisibleView();
        // Setting the view to the position it already has is enough to run the clamping again. It
        // is left out while the game has no characters.
        if (game && view && game->m_nCharacters > 0) {
            const CPoint at = view->GetViewPosition();
            view->SetViewPosition(at.x, at.y, false);
        }
        break;
    }
    case OptionKind::kNearestNeighbour:
        *field = OptionFlag(nValue);
        // The application's flag has the opposite sense: nearest-neighbour scaling on means smooth
        // scaling off.
        if (g_pTarvonPellix)
            g_pTarvonPellix->m_bSmoothScaling = *field ? 0 : 1;
        break;
    case OptionKind::kDifficulty:
        // The control counts from 0 and selections from 1, so value 0 is selection 1 and switches
        // story mode on, while value 2 is selection 3 with multiplier -25 and level 2. On a joined
        // player's machine nothing changes.
        if (MayChangeDifficulty())
            SetDifficulty(nValue + 1, 1);
        break;
    case OptionKind::kMemoryLevel:
        // Without memory access the new value is dropped and the old one stays readable.
        if (m_bMemoryAccess)
            *field = OptionFlag(nValue);
        break;
    case OptionKind::kNightmare:
        SetNightmareMode(OptionFlag(nValue));
        // Switching the mode on raises the level to 5. Switching it off leaves the level there
        // until a difficulty is chosen; the multiplier is not touched here.
        if (m_bNightmareMode)
            m_nDifficultyLevel = 5;
        break;
    case OptionKind::kCloudSaves: {
        *field = nValue;
        // Wide enough for any 32-bit number, which needs at most 11 characters and the end mark.
        char text[16];
        std::snprintf(text, sizeof text, "%d", nValue);
        WritePrivateProfileString("Program Options", "Cloud Saves Enabled", text);
        break;
    }
    case OptionKind::kStoryMode:
        // SetStoryMode writes the flag itself and also updates the global and the other players,
        // so the field is not written directly.
        if (MayChangeDifficulty())
            SetStoryMode(OptionFlag(nValue));
        break;
    case OptionKind::kChatMenu:
        *field = OptionFlag(nValue);
        // The overlay follows the option at once: switching it off sets the overlay to nil.
        GameLuaRun(*field ? "Vastrium_SetOverlay('MP_CHAT_OVERLAY')" : "Vastrium_SetOverlay(nil)");
        break;
    }
}
