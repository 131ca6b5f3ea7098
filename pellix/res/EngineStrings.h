#pragma once
// The engine's part of loading the string tables at start-up; the game
// application calls it.

class CStringTable;

// Maps engine strings 0xF00000 + row onto the strrefs in column 0 of the
// table "ENGINEST" (rows beyond the table stay 0), opens
// "install:/dialog.tlk" and "install:/dialogf.tlk" (through the language
// folders) and sets the number display from "Program Options"/"Strref On".
void PellixLoadStringTables(CStringTable& table);
