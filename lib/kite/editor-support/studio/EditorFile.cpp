/*
 * Loads a whole file into an owned buffer on construction and parses it as JSON on request.
 */
#include "kite/editor-support/studio/EditorFile.h"

#include "kite/core/data/KTFileUtils.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace kite::extension {

EditorFile::EditorFile(const std::string& fullPath, const char* mode)
{
    unsigned long size = 0;
    m_bytes = kite::KTFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), mode, &size);
    // The size counts only with a buffer, so a failed read leaves both members empty.
    m_size = m_bytes != nullptr ? size : 0;
}

EditorFile::~EditorFile()
{
    std::free(m_bytes);
}

std::string EditorFile::upperExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // toupper is undefined for negative values, hence the unsigned char parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

bool EditorFile::parseJson(rapidjson::Document& document) const
{
    if (empty() || m_bytes[0] == 0)
        return false;
    // Passing the length avoids relying on a closing NUL. The document copies its strings and may
    // outlive the bytes.
    document.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(m_bytes), m_size);
    return !document.HasParseError();
}

} // namespace kite::extension
