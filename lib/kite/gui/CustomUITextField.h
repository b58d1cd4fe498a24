#pragma once
// The edit boxes' platform text field: its text sits 5 points (scaled like
// the GL view) inside its frame.

#include "kite/host/TextField.h"

namespace kite::extension {

class CustomUITextField : public TextField
{
public:
    using TextField::TextField;

    const char* getClassName() const override { return "CustomUITextField"; }
    /// The bounds inset on all four sides, made integral.
    Rect textRectForBounds(const Rect& bounds) const;
    Rect editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
};

} // namespace kite::extension
