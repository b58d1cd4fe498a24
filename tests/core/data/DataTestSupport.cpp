/*
 * Builds the surroundings and the binary fixtures of the data tests. SetUp points the shared
 * sandbox at folders under a scratch root and then forgets the data services, so that those
 * created later see the new folders; TearDown forgets them again and clears the decipher settings.
 * The writers build on each other: deflateWith makes the gzip and zlib streams, and makeKTZ wraps
 * a zlib stream in a header and may encipher it. damagedCopies turns any of these fixtures into
 * the inputs of the damage tests.
 */
#include "core/data/DataTestSupport.h"
#include "support/DataEncoders.h"

#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTUserDefault.h"
#include "kite/core/platform/ios/KTUserDefaultsStore.h"
#include "kite/core/data/KTConfiguration.h"
#include "kite/core/data/KTNotificationCenter.h"
#include "kite/external/extra/xxtea/xxtea.h"
#include "kite/host/AppSandbox.h"

#include <zlib.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kite::test {

namespace fs = std::filesystem;

namespace {

// Writes the lowest bytes of value, highest first: 3000 in four bytes becomes 00 00 0B B8. The
// cast keeps the low eight bits of each shift.
void appendBigEndian(std::string& out, uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift);
}

// Compresses in one call. windowBits chooses the wrapper as zlib defines it: 15 gives a zlib
// stream, and adding 16 gives a gzip one.
std::string deflateWith(const std::string& data, int windowBits)
{
    z_stream s{};
    if (deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives the largest size the result can have, so a single deflate with Z_FINISH
    // reaches the end of the stream. Any result other than Z_STREAM_END is treated as an error
    // below.
    std::string out(deflateBound(&s, data.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    int err = deflate(&s, Z_FINISH);
    // total_out is read before deflateEnd, and deflateEnd runs before the throw, so the stream's
    // memory is freed on failure too.
    out.resize(s.total_out);
    deflateEnd(&s);
    if (err != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

} // namespace

void DataTest::SetUp()
{
    m_bundle = m_root / "bundle";
    m_documents = m_root / "documents";
    m_caches = m_root / "caches";
    // Only the bundle folder is created here. The documents and caches folders are merely named,
    // and a test that needs them on disk must have them made first.
    fs::create_directories(m_bundle);
    AppSandbox* sandbox = AppSandbox::sharedSandbox();
    sandbox->setBundlePath(m_bundle.string());
    sandbox->setDocumentsPath(m_documents.string());
    sandbox->setCachesPath(m_caches.string());
    resetServices();
}

void DataTest::TearDown()
{
    // The services and settings are shared by the whole process, so a key or cached path left
    // behind would reach the next test.
    resetServices();
    KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign(nullptr, 0, nullptr, 0);
    KTDecipherSettings::sharedSettings()->clearKTZKey();
    ObjectTest::TearDown();
}

void DataTest::resetServices()
{
    KTUserDefault::purgeSharedUserDefault();
    KTUserDefaultsStore::resetStandardStore();
    KTConfiguration::purgeConfiguration();
    KTNotificationCenter::purgeNotificationCenter();
    KTFileUtils::purgeFileUtils();
}

std::string DataTest::writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the path is returned. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

std::string DataTest::readFile(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries, bool stored)
{
    return zipArchive(entries, stored);
}

std::string makeGzip(const std::string& data) { return deflateWith(data, 15 + 16); }

std::string makeZlib(const std::string& data) { return deflateWith(data, 15); }

std::string makeKTZ(const std::string& data, const char* signature, unsigned type, unsigned version,
                    const uint32_t* key)
{
    // Takes exactly four bytes, so signature must have at least that many. The header is 16 bytes
    // long: 4 for the signature, 2 for the type, 2 for the version, 4 zero bytes and 4 for the
    // length.
    std::string out(signature, 4);
    appendBigEndian(out, type, 2);
    appendBigEndian(out, version, 2);
    appendBigEndian(out, 0, 4);
    appendBigEndian(out, static_cast<uint32_t>(data.size()), 4);
    out += makeZlib(data);
    if (key != nullptr) {
        // Enciphering starts at offset 12, so it covers the length field as well as the stream.
        // Only whole words are taken: a file of 1018 bytes has 1006 behind the offset, giving 251
        // words and leaving the last 2 bytes plain.
        size_t count = (out.size() - 12) / 4;
        std::vector<uint32_t> words(count);
        // Words are put together lowest byte first, whatever the machine's own order, and are
        // written back the same way below.
        for (size_t i = 0; i < count; ++i)
            for (int b = 0; b < 4; ++b)
                words[i] |= static_cast<uint32_t>(static_cast<unsigned char>(out[12 + 4 * i + b])) << (8 * b);
        xxtea_encrypt_words(words.data(), static_cast<uint32_t>(count), key);
        for (size_t i = 0; i < count; ++i)
            for (int b = 0; b < 4; ++b)
                out[12 + 4 * i + b] = static_cast<char>(words[i] >> (8 * b));
    }
    return out;
}

std::string makePacked(const std::string& data, const std::string& sign, const std::string& key)
{
    uint32_t length = 0;
    Bytes cipher(xxtea_encrypt(reinterpret_cast<const unsigned char*>(data.data()),
                               static_cast<uint32_t>(data.size()),
                               reinterpret_cast<const unsigned char*>(key.data()),
                               static_cast<uint32_t>(key.size()), &length));
    return sign + toString(cipher, length);
}

std::string sampleBytes(size_t length)
{
    std::string out(length, '\0');
    uint32_t state = 12345;
    for (size_t i = 0; i < length; ++i) {
        // The unsigned arithmetic wraps at 32 bits by definition. The first step gives 3554416254,
        // whose upper half 54236 leaves 6 when divided by 17 and so picks the letter n.
        state = state * 1103515245u + 12345u;
        out[i] = static_cast<char>("kite engine data "[(state >> 16) % 17]);
    }
    return out;
}

std::vector<std::string> damagedCopies(const std::string& data)
{
    std::vector<std::string> copies;
    // Keeps the number of copies bounded. For 3000 bytes the step is 31, which gives 97 truncated
    // copies and 97 positions with three flips each, 388 in all. Below 97 bytes the step is 1 and
    // every position is used.
    size_t step = data.size() / 97 + 1;
    // Starts with the empty copy and stops short of the full length, so the undamaged data is
    // never among the copies.
    for (size_t length = 0; length < data.size(); length += step)
        copies.push_back(data.substr(0, length));
    for (size_t i = 0; i < data.size(); i += step) {
        for (int bit : {0, 3, 7}) {
            std::string flipped = data;
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
            copies.push_back(flipped);
        }
    }
    return copies;
}

} // namespace kite::test
