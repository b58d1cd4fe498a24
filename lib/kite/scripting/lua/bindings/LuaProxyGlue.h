#pragma once
// The hand-written part of the script proxy module: the defaults and nil
// rules of its functions that the engine operations do not have themselves.
// Each is short and raises no C++ exception.

namespace kite {
class CursorTextField;
class KTSize;
struct ktColor3B;
}

namespace kite::glue {

/// A nil font name counts as "Arial".
CursorTextField* createCursorTextField(const char* fontName, float fontSize);
/// A nil placeholder leaves it empty; a nil font name counts as "Arial".
CursorTextField* createCursorTextFieldWithPlaceHolder(const char* placeHolder, const char* fontName, float fontSize);
/// Text and cursor; a nil colour changes nothing.
void setCursorTextFieldColor(CursorTextField* self, const ktColor3B* color);
/// A nil size changes nothing.
void setCursorTextFieldDesignedSize(CursorTextField* self, const KTSize* size);

} // namespace kite::glue
