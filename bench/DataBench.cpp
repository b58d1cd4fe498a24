// Hot paths of the file and data layer: resolving 1,000 resource names
// through the search paths with a cold and a warm cache, and inflating a
// zlib stream with the engine's inflater against zlib's own uncompress on the
// same data (the "ratio" counter is engine time / zlib time).

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/ZipUtils.h"
#include "kite/host/AppSandbox.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kite;
namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 1000;
constexpr size_t kInflatedBytes = 4 * 1024 * 1024;

// A bundle of kFiles files spread over the last of three search paths and
// the last of three resolution folders, so a cold lookup probes several
// places; removed with the object.
class Bundle
{
public:
    Bundle()
    {
        std::string pattern = (fs::temp_directory_path() / "kite-bench-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
        for (int i = 0; i < kFiles; ++i) {
            std::string name = "sprites/s" + std::to_string(i) + ".png";
            m_names.push_back(name);
            fs::path path = m_root / "pack/sprites/sd" / ("s" + std::to_string(i) + ".png");
            fs::create_directories(path.parent_path());
            std::ofstream(path) << i;
        }
        AppSandbox::sharedSandbox()->setBundlePath(m_root.string());
        KTFileUtils::purgeFileUtils();
        KTFileUtils* utils = KTFileUtils::sharedFileUtils();
        utils->setSearchPaths({"base/", "extra/", "pack/"});
        utils->setSearchResolutionsOrder({"hd", "sd"});
    }
    ~Bundle()
    {
        KTFileUtils::purgeFileUtils();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    const std::vector<std::string>& names() const { return m_names; }

private:
    fs::path m_root;
    std::vector<std::string> m_names;
};

void resolveAll(const Bundle& bundle)
{
    KTFileUtils* utils = KTFileUtils::sharedFileUtils();
    for (const std::string& name : bundle.names())
        benchmark::DoNotOptimize(utils->fullPathForFilename(name.c_str()));
}

void BM_FullPathForFilenameCold(benchmark::State& state)
{
    Bundle bundle;
    for (auto _ : state) {
        KTFileUtils::sharedFileUtils()->purgeCachedEntries();
        resolveAll(bundle);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FullPathForFilenameCold)->Unit(benchmark::kMillisecond);

void BM_FullPathForFilenameWarm(benchmark::State& state)
{
    Bundle bundle;
    resolveAll(bundle);
    for (auto _ : state)
        resolveAll(bundle);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FullPathForFilenameWarm)->Unit(benchmark::kMicrosecond);

std::string compressedSample()
{
    std::string plain(kInflatedBytes, '\0');
    uint32_t state = 7;
    for (char& c : plain) {
        state = state * 1103515245u + 12345u;
        c = "tile sprite frame data "[(state >> 16) % 23];
    }
    uLongf length = compressBound(plain.size());
    std::string compressed(length, '\0');
    compress(reinterpret_cast<Bytef*>(compressed.data()), &length,
             reinterpret_cast<const Bytef*>(plain.data()), plain.size());
    compressed.resize(length);
    return compressed;
}

// Arg 0: the general 256 KB hint (the buffer doubles); arg 1: the exact size.
void BM_InflateAgainstUncompress(benchmark::State& state)
{
    const std::string compressed = compressedSample();
    const auto* in = reinterpret_cast<const unsigned char*>(compressed.data());
    unsigned int hint = state.range(0) == 0 ? 256 * 1024 : kInflatedBytes;
    std::vector<unsigned char> out(kInflatedBytes);
    double kiteSeconds = 0;
    double zlibSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto start = Clock::now();
        unsigned char* inflated = nullptr;
        unsigned int n = ZipUtils::ktInflateMemoryWithHint(in, static_cast<unsigned>(compressed.size()),
                                                           &inflated, hint);
        auto middle = Clock::now();
        uLongf length = out.size();
        uncompress(out.data(), &length, in, compressed.size());
        auto end = Clock::now();
        free(inflated);
        if (n != kInflatedBytes || length != kInflatedBytes)
            state.SkipWithError("inflate failed");
        kiteSeconds += std::chrono::duration<double>(middle - start).count();
        zlibSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kInflatedBytes) * 2);
    state.counters["kite_MBps"] = state.iterations() * (kInflatedBytes / 1e6) / kiteSeconds;
    state.counters["zlib_MBps"] = state.iterations() * (kInflatedBytes / 1e6) / zlibSeconds;
    state.counters["ratio"] = kiteSeconds / zlibSeconds;
}
BENCHMARK(BM_InflateAgainstUncompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
