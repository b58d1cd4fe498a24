#pragma once
// A file a transfer's body is written into as it arrives (the downloaders'
// packages). Closing it tells the sandbox that the writable files changed,
// so that a page stores them in its IndexedDB. The file is closed at the
// latest when the sink goes, also when its transfer never ended.

#include <cstdio>
#include <memory>
#include <string>

namespace kite {

class KTFileSink
{
public:
    /// Opens path with fopen's mode; see isOpen.
    KTFileSink(const std::string& path, const char* mode);
    ~KTFileSink();
    KTFileSink(const KTFileSink&) = delete;
    KTFileSink& operator=(const KTFileSink&) = delete;

    /// A sink shared by a transfer's handlers; null when the file cannot be
    /// opened.
    static std::shared_ptr<KTFileSink> open(const std::string& path, const char* mode);

    /// Whether every byte was written.
    bool write(const char* data, size_t size);
    /// Closes the file; false when a write or the close failed.
    bool close();

private:
    FILE* m_pFile = nullptr;
    bool m_bFailed = false;
};

} // namespace kite
