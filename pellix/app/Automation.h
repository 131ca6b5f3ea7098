#pragma once
// The automation hook: with "Program Options"/"Cucumber" on, a test driver
// script (cucumber.lua) runs inside the game and is ticked every frame.
// The driver's root is $CUCUMBER_TEST_ROOT, or the home root's "tests"
// folder.

// Opens the driver's libraries, sets `contentPath` and runs the script;
// errors are logged as "Error [...]".
void InitCucumber();
// Calls the Lua global tick_cucumber (protected); errors are logged.
void TickCucumber();
