#pragma once
// Fixture of the grid and camera action tests: the 64 x 64 headless view of
// the GL tests (one point per pixel), a node to act on, and readers of the
// node's grid as the effects left it.

#include "kite/core/actions/KTGridAction.h"
#include "kite/core/gl/KTGrid3D.h"
#include "kite/core/gl/KTTiledGrid3D.h"
#include "kite/core/nodes/KTNode.h"

#include "core/gl/ViewGLTest.h"

#include <gtest/gtest.h>

namespace kite::test {

class GridActionTest : public ViewGLTest
{
protected:
    void SetUp() override
    {
        ViewGLTest::SetUp();
        node = KTNode::create();
        node->setContentSize(KTSize(kFrameW, kFrameH));
    }

    /// Starts the action on the node and updates it once at t.
    template <typename Action> Action* runAt(Action* action, float t, KTNode* target = nullptr)
    {
        EXPECT_NE(action, nullptr);
        if (action != nullptr) {
            action->startWithTarget(target != nullptr ? target : node);
            action->update(t);
        }
        return action;
    }

    KTGrid3D* grid3D() const { return dynamic_cast<KTGrid3D*>(node->getGrid()); }
    KTTiledGrid3D* tiledGrid() const { return dynamic_cast<KTTiledGrid3D*>(node->getGrid()); }

    /// The drawn vertex at (i, j) of the node's KTGrid3D.
    ktVertex3F vertexAt(float i, float j) const { return grid3D()->vertex(KTPoint(i, j)); }
    ktVertex3F originalAt(float i, float j) const { return grid3D()->originalVertex(KTPoint(i, j)); }
    ktQuad3 tileAt(float i, float j) const { return tiledGrid()->tile(KTPoint(i, j)); }
    ktQuad3 originalTileAt(float i, float j) const { return tiledGrid()->originalTile(KTPoint(i, j)); }

    static bool isOff(const ktQuad3& quad)
    {
        for (const ktVertex3F& v : {quad.bl, quad.br, quad.tl, quad.tr})
            if (v.x != 0 || v.y != 0 || v.z != 0)
                return false;
        return true;
    }
    static bool sameQuad(const ktQuad3& a, const ktQuad3& b, float tolerance = 1e-3f)
    {
        const ktVertex3F* pa[] = {&a.bl, &a.br, &a.tl, &a.tr};
        const ktVertex3F* pb[] = {&b.bl, &b.br, &b.tl, &b.tr};
        for (int k = 0; k < 4; ++k)
            if (std::abs(pa[k]->x - pb[k]->x) > tolerance || std::abs(pa[k]->y - pb[k]->y) > tolerance ||
                std::abs(pa[k]->z - pb[k]->z) > tolerance)
                return false;
        return true;
    }

    KTNode* node = nullptr;
};

} // namespace kite::test
