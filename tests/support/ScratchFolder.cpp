/*
 * Makes a uniquely named folder with mkdtemp and deletes its whole tree on destruction.
 */
#include "support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace kite::test {

ScratchFolder::ScratchFolder()
{
    // mkdtemp overwrites the six X characters in place, so the pattern must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "kite-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error_code overload reports failures without throwing from the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace kite::test
