/*
 * Serializes a document of sequences and a node tree into the KTBI byte layout. Property builders
 * pair a type number and a name with a deferred value writer, and nothing is encoded until the
 * tree is walked. During that walk strings are replaced by indexes into a table that the writer
 * fills on first use. The body is therefore produced before the header, which carries the finished
 * table, and the two are joined at the end. The order of the writes is the format itself, since
 * fields carry no tags or offsets that would let a reader resynchronize.
 */
#include "support/KtbiWriter.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kite::test {

namespace {

/// value >= 1 as the reader decodes it: n zero bits, a one bit, then the
/// n bits below the top one from the most significant down, least
/// significant bit of each byte first, padded to the byte.
std::string codedBits(uint64_t value)
{
    // n is the position of the top set bit. For 5 (binary 101) n is 2 and the bits are 0, 0, 1, 0,
    // 1, which packed from the low end give the byte 0x14. A value takes 2n + 1 bits, so those up
    // to 15 fit in one byte. Zero has no top bit and must not be passed.
    int n = 0;
    while ((value >> (n + 1)) != 0)
        ++n;
    std::vector<bool> bits(n, false);
    bits.push_back(true);
    for (int i = n - 1; i >= 0; --i)
        bits.push_back(((value >> i) & 1) != 0);
    std::string bytes((bits.size() + 7) / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            bytes[i / 8] = static_cast<char>(bytes[i / 8] | (1 << (i % 8)));
    return bytes;
}

// The common end of the property builders. Their lambdas capture by value, so a property stays
// valid after the builder's arguments are gone, and it can be written more than once.
KtbiProperty make(int type, const std::string& name, KtbiValue value)
{
    return KtbiProperty{type, name, 0, std::move(value)};
}

// Writes one node and then its children, depth first. The reader has to make the same choices from
// the values it has already read, so each optional field depends on something written earlier: the
// controller on the header's flag, the member name on a nonzero member type.
void writeNode(KtbiWriter& w, const KtbiNode& node, bool scriptControlled)
{
    w.stringRef(node.className);
    if (scriptControlled)
        w.stringRef(node.controller);
    w.codedUnsigned(node.memberType);
    if (node.memberType != 0)
        w.stringRef(node.memberName);
    w.codedUnsigned(node.animations.size());
    for (const KtbiNodeSequence& sequence : node.animations) {
        w.codedUnsigned(sequence.sequenceId);
        w.codedUnsigned(sequence.properties.size());
        for (const KtbiAnimatedProperty& property : sequence.properties) {
            w.stringRef(property.name);
            w.codedUnsigned(property.type);
            w.codedUnsigned(property.keyframes.size());
            for (const KtbiKeyframe& keyframe : property.keyframes) {
                w.typedFloat(keyframe.time);
                w.codedUnsigned(keyframe.easing);
                // Only easings 2 to 7 are followed by an option; writing one for the others would
                // shift every byte after it.
                if (keyframe.easing >= 2 && keyframe.easing <= 7)
                    w.typedFloat(keyframe.easingOpt);
                // A keyframe with no value writer adds no bytes here, whereas a property's writer
                // is called without a test and must be set.
                if (keyframe.value)
                    keyframe.value(w);
            }
        }
    }
    // Both counts come before either list. With 2 properties and 1 extra, the stream holds 2, 1
    // and then three properties in that order.
    w.codedUnsigned(node.properties.size());
    w.codedUnsigned(node.extraProperties.size());
    for (const auto* list : {&node.properties, &node.extraProperties})
        for (const KtbiProperty& property : *list) {
            w.codedUnsigned(property.type);
            w.stringRef(property.name);
            w.byte(static_cast<unsigned char>(property.platform));
            property.value(w);
        }
    w.codedUnsigned(node.children.size());
    // The flag is handed down unchanged, as it applies to the whole tree and not to single nodes.
    for (const KtbiNode& child : node.children)
        writeNode(w, child, scriptControlled);
}

} // namespace

// Adding 1 makes zero encodable: 0 becomes 1 and is the byte 0x01, 4 becomes 5 and is 0x14. The
// sum is done in 64 bits so that the largest unsigned value does not wrap to 0.
void KtbiWriter::codedUnsigned(unsigned int value)
{
    m_bytes += codedBits(static_cast<uint64_t>(value) + 1);
}

// Interleaves the signs so that small magnitudes stay short: 0, -1, 1, -2, 2 become 1, 2, 3, 4, 5.
// Odd codes are zero or positive, even ones negative. The 64-bit copy keeps doubling and negation
// from overflowing, even for the lowest int.
void KtbiWriter::codedSigned(int value)
{
    const int64_t wide = value;
    m_bytes += codedBits(wide >= 0 ? static_cast<uint64_t>(2 * wide + 1) : static_cast<uint64_t>(-2 * wide));
}

// A leading byte tells which form follows. 0, 1, -1 and 0.5 need only that byte; 3.0 is byte 4 and
// the signed code of 3 (0x1C); 0.25 takes the full form.
void KtbiWriter::typedFloat(float value)
{
    if (value == 0.0f && !std::signbit(value)) {
        byte(0);
    } else if (value == 1.0f) {
        byte(1);
    } else if (value == -1.0f) {
        byte(2);
    } else if (value == 0.5f) {
        // The bound keeps the cast to int in range. Infinities and NaN fail it and are written in
        // full.
        byte(3);
    } else if (std::fabs(value) < 1e9f && value == std::trunc(value)) {
        byte(4);
        codedSigned(static_cast<int>(value));
    } else {
        fullFloat(value);
    }
}

// Byte 5 and then the IEEE bits, lowest byte first on any host: 1.0 is 0x3F800000 and gives 00 00
// 80 3F. Calling this directly forces the full form for a value that typedFloat would shorten.
void KtbiWriter::fullFloat(float value)
{
    byte(5);
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        byte(static_cast<unsigned char>(bits >> (8 * i)));
}

// The length is in bytes, not characters, with the high byte first, unlike the floats: 300 gives
// 01 2C. Two bytes hold at most 65535, so text must not be longer.
void KtbiWriter::utf8(const std::string& text)
{
    byte(static_cast<unsigned char>(text.size() >> 8));
    byte(static_cast<unsigned char>(text.size()));
    m_bytes += text;
}

void KtbiWriter::stringRef(const std::string& text)
{
    auto found = m_indexes.find(text);
    if (found == m_indexes.end()) {
        // The new index is the table's size before the push, so each index equals the string's
        // position in m_strings. A repeated string reuses its index and the table keeps the order
        // of first use.
        found = m_indexes.emplace(text, static_cast<unsigned int>(m_strings.size())).first;
        m_strings.push_back(text);
    }
    codedUnsigned(found->second);
}

// x and y are followed by the unit type as an unsigned code. The number given to make is the
// property's own type, which tells the reader how to parse the value.
KtbiProperty position(const std::string& name, float x, float y, int type)
{
    return make(0, name, [=](KtbiWriter& w) {
        w.typedFloat(x);
        w.typedFloat(y);
        w.codedUnsigned(type);
    });
}

KtbiProperty size(const std::string& name, float width, float height, int type)
{
    return make(1, name, [=](KtbiWriter& w) {
        w.typedFloat(width);
        w.typedFloat(height);
        w.codedUnsigned(type);
    });
}

KtbiProperty point(const std::string& name, float x, float y)
{
    return make(2, name, pairValue(x, y));
}

KtbiProperty pointLock(const std::string& name, float x, float y)
{
    return make(3, name, pairValue(x, y));
}

KtbiProperty scaleLock(const std::string& name, float x, float y, int type)
{
    return make(4, name, [=](KtbiWriter& w) {
        w.typedFloat(x);
        w.typedFloat(y);
        w.codedUnsigned(type);
    });
}

KtbiProperty degrees(const std::string& name, float value)
{
    return make(5, name, floatKey(value));
}

// Uses the signed code, so negative numbers are allowed. integerLabeled has the same value layout
// and differs only in its type number.
KtbiProperty integer(const std::string& name, int value)
{
    return make(6, name, [=](KtbiWriter& w) { w.codedSigned(value); });
}

KtbiProperty floatValue(const std::string& name, float value)
{
    return make(7, name, floatKey(value));
}

KtbiProperty floatVar(const std::string& name, float value, float variance)
{
    return make(8, name, pairValue(value, variance));
}

KtbiProperty check(const std::string& name, bool value)
{
    return make(9, name, boolKey(value));
}

KtbiProperty spriteFrame(const std::string& name, const std::string& sheet, const std::string& file)
{
    return make(10, name, frameKey(sheet, file));
}

KtbiProperty texture(const std::string& name, const std::string& file)
{
    return make(11, name, [=](KtbiWriter& w) { w.stringRef(file); });
}

KtbiProperty byteValue(const std::string& name, unsigned char value)
{
    return make(12, name, byteKey(value));
}

KtbiProperty color3(const std::string& name, unsigned char r, unsigned char g, unsigned char b)
{
    return make(13, name, colorKey(r, g, b));
}

// No count is written, so the vector must have exactly as many floats as the reader expects for
// this type.
KtbiProperty color4Var(const std::string& name, const std::vector<float>& valueThenVariance)
{
    return make(14, name, [=](KtbiWriter& w) {
        for (float channel : valueThenVariance)
            w.typedFloat(channel);
    });
}

KtbiProperty flip(const std::string& name, bool x, bool y)
{
    return make(15, name, [=](KtbiWriter& w) {
        w.boolean(x);
        w.boolean(y);
    });
}

KtbiProperty blendFunc(const std::string& name, unsigned int src, unsigned int dst)
{
    return make(16, name, [=](KtbiWriter& w) {
        w.codedUnsigned(src);
        w.codedUnsigned(dst);
    });
}

namespace {
// Shared by the properties whose value is a single string. The string enters the table when the
// value is written, not when the property is built.
KtbiValue stringValue(const std::string& value)
{
    return [=](KtbiWriter& w) { w.stringRef(value); };
}
} // namespace

KtbiProperty fntFile(const std::string& name, const std::string& file)
{
    return make(17, name, stringValue(file));
}

KtbiProperty text(const std::string& name, const std::string& value)
{
    return make(18, name, stringValue(value));
}

KtbiProperty fontTTF(const std::string& name, const std::string& font)
{
    return make(19, name, stringValue(font));
}

KtbiProperty integerLabeled(const std::string& name, int value)
{
    return make(20, name, [=](KtbiWriter& w) { w.codedSigned(value); });
}

KtbiProperty block(const std::string& name, const std::string& selector, int target)
{
    return make(21, name, [=](KtbiWriter& w) {
        w.stringRef(selector);
        w.codedUnsigned(target);
    });
}

KtbiProperty animation(const std::string& name, const std::string& file, const std::string& animationName)
{
    return make(22, name, [=](KtbiWriter& w) {
        w.stringRef(file);
        w.stringRef(animationName);
    });
}

KtbiProperty ktbFile(const std::string& name, const std::string& file)
{
    return make(23, name, stringValue(file));
}

KtbiProperty string(const std::string& name, const std::string& value)
{
    return make(24, name, stringValue(value));
}

KtbiProperty blockControl(const std::string& name, const std::string& selector, int target, int events)
{
    return make(25, name, [=](KtbiWriter& w) {
        w.stringRef(selector);
        w.codedUnsigned(target);
        w.codedUnsigned(events);
    });
}

KtbiProperty floatScale(const std::string& name, float value, int type)
{
    return make(26, name, [=](KtbiWriter& w) {
        w.typedFloat(value);
        w.codedUnsigned(type);
    });
}

KtbiProperty floatXY(const std::string& name, float x, float y)
{
    return make(27, name, pairValue(x, y));
}

// Takes any type number and ready-made bytes, without checks or encoding. Indexes inside the bytes
// are not registered in the string table, so they must match what the rest of the document puts
// there.
KtbiProperty rawProperty(int type, const std::string& name, const std::string& bytes)
{
    return make(type, name, [=](KtbiWriter& w) { w.raw(bytes); });
}

// This and the functions below return bare value writers, without type or name. They serve as
// keyframe values and also as the value part of the properties above, so changing one changes
// both.
KtbiValue pairValue(float x, float y)
{
    return [=](KtbiWriter& w) {
        w.typedFloat(x);
        w.typedFloat(y);
    };
}

KtbiValue floatKey(float value)
{
    return [=](KtbiWriter& w) { w.typedFloat(value); };
}

KtbiValue boolKey(bool value)
{
    return [=](KtbiWriter& w) { w.boolean(value); };
}

KtbiValue byteKey(unsigned char value)
{
    return [=](KtbiWriter& w) { w.byte(value); };
}

KtbiValue colorKey(unsigned char r, unsigned char g, unsigned char b)
{
    return [=](KtbiWriter& w) {
        w.byte(r);
        w.byte(g);
        w.byte(b);
    };
}

KtbiValue frameKey(const std::string& sheet, const std::string& file)
{
    return [=](KtbiWriter& w) {
        w.stringRef(sheet);
        w.stringRef(file);
    };
}

std::string ktbiBytes(const KtbiDocument& document)
{
    // The body first: it fills the string table that precedes it.
    KtbiWriter body;
    body.codedUnsigned(document.sequences.size());
    for (const KtbiSequence& sequence : document.sequences) {
        body.typedFloat(sequence.duration);
        body.stringRef(sequence.name);
        body.codedUnsigned(sequence.id);
        // Signed, as is autoPlay below, so that negative numbers can be stored; -1 is the byte
        // 0x02.
        body.codedSigned(sequence.chained);
        body.codedUnsigned(sequence.callbacks.size());
        for (const KtbiCallback& callback : sequence.callbacks) {
            body.typedFloat(callback.time);
            body.stringRef(callback.name);
            body.codedUnsigned(callback.target);
        }
        body.codedUnsigned(sequence.sounds.size());
        for (const KtbiSound& sound : sequence.sounds) {
            body.typedFloat(sound.time);
            body.stringRef(sound.file);
            body.typedFloat(sound.pitch);
            body.typedFloat(sound.pan);
            body.typedFloat(sound.gain);
        }
    }
    body.codedSigned(document.autoPlay);
    writeNode(body, document.root, document.scriptControlled);

    // A separate writer, because its bytes go in front. It uses utf8 and not stringRef, so it adds
    // nothing to a table of its own.
    KtbiWriter head;
    head.raw(document.magic);
    head.codedUnsigned(document.version);
    // Must come from the same field as the flag passed to writeNode, since it tells the reader
    // whether nodes carry a controller.
    head.byte(document.scriptControlled ? 1 : 0);
    head.codedUnsigned(body.strings().size());
    for (const std::string& text : body.strings())
        head.utf8(text);
    // Plain joining works because every code is padded to a whole byte and the body refers to
    // strings by index, not by file position.
    return head.bytes() + body.bytes();
}

} // namespace kite::test
