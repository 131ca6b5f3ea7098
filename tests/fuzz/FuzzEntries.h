#pragma once
// The fuzz targets' entry functions, by target name (built into the seed
// regression test; the table is generated from the fuzz/ folder).

#include <cstddef>
#include <cstdint>
#include <vector>

struct FuzzEntry {
    const char* name;
    int (*entry)(const uint8_t* data, size_t size);
};

const std::vector<FuzzEntry>& FuzzEntries();
