#pragma once
// The scene component of named values: scripts set and get ints, floats,
// booleans and texts by key; a key that was never set is looked up in the
// JSON file the scene names (its top-level object). A getter never fails:
// it falls back to the caller's default.

#include "kite/core/nodes/KTComponent.h"

#include <memory>

namespace kite {
class KTDictionary;
}

namespace kite::extension {

class KTComAttribute : public kite::KTComponent
{
public:
    /// A new autoreleased component named "KTComAttribute".
    static KTComAttribute* create();
    /// Made by the object factory under "KTComAttribute".
    static kite::KTObject* createInstance();

    KTComAttribute();
    ~KTComAttribute() override;

    /// Makes the table; true.
    bool init() override;
    /// Reads a ComponentData (r): its file becomes the attribute document.
    bool serialize(void* r) override;

    // Each replaces what the key held.
    void setInt(const char* key, int value);
    void setFloat(const char* key, float value);
    void setBool(const char* key, bool value);
    /// Keeps a copy of the text.
    void setCString(const char* key, const char* value);

    // A value set under the key counts only when it is of the getter's kind
    // (else def); an unset key is read from the document (with 0, false or
    // null when the document has it in another kind), else def.
    int getInt(const char* key, int def = 0) const;
    float getFloat(const char* key, float def = 0.0f) const;
    bool getBool(const char* key, bool def = false) const;
    /// Points into the table or the document: valid until the key is set again.
    const char* getCString(const char* key, const char* def = nullptr) const;

private:
    /// The value set under key, or null.
    kite::KTObject* entry(const char* key) const;
    /// Whether the key was never set and the document has it.
    bool inDocument(const char* key) const;
    void store(const char* key, kite::KTObject* value);

    kite::KTDictionary* m_pAttributes = nullptr;
    /// Empty until a file was read.
    struct Document;
    std::unique_ptr<Document> m_doc;
};

} // namespace kite::extension
