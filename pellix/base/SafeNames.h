#pragma once
// Whether a name read from data may be joined to a folder. Every reader that
// turns data (a key file, a playlist, a save or content archive) into a path
// asks here, so the rule lives in one place.

// A relative name that stays inside the folder it is joined to: not empty,
// no leading separator (which also covers "\\server" prefixes), no drive
// prefix, no "." or ".." part. Backslashes count as separators.
bool IsSafeRelativeName(const char* szName);
// A safe relative name that is also a single part (no separator at all):
// one file or folder name inside the folder it is joined to.
bool IsSafePlainName(const char* szName);
