#include "tarvon/ui/CLUAConsole.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

constexpr int kConsoleResTypeArea = 1010;

CScreenWorld* ConsoleWorld()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

} // namespace

void CLUAConsole::DisplayText(const CString& text)
{
    if (CScreenWorld* world = ConsoleWorld())
        world->DisplayText(CString(), text);
}

void CLUAConsole::MoveToArea(const CString& areaName)
{
    if (!dimmResExists(areaName.GetString(), kConsoleResTypeArea)) {
        CString message("Error File ");
        message += areaName;
        message += " does not exist\n";
        DisplayText(message);
        return;
    }
    if (CScreenWorld* world = ConsoleWorld())
        world->MoveToArea(areaName);
}

void CLUAConsole::SetCurrentXP(int32_t experience)
{
    if (CScreenWorld* world = ConsoleWorld())
        world->SetCurrentXP(experience);
}

void CLUAConsole::CreateEngine(int32_t screen)
{
    if (CScreenWorld* world = ConsoleWorld())
        world->CreateEngine(screen);
}

void CLUAConsole::AddGold(int32_t amount)
{
    if (CScreenWorld* world = ConsoleWorld())
        world->AddGoldCheat(amount);
}

void CLUACheats::Aurum()
{
    if (CScreenWorld* world = ConsoleWorld())
        world->AddGoldCheat(kAurumGold);
}
