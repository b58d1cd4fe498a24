#pragma once
// The process-wide registry that makes objects from class names, as editor
// files name them ("Button", "ButtonReader", "KTComRender"). Classes enter
// it through a static registration record (TInfo) in their own source file;
// the first registration of a name stands. Main thread only, no locking.

#include <map>
#include <string>

namespace kite {
class KTObject;
}

namespace kite::extension {

class ObjectFactory
{
public:
    /// Makes a new object (for widgets their autoreleased `create`), or null.
    using Instance = kite::KTObject* (*)();

    /// A registration record. Constructing one from a name and a creator
    /// registers it; destroying one only clears its own fields.
    struct TInfo {
        TInfo() = default;
        TInfo(const std::string& type, Instance ins);
        TInfo(const TInfo& other) = default;
        TInfo& operator=(const TInfo& other) = default;
        ~TInfo();

        std::string m_typeName;
        Instance m_creator = nullptr;
    };

    /// Made with an empty map on the first call, never destroyed.
    static ObjectFactory* getInstance();

    virtual ~ObjectFactory() = default;

    /// Keeps a copy under its name; a name already present (even by an
    /// earlier failed lookup) is left as it is.
    void registerType(const TInfo& t);
    /// The creator's object, or null for a name without one. An unknown
    /// name is entered with an empty record.
    kite::KTObject* createObject(const std::string& name);
    /// createObject after the editor's old widget names are mapped ("Panel"
    /// is a "Layout", "TextArea" a "Label", "TextButton" a "Button").
    kite::KTObject* createGUI(std::string name);
    /// createObject after the scene components' names are mapped to their
    /// registered component classes.
    kite::KTObject* createComponent(std::string name);

private:
    ObjectFactory() = default;

    std::map<std::string, TInfo> m_typeMap;
};

} // namespace kite::extension
