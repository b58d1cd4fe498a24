#pragma once
// The tests' own writer of .ktbi documents (KiteBuilder binary scenes): the
// primitives (bit-coded integers, typed floats, strings), the string table,
// sequences with callback and sound channels, and node records with
// animated properties and every property type. Fixtures, fuzz seeds and
// the Lua tests' documents are all written with it.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kite::test {

/// Encodes primitives; string references go through the document's table.
class KtbiWriter
{
public:
    void codedUnsigned(unsigned int value);
    void codedSigned(int value);
    void byte(unsigned char value) { m_bytes.push_back(static_cast<char>(value)); }
    void boolean(bool value) { byte(value ? 1 : 0); }
    /// The shortest form: types 0-3 for 0, 1, -1 and 0.5, 4 for whole
    /// numbers, 5 (four bytes) otherwise.
    void typedFloat(float value);
    /// The four-byte form whatever the value.
    void fullFloat(float value);
    void utf8(const std::string& text);
    void raw(const std::string& bytes) { m_bytes += bytes; }
    /// The index of the text in the string table (added when new).
    void stringRef(const std::string& text);

    const std::string& bytes() const { return m_bytes; }
    const std::vector<std::string>& strings() const { return m_strings; }

private:
    std::string m_bytes;
    std::vector<std::string> m_strings;
    std::map<std::string, unsigned int> m_indexes;
};

using KtbiValue = std::function<void(KtbiWriter&)>;

struct KtbiProperty
{
    int type = 0;
    std::string name;
    /// Applied when 0 or 1.
    int platform = 0;
    KtbiValue value;
};

// One factory per property type, in the order of the type numbers.
KtbiProperty position(const std::string& name, float x, float y, int type = 0);
KtbiProperty size(const std::string& name, float width, float height, int type = 0);
KtbiProperty point(const std::string& name, float x, float y);
KtbiProperty pointLock(const std::string& name, float x, float y);
KtbiProperty scaleLock(const std::string& name, float x, float y, int type = 0);
KtbiProperty degrees(const std::string& name, float value);
KtbiProperty integer(const std::string& name, int value);
KtbiProperty floatValue(const std::string& name, float value);
KtbiProperty floatVar(const std::string& name, float value, float variance);
KtbiProperty check(const std::string& name, bool value);
KtbiProperty spriteFrame(const std::string& name, const std::string& sheet, const std::string& file);
KtbiProperty texture(const std::string& name, const std::string& file);
KtbiProperty byteValue(const std::string& name, unsigned char value);
KtbiProperty color3(const std::string& name, unsigned char r, unsigned char g, unsigned char b);
KtbiProperty color4Var(const std::string& name, const std::vector<float>& valueThenVariance);
KtbiProperty flip(const std::string& name, bool x, bool y);
KtbiProperty blendFunc(const std::string& name, unsigned int src, unsigned int dst);
KtbiProperty fntFile(const std::string& name, const std::string& file);
KtbiProperty text(const std::string& name, const std::string& value);
KtbiProperty fontTTF(const std::string& name, const std::string& font);
KtbiProperty integerLabeled(const std::string& name, int value);
KtbiProperty block(const std::string& name, const std::string& selector, int target);
KtbiProperty animation(const std::string& name, const std::string& file, const std::string& animationName);
KtbiProperty ktbFile(const std::string& name, const std::string& file);
KtbiProperty string(const std::string& name, const std::string& value);
KtbiProperty blockControl(const std::string& name, const std::string& selector, int target, int events);
KtbiProperty floatScale(const std::string& name, float value, int type = 0);
KtbiProperty floatXY(const std::string& name, float x, float y);
/// A property of any type whose value is the given bytes.
KtbiProperty rawProperty(int type, const std::string& name, const std::string& bytes);

struct KtbiKeyframe
{
    float time = 0;
    /// 0 instant, 1 linear, 2-7 with an option, 8-13 without.
    int easing = 1;
    float easingOpt = 0;
    KtbiValue value;
};

// Keyframe values by the animated property's type.
KtbiValue pairValue(float x, float y);
KtbiValue floatKey(float value);
KtbiValue boolKey(bool value);
KtbiValue byteKey(unsigned char value);
KtbiValue colorKey(unsigned char r, unsigned char g, unsigned char b);
KtbiValue frameKey(const std::string& sheet, const std::string& file);

struct KtbiAnimatedProperty
{
    std::string name;
    int type = 0;
    std::vector<KtbiKeyframe> keyframes;
};

struct KtbiNodeSequence
{
    int sequenceId = 0;
    std::vector<KtbiAnimatedProperty> properties;
};

struct KtbiNode
{
    std::string className = "KTNode";
    /// Written only in script-controlled documents.
    std::string controller;
    /// 0 none, 1 document root, 2 owner.
    int memberType = 0;
    std::string memberName;
    std::vector<KtbiNodeSequence> animations;
    std::vector<KtbiProperty> properties;
    std::vector<KtbiProperty> extraProperties;
    std::vector<KtbiNode> children;
};

struct KtbiCallback
{
    float time = 0;
    std::string name;
    int target = 1;
};

struct KtbiSound
{
    float time = 0;
    std::string file;
    float pitch = 1;
    float pan = 0;
    float gain = 1;
};

struct KtbiSequence
{
    float duration = 0;
    std::string name;
    int id = 0;
    int chained = -1;
    std::vector<KtbiCallback> callbacks;
    std::vector<KtbiSound> sounds;
};

struct KtbiDocument
{
    std::string magic = "ibkt";
    int version = 5;
    bool scriptControlled = false;
    std::vector<KtbiSequence> sequences;
    int autoPlay = -1;
    KtbiNode root;
};

/// The document's file bytes.
std::string ktbiBytes(const KtbiDocument& document);

} // namespace kite::test
