// Detached package signatures (the file a server serves at a package's URL
// + ".sig"), checked with the package key set as the game's settings set
// it. The first byte picks what the rest is: 0, the signature of a fixed
// package; 1, the server's whole answer to the signature's request, which
// comes from the loopback answerer (the process's proxy).

#include "FuzzSupport.h"
#include "FuzzKeys.h"
#include "LoopbackAnswerer.h"

#include "kite/network/KTPackageVerifier.h"

#include <cstdlib>
#include <string>

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KTPackageVerifier* verifier = KTPackageVerifier::sharedVerifier();
    static const std::string package = [verifier] {
        if (!verifier->setPublicKey(fuzz::kPackagePublicKey))
            std::abort();
        verifier->setPlainHTTPAllowed(true);
        const std::string bytes = fuzz::kSignedPackage;
        return fuzz::writeInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "package.zip");
    }();
    if (size < 1)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        verifier->verifyFile(package, rest);
        return 0;
    }
    fuzz::proxyingAnswerer().setAnswer([rest](const std::string&) { return rest; });
    const std::string url = "http://127.0.0.1:" + std::to_string(fuzz::proxyingAnswerer().port()) + "/package.zip";
    verifier->verifyDownload(url, package, "fuzz", 2);
    return 0;
}
