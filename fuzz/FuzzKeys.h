#pragma once
// The keys of the fuzz targets and their seeds (made up for fuzzing; no
// game's keys): the packed-file key and sign, and the EC P-256 key pair of
// package signatures.

namespace kite::fuzz {

inline constexpr const char* kPackedKey = "fuzz-key-0123456";
inline constexpr const char* kPackedSign = "FUZZSIGN";

inline constexpr const char* kPackagePrivateKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQglDhL1Hd3wNEK6rb4
PusUFGvtXtPSkqd/MrNi7kjpm6mhRANCAASnGgk2e2MvbY7pqmflGquLSxKNkXl/
ccGoBqT97DOD/jMW1rZO4NvuhIUbDu2L1LTqxwsHDzo8Z3V6KyZxM73x
-----END PRIVATE KEY-----
)";
inline constexpr const char* kPackagePublicKey = R"(-----BEGIN PUBLIC KEY-----
MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEpxoJNntjL22O6apn5Rqri0sSjZF5
f3HBqAak/ewzg/4zFta2TuDb7oSFGw7ti9S06scLBw86PGd1eismcTO98Q==
-----END PUBLIC KEY-----
)";
/// The package the signature seeds sign.
inline constexpr const char* kSignedPackage = "a package of scripts";

} // namespace kite::fuzz
