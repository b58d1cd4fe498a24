#pragma once
// Stands in for the platform's thread query: which thread is the main one
// (the thread that started the process), where the scene and Lua live.

namespace kite {

class Thread
{
public:
    static bool isMainThread();
};

} // namespace kite
