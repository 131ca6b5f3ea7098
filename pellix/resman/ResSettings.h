#pragma once
// The few settings the resource manager reads and writes, through the
// settings store (without a Lua state reads give their defaults).

#include <string>
#include <utility>
#include <vector>

int dimmSettingInt(const char* szSection, const char* szKey, int nDefault);
std::string dimmSettingString(const char* szSection, const char* szKey, const char* szDefault);
void dimmSettingWrite(const char* szSection, const char* szKey, const char* szValue);
// Every key and value of a section, in the table's traversal order.
std::vector<std::pair<std::string, std::string>> dimmSettingSection(const char* szSection);
