/*
 * Finds widgets by walking the tree through its child lists. One template does the recursive walk
 * and takes the test as a lambda, so the tag, name and action-tag searches differ only in that
 * test, while the relative-name search has a flat loop of its own. Results are plain pointers
 * without a retain, so a caller who keeps one has to see to its lifetime.
 */
#include "kite/gui/UIHelper.h"

#include "kite/core/objects/KTArray.h"
#include "kite/gui/RelativeLayoutParameter.h"
#include "kite/gui/Widget.h"

#include <cstring>

namespace kite::ui {

namespace {

/// Root first, then depth first through the widget children.
template <typename Match> Widget* seekDepthFirst(Widget* root, const Match& match)
{
    // Also reached from the recursion: the cast below gives null for a child that is not a Widget,
    // which skips it with its whole subtree.
    if (root == nullptr)
        return nullptr;
    if (match(root))
        return root;
    KTArray* children = root->getChildren();
    if (children == nullptr)
        return nullptr;
    ktArray* arr = children->data;
    // With children B and C under A, and D under B, the order is A, B, D, C.
    for (unsigned int i = 0; i < arr->num; ++i) {
        if (Widget* found = seekDepthFirst(dynamic_cast<Widget*>(arr->arr[i]), match))
            return found;
    }
    return nullptr;
}

} // namespace

Widget* UIHelper::seekWidgetByTag(Widget* root, int tag)
{
    return seekDepthFirst(root, [tag](Widget* w) { return w->getTag() == tag; });
}

Widget* UIHelper::seekWidgetByName(Widget* root, const char* name)
{
    if (name == nullptr)
        return nullptr;
    return seekDepthFirst(root, [name](Widget* w) { return std::strcmp(w->getName(), name) == 0; });
}

Widget* UIHelper::seekActionWidgetByActionTag(Widget* root, int tag)
{
    return seekDepthFirst(root, [tag](Widget* w) { return w->getActionTag() == tag; });
}

Widget* UIHelper::seekWidgetByRelativeName(Widget* root, const char* name)
{
    if (root == nullptr || name == nullptr)
        return nullptr;
    KTArray* children = root->getChildren();
    if (children == nullptr)
        return nullptr;
    ktArray* arr = children->data;
    for (unsigned int i = 0; i < arr->num; ++i) {
        auto* child = dynamic_cast<Widget*>(arr->arr[i]);
        if (child == nullptr)
            continue;
        auto* parameter = dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
        // The cast gives null both for a missing parameter and for one of another type, so one
        // check covers both.
        if (parameter != nullptr && std::strcmp(parameter->getRelativeName(), name) == 0)
            return child;
    }
    return nullptr;
}

} // namespace kite::ui
