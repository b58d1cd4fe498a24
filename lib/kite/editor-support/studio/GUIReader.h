#pragma once
// The entry point for UI layout files made with the studio editor, JSON or
// binary (.csb): finds and reads the file through the file utilities, picks
// the reader by the file's "version" and gives back the root widget
// (autoreleased, not yet in any parent). Keeps the folder of the file being
// read, which the widget readers join resource paths to, and the design size
// stored for each file read. A process-wide instance; main thread only.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

#include <rapidjson/fwd.h>

#include <map>
#include <string>

namespace kite {
class KTDictionary;
}

namespace kite::ui {
class Widget;
}

namespace kite::extension {

class GUIReader : public kite::KTObject
{
public:
    /// Called for a widget of a custom class with the class name, the widget
    /// and its custom options.
    typedef void (kite::KTObject::*ParseCallback)(const std::string& className, kite::ui::Widget* widget,
                                                  const rapidjson::Value& customOptions);
    using ParseCallBackMap = std::map<std::string, ParseCallback>;
    using ParseObjectMap = std::map<std::string, kite::KTObject*>;

    /// Made on the first call.
    static GUIReader* shareReader();
    /// Drops the instance; the next shareReader makes a new one.
    static void purge();

    /// Registers the widget and widget-reader classes with the object factory.
    GUIReader();
    ~GUIReader() override;

    /// "a.b.c.d" as a × 1000 + b × 100 + c × 10 + d; 0 for texts shorter
    /// than 7 characters.
    int getVersionInteger(const char* str);
    /// Replaces the design size stored under the file name, as given.
    void storeFileDesignSize(const char* fileName, const kite::KTSize& size);
    /// (0, 0) for a file never read.
    kite::KTSize getFileDesignSize(const char* fileName) const;
    /// The folder of the file being read (or read last), ending in "/".
    const std::string& getFilePath() const { return m_strFilePath; }
    /// Points resource paths at another folder (the node reader sets the
    /// folder of the node file it reads widgets from).
    void setFilePath(const std::string& filePath) { m_strFilePath = filePath; }

    /// Null, with a log line, for an unreadable or empty file or a document
    /// that does not parse. A file below version 0.2.5.0, or without one, is
    /// read in the older format.
    kite::ui::Widget* widgetFromJsonFile(const char* fileName);
    /// Null for an unreadable or damaged file (the loader logs why), a root
    /// that is neither object nor array, or a version below 0.2.5.0.
    kite::ui::Widget* widgetFromBinaryFile(const char* fileName);

    /// Copies of the custom-class maps (nothing fills them yet).
    ParseObjectMap getParseObjects() const { return m_mapObject; }
    ParseCallBackMap getParseCallbacks() const { return m_mapParseSelector; }

private:
    /// Sets the file path from the full path of the name; the full path.
    std::string enterFile(const char* fileName);

    std::string m_strFilePath;
    /// File name → KTString "{w,h}"; retained.
    kite::KTDictionary* m_fileDesignSizes = nullptr;
    ParseCallBackMap m_mapParseSelector;
    ParseObjectMap m_mapObject;
};

} // namespace kite::extension
