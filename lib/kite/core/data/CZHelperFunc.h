#pragma once
// The packed-file reader through which images, property lists, XML and KTZ
// files are loaded: reads a file through the search paths and deciphers it
// when it begins with the packed-file sign (see KTDecipherSettings).
//
// Runs on the main thread and on the texture loader thread (with full paths
// resolved beforehand on the main thread).
//
// Scripts reach it through the script host, which pushes the bytes itself:
// getFileData(name, "rb", &size), then clear the Lua stack, push the bytes
// as one string of exactly size bytes, free the buffer.

namespace kite {

class CZHelperFunc
{
public:
    /// The file's bytes (malloc'd; the caller frees them with free()),
    /// deciphered when packed; null when unreadable, empty, or packed with
    /// another key. size may be null.
    static unsigned char* getFileData(const char* filename, const char* mode, unsigned long* size);
};

} // namespace kite
