#pragma once
// Checks of the sample run's magic on the riverbank: the log lines of each
// cast and use, the steps' checks held, and the screenshots of a spark in
// flight and of the hold's glow, read for the colours the sample draws
// them in.

#include <string>

class GameProcess;

void ExpectMagic(const GameProcess& game, const std::string& home);

// How many pixels of the screenshot lie within 12 of the colour on each
// channel.
int SamplePixelsNear(const std::string& path, unsigned rgb);
