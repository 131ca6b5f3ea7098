#pragma once
// Completeness of the program's hook and service tables. Every entry of
// every table is either filled with its real provider (by the program at
// start-up, or by a default that is itself the real call) or waits, by name,
// on the one list of entries whose provider is not built yet
// (PellixWaitingWiring, WiringWaiting.cpp). When a provider lands, its work
// fills the entry (or replaces the hook by a direct call) and removes the
// entry from that list; the start-up test of the game application fails on
// anything in between.

#include <string>
#include <vector>

struct PellixWaitingEntry {
    const char* entry;     // "Table.entry"
    const char* subsystem; // the subsystem whose work fills it
};
// The one list of entries that wait for an unbuilt subsystem.
const std::vector<PellixWaitingEntry>& PellixWaitingWiring();

struct PellixWiringEntry {
    std::string name; // "Table.entry"
    bool filled;      // holds a provider other than a neutral default
};
// Every entry of every table, in declaration order, as the program holds
// them now.
std::vector<PellixWiringEntry> PellixWiringEntries();

// One line per fault: an entry neither filled nor waiting, a waiting entry
// that is filled (its provider landed: take it off the list), a waiting
// name that names no entry. Empty when the wiring is complete.
std::vector<std::string> PellixWiringFaults();

// Logs the count of waiting entries and one "Wiring fault: ..." line per
// fault; the program does it once, at its first update.
void PellixLogWiring();
