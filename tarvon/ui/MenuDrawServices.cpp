#include "tarvon/ui/MenuDrawServices.h"

#include "pellix/settings/PellixSettings.h"
#include "pellix/base/CResRef.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/ui/MenuDrawImages.h"

namespace {

int NoPage(const char*, int*, int*)
{
    return 0;
}
bool NoString(int, std::string* text)
{
    text->clear();
    return false;
}
// The game's options once a game object is installed, else the settings.
int TooltipSetting()
{
    const CVasGame* game = uiDrawServices().game;
    return game ? game->m_options.m_toolTips : GetPrivateProfileInt("Program Options", "Tooltips", 15);
}
int ZoomSetting()
{
    const CVasGame* game = uiDrawServices().game;
    return game ? game->m_options.m_nFontZoom : GetPrivateProfileInt("Fonts", "Zoom", 112);
}
bool NotTouch()
{
    return false;
}
// Interface sounds go through the screens' own player: the mixer's channel
// 5, not positioned, fire and forget (the sound plays to its end after the
// object goes).
void MixerSound(const char* resource)
{
    if (!resource || !*resource)
        return;
    CTarvonEngine::PlayGUISound(CResRef(resource));
}

MenuDrawServices Defaults()
{
    MenuDrawServices s;
    s.findCell = &uiFindCellImage;
    s.cellSequenceCount = &uiCellImageSequences;
    s.cellFrame = &uiCellImageFrame;
    s.drawCell = &uiDrawCellImage;
    s.findImage = &uiFindNamedImage;
    s.imageSize = &uiNamedImageSize;
    s.drawImage = &uiDrawNamedImage;
    s.findBitmap = &uiFindBitmapImage;
    s.drawBitmapStretched = &uiDrawBitmapImage;
    s.texturePage = &NoPage;
    s.fetchString = &NoString;
    s.tooltipDelay = &TooltipSetting;
    s.fontZoom = &ZoomSetting;
    s.isTouchUI = &NotTouch;
    s.playSound = &MixerSound;
    s.defaultFont = "NORMAL";
    s.game = nullptr;
    s.worldScreen = nullptr;
    s.areaMapScreen = nullptr;
    s.worldMapScreen = nullptr;
    s.inventoryScreen = nullptr;
    return s;
}

MenuDrawServices g_services = Defaults();

} // namespace

MenuDrawServices& uiDrawServices()
{
    return g_services;
}

void uiResetDrawServices()
{
    g_services = Defaults();
}

void uiPlayMenuClickSound()
{
    g_services.playSound("PAPER");
}
