/*
 * Encrypts and decrypts byte buffers with AES-256-ECB, writes Base64 text and computes MD5
 * digests, in static functions that keep no state between calls. The OpenSSL contexts and the file
 * handle sit in unique_ptrs with the deleters below, so each early return frees them. cryptAES256
 * runs the cipher into a scratch vector and copies to the caller only once the whole run has
 * succeeded, so a failure leaves the output buffer untouched.
 */
#include "kite/external/extra/crypto/KTCrypto.h"

#include "kite/external/extra/crypto/base64.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace kite::extra {

namespace {

constexpr int kAES256KeyLength = 32;
constexpr int kAESBlockLength = 16;
constexpr size_t kFileBlock = 1024;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// One-shot AES-256-ECB with PKCS#7 padding into work (room for input + one
// block); the result length, or -1 when the cipher fails.
int runAES256(bool isDecrypt, const unsigned char* key, const unsigned char* input, int inputLength,
              unsigned char* work)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    int written = 0;
    int last = 0;
    // The chain stops at the first failing call. ECB takes no IV, hence the null. Final checks the
    // padding when decrypting, so it must succeed before the bytes in work count as a result.
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, key, nullptr, isDecrypt ? 0 : 1) != 1
        || EVP_CipherUpdate(context.get(), work, &written, input, inputLength) != 1
        || EVP_CipherFinal_ex(context.get(), work + written, &last) != 1)
        return -1;
    // Encrypting 5 bytes gives 0 + 16; encrypting 16 gives 16 + 16, because full input gains a
    // whole block of padding.
    return written + last;
}

} // namespace

int KTCrypto::getAES256KeyLength()
{
    return kAES256KeyLength;
}

int KTCrypto::cryptAES256(bool isDecrypt, const void* input, int inputLength, void* output,
                          int outputBufferLength, const void* key, int keyLength)
{
    if (input == nullptr || output == nullptr || inputLength < 0 || outputBufferLength <= 0)
        return 0;
    // Zero-initialised so that the bytes a short key does not supply have a fixed value.
    unsigned char fullKey[kAES256KeyLength] = {};
    if (key != nullptr && keyLength > 0)
        std::memcpy(fullKey, key, static_cast<size_t>(keyLength < kAES256KeyLength ? keyLength : kAES256KeyLength));

    std::vector<unsigned char> work(static_cast<size_t>(inputLength) + kAESBlockLength);
    const int length = runAES256(isDecrypt, fullKey, static_cast<const unsigned char*>(input),
                                 inputLength, work.data());
    // The extra byte guarantees that the memset below writes at least one zero after the result:
    // 16 result bytes need a buffer of 17.
    if (length < 0 || length + 1 > outputBufferLength)
        return 0;
    auto* out = static_cast<unsigned char*>(output);
    std::memcpy(out, work.data(), static_cast<size_t>(length));
    std::memset(out + length, 0, static_cast<size_t>(outputBufferLength - length));
    return length;
}

int KTCrypto::encodeBase64(const unsigned char* input, int inputLength, char* output,
                           int outputBufferLength)
{
    // The required length counts the terminating zero: 5 bytes need 9 characters.
    if (input == nullptr || output == nullptr || inputLength < 0
        || outputBufferLength < base64EncodedLength(inputLength))
        return 0;
    return base64EncodeBinary(output, input, inputLength);
}

void KTCrypto::computeMD5(const void* input, int inputLength, unsigned char* output)
{
    // A negative length is hashed as empty input, which keeps it from turning into a huge size_t.
    EVP_Digest(input, inputLength > 0 ? static_cast<size_t>(inputLength) : 0, output, nullptr,
               EVP_md5(), nullptr);
}

bool KTCrypto::computeMD5File(const char* path, unsigned char* output)
{
    if (path == nullptr)
        return false;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rb"));
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
    if (!file || !context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        return false;
    unsigned char block[kFileBlock];
    size_t count = 0;
    while ((count = std::fread(block, 1, sizeof block, file.get())) > 0)
        EVP_DigestUpdate(context.get(), block, count);
    // fread returns 0 both at the end of the file and on an error; only ferror tells a complete
    // digest from a truncated one.
    if (std::ferror(file.get()))
        return false;
    return EVP_DigestFinal_ex(context.get(), output, nullptr) == 1;
}

std::string KTCrypto::bin2hex(const unsigned char* digest)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(kMD5Length * 2, '0');
    for (int i = 0; i < kMD5Length; ++i) {
        // The byte 0xa7 becomes "a7": the high nibble 10 picks 'a', the low nibble picks '7'.
        text[static_cast<size_t>(i) * 2] = kDigits[digest[i] >> 4];
        text[static_cast<size_t>(i) * 2 + 1] = kDigits[digest[i] & 0x0f];
    }
    return text;
}

} // namespace kite::extra
