#pragma once
// The one temporary folder helper of the tests: a fresh folder under the
// system's temporary folder, removed with its contents when the object goes.

#include <string>

namespace kite::test {

class ScratchFolder
{
public:
    /// Throws std::runtime_error when no folder can be made.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The folder, without a trailing slash.
    const std::string& path() const { return m_path; }
    /// A path inside the folder; nothing is created.
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace kite::test
