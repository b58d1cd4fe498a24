// The view tree (subviews, superview, window) and modal presentation
// between view controllers.

#include "kite/host/Application.h"
#include "kite/host/View.h"
#include "kite/host/ViewController.h"
#include "kite/host/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kite;

namespace {

/// Records when it joins or leaves a window.
class WatchedView : public View
{
public:
    WatchedView() : View(Rect{}) {}
    // Notes the window the view is in at the time of the call, so a null entry means it left one.
    // The length of the list shows how often the view was told.
    void didMoveToWindow() override { moves.push_back(getWindow()); }
    std::vector<Window*> moves;
};

TEST(ViewTest, SubviewsFollowTheirSuperviewIntoAndOutOfTheWindow)
{
    Window window(Rect{0, 0, 320, 568});
    View page(Rect{0, 0, 320, 568});
    WatchedView bar;
    WatchedView label;
    page.addSubview(&bar);
    bar.addSubview(&label);
    // The label hangs under the bar and the bar under the page, but the page is in no window yet,
    // so none of them has one.
    EXPECT_EQ(nullptr, label.getWindow());

    window.addSubview(&page);
    EXPECT_EQ(&window, page.getWindow());
    // The label is two levels below the page that was added, so the window has to reach the whole
    // subtree and not just the direct subview.
    EXPECT_EQ(&window, label.getWindow());
    EXPECT_EQ(&bar, label.getSuperview());

    // Moving a view keeps it once, on top of its new superview.
    page.addSubview(&label);
    EXPECT_EQ((std::vector<View*>{&bar, &label}), page.getSubviews());
    EXPECT_TRUE(bar.getSubviews().empty());

    page.removeFromSuperview();
    EXPECT_EQ(nullptr, label.getWindow());
    // The label changed its superview while staying in the same window, yet its list has just two
    // entries: joining and leaving. A move within one window is not reported.
    EXPECT_EQ((std::vector<Window*>{&window, nullptr}), label.moves);
    EXPECT_EQ((std::vector<Window*>{&window, nullptr}), bar.moves);
}

TEST(ViewTest, AViewCannotHoldItselfOrAnAncestor)
{
    View outer(Rect{});
    View inner(Rect{});
    outer.addSubview(&inner);
    // This call and the next would close a loop in the tree, and a walk up the superviews would
    // never end. Both are ignored without a result to test, so the checks look at the links
    // instead.
    inner.addSubview(&outer);
    inner.addSubview(&inner);
    EXPECT_EQ(nullptr, outer.getSuperview());
    EXPECT_TRUE(inner.getSubviews().empty());
}

TEST(ViewTest, AFreedViewLeavesItsSuperviewAndFreesItsSubviews)
{
    // Both views outlive the one between them. When that one is destroyed it has to undo its links
    // in both directions, or outer would keep a pointer to a dead subview and child one to a dead
    // superview.
    View outer(Rect{});
    View child(Rect{});
    {
        View middle(Rect{});
        outer.addSubview(&middle);
        middle.addSubview(&child);
    }
    EXPECT_TRUE(outer.getSubviews().empty());
    EXPECT_EQ(nullptr, child.getSuperview());
}

TEST(ViewControllerTest, OneControllerIsPresentedAtATimeAndDismissalRunsTheCompletion)
{
    ViewController root;
    ViewController first;
    ViewController second;
    std::vector<std::string> steps;
    EXPECT_TRUE(root.presentViewController(&first, true, [&] { steps.push_back("presented"); }));
    EXPECT_EQ(&first, root.getPresentedViewController());
    EXPECT_EQ(&root, first.getPresentingViewController());
    EXPECT_TRUE(first.wasAnimated());
    // The root already presents the first controller, so this is refused. Its completion must not
    // run either, which is why "second" is missing from the steps compared below.
    EXPECT_FALSE(root.presentViewController(&second, false, [&] { steps.push_back("second"); }));
    EXPECT_FALSE(second.presentViewController(&first, false, nullptr));  // already presented by root

    // The presented controller dismisses itself through its presenter.
    EXPECT_TRUE(first.dismissViewController(false, [&] { steps.push_back("dismissed"); }));
    EXPECT_EQ(nullptr, root.getPresentedViewController());
    EXPECT_EQ(nullptr, first.getPresentingViewController());
    // With no presenter left there is nothing to dismiss: the call returns false and "again" is
    // never logged.
    EXPECT_FALSE(first.dismissViewController(false, [&] { steps.push_back("again"); }));
    EXPECT_EQ((std::vector<std::string>{"presented", "dismissed"}), steps);

    // A presented controller that goes away leaves its presenter free.
    {
        // Destroyed at the end of this block without being dismissed, so it has to clear the
        // root's pointer to it by itself.
        ViewController transient;
        root.presentViewController(&transient, false, nullptr);
    }
    EXPECT_EQ(nullptr, root.getPresentedViewController());
}

/// An application delegate that allows only some orientations.
class NarrowDelegate : public ApplicationDelegate
{
public:
    bool didFinishLaunching(Application&, const UserInfo&) override { return true; }
    unsigned supportedInterfaceOrientationsForWindow(Application&, Window*) override { return mask; }
    // Read anew at each call, so the test can change what the application allows from one case to
    // the next.
    unsigned mask = kAllOrientations;
};

class LandscapeController : public ViewController
{
public:
    unsigned supportedInterfaceOrientations() override { return kInterfaceOrientationMaskLandscape; }
};

TEST(ViewControllerTest, TheApplicationNarrowsTheOrientationsOfTheRootController)
{
    Application& app = Application::sharedApplication();
    // No delegate has been launched at this point, and without one every orientation is allowed.
    EXPECT_EQ(ApplicationDelegate::kAllOrientations, app.supportedInterfaceOrientationsForWindow(nullptr));
    NarrowDelegate delegate;
    ASSERT_TRUE(app.launch(&delegate));
    Window window(Rect{0, 0, 960, 640});
    LandscapeController landscape;

    // The result comes from what both masks share, with one bit per orientation at 1u <<
    // orientation. All orientations and landscape share both landscape bits, and right is taken;
    // with the landscape left bit alone, left is taken.
    struct Case
    {
        unsigned applicationMask;
        int orientation;
    } cases[] = {
        {ApplicationDelegate::kAllOrientations, kInterfaceOrientationLandscapeRight},
        {1u << kInterfaceOrientationLandscapeLeft, kInterfaceOrientationLandscapeLeft},
        {kInterfaceOrientationMaskPortrait, kInterfaceOrientationPortrait},  // nothing shared: unchanged
    };
    for (const Case& c : cases) {
        // Every case starts from portrait. Without this the last case, which changes nothing,
        // would find the landscape left of the case before it.
        app.setStatusBarOrientation(kInterfaceOrientationPortrait);
        delegate.mask = c.applicationMask;
        // It is the same controller each time, but setting it is what makes the application work
        // out the orientation again with the new mask.
        window.setRootViewController(&landscape);
        EXPECT_EQ(c.orientation, app.getStatusBarOrientation()) << c.applicationMask;
    }
    // The controller is declared after the window and so is destroyed before it; the window lets
    // go of it here. The application is shared by the whole process, so it is reset before the
    // delegate on this stack goes away.
    window.setRootViewController(nullptr);
    app.reset();
}

} // namespace
