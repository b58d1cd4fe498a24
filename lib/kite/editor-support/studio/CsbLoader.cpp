/*
 * Maps a .csb file in memory and gives access to its tree of nodes. ReadCsbBinBuff validates the
 * header, inflates the data if it is compressed and has TreeCheck walk the tree from the root;
 * only then does it set the loader's pointers. The accessors afterwards index straight into the
 * data without bounds checks, so they rely on that walk and may be used only on nodes reached from
 * the root. An uncompressed file is not copied, so the caller's buffer must outlive the loader.
 */
#include "kite/editor-support/studio/CsbLoader.h"

#include "kite/core/platform/ios/KTCommon.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace kite::extension {
namespace {

constexpr size_t kHeaderSize = sizeof(CsbFileHeader);
constexpr size_t kNodeSize = sizeof(stExpCsbNode);

/// A byte range of the data block.
struct Section {
    uint64_t begin = 0;
    uint64_t end = 0;

    /// Whether count records of size bytes from offset (relative to begin) fit.
    bool holds(uint64_t offset, uint64_t size, uint64_t count = 1) const
    {
        // The offset is tested first so that the subtraction after it cannot wrap. In a section of
        // 100 bytes, offset 60 leaves 40: two records of 20 fit, three do not.
        return offset <= end - begin && size * count <= end - begin - offset;
    }
};

/// Checks a mapped data block before anything walks it: every record,
/// index and string that a node reached from the root uses lies inside its
/// section, and the nodes form a tree of bounded depth. Sections end where
/// the next one (in offset order) begins, so any order of them is accepted.
class TreeCheck
{
public:
    TreeCheck(const unsigned char* data, uint32_t dataSize, const CsbFileHeader& header) : m_data(data)
    {
        // With starts 0, 100, 200 and 600 in 1000 bytes of data, the sections are 0-100, 100-200,
        // 200-600 and 600-1000. A start beyond the data gets an empty section, so end minus begin
        // never wraps.
        const uint64_t starts[] = {0, header.m_attributeOffset, header.m_nodeOffset, header.m_stringOffset};
        Section* sections[] = {&m_objects, &m_attributes, &m_nodes, &m_strings};
        for (size_t i = 0; i < 4; ++i) {
            uint64_t end = dataSize;
            for (uint64_t other : starts)
                if (other > starts[i])
                    end = std::min(end, other);
            *sections[i] = {starts[i], std::max(end, starts[i])};
        }
        m_sectionsFit = header.m_attributeOffset <= dataSize && header.m_nodeOffset <= dataSize &&
                        header.m_stringOffset <= dataSize;
        // Any offset before the pool's last NUL starts a terminated string.
        if (m_sectionsFit) {
            const auto* first = data + m_strings.begin;
            for (const auto* p = data + m_strings.end; p != first; --p)
                if (p[-1] == '\0') {
                    // One past the last NUL. In a pool of five bytes with its last NUL at index 2
                    // this is 3, so offsets 0 to 2 are accepted and 3 and 4 refused. Without a NUL
                    // it stays 0 and no offset is accepted.
                    m_terminatedBelow = static_cast<uint64_t>(p - first);
                    break;
                }
        }
    }

    /// Null when the tree is sound, else what is wrong.
    const char* run()
    {
        if (!m_sectionsFit)
            return "a section starts outside the data";
        if (!m_nodes.holds(0, kNodeSize))
            return "no root node";
        // One flag per byte offset, because child offsets are not required to be multiples of the
        // node size.
        std::vector<bool> visited(m_nodes.end - m_nodes.begin);
        // An explicit stack of offset and depth, so a deep file cannot exhaust the call stack
        // during the check.
        std::vector<std::pair<uint64_t, int>> pending{{0, 0}};
        while (!pending.empty()) {
            const auto [offset, depth] = pending.back();
            pending.pop_back();
            // Refusing a second visit rules out cycles and shared children, and guarantees that
            // the walk ends.
            if (visited[offset])
                return "a node is reached twice";
            visited[offset] = true;
            stExpCsbNode node;
            // Copied out because the offset may not be aligned for the struct. The range needs no
            // test here: the root and each child block were checked before being pushed.
            std::memcpy(&node, m_data + m_nodes.begin + offset, kNodeSize);
            if (const char* fault = checkNode(node))
                return fault;
            if (node.m_objectIndex < 0 && node.m_attributeIndex >= 0)
                continue; // a plain element: its child fields hold its type and name
            // The offset of an empty child block goes unchecked, so callers must consult
            // GetChildNum before reading through GetChildArray.
            if (node.m_childCount == 0)
                continue;
            // The root has depth 0; a node at kMaxDepth is accepted as long as it has no children.
            if (depth >= CsbLoader::kMaxDepth)
                return "the tree is too deep";
            if (!m_nodes.holds(node.m_childOffset, kNodeSize, node.m_childCount))
                return "a child block lies outside the node pool";
            for (uint64_t i = 0; i < node.m_childCount; ++i)
                pending.emplace_back(node.m_childOffset + i * kNodeSize, depth + 1);
        }
        return nullptr;
    }

private:
    const char* checkNode(const stExpCsbNode& node) const
    {
        if (!isString(node.m_valueOffset))
            return "a value is not a string of the pool";
        // With neither index set the node is an array, named by the value string checked above.
        // With only an attribute index it is a plain element, whose m_childOffset is its name.
        if (node.m_objectIndex < 0)
            return node.m_attributeIndex < 0 || isString(node.m_childOffset) ? nullptr
                                                                            : "an element's name is not a string of the pool";
        CsbObjectDescription object;
        if (!m_objects.holds(static_cast<uint64_t>(node.m_objectIndex) * sizeof object, sizeof object))
            return "an object index lies outside the descriptions";
        std::memcpy(&object, m_data + m_objects.begin + node.m_objectIndex * sizeof object, sizeof object);
        if (!isString(object.m_nameOffset))
            return "an object's name is not a string of the pool";
        if (node.m_attributeIndex < 0)
            return nullptr;
        CsbAttributeDescription attribute;
        // The attribute index counts from the object's own first attribute, and the sum is made in
        // 64 bits so that it cannot wrap before the range test.
        const uint64_t at = object.m_attributeOffset + static_cast<uint64_t>(node.m_attributeIndex) * sizeof attribute;
        if (!m_attributes.holds(at, sizeof attribute))
            return "an attribute index lies outside the descriptions";
        std::memcpy(&attribute, m_data + m_attributes.begin + at, sizeof attribute);
        return isString(attribute.m_nameOffset) ? nullptr : "an attribute's name is not a string of the pool";
    }

    bool isString(uint32_t offset) const { return offset < m_terminatedBelow; }

    const unsigned char* m_data;
    Section m_objects, m_attributes, m_nodes, m_strings;
    bool m_sectionsFit = false;
    uint64_t m_terminatedBelow = 0;
};

// Returns false in every case, so a caller can log and fail in one statement.
bool refuse(const char* why)
{
    kite::KTLog("Refused a binary editor file: %s", why);
    return false;
}

/// A stored type number as a JSON type; an unknown number reads as null.
rapidjson::Type typeFromNumber(int number)
{
    return number >= rapidjson::kNullType && number <= rapidjson::kNumberType ? static_cast<rapidjson::Type>(number)
                                                                               : rapidjson::kNullType;
}

} // namespace

CsbLoader::CsbLoader() = default;
CsbLoader::~CsbLoader() = default;

// Members are assigned only after all checks pass, so a refused buffer leaves the loader empty and
// another can be tried.
bool CsbLoader::ReadCsbBinBuff(const unsigned char* buffer, size_t size)
{
    // Once loaded, the loader keeps its first file: a further call succeeds without looking at the
    // new buffer.
    if (m_data != nullptr)
        return true;
    if (buffer == nullptr || size < kHeaderSize)
        return refuse("no header");
    const auto* header = reinterpret_cast<const CsbFileHeader*>(buffer);
    const uint32_t dataSize = header->m_dataSize;
    // Tested before the allocation below, which takes its size from this header field.
    if (dataSize > kMaxDataSize)
        return refuse("the data is larger than 64 MiB");
    const size_t stored = size - kHeaderSize;
    const unsigned char* data = buffer + kHeaderSize;
    std::unique_ptr<unsigned char[]> inflated;
    // A compressed size of 0 marks data stored as it is.
    if (header->m_compressedSize != 0) {
        if (header->m_compressedSize > stored)
            return refuse("the compressed data runs past the end of the file");
        inflated.reset(new unsigned char[std::max<uint32_t>(dataSize, 1)]);
        // Goes in as the buffer's capacity and comes back as the bytes written, so both a longer
        // and a shorter result are refused.
        uLongf inflatedSize = dataSize;
        if (uncompress(inflated.get(), &inflatedSize, data, header->m_compressedSize) != Z_OK ||
            inflatedSize != dataSize)
            return refuse("the compressed data does not inflate to the data size");
        data = inflated.get();
    } else if (dataSize > stored) {
        return refuse("the data runs past the end of the file");
    }
    if (const char* fault = TreeCheck(data, dataSize, *header).run())
        return refuse(fault);
    m_header = header;
    m_data = data;
    // Moving the pointer does not move the bytes, so m_data stays valid.
    m_inflated = std::move(inflated);
    // nodeAt reads m_data and m_header, so both must be set by now.
    m_root = nodeAt(0);
    return true;
}

// The descriptions start the data block, so no section offset is added.
const CsbObjectDescription& CsbLoader::objectDescription(int index) const
{
    return reinterpret_cast<const CsbObjectDescription*>(m_data)[index];
}

const CsbAttributeDescription& CsbLoader::attributeDescription(const CsbObjectDescription& object, int index) const
{
    const unsigned char* first = m_data + m_header->m_attributeOffset + object.m_attributeOffset;
    return reinterpret_cast<const CsbAttributeDescription*>(first)[index];
}

const char* CsbLoader::stringAt(uint32_t offset) const
{
    return reinterpret_cast<const char*>(m_data + m_header->m_stringOffset + offset);
}

const stExpCsbNode* CsbLoader::nodeAt(uint32_t offset) const
{
    return reinterpret_cast<const stExpCsbNode*>(m_data + m_header->m_nodeOffset + offset);
}

rapidjson::Type stExpCsbNode::GetType(const CsbLoader* loader) const
{
    rapidjson::Type type;
    // A member's type is stored as a letter counted from 'N': 'S' is 5 places on, which is
    // rapidjson's string type.
    if (isMember())
        type = typeFromNumber(loader->attributeDescription(loader->objectDescription(m_objectIndex), m_attributeIndex)
                                  .m_type -
                              'N');
    else if (m_objectIndex >= 0)
        type = rapidjson::kObjectType;
    else if (m_attributeIndex >= 0)
        type = typeFromNumber(m_childCount);
    else
        type = rapidjson::kArrayType;
    // The stored type only says that the value is a boolean; its text decides which. Text starting
    // with '0' is false, anything else true.
    if (type == rapidjson::kFalseType || type == rapidjson::kTrueType)
        type = loader->stringAt(m_valueOffset)[0] == '0' ? rapidjson::kFalseType : rapidjson::kTrueType;
    return type;
}

const char* stExpCsbNode::GetName(const CsbLoader* loader) const
{
    if (isMember())
        return loader->stringAt(
            loader->attributeDescription(loader->objectDescription(m_objectIndex), m_attributeIndex).m_nameOffset);
    if (m_objectIndex >= 0) {
        const char* value = loader->stringAt(m_valueOffset);
        // An object's own name wins; an empty one falls back to the name in its description.
        return value[0] != '\0' ? value : loader->stringAt(loader->objectDescription(m_objectIndex).m_nameOffset);
    }
    if (m_attributeIndex >= 0)
        return loader->stringAt(m_childOffset);
    return loader->stringAt(m_valueOffset);
}

const char* stExpCsbNode::GetValue(const CsbLoader* loader) const
{
    const char* value = loader->stringAt(m_valueOffset);
    // Only a string loses the text "null"; a value of another type returns it unchanged.
    if (std::strcmp(value, "null") == 0 && GetType(loader) == rapidjson::kStringType)
        return "";
    return value;
}

int stExpCsbNode::GetChildNum() const
{
    // A plain element keeps its type number in m_childCount, so returning that would announce
    // children that do not exist.
    return isPlainElement() ? 0 : m_childCount;
}

const stExpCsbNode* stExpCsbNode::GetChildArray(const CsbLoader* loader) const
{
    return loader->nodeAt(m_childOffset);
}

} // namespace kite::extension
