// The console's commands that hand their argument to one owner: the world
// screen's services, the string table, the area's weather and water, the
// sound, visual-effect, dialog and movie players, the platform glue.

#include "tarvon/ui/CLUAConsole.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResTable.h"
#include "pellix/sound/CSound.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CGameDialog.h"
#include "tarvon/ui/ConsoleReach.h"

#include <algorithm>
#include <memory>

using namespace console;

int32_t CLUAConsole::s_bLogMessages = 0;

namespace {

constexpr uint32_t kFrequencyDivisor = 500;
constexpr int32_t kSoundChannel = 0;
constexpr int32_t kAttachedEffectSpeed = 6;
constexpr int32_t kMaxWaterAlpha = 255;

// The switch has to be set before the texts are fetched again, or they would come back in their
// old form. Without a game or a party leader only the switch changes.
void SetStrrefSwitch(bool on)
{
    if (CStringTable* table = GameGetStringTable())
        table->m_bStrrefOn = on;
    CVasGame* game = Game();
    if (!game)
        return;
    // The quest texts are fetched again, with or without their numbers.
    if (CGameSprite* leader = Creature(game->GetPartyLeaderId()))
        game->SetProtagonistTokens(leader);
}

} // namespace

void CLUAConsole::DisplayText(const CString& text)
{
    Show(text);
}

void CLUAConsole::MoveToArea(const CString& areaName)
{
    // Checked before the world screen is asked, so a misspelt name starts no journey.
    if (!Exists(areaName, kResTypeArea))
        return;
    // Without a world screen the command is dropped silently, as in the commands below that go
    // through World().
    if (CScreenWorld* world = World())
        world->MoveToArea(areaName);
}

void CLUAConsole::SetCurrentXP(int32_t experience)
{
    if (CScreenWorld* world = World())
        world->SetCurrentXP(experience);
}

void CLUAConsole::CreateEngine(int32_t screen)
{
    if (CScreenWorld* world = World())
        world->CreateEngine(screen);
}

void CLUAConsole::StartStore(const char* storeName)
{
    const CString name(storeName);
    if (!Exists(name, kResTypeStore))
        return;
    CVasGame* game = Game();
    CScreenWorld* world = World();
    CGameSprite* leader = game ? Creature(game->GetPartyLeaderId()) : nullptr;
    // The leader's type is part of the call below, so a party without a leader cannot open a
    // store.
    if (!leader || !world)
        return;
    world->StartStore(CAIObjectType(), leader->GetAIType(), CResRef(name), 1, 1, 1);
}

void CLUAConsole::ExploreArea()
{
    CGameArea* area = Area();
    // Without an area the message still goes out, with an empty area name.
    const CString name = area ? area->m_resourceName.GetResRefStr() : CString();
    GamePostMessage(new CMessageExploreArea(name, -1, -1));
}

void CLUAConsole::SetWeather(int32_t kind)
{
    CGameArea* area = Area();
    CVasGame* game = Game();
    // The weather needs the area it falls on and the game's current time, so both must exist. Only
    // the low 16 bits of the kind count: 65537 acts like 1, rain.
    if (area && game)
        area->m_weather.SetWeather(area, game->m_worldTime.GetCurrentTime(), uint16_t(kind));
}

void CLUAConsole::PlaySound(const char* soundName, int32_t volume, uint32_t frequency)
{
    CGameArea* area = Area();
    if (!area)
        return;
    CSound sound;
    if (!sound.SetResRef(CResRef(soundName)))
        return;
    // The CSound is a local object and is destroyed when this method returns. A one-shot sound is
    // marked fire-and-forget before it plays; a looping one is left unmarked.
    if (!sound.GetLooping())
        sound.SetFireForget(1);
    sound.SetChannel(kSoundChannel, area);
    sound.SetVolume(volume);
    // Whole-number division: 22050 gives 44, and a frequency below 500 gives 0.
    sound.SetFrequency(frequency / kFrequencyDivisor);
    const CPoint at = PointerPoint();
    sound.PlayAtPosition(at.x, at.y + 1, 0, 0);
}

void CLUAConsole::AddGold(int32_t amount)
{
    if (CScreenWorld* world = World())
        world->AddGoldCheat(amount);
}

void CLUAConsole::StrrefOn()
{
    SetStrrefSwitch(true);
}

void CLUAConsole::StrrefOff()
{
    SetStrrefSwitch(false);
}

void CLUAConsole::EnableCheatKeys(int32_t on)
{
    if (CScreenWorld* world = World())
        world->m_bCheatKeys = on;
}

void CLUAConsole::SetWaterAlpha(uint32_t alpha)
{
    // The limit is applied while the value is still unsigned: 300 becomes 255, and so does
    // 4294967295, which would pass as -1 if it were cast first. The alpha is a static of
    // CAreaView, so it does not belong to the current area alone.
    CAreaView::s_nOverlayAlpha = int32_t(std::min<uint32_t>(alpha, kMaxWaterAlpha));
}

void CLUAConsole::CreateVEFVidCell(const CString& effectName)
{
    CGameArea* area = Area();
    // A name longer than 8 characters is refused here, before a CResRef is made from it.
    if (!area || effectName.IsEmpty() || effectName.GetLength() > 8)
        return;
    const CPoint centre = ViewCentre(*area);
    const int32_t id = CVisualEffect::StartByResRef(CResRef(effectName), area, centre, -1, CPoint(-1, -1), 0, 0, -1);
    // StartByResRef returns only an id, so the effect is looked up again to set its fields. The
    // cast gives null both when nothing was started and when the id belongs to another kind of
    // object.
    auto* effect = dynamic_cast<CVisualEffect*>(Object(id));
    if (!effect)
        return;
    // Set after the start, so the effect begins at the view's centre and only then follows the
    // object under the pointer.
    effect->m_ownerId = HoverId();
    effect->m_followMode = 1;
    effect->m_speed = kAttachedEffectSpeed;
}

void CLUAConsole::AdvanceRealTime(uint32_t ticks)
{
    // Only the real-time counter moves on; the world time that SetWeather reads stays as it is.
    if (CVasGame* game = Game())
        game->m_nRealTime += ticks;
}

void CLUAConsole::DisplayAllCEVFiles()
{
    CGameArea* area = Area();
    if (!area)
        return;
    // This method owns the list and frees it on every way out; the names taken from it are
    // references, good only while it lives.
    std::unique_ptr<CStringList> names(dimmListRes(kResTypeCell, nullptr));
    if (!names)
        return;
    const CPoint centre = ViewCentre(*area);
    bool started = false;
    for (POSITION at = names->GetHeadPosition(); at;) {
        const CString& name = names->GetNext(at);
        Show(name);
        // StartByResRef is tried on each name until one does not return -1. If the first two fail
        // and the third starts, the fourth and later names are only listed.
        if (!started)
            started = CVisualEffect::StartByResRef(CResRef(name), area, centre, -1, CPoint(-1, -1), 0, 0, -1) != -1;
    }
}

void CLUAConsole::TestAllDialog()
{
    const int32_t speaker = HoverId();
    // The dialogs are loaded for a speaker, so with no object under the pointer there is nothing
    // to do.
    if (!Object(speaker))
        return;
    std::unique_ptr<CStringList> names(dimmListRes(kResTypeDialog, nullptr));
    if (!names)
        return;
    for (POSITION at = names->GetHeadPosition(); at;) {
        const CString& name = names->GetNext(at);
        Show(name);
        // A new dialog object for each name, so nothing loaded for one dialog carries over into
        // the next.
        CGameDialog scratch;
        scratch.LoadDialog(CResRef(name), speaker, speaker, 0);
        // The window is drawn again after each, with its name in the log.
        if (g_pTarvonPellix)
            g_pTarvonPellix->m_bRenderPending = 1;
    }
}

void CLUAConsole::PlayMovie(const CString& movieName)
{
    if (CScreenWorld* world = World())
        world->StartMovie(CResRef(movieName), 0, 0);
}

void CLUAConsole::LogSet(const CString&) {}

void CLUAConsole::LogMessages(int32_t on)
{
    s_bLogMessages = on;
}

void CLUAConsole::ResetAchievements()
{
    // Does nothing until the application object exists.
    if (g_pTarvonPellix)
        g_pTarvonPellix->m_steam.ResetAchievements();
}
