// Looking up 10,000 live object ids in random order through the object-id
// registry, against reading the same objects from a plain array of
// pointers. The registry's time is reported as a ratio to the array's.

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
constexpr int kPasses = 200;

struct Objects {
    CGameObjectRegistry registry;
    std::vector<uint32_t> ids;          // in random order
    std::vector<CGameObject*> pointers; // the same objects, same order
    std::vector<uint32_t> order;        // random order over the array
    Objects()
    {
        std::vector<uint32_t> all;
        for (int i = 0; i < kCount; ++i) {
            auto* object = new CGameObject;
            uint32_t id = 0;
            registry.Add(&id, object, 0);
            all.push_back(id);
            pointers.push_back(object);
        }
        std::mt19937 random(24);
        for (int i = 0; i < kCount; ++i)
            order.push_back(uint32_t(i));
        std::shuffle(order.begin(), order.end(), random);
        for (uint32_t i : order)
            ids.push_back(all[i]);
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
    for (uint32_t i : d.order)
        sum += reinterpret_cast<uintptr_t>(d.pointers[i]);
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
    for (int p = 0; p < kPasses; ++p)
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
    const double baseline = Seconds(d, ArrayPass);
    double registry = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RegistryPass(d));
        registry += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
    state.counters["ratio_to_array"] = registry / double(state.iterations()) / (baseline / kPasses);
}
BENCHMARK(BM_RegistryGetShared);

} // namespace
