#pragma once
// The debug console and the cheats as Lua sees them: objects without state
// whose commands reach the running game, the game object and the world
// screen. A line typed into the console runs as Lua on the console object C.
// A party member of -1 names nobody: the command then picks its own target
// (the object under the pointer, or the area's script object).

#include "pellix/base/CString.h"

#include <cstdint>

class CLUAConsole {
public:
    // A white line in the message box.
    void DisplayText(const CString& text);
    // The selection travels to the area when its area resource exists;
    // else the missing-file message.
    void MoveToArea(const CString& areaName);
    void SetCurrentXP(int32_t experience);
    // 0 the in-game lobby, 1 the chapter screen; other numbers nothing.
    void CreateEngine(int32_t screen);
    // The store opens for the party leader.
    void StartStore(const char* storeName);
    // A creature of the resource at the open cell nearest the view's centre.
    void CreateCreature(const CString& creatureName);
    // The item into the first free backpack slot of the member (or of the
    // first member with one).
    void CreateItem(const CString& itemName, int32_t charges1, int32_t charges2, int32_t charges3, int32_t member);
    void ExploreArea();
    // 1 rain, 2 snow, 3 fog over the visible area.
    void SetWeather(int32_t kind);
    // The sound at the point under the pointer; the frequency is divided
    // by 500 (the sound's buffer then takes the wave's own rate).
    void PlaySound(const char* soundName, int32_t volume, uint32_t frequency);
    void AddGold(int32_t amount);
    // GLOBAL, LOCALS (the creature under the pointer) or a loaded area's
    // name.
    void SetGlobal(const CString& name, const CString& scope, int32_t value);
    void GetGlobal(const CString& name, const CString& scope);
    void StrrefOn();
    void StrrefOff();
    void EnableCheatKeys(int32_t on);
    // The object under the pointer (member -1) or the member learns it.
    void AddSpell(const CString& spellName, int32_t member);
    void SetWaterAlpha(uint32_t alpha);
    // A visual effect at the view's centre, following the object under the
    // pointer at 6 pixels a tick.
    void CreateVEFVidCell(const CString& effectName);
    void AdvanceRealTime(uint32_t ticks);
    // The first cell animation that starts as a visual effect at the view's
    // centre, and the names of all of them in the message box. The effect
    // ends with its animation: it has no walk through the others, and its
    // persistent flag would leave it, empty, in the area for good.
    void DisplayAllCEVFiles();
    // Every dialog resource loaded for the object under the pointer, each
    // named in the message box and followed by a redraw.
    void TestAllDialog();
    void PlayMovie(const CString& movieName);
    void LogSet(const CString& text);
    void LogMessages(int32_t on);
    // The scripts of the target (the area's without one) as source files in
    // the folder.
    void WriteScript(const CString& folder, int32_t member);
    // Script actions, one per line, queued on the target.
    void Eval(const CString& actions, int32_t member);
    // A Lua file run; only a relative path inside the working folder.
    void Exec(const char* path);
    // The folder packed into mod_staging/<name>.mod and handed to the
    // platform's upload.
    void WorkshopUpload(const char* modName, const char* folder);
    // The table at the Lua stack position answers the next dialogs.
    void PickDialog(int32_t stackPosition);
    void ResetAchievements();

    // The switch LogMessages sets; nothing reads it.
    static int32_t s_bLogMessages;
};

class CLUACheats {
public:
    static constexpr int32_t kAurumGold = 500;
    void ZherroAttacks();
    void ZherroDefends();
    void Aurum();
    void CowKill();
    void CriticalItems();
    void FirstAid();
    // The selection walks to the point under the pointer.
    void Ulvo();
    void ExploreArea();
    // Ten chickens.
    void TheGreatVormo();
};
