// The cryptography helpers on 1 MB buffers: AES-256 and MD5 next to the same
// work done with OpenSSL's EVP calls directly (the helpers' overhead is the
// key padding, the work buffer and the copy out), XXTEA and Base64 alone.

#include "kite/external/extra/crypto/KTCrypto.h"
#include "kite/external/extra/crypto/base64.h"
#include "kite/external/extra/xxtea/xxtea.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <vector>

using kite::extra::KTCrypto;

namespace {

// Times encryption, Base64 and digest calls on one generated input, so that their byte rates can
// be compared within a run. Each benchmark prepares its data before the timed loop, repeats one
// operation inside it and hands the result to DoNotOptimize, so that the compiler keeps the work.
// Rates count the kSize plain bytes, not the padded or encoded length. The raw EVP loops create
// and free their context in each pass, so that setup is part of their time.
constexpr size_t kSize = 1 << 20;

// The bytes run 7, 138, 13 and so on (i * 131 + 7, cut to 8 bits). As 131 is odd, all 256 values
// appear before the pattern repeats, and the data is the same in every run.
std::vector<unsigned char> input()
{
    std::vector<unsigned char> bytes(kSize);
    for (size_t i = 0; i < kSize; ++i)
        bytes[i] = static_cast<unsigned char>(i * 131 + 7);
    return bytes;
}

// Only the first 16 bytes are listed; the language sets the other 16 to zero. AES-256 gets all 32,
// XXTEA the first 16.
const unsigned char kKey[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void BM_AES256Encrypt(benchmark::State& state)
{
    const auto data = input();
    std::vector<unsigned char> out(kSize + 32);
    for (auto _ : state) {
        const int n = KTCrypto::cryptAES256(false, data.data(), static_cast<int>(kSize), out.data(),
                                            static_cast<int>(out.size()), kKey, sizeof kKey);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_AES256Encrypt);

void BM_RawEVPAES256Encrypt(benchmark::State& state)
{
    const auto data = input();
    // EVP's default padding adds a whole 16-byte block to input that already ends on a block:
    // 1,048,576 bytes become 1,048,592, which fits the 1,048,608 reserved here.
    std::vector<unsigned char> out(kSize + 32);
    for (auto _ : state) {
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int n = 0;
        int last = 0;
        EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr, kKey, nullptr);
        EVP_EncryptUpdate(context, out.data(), &n, data.data(), static_cast<int>(kSize));
        EVP_EncryptFinal_ex(context, out.data() + n, &last);
        EVP_CIPHER_CTX_free(context);
        benchmark::DoNotOptimize(n + last);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_RawEVPAES256Encrypt);

void BM_XXTEAEncrypt(benchmark::State& state)
{
    const auto data = input();
    for (auto _ : state) {
        uint32_t n = 0;
        unsigned char* out = kite::xxtea_encrypt(data.data(), kSize, kKey, 16, &n);
        benchmark::DoNotOptimize(out);
        // The result is a new heap block for each call, so it is freed inside the loop and its
        // allocation counts in the time.
        std::free(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_XXTEAEncrypt);

void BM_Base64Encode(benchmark::State& state)
{
    const auto data = input();
    std::vector<char> out(static_cast<size_t>(kite::extra::base64EncodedLength(kSize)));
    for (auto _ : state) {
        const int n = KTCrypto::encodeBase64(data.data(), kSize, out.data(), static_cast<int>(out.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Base64Encode);

void BM_Base64Decode(benchmark::State& state)
{
    const auto data = input();
    std::vector<char> text(static_cast<size_t>(kite::extra::base64EncodedLength(kSize)));
    KTCrypto::encodeBase64(data.data(), kSize, text.data(), static_cast<int>(text.size()));
    // The length is worked out from the text alone, so the encoding above has to come first.
    std::vector<unsigned char> out(static_cast<size_t>(kite::extra::base64DecodedLength(text.data())));
    for (auto _ : state) {
        const int n = kite::extra::base64DecodeText(out.data(), text.data());
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Base64Decode);

void BM_MD5(benchmark::State& state)
{
    const auto data = input();
    unsigned char digest[16];
    for (auto _ : state) {
        KTCrypto::computeMD5(data.data(), kSize, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_MD5);

void BM_RawEVPMD5(benchmark::State& state)
{
    const auto data = input();
    unsigned char digest[16];
    for (auto _ : state) {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestInit_ex(context, EVP_md5(), nullptr);
        EVP_DigestUpdate(context, data.data(), kSize);
        EVP_DigestFinal_ex(context, digest, nullptr);
        EVP_MD_CTX_free(context);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_RawEVPMD5);

} // namespace
