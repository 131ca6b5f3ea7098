#pragma once
// The registry of compiled menus (sorted by name without case, then panel,
// then state) and the menu stack, with the open and close hooks and the
// background and overlay menus.

#include "tarvon/ui/MenuTypes.h"

constexpr int MENU_REGISTRY_MAX = 256;
constexpr int MENU_STACK_MAX = 256;

// Registry.
int uiGetMenuCount();
MenuRecord* uiGetMenu(int index);
// Appends a completed menu and sorts again; false (logged) when full.
bool uiAddMenu(const MenuRecord& menu);
MenuRecord* uiFindMenu(const char* name, int panel, int state);
// Sorts the registry again (after its records were reordered).
void uiSortMenus();
// Empties the registry, the stack, the pending records and the background
// and overlay menus.
void uiClearMenus();

// The records that options are written into while a menu text compiles.
MenuRecord& uiPendingMenu();
MenuItem& uiPendingItem();
MenuColumn& uiPendingColumn();
// Clears the pending item to the defaults every item starts from.
void uiResetPendingItem();

// Stack.
int uiPushMenu(const char* name);
// What a push does once the menu is found: the pointer for a modal menu,
// scroll positions back to the top, onto the stack.
void uiPushMenuRecord(MenuRecord* menu);
int uiPopMenu(const char* name);
bool uiIsMenuOnStack(const char* name);
int uiGetStackTop();
int uiGetStackDepth();
MenuRecord* uiGetStackMenu(int index);
void uiStackPush(MenuRecord* menu);
void uiStackRemove(MenuRecord* menu);
void uiStackPop();
bool uiIsTopMenuModal();
bool uiIsModalAboveMenu(const MenuRecord* menu);
void uiSaveMenuStack();
void uiRestoreMenuStack();

// Hooks.
void uiRunOnOpen(MenuRecord* menu);
void uiRunOnClose(MenuRecord* menu);

// Background and overlay menus (outside the stack); null clears.
void uiSetBackgroundMenu(const char* name);
void uiSetOverlayMenu(const char* name);
MenuRecord* uiGetBackgroundMenu();
MenuRecord* uiGetOverlayMenu();
const char* uiGetOverlayMenuName();
// Drops one without running its hooks.
void uiClearBackgroundMenu();
void uiClearOverlayMenu();
// Drops both without running their hooks (a new load begins).
void uiForgetBackgroundAndOverlay();
