#pragma once
// The keyframes of one animated property of one node in one sequence, in
// time order; with an empty name and type 0, a sequence's callback or sound
// channel.

#include "kite/core/objects/KTObject.h"

#include <string>

namespace kite {
class KTArray;
}

namespace kite::extension {

class KTBSequenceProperty : public KTObject
{
public:
    /// Empty name, type 0, and init().
    KTBSequenceProperty();
    /// Releases the keyframes.
    ~KTBSequenceProperty() override;

    /// Makes the keyframe array; true.
    virtual bool init();

    const char* getName() const { return m_strName.c_str(); }
    void setName(const char* pName) { m_strName = pName != nullptr ? pName : ""; }
    /// The document's property type number.
    int getType() const { return m_nType; }
    void setType(int nType) { m_nType = nType; }
    /// KTBKeyframe objects, owned.
    KTArray* getKeyframes() const { return m_pKeyframes; }

private:
    std::string m_strName;
    int m_nType = 0;
    KTArray* m_pKeyframes = nullptr;
};

} // namespace kite::extension
