// The checks of downloaded code: allowed URLs and detached signatures.

#include "kite/network/KTPackageVerifier.h"
#include "network/TransferTestSupport.h"
#include "support/PackageSigner.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// Checks which URLs KTPackageVerifier accepts and when a file counts as signed. The verifier is a
// shared object, so its key and its plain-http setting carry over from call to call within a test,
// and the base fixture resets both afterwards. The tests build on that order: they first ask
// without a key, then set one and ask again.
class KTPackageVerifierTest : public TransferTest
{
protected:
    KTPackageVerifier* verifier() { return KTPackageVerifier::sharedVerifier(); }
};

TEST_F(KTPackageVerifierTest, OnlyHTTPSUnlessPlainHTTPIsAllowed)
{
    const struct {
        const char* url;
        bool allowedWithoutSetting;
        bool allowedWithSetting;
    } rows[] = {{"https://example.org/a.zip", true, true},
                {"http://127.0.0.1/a.zip", false, true},
                {"ftp://example.org/a.zip", false, false},
                {"file:///etc/passwd", false, false},
                {"HTTP://127.0.0.1/a.zip", false, false},
                {"", false, false}};
    for (const auto& row : rows) {
        verifier()->setPlainHTTPAllowed(false);
        EXPECT_EQ(row.allowedWithoutSetting, verifier()->isURLAllowed(row.url, "test")) << row.url;
        verifier()->setPlainHTTPAllowed(true);
        EXPECT_EQ(row.allowedWithSetting, verifier()->isURLAllowed(row.url, "test")) << row.url;
    }
}

TEST_F(KTPackageVerifierTest, SignatureTable)
{
    PackageSigner signer;
    PackageSigner stranger;
    const std::string file = m_scratch.file("package.zip");
    writeFile(file, "the package bytes");
    const std::string good = signer.sign("the package bytes");
    std::string flipped = good;
    // Flips the lowest bit of the last byte, the smallest change a signature can have.
    flipped.back() ^= 0x01;

    // Without a key, even the right signature is refused here, whereas verifyDownload() returns
    // true in that state.
    EXPECT_FALSE(verifier()->verifyFile(file, good)) << "no key, no valid signature";
    ASSERT_TRUE(verifier()->setPublicKey(signer.publicKeyPem()));
    const struct {
        const char* what;
        std::string signature;
        bool valid;
    } rows[] = {{"its signature", good, true},
                {"an altered signature", flipped, false},
                {"another key's signature", stranger.sign("the package bytes"), false},
                {"the signature of other bytes", signer.sign("other bytes"), false},
                {"no signature", "", false}};
    for (const auto& row : rows)
        EXPECT_EQ(row.valid, verifier()->verifyFile(file, row.signature)) << row.what;
    EXPECT_FALSE(verifier()->verifyFile(m_scratch.file("missing"), good));
    // One byte more than what was signed, under the same key and signature.
    writeFile(file, "the package bytes!");
    EXPECT_FALSE(verifier()->verifyFile(file, good)) << "an altered file";
}

TEST_F(KTPackageVerifierTest, AKeySettingThatHoldsNoKeyIsRefused)
{
    EXPECT_FALSE(verifier()->setPublicKey("-----BEGIN PUBLIC KEY-----\nnot base64\n-----END PUBLIC KEY-----\n"));
    EXPECT_FALSE(verifier()->hasPublicKey());
    // An empty string is a valid setting that means no key, so the call succeeds where the
    // malformed text above fails.
    EXPECT_TRUE(verifier()->setPublicKey(""));
    EXPECT_FALSE(verifier()->hasPublicKey());
}

TEST_F(KTPackageVerifierTest, DownloadsAreCheckedAgainstTheirSigFile)
{
    PackageSigner signer;
    // The signature is looked up at the package's URL with ".sig" added. Only /a.zip has one.
    serve("/a.zip.sig", signer.sign("bytes"), "application/octet-stream");
    m_server.start();
    const std::string file = m_scratch.file("a.zip");
    writeFile(file, "bytes");
    // /b.zip has no signature on the server, yet it passes while no key is set. The same URL fails
    // once the key is there.
    EXPECT_TRUE(verifier()->verifyDownload(m_server.url("/b.zip"), file, "test")) << "without a key: true";
    verifier()->setPublicKey(signer.publicKeyPem());
    EXPECT_TRUE(verifier()->verifyDownload(m_server.url("/a.zip"), file, "test"));
    EXPECT_FALSE(verifier()->verifyDownload(m_server.url("/b.zip"), file, "test")) << "no .sig";
}

} // namespace
} // namespace kite::test
