#pragma once
// The file utilities of the platform: relative paths are resources of the
// application bundle (the game folder), absolute paths are looked up on the
// file system; files the game writes go to the Documents and Caches folders
// of AppSandbox, or to the folders set with setWritablePath / setCachePath.
//
// Names from scripts and data files never leave the folder they are meant
// for: a bundle resource whose name climbs out of the bundle with ".." is not
// found, and createDir, deleteDir and writeToFile only act inside the
// writable or cache folder (relative paths are taken from the writable
// folder; ".." that escapes, or a symbolic link on the way out, is refused
// with a log line).

#include "kite/core/data/KTFileUtils.h"

#include <filesystem>

namespace kite {

class KTFileUtilsIOS : public KTFileUtils
{
public:
    /// The set writable path, else the Documents folder; ends with "/".
    std::string getWritablePath() override;
    /// The set cache path, else the Caches folder; ends with "/".
    std::string getCachePath() override;
    /// Absolute: the file system; relative: the bundle's resources.
    bool isFileExist(const std::string& strFilePath) override;
    bool createDir(const char* path) override;
    /// Never removes the writable or cache folder itself, and removes a
    /// symbolic link rather than what it points to.
    bool deleteDir(const char* path) override;
    /// Only absolute paths.
    bool isDirectoryExist(const std::string& strDirPath) override;
    /// directory + filename when directory is absolute and the file exists;
    /// for a relative directory, the bundle resource's full path; else "".
    std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                   const std::string& strFilename) override;
    /// Reads through the packed-file reader, so packed lists read like plain
    /// ones; null when unreadable, malformed or not a dictionary.
    KTDictionary* createKTDictionaryWithContentsOfFile(const std::string& filename) override;
    /// Writes atomically (a temporary file renamed over the target), inside
    /// the writable or cache folder only.
    bool writeToFile(KTDictionary* dict, const std::string& fullPath) override;
    /// Reads the file as stored (packed files are not deciphered); an empty
    /// array when unreadable, malformed or not an array.
    KTArray* createKTArrayWithContentsOfFile(const std::string& filename) override;

private:
    /// The normalised absolute form of path when it lies inside the writable
    /// or cache folder (the folder itself only when allowRoot), with no
    /// symbolic link leading out of it; empty otherwise.
    std::filesystem::path writableTarget(const char* path, bool allowRoot);
    /// The normalised path of a bundle resource, empty when it climbs out.
    std::filesystem::path bundleResource(const std::string& relativePath);
};

} // namespace kite
