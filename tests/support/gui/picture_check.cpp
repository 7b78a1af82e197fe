// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/gui/picture_check.h"

#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/png_writer.h"
#include "gui/views/action_button.h"
#include "gui/views/control.h"
#include "gui/views/frame.h"
#include "gui/views/knob.h"
#include "gui/views/labels.h"
#include "gui/views/option_menu.h"
#include "gui/views/param_display.h"
#include "gui/views/scroll_view.h"
#include "gui/views/text_edit.h"
#include "gui/views/view_container.h"
#include "gui/window/iframe.h"
#include "gui/window/offscreen_frame.h"
#include "tests/support/gui/view_test_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <unistd.h>

namespace testing_support {

namespace {

using Tovik::CRect;
using Tovik::CView;

// zlib's fastest level.
constexpr int kPictureCompression = 1;
// Letters may touch their box's edge by this much (anti-aliased fringes).
constexpr double kEdgeTolerance = 1.0;
// How far from a control its caption may lie, sideways and up or down.
constexpr double kCaptionReachX = 30.0;
constexpr double kCaptionReachY = 14.0;
// Knobs, switches and buttons are no larger than this either way.
constexpr double kSmallControl = 64.0;
// The largest gap between two controls of one column.
constexpr double kColumnGap = 14.0;

// A variable that is set but empty counts as not set, so the folder compiled in is used and the
// path below does not start at the root directory.
std::string pictureFolder() {
    if (const char* folder = std::getenv("CORVANE_PICTURE_DIR"); folder != nullptr && *folder)
        return folder;
    return CORVANE_PICTURE_FOLDER;
}

// Position first, then size: a rectangle from 10,20 to 74,60 reads "(10,20 64x40)". The numbers
// are those of the rectangle passed in, so callers pass frame coordinates to make faults
// comparable.
std::string describe(const CRect& r) {
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << " " << r.getWidth() << "x" << r.getHeight() << ")";
    return out.str();
}

std::string describe(const ShownText& t) {
    return "\"" + t.text + "\" of " + t.view->getClassName() + " " + describe(t.box);
}

// A menu is told apart by its current item as well, since a page may hold several menus of one
// class. Without an item, or with an item that has no title, the class name and the rectangle have
// to do.
std::string describeControl(const CView& view) {
    std::string text;
    if (const auto* menu = dynamic_cast<const Tovik::COptionMenu*>(&view))
        if (const Tovik::CMenuItem* item = menu->getCurrentItem(); item != nullptr && item->getTitle() != nullptr)
            text = std::string(" showing \"") + item->getTitle() + "\"";
    return std::string(view.getClassName()) + text + " " + describe(frameRect(view));
}

// The text a display-family view draws, or "" for one that computes it while drawing.
std::string displayedText(const CView& view) {
    // The first cast that fits decides, so a view that is several of these types gives the text of
    // the earliest one tested. The pointer stays null for any other display, and for a menu with
    // no current item; both end as an empty string, which shownTexts leaves out.
    const char* text = nullptr;
    if (const auto* menu = dynamic_cast<const Tovik::COptionMenu*>(&view)) {
        if (const Tovik::CMenuItem* item = menu->getCurrentItem())
            text = item->getTitle();
    } else if (const auto* edit = dynamic_cast<const Tovik::CTextEdit*>(&view)) {
        text = edit->getText();
    } else if (const auto* label = dynamic_cast<const Tovik::CTextLabel*>(&view)) {
        text = label->getText();
    } else if (const auto* display = dynamic_cast<const Tovik::Tovik_ParamDisplay*>(&view)) {
        text = display->getText();
    }
    return text != nullptr ? text : "";
}

// Either flag alone is enough: such a display may still hold a text, but as nobody sees it,
// shownTexts must not measure it.
bool drawsNoText(const Tovik::CParamDisplay& display) {
    return (display.getStyle() & (Tovik::CParamDisplay::kNoTextStyle | Tovik::CParamDisplay::kNoDrawStyle)) != 0;
}

// What a view may draw into: the part of the window its containers show (views wholly outside
// it are scrolled or moved out of sight), and the room its text has, which a scrolling
// container does not narrow (a tile half scrolled away cuts no word).
struct Area {
    // The defaults are wide enough to narrow nothing. Take a panel 0 to 200 across holding a
    // scrolling container 0 to 100 and in it a tile 80 to 120: inside the tile, shown ends at 100
    // but room still reaches 120, so a word there is not reported as cut.
    CRect shown{-1e9, -1e9, 1e9, 1e9};
    CRect room{-1e9, -1e9, 1e9, 1e9};
};

// Visits the visible views under the container, leaving out those its containers keep wholly out
// of sight unless every visible view is asked for (a view pushed out of its panel is one).
template <class Visit>
void walkVisible(Tovik::CViewContainer& container, const Area& area, const Visit& visit, bool unseenToo = false) {
    // The container itself is not visited, only what lies in it, each view before its own
    // children. A hidden container takes its whole subtree with it, because the recursion is
    // skipped too.
    for (int i = 0; i < container.getNbViews(); ++i) {
        CView* view = container.getView(i);
        if (view == nullptr || !view->isVisible())
            continue;
        const CRect r = frameRect(*view);
        // Rectangles that merely touch at an edge share no pixel, so such a view counts as out of
        // sight, and its children are not looked at either.
        if (!unseenToo && (r.right <= area.shown.left || r.left >= area.shown.right || r.bottom <= area.shown.top ||
                           r.top >= area.shown.bottom))
            continue;
        // The view gets the area its containers leave it, not yet narrowed by its own rectangle;
        // that narrowing holds only for its children.
        visit(*view, area);
        if (auto* inner = dynamic_cast<Tovik::CViewContainer*>(view)) {
            // A copy, so that narrowing for this container does not carry over to the siblings
            // visited after it.
            Area within = area;
            within.shown.bound(r);
            if (dynamic_cast<Tovik::CScrollContainer*>(view) == nullptr)
                within.room.bound(r);
            walkVisible(*inner, within, visit, unseenToo);
        }
    }
}

bool isLabel(const ShownText& t) {
    return dynamic_cast<const Tovik::CTextLabel*>(t.view) != nullptr;
}

// These are the controls that need a caption beside them to be understood; the caption checks
// below share this one choice, so a type added here is judged by all of them.
bool isCaptionable(const CView& view) {
    return dynamic_cast<const Tovik::CKnob*>(&view) != nullptr ||
           dynamic_cast<const Tovik::COptionMenu*>(&view) != nullptr;
}

// The comparisons are strict: 0 to 10 and 10 to 20 do not meet. A rectangle of no width lying
// strictly inside another does meet it, which is why several callers drop empty rectangles before
// asking.
bool intersects(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

CPictureScope::CPictureScope() : m_previous(Tovik::CFrame::getPlatformFrameFactory()) {
    // Views read the clock when they are made and fade by the time since; a picture must not
    // depend on how far earlier tests of the program moved it.
    CTestClock::set(kPictureClockStart);
    // The factory in place before was saved by the initializer list, ahead of this line, so the
    // destructor can put it back. Scopes that nest must end in reverse order, or the outer factory
    // is lost.
    Tovik::CFrame::setPlatformFrameFactory(&Tovik::IFrame::create);
}

CPictureScope::~CPictureScope() {
    Tovik::CFrame::setPlatformFrameFactory(m_previous);
}

// A view's own size is relative to its parent, so two views of different containers cannot be
// compared by it. The rectangle is converted in place to the frame's coordinates, in which the
// checks below compare views, texts, captions and lines.
CRect frameRect(const CView& view) {
    CRect r = view.getViewSize();
    CView::rectToAncestor(view.getFrame(), &view, r);
    return r;
}

// Returns the path of the finished picture, or an empty string if the frame has no offscreen
// window or the file could not be written or moved into place. An older picture of the same name
// is replaced.
std::string writeWindowPicture(Tovik::CFrame& frame, const std::string& name) {
    auto* window = dynamic_cast<Tovik::COffscreenFrame*>(frame.getPlatformFrame());
    if (window == nullptr)
        return "";
    frame.draw(nullptr);
    window->paint();
    const Tovik::CScreenImage& screen = window->screen();
    // The window's alpha is whatever the views left; a picture for people is opaque.
    std::vector<std::uint8_t> pixels(screen.data(), screen.data() + std::size_t(screen.width()) * screen.height() * 4);
    // Four bytes a pixel with alpha last, so the loop touches bytes 3, 7, 11 and so on. It works
    // on the copy; the window's own pixels keep their alpha for later checks.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    // This holds a pointer into the vector and no pixels of its own, so the vector must stay alive
    // and unchanged until the file is written. The last value is the length of a row in bytes.
    const Tovik::BgraPixels image{pixels.data(), std::uint32_t(screen.width()), std::uint32_t(screen.height()),
                                  std::ptrdiff_t(screen.width()) * 4};
    const std::string folder = pictureFolder();
    // A folder that exists already is no error. One that cannot be made is not reported here; it
    // shows when the file in it is written.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = folder + "/" + name + ".png";
    // Several test programs may draw the same window at once; each picture lands whole.
    const std::string part = path + ".part-" + std::to_string(::getpid());
    // The fastest compression: every test of a page writes its picture again, and a larger file
    // of the same pixels serves a person looking at it as well.
    if (!Tovik::writeBgraPng(part, image, kPictureCompression))
        return "";
    // The partial file lies in the same folder, so the move is a rename within one file system,
    // and a reader sees either the old picture or the new one. The call clears the error code on
    // success, so the test after it sees only this call's outcome, not that of creating the
    // folder.
    std::filesystem::rename(part, path, ignored);
    if (ignored) {
        std::filesystem::remove(part, ignored);
        return "";
    }
    return path;
}

// Collects each visible text with its view's box, the room its containers leave and an estimate of
// where the letters lie (ink). Nothing is drawn: the context only measures. The result keeps
// pointers to the views, so it is good only while they live, and it must be collected again after
// a layout or text change.
std::vector<ShownText> shownTexts(Tovik::CFrame& frame, Tovik::CViewContainer& root) {
    std::vector<ShownText> texts;
    Tovik::CDrawContext measure(frame.getFrameCanvas(), frame.getOffscreen());
    walkVisible(root, Area{frameRect(root), frameRect(root)}, [&](CView& view, const Area& area) {
        const auto* display = dynamic_cast<const Tovik::CParamDisplay*>(&view);
        if (display == nullptr || drawsNoText(*display))
            return;
        const std::string text = displayedText(view);
        if (text.empty())
            return;
        double size = display->getFontSize();
        if (display->getFont() != nullptr) {
            // A display with a font may shrink its text to fit, so the size is asked for rather
            // than taken from the display. This branch sets no font on the measuring context
            // itself: the width below is measured with the one the context has after this call.
            size = display->fittedFontSize(&measure, text.c_str());
        } else {
            // Without a font of its own the text is measured in the default one, at the display's
            // plain size and with no fitting.
            int style = display->getFontStyle();
            measure.setFont(Tovik::defaultFontDesc(), size, style);
        }
        const double width = measure.getStringWidth(text.c_str());
        ShownText shown{&view, text, frameRect(view), {}, area.room, size};
        const CRect& b = shown.box;
        // Left-aligned unless told otherwise. A box from 100 to 160 with a centred text 40 wide
        // gives ink from 110 to 150; a text 80 wide gives 90 to 170. The ink is not cut to the
        // box, since that overhang is what clippedTexts looks for.
        double left = b.left;
        if (display->getHoriAlign() == Tovik::CDrawContext::kCenterText)
            left = b.left + (b.getWidth() - width) * 0.5;
        else if (display->getHoriAlign() == Tovik::CDrawContext::kRightText)
            left = b.right - width;
        const double middle = b.top + b.getHeight() * 0.5;
        // The height is taken from the font size about the box's middle: a box from 20 to 36 with
        // size 12 gives ink from 22 to 34. It is an estimate, not the outline of the glyphs.
        shown.ink = CRect(left, middle - size * 0.5, left + width, middle + size * 0.5);
        texts.push_back(shown);
    });
    return texts;
}

std::vector<std::string> clippedTexts(const std::vector<ShownText>& texts) {
    std::vector<std::string> faults;
    for (const ShownText& t : texts) {
        // The letters need to fit both their own box and what the containers around it leave, so
        // the smaller of the two is the room. Bounds from a scrolling container are not in it.
        CRect room = t.box;
        room.bound(t.room);
        // With the tolerance of 1, ink ending at 110.8 in a room ending at 110 passes and ink
        // ending at 111.5 is a fault. A text too large both ways is reported once, by its width.
        const bool wide = t.ink.left < room.left - kEdgeTolerance || t.ink.right > room.right + kEdgeTolerance;
        const bool tall = t.ink.top < room.top - kEdgeTolerance || t.ink.bottom > room.bottom + kEdgeTolerance;
        if (wide || tall)
            faults.push_back(describe(t) + (wide ? " needs width " : " needs height ") +
                             std::to_string(int(wide ? t.ink.getWidth() : t.ink.getHeight())) + " in " +
                             describe(room));
    }
    return faults;
}

// Compares the letters, not the boxes: labels are often wider than their words, and two boxes may
// overlap while their letters stay apart. Starting the inner loop at i + 1 names a pair once and
// keeps a text from being compared with itself.
std::vector<std::string> overlappingTexts(const std::vector<ShownText>& texts) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (intersects(texts[i].ink, texts[j].ink))
                faults.push_back(describe(texts[i]) + " over " + describe(texts[j]));
    return faults;
}

double textWidth(Tovik::CFrame& frame, const std::string& text, Tovik::CFontDesc* font, double size, int style) {
    Tovik::CDrawContext measure(frame.getFrameCanvas(), frame.getOffscreen());
    measure.setFont(font, size, style);
    return measure.getStringWidth(text.c_str());
}

namespace {

// The views the predicate judges by their rectangles, and the letters of every text, that lie
// over one of the captions.
template <class Judged>
std::vector<std::string> overCaptions(Tovik::CViewContainer& root, const std::vector<ShownText>& texts,
                                      const std::vector<ExtraCaption>& captions, const Judged& judged) {
    // Views are judged by their whole rectangle and texts by their letters, in two passes, so a
    // view that passes the predicate and also shows a text may be named in both. Caption
    // rectangles must be in frame coordinates, as the others are.
    std::vector<std::string> faults;
    walkVisible(root, Area{frameRect(root), frameRect(root)}, [&](CView& view, const Area&) {
        if (!judged(view))
            return;
        for (const ExtraCaption& c : captions)
            if (intersects(frameRect(view), c.rect))
                faults.push_back(describeControl(view) + " over the caption \"" + c.text + "\"");
    });
    for (const ShownText& t : texts)
        for (const ExtraCaption& c : captions)
            if (intersects(t.ink, c.rect))
                faults.push_back(describe(t) + " over the caption \"" + c.text + "\"");
    return faults;
}

} // namespace

std::vector<std::string> viewsOverCaptions(Tovik::CViewContainer& root, const std::vector<ShownText>& texts,
                                           const std::vector<ExtraCaption>& captions) {
    // Text views are judged by their letters; large views (displays, lists) are open around what
    // they draw.
    return overCaptions(root, texts, captions, [](const CView& view) {
        // The size limit is inclusive: a control of 64 by 64 is judged, one of 65 by 20 is not, as
        // a single side over the limit is enough to leave it out.
        const CRect r = frameRect(view);
        return dynamic_cast<const Tovik::CControl*>(&view) != nullptr &&
               dynamic_cast<const Tovik::CParamDisplay*>(&view) == nullptr && r.getWidth() <= kSmallControl &&
               r.getHeight() <= kSmallControl;
    });
}

std::vector<std::string> anyViewOverCaptions(Tovik::CViewContainer& root, const std::vector<ShownText>& texts,
                                             const std::vector<ExtraCaption>& captions) {
    // A field or menu can be clicked over all of its box, a slider or display draws over all of
    // it; only a label is no more than its letters. Containers are judged by their views.
    return overCaptions(root, texts, captions, [](const CView& view) {
        return dynamic_cast<const Tovik::CViewContainer*>(&view) == nullptr &&
               dynamic_cast<const Tovik::CTextLabel*>(&view) == nullptr;
    });
}

// The walk starts with an unbounded area and asks for unseen views too. With the usual start, a
// view pushed wholly out of the root would be skipped as out of sight, and the worst case of this
// fault would go unreported.
std::vector<std::string> viewsOutside(Tovik::CViewContainer& root, const CRect& panel) {
    std::vector<std::string> faults;
    walkVisible(
        root, Area{},
        [&](CView& view, const Area&) {
            const CRect r = frameRect(view);
            // An empty rectangle draws nothing wherever it lies.
            if (r.getWidth() <= 0 || r.getHeight() <= 0)
                return;
            // No tolerance here: a view may share the panel's edge, but a fraction of a pixel past
            // it counts.
            if (r.left < panel.left || r.top < panel.top || r.right > panel.right || r.bottom > panel.bottom)
                faults.push_back(describeControl(view) + " leaves the panel " + describe(panel));
        },
        true);
    return faults;
}

// Each line straddles its edge: a box from 10,20 to 110,70 with thickness 2 has its top line from
// 10,19 to 110,21. Horizontal lines come out wider than tall, provided the box is wider than the
// line is thick, and captionsCutFromTheirControls tells them from vertical ones by that.
std::vector<DrawnLine> edgesOf(const std::string& name, const CRect& box, double thickness) {
    const double half = thickness * 0.5;
    return {
        {name + " top", CRect(box.left, box.top - half, box.right, box.top + half)},
        {name + " bottom", CRect(box.left, box.bottom - half, box.right, box.bottom + half)},
        {name + " left", CRect(box.left - half, box.top, box.left + half, box.bottom)},
        {name + " right", CRect(box.right - half, box.top, box.right + half, box.bottom)},
    };
}

// Works in two stages. The view's rectangle is held against each line first, which costs no
// drawing; only a view whose rectangle crosses one has its real ink found, by redrawing the window
// with and without it.
std::vector<std::string> viewsAcrossLines(Tovik::CFrame& frame, Tovik::CViewContainer& root,
                                          const std::vector<DrawnLine>& lines) {
    std::vector<std::string> faults;
    walkVisible(root, Area{frameRect(root), frameRect(root)}, [&](CView& view, const Area& area) {
        // A container is judged by what it holds.
        if (dynamic_cast<const Tovik::CViewContainer*>(&view) != nullptr)
            return;
        CRect r = frameRect(view);
        // Only what its containers show of it is seen.
        r.bound(area.shown);
        // Cutting to the shown area can leave nothing, and nothing cannot cross a line.
        if (r.getWidth() <= 0 || r.getHeight() <= 0)
            return;
        // A view over the whole line (a layer over the page) hides it rather than crossing it.
        const auto covers = [&](const CRect& line) {
            return r.left <= line.left && r.right >= line.right && r.top <= line.top && r.bottom >= line.bottom;
        };
        // The drawn area is shrunk by the tolerance on each side: 10 to 20 becomes 11 to 19, so a
        // view that meets a line from 19 to 21 only with its last pixel does not cross it. Whether
        // the line is covered is decided by the view's rectangle, even when its ink is passed in
        // here.
        const auto crosses = [&](const CRect& drawn, const CRect& line) {
            const CRect inner(drawn.left + kEdgeTolerance, drawn.top + kEdgeTolerance, drawn.right - kEdgeTolerance,
                              drawn.bottom - kEdgeTolerance);
            return intersects(inner, line) && !covers(line);
        };
        CRect ink;
        bool inkKnown = false;
        for (const DrawnLine& line : lines) {
            if (!crosses(r, line.rect))
                continue;
            // What the view leaves clear of its rectangle (the margins of its picture) is not seen.
            if (!inkKnown) {
                // Found at most once per view, at the first line its rectangle crosses, as it
                // takes two redraws. The ink is cut to the shown part again because inkBounds
                // starts from the view's full rectangle.
                ink = inkBounds(frame, view);
                ink.bound(r);
                inkKnown = true;
            }
            if (!ink.isEmpty() && crosses(ink, line.rect))
                faults.push_back(describeControl(view) + " crosses the " + line.name);
        }
    });
    return faults;
}

namespace {

// The window's pixels as its last drawing left them, row by row.
struct Snapshot {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    // Row by row: in a window 100 wide, the pixel at 5,2 is entry 205. There is no range check, so
    // callers keep x and y inside the window.
    const Rgba& at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The loops fill the pixels in the order that at() counts on, rows outside and columns inside.
// Nothing is redrawn here: the result is whatever the last drawing left.
Snapshot snapshot(Tovik::CFrame& frame) {
    Snapshot shot;
    const CRect size = frame.getViewSize();
    shot.width = int(size.getWidth());
    shot.height = int(size.getHeight());
    shot.pixels.reserve(std::size_t(shot.width) * std::size_t(shot.height));
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(framePixel(frame, x, y));
    return shot;
}

// Marking the frame dirty first makes the draw cover the whole window instead of just the parts
// that were marked. staleAfterRedraw depends on that difference.
Snapshot drawnWhole(Tovik::CFrame& frame) {
    frame.setDirty(true);
    frame.draw(nullptr);
    return snapshot(frame);
}

// Colours a person tells apart; anti-aliased fringes, gradients and a fade's next step differ by
// less.
constexpr int kColourStep = 16;
// Each channel is held against the step by itself and alpha is ignored. A difference of 16 still
// counts as the same colour and 17 does not, so 16 on all three channels at once is no difference.
bool differs(const Rgba& a, const Rgba& b) {
    return std::abs(a.r - b.r) > kColourStep || std::abs(a.g - b.g) > kColourStep || std::abs(a.b - b.b) > kColourStep;
}

// The bounds of the pixels where two drawings differ (within an area), or an empty rectangle.
CRect differingBounds(const Snapshot& a, const Snapshot& b, CRect area = CRect(-1e9, -1e9, 1e9, 1e9)) {
    // Cutting to the window keeps the indices valid for the first snapshot; the second is read at
    // the same places, so both must be of the same window at the same size.
    area.bound(CRect(0, 0, a.width, a.height));
    // The bounds start inside out, so the first differing pixel sets all four, and a right edge
    // still below zero at the end means there was none.
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = int(area.top); y < int(area.bottom); ++y)
        for (int x = int(area.left); x < int(area.right); ++x)
            if (differs(a.at(x, y), b.at(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The far edges lie one past the last pixel: differences in columns 3 to 7 give a rectangle
    // from 3 to 8, whose width is the 5 columns.
    return right < 0 ? CRect() : CRect(left, top, right + 1, bottom + 1);
}

// The window's pixels over a rectangle (inside the window), as a redraw of only it leaves them.
std::vector<Rgba> redrawnPixels(Tovik::CFrame& frame, const CRect& r) {
    // Only the given rectangle is drawn again, with the views as they are now, so callers change a
    // view first and then call this. The context is released before the pixels are read. Some
    // callers want just the redraw, to bring the window up to date, and drop the result.
    if (Tovik::CDrawContext* context = frame.createDrawContext()) {
        frame.drawRect(context, r);
        context->release();
    }
    std::vector<Rgba> pixels;
    for (int y = int(r.top); y < int(r.bottom); ++y)
        for (int x = int(r.left); x < int(r.right); ++x)
            pixels.push_back(framePixel(frame, x, y));
    return pixels;
}

} // namespace

CRect inkBounds(Tovik::CFrame& frame, CView& view) {
    return inkBoundsWithin(frame, view, frameRect(view));
}

// Finds what a view really draws by comparing the area without it and with it. Drawing too close
// in colour to what lies under it does not count, nor does drawing outside the area. Returns an
// empty rectangle if nothing differs or the area lies outside the window.
CRect inkBoundsWithin(Tovik::CFrame& frame, CView& view, const CRect& area) {
    CRect r = area;
    r.bound(frame.getViewSize());
    // Rounded outwards, so that pixels the view covers only in part are compared too: 10.4 to 20.2
    // becomes 10 to 21.
    r = CRect(std::floor(r.left), std::floor(r.top), std::ceil(r.right), std::ceil(r.bottom));
    if (r.isEmpty())
        return CRect();
    const bool visible = view.isVisible();
    // Hidden first and shown second: for a view that was visible, the last redraw then leaves the
    // window with the view in it, as it was. The view's own setting is put back afterwards, as it
    // may have been hidden.
    view.setVisible(false);
    const std::vector<Rgba> under = redrawnPixels(frame, r);
    view.setVisible(true);
    const std::vector<Rgba> drawn = redrawnPixels(frame, r);
    view.setVisible(visible);
    const int width = int(r.getWidth());
    int left = width, top = int(r.getHeight()), right = -1, bottom = -1;
    for (std::size_t i = 0; i < under.size() && i < drawn.size(); ++i)
        if (differs(under[i], drawn[i])) {
            // The pixels are one run of rows as wide as the area: with a width of 40, entry 85 is
            // column 5 of row 2.
            const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (right < 0)
        return CRect();
    // Back from places in the area to frame coordinates, with the far edges one past the last
    // pixel: columns 5 to 12 of an area starting at 100 give 105 to 113.
    return CRect(r.left + left, r.top + top, r.left + right + 1, r.top + bottom + 1);
}

namespace {
// A text's letters' box, whole pixels inside the window, less the anti-aliased fringe it may
// share with a neighbour.
CRect lettersOf(Tovik::CFrame& frame, const ShownText& t) {
    // Rounded inwards, the opposite of inkBoundsWithin, so that only pixels surely among the
    // letters are judged: ink from 10.2 to 50.7 becomes 12 to 49. The room and the window can have
    // fractional edges, so the result is rounded inwards once more after cutting to them.
    CRect letters(std::ceil(t.ink.left + kEdgeTolerance), std::ceil(t.ink.top + kEdgeTolerance),
                  std::floor(t.ink.right - kEdgeTolerance), std::floor(t.ink.bottom - kEdgeTolerance));
    letters.bound(t.room);
    letters.bound(frame.getViewSize());
    return CRect(std::ceil(letters.left), std::ceil(letters.top), std::floor(letters.right),
                 std::floor(letters.bottom));
}
} // namespace

// Compares the letters' place without the view and with the view but without its text. A
// difference there is drawn by the view itself, such as a frame or a mark running through its
// words. The callback must hide and show the text alone and leave the rest of the view's drawing
// as it is.
std::vector<std::string> ownDrawingOverTexts(Tovik::CFrame& frame, CView& view, const std::vector<ShownText>& texts,
                                             const std::function<void(bool)>& showTexts) {
    std::vector<std::string> faults;
    const bool visible = view.isVisible();
    for (const ShownText& t : texts) {
        const CRect letters = lettersOf(frame, t);
        // The list may hold the texts of a whole page; only those of this view are judged, and one
        // whose letters shrink to nothing has no pixels to compare.
        if (t.view != &view || letters.isEmpty())
            continue;
        view.setVisible(false);
        const std::vector<Rgba> without = redrawnPixels(frame, letters);
        view.setVisible(true);
        showTexts(false);
        const std::vector<Rgba> textless = redrawnPixels(frame, letters);
        showTexts(true);
        view.setVisible(visible);
        bool drawn = false;
        for (std::size_t i = 0; i < without.size() && i < textless.size() && !drawn; ++i)
            drawn = differs(without[i], textless[i]);
        if (drawn)
            faults.push_back(describe(t) + " lies under the rest of its view's drawing");
    }
    return faults;
}

std::vector<std::string> textsUnderViews(Tovik::CFrame& frame, Tovik::CViewContainer& root,
                                         const std::vector<ShownText>& texts,
                                         const std::function<bool(const ShownText&, const CView&)>& exempt) {
    // The views are collected before any is hidden, so the walk does not run while their
    // visibility is being switched. Containers are left out, as hiding one would hide everything
    // in it.
    std::vector<CView*> views;
    walkVisible(root, Area{frameRect(root), frameRect(root)}, [&](CView& view, const Area&) {
        if (dynamic_cast<const Tovik::CViewContainer*>(&view) == nullptr)
            views.push_back(&view);
    });
    std::vector<std::string> faults;
    for (const ShownText& t : texts) {
        const CRect letters = lettersOf(frame, t);
        if (letters.isEmpty())
            continue;
        for (CView* view : views) {
            // The cheap tests come before the two redraws below, which are needed for each text
            // and view that pass. The exemption is optional: an empty function exempts nothing.
            if (view == t.view || !intersects(frameRect(*view), letters) || (exempt && exempt(t, *view)))
                continue;
            const bool visible = view->isVisible();
            view->setVisible(false);
            // What the view adds or covers among the letters shows as a difference, whichever of
            // the two is drawn on top; that is why the fault says under or over.
            const std::vector<Rgba> without = redrawnPixels(frame, letters);
            view->setVisible(true);
            const std::vector<Rgba> with = redrawnPixels(frame, letters);
            view->setVisible(visible);
            bool drawn = false;
            for (std::size_t i = 0; i < without.size() && i < with.size() && !drawn; ++i)
                drawn = differs(without[i], with[i]);
            if (drawn)
                faults.push_back(describe(t) + " lies under or over " + describeControl(*view));
        }
    }
    return faults;
}

// Judged by the picture, not by the type: a view whose drawing stays within the colour step of
// what lies behind it counts as drawing nothing too.
bool drawsNothing(Tovik::CFrame& frame, CView& view) {
    return inkBounds(frame, view).isEmpty();
}

std::vector<std::string> captionsOfUnseenControls(Tovik::CFrame& frame, Tovik::CViewContainer& root,
                                                  const std::vector<ShownText>& texts) {
    std::vector<CView*> controls;
    walkVisible(root, Area{frameRect(root), frameRect(root)}, [&](CView& view, const Area&) {
        if (isCaptionable(view))
            controls.push_back(&view);
    });
    std::vector<std::pair<const CView*, bool>> unseen; // each control judged once
    // Captions close together reach the same controls, and each answer costs two redraws, so
    // answers are kept. A plain search will do for the few controls of a page.
    const auto isUnseen = [&](CView& control) {
        for (const auto& [view, answer] : unseen)
            if (view == &control)
                return answer;
        unseen.emplace_back(&control, drawsNothing(frame, control));
        return unseen.back().second;
    };
    std::vector<std::string> faults;
    for (const ShownText& t : captionTexts(texts)) {
        bool near = false, seen = false;
        for (CView* control : controls) {
            const CRect r = frameRect(*control);
            // The caption may lie on any side: a control from 100,100 to 140,140 reaches from
            // 70,86 to 170,154.
            const CRect reach(r.left - kCaptionReachX, r.top - kCaptionReachY, r.right + kCaptionReachX,
                              r.bottom + kCaptionReachY);
            if (!intersects(t.ink, reach))
                continue;
            near = true;
            // Once one control in reach is seen, the caption has something to name and the others
            // are not drawn for it.
            seen = seen || !isUnseen(*control);
        }
        // A label with no control in reach is a heading or a note rather than a caption, so it is
        // not a fault.
        if (near && !seen)
            faults.push_back(describe(t) + " names only controls that draw nothing");
    }
    return faults;
}

// For a view whose box is drawn by what lies behind it: the box is read from the window without
// the view, and the view's ink is then held against it. The view's own rectangle only gives the
// centre to start from.
std::vector<std::string> inkOutsideBox(Tovik::CFrame& frame, CView& view) {
    const bool visible = view.isVisible();
    view.setVisible(false);
    const Snapshot under = drawnWhole(frame);
    view.setVisible(true);
    const Snapshot drawn = drawnWhole(frame);
    view.setVisible(visible);
    const CRect r = frameRect(view);
    const int cx = int(r.getCenter().x), cy = int(r.getCenter().y);
    // With the centre outside the window there is no pixel to read the box's colour from, so
    // nothing can be judged.
    if (cx < 0 || cy < 0 || cx >= under.width || cy >= under.height)
        return {};
    // The box: from the centre out along its row and its column, as far as the colour holds.
    const Rgba fill = under.at(cx, cy);
    // The ends are the last pixels of the fill's colour, and the search stops at the window's
    // edge. If the colour holds from column 20 to 59, the box below runs from 19 to 61, which
    // takes in columns 19 to 60: the fill and one pixel of edge line on each side.
    int left = cx, right = cx, top = cy, bottom = cy;
    while (left > 0 && !differs(under.at(left - 1, cy), fill))
        --left;
    while (right + 1 < under.width && !differs(under.at(right + 1, cy), fill))
        ++right;
    while (top > 0 && !differs(under.at(cx, top - 1), fill))
        --top;
    while (bottom + 1 < under.height && !differs(under.at(cx, bottom + 1), fill))
        ++bottom;
    // The box's edge line, one pixel round it, belongs to it.
    const CRect box(left - 1, top - 1, right + 2, bottom + 2);
    // Only its container's area is judged: views elsewhere move on between two drawings.
    const CView* parent = view.getParentView();
    const CRect ink = differingBounds(under, drawn, parent != nullptr ? frameRect(*parent) : r);
    if (ink.isEmpty() ||
        (ink.left >= box.left && ink.top >= box.top && ink.right <= box.right && ink.bottom <= box.bottom))
        return {};
    return {describeControl(view) + " draws over " + describe(ink) + " outside its box " + describe(box)};
}

std::vector<std::string> drawnOverTheView(Tovik::CFrame& frame, CView& view, const CRect& area) {
    // Taken before the probe is painted, as the steps below draw straight over the window's
    // pixels.
    const Snapshot whole = drawnWhole(frame);
    // The view alone over a colour no picture of the editor uses: what the window shows there
    // beyond it differs from this, and so does anything of the colour showing through it.
    constexpr Tovik::CColor kProbe{255, 0, 255, 255};
    // This bypasses the frame: the area is filled with the probe colour and the view alone drawn
    // on it, so no neighbour can take part. The clip is set first so that neither the fill nor the
    // view reaches past the area.
    if (Tovik::CDrawContext* context = frame.createDrawContext()) {
        context->setClipRect(area);
        context->setFillColor(kProbe);
        context->drawRect(area, Tovik::CDrawContext::kDrawFilled);
        view.draw(context);
        context->release();
    }
    // Must be read before the window is drawn whole again, which wipes out the probe.
    const Snapshot alone = snapshot(frame);
    // The window as it was.
    drawnWhole(frame);
    const CRect ink = differingBounds(whole, alone, area);
    if (ink.isEmpty())
        return {};
    return {"over " + describe(ink) + " the window shows other than " + describeControl(view) +
            " draws there alone: another view draws over it, or something shows through it"};
}

std::vector<std::string> captionsCutFromTheirControls(Tovik::CViewContainer& root, const std::vector<ShownText>& texts,
                                                      const std::vector<DrawnLine>& lines) {
    std::vector<const CView*> controls;
    walkVisible(root, Area{frameRect(root), frameRect(root)}, [&](CView& view, const Area&) {
        if (isCaptionable(view))
            controls.push_back(&view);
    });
    std::vector<std::string> faults;
    for (const ShownText& t : captionTexts(texts)) {
        // Middles are compared rather than edges, so a line that touches the caption's letters or
        // the control's upper half still counts as lying between the two.
        const double captionMiddle = (t.ink.top + t.ink.bottom) / 2;
        for (const CView* control : controls) {
            const CRect r = frameRect(*control);
            // The control it names: right under it and overlapping it sideways.
            if (r.top < t.ink.top || r.top - t.ink.bottom > kCaptionReachY || r.right <= t.ink.left ||
                r.left >= t.ink.right)
                continue;
            const double controlMiddle = (r.top + r.bottom) / 2;
            for (const DrawnLine& line : lines) {
                const double y = (line.rect.top + line.rect.bottom) / 2;
                // Only a horizontal line that passes both the caption and the control sideways can
                // part them; a line elsewhere at the same height does not.
                const bool across = line.rect.getWidth() > line.rect.getHeight() && line.rect.left < t.ink.right &&
                                    line.rect.right > t.ink.left && line.rect.left < r.right &&
                                    line.rect.right > r.left;
                // With a caption from 100 to 112 (middle 106) over a control from 118 to 158
                // (middle 138), a line at 115 is a fault, while a line at 104, above the caption's
                // middle, is not.
                if (across && y > captionMiddle && y < controlMiddle)
                    faults.push_back(describe(t) + " is cut from " + describeControl(*control) + " by the " +
                                     line.name);
            }
        }
    }
    return faults;
}

std::vector<std::string> knobsShowingTwoPictures(Tovik::CFrame& frame, Tovik::CViewContainer& root) {
    std::vector<std::string> faults;
    walkVisible(root, Area{frameRect(root), frameRect(root)}, [&](CView& view, const Area&) {
        // A cast across to the interface of controls whose picture is one of a strip; other views
        // give null. A strip without an image height has nothing to compare with and is left out.
        auto* knob = dynamic_cast<Tovik::IMultiBitmapControl*>(&view);
        if (knob == nullptr || knob->getHeightOfOneImage() <= 0.0)
            return;
        const CRect ink = inkBounds(frame, view);
        // Only the height is judged: with images 40 high, ink 41 high passes and ink 42 high shows
        // part of a second one.
        if (ink.getHeight() > knob->getHeightOfOneImage() + kEdgeTolerance)
            faults.push_back(describeControl(view) + " draws " + describe(ink) + ", more than one picture of " +
                             std::to_string(int(knob->getHeightOfOneImage())) + " of its strip");
    });
    return faults;
}

// With the text hidden, its box should be one even colour. The first pixel stands for that colour,
// so if the stray drawing lies on that very corner, the count is of the pixels around it instead;
// either way it is not zero.
std::vector<std::string> drawingUnderLetters(Tovik::CFrame& frame, const std::string& text, const CRect& box,
                                             const std::function<void(bool)>& showText) {
    const CRect r(std::floor(box.left), std::floor(box.top), std::ceil(box.right), std::ceil(box.bottom));
    showText(false);
    const std::vector<Rgba> ground = redrawnPixels(frame, r);
    showText(true);
    // Done for the window alone: it brings the text back into the pixels, so the next check does
    // not start from a window without it.
    redrawnPixels(frame, r);
    // A box of no size gives no pixels, and the first one is read below.
    if (ground.empty())
        return {};
    const auto stray =
        std::count_if(ground.begin(), ground.end(), [&](const Rgba& p) { return differs(p, ground[0]); });
    if (stray == 0)
        return {};
    return {"\"" + text + "\" at " + describe(box) + ": " + std::to_string(stray) +
            " pixels of other drawing among its letters"};
}

// Draws the view in its own box and again in one taller by 8 above and below, then counts the
// pixels outside the real box that changed. Those are parts of letters that the real box cuts off.
std::vector<std::string> glyphsCutByTheirBox(Tovik::CFrame& frame, CView& view) {
    // More than any glyph of the label's font reaches past its line.
    constexpr double kGrow = 8.0;
    // Two coordinate systems: the first is relative to the parent and is what setViewSize takes,
    // the second is in the frame's coordinates and is what the pixels are compared by.
    const CRect box = view.getViewSize(), shown = frameRect(view);
    CRect area(std::floor(shown.left), std::floor(shown.top - kGrow), std::ceil(shown.right),
               std::ceil(shown.bottom + kGrow));
    area.bound(frame.getViewSize());
    const std::vector<Rgba> cut = redrawnPixels(frame, area);
    // Grown by the same amount at both ends, so the middle stays where it was and a text centred
    // on it does not move. Growing one end would shift the letters and make all of them differ.
    view.setViewSize(CRect(box.left, box.top - kGrow, box.right, box.bottom + kGrow), true);
    const std::vector<Rgba> whole = redrawnPixels(frame, area);
    view.setViewSize(box, true);
    // The box is back by now, but the window still shows the taller drawing until this redraw.
    redrawnPixels(frame, area);
    int outside = 0;
    // Counts in step with the pixels of the area, so it moves on for each pixel, also for those
    // inside the box that are not compared.
    std::size_t i = 0;
    for (int y = int(area.top); y < int(area.bottom); ++y)
        for (int x = int(area.left); x < int(area.right); ++x, ++i)
            if ((y < shown.top || y >= shown.bottom) && i < cut.size() && i < whole.size() && differs(cut[i], whole[i]))
                ++outside;
    if (outside == 0)
        return {};
    return {describeControl(view) + ": " + std::to_string(outside) + " pixels of its letters lie past its box " +
            describe(shown)};
}

// The first draw repaints only what was marked as changed, the second everything; where they
// differ, a view changed without marking its old or new place. Call it right after the change,
// before anything else draws the window whole and hides the fault.
std::vector<std::string> staleAfterRedraw(Tovik::CFrame& frame) {
    frame.draw(nullptr);
    const Snapshot marked = snapshot(frame);
    const Snapshot whole = drawnWhole(frame);
    const CRect stale = differingBounds(marked, whole);
    if (stale.isEmpty())
        return {};
    return {"drawing left behind over " + describe(stale)};
}

// A menu is both a control and the owner of a shown text, so a control is not held against its own
// words.
std::vector<std::string> textsOverControls(Tovik::CViewContainer& root, const std::vector<ShownText>& texts) {
    std::vector<const CView*> controls;
    walkVisible(root, Area{frameRect(root), frameRect(root)}, [&](CView& view, const Area&) {
        if (isCaptionable(view))
            controls.push_back(&view);
    });
    std::vector<std::string> faults;
    for (const ShownText& t : texts)
        for (const CView* control : controls)
            if (control != t.view && intersects(t.ink, frameRect(*control)))
                faults.push_back(describe(t) + " over " + describeControl(*control));
    return faults;
}

// Only labels name other things; the text of a menu, field or value display is content. The order
// of the list is kept.
std::vector<ShownText> captionTexts(const std::vector<ShownText>& texts) {
    std::vector<ShownText> labels;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(labels), isLabel);
    return labels;
}

// A button is explained by words in its picture (the callback's answer), by a caption in reach or
// by its hint, tried in that order; only one with none of these is a fault.
std::vector<std::string> unexplainedButtons(Tovik::CViewContainer& root, const std::vector<ShownText>& texts,
                                            const std::vector<ExtraCaption>& extra,
                                            const std::function<bool(const CView&)>& worded) {
    std::vector<CRect> captions;
    for (const ShownText& t : captionTexts(texts))
        captions.push_back(t.ink);
    for (const ExtraCaption& a : extra)
        captions.push_back(a.rect);
    std::vector<std::string> faults;
    walkVisible(root, Area{frameRect(root), frameRect(root)}, [&](CView& view, const Area&) {
        auto* button = dynamic_cast<Tovik::Tovik_ActionButton*>(&view);
        // A button that takes no clicks or has no picture of its own asks nothing of the user, so
        // it needs no explanation. The callback may be empty, and then no button counts as worded.
        if (button == nullptr || !button->getMouseEnabled() || view.getBackground() == nullptr ||
            (worded && worded(view)))
            return;
        const CRect r = frameRect(view);
        if (r.getWidth() <= 0 || r.getHeight() <= 0)
            return;
        const CRect reach(r.left - kCaptionReachX, r.top - kCaptionReachY, r.right + kCaptionReachX,
                          r.bottom + kCaptionReachY);
        if (std::any_of(captions.begin(), captions.end(), [&](const CRect& c) { return intersects(c, reach); }))
            return;
        // The hint is brought up to date before it is read, so the text judged fits the button's
        // present state.
        button->updateHintText();
        if (button->getHintText()[0] == 0)
            faults.push_back(describeControl(view) + " says nothing");
    });
    return faults;
}

std::vector<std::string> uncaptionedControls(Tovik::CFrame& frame, Tovik::CViewContainer& root,
                                             const std::vector<ShownText>& texts,
                                             const std::vector<ExtraCaption>& extra,
                                             const std::function<bool(const CView&)>& selfTitled) {
    std::vector<CRect> captions;
    for (const ShownText& t : captionTexts(texts))
        captions.push_back(t.ink);
    for (const ExtraCaption& a : extra)
        captions.push_back(a.rect);

    std::vector<CView*> controls;
    walkVisible(root, Area{frameRect(root), frameRect(root)}, [&](CView& view, const Area&) {
        if (isCaptionable(view))
            controls.push_back(&view);
    });
    // Top to bottom, so the head of a column is judged before the controls below it.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const CView* a, const CView* b) { return frameRect(*a).top < frameRect(*b).top; });
    // Filled while going down the page, so a name passes along a column one row at a time; a
    // control that fails is not added and heads nothing.
    std::vector<const CView*> named;
    std::vector<std::string> faults;
    for (CView* control : controls) {
        const CRect r = frameRect(*control);
        const CRect reach(r.left - kCaptionReachX, r.top - kCaptionReachY, r.right + kCaptionReachX,
                          r.bottom + kCaptionReachY);
        bool captioned =
            (selfTitled && selfTitled(*control)) ||
            std::any_of(captions.begin(), captions.end(), [&](const CRect& c) { return intersects(c, reach); });
        // A row of a list: the same kind of control just above it, named itself, heads its column.
        captioned = captioned || std::any_of(named.begin(), named.end(), [&](const CView* above) {
                        // With a named knob from 100 to 140, one from 150 to 190 in the same
                        // column is named through it (gap 10), and it names the next in turn; one
                        // starting at 210 is not (gap 20, more than 14). The test on the tops
                        // keeps neighbours in one row from naming each other.
                        const CRect a = frameRect(*above);
                        return std::string(above->getClassName()) == control->getClassName() && a.top < r.top &&
                               r.top - a.bottom <= kColumnGap && a.left < r.right && r.left < a.right;
                    });
        // The drawing test comes last because it redraws the window twice; a captioned control is
        // settled by rectangles alone.
        if (captioned)
            named.push_back(control);
        else if (!drawsNothing(frame, *control)) // an unseen click area has nothing to name
            faults.push_back(describeControl(*control));
    }
    return faults;
}

} // namespace testing_support
