// The host's object-control payload ('O','C') as a client reads it: areas,
// serial translation through the registry and the remote-id map.
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CRemoteObjectMap.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"

namespace {

struct World {
    CVasGame game;
    World()
    {
        // Two areas the payloads may name, with a few objects each.
        const char* names[] = {"AR0100", "AR1000"};
        for (int slot = 0; slot < 2; ++slot) {
            auto* area = new CGameArea(uint8_t(slot * 9));
            area->m_resourceName = names[slot];
            area->m_controllerPlayer = slot ? 22 : 11;
            area->m_nFirstSerial = game.m_objectRegistry.GetNextSerial();
            game.m_gameAreas[slot * 9] = area;
            for (int i = 0; i < 4; ++i) {
                auto* object = new CGameObject;
                object->m_type = i == 0 ? CGameObject::kTypeMarker : CGameObject::kTypeDoor;
                uint32_t id = 0;
                game.m_objectRegistry.Add(&id, object, 0);
                object->m_id = int32_t(id);
                object->m_controllerPlayer = 40;
                object->m_controllerObjectId = int32_t(0x00700000 + id % 64);
            }
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once and kept for the run, with its objects.
    static World* s_world = new World;
    CRemoteObjectMap map(100, &s_world->game);
    for (uint32_t k = 0; k < 64; ++k)
        map.Add(40, 0x00700000 + k, 0x07D107D0 + k * 0x10001, 0);
    map.UnmarshalChanges(data, uint32_t(size));
    uint32_t local = 0;
    map.Find(33, 0x00900000, &local);
    return 0;
}
