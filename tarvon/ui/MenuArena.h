#pragma once
// Storage of one load's records. Records never move once made (the Lua
// function names and the stack refer to their addresses) and live until the
// menus are cleared; cleared loads are kept aside, not freed, because Lua
// globals (highlight groups) may still hold pointers to their items.

#include "tarvon/ui/MenuTypes.h"

#include <cstddef>
#include <deque>
#include <string>

struct MenuArena {
    std::deque<MenuItem> items;
    std::deque<MenuColumn> columns;
    std::deque<MenuVariant> variants;
    std::deque<MenuToken> tokens;
    std::deque<std::string> strings;

    char* Copy(const char* text, size_t length)
    {
        std::string& s = strings.emplace_back(text, length);
        return s.data();
    }
    char* Copy(const std::string& text) { return Copy(text.data(), text.size()); }
    MenuVariant* Number(int32_t value)
    {
        MenuVariant& v = variants.emplace_back();
        v.kind = MENU_VARIANT_NUMBER;
        v.value.number = value;
        return &v;
    }
    MenuVariant* Text(const std::string& text)
    {
        MenuVariant& v = variants.emplace_back();
        v.kind = MENU_VARIANT_TEXT;
        v.value.text = Copy(text);
        return &v;
    }
    MenuVariant* Lua(int ref)
    {
        MenuVariant& v = variants.emplace_back();
        v.kind = MENU_VARIANT_LUA;
        v.value.ref = ref;
        return &v;
    }
};

// The arena of the menus loaded now.
MenuArena& uiMenuArena();
// Sets the current arena aside (its records stay valid) and starts a new one.
void uiRetireMenuArena();
