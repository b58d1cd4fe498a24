/*
 * Brings a project's paths into one form, with the project folder replaced by $PROJDIR. The
 * constructor normalises the defaults; path fields assigned later stay as written until normalize
 * is called again.
 */
#include "app/ProjectConfig.h"

#include <algorithm>

namespace kite {

namespace {

const std::string kProjDir = "$PROJDIR";

std::string withSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string asFolder(std::string path)
{
    path = withSlashes(std::move(path));
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

} // namespace

ProjectConfig::ProjectConfig()
{
    normalize();
}

// Paths that already start with $PROJDIR come back unchanged, so normalize can be repeated. With
// the project in /a/b/, /a/b/x.lua and x.lua both become $PROJDIR/x.lua, while /c/x.lua stays
// absolute.
std::string ProjectConfig::relativeToProject(const std::string& path) const
{
    if (path.compare(0, kProjDir.size(), kProjDir) == 0)
        return path;
    if (!path.empty() && path[0] == '/') {
        if (!m_sProjectDir.empty() && path.compare(0, m_sProjectDir.size(), m_sProjectDir) == 0)
            return kProjDir + "/" + path.substr(m_sProjectDir.size());
        return path;
    }
    return kProjDir + "/" + path;
}

void ProjectConfig::normalize()
{
    // Must come first: relativeToProject compares with this folder, and its final slash keeps
    // /a/b/ from matching /a/bc/.
    m_sProjectDir = asFolder(m_sProjectDir);
    m_sWritablePath = asFolder(m_sWritablePath);
    if (m_sWritablePath.empty())
        m_sWritablePath = m_sProjectDir;
    m_sWritablePath = relativeToProject(m_sWritablePath);
    m_sScriptFile = relativeToProject(withSlashes(m_sScriptFile));

    std::string searchPath;
    size_t start = 0;
    const std::string all = withSlashes(m_sSearchPath);
    while (start < all.size()) {
        // The last folder has no separator after it, so its end is clamped to the length. Empty
        // entries are dropped: a;;b becomes $PROJDIR/a/;$PROJDIR/b/.
        const size_t end = std::min(all.find(';', start), all.size());
        const std::string folder = asFolder(all.substr(start, end - start));
        if (!folder.empty())
            searchPath += (searchPath.empty() ? "" : ";") + relativeToProject(folder);
        start = end + 1;
    }
    m_sSearchPath = searchPath;
}

} // namespace kite
