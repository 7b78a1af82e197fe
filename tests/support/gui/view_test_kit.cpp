// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/gui/view_test_kit.h"

#include "framework/nubra/parameter_property.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/png_writer.h"
#include "gui/views/view_clock.h"
#include "gui/window/drag_container.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace testing_support {

namespace {
// Atomic because a test's other threads may make views too (they are only ever told on the
// interface thread, but a view reads the clock when it is made).
std::atomic<uint32_t> g_clock{0};
// Unowned pointer to the window makeOffscreen built last. The window's destructor does not reset
// it, so it may be used only while the frame that owns the window lives.
COffscreenPlatformFrame* g_lastWindow = nullptr;

uint32_t manualClock() {
    return g_clock.load(std::memory_order_relaxed);
}

// Installed before any test runs, for the whole program.
const bool g_testClockInstalled = (Tovik::setViewClock(&manualClock), true);

Tovik::IFrame* makeOffscreen(Tovik::IFrameEvents* frame, const Tovik::CRect& size, void*) {
    g_lastWindow = new COffscreenPlatformFrame(frame, size);
    return g_lastWindow;
}
} // namespace

namespace {
CScriptedTextEdit* g_openEdit = nullptr;
}

// The starting text is read from cb at once, so cb must not be null and its field must already
// hold that text.
CScriptedTextEdit::CScriptedTextEdit(Tovik::ITextEditCallback* cb) : callback(cb), text(cb->getText()) {
    g_openEdit = this;
}

CScriptedTextEdit::~CScriptedTextEdit() {
    // A newer edit may already have taken the slot: with A open, then B built, destroying A must
    // leave B registered.
    if (g_openEdit == this)
        g_openEdit = nullptr;
}

// Records the key before deciding, so keys also holds the ones it declines with -1. Return,
// Escape, Left and Right are answered with 1.
int CScriptedTextEdit::onKeyDown(const Tovik::CKeyCode& key) {
    keys.push_back(key.virt);
    switch (key.virt) {
    case Tovik::VKEY_RETURN:
    case Tovik::VKEY_ESCAPE:
    case Tovik::VKEY_LEFT:
    case Tovik::VKEY_RIGHT:
        return 1;
    default:
        return -1;
    }
}

void CScriptedTextEdit::type(const std::string& typed, bool commit) {
    // Set before the callback runs, so a getText() from inside textEditFinished sees the typed
    // text.
    text = typed;
    callback->textEditFinished(commit);
}

CScriptedTextEdit* CScriptedTextEdit::open() {
    return g_openEdit;
}

namespace {
// A pop-up that builds the menu as a window would and answers the window's next queued choice.
class CScriptedOptionMenu : public Tovik::IOSOptionMenu {
public:
    explicit CScriptedOptionMenu(COffscreenPlatformFrame& window) : m_window(window) {}
    // Queued identifiers go before queued texts. With menuChoices {3} and menuChoiceTexts
    // {"Copy"}, the first pop-up resolves 3 and the second looks up "Copy".
    Tovik::PlatformOptionMenuResult popup(Tovik::IOptionMenuSource* menu) override {
        std::shared_ptr<Tovik::CPopupMenu> built = Tovik::CPopupMenuModel::build(*menu);
        // Recorded even when the build gives null, so shownMenus and redrawsAtMenus keep one entry
        // per pop-up at matching indices.
        m_window.shownMenus.push_back(built);
        m_window.redrawsAtMenus.push_back(m_window.redraws);
        if (built && m_window.menuChoices.empty() && !m_window.menuChoiceTexts.empty()) {
            const std::string text = m_window.menuChoiceTexts.front();
            m_window.menuChoiceTexts.pop_front();
            const int choice = identifierOf(*built, text);
            return choice < 0 ? Tovik::PlatformOptionMenuResult{} : Tovik::CPopupMenuModel::resolve(menu, choice);
        }
        // A menu that could not be built cancels without using up a queued choice.
        if (!built || m_window.menuChoices.empty()) {
            return {};
        }
        const int choice = m_window.menuChoices.front();
        m_window.menuChoices.pop_front();
        // A negative entry is consumed too, so {-1, 5} cancels this pop-up and chooses 5 in the
        // next.
        return choice < 0 ? Tovik::PlatformOptionMenuResult{} : Tovik::CPopupMenuModel::resolve(menu, choice);
    }

private:
    static int identifierOf(const Tovik::CPopupMenu& menu, const std::string& text) {
        for (const Tovik::CPopupMenuItem& item : menu.items) {
            // An entry with a submenu is searched but never chosen itself, even if its own text
            // matches.
            if (item.subMenu) {
                if (const int found = identifierOf(*item.subMenu, text); found >= 0)
                    return found;
            } else if (item.selectable() && item.text == text) {
                return item.identifier;
            }
        }
        return -1;
    }

    COffscreenPlatformFrame& m_window;
};
} // namespace

Tovik::IOSOptionMenu* COffscreenPlatformFrame::createPlatformOptionMenu() {
    return new CScriptedOptionMenu(*this);
}

int COffscreenPlatformFrame::redraw() {
    // Counted before drawing, so a pop-up opened during this draw already includes it in
    // redrawsAtMenus.
    ++redraws;
    auto* context = new Tovik::CDrawContext(m_events, nullptr, nullptr);
    m_events->draw(context);
    context->release();
    return 1;
}

void CTestClock::set(uint32_t ms) {
    // Puts the manual clock back in case a test installed another; advance() leaves the installed
    // clock alone.
    Tovik::setViewClock(&manualClock);
    g_clock.store(ms, std::memory_order_relaxed);
}
void CTestClock::advance(uint32_t ms) {
    // Unsigned, so it wraps: 4294967290 advanced by 10 reads 4.
    g_clock.fetch_add(ms, std::memory_order_relaxed);
}

CHeadlessScope::CHeadlessScope() {
    CTestClock::set(0);
    Tovik::CFrame::setPlatformFrameFactory(&makeOffscreen);
}

// The manual clock stays installed with its last value. The factory is cleared, not set back to an
// earlier one, so scopes should not be nested.
CHeadlessScope::~CHeadlessScope() {
    Tovik::CFrame::setPlatformFrameFactory(nullptr);
    g_lastWindow = nullptr;
}

COffscreenPlatformFrame* CHeadlessScope::lastWindow() {
    return g_lastWindow;
}

std::vector<Gesture::Kind> CRecordingHost::kinds() const {
    std::vector<Gesture::Kind> out;
    for (const Gesture& g : gestures)
        out.push_back(g.kind);
    return out;
}

void makeParameter(Nubra::ParameterProperty& property, const char* name, int32_t hostIndex, float minimum,
                   float maximum, float defaultValue) {
    property.setName(name);
    // The range goes in first, so the default and the value reach a property that already has its
    // limits.
    property.setMin(minimum);
    property.setMax(maximum);
    property.setDefault(defaultValue);
    property.setValue(defaultValue);
    property.setAutomatable(true);
    property.hostIndex = hostIndex;
}

std::string CRecordingListener::tagOf(Tovik::CView* control) {
    // The cast also gives null for a null view, which is therefore recorded as "?" like a view
    // that is no control.
    auto* c = dynamic_cast<Tovik::CControl*>(control);
    return c ? std::to_string(c->getTag()) : "?";
}

int press(Tovik::CView* view, Tovik::CPoint at, int buttons) {
    return view->onMouseDown(at, buttons);
}

int move(Tovik::CView* view, Tovik::CPoint at, int buttons) {
    return view->onMouseMoved(at, buttons);
}

int release(Tovik::CView* view, Tovik::CPoint at, int buttons) {
    return view->onMouseUp(at, buttons);
}

int click(Tovik::CView* view, Tovik::CPoint at, int buttons, int releaseButtons) {
    const int answer = press(view, at, buttons);
    release(view, at, releaseButtons);
    return answer;
}

bool dropFiles(Tovik::CFrame* frame, const std::vector<std::string>& paths, Tovik::CPoint at) {
    Tovik::CDropData data;
    data.hasFiles = true;
    data.files = paths;
    auto* drag = new Tovik::CDragContainer(&data);
    frame->onDragEnter(drag, at);
    frame->onDragMove(drag, at);
    const bool taken = frame->onDrop(drag, at);
    drag->release();
    return taken;
}

void drag(Tovik::CView* view, const std::vector<Tovik::CPoint>& path, int buttons, int releaseButtons) {
    if (path.empty())
        return;
    // A single-point path still gives a press and a release, with no move between.
    press(view, path.front(), buttons);
    for (std::size_t i = 1; i < path.size(); ++i)
        move(view, path[i], buttons);
    release(view, path.back(), releaseButtons);
}

std::vector<Tovik::CPoint> pixelSteps(Tovik::CPoint from, Tovik::CPoint to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    // From (0,0) to (4,2) the length is 4, so d = 1, 2, 3 adds (1,0.5), (2,1), (3,1.5) before the
    // end point. With equal points the length is 0, so the loop and its division are skipped and
    // the path holds the same point twice.
    const double length = std::max(std::abs(dx), std::abs(dy));
    std::vector<Tovik::CPoint> path{from};
    for (double d = 1; d < length; d += 1)
        path.emplace_back(from.x + dx * d / length, from.y + dy * d / length);
    path.push_back(to);
    return path;
}

Rgba framePixel(Tovik::CFrame& frame, int x, int y) {
    Tovik::CWin32Bitmap* bitmap = frame.getOffscreen();
    // With no image, or a point outside it, the result is all zeros, alpha included.
    if (!bitmap || x < 0 || y < 0 || x >= bitmap->getWidth() || y >= bitmap->getHeight())
        return {};
    // Rows are stored bottom-up, pixels as blue, green, red, alpha.
    const uint8_t* p =
        bitmap->getBits() + size_t(bitmap->getHeight() - 1 - y) * size_t(bitmap->getRowBytes()) + size_t(x) * 4;
    return {p[2], p[1], p[0], p[3]};
}

int countDiffering(Tovik::CFrame& frame, int x1, int y1, int x2, int y2, Rgba colour) {
    int count = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            // Positions outside the image read as black, so they count as differing for any colour
            // but black.
            const Rgba p = framePixel(frame, x, y);
            if (p.r != colour.r || p.g != colour.g || p.b != colour.b)
                ++count;
        }
    return count;
}

std::string dumpFramePng(Tovik::CFrame& frame, const std::string& name) {
    const char* folder = std::getenv("CORVANE_VIEW_DUMP");
    Tovik::CWin32Bitmap* bitmap = frame.getOffscreen();
    if (!folder || !*folder || !bitmap)
        return "";
    std::vector<uint8_t> pixels;
    pixels.reserve(std::size_t(bitmap->getWidth()) * bitmap->getHeight() * 4);
    for (int y = 0; y < bitmap->getHeight(); ++y)
        for (int x = 0; x < bitmap->getWidth(); ++x) {
            // framePixel counts rows from the top, so the copy comes out top-down and tightly
            // packed.
            const Rgba p = framePixel(frame, x, y);
            // Alpha is forced to 255, so the PNG is opaque whatever the offscreen image holds.
            pixels.insert(pixels.end(), {p.b, p.g, p.r, 255u});
        }
    const Tovik::BgraPixels image{pixels.data(), uint32_t(bitmap->getWidth()), uint32_t(bitmap->getHeight()),
                                  std::ptrdiff_t(bitmap->getWidth()) * 4};
    const std::string path = std::string(folder) + "/" + name + ".png";
    if (Tovik::writeBgraPng(path, image))
        return path;
    return "";
}

CScriptedFileDialogs::CScriptedFileDialogs() {
    // The handler captures this, so the object must stay where it is until the destructor removes
    // the handler.
    Tovik::setFileDialogHandler([this](const Tovik::FileDialogRequest& request) {
        requests.push_back(request);
        Tovik::FileDialogAnswer answer;
        if (!choices.empty()) {
            answer.status = Tovik::FileDialogAnswer::kConfirmed;
            answer.selection = choices.front();
            choices.pop_front();
        }
        return answer;
    });
}

CScriptedFileDialogs::~CScriptedFileDialogs() {
    Tovik::setFileDialogHandler({});
}

} // namespace testing_support
