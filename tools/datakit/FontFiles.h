#pragma once
// TrueType faces for test and benchmark installs. The engine draws any
// TrueType face under a font's resource name, so data built here takes the
// face the system's font package installs rather than carrying one.

#include <string>

namespace datakit {

// The bytes of /usr/share/fonts/truetype/dejavu/<file>; empty when the
// package is not installed.
std::string InstalledFontFile(const std::string& file = "DejaVuSans.ttf");

} // namespace datakit
