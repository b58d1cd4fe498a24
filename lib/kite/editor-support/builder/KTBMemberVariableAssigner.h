#pragma once
// Implemented by owners (or helpers) that take the named nodes and the
// custom properties of a document as it is read.

#include <string>

namespace kite {
class KTObject;
class KTNode;
class KTDictionary;
} // namespace kite

namespace kite::extension {

class KTBValue;

class KTBMemberVariableAssigner
{
public:
    virtual ~KTBMemberVariableAssigner() = default;
    /// True when the target took the node under the name.
    virtual bool onAssignKTBMemberVariable(KTObject* pTarget, const char* pMemberVariableName, KTNode* pNode) = 0;
    /// One custom value; the reader never calls it.
    virtual bool onAssignKTBCustomValue(KTObject* pTarget, const char* pMemberVariableName, KTBValue* pValue)
    {
        (void)pTarget;
        (void)pMemberVariableName;
        (void)pValue;
        return false;
    }
    /// A node's string custom properties (KTString values by property name),
    /// under the member name followed by "_props".
    virtual bool onAssignKTBMemberVariable(KTObject* pTarget, const char* pMemberVariableName,
                                           KTDictionary* pValues)
    {
        (void)pTarget;
        (void)pMemberVariableName;
        (void)pValues;
        return false;
    }
};

} // namespace kite::extension
