#pragma once
// Installs the draw layer's texture functions into the resource classes
// (mosaic, PNG and texture-page textures made at parse or first draw).

class CVidDisplay;

// The display gives the channel order; null keeps red-green-blue.
void VidInstallResTextureHooks(const CVidDisplay* display);
