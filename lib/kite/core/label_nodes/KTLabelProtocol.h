#pragma once
// The text interface of the labels and the text field.

namespace kite {

class KTLabelProtocol
{
public:
    virtual ~KTLabelProtocol() = default;

    /// UTF-8 text; null counts as the empty text.
    virtual void setString(const char* label) = 0;
    /// The text as set.
    virtual const char* getString() = 0;
};

} // namespace kite
