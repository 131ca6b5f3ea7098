#pragma once
// A drawing table for the font code over the draw layer itself (luminance
// sheets, glyph quads with the font program), so text queues in order with
// everything else a test draws through the layer. Virtual units are taken
// as drawable pixels. Constructing installs it; destroying restores the
// default table.

#include "libgui/GuiDraw.h"

class DrawLayerTextOps {
public:
    DrawLayerTextOps();
    ~DrawLayerTextOps();
    DrawLayerTextOps(const DrawLayerTextOps&) = delete;
    DrawLayerTextOps& operator=(const DrawLayerTextOps&) = delete;

private:
    GuiDrawOps m_ops;
};
