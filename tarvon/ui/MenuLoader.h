#pragma once
// Loading the menu text, running Lua resources, the debug reload and the
// write-back of item areas moved in the menu editor.

#include <string>

// Compiles a menu text given directly (a copy is kept with the records).
void uiLoadMenuText(const char* text, int length);
// Loads and compiles the menu resource of that name; nothing when missing.
void uiLoadMenuFile(const char* resourceName);
// Runs the Lua resource of that name under the chunk name "<name>.lua".
void uiRunLuaResource(const char* name);
// Interface start: translation file, "includes", then the menus "UI".
void uiStartInterface(const char* languageCode);
// Reloads the last menu resource, keeping the stack by menu names.
void uiReloadMenus();

// The text with every recorded item area rewritten as "x y width height";
// the items' recorded positions and the menus' text spans follow the change.
std::string uiRewriteMenuAreas(const std::string& text);
// Rewrites the menu text of the records and stores it as an override file.
bool uiWriteBackMenuFile();
