#pragma once
// The hand-written part of the script proxy module: the defaults and nil
// rules of its functions that the engine operations do not have themselves.
// Each is short and raises no C++ exception.

namespace kite {
class CursorTextField;
class KTNode;
class KTSize;
class LuaEventHandler;
class LuaTableView;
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

/// A new handler (autoreleased) bound to the handler id (0: unbound).
LuaEventHandler* createLuaEventHandler(int listener);
/// The application-wide handler, bound to the handler id.
LuaEventHandler* createAppHandler(int listener);
/// Null without a handler; a nil size is the zero size.
LuaTableView* createLuaTableView(LuaEventHandler* handler, const KTSize* size, KTNode* container);

} // namespace kite::glue
