#pragma once
// The text fonts' view of the resource manager: TrueType fonts are type-1034
// resources, found by name and demanded on first use; bitmap fonts are made
// from the cell animation (type 1000) of the name; the language is the
// resource manager's current one.

void ResInstallTextFontServices();
