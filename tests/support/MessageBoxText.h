#pragma once
// What the world screen's message box shows: the Lua text global
// "worldMessageBoxText" split into its lines, oldest first, each with its
// colour marks ("^0xAARRGGBB" ... "^-") taken off, or as it stands.

#include <string>
#include <vector>

std::vector<std::string> MessageBoxLines();
std::vector<std::string> MessageBoxMarkedLines();
// The newest line without its marks; empty when the box is empty.
std::string MessageBoxLastLine();
// Empties the message box (its text and line count).
void ClearMessageBox();
