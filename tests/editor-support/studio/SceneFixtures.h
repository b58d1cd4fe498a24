#pragma once
// Builders of the scene documents the scene reader tests (and the fuzz
// seeds) write, as JSON text. They lay every object's members out in the
// order the binary form reads by position (scene root: game objects 11,
// triggers 13, components 15; game object: class 1, children 12, components
// 13; component: class 1, name 2, file data 3 or 4, loop 5, selected action
// 6), padding with unused keys, so that one document serves both forms.

#include <cstddef>
#include <string>
#include <vector>

namespace kite::test {

/// Members joined with commas, padded with unused keys up to position at
/// (exclusive) when given.
inline std::string members(std::vector<std::string> list, size_t padTo = 0)
{
    for (size_t i = list.size(); i < padTo; ++i)
        list.push_back("\"unused" + std::to_string(i) + "\": 0");
    std::string out;
    for (const std::string& member : list)
        out += (out.empty() ? "" : ", ") + member;
    return out;
}

/// A game object: props are members such as "\"x\": 5" (at most ten).
inline std::string gameObject(const std::vector<std::string>& props, const std::string& children = "",
                              const std::string& components = "", const std::string& className = "KTNode")
{
    std::vector<std::string> list = {R"("name": "object")", R"("classname": ")" + className + "\""};
    list.insert(list.end(), props.begin(), props.end());
    return "{" + members(list, 12) + R"(, "gameobjects": [)" + children + R"(], "components": [)" + components +
           "]}";
}

/// A scene document: props of the root (at most nine), its game objects,
/// its trigger block (a JSON array) and its own components.
inline std::string sceneJson(const std::vector<std::string>& props, const std::string& children,
                             const std::string& triggers = "[]", const std::string& components = "")
{
    std::vector<std::string> list = {R"("classname": "KTNode")", R"("name": "scene")"};
    list.insert(list.end(), props.begin(), props.end());
    return "{" + members(list, 11) + R"(, "gameobjects": [)" + children + R"(], "unused12": 0, "Triggers": )" +
           triggers + R"(, "unused14": 0, "components": [)" + components + "]}";
}

/// The file data object: path, plist file, resource type.
inline std::string fileData(const std::string& path, const std::string& plist = "", int type = 0)
{
    return R"({"path": ")" + path + R"(", "plistFile": ")" + plist + R"(", "resourceType": )" +
           std::to_string(type) + "}";
}

/// A name member value: null for none.
inline std::string nameValue(const std::string& name)
{
    return name.empty() ? "null" : "\"" + name + "\"";
}

/// A render component (file data at 4, selected action at 6).
inline std::string renderComponent(const std::string& className, const std::string& file,
                                   const std::string& name = "", const std::string& action = "")
{
    return R"({"unused0": 0, "classname": ")" + className + R"(", "name": )" + nameValue(name) +
           R"(, "unused3": 0, "fileData": )" + file + R"(, "unused5": 0, "selectedactionname": )" +
           nameValue(action) + "}";
}

/// An audio component (file data at 4, loop at 5).
inline std::string audioComponent(const std::string& className, const std::string& path, int loop = 0,
                                  const std::string& name = "")
{
    return R"({"unused0": 0, "classname": ")" + className + R"(", "name": )" + nameValue(name) +
           R"(, "unused3": 0, "fileData": )" + fileData(path) + R"(, "loop": )" + std::to_string(loop) + "}";
}

/// An attribute component (file data at 3).
inline std::string attributeComponent(const std::string& path, const std::string& name = "")
{
    return R"({"unused0": 0, "classname": "KTComAttribute", "name": )" + nameValue(name) + R"(, "fileData": )" +
           fileData(path) + "}";
}

inline std::string controllerComponent()
{
    return R"({"unused0": 0, "classname": "KTComController", "name": null})";
}

} // namespace kite::test
