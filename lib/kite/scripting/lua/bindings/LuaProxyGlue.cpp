#include "kite/scripting/lua/bindings/LuaProxyGlue.h"

#include "kite/game_client/CursorTextField.h"
#include "kite/scripting/lua/LuaEventHandler.h"
#include "kite/scripting/lua/LuaTableView.h"

namespace kite::glue {

namespace {

constexpr const char* kDefaultFontName = "Arial";

const char* fontNameOrDefault(const char* fontName)
{
    return fontName != nullptr ? fontName : kDefaultFontName;
}

} // namespace

CursorTextField* createCursorTextField(const char* fontName, float fontSize)
{
    return CursorTextField::create(fontNameOrDefault(fontName), fontSize);
}

CursorTextField* createCursorTextFieldWithPlaceHolder(const char* placeHolder, const char* fontName, float fontSize)
{
    return CursorTextField::createWithPlaceHolder(placeHolder, fontNameOrDefault(fontName), fontSize);
}

void setCursorTextFieldColor(CursorTextField* self, const ktColor3B* color)
{
    if (color != nullptr)
        self->setColor(*color);
}

void setCursorTextFieldDesignedSize(CursorTextField* self, const KTSize* size)
{
    if (size != nullptr)
        self->setDesignedSize(*size);
}

LuaEventHandler* createLuaEventHandler(int listener)
{
    LuaEventHandler* handler = LuaEventHandler::create();
    return handler != nullptr ? handler->handle(listener) : nullptr;
}

LuaEventHandler* createAppHandler(int listener)
{
    return LuaEventHandler::createAppHandler(listener);
}

LuaTableView* createLuaTableView(LuaEventHandler* handler, const KTSize* size, KTNode* container)
{
    if (handler == nullptr)
        return nullptr;
    return LuaTableView::createWithHandler(handler, size != nullptr ? *size : KTSize(0, 0), container);
}

} // namespace kite::glue
