#pragma once
// Byte-string cryptography for scripts and native code: AES-256 (ECB,
// PKCS#7 padding), Base64 and MD5 over OpenSSL. XXTEA is the free function
// pair of kite/external/extra/xxtea. Every operation is a pure function of
// caller buffers; the script forms live with the script bindings.

#include <string>

namespace kite::extra {

class KTCrypto
{
public:
    /// Bytes of an AES-256 key: 32. Shorter keys are padded with zero
    /// bytes, longer ones cut.
    static int getAES256KeyLength();

    /// AES-256 of input (isDecrypt 0 encrypts, 1 decrypts) into output. The
    /// result length, or 0 on any failure: a cipher error (a wrong key shows
    /// as bad padding) or an output buffer without room for the result plus
    /// one byte. The rest of the output buffer is zero-filled.
    static int cryptAES256(bool isDecrypt, const void* input, int inputLength, void* output,
                           int outputBufferLength, const void* key, int keyLength);

    /// Base64 of input with a terminating zero byte; the characters written
    /// with that zero byte, or 0 when outputBufferLength is below
    /// base64EncodedLength(inputLength).
    static int encodeBase64(const unsigned char* input, int inputLength, char* output,
                            int outputBufferLength);

    /// The 16-byte MD5 digest of the buffer.
    static void computeMD5(const void* input, int inputLength, unsigned char* output);
    /// The 16-byte MD5 digest of the file (read in blocks of 1024 bytes);
    /// false when it cannot be opened or read.
    static bool computeMD5File(const char* path, unsigned char* output);
    /// 32 lowercase hexadecimal digits of a 16-byte digest, high nibble first.
    static std::string bin2hex(const unsigned char* digest);

    static constexpr int kMD5Length = 16;
};

} // namespace kite::extra
