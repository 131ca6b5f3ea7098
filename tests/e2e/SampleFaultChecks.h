#pragma once
// What the end-to-end run checks of the scenario's steps through faults a
// player met: Escape on the start menu, in the priest book and in the cheat
// console, panels that must close, and the state after them.

#include <string>

class GameProcess;

// The priest book and the cheat console closed by Escape: the world came
// back with the action bar's hint and message box drawn along the bottom
// and, after the book, the party on the riverbank where it stood.
void ExpectEscapeClosesBookAndConsole(const GameProcess& game, const std::string& home);

// A click on the cow, a creature without a dialog, brought its answer from
// the sample's engine strings under its name, and no message-box line read
// as the talk table's filler (the scenario's invariants check that); the
// point Rowan walked to before the talk took him again.
void ExpectCowAnswers(const GameProcess& game);

// The chest's panel closed by Escape and, opened again and emptied, by the
// side bar's world button: each time the action bar came back in its place.
void ExpectChestClosed(const GameProcess& game, const std::string& home);

// Escape, "Load" and "Cancel": the game went on, everyone where they stood
// and the clock as before, the area drawn where the new game showed it.
void ExpectCancelledLoad(const GameProcess& game, const std::string& home);

// After the quick loads no creature standing in view changed its drawn
// colour from frame to frame, whichever way the frame counter stood to
// the game clock, and the screenshot shows Rowan's tunic in full light.
void ExpectSteadyColours(const GameProcess& game, const std::string& home);

// Deaths by the debug kill key after a quick save: Bryn's body left the
// area once still while he kept his party slot at 0 hit points, the cow's
// body burst into the chunk animation, Rowan's body stayed with what he
// carried on the ground at its feet, the death screen came over the
// greyed world with its two choices (screenshot), and its "Load" brought
// the quick save back with every invariant holding.
void ExpectPartyDeath(const GameProcess& game, const std::string& home);
