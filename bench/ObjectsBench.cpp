// Hot paths of the object model: draining the autorelease pool, the array's
// append, removal and lookup, and dictionary lookups against std::unordered_map
// on the same keys in the same run.

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTPoolManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

using namespace kite;

namespace {

constexpr int kPoolObjects = 100000;
constexpr int kArrayObjects = 1000;
constexpr int kDictKeys = 1000;

/// Objects held for the length of one benchmark; released with it.
class ObjectSet
{
public:
    explicit ObjectSet(int count)
    {
        for (int i = 0; i < count; ++i)
            m_objects.push_back(new KTObject());
    }
    ~ObjectSet()
    {
        for (KTObject* object : m_objects)
            object->release();
    }
    const std::vector<KTObject*>& objects() const { return m_objects; }

private:
    std::vector<KTObject*> m_objects;
};

void BM_AutoreleasePoolDrain(benchmark::State& state)
{
    KTPoolManager* pools = KTPoolManager::sharedPoolManager();
    pools->push();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kPoolObjects; ++i)
            (new KTObject())->autorelease();
        state.ResumeTiming();
        pools->pop(); // destroys every object: the pool held the last reference
    }
    state.SetItemsProcessed(state.iterations() * kPoolObjects);
    KTPoolManager::purgePoolManager();
}
BENCHMARK(BM_AutoreleasePoolDrain)->Unit(benchmark::kMillisecond);

void BM_KTArrayAppend(benchmark::State& state)
{
    ObjectSet held(kArrayObjects);
    KTArray* array = new KTArray();
    for (auto _ : state) {
        for (KTObject* object : held.objects())
            array->addObject(object);
        state.PauseTiming();
        array->init(); // start again from capacity 1, so growth is measured
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kArrayObjects);
    array->release();
}
BENCHMARK(BM_KTArrayAppend);

void BM_KTArrayRemove(benchmark::State& state)
{
    const bool fast = state.range(0) != 0;
    ObjectSet held(kArrayObjects);
    KTArray* array = new KTArray(kArrayObjects);
    for (auto _ : state) {
        state.PauseTiming();
        for (KTObject* object : held.objects())
            array->addObject(object);
        state.ResumeTiming();
        // Always from the front: the ordered removal moves the whole tail.
        while (array->count() > 0) {
            if (fast)
                array->fastRemoveObjectAtIndex(0);
            else
                array->removeObjectAtIndex(0);
        }
    }
    state.SetItemsProcessed(state.iterations() * kArrayObjects);
    state.SetLabel(fast ? "fastRemoveObjectAtIndex(0)" : "removeObjectAtIndex(0)");
    array->release();
}
BENCHMARK(BM_KTArrayRemove)->Arg(0)->Arg(1);

void BM_KTArrayIndex(benchmark::State& state)
{
    ObjectSet held(kArrayObjects);
    KTArray* array = new KTArray(kArrayObjects);
    for (KTObject* object : held.objects())
        array->addObject(object);
    size_t next = 0;
    for (auto _ : state) {
        // Lookup by object is linear: an element from every part of the array.
        KTObject* wanted = held.objects()[next];
        next = (next + 97) % held.objects().size();
        benchmark::DoNotOptimize(array->indexOfObject(wanted));
        benchmark::DoNotOptimize(array->objectAtIndex(static_cast<unsigned int>(next)));
    }
    array->release();
}
BENCHMARK(BM_KTArrayIndex);

/// Times every key's lookup in the dictionary and in the standard map in
/// each iteration; the benchmark's time is the dictionary's, and the counters
/// give both per-lookup times and their ratio (dictionary / map).
template <typename Key, typename Fill>
void compareLookups(benchmark::State& state, const std::vector<Key>& keys, Fill fill)
{
    using Clock = std::chrono::steady_clock;
    ObjectSet held(static_cast<int>(keys.size()));
    KTDictionary* dict = new KTDictionary();
    std::unordered_map<Key, KTObject*> map;
    for (size_t i = 0; i < keys.size(); ++i) {
        fill(dict, keys[i], held.objects()[i]);
        map.emplace(keys[i], held.objects()[i]);
    }
    double dictSeconds = 0;
    double mapSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (const Key& key : keys)
            benchmark::DoNotOptimize(dict->objectForKey(key));
        Clock::time_point middle = Clock::now();
        for (const Key& key : keys)
            benchmark::DoNotOptimize(map.find(key));
        Clock::time_point end = Clock::now();
        double dictPass = std::chrono::duration<double>(middle - start).count();
        dictSeconds += dictPass;
        mapSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(dictPass);
    }
    double lookups = static_cast<double>(state.iterations()) * static_cast<double>(keys.size());
    state.counters["dict_ns"] = dictSeconds * 1e9 / lookups;
    state.counters["map_ns"] = mapSeconds * 1e9 / lookups;
    state.counters["dict_vs_map"] = mapSeconds > 0 ? dictSeconds / mapSeconds : 0;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
    dict->release();
}

void BM_KTDictionaryStringLookup(benchmark::State& state)
{
    std::vector<std::string> keys;
    for (int i = 0; i < kDictKeys; ++i)
        keys.push_back("sprite_frame_" + std::to_string(i) + ".png");
    compareLookups(state, keys, [](KTDictionary* d, const std::string& k, KTObject* o) { d->setObject(o, k); });
}
BENCHMARK(BM_KTDictionaryStringLookup)->UseManualTime();

void BM_KTDictionaryIntLookup(benchmark::State& state)
{
    std::vector<intptr_t> keys;
    for (int i = 0; i < kDictKeys; ++i)
        keys.push_back(static_cast<intptr_t>(i) * 7919);
    compareLookups(state, keys, [](KTDictionary* d, intptr_t k, KTObject* o) { d->setObject(o, k); });
}
BENCHMARK(BM_KTDictionaryIntLookup)->UseManualTime();

} // namespace
