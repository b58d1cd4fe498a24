// Writes every fuzz target's seed corpus under the folder given as the one
// argument (the build runs it before the fuzz tests).

#include "Seeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kite::fuzz {

namespace {
std::filesystem::path s_root;
} // namespace

void writeSeed(const std::string& target, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path folder = s_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace kite::fuzz

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    kite::fuzz::s_root = argv[1];
    kite::fuzz::writeDataSeeds();
    kite::fuzz::writeMediaSeeds();
    kite::fuzz::writeContentSeeds();
    kite::fuzz::writeNetworkSeeds();
    kite::fuzz::writeSkeletonSeeds();
    kite::fuzz::writeStudioSeeds();
    kite::fuzz::writeBuilderSeeds();
    return 0;
}
