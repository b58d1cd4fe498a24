#pragma once
// Renders a tree of data objects as indented text (one tab per level).

#include "kite/core/objects/KTDataVisitor.h"

#include <string>

namespace kite {

class KTPrettyPrinter : public KTDataVisitor
{
public:
    explicit KTPrettyPrinter(int indentLevel = 0);

    void visitObject(const KTObject* p) override;
    void visit(const KTBool* p) override;
    void visit(const KTInteger* p) override;
    void visit(const KTFloat* p) override;
    void visit(const KTDouble* p) override;
    void visit(const KTString* p) override;
    void visit(const KTArray* p) override;
    void visit(const KTDictionary* p) override;
    void visit(const KTSet* p) override;

    /// Empties the text built so far.
    void clear();
    std::string getResult();
    /// Sets the level; the indentation becomes that many tabs (none for <= 0).
    void setIndentLevel(int indentLevel);

private:
    template <typename Render> void visitContainer(const char* openTag, const char* closeTag, Render render);
    void appendRendered(KTObject* pObject);

    int _indentLevel;
    std::string _indentStr;
    std::string _result;
};

} // namespace kite
