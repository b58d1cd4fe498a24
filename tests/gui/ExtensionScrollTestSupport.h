#pragma once
// Helpers of the extension scroll and table view tests: a delegate that logs
// what it hears, a native data source of fixed-height rows that counts the
// cells it creates and reuses, and a frame stepper for the scheduler.

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/gui/KTTableView.h"
#include "kite/gui/KTTableViewCell.h"

#include "gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite::test {

/// Logs every delegate call as "scroll", "zoom", "stop", "touched N",
/// "highlight N", "unhighlight N", "recycle N" (N: the cell's index).
class LoggingTableDelegate : public extension::KTTableViewDelegate
{
public:
    void scrollViewDidScroll(extension::KTScrollView*) override { lines.push_back("scroll"); }
    void scrollViewDidZoom(extension::KTScrollView*) override { lines.push_back("zoom"); }
    void scrollViewDidStop(extension::KTScrollView*) override { lines.push_back("stop"); }
    void tableCellTouched(extension::KTTableView*, extension::KTTableViewCell* c) override { add("touched", c); }
    void tableCellHighlight(extension::KTTableView*, extension::KTTableViewCell* c) override { add("highlight", c); }
    void tableCellUnhighlight(extension::KTTableView*, extension::KTTableViewCell* c) override
    {
        add("unhighlight", c);
    }
    void tableCellWillRecycle(extension::KTTableView*, extension::KTTableViewCell* c) override { add("recycle", c); }

    size_t count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const auto& line : lines)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;

private:
    void add(const char* what, extension::KTTableViewCell* cell)
    {
        lines.push_back(std::string(what) + " " + std::to_string(cell->getIdx()));
    }
};

/// rows rows of `height` (width when the table is horizontal: both are
/// `height`); reuses queued cells when `reuse` is set.
class RowSource : public extension::KTTableViewDataSource
{
public:
    RowSource(unsigned int rows, float height, bool reuse = true) : rows(rows), height(height), reuse(reuse) {}

    KTSize tableCellSizeForIndex(extension::KTTableView*, unsigned int) override { return KTSize(height, height); }
    extension::KTTableViewCell* tableCellAtIndex(extension::KTTableView* table, unsigned int idx) override
    {
        asked.push_back(idx);
        if (idx == missingRow)
            return nullptr;
        extension::KTTableViewCell* cell = reuse ? table->dequeueCell() : nullptr;
        if (cell != nullptr) {
            ++reused;
            return cell;
        }
        ++created;
        cell = new extension::KTTableViewCell();
        cell->autorelease();
        return cell;
    }
    unsigned int numberOfCellsInTableView(extension::KTTableView*) override { return rows; }

    unsigned int rows;
    float height;
    bool reuse;
    /// A row for which no cell is given.
    unsigned int missingRow = KT_INVALID_INDEX;
    std::vector<unsigned int> asked;
    int created = 0;
    int reused = 0;
};

inline ::testing::AssertionResult samePoint(const KTPoint& actual, const KTPoint& expected)
{
    if (actual.equals(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x
                                         << ", " << expected.y << ")";
}

inline ::testing::AssertionResult sameSize(const KTSize& actual, const KTSize& expected)
{
    if (actual.equals(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.width << " x " << actual.height << " is not " << expected.width
                                         << " x " << expected.height;
}

/// Runs the director's scheduler for `seconds` in steps of `step`.
inline void stepScheduler(float seconds, float step = 1.0f / 60)
{
    for (float t = 0; t < seconds - 1e-4f; t += step)
        KTDirector::sharedDirector()->getScheduler()->update(step);
}

} // namespace kite::test
