#pragma once
// Fixture for tests of engine objects: every test ends with the autorelease
// pools drained and destroyed and the script engine deleted, so no test sees
// another's pools, engine or leaks.

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/objects/KTPoolManager.h"

#include <gtest/gtest.h>

namespace kite::test {

class ObjectTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        KTPoolManager::purgePoolManager();
        KTScriptEngineManager::purgeSharedManager();
    }
};

} // namespace kite::test
