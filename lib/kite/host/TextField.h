#pragma once
// Stands in for UITextField as the screens built in code hold one: a view
// that keeps the text typed into it. Main thread only.

#include "kite/host/View.h"

#include <string>

namespace kite {

class TextField : public View
{
public:
    explicit TextField(const Rect& frame) : View(frame) {}

    const std::string& getText() const { return m_sText; }
    void setText(const std::string& text) { m_sText = text; }
    bool canBecomeFirstResponder() override { return true; }

private:
    std::string m_sText;
};

} // namespace kite
