#pragma once
// A studio file read whole through the file utilities, and its parse as a
// JSON document: what the scene reader and the scene components share. The
// bytes are the file utilities' malloc'ed buffer, freed with the object.

#include <rapidjson/fwd.h>

#include <cstddef>
#include <string>

namespace kite::extension {

class EditorFile
{
public:
    /// Reads the file at fullPath in mode ("r" text, "rb" binary); empty()
    /// when it cannot be read or holds no byte.
    EditorFile(const std::string& fullPath, const char* mode);
    ~EditorFile();
    EditorFile(const EditorFile&) = delete;
    EditorFile& operator=(const EditorFile&) = delete;

    /// No file, or no byte in it.
    bool empty() const { return m_bytes == nullptr || m_size == 0; }
    const unsigned char* bytes() const { return m_bytes; }
    size_t size() const { return m_size; }

    /// The name from its last "." on, upper-cased (".JSON"); empty without a ".".
    static std::string upperExtension(const std::string& name);

    /// Parses the bytes into document (iteratively: a deeply nested hostile
    /// file cannot exhaust the stack); false for an empty file (a text
    /// starting with NUL counts as empty) or a parse error.
    bool parseJson(rapidjson::Document& document) const;

private:
    unsigned char* m_bytes = nullptr;
    size_t m_size = 0;
};

} // namespace kite::extension
