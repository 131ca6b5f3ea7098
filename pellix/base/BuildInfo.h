#pragma once
// Version of this build, from the build system.
const char* TarvonBuildVersion();
