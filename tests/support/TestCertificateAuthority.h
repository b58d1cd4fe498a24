#pragma once
// A certificate authority made by the tests: a CA certificate and a server
// certificate it signed for 127.0.0.1 and "localhost", written as PEM files
// into a scratch folder. TLS servers of the network tests present the
// server pair; clients trust the CA file only when a test says so.

#include "support/ScratchFolder.h"

#include <string>

namespace kite::test {

class TestCertificateAuthority
{
public:
    /// Throws std::runtime_error when OpenSSL cannot make the keys.
    TestCertificateAuthority();

    const std::string& caFile() const { return m_caFile; }
    const std::string& serverCertificateFile() const { return m_serverCertificateFile; }
    const std::string& serverKeyFile() const { return m_serverKeyFile; }

private:
    ScratchFolder m_folder;
    std::string m_caFile;
    std::string m_serverCertificateFile;
    std::string m_serverKeyFile;
};

} // namespace kite::test
