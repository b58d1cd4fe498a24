#pragma once
// XXTEA (Corrected Block TEA, Wheeler and Needham): the cipher of packed
// scripts and resources. Keys are 128 bits; shorter keys are padded with zero
// bytes, longer keys use their first 16 bytes. Data is read as little-endian
// 32-bit words.
//
// Buffers returned by xxtea_encrypt / xxtea_decrypt are allocated with
// malloc; the caller frees them with free(). Each holds one zero byte after
// the reported length, so text results can be used as C strings.

#include <cstdint>

namespace kite {

/// Enciphers length bytes; the plain-text length is kept in one extra word, so
/// the result is 4 x (ceil(length / 4) + 1) bytes, written to *outLength.
unsigned char* xxtea_encrypt(const unsigned char* data, uint32_t length, const unsigned char* key,
                             uint32_t keyLength, uint32_t* outLength);

/// Deciphers what xxtea_encrypt produced. Null with *outLength 0 when the
/// data is empty or its embedded length does not fit the data (which a wrong
/// key also causes in practice).
unsigned char* xxtea_decrypt(const unsigned char* data, uint32_t length, const unsigned char* key,
                             uint32_t keyLength, uint32_t* outLength);

/// The block cipher itself, in place over n words with a four-word key.
/// Fewer than two words are left as they are.
void xxtea_encrypt_words(uint32_t* words, uint32_t n, const uint32_t key[4]);
void xxtea_decrypt_words(uint32_t* words, uint32_t n, const uint32_t key[4]);

} // namespace kite
