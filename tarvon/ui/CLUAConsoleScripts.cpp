// The console's commands over scripts and files: a target's scripts written
// out as source, action lines compiled and queued, a Lua file run, a folder
// packed for upload, the dialog answers taken from a Lua table.

#include "tarvon/ui/CLUAConsole.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/SafeNames.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ZipTransfer.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIResponse.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CScriptCompiler.h"
#include "tarvon/ui/ConsoleReach.h"

#include <lauxlib.h>
#include <lua.h>
#include <sys/stat.h>

#include <cerrno>

using namespace console;

namespace {

// The slots 0 to 6 of m_scripts are read, so this must not exceed the length of that array.
constexpr int32_t kWrittenScriptSlots = 7;
constexpr uint32_t kActionErrorColor = 0xD7C8A0;
// Read, write and search for owner and group, read and search for others; the process's umask can
// take some of these away.
constexpr mode_t kScriptFolderMode = 0775;
const char kModStaging[] = "mod_staging";
constexpr int kZipDeflate = 8;
constexpr int kZipDefaultLevel = -1;

// A path from the console that stays inside the working folder; others are
// refused with one log line.
bool SafePath(const char* command, const char* path)
{
    if (IsSafeRelativeName(path))
        return true;
    PellixLog("%s: refused the path \"%s\": only a relative path inside the working folder", command, path);
    return false;
}

bool MakeFolder(const char* path)
{
    // A folder that is already there counts as success, so commands can be repeated. Only the last
    // part of a path is made: "a/b" fails while "a" is missing.
    return ::mkdir(path, kScriptFolderMode) == 0 || errno == EEXIST;
}

} // namespace

void CLUAConsole::WriteScript(const CString& folder, int32_t member)
{
    // The path is checked first, so a refused one creates no folder.
    if (!SafePath("WriteScript", folder.GetString()) || !MakeFolder(folder.GetString()))
        return;
    CGameObject* target = Target(member);
    // The type is checked before the static_cast, because the target may be an object other than a
    // creature. In that case, as with no target, the area's script object is used.
    auto* creature = target && target->GetObjectType() == CGameObject::kTypeCreature
                         ? static_cast<CGameSprite*>(target)
                         : nullptr;
    CGameAIBase* owner = creature ? static_cast<CGameAIBase*>(creature) : AreaScriptObject();
    if (!owner)
        return;
    // Empty slots are passed over and leave no source file.
    for (int32_t slot = 0; slot < kWrittenScriptSlots; ++slot)
        if (const CAIScript* script = owner->m_scripts[slot])
            CScriptCompiler::SaveSource(*script, folder, owner);
    CGameArea* area = Area();
    if (creature)
        Show("Wrote Sprite Scripts: " + creature->m_resRef.GetResRefStr());
    else
        Show("Wrote Area Scripts: " + (area ? area->m_resourceName.GetResRefStr() : CString()));
}

void CLUAConsole::Eval(const CString& actions, int32_t member)
{
    PellixLog("eval: %s\n", actions.GetString());
    CScriptCompiler compiler;
    compiler.CompileResponse(actions);
    // The whole text is compiled before anything is queued, so one faulty line keeps all the
    // actions from running.
    if (!compiler.m_errors.IsEmpty()) {
        if (CScreenWorld* world = World())
            world->DisplayColoredText(CString("Action Errors:"), compiler.m_errors, kActionErrorColor,
                                      kActionErrorColor);
        return;
    }
    CGameObject* object = member != -1 ? Member(member) : Object(HoverId());
    // The cast gives null both for a missing object and for one that is not a CGameAIBase. Either
    // way the actions go to the area's script object, even when a member was named.
    CGameAIBase* target = dynamic_cast<CGameAIBase*>(object);
    if (!target)
        target = AreaScriptObject();
    if (!target || !compiler.m_response)
        return;
    for (POSITION at = compiler.m_response->m_actions.GetHeadPosition(); at;)
        target->AddAction(*compiler.m_response->m_actions.GetNext(at));
}

void CLUAConsole::Exec(const char* path)
{
    lua_State* L = PellixGetLua();
    if (!L || !SafePath("Exec", path))
        return;
    // Loading or running can leave an error message on the Lua stack. Going back to this height at
    // the end drops it, so the caller's stack is the same after success and failure.
    const int top = lua_gettop(L);
    // Text only: a compiled chunk is not checked by the interpreter.
    if (luaL_loadfilex(L, path, "t") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
        // Null when the error value is neither a string nor a number, for example a table, hence
        // the substitute text in the log line.
        const char* message = lua_tostring(L, -1);
        PellixLog("Exec: %s was not run: %s", path, message ? message : "(no message)");
    }
    lua_settop(L, top);
}

void CLUAConsole::WorkshopUpload(const char* modName, const char* folder)
{
    // The name becomes part of the archive's path below, so it must be a plain file name without
    // folders.
    if (!IsSafePlainName(modName)) {
        PellixLog("WorkshopUpload: refused the mod name \"%s\": one plain file name only", modName);
        return;
    }
    // Only the staging folder is created here; the folder to pack has to exist already.
    if (!SafePath("WorkshopUpload", folder) || !MakeFolder(kModStaging))
        return;
    const CString archive = CString(kModStaging) + "/" + modName + ".mod";
    // The archive must be written before the upload is asked for, since UploadMod gets only the
    // mod's name and no path or data.
    ZipAddDirectory(folder, archive.GetString(), "", nullptr, kZipDeflate, kZipDefaultLevel, nullptr);
    if (g_pTarvonPellix)
        g_pTarvonPellix->m_steam.UploadMod(modName);
}

void CLUAConsole::PickDialog(int32_t stackPosition)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    // Pushes a copy, which lua_setglobal then pops, so the caller's table stays where it was on
    // the stack.
    lua_pushvalue(L, stackPosition);
    lua_setglobal(L, "debugResponseTable");
    // Lua tables count from 1, so a new table is answered from its first entry. If the chunk
    // fails, its error message is popped to keep the stack level.
    if (luaL_dostring(L, "debugResponseIndex = 1") != LUA_OK)
        lua_pop(L, 1);
}
