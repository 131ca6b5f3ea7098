#pragma once

// Counts every allocation of the program's own code, so a benchmark can
// report how many its measured work made. A program that uses it links
// bench/support/BenchAllocations.cpp and wraps malloc (see bench/CMakeLists.txt).
long BenchAllocationCount();
