#pragma once
// The few settings the resource manager reads and writes, over the Lua table
// "options" of the shared Lua state (section -> key -> value). Without a Lua
// state every read gives its default and writes are dropped.

#include <string>
#include <utility>
#include <vector>

int dimmSettingInt(const char* szSection, const char* szKey, int nDefault);
std::string dimmSettingString(const char* szSection, const char* szKey, const char* szDefault);
void dimmSettingWrite(const char* szSection, const char* szKey, const char* szValue);
// Every key and value of a section, in the table's traversal order.
std::vector<std::pair<std::string, std::string>> dimmSettingSection(const char* szSection);
