// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/draw_context.h"
#include "gui/views/custom_control.h"
#include "gui/views/view_container.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

using namespace Tovik;

namespace {

// Supplies just the view and an empty parameter lookup, so convertPoint, getCustomControlType and
// drawHighlight run as ICustomControl provides them.
class CTestCustom : public ICustomControl {
public:
    explicit CTestCustom(CView* view) : m_view(view) {}
    Nubra::ParameterProperty* getParameterAt(const CPoint&) override { return nullptr; }
    CView* getView() override { return m_view; }

private:
    CView* m_view;
};

TEST(CustomControlTest, WithoutAViewPointsPassAndNothingIsDrawn) {
    testing_support::CHeadlessScope headless;
    auto* frame = new CFrame(CRect(0, 0, 40, 40), nullptr, nullptr);
    CTestCustom custom(nullptr);
    CPoint out;
    // With no view there is no origin to subtract, and the point comes back as it went in.
    EXPECT_EQ(custom.convertPoint(out, CPoint(12, 7)), CPoint(12, 7));
    EXPECT_EQ(custom.getCustomControlType(), ICustomControl::kSingleControl);
    CDrawContext* context = frame->createDrawContext();
    custom.drawHighlight(context);
    EXPECT_EQ(testing_support::countDiffering(*frame, 0, 0, 40, 40, {0, 0, 0, 0}), 0);
    // The context draws into the frame, so it is given back before the frame closes.
    context->release();
    testing_support::closeFrame(frame);
}

TEST(CustomControlTest, DefaultsConvertIntoTheViewAndHighlightItInRed) {
    testing_support::CHeadlessScope headless;
    auto* frame = new CFrame(CRect(0, 0, 40, 40), nullptr, nullptr);
    auto* page = new CViewContainer(CRect(10, 10, 40, 40), frame);
    frame->addView(page);
    auto* view = new CView(CRect(5, 5, 15, 15));
    page->addView(view);
    CTestCustom custom(view);
    CPoint out;
    // View coordinates are those of the parent. The page starts at (10, 10), so (20, 20) becomes
    // (10, 10); the view's own corner at (5, 5) is not taken off.
    EXPECT_EQ(custom.convertPoint(out, CPoint(20, 20)), CPoint(10, 10));
    CDrawContext* context = frame->createDrawContext();
    custom.drawHighlight(context);
    // The context was made by the frame and has no page offset, so the highlight lands on the
    // view's rectangle, (5, 5) to (15, 15), read as frame coordinates.
    EXPECT_EQ(testing_support::framePixel(*frame, 7, 7).r, 255);
    EXPECT_EQ(testing_support::countDiffering(*frame, 15, 15, 40, 40, {0, 0, 0, 0}), 0);
    context->release();
    testing_support::closeFrame(frame);
}

} // namespace
