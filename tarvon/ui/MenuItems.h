#pragma once
// Items of the loaded menus: the name-to-item table, menu sizes, template
// instances, re-translation, placement on the screen and hit tests.

#include "tarvon/ui/MenuTypes.h"

// After a load: the Lua table nameToItem and each item's menu.
void uiBuildNameToItem();
// After a load: sizes of the menus written without "size".
void uiComputeMenuSizes();

MenuItem* uiFindItem(const char* name);
bool uiIsItemEnabled(MenuItem* item);

void uiMakeItemInstance(const char* templateName, int x, int y, int instanceId, int width, int height);
void uiMoveItemInstance(const char* templateName, int x, int y, int instanceId);
void uiDestroyItemInstance(const char* templateName, int instanceId);
void uiDestroyAllInstances(const char* templateName);

void uiRetranslateMenus();

// The menu's rectangle in the container before its offset is added.
MenuRect uiGetMenuOrigin(const MenuRecord* menu, const MenuRect& container);
bool uiMenuHitsPoint(MenuRecord* menu, int x, int y);
bool uiIsPointOverMenu(int x, int y);

void uiSetGuiHidden(int hidden);
int uiIsGuiHidden();
