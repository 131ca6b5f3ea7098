// Looking up 10,000 live object ids in random order through the object-id
// registry, against reading the same entries from a plain array of pointers
// indexed the same way, without the checks. Each iteration times one pass of
// each, back to back, so a busy machine slows both alike; the registry's
// time is reported as a ratio to the array's.

#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/objects/CGameObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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

Objects& Data()
{
    static Objects s_objects;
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
    for (auto _ : state) {
        array += Seconds(d, ArrayPass);
        registry += Seconds(d, RegistryPass);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
    state.counters["ratio_to_array"] = registry / array;
}
BENCHMARK(BM_RegistryGetShared);

} // namespace
