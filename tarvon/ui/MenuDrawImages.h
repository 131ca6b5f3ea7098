#pragma once
// The drawing services' images over the video layer: cells, images by name,
// bitmaps and texture pages (see MenuDrawServices for what each entry does).

#include "tarvon/ui/MenuDrawServices.h"

void* uiFindCellImage(const char* name);
int uiCellImageSequences(void* cell);
MenuFrame uiCellImageFrame(void* cell, int sequence, int frame);
void uiDrawCellImage(void* cell, int sequence, int frame, int x, int y, const MenuRect& clip,
                     const MenuRect& destination, uint32_t flags, uint32_t tint, int alpha);
void* uiFindNamedImage(const char* name);
MenuFrame uiNamedImageSize(void* image);
void uiDrawNamedImage(void* image, int x, int y, const MenuRect& clip, uint32_t flags, uint32_t color);
void* uiFindBitmapImage(const char* name);
void uiDrawBitmapImage(void* bitmap, const MenuRect& destination, const MenuRect& clip);
// A texture page resource by name, uploaded with nearest filtering.
int uiTexturePage(const char* name, int* width, int* height);
