#pragma once
// The binary form of the studio editor's JSON documents (.csb): the same tree
// of objects, arrays and values, every value kept as text and every member
// name taken from shared tables, the data block optionally zlib-compressed.
// The loader maps the tree in place (or in its own inflated copy) and the
// readers walk it through stExpCsbNode. Files come from outside: before any
// walk the loader checks the whole file against itself (sizes, inflation,
// every offset, index and string, the node pool a tree of bounded depth) and
// refuses a damaged one with a log line. The caller's buffer must outlive
// the loader and every string taken from the tree; it is never written.
// All integers are little-endian. One thread at a time.

#include <rapidjson/rapidjson.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kite::extension {

class CsbLoader;

// The records are read in place at any byte offset: packed, so a record
// that is not aligned in the file is still read safely.
#pragma pack(push, 1)

/// The 88 bytes at the start of a file; the data block follows.
struct CsbFileHeader {
    unsigned char m_reserved[64];
    /// The data block's size after inflation.
    uint32_t m_dataSize;
    /// The stored zlib stream's size; 0 when the data block is stored plain.
    uint32_t m_compressedSize;
    uint32_t m_unused;
    // Section starts, from the start of the data block.
    uint32_t m_attributeOffset;
    uint32_t m_nodeOffset;
    uint32_t m_stringOffset;
};

/// An object's class: its name and where its attributes start (from the
/// attribute section). The descriptions start the data block.
struct CsbObjectDescription {
    uint32_t m_unused;
    uint32_t m_nameOffset;
    uint32_t m_attributeOffset;
};

/// One member of an object class: "N" + its JSON type, and its name.
struct CsbAttributeDescription {
    char m_type;
    unsigned char m_unused[3];
    uint32_t m_nameOffset;
};

/// One node of the tree. Its kind follows from the signs of the two indices:
/// both set, a member of an object; only the object index, an object that is
/// no member (the root or an array element); only the attribute index, a
/// plain array element (its child count holds its JSON type, its child
/// offset its name); neither, an array that is no member.
struct stExpCsbNode {
    int16_t m_objectIndex;
    int16_t m_attributeIndex;
    uint8_t m_childCount;
    uint8_t m_padding[3];
    /// From the string section.
    uint32_t m_valueOffset;
    /// Of the first child, from the node section.
    uint32_t m_childOffset;

    /// The JSON type; a boolean is false when its value starts with "0" and
    /// true otherwise; an unknown type letter reads as null.
    rapidjson::Type GetType(const CsbLoader* loader) const;
    /// The member's name, the object's value or class name, or the element's name.
    const char* GetName(const CsbLoader* loader) const;
    /// The value text; a string stored as "null" reads as "".
    const char* GetValue(const CsbLoader* loader) const;
    /// The number of children (none for a plain array element).
    int GetChildNum() const;
    /// The first child; the others follow it.
    const stExpCsbNode* GetChildArray(const CsbLoader* loader) const;

private:
    bool isMember() const { return m_objectIndex >= 0 && m_attributeIndex >= 0; }
    bool isPlainElement() const { return m_objectIndex < 0 && m_attributeIndex >= 0; }
};

#pragma pack(pop)

static_assert(sizeof(CsbFileHeader) == 88 && sizeof(CsbObjectDescription) == 12 &&
                  sizeof(CsbAttributeDescription) == 8 && sizeof(stExpCsbNode) == 16,
              "the records have the file's sizes");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the records are read in place as little-endian");

class CsbLoader
{
public:
    /// Inflated data blocks above this are refused (bytes).
    static constexpr uint32_t kMaxDataSize = 64u << 20;
    /// Deeper trees are refused (the root is at depth 0).
    static constexpr int kMaxDepth = 256;

    CsbLoader();
    ~CsbLoader();
    CsbLoader(const CsbLoader&) = delete;
    CsbLoader& operator=(const CsbLoader&) = delete;

    /// Checks and maps the file of size bytes. False, with a log line, for a
    /// damaged file (nothing is kept). A loader that already holds a tree
    /// keeps it and returns true.
    bool ReadCsbBinBuff(const unsigned char* buffer, size_t size);
    /// The root, or null before a successful read.
    const stExpCsbNode* GetRootNode() const { return m_root; }
    const CsbFileHeader* GetHeader() const { return m_header; }

    // What the nodes look up; valid for every node reached from the root.
    const CsbObjectDescription& objectDescription(int index) const;
    const CsbAttributeDescription& attributeDescription(const CsbObjectDescription& object, int index) const;
    const char* stringAt(uint32_t offset) const;
    const stExpCsbNode* nodeAt(uint32_t offset) const;

private:
    const CsbFileHeader* m_header = nullptr;
    const stExpCsbNode* m_root = nullptr;
    /// The data block: in the caller's buffer, or m_inflated.
    const unsigned char* m_data = nullptr;
    std::unique_ptr<unsigned char[]> m_inflated;
};

} // namespace kite::extension
