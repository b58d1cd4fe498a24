/*
 * Turns JSON text into one binary file image: parsing builds a Tree in memory, Layout flattens
 * that Tree into four tables, and csbFromJson puts an 88-byte header in front. Layout fills its
 * tables in the constructor, walking down from the root, because nodes refer to classes and
 * strings by index or offset. Only then can data() join the tables and report where they start.
 * Optional compression comes last, so those offsets count bytes of the uncompressed data.
 */
#include "support/CsbWriter.h"

#include "support/DataEncoders.h"

#include <rapidjson/reader.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

namespace kite::test {
namespace {

/// A JSON value as the file keeps it: a type number (rapidjson's) and text.
struct Tree {
    int type = rapidjson::kNullType;
    std::string text;
    // Parallel to items: names[i] belongs to items[i], because the parser sends each key just
    // before its value.
    std::vector<std::string> names; // objects: member names
    std::vector<Tree> items;        // members or elements
};

/// Builds the Tree from the parser's events, numbers in their own spelling.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder>
{
public:
    Tree root;

    bool Null() { return add(rapidjson::kNullType, ""); }
    bool Bool(bool value) { return add(value ? rapidjson::kTrueType : rapidjson::kFalseType, value ? "1" : "0"); }
    // Receives the numbers because csbFromJson parses with kParseNumbersAsStringsFlag, so 1.50
    // stays 1.50 instead of passing through a double.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        return add(rapidjson::kNumberType, std::string(text, length));
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return add(rapidjson::kStringType, std::string(text, length));
    }
    bool StartObject() { return open(rapidjson::kObjectType); }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        m_open.back()->names.emplace_back(text, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(rapidjson::kArrayType); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    // Stores a value in the innermost open container, or in root when none is open, and returns
    // its address so that open() can push it.
    Tree* place(int type, std::string text)
    {
        Tree* tree = &root;
        if (!m_open.empty()) {
            m_open.back()->items.emplace_back();
            tree = &m_open.back()->items.back();
        }
        tree->type = type;
        tree->text = std::move(text);
        return tree;
    }
    bool add(int type, std::string text)
    {
        place(type, std::move(text));
        return true;
    }
    bool open(int type)
    {
        m_open.push_back(place(type, ""));
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }

    // Path from the root to the innermost open container. The pointers stay valid because only the
    // last container's items can grow, and its earlier children are already closed and off this
    // path.
    std::vector<Tree*> m_open;
};

#pragma pack(push, 1)
// Packed to 16 bytes, since the nodes are copied out as raw memory and fillChildren computes
// offsets with sizeof(Node).
struct Node {
    int16_t objectIndex;
    int16_t attributeIndex;
    uint8_t childCount;
    uint8_t padding[3];
    uint32_t valueOffset;
    uint32_t childOffset;
};
#pragma pack(pop)

class Layout
{
public:
    explicit Layout(const Tree& root)
    {
        string("");
        m_nodes.push_back(describe(root, -1, -1));
        fillChildren(0, root);
    }

    // Offsets count from the start of the returned data. For {"a":1} the one class takes 12 bytes
    // and its one attribute 8, so attributes start at 12, nodes at 20 and, after two 16-byte
    // nodes, strings at 52.
    std::string data(uint32_t& attributeOffset, uint32_t& nodeOffset, uint32_t& stringOffset) const
    {
        std::string out(reinterpret_cast<const char*>(m_objects.data()), m_objects.size() * sizeof(uint32_t));
        attributeOffset = static_cast<uint32_t>(out.size());
        out.append(m_attributes);
        nodeOffset = static_cast<uint32_t>(out.size());
        out.append(reinterpret_cast<const char*>(m_nodes.data()), m_nodes.size() * sizeof(Node));
        stringOffset = static_cast<uint32_t>(out.size());
        out.append(m_strings);
        return out;
    }

private:
    // Returns the text's offset within the string pool, appending it with a closing NUL the first
    // time it is seen.
    uint32_t string(const std::string& text)
    {
        const auto found = m_stringOffsets.find(text);
        if (found != m_stringOffsets.end())
            return found->second;
        const auto offset = static_cast<uint32_t>(m_strings.size());
        m_strings.append(text).push_back('\0');
        m_stringOffsets.emplace(text, offset);
        return offset;
    }

    /// A new object class for the object: its name and its members' types.
    int16_t objectClass(const Tree& object)
    {
        std::string name;
        // If several string members are called classname, the last one wins.
        for (size_t i = 0; i < object.names.size(); ++i)
            if (object.names[i] == "classname" && object.items[i].type == rapidjson::kStringType)
                name = object.items[i].text;
        const auto index = static_cast<int16_t>(m_objects.size() / 3);
        // The third word is the byte offset of the class's first attribute, so it must be taken
        // before the loop below appends any. After a class with two 8-byte attributes, the next
        // one starts at 16.
        m_objects.insert(m_objects.end(), {0u, string(name), static_cast<uint32_t>(m_attributes.size())});
        for (size_t i = 0; i < object.names.size(); ++i) {
            const uint32_t nameOffset = string(object.names[i]);
            // The rapidjson type numbers run from 0 for null to 6 for a number, giving the letters
            // N to T; a string, 5, becomes S.
            m_attributes.push_back(static_cast<char>('N' + object.items[i].type));
            m_attributes.append(3, '\0');
            m_attributes.append(reinterpret_cast<const char*>(&nameOffset), sizeof nameOffset);
        }
        return index;
    }

    /// The node of a value: a member of the object class owner (at attribute
    /// index member), or an element when owner is -1.
    Node describe(const Tree& tree, int16_t owner, int16_t member)
    {
        // childCount is a single byte, so 256 children would be written as 0.
        if (tree.items.size() > 255)
            throw std::invalid_argument("a .csb node holds at most 255 children");
        Node node{};
        node.objectIndex = owner;
        node.attributeIndex = member;
        node.childCount = static_cast<uint8_t>(tree.items.size());
        node.valueOffset = string(tree.text);
        // A scalar element or scalar root has no attribute to carry its type, so childCount holds
        // the type number instead.
        if (owner < 0 && tree.type != rapidjson::kObjectType && tree.type != rapidjson::kArrayType) {
            node.attributeIndex = 0;
            node.childCount = static_cast<uint8_t>(tree.type);
            node.childOffset = string("");
        }
        return node;
    }

    // Appends all children of a node as one block before descending into any of them, so siblings
    // stay adjacent. For {"a":1,"b":[2,3]} the root is node 0, a and b are nodes 1 and 2
    // (childOffset 16), and the elements are nodes 3 and 4 (childOffset 48). It takes an index,
    // not a reference, because push_back can move the nodes.
    void fillChildren(size_t index, const Tree& tree)
    {
        if (tree.type != rapidjson::kObjectType && tree.type != rapidjson::kArrayType)
            return;
        int16_t owner = -1;
        if (tree.type == rapidjson::kObjectType) {
            owner = objectClass(tree);
            // A member object keeps its parent's class here, since its attributeIndex counts
            // within that class.
            if (m_nodes[index].attributeIndex < 0) // the root or an element: its own class
                m_nodes[index].objectIndex = owner;
        }
        const size_t block = m_nodes.size();
        m_nodes[index].childOffset = static_cast<uint32_t>(block * sizeof(Node));
        for (size_t i = 0; i < tree.items.size(); ++i)
            m_nodes.push_back(describe(tree.items[i], owner, owner < 0 ? -1 : static_cast<int16_t>(i)));
        for (size_t i = 0; i < tree.items.size(); ++i)
            fillChildren(block + i, tree.items[i]);
    }

    std::vector<uint32_t> m_objects; // three words per class
    std::string m_attributes;
    std::vector<Node> m_nodes;
    std::string m_strings;
    std::map<std::string, uint32_t> m_stringOffsets;
};

// Copies the value in the host's byte order; the four bytes starting at the given position must
// already exist in the string.
void putWord(std::string& out, size_t at, uint32_t value)
{
    std::memcpy(&out[at], &value, sizeof value);
}

} // namespace

std::string csbFromJson(const std::string& json, bool compressed)
{
    TreeBuilder builder;
    rapidjson::Reader reader;
    rapidjson::StringStream stream(json.c_str());
    if (reader.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag>(stream, builder)
            .IsError())
        throw std::invalid_argument("the JSON of a .csb fixture does not parse");
    uint32_t attributeOffset = 0, nodeOffset = 0, stringOffset = 0;
    const std::string data = Layout(builder.root).data(attributeOffset, nodeOffset, stringOffset);
    std::string stored = data;
    if (compressed) {
        const std::vector<unsigned char> deflated = deflateBytes({data.begin(), data.end()}, false);
        stored.assign(deflated.begin(), deflated.end());
    }
    std::string file(88, '\0');
    putWord(file, 64, static_cast<uint32_t>(data.size()));
    // Zero for plain data, while the word at 64 holds the uncompressed size in both cases.
    putWord(file, 68, compressed ? static_cast<uint32_t>(stored.size()) : 0u);
    putWord(file, 76, attributeOffset);
    putWord(file, 80, nodeOffset);
    putWord(file, 84, stringOffset);
    return file + stored;
}

} // namespace kite::test
