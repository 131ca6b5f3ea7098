// Looking up 10,000 live object ids in random order through the object-id
// registry, against reading the same entries from a plain array of pointers:
// an array as long as the registry's table (32767 entries), indexed the same
// way (bits 16-30 of the id), holding the same objects at the same indices,
// read without any check. Each iteration times one pass of each, back to
// back, so a busy machine slows both alike; the registry's time is reported
// as a ratio to the array's, over all passes and between the fastest pass of
// each (the figure least disturbed by other work on the machine). Before
// timing, both passes must find the same objects. A third pass reads each
// entry's serial and pointer without comparing anything: what any checked
// table that keeps a serial beside the pointer must read, so its ratio is
// the floor of the registry's.

#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/objects/CGameObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kCount = 10000;

struct Objects {
    CGameObjectRegistry registry;
    std::vector<uint32_t> ids;          // in random order
    std::vector<CGameObject*> pointers; // by the ids' index, as the registry
    Objects() : pointers(CGameObjectRegistry::kCapacity, nullptr)
    {
        for (int i = 0; i < kCount; ++i) {
            auto* object = new CGameObject;
            uint32_t id = 0;
            registry.Add(&id, object, 0);
            ids.push_back(id);
            pointers[(id >> 16) & 0x7FFF] = object;
        }
        std::mt19937 random(24);
        std::shuffle(ids.begin(), ids.end(), random);
    }
};

uintptr_t ArrayPass(const Objects& d);
uintptr_t RegistryPass(const Objects& d);

Objects& Data()
{
    static Objects s_objects;
    static const bool s_checked = [] {
        if (RegistryPass(s_objects) != ArrayPass(s_objects)) {
            std::fprintf(stderr, "registry and array passes found different objects\n");
            std::abort();
        }
        return true;
    }();
    (void)s_checked;
    return s_objects;
}

uintptr_t ArrayPass(const Objects& d)
{
    uintptr_t sum = 0;
    for (uint32_t id : d.ids)
        sum += reinterpret_cast<uintptr_t>(d.pointers[(id >> 16) & 0x7FFF]);
    return sum;
}

uintptr_t RegistryPass(const Objects& d)
{
    uintptr_t sum = 0;
    for (uint32_t id : d.ids) {
        CGameObject* object = nullptr;
        if (d.registry.GetShared(id, &object) == 0)
            sum += reinterpret_cast<uintptr_t>(object);
    }
    return sum;
}

// Reads what a lookup reads, without the check.
uintptr_t EntryPass(const Objects& d)
{
    uintptr_t sum = 0;
    for (uint32_t id : d.ids) {
        const int32_t index = int32_t((id >> 16) & 0x7FFF);
        sum += reinterpret_cast<uintptr_t>(CGameObjectRegistry::GetEntryObject(index)) +
               CGameObjectRegistry::GetEntrySerial(index);
    }
    return sum;
}

template <class Pass>
double Seconds(const Objects& d, Pass pass)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(pass(d));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainArray(benchmark::State& state)
{
    const Objects& d = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(ArrayPass(d));
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(BM_PlainArray);

void BM_RegistryGetShared(benchmark::State& state)
{
    const Objects& d = Data();
    double array = 0;
    double registry = 0;
    double arrayBest = 1e9;
    double registryBest = 1e9;
    double entryBest = 1e9;
    for (auto _ : state) {
        const double arrayPass = Seconds(d, ArrayPass);
        const double registryPass = Seconds(d, RegistryPass);
        array += arrayPass;
        registry += registryPass;
        arrayBest = std::min(arrayBest, arrayPass);
        registryBest = std::min(registryBest, registryPass);
        entryBest = std::min(entryBest, Seconds(d, EntryPass));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
    state.counters["ratio_to_array"] = registry / array;
    state.counters["ratio_best"] = registryBest / arrayBest;
    state.counters["floor_best"] = entryBest / arrayBest;
}
BENCHMARK(BM_RegistryGetShared);

} // namespace
