// The node camera: its defaults, when it rebuilds its matrix, and a node
// drawn through it.

#include "kite/core/gl/KTCamera.h"
#include "kite/core/gl/KTGrid3D.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include "ViewGLTest.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

class KTCameraTest : public test::ViewGLTest
{
protected:
    /// The model-view matrix after locate on an identity matrix.
    static kmMat4 located(KTCamera* camera)
    {
        // The push and pop around locate keep the shared matrix stack as it was, so calls can
        // follow one another without adding up.
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLPushMatrix();
        kmGLLoadIdentity();
        camera->locate();
        kmMat4 m;
        kmGLGetMatrix(KM_GL_MODELVIEW, &m);
        kmGLPopMatrix();
        return m;
    }
};

TEST_F(KTCameraTest, ANewCameraLooksDownTheZAxisFromEpsilon)
{
    KTCamera* camera = new KTCamera();
    // Starting at -1 shows that the getters really write the zeros expected below.
    float x = -1;
    float y = -1;
    float z = -1;
    camera->getEyeXYZ(&x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 1.1920929e-07f);
    EXPECT_EQ(KTCamera::getZEye(), 1.1920929e-07f);
    camera->getUpXYZ(&x, &y, &z);
    EXPECT_EQ(y, 1);
    EXPECT_FALSE(camera->isDirty());

    kmMat4 identity;
    kmMat4Identity(&identity);
    const kmMat4 m = located(camera);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.mat[i], identity.mat[i]) << i;

    camera->setEyeXYZ(0, 0, 10);
    EXPECT_TRUE(camera->isDirty());
    // located calls locate, which rebuilds the matrix and clears the dirty flag.
    const kmMat4 moved = located(camera);
    EXPECT_FALSE(camera->isDirty()) << "rebuilt once";
    // Element 14 is the z translation of a column-major matrix: an eye at z = 10 looking at the
    // origin shifts the scene by -10.
    EXPECT_FLOAT_EQ(moved.mat[14], -10) << "the eye's distance";
    camera->restore();
    EXPECT_FALSE(camera->isDirty());
    EXPECT_EQ(located(camera).mat[14], 0);
    camera->release();
}

TEST_F(KTCameraTest, ANodeOutlivesACameraDestroyedOutright)
{
    // Scripts may delete a camera whatever holds it.
    KTNode* node = KTNode::create();
    KTCamera* camera = node->getCamera();
    delete camera;
    // The node must have noticed the deletion and made a new camera. That one may sit at the freed
    // address, so comparing the two pointers would prove nothing.
    KTCamera* fresh = node->getCamera();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isDirty());
    frameOf([&] { node->visit(); });
}

TEST_F(KTCameraTest, AnEyeBehindTheNodeMirrorsItAboutItsAnchor)
{
    KTSprite* sprite = KTSprite::createWithTexture(texture(test::makePixels(16, 16, test::gradient)));
    sprite->setPosition(KTPoint(32, 32));
    EXPECT_EQ(sprite->getCamera(), sprite->getCamera()) << "made once";
    // Moving the eye to the other side of the origin views the sprite from behind, which swaps
    // left and right but not up and down. The 16-pixel sprite centred on (32, 32) still covers 24
    // to 39, and its column 24 now shows source column 15.
    sprite->getCamera()->setEyeXYZ(0, 0, -KTCamera::getZEye());
    const test::GLImage mirrored = frameOf([&] { sprite->visit(); });
    EXPECT_TRUE(test::imagesNear(
        mirrored, painted(24, 24, 16, 16, [](int i, int j) { return test::gradient(15 - i, j); })));

    // With an active grid the camera turns the grabbed picture (the whole
    // window) about the node's anchor, in the frame the camera changed.
    KTNode* screen = KTNode::create();
    // A 64 by 64 node anchored by its centre at (32, 32) has its origin in the window's corner, so
    // the child's (5, 7) is also its window position.
    screen->setContentSize(KTSize(64, 64));
    screen->setAnchorPoint(KTPoint(0.5f, 0.5f));
    screen->setPosition(KTPoint(32, 32));
    KTSprite* child = KTSprite::createWithTexture(sprite->getTexture());
    child->setAnchorPoint(KTPoint(0, 0));
    child->setPosition(KTPoint(5, 7));
    screen->addChild(child);
    KTGrid3D* grid = KTGrid3D::create(KTSize(2, 2));
    grid->setActive(true);
    screen->setGrid(grid);
    screen->getCamera()->setEyeXYZ(0, 0, -KTCamera::getZEye());
    const test::GLImage throughGrid = frameOf([&] { screen->visit(); });
    // The child covers x from 5 up to 21. Mirrored about x = 32 it covers 43 up to 59, which is 64
    // - 5 - 16 = 43 for the left edge, while the rows still start at 7.
    EXPECT_TRUE(test::imagesNear(
        throughGrid, painted(64 - 5 - 16, 7, 16, 16, [](int i, int j) { return test::gradient(15 - i, j); })));
}

} // namespace
} // namespace kite
