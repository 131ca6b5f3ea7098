#pragma once
// A number raised by every write, removal and load of a setting and by a new
// or closed Lua state (never 0): a reader that keeps a value reads it again
// when the number moved.

unsigned SettingsGeneration();
void TouchSettings();
