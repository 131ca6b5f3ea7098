// The game object's side of the options: reading the record from the
// settings store, writing it back, the difficulty against the game's
// globals, the default permissions of a hosted session, the volumes, the
// scroll speed.

#include "tarvon/game/CVasGame.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CGameMessenger.h"

#include <cstring>
#include <string>

extern "C" {
#include <lua.h>
}

namespace {

// Section names shared by the table rows and the single reads and writes below. Changing one of
// these strings orphans the values already stored under the old name, and the matching reads then
// return their defaults.
const char kGame[] = "Game Options";
const char kProgram[] = "Program Options";
const char kGraphics[] = "Graphics";
const char kMultiplayer[] = "Multiplayer";

// What the reading does with a value.
enum class Rule : uint8_t {
    // The value goes into the field unchanged, so a stored 7 stays 7 even in a field that is used
    // as a flag.
    AsRead,
    // Folds other non-zero numbers into a plain flag: both 5 and -3 become 1.
    NonZeroAsOne,
    Range,       // lo to hi stay, anything else becomes the fallback
    ZeroBecomes, // 0 becomes the fallback
};

// When a default depends on the interface or the engine mode.
enum class Default : uint8_t { Fixed, TouchOnly, Mode2Only, NotMode2 };

// One row drives both directions: ReadGameOptions takes default, rule and target field from it,
// and SaveGameOptions writes the same field back under the same section and key. A new plain
// option therefore needs only a new row, with no further code in either method.
struct IntOption {
    // Pointer to an int32_t member, so 16-bit and 8-bit fields cannot be listed here and need
    // their own read and write statements.
    int32_t CGameOptions::*field;
    const char* section;
    const char* key;
    // Used when the key is absent, subject to kind. It may differ from fallback: a missing "Mouse
    // Scroll Speed" gives 40, while a stored 200 is out of range and gives 36.
    int32_t value;
    Default kind;
    Rule rule;
    // The bounds are inclusive and count only for Rule::Range. The fallback counts for Range and
    // ZeroBecomes, and the other rules ignore all three numbers, which is why their rows hold
    // zeros.
    int32_t lo, hi, fallback;
    // False makes the option read-only as far as SaveGameOptions is concerned: a value placed in
    // the store by hand is honoured on reading but is not written back from the record.
    bool saved;
};

// The plain 32-bit options in the record's order. Fields with their own
// steps (gore, the narrow fields, the difficulty, the bonus keys, the
// automated thresholds, "Hotkeys On Tooltips", "Backend", the path-search
// pair) are read beside this table.
constexpr IntOption kIntOptions[] = {
    {&CGameOptions::m_bMemoryAccess, kGame, "Memory Access", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_scrollSpeed, kGame, "Mouse Scroll Speed", 40, Default::Fixed, Rule::Range, 18, 150, 36, true},
    {&CGameOptions::m_displayVerbalText, kGame, "Subtitles", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_guiFeedBackLevel, kGame, "GUI Feedback Level", 5, Default::Fixed, Rule::Range, 1, 6, 5, true},
    {&CGameOptions::m_nLocatorFeedbackLevel, kGame, "Locator Feedback Level", 3, Default::Fixed, Rule::Range, 1, 6, 3,
     true},
    {&CGameOptions::m_soundFootStepsOn, kGame, "Footsteps", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_nBoredTime, kGame, "Bored Timeout", 3000, Default::Fixed, Rule::ZeroBecomes, 0, 0, 3000, true},
    {&CGameOptions::m_nCommandSoundsFrequency, kGame, "Command Sounds Frequency", 2, Default::Fixed, Rule::Range, 1, 3,
     2, true},
    {&CGameOptions::m_nSelectionSoundsFrequency, kGame, "Selection Sounds Frequency", 3, Default::Fixed, Rule::Range,
     1, 3, 3, true},
    {&CGameOptions::m_bAlwaysDither, kGame, "Always Dither", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_nKeyBoardScrollAmount, kGame, "Keyboard Scroll Speed", 40, Default::Fixed, Rule::Range, 18, 150,
     36, true},
    {&CGameOptions::m_nEffectTextLevel, kGame, "Effect Text Level", 62, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_nTutorialState, kGame, "Tutorial State", 1, Default::Fixed, Rule::NonZeroAsOne, 0, 0, 0, true},
    {&CGameOptions::m_nAttackSounds, kGame, "Attack Sounds", 1, Default::Fixed, Rule::NonZeroAsOne, 0, 0, 0, true},
    {&CGameOptions::m_nAutoPauseState, kGame, "Auto Pause State", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bAutoPauseCenter, kGame, "Auto Pause Center", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bSuppressExtraDifficultyDamage, kGame, "Suppress Extra Difficulty Damage", 0, Default::Fixed,
     Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bNoDifficultyXPBonus, kGame, "No Difficulty Based XP Bonus", 1, Default::NotMode2, Rule::AsRead,
     0, 0, 0, true},
    {&CGameOptions::m_bInfravision, kGame, "Infravision", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bStupidQuickItemStuff, kGame, "Quick Item Mapping", 1, Default::Fixed, Rule::NonZeroAsOne, 0, 0,
     0, true},
    {&CGameOptions::m_bWeatherEnabled, kGame, "Weather", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bCheatsEnabled, kGame, "Cheats", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bEnvironmentalAudio, kGame, "Environmental Audio", 1, Default::Fixed, Rule::AsRead, 0, 0, 0,
     true},
    {&CGameOptions::m_bRestHealParty, kGame, "Heal Party on Rest", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bTerrainHugging, kGame, "Terrain Hugging", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bHPOverHead, kGame, "HP Over Head", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bForceDialogPause, kGame, "Force Dialog Pause", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bCriticalHitScreenShake, kGame, "Critical Hit Screen Shake", 1, Default::Fixed, Rule::AsRead, 0,
     0, 0, true},
    {&CGameOptions::m_bVeryLowPerformance, kGame, "Low End Machine 2", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bDisplayExtraCombatInfo, kGame, "Extra Combat Info", 0, Default::Fixed, Rule::AsRead, 0, 0, 0,
     false},
    {&CGameOptions::m_bDuplicateFloatingText, kGame, "Duplicate Floating Text", 1, Default::Fixed, Rule::AsRead, 0, 0,
     0, true},
    {&CGameOptions::m_bColorCircles, kGame, "Color Circles", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bClassicSelectionCircles, kGame, "Classic Selection Circles", 0, Default::Fixed, Rule::AsRead, 0,
     0, 0, true},
    {&CGameOptions::m_nCombatUI, kGame, "Combat UI", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bOverConfirmEverything, kGame, "Over Confirm Everything", 0, Default::Fixed, Rule::AsRead, 0, 0, 0,
     true},
    {&CGameOptions::m_bShowLearnableSpells, kGame, "Show Learnable Spells", 1, Default::Fixed, Rule::AsRead, 0, 0, 0,
     true},
    {&CGameOptions::m_bShowTriggersOnTab, kGame, "Show Triggers On Tab", 1, Default::TouchOnly, Rule::AsRead, 0, 0, 0,
     false},
    {&CGameOptions::m_bShowBlackSpace, kGraphics, "Show Black Space", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bNearestNeighbourScaling, kGraphics, "Use Nearest Neighbour Scaling", 0, Default::Fixed,
     Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bShowAOE, kGame, "Show AOE", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bDisableCastingGlows, kGame, "Disable Casting Glows", 0, Default::Fixed, Rule::AsRead, 0, 0, 0,
     false},
    {&CGameOptions::m_bLowMemSounds1, kGame, "Low Mem Sounds 1", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bLowMemSounds2, kGame, "Low Mem Sounds 2", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bDisableVEFVidCells, kGame, "Disable VEFVidCells", 0, Default::Fixed, Rule::AsRead, 0, 0, 0,
     false},
    {&CGameOptions::m_bDisableDisplayText, kGame, "Disable Display Text", 0, Default::Fixed, Rule::AsRead, 0, 0, 0,
     false},
    {&CGameOptions::m_bMidLevelBrighten, kGame, "Mid Level Brighten", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bHighLevelBrighten, kGame, "High Level Brighten", 1, Default::Fixed, Rule::AsRead, 0, 0, 0,
     false},
    {&CGameOptions::m_bPausingMap, kGame, "Pausing Map", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bExtraFeedback, kGame, "Extra Feedback", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bFilterGames, kGame, "Filter Games", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bAllLearnSpellInfo, kGame, "All Learn Spell Info", 0, Default::Fixed, Rule::AsRead, 0, 0, 0,
     true},
    {&CGameOptions::m_bDisableStaticsDuringCombat, kGame, "Disable Statics During Combat", 1, Default::Fixed,
     Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bDisableFootStepsDuringCombat, kGame, "Disable Foot Steps During Combat", 1, Default::Fixed,
     Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bDisablePlacedSoundsDuringCombat, kGame, "Disable Placed Sounds During Combat", 1,
     Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bSuperAtomicSpeedFightingAction, kGame, "Super Atomic Speed Fighting Action", 0, Default::Fixed,
     Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bAutomatedSpeedAdjustment, kGame, "Automated Speed Adjustment", 1, Default::Fixed, Rule::AsRead,
     0, 0, 0, false},
    {&CGameOptions::m_bFullyDisableNonVisibleDuringCombat, kGame, "Fully Disable Non Visible During Combat", 1,
     Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bDisableVVCSounds, kGame, "Disable VVC Sounds", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bFasterBlur, kGame, "Faster Blur", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_nSmartRadius, kGame, "Smart Radius", 24, Default::TouchOnly, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bScaleUI, kGraphics, "Scale UI", 1, Default::TouchOnly, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_nRenderActions, kGame, "Render Actions", 2, Default::TouchOnly, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bConfirmDialog, kGame, "Confirm Dialog", 1, Default::TouchOnly, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bHardwareMouseCursor, kGraphics, "Hardware Mouse Cursor", 1, Default::Fixed, Rule::AsRead, 0, 0,
     0, true},
    {&CGameOptions::m_bShowCharacterHP, kGame, "Show Character HP", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bMaximumHP, kGame, "Maximum HP", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bAltThiefSneakAttack, kGame, "Alt Thief Sneak Attack", 0, Default::Fixed, Rule::AsRead, 0, 0, 0,
     true},
    {&CGameOptions::m_bClericRangerSpells, kGame, "Cleric Ranger Spells", 1, Default::Fixed, Rule::AsRead, 0, 0, 0,
     true},
    {&CGameOptions::m_bShowDateOnPause, kGame, "Show Date On Pause", 1, Default::TouchOnly, Rule::AsRead, 0, 0, 0,
     false},
    {&CGameOptions::m_bDisableCosmeticAttacks, kProgram, "Disable Cosmetic Attacks", 0, Default::Fixed, Rule::AsRead, 0,
     0, 0, true},
    {&CGameOptions::m_bJournalPopups, kGame, "Journal Popups", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bRenderTravelRegions, kGame, "Render Travel Regions", 1, Default::TouchOnly, Rule::AsRead, 0, 0,
     0, true},
    {&CGameOptions::m_bRenderSearchMap, kGame, "Render Search Map", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bRenderDynamicSearchMap, kGame, "Render Dynamic Search Map", 0, Default::Fixed, Rule::AsRead, 0,
     0, 0, false},
    {&CGameOptions::m_bRenderFrameTimes, kGraphics, "Render Frame Times", 0, Default::Fixed, Rule::AsRead, 0, 0, 0,
     false},
    {&CGameOptions::m_bZoomLock, kGraphics, "Zoom Lock", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bDisableBanters, kMultiplayer, "Disable Banters", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_nRenderPath, kGame, "Render Path", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bEnableFog, kGame, "Enable Fog", 1, Default::Fixed, Rule::AsRead, 0, 0, 0, false},
    {&CGameOptions::m_bUseSpriteOutlines, kGraphics, "Use Sprite Outlines", 0, Default::Fixed, Rule::AsRead, 0, 0, 0,
     true},
    {&CGameOptions::m_bShortPregenDescription, kProgram, "Short Pregen Description", 1, Default::Fixed, Rule::AsRead, 0,
     0, 0, false},
    {&CGameOptions::m_bRenderExploredMap, kGame, "Render Explored Map", 0, Default::Fixed, Rule::AsRead, 0, 0, 0, true},
    {&CGameOptions::m_bEnableChatMenu, kMultiplayer, "Enable Chat Menu", 1, Default::Fixed, Rule::AsRead, 0, 0, 0,
     true},
    {&CGameOptions::m_bExpireTrapHighlights, kGame, "Expire Trap Highlights", 0, Default::Fixed, Rule::AsRead, 0, 0, 0,
     true},
    {&CGameOptions::m_bRangedWeaponSwitching, kGame, "Ranged Weapon Switching", 0, Default::Fixed, Rule::AsRead, 0, 0,
     0, true},
};

// A row's position is its index into both m_automatedThresholds and m_automatedState, so rows must
// not be reordered on their own. The array has a fixed size: adding to kAutomatedCount without
// adding a row leaves an entry with a null key, which ReadGameOptions would pass to the settings
// read.
struct AutomatedFeature {
    const char* key;
    // Default only; a number stored under the key replaces it.
    int32_t threshold;
    // Starting state, copied into the record at each read of the options. It has no key of its own
    // in the store.
    int32_t state;
};

// Threshold keys as the settings files have them ("Diable" included).
constexpr AutomatedFeature kAutomated[CGameOptions::kAutomatedCount] = {
    {"Automated Translucent Shadows", 50, 1}, {"Automated Very Low Performance", 30, 0},
    {"Automated Low Performance", 60, 0},     {"Automated Disable Brightest", 40, 0},
    {"Automated Limit Transparency", 40, 0},  {"Automated Diable Casting Glows", 40, 0},
    {"Automated Disable VEFVidCells", 30, 0}, {"Automated Mid Level Brighten", 60, 1},
    {"Automated High Level Brighten", 80, 1}, {"Automated Foot Steps", 70, 1},
    {"Automated Attack Sounds", 50, 1},       {"Automated 3D Animations", 80, 1},
    {"Automated Disable VVC Sounds", 60, 0},  {"Automated Faster Blur", 70, 0},
};

// The mode changes more than the table defaults: it also picks the default difficulty level, the
// defaults of the nightmare bonuses, and whether the story and nightmare flags survive a read of
// the options.
bool EngineMode2()
{
    return g_engineIdentity.engineMode == 2;
}

// Works out the value for a missing key only. The condition does not gate a stored value: "Smart
// Radius" defaults to 24 with the touch interface and to 0 without it, yet a stored 30 is used in
// both cases.
int32_t DefaultOf(const IntOption& option)
{
    switch (option.kind) {
    case Default::TouchOnly: return CTarvonPellix::IsTouchUI() ? option.value : 0;
    case Default::Mode2Only: return EngineMode2() ? option.value : 0;
    case Default::NotMode2: return EngineMode2() ? 0 : option.value;
    case Default::Fixed: break;
    }
    return option.value;
}

// Runs on whatever the read returned, defaults included, so a default outside its own row's range
// would be replaced by the fallback as well.
int32_t Apply(const IntOption& option, int32_t value)
{
    switch (option.rule) {
    case Rule::NonZeroAsOne: return value != 0 ? 1 : 0;
    // With the "GUI Feedback Level" row (1 to 6, fallback 5), 1 and 6 are kept, while 0 and 7 both
    // become 5. Values are not clamped to the nearer bound.
    case Rule::Range: return value >= option.lo && value <= option.hi ? value : option.fallback;
    // Only zero is replaced. For "Bored Timeout" a stored 0 turns into 3000, but a negative number
    // passes through.
    case Rule::ZeroBecomes: return value == 0 ? option.fallback : value;
    case Rule::AsRead: break;
    }
    return value;
}

int Read(const char* section, const char* key, int defaultValue)
{
    return GetPrivateProfileInt(section, key, defaultValue);
}

// Numbers are stored as decimal text, which is the form Read parses back. The temporary string
// lives until the call has returned, so the pointer stays valid for its duration.
void Write(const char* section, const char* key, int value)
{
    WritePrivateProfileString(section, key, std::to_string(value).c_str());
}

// Does nothing when there is no Lua state. lua_setglobal pops the number it assigns, so the stack
// is left at the height it had before.
void SetLuaNumber(const char* name, int value)
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushnumber(L, lua_Number(value));
        lua_setglobal(L, name);
    }
}

// The result is 0 both when there is no Lua state and when the global cannot be converted to an
// integer, so a caller cannot tell these from a real 0.
int GetLuaInteger(const char* name)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return 0;
    lua_getglobal(L, name);
    const int value = int(lua_tointeger(L, -1));
    // lua_getglobal pushes a value even for an undefined global (nil), so the pop is needed in
    // every case to keep the stack level.
    lua_pop(L, 1);
    return value;
}

// "Memory Level" is the host's to keep in a session.
bool OwnsSharedSettings()
{
    // True outside a session and for the host, false only for a client that has joined someone
    // else's session.
    return !GameInSession() || GameIsHost();
}

} // namespace

// Refills the record from the store and then passes some values on to the application object, the
// messenger and Lua. The order matters: several later steps use fields set earlier in the method,
// such as the memory access flag, the character highlights and the scaling choice.
void CVasGame::ReadGameOptions()
{
    CGameOptions& o = m_options;
    for (const IntOption& option : kIntOptions)
        o.*option.field = Apply(option, Read(option.section, option.key, DefaultOf(option)));

    // Depends on m_bMemoryAccess, which the table loop has just filled. With access off the level
    // is forced to 0 and the stored one is not looked at.
    o.m_gore = o.m_bMemoryAccess ? Read(kGame, "Memory Level", 1) : 0;
    o.m_bUse3dAnimations = 1;
    // The touch interface forces this off whatever the store says, unlike the TouchOnly rows,
    // where a stored value wins.
    o.m_bHotkeysOnToolTips = CTarvonPellix::IsTouchUI() ? 0 : Read(kGame, "Hotkeys On Tooltips", 1);
    // The cut to 16 bits comes before the range test, because the field is a uint16_t. A stored -1
    // becomes 65535, fails the test and gives 100; 25 and 250 are still accepted, 24 gives 100.
    const int density = Read(kGame, "Area Effects Density", 100) & 0xFFFF;
    o.m_nAreaEffectsDensity = uint16_t(density >= 25 && density <= 250 ? density : 100);
    const int refresh = Read(kGame, "Area Effects Refresh Probability", 100) & 0xFFFF;
    o.m_nAreaEffectsRefreshProb = uint16_t(refresh >= 25 && refresh <= 250 ? refresh : 100);
    // Cut to 8 bits first, then capped at 100: 150 gives 100, -1 becomes 255 and gives 100, but
    // 300 becomes 44 and stays 44. There is no lower limit, so 0 is a valid setting.
    const int precache = Read(kGame, "Tiles Precache Percent", 100) & 0xFF;
    o.m_nTilesPrecachePercent = uint8_t(precache > 100 ? 100 : precache);
    // Two keys feed one option, and a non-zero number under either of them turns it on.
    o.m_bEnhancedPathSearch = Read(kGame, "Enhanced Path Search", 0) | Read(kGame, "Enhanced Path Finding", 0);
    // Only an exact 1 selects the alternative; 2 or any other number counts as 0.
    o.m_bBackend = Read(kGraphics, "Backend", 0) == 1 ? 1 : 0;
    // Shader support decides the default alone, so a stored choice still overrides it. The answer
    // must be available by the time the options are read.
    const int highlights = DrawShadersAvailable() ? 1 : 0;
    o.m_bUseCharacterHighlights = Read(kGraphics, "Use Character Highlights", highlights);
    // The highlight setting just read serves as the default here, so the two lines cannot be
    // swapped. With highlights at 0 and no key of its own, this option is 0 too.
    o.m_bGreyscaleOnPause = Read(kGraphics, "Greyscale On Pause", o.m_bUseCharacterHighlights);

    // The difficulty: a stored level n selects n + 1; a level that selects
    // nothing on a fresh record falls back to the normal level.
    o.SetDifficulty(Read(kGame, "Difficulty Level", EngineMode2() ? 3 : 2) + 1, 0);
    // The check is made on what the record reports after the selection, not on the stored number.
    // A level outside 1 to 5 leads to selection 3, the same one that the default level 2 gives
    // outside mode 2.
    const int32_t level = o.GetEffectiveDifficulty(0);
    if (level < 1 || level > 5)
        o.SetDifficulty(3, 0);
    // Copied after the fallback has been applied, so that the multiplayer multiplier matches the
    // difficulty finally chosen.
    o.m_nMPDifficultyMultiplier = o.m_nDifficultyMultiplier;

    for (int i = 0; i < CGameOptions::kAutomatedCount; ++i)
        o.m_automatedState[i] = kAutomated[i].state;
    for (int i = 0; i < CGameOptions::kAutomatedCount; ++i)
        o.m_automatedThresholds[i] = Read(kGame, kAutomated[i].key, kAutomated[i].threshold);

    // A client asks the host for the flags and leaves its story, nightmare and bonus fields as
    // they are for now. Reading its own store here would put local choices in place of the host's.
    if (GameInSession() && !GameIsHost()) {
        // The host's flags arrive with its answer.
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->RequestDifficultyFlags(0);
    } else {
        // Story and nightmare mode exist only in engine mode 2, so a flag left in the record is
        // cleared elsewhere. In mode 2 both keep their present values, since neither is read from
        // the store here.
        if (!EngineMode2()) {
            o.m_bStoryMode = 0;
            o.m_bNightmareMode = 0;
        }
        // Without a stored key both bonuses are on in mode 2 and off otherwise.
        o.m_bNightmareBonusGold = Read(kGame, "Nightmare Bonus Gold", EngineMode2() ? 1 : 0);
        o.m_bNightmareBonusXP = Read(kGame, "Nightmare Bonus XP", EngineMode2() ? 1 : 0);
    }

    // The two flags are opposites: nearest neighbour scaling at 1 sets smooth scaling to 0. The
    // application object may not exist yet, hence the test.
    if (g_pTarvonPellix)
        g_pTarvonPellix->m_bSmoothScaling = o.m_bNearestNeighbourScaling ? 0 : 1;
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->ReadClientTimeout();
    // Lua holds these two values while the game runs; the record has no field for them.
    // SaveGameOptions fetches them back from the same globals, so the names must agree in both
    // methods.
    SetLuaNumber("worldMessageBoxTop", Read(kGame, "Message Box Top", 175));
    SetLuaNumber("worldMessageBoxClickedOnce", Read(kGame, "Show Message Box Hint", 0));
}

// The counterpart of ReadGameOptions. It writes the record as it stands, so values corrected
// during reading, such as an out-of-range scroll speed turned into 36, replace the bad ones in the
// store.
void CVasGame::SaveGameOptions()
{
    const CGameOptions& o = m_options;
    for (const IntOption& option : kIntOptions)
        if (option.saved)
            Write(option.section, option.key, o.*option.field);
    // With memory access off, m_gore was forced to 0 at reading. Writing it then would wipe out
    // the stored level, which should come back once access is turned on again. A client in a
    // session does not write it either.
    if (OwnsSharedSettings() && o.m_bMemoryAccess)
        Write(kGame, "Memory Level", o.m_gore);
    Write(kGame, "Hotkeys On Tooltips", o.m_bHotkeysOnToolTips);
    Write(kGame, "Area Effects Density", o.m_nAreaEffectsDensity);
    Write(kGame, "Tiles Precache Percent", o.m_nTilesPrecachePercent);
    Write(kGraphics, "Use Character Highlights", o.m_bUseCharacterHighlights);
    Write(kGraphics, "Greyscale On Pause", o.m_bGreyscaleOnPause);
    Write(kGraphics, "Backend", o.m_bBackend ? 1 : 0);
    Write(kGame, "Nightmare Bonus Gold", o.m_bNightmareBonusGold);
    Write(kGame, "Nightmare Bonus XP", o.m_bNightmareBonusXP);
    // The level in force is one below the selection number, and reading adds that one again: a
    // stored 2 is read as selection 3. Storing the selection itself would raise the difficulty by
    // one with each save and read.
    Write(kGame, "Difficulty Level", o.GetEffectiveDifficulty(0));
    Write(kGame, "Message Box Top", GetLuaInteger("worldMessageBoxTop"));
    Write(kGame, "Show Message Box Hint", GetLuaInteger("worldMessageBoxClickedOnce"));
}

// Brings the record in line with the game's globals, which win over the options where they exist.
// A missing global is created, and each value is posted as well. The difficulty must be settled
// first, because the story and nightmare modes then replace the multiplier that belongs to it.
void CVasGame::SynchronizeDifficulty()
{
    CGameOptions& o = m_options;
    const int32_t inForce = o.GetEffectiveDifficulty(0);
    // Starting value for a game without the global: the level in force, turned back into a
    // selection. A level of 2 gives 3, and that is what gets added and posted.
    int32_t selection = inForce + 1;
    if (const CVariable* variable = GameFindGlobal("GameDifficulty"))
        selection = variable->m_intValue;
    else
        GameAddGlobal("GameDifficulty", selection);
    GamePostGlobal("GameDifficulty", selection);
    // Selects the number found in the global, or reselects the current difficulty when the global
    // was only just added.
    o.SetDifficulty(selection, 0);

    if (const CVariable* story = GameFindGlobal("QV_STORY_MODE")) {
        o.m_bStoryMode = story->m_intValue != 0 ? 1 : 0;
    } else {
        // Without the global, story mode is switched off, even if the record had it on. The
        // nightmare branch below treats its own flag differently.
        o.m_bStoryMode = 0;
        GameAddGlobal("QV_STORY_MODE", 0);
    }
    GamePostGlobal("QV_STORY_MODE", o.m_bStoryMode);
    // Placed after SetDifficulty so that the mode's multiplier replaces the one of the selected
    // level.
    if (o.m_bStoryMode)
        o.m_nDifficultyMultiplier = -50;

    // Kept apart from the flag in the record. When the global is missing, 0 is both added and
    // posted, whatever m_bNightmareMode holds.
    int32_t nightmareValue = 0;
    if (const CVariable* nightmare = GameFindGlobal("QV_NIGHTMARE_MODE")) {
        o.m_bNightmareMode = nightmare->m_intValue != 0 ? 1 : 0;
        nightmareValue = o.m_bNightmareMode;
    } else {
        // A game saved before the mode existed keeps the option's flag.
        GameAddGlobal("QV_NIGHTMARE_MODE", 0);
    }
    GamePostGlobal("QV_NIGHTMARE_MODE", nightmareValue);
    // Comes last, so with both modes set the multiplier ends at 100 and not at -50. The flag is
    // tested, not the posted value, so a flag kept from the options still takes effect.
    if (o.m_bNightmareMode)
        o.m_nDifficultyMultiplier = 100;
}

// Loads the host's stored session defaults into the live settings; for anyone else it changes
// nothing. It has to run after ReadGameOptions, which fills the dialog pause flag from a different
// key.
void CVasGame::ApplyDefaultPermissions()
{
    if (!GameIsHost())
        return;
    // Room for nine characters and the terminator, one more than the eight that
    // SaveDefaultPermissions writes. An overlong stored string therefore arrives with nine
    // characters and is not mistaken for one of eight.
    char text[10] = {};
    GetPrivateProfileString(kMultiplayer, "Default Permissions", "", text, sizeof text);
    // One character per permission. A missing key yields an empty string, and a string of the
    // wrong length is rejected whole, leaving the current permissions untouched. Within an
    // accepted string only '1' grants; any other character denies.
    if (strlen(text) == size_t(CSessionSettings::kPermissionCount))
        for (int i = 0; i < CSessionSettings::kPermissionCount; ++i)
            m_multiplayerSettings.SetPermission(-1, i, text[i] == '1', 1);
    m_multiplayerSettings.SetStoreGatherFlag(0);
    // Replaces the value that ReadGameOptions took from "Force Dialog Pause": in a hosted session
    // the multiplayer key decides. Reading the options again later would put the other key's value
    // back.
    m_options.m_bForceDialogPause = Read(kMultiplayer, "Pausing Dialog", 0);
    // The setting is a single byte, so higher bits are dropped: a stored 263 becomes 7, the same
    // as the default.
    m_multiplayerSettings.SetImportSetting(uint8_t(Read(kMultiplayer, "Import Character", 7) & 0xFF));
}

// Writes the three keys that ApplyDefaultPermissions reads, again for the host only, so a client
// does not store the permissions of a session it merely joined.
void CVasGame::SaveDefaultPermissions()
{
    if (!GameIsHost())
        return;
    // The literal fixes the length at eight characters. The loop overwrites them in place, so
    // kPermissionCount must not exceed eight, or the terminator would be lost.
    char text[] = "00000000";
    // Position i holds permission i, in the order the reading uses. Permissions 0 and 2 alone give
    // "10100000".
    for (int i = 0; i < CSessionSettings::kPermissionCount; ++i)
        text[i] = char('0' + (m_multiplayerSettings.GetPermission(-1, i) ? 1 : 0));
    WritePrivateProfileString(kMultiplayer, "Default Permissions", text);
    Write(kMultiplayer, "Pausing Dialog", m_options.m_bForceDialogPause);
    Write(kMultiplayer, "Import Character", m_multiplayerSettings.GetImportSetting());
}

// Uses the keyboard speed while the visible area has a non-zero m_nViewMovement, and the mouse
// speed otherwise, including when there is no visible area. Both come out of ReadGameOptions
// between 18 and 150.
int32_t CVasGame::GetScrollSpeed() const
{
    const CGameArea* area = GetVisibleArea();
    return area && area->m_nViewMovement != 0 ? m_options.m_nKeyBoardScrollAmount : m_options.m_scrollSpeed;
}
