/*
 * Writes a transfer's bytes through a stdio FILE and remembers a failed write, so that the result
 * of close covers the whole file.
 */
#include "kite/network/KTFileSink.h"

#include "kite/host/AppSandbox.h"

namespace kite {

KTFileSink::KTFileSink(const std::string& path, const char* mode) : m_pFile(std::fopen(path.c_str(), mode))
{
}

KTFileSink::~KTFileSink()
{
    close();
}

std::shared_ptr<KTFileSink> KTFileSink::open(const std::string& path, const char* mode)
{
    auto sink = std::make_shared<KTFileSink>(path, mode);
    return sink->m_pFile != nullptr ? sink : nullptr;
}

bool KTFileSink::write(const char* data, size_t size)
{
    if (m_pFile == nullptr || std::fwrite(data, 1, size, m_pFile) != size) {
        m_bFailed = true;
        return false;
    }
    return true;
}

bool KTFileSink::close()
{
    // A repeated close, such as the destructor's after an explicit one, finds null here and
    // reports only how the writes went.
    if (m_pFile == nullptr)
        return !m_bFailed;
    const bool closed = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    AppSandbox::sharedSandbox()->writableFilesChanged();
    return closed && !m_bFailed;
}

} // namespace kite
