#pragma once
// The engine's byte-level inflaters: zlib or gzip data in memory, gzip files
// and KTZ files (the engine's compressed-file container, used for compressed
// textures). Buffers handed back are allocated with malloc; the caller frees
// them with free(). Malformed data fails with a log line; nothing is read
// past the data.
//
// KTZ layout (header fields big-endian):
//   0  4  "KTZ!" plain, "KTZp" enciphered
//   4  2  compression type, 0 = zlib (the only one)
//   6  2  header version: at most 2 for KTZ!, exactly 0 for KTZp
//   8  4  reserved
//  12  4  uncompressed length
//  16  .. one zlib stream
// In a KTZp file everything from offset 12 on is enciphered as little-endian
// 32-bit words with XXTEA under the KTZ key of KTDecipherSettings; trailing
// bytes that do not fill a word are stored as they are.

namespace kite {

class ZipUtils
{
public:
    /// Inflates a zlib or gzip stream (detected from its header), starting
    /// from a buffer of outLengthHint bytes and doubling it as needed. The
    /// inflated length, and the data in *out; 0 with *out null on any failure,
    /// a stream that ends early included.
    static unsigned int ktInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                                unsigned char** out, unsigned int outLengthHint);
    /// The same with a hint of 256 KB.
    static unsigned int ktInflateMemory(const unsigned char* in, unsigned int inLength,
                                        unsigned char** out);
    /// Reads a whole gzip file (the path is used as given, not resolved).
    /// The uncompressed length, or -1 (*out null) when the file cannot be
    /// opened, is not gzip data, or is truncated or corrupt.
    static int ktInflateGZipFile(const char* path, unsigned char** out);
    /// Reads a KTZ file through the search paths (a packed file is
    /// deciphered first). The uncompressed length, or -1 (*out null).
    static int ktInflateKTZFile(const char* path, unsigned char** out);

    /// The most that deflate can produce from compressedLength bytes (it
    /// cannot beat 1032:1); larger declared sizes are corrupt, and refusing
    /// them keeps a damaged header from asking for gigabytes.
    static unsigned long long ktMaxInflatedLength(unsigned long long compressedLength);
};

} // namespace kite
