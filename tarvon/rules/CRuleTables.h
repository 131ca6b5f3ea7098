#pragma once
// The rule tables: the game's rows-and-columns tables and identifier lists,
// loaded once at start. The first member of the game object; the tables
// themselves come with the rules.

class CRuleTables {
public:
    CRuleTables() = default;
    CRuleTables(const CRuleTables&) = delete;
    CRuleTables& operator=(const CRuleTables&) = delete;
};
