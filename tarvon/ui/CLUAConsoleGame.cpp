// The console's commands that make things in the game: creatures at the
// view's centre, items in a backpack, variables, a learnt spell; and the
// cheats built on them.

#include "tarvon/ui/CLUAConsole.h"

#include "pellix/res/CResTables.h"
#include "pellix/resman/CResHelper.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CVasGameItemSlots.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/ui/ConsoleReach.h"

#include <cctype>
#include <cstdio>

using namespace console;

namespace {

// Size of a search-map cell in pixels: points are divided by it to find a cell, and cells
// multiplied by it to get a point back.
constexpr int32_t kCellWidth = 16;
constexpr int32_t kCellHeight = 12;
constexpr int32_t kBackpackSlots = 16;
constexpr int32_t kChargedAbilities = 3;
// Byte offset in an ability's data at which its 16-bit charge count begins; ChargesOf reads it.
constexpr int kAbilityCharges = 0x22;
constexpr uint16_t kOpcodeLearnSpell = 147;
constexpr uint16_t kTimingPermanent = 1;
constexpr int16_t kActionMoveToPoint = 48;
constexpr int32_t kVormoChickens = 10;

// Makes the creature at the open cell nearest the view's centre; its script
// name becomes an area variable holding its id.
void MakeCreature(const CString& name)
{
    CGameArea* area = Area();
    if (!area || !Exists(name, kResTypeCreature))
        return;
    const CPoint centre = ViewCentre(*area);
    // The division drops the remainder: a view centre of (410, 250) is cell (25, 20).
    const CPoint start(centre.x / kCellWidth, centre.y / kCellHeight);
    // The creature is built from the bytes this helper loads, so the helper has to stay in scope
    // until Create has read them.
    CResHelper<CResCRE, kResTypeCreature> resource;
    resource.SetResRef(CResRef(name));
    const void* image = resource.Demand();
    if (!image)
        return;
    CGameSprite* creature = CGameSprite::Create(image, uint32_t(resource.GetRes()->m_nSize), 0, -1, 0, 0, 0xFFFFFF,
                                                CPoint(-1, -1), 0);
    if (!creature)
        return;
    // An id of -1 stands for no object. Such a creature could never be found by id, so it is
    // deleted here instead of being placed.
    if (creature->m_id == -1) {
        delete creature;
        return;
    }
    creature->SetResRef(CResRef(name));
    const char* scriptName = creature->m_scriptName;
    // Leading blanks are skipped, so a script name made only of blanks counts as empty and adds no
    // variable.
    while (*scriptName == ' ')
        ++scriptName;
    if (*scriptName) {
        CVariable entry{};
        entry.SetName(scriptName);
        entry.m_intValue = creature->m_id;
        area->m_scriptingNames.Add(entry);
    }
    // The search depends on the creature's own terrain table and footprint, which is why the
    // creature is created before its place is known. Cell (25, 20) then puts it at the point (400,
    // 240).
    const CPoint cell =
        area->m_searchMap.FindNearestOpenCell(start, creature->GetTerrainTable(), creature->GetFootprintSize(), -1);
    // The animation decides which of the area's lists takes the creature; its own list type serves
    // only when it has no animation.
    const uint8_t list = creature->m_pAnimation ? creature->m_pAnimation->GetListType() : creature->GetListType();
    creature->AddToArea(area, CPoint(cell.x * kCellWidth, cell.y * kCellHeight), 0, list);
}

uint16_t ChargesOf(const uint8_t* ability)
{
    // Low byte first: the bytes 5 and 1 give 5 + 256 = 261. Reading byte by byte works at any
    // alignment.
    return uint16_t(ability[kAbilityCharges] | ability[kAbilityCharges + 1] << 8);
}

// The item into the first free backpack slot of the first member that has
// one (only member m when m is not -1).
void GiveItem(const CString& name, int32_t charges1, int32_t charges2, int32_t charges3, int32_t member)
{
    if (!Exists(name, kResTypeItem))
        return;
    CVasGame* game = Game();
    if (!game)
        return;
    for (int32_t position = 0; position < game->m_nCharacters; ++position) {
        // With a member given, the others are passed over. A number outside the party matches
        // nobody, and no item is made.
        if (member != -1 && position != member)
            continue;
        CGameSprite* creature = Member(position);
        if (!creature)
            continue;
        for (int32_t slot = ItemSlots::kSlotFirstPack; slot < ItemSlots::kSlotFirstPack + kBackpackSlots; ++slot) {
            if (creature->m_items[slot])
                continue;
            // Created only once a free slot is known, so full backpacks leave no item without an
            // owner.
            auto* item = new CItem(CResRef(name), charges1, charges2, charges3, 0, 0);
            const int32_t counts[kChargedAbilities] = {charges1, charges2, charges3};
            // A count of 0 asks for the ability's own charges. With 5, 0, 0 the first ability
            // keeps 5, while the second and third, if the item has them, take the number from
            // their data.
            for (int32_t ability = 0; ability < kChargedAbilities; ++ability)
                if (const uint8_t* header = item->GetAbility(ability); header && counts[ability] == 0)
                    item->SetUsageCount(ability, ChargesOf(header));
            creature->m_items[slot] = item;
            // One item per call; without this return the loops would fill the remaining free slots
            // too.
            return;
        }
    }
}

// The variables of the scope: GLOBAL, LOCALS of the creature under the
// pointer, or the loaded area of that name; null when there is none.
CVariableHash* ScopeTable(const CString& scope)
{
    CVasGame* game = Game();
    if (!game)
        return nullptr;
    // The comparison is exact, so callers pass the scope in capitals. Any text other than the two
    // keywords is taken as an area name.
    if (scope == "GLOBAL")
        return &game->m_variables;
    if (scope == "LOCALS") {
        CGameSprite* creature = Creature(HoverId());
        return creature ? creature->m_pLocalVariables : nullptr;
    }
    CGameArea* area = game->GetLoadedArea(scope);
    return area ? &area->m_variables : nullptr;
}

CString Upper(const CString& text)
{
    CString upper(text);
    upper.MakeUpper();
    return upper;
}

} // namespace

void CLUAConsole::CreateCreature(const CString& creatureName)
{
    MakeCreature(creatureName);
}

void CLUAConsole::CreateItem(const CString& itemName, int32_t charges1, int32_t charges2, int32_t charges3,
                             int32_t member)
{
    GiveItem(itemName, charges1, charges2, charges3, member);
}

void CLUAConsole::SetGlobal(const CString& name, const CString& scope, int32_t value)
{
    CVariableHash* table = ScopeTable(Upper(scope));
    if (!table)
        return;
    // Names are put in capitals here and in GetGlobal, so "Door" and "DOOR" mean the same
    // variable.
    const CString key = Upper(name);
    // A variable that exists is changed in place, which avoids a second entry under the same name.
    if (CVariable* variable = table->Find(key)) {
        variable->m_intValue = value;
        return;
    }
    CVariable variable{};
    variable.SetName(key.GetString());
    variable.m_intValue = value;
    table->Add(variable);
}

void CLUAConsole::GetGlobal(const CString& name, const CString& scope)
{
    const CString key = Upper(name);
    const CString area = Upper(scope);
    CString message = "Global: " + key + " " + area;
    // A scope that names no table leaves the message without an ending, so only the name and scope
    // are shown.
    if (CVariableHash* table = ScopeTable(area)) {
        if (const CVariable* variable = table->Find(key)) {
            CString found;
            // Formatted into a second string because message is itself one of the arguments. A
            // result reads "Global: DOOR GLOBAL set to 3".
            found.Format("%s set to %d", message.GetString(), int(variable->m_intValue));
            message = found;
        } else {
            message += "Does not exist";
        }
    }
    Show(message);
}

void CLUAConsole::AddSpell(const CString& spellName, int32_t member)
{
    if (!Exists(spellName, kResTypeSpell))
        return;
    const CGameObject* target = Target(member);
    const int32_t targetId = target ? target->m_id : -1;
    CItemEffectRecord record;
    record.InitForOpcode(kOpcodeLearnSpell);
    // Set after InitForOpcode, so that the permanent timing is the one that stands.
    record.m_durationType = kTimingPermanent;
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), targetId, CPoint(-1, -1), -1);
    if (!effect)
        return;
    // The spell is named on the finished effect, not on the record, and this must happen before
    // the message carries the effect off.
    effect->m_res = CResRef(spellName);
    GamePostMessage(new CMessageAddEffect(effect, 0, targetId, targetId));
}

void CLUACheats::ZherroAttacks()
{
    MakeCreature("zherratt");
}

void CLUACheats::ZherroDefends()
{
    MakeCreature("zherrdef");
}

void CLUACheats::Aurum()
{
    // A temporary console is enough, as the class keeps no data per object.
    CLUAConsole().AddGold(kAurumGold);
}

void CLUACheats::CowKill()
{
    GiveItem("scrlzz", 1, 0, 0, -1);
}

void CLUACheats::CriticalItems()
{
    // Each item looks for a free slot afresh, so they can end up with different members once a
    // backpack is full.
    for (const char* name : {"misc78", "scrl2k", "scrl3F"})
        GiveItem(name, 1, 0, 0, -1);
}

void CLUACheats::FirstAid()
{
    // One item with 5 charges, which takes a single slot, not five potions in five slots.
    GiveItem("potn08", 5, 0, 0, -1);
    GiveItem("potn20", 5, 0, 0, -1);
    GiveItem("scrlpet", 1, 0, 0, -1);
}

void CLUACheats::Ulvo()
{
    if (CVasGame* game = Game())
        game->m_group.GroupAction(CAIAction(kActionMoveToPoint, PointerPoint(), 0, 0), 1, nullptr);
}

void CLUACheats::ExploreArea()
{
    CLUAConsole().ExploreArea();
}

void CLUACheats::TheGreatVormo()
{
    // Each turn loads and places one creature on its own, so a turn that fails does not stop the
    // next.
    for (int32_t n = 0; n < kVormoChickens; ++n)
        MakeCreature("chickdef");
}
