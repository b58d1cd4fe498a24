#pragma once
// Receives the events of KTSAXParser, synchronously inside parse(). ctx is
// the parser that delivers the event.

namespace kite {

class KTSAXDelegator
{
public:
    /// atts: attribute names and values alternating, in document order,
    /// ended by a null entry (only the null entry without attributes).
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    /// A text node's content after entity processing; len in bytes.
    virtual void textHandler(void* ctx, const char* s, int len) = 0;

protected:
    ~KTSAXDelegator() = default;
};

} // namespace kite
