#pragma once
// Helpers of the file and data tests: a fixture with its own bundle and
// writable folders, and small writers for the binary fixtures (zip, gzip,
// zlib, KTZ, packed files), so no fixture comes from elsewhere.

#include "support/ObjectTest.h"
#include "support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kite::test {

struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};
/// A malloc'd buffer handed back by the code under test.
using Bytes = std::unique_ptr<unsigned char, FreeDeleter>;

inline std::string toString(const Bytes& bytes, unsigned long size)
{
    return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), size) : std::string();
}

/// Every test gets a fresh folder holding bundle/, documents/ and caches/,
/// installed as the sandbox's folders; the data services and the decipher
/// settings start fresh and are reset afterwards.
class DataTest : public ObjectTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Forgets every data service (file utilities, user defaults and their
    /// store, configuration, notification centre): what a new process sees.
    static void resetServices();
    /// Writes bytes to a file under root, creating its folders; the full path.
    static std::string writeFile(const std::filesystem::path& path, const std::string& bytes);
    static std::string readFile(const std::filesystem::path& path);

    ScratchFolder m_scratch;
    std::filesystem::path m_root = m_scratch.path();
    std::filesystem::path m_bundle;
    std::filesystem::path m_documents;
    std::filesystem::path m_caches;
};

/// A zip archive holding the entries in order; deflated unless stored.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries, bool stored = false);
/// A gzip or zlib stream of the data.
std::string makeGzip(const std::string& data);
std::string makeZlib(const std::string& data);
/// A KTZ file: signature, type, version, then the length and the zlib stream
/// (enciphered with key for a KTZp signature).
std::string makeKTZ(const std::string& data, const char* signature = "KTZ!", unsigned type = 0,
                    unsigned version = 0, const uint32_t* key = nullptr);
/// sign followed by the data enciphered with XXTEA under key.
std::string makePacked(const std::string& data, const std::string& sign, const std::string& key);
/// Pseudo-random bytes that compress a little (a fixed sequence).
std::string sampleBytes(size_t length);

/// Copies of data truncated at many lengths and with single bits flipped at
/// many positions: the inputs of the fuzz-style tests.
std::vector<std::string> damagedCopies(const std::string& data);

} // namespace kite::test
