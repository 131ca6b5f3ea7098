// Status triggers from arbitrary compiled-script text: the script is read
// as the game reads one, and every status trigger it holds is asked of a
// door, a region and a creature standing in a small area of a started game.
#include "fuzz/FuzzGame.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/script/CAIScript.h"

#include <string>
#include <vector>

namespace {

// Enough to reach every row; a longer script asks nothing more.
constexpr int kMaxTriggers = 512;

// Registers the object, then places it in the area. It takes ownership: when the registry refuses
// the object, it is deleted and null comes back, so callers test the result before use.
template <class T>
T* Stand(CVasGame& game, CGameArea& area, T* object, const CPoint& at, uint8_t list)
{
    uint32_t id = 0;
    if (game.m_objectRegistry.Add(&id, object, 0) != CGameObjectRegistry::kSuccess) {
        delete object;
        return nullptr;
    }
    // TakeDown finds the registry entry through this id, so it has to be stored before the object
    // is handed back.
    object->m_id = int32_t(id);
    object->AddToArea(&area, at, 0, list);
    return object;
}

// Accepts null, so whatever Stand returned can be passed without a test.
void TakeDown(CVasGame& game, CGameObject* object)
{
    if (object == nullptr)
        return;
    game.m_objectRegistry.Delete(uint32_t(object->m_id));
    delete object;
}

void Evaluate(const CAIScript& script)
{
    // Declared first and so destroyed last: the area and the pending list go while the game still
    // stands.
    FuzzGameScope scope;
    CVasGame* game = scope.Game();
    if (game == nullptr)
        return;
    CGameArea area(0);
    area.m_resourceName = "FUZZST";
    auto* door = Stand(*game, area, new CGameDoor, CPoint(100, 100), DRAW_LIST_BACK);
    auto* region = Stand(*game, area, new CGameTrigger, CPoint(140, 100), DRAW_LIST_BACK);
    auto* creature = Stand(*game, area, new CGameSprite, CPoint(120, 80), DRAW_LIST_FRONT);
    if (creature != nullptr)
        creature->m_aiObjectType = CAIObjectType(2, 0, 1, 2, 0, 1, 0x22, creature->m_id);
    area.SortDrawLists();
    CAITriggerList pending(10);
    int asked = 0;
    // Both loops test the shared count, so the limit covers the whole script: of 600 status
    // triggers the first 512 are asked. Triggers of other kinds are passed over uncounted.
    for (POSITION b = script.m_blocks.GetHeadPosition(); b != nullptr && asked < kMaxTriggers;) {
        const CAIConditionResponse* block = script.m_blocks.GetNext(b);
        for (POSITION t = block->m_condition.m_triggers.GetHeadPosition(); t != nullptr && asked < kMaxTriggers;) {
            const CAITrigger* trigger = block->m_condition.m_triggers.GetNext(t);
            if (!trigger->IsStatusTrigger())
                continue;
            ++asked;
            for (CGameAIBase* object : {static_cast<CGameAIBase*>(door), static_cast<CGameAIBase*>(region),
                                        static_cast<CGameAIBase*>(creature)})
                if (object != nullptr)
                    object->EvaluateStatusTrigger(*trigger, pending);
        }
    }
    // The objects came from new and are deleted here, while the area they were added to still
    // exists.
    TakeDown(*game, creature);
    TakeDown(*game, region);
    TakeDown(*game, door);
    game->DeleteQueuedItems();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_ready = [] {
        PellixLogSetEcho(false);
        return true;
    }();
    (void)s_ready;
    // The input carries no terminator, so the string copies exactly size bytes and adds one.
    // Through c_str() the script text ends at the first zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    CAIScript script;
    script.ReadText(CString(text.c_str()));
    Evaluate(script);
    return 0;
}
