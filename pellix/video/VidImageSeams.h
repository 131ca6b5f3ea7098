#pragma once
// What the image classes need from parts of the engine that are wired up
// elsewhere: the display whose tint, brightness, contrast and channel order
// every palette realisation reads, the application's update counter, two
// options the application reads at start, and resource lookups by name.
// Each is one small function here, so the wiring touches nothing else.

#include <cstdint>

class CVidDisplay;
class CResCell;
class CResMosaic;
class CResBitmap;
class CResPng;
class CResPVR;

// The display the images draw for; null uses neutral values (white tint,
// brightness and contrast 0, red-green-blue byte order).
void VidSetImageDisplay(CVidDisplay* display);
CVidDisplay* VidGetImageDisplay();
// Bit position of red (0), green (1) or blue (2) in the display's pixels.
int VidPixelShift(int channel);

// Incremented once per application update; drives pulsing colour effects.
void VidSetUpdateCounter(uint32_t counter);
uint32_t VidGetUpdateCounter();

// "Program Options"/"First Frame Outline", read once at start.
void VidSetFirstFrameOutline(bool on);
bool VidGetFirstFrameOutline();
void VidReadImageOptions();

// The application's tile-tone flag (tiles drawn with program 8).
void VidSetTileTone(bool on);
bool VidGetTileTone();

// Resource lookups by name (never creating a resource): cell animations
// (1000), mosaics (1004), bitmaps (1), PNG images (1035) and texture pages
// (1028: a mosaic's "mos%.4d" by number, or any page by name). Each returns
// the parsed resource or null. Without an installed table they go to the
// resource manager; tests install their own.
struct VidResourceLookups {
    CResCell* (*cell)(const char* name) = nullptr;
    CResMosaic* (*mosaic)(const char* name) = nullptr;
    CResBitmap* (*bitmap)(const char* name) = nullptr;
    CResPng* (*png)(const char* name) = nullptr;
    CResPVR* (*page)(int number) = nullptr;
    CResPVR* (*pageByName)(const char* name) = nullptr;
};
void VidSetResourceLookups(const VidResourceLookups& lookups);
const VidResourceLookups& VidGetResourceLookups();

CResCell* VidFindCell(const char* name);
CResMosaic* VidFindMosaic(const char* name);
CResBitmap* VidFindBitmap(const char* name);
CResPng* VidFindPng(const char* name);
CResPVR* VidGetMosaicPage(int number);
CResPVR* VidFindTexturePage(const char* name);
