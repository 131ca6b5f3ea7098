/*
 * Turns the live hook tables into a list of named rows and compares that list with the waiting
 * list. One helper per table or group of hooks appends its rows through Table, which judges a hook
 * by the pointer it holds; packet and slot rows bring their own answer. PellixWiringEntries runs
 * the helpers in a fixed order, PellixWiringFaults matches names in both directions, and
 * PellixLogWiring prints the outcome. Some menu helpers reset their live table for a moment to
 * learn its defaults, so no other code may use those tables meanwhile.
 */
#include "pellix/app/WiringCheck.h"

#include "libgui/GuiDraw.h"
#include "pellix/app/AppServices.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformMovies.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/res/ResTextureHooks.h"
#include "pellix/resman/ContentArchives.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/VidPointer.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/VastriumAutomation.h"
#include "tarvon/ui/VastriumLibrary.h"
#include "tarvon/ui/VastriumSettings.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// Gives hooks of different function types one form that can be compared.
template <typename T> const void* Address(T value)
{
    // Member function pointers and std::function objects are often wider than a data pointer; a
    // field of such a type stops the build here instead of being compared by part of its bytes.
    static_assert(sizeof(T) == sizeof(void*));
    const void* address = nullptr;
    // Copies the bytes, since a cast from a function pointer to const void* is only conditionally
    // supported in C++.
    std::memcpy(&address, &value, sizeof address);
    return address;
}

// Adds the entries of one table. An entry counts as filled when it holds
// something other than its table's neutral default: a default that answers
// "none" without asking anybody. Entries whose default is itself the real
// call are compared with null only.
class Table {
public:
    Table(std::vector<PellixWiringEntry>& out, const char* name) : m_out(out), m_name(name) {}
    // Both values share T, so the neutral has to have the field's exact type. With a null neutral
    // the second comparison repeats the first, which leaves a plain null test.
    template <typename T> void Entry(const char* name, T current, T neutral)
    {
        const void* now = Address(current);
        m_out.push_back({m_name + "." + name, now != nullptr && now != Address(neutral)});
    }
    // For rows whose answer is not a pointer, such as packet handlers and overridden slots.
    void Filled(const std::string& name, bool filled) { m_out.push_back({m_name + "." + name, filled}); }

private:
    // Refers to the caller's vector, which has to outlive the Table; the helpers keep the Table
    // local to one call.
    std::vector<PellixWiringEntry>& m_out;
    std::string m_name;
};

// A field added to a table must be added here too: these sizes stop the
// build until it is.
#define WIRING_TABLE_SIZE(type, count) \
    static_assert(sizeof(type) == (count) * sizeof(void*), #type " changed: list its entries in WiringCheck.cpp")
// Works on locals that have to be called table, now and neutral. The field's spelling becomes the
// row name: NEUTRAL(updateFades) in AppServices gives "PellixAppServices.updateFades", and the
// waiting list has to use that exact text.
#define NEUTRAL(field) table.Entry(#field, now.field, neutral.field)
// Value-initializes the field's type to get a null of the right type, so a default left in place
// still counts as filled.
#define REAL(field) table.Entry(#field, now.field, decltype(now.field){})

WIRING_TABLE_SIZE(PellixAppServices, 13);
void AppServices(std::vector<PellixWiringEntry>& out)
{
    Table table(out, "PellixAppServices");
    const PellixAppServices& now = PellixGetAppServices();
    // A default-constructed table supplies the defaults to compare with: a field nobody replaced
    // has the same address on both sides and reads as unfilled.
    const PellixAppServices neutral;
    NEUTRAL(servicePathSearches);
    NEUTRAL(updateFades);
    NEUTRAL(pumpNetwork);
    NEUTRAL(updateMusic);
    NEUTRAL(pumpClientCallbacks);
    NEUTRAL(initSound);
    NEUTRAL(closeSound);
    NEUTRAL(setMasterVolume);
    NEUTRAL(stopMusicAndRemember);
    NEUTRAL(resumeMusic);
    NEUTRAL(setDefaultCursor);
    NEUTRAL(networkSessionState);
    NEUTRAL(networkIsHosting);
}

// The defaults ask the application object and the display.
WIRING_TABLE_SIZE(SoundAppServices, 5);
// An untouched default passes here; only a null pointer yields an unfilled row.
void SoundServices(std::vector<PellixWiringEntry>& out)
{
    Table table(out, "SoundAppServices");
    const SoundAppServices& now = SoundApp();
    REAL(channelCount);
    REAL(ducksDialogChannel);
    REAL(isChannelPositional);
    REAL(positionalSound);
    REAL(screenHeight);
}

WIRING_TABLE_SIZE(TextFontServices, 4);
void FontServices(std::vector<PellixWiringEntry>& out)
{
    Table table(out, "TextFontServices");
    const TextFontServices& now = GetTextFontServices();
    REAL(readSetting);
    REAL(languageCode);
    REAL(trueTypeFont);
    REAL(bitmapFont);
}

// The structure goes on past its hooks, so its total size would not count them. The offset of
// shiftRed shows instead that four pointers' worth of fields comes before it.
static_assert(offsetof(ResTextureHooks, shiftRed) == 4 * sizeof(void*),
              "ResTextureHooks changed: list its entries in WiringCheck.cpp");
void TextureHooks(std::vector<PellixWiringEntry>& out)
{
    Table table(out, "ResTextureHooks");
    const ResTextureHooks& now = ResGetTextureHooks();
    REAL(createTexture);
    REAL(releaseTexture);
    REAL(uploadPixels);
    REAL(uploadPVR);
}

WIRING_TABLE_SIZE(DimmInterfaceHooks, 3);
WIRING_TABLE_SIZE(DimmWorkshopHooks, 3);
void ResourceManagerHooks(std::vector<PellixWiringEntry>& out)
{
    {
        // The inner block ends this table's scope, because the macros need the names table and now
        // again for the second table.
        Table table(out, "DimmInterfaceHooks");
        const DimmInterfaceHooks& now = dimmGetInterfaceHooks();
        REAL(pRegisterLuaFunctions);
        REAL(pRunLuaResource);
        REAL(pLoadMenuFile);
    }
    Table table(out, "DimmWorkshopHooks");
    const DimmWorkshopHooks& now = dimmGetWorkshopHooks();
    REAL(pSync);
    REAL(pRunCallbacks);
    REAL(pIsSyncDone);
}

// Single hooks of the resource table and the display.
void SingleHooks(std::vector<PellixWiringEntry>& out)
{
    // These hooks are reached through separate getters and not through one structure, so no size
    // check covers them: a new hook of this kind has to be added by hand.
    Table table(out, "Hooks");
    table.Entry("dimmCreateResHook", dimmGetCreateResHook(), DimmCreateResHook{});
    table.Entry("CVidDisplay.defaultFontHook", CVidDisplay::GetDefaultFontHook(), CVidDisplay::DefaultFontHook{});
    // The text box behind menu text: GuiDrawOps.drawBox forwards to it and
    // draws nothing without it.
    table.Entry("GuiBoxDrawer", GuiGetBoxDrawer(), GuiBoxDrawer{});
}

// What the game's application object holds: the Steam glue's message
// function.
void ApplicationHooks(std::vector<PellixWiringEntry>& out)
{
    // Without the application object the row is left out, not reported as unfilled.
    if (g_pTarvonPellix == nullptr)
        return;
    const CTarvonPellix& app = *g_pTarvonPellix;
    // Shares the prefix "Hooks" with SingleHooks, so a name used there must not be used here: rows
    // are looked up by their full name.
    Table table(out, "Hooks");
    table.Entry("CSteam.messageFunction", app.m_steam.GetMessageFunction(), CSteam::MessageFunction{});
}

void PacketHandlers(std::vector<PellixWiringEntry>& out)
{
    Table table(out, "PacketHandlers");
    uint8_t major = 0, minor = 0;
    bool handled = false;
    // The index runs until GetPacketRow returns false. The two bytes of a pair become the two
    // characters of its name, so 65 and 66 give "PacketHandlers.AB". A pair without a handler is a
    // fault unless that name is on the waiting list.
    for (int i = 0; CGameMessenger::GetPacketRow(i, &major, &minor, &handled); ++i)
        table.Filled(std::string{char(major), char(minor)}, handled);
}

// The application object's slots that the game overrides: a slot left to
// the engine's base (an empty default, or none) is not filled. A pointer to
// a member that the game's class does not declare has the base's type.
#define SLOT(number, name) \
    table.Filled("slot " #number " " #name, \
                 !std::is_same_v<decltype(&CTarvonPellix::name), decltype(&CPellix::name)>)
// The SLOT rows are settled by types at compile time, so they exist even while g_pTarvonPellix is
// null. Taking a method's address this way needs a name without overloads. Slot 18 is on the
// waiting list: once CTarvonPellix declares SendLoadingProgress, the row becomes a fault until it
// leaves that list.
void ApplicationSlots(std::vector<PellixWiringEntry>& out)
{
    Table table(out, "CTarvonPellix");
    SLOT(0, Render);
    SLOT(1, UpdateResolution);
    SLOT(2, GetEngineConstant);
    SLOT(11, CreateRes);
    SLOT(12, GetIconResourceName);
    SLOT(13, GetScreenShotPrefix);
    SLOT(14, GetPendingFlag);
    SLOT(17, SetMessengerValue);
    SLOT(18, SendLoadingProgress);
    SLOT(21, OnSessionStart);
    SLOT(22, OnSessionLeft);
    SLOT(23, OnSessionClosed);
    SLOT(24, OnPlayerJoined);
    SLOT(25, OnPlayerReset);
    SLOT(26, OnPlayerLeft);
    SLOT(27, IsMessageQueued);
    SLOT(29, Update);
    SLOT(33, GetSoundChannelCount);
    SLOT(34, GetMovieVolume);
    SLOT(35, LoadOptions);
    SLOT(36, InitDefaultFont);
    SLOT(37, ApplySoundVolumes);
    SLOT(38, GetLobbyNetPort);
    SLOT(39, GetMultiplayerPort);
    SLOT(41, QuitRequested);
    SLOT(42, GetSessionGameName);
    SLOT(43, BuildPieceText);
    SLOT(44, GetEngineTexts);
    SLOT(45, LoadSongList);
    SLOT(46, IsChannelPositional);
    SLOT(47, GetEnvironmentalAudio);
    SLOT(49, GetSpriteSettings);
    SLOT(50, DucksDialogChannel);
    // Overridden slots with a step that waits for its subsystem.
    table.Filled("slot 21 OnSessionStart.ResetSessionScreens", CTarvonPellix::kSessionStartResetsScreens);
    // Kept apart from the slot's own row: overriding GetSpriteSettings fills "slot 49
    // GetSpriteSettings", while this constant can still report the step inside it as open.
    table.Filled("slot 49 GetSpriteSettings.ruleTables", CTarvonPellix::kSpriteSettingsFromRules);
}
#undef SLOT

WIRING_TABLE_SIZE(PlatformMoviePlayer, 3);
void MoviePlayer(std::vector<PellixWiringEntry>& out)
{
    Table table(out, "PlatformMoviePlayer");
    static const PlatformMoviePlayer kNone{};
    // With no player installed the reference binds to a table of nulls, so the three rows read as
    // unfilled and match their three rows on the waiting list.
    const PlatformMoviePlayer& now = PlatformGetMoviePlayer() ? *PlatformGetMoviePlayer() : kNone;
    REAL(play);
    REAL(stop);
    REAL(isPlaying);
}

WIRING_TABLE_SIZE(VidPointerHooks, 4);
void PointerHooks(std::vector<PellixWiringEntry>& out)
{
    Table table(out, "VidPointerHooks");
    const VidPointerHooks& now = VidGetPointerHooks();
    REAL(pointerDrawnFlag);
    REAL(systemPointer);
    REAL(pointerPosition);
    REAL(pointerRectangle);
}

// Every default goes to the draw layer.
WIRING_TABLE_SIZE(GuiDrawOps, 20);
void GlyphDrawing(std::vector<PellixWiringEntry>& out)
{
    Table table(out, "GuiDrawOps");
    const GuiDrawOps& now = GuiDraw();
    REAL(isReady);
    REAL(createSheet);
    REAL(uploadSheet);
    REAL(releaseSheet);
    REAL(blit);
    REAL(fillRect);
    REAL(color);
    REAL(beginFont);
    REAL(endFont);
    REAL(blendPremultiplied);
    REAL(pushState);
    REAL(popState);
    REAL(toPixelsX);
    REAL(toPixelsY);
    REAL(fromPixelsX);
    REAL(fromPixelsY);
    REAL(rectToPixels);
    REAL(useScreenProjection);
    REAL(useVirtualProjection);
    REAL(drawBox);
}

WIRING_TABLE_SIZE(MenuDrawServices, 21);
void DrawServices(std::vector<PellixWiringEntry>& out)
{
    // Has to be a copy: the reset overwrites the live table, and through a reference the installed
    // hooks would be lost and every NEUTRAL row would read as unfilled.
    const MenuDrawServices now = uiDrawServices();
    uiResetDrawServices();
    const MenuDrawServices neutral = uiDrawServices();
    // Puts the installed hooks back. Until this line a menu drawn from the live table would run on
    // the defaults, and without it the menus would keep them.
    uiDrawServices() = now;
    Table table(out, "MenuDrawServices");
    // Images, cells and bitmaps: the video layer's.
    REAL(findCell);
    REAL(cellSequenceCount);
    REAL(cellFrame);
    REAL(drawCell);
    REAL(findImage);
    REAL(imageSize);
    REAL(drawImage);
    REAL(findBitmap);
    REAL(drawBitmapStretched);
    // This row and the next are filled only when a provider has replaced the default; the image
    // and bitmap rows above pass with the default itself.
    NEUTRAL(texturePage);
    NEUTRAL(fetchString);
    // The game's options, or the settings store before the game exists.
    REAL(tooltipDelay);
    REAL(fontZoom);
    NEUTRAL(isTouchUI);
    // The mixer's interface channel.
    REAL(playSound);
    // The application's default font; the default names a font of its own.
    NEUTRAL(defaultFont);
    REAL(game);
    REAL(worldScreen);
    REAL(areaMapScreen);
    REAL(worldMapScreen);
    REAL(inventoryScreen);
}

WIRING_TABLE_SIZE(VastriumHooks, 17);
void LibraryHooks(std::vector<PellixWiringEntry>& out)
{
    // The same copy, reset and restore as in DrawServices; only the NEUTRAL rows below look at the
    // second copy.
    const VastriumHooks now = uiVastriumHooks();
    uiResetVastriumHooks();
    const VastriumHooks neutral = uiVastriumHooks();
    uiVastriumHooks() = now;
    Table table(out, "VastriumHooks");
    NEUTRAL(stringTable);
    NEUTRAL(worldTimer);
    NEUTRAL(frameCounter);
    NEUTRAL(scriptVariable);
    NEUTRAL(timeText);
    NEUTRAL(displayString);
    NEUTRAL(takeScreenshot);
    NEUTRAL(setWindowSize);
    NEUTRAL(gameMode);
    NEUTRAL(activeMovieName);
    // The automation setting.
    REAL(automationOn);
    // Text measures of the menu drawing; movies of the movie layer.
    REAL(measureItemText);
    REAL(measureFontText);
    REAL(findMovie);
    REAL(startMovie);
    REAL(dropMovie);
    // The party's portrait tooltips: the default answers none.
    NEUTRAL(portraitTooltip);
}

WIRING_TABLE_SIZE(VastriumAutomationServices, 9);
void AutomationServices(std::vector<PellixWiringEntry>& out)
{
    Table table(out, "VastriumAutomationServices");
    // Read in place: a table with only REAL rows needs no defaults to compare with, and so no
    // reset.
    const VastriumAutomationServices& now = uiGetAutomationServices();
    // The platform queue, the application's display, the string table and
    // the list drawing.
    REAL(pPostEvent);
    REAL(pVirtualToWindow);
    REAL(pFetchString);
    REAL(pScrollItem);
    REAL(pRowTextHeight);
    REAL(pWorldToWindow);
    REAL(pFindObjectPoint);
    REAL(pLookAtObject);
    REAL(pObjectSelected);
}

WIRING_TABLE_SIZE(VastriumSettingsServices, 10);
void SettingsServices(std::vector<PellixWiringEntry>& out)
{
    Table table(out, "VastriumSettingsServices");
    const VastriumSettingsServices& now = uiGetSettingsServices();
    REAL(pGetGame);
    REAL(pGetGameOptions);
    REAL(pSetWaitingForKey);
    REAL(pSetSubtitles);
    REAL(pLoadStringTables);
    REAL(pCanCloudSave);
    REAL(pGetCloudSaveState);
    REAL(pRefreshSaveList);
    REAL(pSetFirstShownSave);
    REAL(pIsPlatformServiceActive);
}

WIRING_TABLE_SIZE(GameCursorServices, 6);
// pointerDrawnFlag is also a field of VidPointerHooks. The table prefix keeps the two rows apart,
// so filling one says nothing about the other.
void CursorServices(std::vector<PellixWiringEntry>& out)
{
    Table table(out, "GameCursorServices");
    const GameCursorServices& now = GameCursorGetServices();
    REAL(display);
    REAL(pointerDrawnFlag);
    REAL(worldHidesPointer);
    REAL(fetchString);
    REAL(keyNamesInTooltips);
    REAL(keyBinding);
}

WIRING_TABLE_SIZE(MenuInputHooks, 23);
void InputHooks(std::vector<PellixWiringEntry>& out)
{
    // The live table is restored before the first row is made, so the rows below compare two local
    // copies and touch no live state.
    const MenuInputHooks now = uiInputHooks();
    uiResetInputHooks();
    const MenuInputHooks neutral = uiInputHooks();
    uiInputHooks() = now;
    Table table(out, "MenuInputHooks");
    NEUTRAL(windowToScreen);
    NEUTRAL(windowSize);
    NEUTRAL(screenToPixelsY);
    NEUTRAL(displayHeightPixels);
    NEUTRAL(keyboardToPixels);
    NEUTRAL(setViewportOffsetY);
    NEUTRAL(lastPointer);
    REAL(editModeSetting);
    NEUTRAL(touchPlatform);
    NEUTRAL(setMenuClick);
    NEUTRAL(clearPointerPressed);
    NEUTRAL(portraitCursor);
    // The platform's queue, text input and clipboard.
    REAL(pushPlatformEvent);
    REAL(startTextInput);
    REAL(stopTextInput);
    REAL(getClipboard);
    REAL(setClipboard);
    NEUTRAL(clearWorldInput);
    NEUTRAL(mapMouseMove);
    NEUTRAL(pickInventoryItem);
    // The text layout of the menu font.
    REAL(textLineCount);
    REAL(textHeight);
    REAL(textHitTest);
}

WIRING_TABLE_SIZE(MenuHooks, 10);
void CoreHooks(std::vector<PellixWiringEntry>& out)
{
    const MenuHooks now = uiHooks();
    uiResetHooks();
    const MenuHooks neutral = uiHooks();
    uiHooks() = now;
    Table table(out, "MenuHooks");
    // Resources, override files, the platform's message box, settings and
    // the engine identity; the menu input state.
    REAL(fetchResource);
    REAL(writeOverride);
    REAL(errorBox);
    REAL(debugMode);
    REAL(engineName);
    // The size check forces a new field to be listed but cannot tell which macro it needs. Listing
    // a default that does nothing as REAL would count it as filled and hide that its provider was
    // not installed.
    NEUTRAL(showDefaultPointer);
    REAL(menuLeaving);
    NEUTRAL(worldScreenActive);
    NEUTRAL(reapplyWorldView);
    NEUTRAL(virtualScreenSize);
}

#undef NEUTRAL
#undef REAL
#undef WIRING_TABLE_SIZE

} // namespace

// Builds the list afresh on every call, so a provider installed later shows up in the next one.
// The order of the calls is also the order of the fault lines. A new helper has to be called here:
// the size checks guard the fields of a table, not whether its rows are collected.
std::vector<PellixWiringEntry> PellixWiringEntries()
{
    std::vector<PellixWiringEntry> entries;
    AppServices(entries);
    SoundServices(entries);
    FontServices(entries);
    TextureHooks(entries);
    ResourceManagerHooks(entries);
    SingleHooks(entries);
    ApplicationHooks(entries);
    PacketHandlers(entries);
    ApplicationSlots(entries);
    MoviePlayer(entries);
    PointerHooks(entries);
    GlyphDrawing(entries);
    DrawServices(entries);
    LibraryHooks(entries);
    AutomationServices(entries);
    SettingsServices(entries);
    CursorServices(entries);
    InputHooks(entries);
    CoreHooks(entries);
    return entries;
}

std::vector<std::string> PellixWiringFaults()
{
    const std::vector<PellixWiringEntry> entries = PellixWiringEntries();
    const std::vector<PellixWaitingEntry>& waiting = PellixWaitingWiring();
    // Compares the text of the names and returns a pointer into the waiting list, a static vector
    // that outlives this call; null means not listed.
    auto waits = [&](const std::string& name) -> const PellixWaitingEntry* {
        for (const PellixWaitingEntry& entry : waiting)
            if (name == entry.entry)
                return &entry;
        return nullptr;
    };
    std::vector<std::string> faults;
    for (const PellixWiringEntry& entry : entries) {
        const PellixWaitingEntry* listed = waits(entry.name);
        // A row is in order when exactly one of filled and listed holds. With no movie player,
        // "PlatformMoviePlayer.play" is unfilled but listed, so it gives no line; once a player
        // fills it, the second branch reports it together with its subsystem.
        if (!entry.filled && !listed)
            faults.push_back(entry.name + " is neither filled nor waiting");
        else if (entry.filled && listed)
            faults.push_back(entry.name + " is filled but still waits for " + listed->subsystem);
    }
    // The other direction: names on the waiting list that match no row. A misspelled
    // "PlatformMoviePlayer.plya" gives two lines, one here and one above for the real play row,
    // which is then neither filled nor waiting.
    for (const PellixWaitingEntry& entry : waiting) {
        bool known = false;
        for (const PellixWiringEntry& e : entries)
            known = known || e.name == entry.entry;
        if (!known)
            faults.push_back(std::string(entry.entry) + " waits but names no entry");
    }
    return faults;
}

void PellixLogWiring()
{
    // Counts the rows of the waiting list, not the unfilled entries; its six rows give "Wiring: 6
    // hook and service entries ...", whatever faults follow.
    PellixLog("Wiring: %zu hook and service entries wait for subsystems not built yet", PellixWaitingWiring().size());
    // The fault goes in as an argument and not as the format, because a packet name can contain a
    // percent sign.
    for (const std::string& fault : PellixWiringFaults())
        PellixLog("Wiring fault: %s", fault.c_str());
}
