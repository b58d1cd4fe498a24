/*
 * Turns file names into full paths and reads files or zip entries. A relative name goes through
 * the cache, then the lookup dictionary, then the pairings of search path and resolution directory
 * until an existing file is found. The full search paths are derived from the root and the
 * configured paths, so a change to either has to rebuild them, and a cached hit holds only for the
 * dictionary and paths it was found with. getFileData refuses a name that did not resolve to the
 * absolute path of a regular file.
 */
#include "kite/core/data/KTFileUtils.h"

#include "kite/core/data/KTZipArchive.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace kite {

namespace {

bool s_popupNotify = true;

// "r", "rb", "rt"...: reading never creates, truncates or appends.
bool isReadMode(const char* mode)
{
    return mode != nullptr && mode[0] == 'r' && strchr(mode, '+') == nullptr;
}

bool isRegularFile(const std::string& path)
{
    // The error_code form does not throw; a path that cannot be examined counts as not a regular
    // file.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The whole file in one allocation of its size (plus one byte, so an empty
// file still gives a buffer); null when it cannot be read.
unsigned char* readWholeFile(const std::string& path, const char* mode, unsigned long* size)
{
    // The deleter closes the file on every return below and is skipped when fopen gave null.
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), mode), fclose);
    if (!file || fseek(file.get(), 0, SEEK_END) != 0)
        return nullptr;
    long length = ftell(file.get());
    if (length < 0 || fseek(file.get(), 0, SEEK_SET) != 0)
        return nullptr;
    auto* buffer = static_cast<unsigned char*>(malloc(static_cast<size_t>(length) + 1));
    if (buffer == nullptr)
        return nullptr;
    *size = fread(buffer, 1, static_cast<size_t>(length), file.get());
    // size is the count fread delivered, which can be below the measured length. The extra byte is
    // not set, so the data is not a terminated string.
    return buffer;
}

} // namespace

KTFileUtils* KTFileUtils::s_sharedFileUtils = nullptr;

KTFileUtils::KTFileUtils() : m_pFilenameLookupDict(nullptr) {}

KTFileUtils::~KTFileUtils()
{
    if (m_pFilenameLookupDict != nullptr)
        m_pFilenameLookupDict->release();
}

void KTFileUtils::purgeFileUtils()
{
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

bool KTFileUtils::init()
{
    m_searchPathArray.push_back(m_strSearchRootPath);
    // The empty resolution stands for the folder itself; without an entry the inner loop of
    // fullPathForFilename would try nothing.
    m_searchResolutionsOrderArray.push_back("");
    rebuildFullSearchPaths();
    return true;
}

void KTFileUtils::purgeCachedEntries() { m_fullPathCache.clear(); }

unsigned char* KTFileUtils::getFileData(const char* pszFileName, const char* pszMode,
                                        unsigned long* pSize)
{
    unsigned long ignored = 0;
    unsigned long& size = pSize != nullptr ? *pSize : ignored;
    size = 0;
    if (pszFileName == nullptr || !isReadMode(pszMode)) {
        KTLog("KTFileUtils: getFileData needs a file name and a read mode");
        return nullptr;
    }
    // A name that resolves to nothing comes back relative: it is never opened
    // against the process's working directory.
    std::string path = fullPathForFilename(pszFileName);
    if (!isAbsolutePath(path) || !isRegularFile(path))
        return nullptr;
    return readWholeFile(path, pszMode, &size);
}

unsigned char* KTFileUtils::getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                               unsigned long* pSize)
{
    unsigned long ignored = 0;
    unsigned long& size = pSize != nullptr ? *pSize : ignored;
    size = 0;
    if (pszZipFilePath == nullptr || pszFileName == nullptr || *pszZipFilePath == '\0')
        return nullptr;
    auto archive = KTZipArchive::openFile(pszZipFilePath);
    if (!archive)
        return nullptr;
    return archive->readEntry(pszFileName, &size);
}

std::string KTFileUtils::fullPathForFilename(const char* pszFileName)
{
    if (pszFileName == nullptr)
        return std::string();
    // Absolute names skip the lookup and are returned without a check that the file exists.
    if (isAbsolutePath(pszFileName))
        return pszFileName;
    // Keyed by the name as asked for, not the name the lookup dictionary puts in its place.
    auto cached = m_fullPathCache.find(pszFileName);
    if (cached != m_fullPathCache.end())
        return cached->second;

    std::string newName = getNewFilename(pszFileName);
    // Search paths form the outer loop, so an earlier path wins over a preferred resolution in a
    // later one. With paths /a/ and /b/ and resolutions hd/ and empty, x.png is tried as
    // /a/hd/x.png, /a/x.png, /b/hd/x.png, /b/x.png.
    for (const std::string& searchPath : m_fullSearchPathArray) {
        for (const std::string& resolution : m_searchResolutionsOrderArray) {
            std::string path = getPathForFilename(newName, resolution, searchPath);
            if (!path.empty()) {
                m_fullPathCache[pszFileName] = path;
                return path;
            }
        }
    }
    // Misses are not cached, so a file that appears later is found. The name comes back as it was
    // passed in, and getFileData tells it from a hit with isAbsolutePath.
    return pszFileName;
}

void KTFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename)
{
    std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty())
        return;
    KTDictionary* dict = createKTDictionaryWithContentsOfFile(fullPath);
    if (dict == nullptr)
        return;
    auto* metadata = dynamic_cast<KTDictionary*>(dict->objectForKey("metadata"));
    auto* version = metadata ? dynamic_cast<KTString*>(metadata->objectForKey("version")) : nullptr;
    if (version == nullptr || version->intValue() != 1) {
        KTLog("KTFileUtils: lookup file %s has no metadata version 1; ignored", filename);
    } else {
        // Must come before the release below, since the entry belongs to dict. A missing
        // "filenames" entry arrives as null, which leaves names unmapped.
        setFilenameLookupDictionary(dynamic_cast<KTDictionary*>(dict->objectForKey("filenames")));
    }
    dict->release();
}

void KTFileUtils::setFilenameLookupDictionary(KTDictionary* pFilenameLookupDict)
{
    m_fullPathCache.clear();
    ktAssignRetained(m_pFilenameLookupDict, pFilenameLookupDict);
}

const char* KTFileUtils::fullPathFromRelativeFile(const char* pszFilename,
                                                  const char* pszRelativeFile)
{
    std::string relativeFile = pszRelativeFile != nullptr ? pszRelativeFile : "";
    // With "ui/menu.plist" the slash is at 2 and "ui/" is kept. Without a slash, npos + 1 wraps to
    // 0 and the folder is empty.
    std::string folder = relativeFile.substr(0, relativeFile.rfind('/') + 1);
    // The pointer belongs to the KTString created here; copy the text to keep it.
    return KTString::create(folder + getNewFilename(pszFilename))->getCString();
}

void KTFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    m_fullPathCache.clear();
    m_searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    // Copied by value so the slash can be added: "hd" and "sd/" become "hd/" and "sd/", and an
    // empty entry follows unless the list had one.
    for (std::string order : searchResolutionsOrder) {
        if (order.empty())
            hasEmpty = true;
        else if (order.back() != '/')
            order += '/';
        m_searchResolutionsOrderArray.push_back(order);
    }
    if (!hasEmpty)
        m_searchResolutionsOrderArray.push_back("");
}

void KTFileUtils::addSearchResolutionsOrder(const char* order)
{
    m_searchResolutionsOrderArray.push_back(order != nullptr ? order : "");
}

const std::vector<std::string>& KTFileUtils::getSearchResolutionsOrder()
{
    return m_searchResolutionsOrderArray;
}

void KTFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    m_fullPathCache.clear();
    m_searchPathArray = searchPaths;
    rebuildFullSearchPaths();
}

const std::vector<std::string>& KTFileUtils::getSearchPaths() { return m_searchPathArray; }

std::string KTFileUtils::getCachePath()
{
    return m_strCachePath.empty() ? getWritablePath() : m_strCachePath;
}

void KTFileUtils::setWritablePath(const char* path) { m_strWritablePath = path ? path : ""; }

void KTFileUtils::setCachePath(const char* path) { m_strCachePath = path ? path : ""; }

bool KTFileUtils::isAbsolutePath(const std::string& strPath)
{
    return !strPath.empty() && strPath[0] == '/';
}

void KTFileUtils::setPopupNotify(bool bNotify) { s_popupNotify = bNotify; }

bool KTFileUtils::isPopupNotify() { return s_popupNotify; }

std::string KTFileUtils::getNewFilename(const char* pszFileName)
{
    std::string name = pszFileName != nullptr ? pszFileName : "";
    if (m_pFilenameLookupDict == nullptr)
        return name;
    auto* newName = dynamic_cast<KTString*>(m_pFilenameLookupDict->objectForKey(name));
    // No entry, an entry that is not a string and an empty string all mean that the name stays as
    // it is.
    if (newName == nullptr || newName->length() == 0)
        return name;
    return newName->getCString();
}

std::string KTFileUtils::getPathForFilename(const std::string& filename,
                                            const std::string& resolutionDirectory,
                                            const std::string& searchPath)
{
    size_t slash = filename.rfind('/');
    std::string folder = slash == std::string::npos ? "" : filename.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? filename : filename.substr(slash + 1);
    // The resolution directory goes next to the file, not at the front: "ui/btn.png" with "hd/"
    // under "/app/" gives "/app/ui/hd/btn.png".
    return getFullPathForDirectoryAndFilename(searchPath + folder + resolutionDirectory, file);
}

std::string KTFileUtils::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                            const std::string& strFilename)
{
    std::string path = strDirectory + strFilename;
    return isFileExist(path) ? path : std::string();
}

KTDictionary* KTFileUtils::createKTDictionaryWithContentsOfFile(const std::string&) { return nullptr; }

bool KTFileUtils::writeToFile(KTDictionary*, const std::string&) { return false; }

KTArray* KTFileUtils::createKTArrayWithContentsOfFile(const std::string&) { return nullptr; }

void KTFileUtils::setSearchRootPath(const char* path)
{
    m_fullPathCache.clear();
    m_strSearchRootPath = path != nullptr ? path : "";
    rebuildFullSearchPaths();
}

void KTFileUtils::addSearchPath(const char* path)
{
    if (path == nullptr || *path == '\0')
        return;
    // Searched after the paths already listed, but before the root, which the rebuild puts last.
    m_searchPathArray.push_back(path);
    rebuildFullSearchPaths();
}

void KTFileUtils::rebuildFullSearchPaths()
{
    // Paths are joined by plain concatenation, so the root needs its separator. The other search
    // paths are used as given and must bring their own.
    if (!m_strSearchRootPath.empty() && m_strSearchRootPath.back() != '/'
        && m_strSearchRootPath.back() != '\\')
        m_strSearchRootPath += '/';
    m_fullSearchPathArray.clear();
    for (const std::string& path : m_searchPathArray)
        m_fullSearchPathArray.push_back(isAbsolutePath(path) ? path : m_strSearchRootPath + path);
    if (!m_strSearchRootPath.empty())
        m_fullSearchPathArray.push_back(m_strSearchRootPath);
}

} // namespace kite
