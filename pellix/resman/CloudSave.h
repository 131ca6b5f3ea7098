#pragma once
// The cloud-save copy: downloaded cloud saves (home:/cloudsave/KIND_SAVE.cloud,
// each a zip of one save folder, with an optional .meta version file) are
// unpacked into the save folders when they are newer than the local copy.

#include <cstdint>

// The version in path + ".meta" (decimal text, at most 256 bytes read);
// 0 when the file is missing or cannot be opened.
uint64_t dimmReadMetaVersion(const char* szPath);

// Copies every newer cloud save into its save folder and records its
// version there. A cloud copy that could not be unpacked completely is not
// recorded, so the next copy tries again.
void dimmCopyFromCloud();
