#pragma once
// install:/engine.lua: the engine's display name, mode and stand-alone flag.

// True when the file ran and its globals were read. A missing or failing
// file is logged and leaves the identity record as it was.
bool LoadEngineSettings();
