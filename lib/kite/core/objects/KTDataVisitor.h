#pragma once
// Visitor over the engine's data objects: each object's acceptVisitor calls
// the overload for its own class (KTObject itself calls visitObject).

namespace kite {

class KTArray;
class KTBool;
class KTDictionary;
class KTDouble;
class KTFloat;
class KTInteger;
class KTObject;
class KTSet;
class KTString;

class KTDataVisitor
{
public:
    virtual ~KTDataVisitor() = default;

    virtual void visitObject(const KTObject* p) = 0;

    virtual void visit(const KTBool* p);
    virtual void visit(const KTInteger* p);
    virtual void visit(const KTFloat* p);
    virtual void visit(const KTDouble* p);
    virtual void visit(const KTString* p);
    virtual void visit(const KTArray* p);
    virtual void visit(const KTDictionary* p);
    virtual void visit(const KTSet* p);
};

} // namespace kite
