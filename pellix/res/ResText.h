#pragma once
// Small text helpers shared by the table and INI readers.

#include <string>

bool ResEqualNoCase(const std::string& a, const std::string& b);
std::string ResUpper(std::string s);
std::string ResTrim(const std::string& s);
std::string ResTrimLeft(const std::string& s);
std::string ResTrimRight(const std::string& s);
