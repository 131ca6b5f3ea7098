#pragma once
// TrueType font resources: the glyph cache's font over the resource's bytes.

#include "pellix/resman/CRes.h"

struct GuiFont;

class CResFont : public CRes {
public:
    ~CResFont() override { DropData(); }
    // Hands the bytes to the glyph cache; false when they are no usable font.
    bool Parse(void* pData) override;
    void ReleaseParsedData() override;

    GuiFont* GetFont() const { return m_pFont; }

private:
    GuiFont* m_pFont = nullptr;
};
