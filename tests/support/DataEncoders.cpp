/*
 * Encodes in-memory test data as base64 text, as a zlib or gzip stream, or as a zip archive. The
 * three functions are independent and share no state. The first two work purely in memory, while
 * the archive is written to a temporary file, read back and removed.
 */
#include "support/DataEncoders.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kite::test {

std::string base64Encode(const std::vector<unsigned char>& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Missing bytes of the last group count as zero and their output places become '='. The single
    // byte 77 gives the indexes 19 and 16, hence "TQ==".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned int b0 = bytes[i];
        const unsigned int b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const unsigned int b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const unsigned int triple = b0 << 16 | b1 << 8 | b2;
        text += kAlphabet[(triple >> 18) & 63];
        text += kAlphabet[(triple >> 12) & 63];
        text += i + 1 < bytes.size() ? kAlphabet[(triple >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kAlphabet[triple & 63] : '=';
    }
    return text;
}

std::vector<unsigned char> deflateBytes(const std::vector<unsigned char>& bytes, bool gzip)
{
    z_stream stream{};
    // Window bits of 15 select the zlib wrapper; adding 16 makes zlib write a gzip header and
    // trailer instead.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can complete the
    // stream.
    std::vector<unsigned char> out(deflateBound(&stream, uLong(bytes.size())) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Runs before the result is checked, so zlib's state is freed on the failure path too.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

std::string zipArchive(const std::vector<std::pair<std::string, std::string>>& entries, bool stored)
{
    char pattern[] = "/tmp/kite-zip-XXXXXX";
    // mkstemp creates the file and replaces the X's in pattern with its unique name, which zipOpen
    // then opens by path.
    const int fd = mkstemp(pattern);
    if (fd < 0)
        throw std::runtime_error("mkstemp");
    close(fd);
    zipFile zip = zipOpen(pattern, APPEND_STATUS_CREATE);
    if (zip == nullptr)
        throw std::runtime_error("zipOpen");
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                            stored ? 0 : Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zip);
    }
    // Writes the central directory, so it must come before the file is read back.
    zipClose(zip, nullptr);
    std::ifstream in(pattern, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    unlink(pattern);
    return out.str();
}

} // namespace kite::test
