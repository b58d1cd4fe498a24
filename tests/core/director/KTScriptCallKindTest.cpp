// Which name a script call takes: the first given since the script call in
// progress began, none when the only names were given outside it.

#include "kite/core/director/KTScriptCallKind.h"

#include <gtest/gtest.h>

#include <string>

namespace kite {
namespace {

std::string nameOf(const char* kind)
{
    return kind != nullptr ? kind : "<none>";
}

TEST(KTScriptCallKindTest, TheFirstNameSinceTheCallInProgressBeganWins)
{
    EXPECT_EQ("<none>", nameOf(KTScriptCallKind::current()));
    const KTScriptCallKind scheduled("a scheduled function");
    const KTScriptCallKind::Call outer;
    EXPECT_EQ("a scheduled function", nameOf(outer.kind()));
    {
        // Inside the scheduled function: a name given before it began does
        // not name the calls made inside it.
        EXPECT_EQ("<none>", nameOf(KTScriptCallKind::current()));
        const KTScriptCallKind::Call unnamed;
        EXPECT_EQ("<none>", nameOf(unnamed.kind()));
    }
    {
        // The code that knows the event names it before the engine's
        // generic entry point does.
        const KTScriptCallKind specific("a collision handler");
        const KTScriptCallKind generic("an event handler");
        const KTScriptCallKind::Call inner;
        EXPECT_EQ("a collision handler", nameOf(inner.kind()));
        {
            const KTScriptCallKind menu("a menu item handler");
            const KTScriptCallKind::Call innermost;
            EXPECT_EQ("a menu item handler", nameOf(innermost.kind()));
        }
        EXPECT_EQ("<none>", nameOf(KTScriptCallKind::current()));
    }
    EXPECT_EQ("<none>", nameOf(KTScriptCallKind::current()));
}

TEST(KTScriptCallKindTest, NamesComeOffWhenTheirCallsEnd)
{
    {
        const KTScriptCallKind kind("a touch handler");
        EXPECT_EQ("a touch handler", nameOf(KTScriptCallKind::current()));
    }
    EXPECT_EQ("<none>", nameOf(KTScriptCallKind::current()));
    {
        const KTScriptCallKind::Call call;
        EXPECT_EQ("<none>", nameOf(call.kind()));
    }
    const KTScriptCallKind kind("a keypad handler");
    EXPECT_EQ("a keypad handler", nameOf(KTScriptCallKind::current()));
}

} // namespace
} // namespace kite
