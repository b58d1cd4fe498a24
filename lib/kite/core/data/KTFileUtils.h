#pragma once
// The process-wide service that turns a resource name into a path and a path
// into bytes: resolution through a search root, search paths, resolution
// folders and an optional filename lookup dictionary, with every successful
// resolution cached; whole-file and zip-entry reads; where writable and
// cache files go; property-list files to and from KTDictionary / KTArray.
// The platform class (KTFileUtilsIOS) answers where files are.
//
// The singleton, the search configuration and the cache belong to the main
// thread. Worker threads only read files by full path: an absolute name
// returns from fullPathForFilename before the cache is consulted.
//
// Byte buffers handed back are allocated with malloc; the caller frees them
// with free().

#include "kite/core/objects/TypeInfo.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace kite {

class KTArray;
class KTDictionary;

class KTFileUtils : public TypeInfo
{
public:
    /// The instance (a KTFileUtilsIOS), created and initialised on first use.
    static KTFileUtils* sharedFileUtils();
    /// Destroys the instance; the next sharedFileUtils() makes a fresh one.
    static void purgeFileUtils();

    long getClassTypeInfo() override { return ktClassTypeId<KTFileUtils>(); }

    /// Releases the lookup dictionary.
    virtual ~KTFileUtils();
    /// Empties the full-path cache.
    virtual void purgeCachedEntries();

    /// The file's bytes through the search paths; *size (size may be null)
    /// is the count read. Null with size 0 when the name does not resolve to
    /// a readable file; an empty file gives a zero-length buffer. Only read
    /// modes ("r", "rb") are accepted.
    virtual unsigned char* getFileData(const char* pszFileName, const char* pszMode,
                                       unsigned long* pSize);
    /// One entry of the zip archive at zipFilePath (used as given, not
    /// resolved); the name is matched case-sensitively. Null with size 0 on
    /// any failure.
    virtual unsigned char* getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                              unsigned long* pSize);
    /// The full path of a resource: absolute names come back unchanged;
    /// otherwise the first hit over search paths × resolution folders
    /// (cached under the asked name); the name unchanged when nothing is found.
    virtual std::string fullPathForFilename(const char* pszFileName);
    /// Loads a lookup dictionary from a property list holding "metadata"
    /// (with "version" 1) and "filenames" (old name → new name).
    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);
    /// Retains the dictionary (null removes the lookup); empties the cache.
    virtual void setFilenameLookupDictionary(KTDictionary* pFilenameLookupDict);
    /// relativeFile's folder (up to its last "/") followed by the looked-up
    /// filename; the text lives in an autoreleased string until the end of
    /// the frame.
    virtual const char* fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile);
    /// Each folder gets a trailing "/"; the empty folder is added at the end
    /// when absent. Empties the cache.
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    /// Appends the folder as given; the cache is kept.
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();
    /// Replaces the search paths (kept as given); empties the cache.
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    /// The search paths as the caller gave them.
    virtual const std::vector<std::string>& getSearchPaths();

    /// Where files the game writes go; ends with "/".
    virtual std::string getWritablePath() = 0;
    /// The stored cache path, else the writable path.
    virtual std::string getCachePath();
    virtual void setWritablePath(const char* path);
    virtual void setCachePath(const char* path);

    virtual bool isFileExist(const std::string& strFilePath) = 0;
    /// Creates the folder with its parents, inside the writable or cache folder.
    virtual bool createDir(const char* path) = 0;
    /// Removes the item with its contents, inside the writable or cache folder.
    virtual bool deleteDir(const char* path) = 0;
    virtual bool isDirectoryExist(const std::string& strDirPath) = 0;
    /// A leading "/".
    virtual bool isAbsolutePath(const std::string& strPath);

    /// A process-wide flag that the particle system switches off around its
    /// texture loads; nothing here consults it.
    virtual void setPopupNotify(bool bNotify);
    virtual bool isPopupNotify();

    /// Appends the search root to the search paths and the empty folder to
    /// the resolution folders; true.
    virtual bool init();
    /// The lookup dictionary's non-empty name for filename, else filename.
    virtual std::string getNewFilename(const char* pszFileName);
    /// searchPath + filename's folder + resolutionDirectory, asked for the
    /// file part of filename.
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    /// directory + filename when that file exists, else "".
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename);
    /// A property-list dictionary file read into a dictionary owned by the
    /// caller, or null. The base class reads none.
    virtual KTDictionary* createKTDictionaryWithContentsOfFile(const std::string& filename);
    /// Writes the dictionary as a property list; false in the base class.
    virtual bool writeToFile(KTDictionary* dict, const std::string& fullPath);
    /// A property-list array file read into an array owned by the caller,
    /// never null (empty when unreadable). The base class reads none.
    virtual KTArray* createKTArrayWithContentsOfFile(const std::string& filename);

    /// Prefix of relative search paths (null → none); empties the cache.
    void setSearchRootPath(const char* path);
    /// Appends a search path as given (null or empty → nothing); the cache
    /// is kept, so names resolved before keep their answers.
    void addSearchPath(const char* path);

protected:
    KTFileUtils();

    KTDictionary* m_pFilenameLookupDict;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    std::vector<std::string> m_fullSearchPathArray;
    std::string m_strSearchRootPath;
    std::unordered_map<std::string, std::string> m_fullPathCache;
    std::string m_strWritablePath;
    std::string m_strCachePath;

    static KTFileUtils* s_sharedFileUtils;

private:
    void rebuildFullSearchPaths();
};

} // namespace kite
