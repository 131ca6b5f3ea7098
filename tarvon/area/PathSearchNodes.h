#pragma once
// The node budget of a path search: the path search keeps it from the
// "Path Search Nodes" setting; areas with no node limit of their own use it.

#include <cstdint>

extern int32_t g_nPathSearchNodes;
