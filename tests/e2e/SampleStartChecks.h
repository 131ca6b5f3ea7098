#pragma once
// What the end-to-end run checks of the start screen's screenshots: the
// logo movie's frame, the movies list and party creation.

#include <string>

class GameProcess;

// The logo plays letterboxed over the whole width: black bars above and
// below, the dark red field and the gold band across its middle.
void ExpectLogoFrame(const std::string& path);
// The movies list names the logo (log and first row's text), and its play
// button is greyed while no row is selected, its done button is not.
void ExpectMoviesList(const std::string& path, const GameProcess& game);
// Party creation shows the start party's six portraits in their colours,
// each with its name.
void ExpectPartyCreation(const std::string& path);
// A button's label drawn in the grey of a button that cannot be clicked:
// ink over its fill, none of it as light as the sample's parchment text.
void ExpectGreyedLabel(const std::string& path, int left, int top, int right, int bottom, const char* what);
