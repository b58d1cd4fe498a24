/*
 * Looks up bundle resources, reads property lists and changes files in the writable and cache
 * folders. Relative lookups go through bundleResource, and createDir, deleteDir and writeToFile
 * first pass their path to writableTarget; both helpers return an empty path for a refusal, which
 * callers must test. The folder checks work on normalised paths, so normalFolder has to run before
 * isWithin. File system errors are taken as error codes and end in a false or empty result.
 */
#include "kite/core/platform/ios/KTFileUtilsIOS.h"

#include "kite/core/data/CZHelperFunc.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTPropertyListSerialization.h"
#include "kite/host/AppSandbox.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace kite {

namespace {

namespace fs = std::filesystem;

// The file readers' buffers are released with free, so the default delete of unique_ptr would not
// match.
struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};

// Lexically normal, without a trailing separator.
fs::path normalFolder(const fs::path& path)
{
    // "/data/docs/" keeps its final separator here and has no filename, so its parent "/data/docs"
    // is taken. The root "/" has no relative part and stays as it is.
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

std::string withTrailingSlash(std::string path)
{
    // An empty path becomes "/".
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// Whether the normal path lies inside the normal folder (or is the folder).
bool isWithin(const fs::path& path, const fs::path& folder, bool allowFolder)
{
    // Compares whole components, not characters: from "/app", "/app/img/a.png" gives "img/a.png"
    // and is inside, while "/apple/a.png" gives "../apple/a.png" and is not. The result is empty
    // when no relative path exists, for example between an absolute and a relative path.
    fs::path relative = path.lexically_relative(folder);
    if (relative.empty())
        return false;
    if (relative == ".")
        return allowFolder;
    return *relative.begin() != "..";
}

// The existing part of path with its links resolved, the rest appended.
fs::path resolvedPath(const fs::path& path)
{
    std::error_code ec;
    // An error yields an empty path, which isWithin then rejects against an absolute folder.
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? fs::path() : normalFolder(resolved);
}

KTObject* readPropertyList(const unsigned char* data, unsigned long size)
{
    return KTPropertyListSerialization::createObjectWithData(reinterpret_cast<const char*>(data), size);
}

// Writes text to a temporary file beside path and renames it over path, so
// a reader never sees half a file and a link at path is replaced, not
// followed.
bool writeAtomically(const fs::path& path, const std::string& text)
{
    // The temporary file is in the target's own folder because rename is atomic only within one
    // file system. mkstemp replaces the X characters in pattern, which from then on holds the real
    // name.
    std::string pattern = path.string() + ".XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    // A short write counts as a failure, so a cut file is not renamed into place.
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close comes first in the expression so that the descriptor is closed even when the write
    // failed.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(pattern.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(pattern.c_str());
    return ok;
}

} // namespace

KTFileUtils* KTFileUtils::sharedFileUtils()
{
    if (s_sharedFileUtils == nullptr) {
        s_sharedFileUtils = new KTFileUtilsIOS();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

std::string KTFileUtilsIOS::getWritablePath()
{
    if (!m_strWritablePath.empty())
        return withTrailingSlash(m_strWritablePath);
    return withTrailingSlash(AppSandbox::sharedSandbox()->getDocumentsPath());
}

std::string KTFileUtilsIOS::getCachePath()
{
    if (!m_strCachePath.empty())
        return withTrailingSlash(m_strCachePath);
    return withTrailingSlash(AppSandbox::sharedSandbox()->getCachesPath());
}

fs::path KTFileUtilsIOS::bundleResource(const std::string& relativePath)
{
    fs::path bundle = normalFolder(AppSandbox::sharedSandbox()->getBundlePath());
    // Joining with an absolute name drops the bundle part altogether; the isWithin test then
    // refuses the result unless it points into the bundle.
    fs::path resource = (bundle / relativePath).lexically_normal();
    return isWithin(resource, bundle, false) ? resource : fs::path();
}

bool KTFileUtilsIOS::isFileExist(const std::string& strFilePath)
{
    if (strFilePath.empty())
        return false;
    std::error_code ec;
    if (isAbsolutePath(strFilePath))
        return fs::exists(strFilePath, ec);
    fs::path resource = bundleResource(strFilePath);
    return !resource.empty() && fs::exists(resource, ec);
}

std::string KTFileUtilsIOS::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                               const std::string& strFilename)
{
    if (isAbsolutePath(strDirectory)) {
        // The two strings are joined as they are, so the directory has to bring its own trailing
        // slash.
        std::string path = strDirectory + strFilename;
        std::error_code ec;
        return fs::exists(path, ec) ? path : std::string();
    }
    // Without this test, an existing directory alone would count as a found file.
    if (strFilename.empty())
        return std::string();
    fs::path resource = bundleResource(strDirectory + strFilename);
    std::error_code ec;
    return !resource.empty() && fs::exists(resource, ec) ? resource.string() : std::string();
}

bool KTFileUtilsIOS::isDirectoryExist(const std::string& strDirPath)
{
    std::error_code ec;
    return isAbsolutePath(strDirPath) && fs::is_directory(strDirPath, ec);
}

fs::path KTFileUtilsIOS::writableTarget(const char* path, bool allowRoot)
{
    if (path == nullptr)
        return fs::path();
    fs::path writable = normalFolder(getWritablePath());
    // The path is normalised before it is compared, so "a/../../x" is judged by where it ends up:
    // one level above the writable folder.
    fs::path target = normalFolder(isAbsolutePath(path) ? fs::path(path) : writable / path);
    for (const fs::path& folder : {writable, normalFolder(getCachePath())}) {
        if (!isWithin(target, folder, allowRoot))
            continue;
        // Links inside the folder may lead anywhere: what the target's parent
        // really is must still be inside.
        fs::path parent = target == folder ? folder : target.parent_path();
        // The folder itself may be reached through a link, so both sides are resolved before they
        // are compared. Only the target's parent is resolved, which leaves a link at the target to
        // be handled as a link by deleteDir and writeToFile.
        fs::path realFolder = resolvedPath(folder);
        if (!realFolder.empty() && isWithin(resolvedPath(parent), realFolder, true))
            return target;
    }
    KTLog("KTFileUtils: %s is outside the writable and cache folders; refused", path);
    return fs::path();
}

bool KTFileUtilsIOS::createDir(const char* path)
{
    fs::path target = writableTarget(path, true);
    if (target.empty())
        return false;
    std::error_code ec;
    fs::create_directories(target, ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // the error code and by what is there now.
    return !ec && fs::is_directory(target, ec);
}

bool KTFileUtilsIOS::deleteDir(const char* path)
{
    fs::path target = writableTarget(path, false);
    if (target.empty())
        return false;
    // remove_all removes a link itself and never descends through links.
    std::error_code ec;
    // The count is 0 when nothing existed, which gives false. On an error the count is the largest
    // unsigned value, so the error code has to be tested as well.
    return fs::remove_all(target, ec) > 0 && !ec;
}

KTDictionary* KTFileUtilsIOS::createKTDictionaryWithContentsOfFile(const std::string& filename)
{
    std::string path = fullPathForFilename(filename.c_str());
    unsigned long size = 0;
    std::unique_ptr<unsigned char, FreeDeleter> data(CZHelperFunc::getFileData(path.c_str(), "rb", &size));
    if (!data)
        return nullptr;
    KTObject* root = readPropertyList(data.get(), size);
    auto* dict = dynamic_cast<KTDictionary*>(root);
    // The parsed object belongs to this method, so one of the wrong type is released here. A
    // failed parse gives null, which is returned without this log line.
    if (dict == nullptr && root != nullptr) {
        KTLog("KTFileUtils: %s is not a dictionary property list", filename.c_str());
        root->release();
    }
    return dict;
}

KTArray* KTFileUtilsIOS::createKTArrayWithContentsOfFile(const std::string& filename)
{
    std::string path = fullPathForFilename(filename.c_str());
    unsigned long size = 0;
    std::unique_ptr<unsigned char, FreeDeleter> data(getFileData(path.c_str(), "rb", &size));
    // An empty file skips the parser and ends in the empty array below.
    KTObject* root = data && size > 0 ? readPropertyList(data.get(), size) : nullptr;
    if (auto* array = dynamic_cast<KTArray*>(root))
        return array;
    if (root != nullptr) {
        KTLog("KTFileUtils: %s is not an array property list", filename.c_str());
        root->release();
    }
    return new KTArray();
}

bool KTFileUtilsIOS::writeToFile(KTDictionary* dict, const std::string& fullPath)
{
    fs::path target = writableTarget(fullPath.c_str(), false);
    if (target.empty())
        return false;
    if (!writeAtomically(target, KTPropertyListSerialization::dataWithDictionary(dict))) {
        KTLog("KTFileUtils: cannot write %s", fullPath.c_str());
        return false;
    }
    // Told only after the rename has succeeded, when the new content is in place.
    AppSandbox::sharedSandbox()->writableFilesChanged();
    return true;
}

} // namespace kite
