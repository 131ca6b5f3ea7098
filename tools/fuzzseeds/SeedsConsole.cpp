// Console line seeds: commands of every argument kind on C and the cheats,
// their refused forms, lines that do not compile, fail while running, run
// past the instruction budget or ask for more memory than the bound, chat
// to a named player, and the file commands the target takes away.
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

Seeds ConsoleLineSeeds()
{
    return {
        "C:AddGold(25)",
        "print(1)",
        "CLUAConsole:DisplayText('x')",
        "C:SetGlobal('gold', 'global', 40) C:GetGlobal('GOLD', 'GLOBAL')",
        "C:SetGlobal('mine', 'LOCALS', 1) C:GetGlobal('x', 'ARNONE')",
        "C:CreateItem('NOSUCH', 2) C:CreateItem('averyveryverylongname')",
        "C:CreateCreature('HEN') C:AddSpell('SPWI110', 0) C:AddSpell('SPWI110', 99)",
        "C:Eval('Wait(1)\\nNoSuch(') C:Eval('Wait(2)', 3)",
        "C:MoveToArea('AR0100') C:StartStore('STO01') C:PlaySound('BIRD', 50, 44100)",
        "C:SetWaterAlpha(300) C:SetWeather(2) C:AdvanceRealTime(12) C:StrrefOn() C:StrrefOff()",
        "C:CreateEngine(5) C:EnableCheatKeys() C:LogMessages(0) C:LogSet('x') C:PickDialog({1, 2})",
        "C:CreateVEFVidCell('SPFLAME') C:DisplayAllCEVFiles() C:TestAllDialog() C:PlayMovie('INTRO')",
        "local k = CLUACheats:new() k:Aurum() k:FirstAid() k:Ulvo() k:ExploreArea() k:ZherroAttacks()",
        "C:AddGold()",
        "CLUACheats:Aurum()",
        "CLUAConsole.new(5)",
        "C:AddGold(",
        "error('refused here', 0)",
        "while true do end",
        "local s = string.rep('x', 1e9)",
        "Host: hello",
        "C:Exec('/etc/passwd') C:WriteScript('out') C:WorkshopUpload('m', 'f')",
        std::string("C:DisplayText('\0\xff')", 19),
    };
}

} // namespace fuzzseeds
