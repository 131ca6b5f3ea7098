// Arbitrary bytes as the effect table of a party creature: the first byte
// picks the form (bit 0: the 48-byte records of old creature files, else
// the 264-byte ones) and the rest is the table. The effects go onto the
// creature's timed list, both lists are stepped twice as a statistics pass
// steps them, poison is removed through the effect files that wrappers name
// and then the wrappers themselves, and the list is written and read back:
// the same records must come back.

#include "fuzz/FuzzGame.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/effects/CGameEffectList.h"

#include <cstring>
#include <memory>

namespace {

constexpr int32_t kOpcodePoison = 25;

uint32_t Written(const CGameEffectList& list, std::unique_ptr<uint8_t[]>& owned)
{
    uint8_t* out = nullptr;
    const uint32_t size = list.Marshal(&out, false, true);
    owned.reset(out);
    return size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    PellixLogSetEcho(false);
    FuzzGameScope scope;
    FuzzPartyMember member(*scope.Game(), 2);
    CGameSprite* creature = member.Get();
    if (creature == nullptr)
        return 0;
    CGameEffectList& timed = creature->m_timedEffectList;
    timed.Unmarshal(data + 1, uint32_t(size - 1), creature, (data[0] & 1) == 0);
    // The lists are stepped as the running game steps them: with the world
    // clock on, so that an effect that changes the equipment (a death's
    // dropped items) leaves the refresh to the creature's own pass instead
    // of stepping the list under the effect.
    scope.Game()->m_worldTime.m_active = 1;
    for (int pass = 0; pass < 2; ++pass) {
        creature->m_equipedEffectList.ProcessEffects(creature);
        timed.ProcessEffects(creature);
    }
    scope.Game()->m_worldTime.m_active = 0;
    timed.RemoveAllOfType(creature, kOpcodePoison, timed.m_posCurrent);
    timed.RemoveAllOfType(creature, CGameEffectList::kOpcodeApplyEffect, timed.m_posCurrent);

    std::unique_ptr<uint8_t[]> first;
    const uint32_t firstSize = Written(timed, first);
    CGameEffectList back;
    back.Unmarshal(first.get(), firstSize, nullptr, true);
    std::unique_ptr<uint8_t[]> second;
    const uint32_t secondSize = Written(back, second);
    if (secondSize != firstSize || (firstSize != 0 && std::memcmp(first.get(), second.get(), firstSize) != 0))
        __builtin_trap();
    return 0;
}
