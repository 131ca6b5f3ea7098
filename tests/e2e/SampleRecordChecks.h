#pragma once
// Checks of the sample run's character record step: its log lines and its
// two screenshots, found by their place among the requested ones.

#include <string>

class GameProcess;

// Rowan's record over the paused world offered the level up once his
// experience reached his next level (the sheet's panel and its level-up
// button on the screenshot); the colour panel showed his new hair; the
// cleared AI option and the hair stayed when the customisation opened
// again, and his experience went back.
void ExpectRecordStep(const GameProcess& game, const std::string& home);

// Rowan's record showed the breakdown of his armour class, hit points,
// damage and THAC0, each held by the breakdown panel's text item, and the
// THAC0's lines were drawn inside the panel.
void ExpectRecordDetailsPanel(const GameProcess& game, const std::string& home);
