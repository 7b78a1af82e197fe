// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The headless kit the toolkit's view tests stand on: an offscreen platform window for the
// frame, the manual millisecond clock the toolkit reads in tests, a recording host that stands
// in for the plug-in wrapper's gesture callbacks, an editor that opens on all of it, the mouse
// gestures a test sends, a reader of the frame's offscreen pixels with a PNG dump, and the
// finders of views in a tree.

#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/nubra_os.h"
#include "gui/views/control.h"
#include "gui/views/editor_base.h"
#include "gui/views/file_selector.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"
#include "gui/window/iframe.h"
#include "gui/window/ios_text_edit.h"
#include "gui/window/popup_menu_model.h"

#include <atomic>
#include <deque>
#include <memory>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Views of a type, found among a container's children (childOf, childrenOf) or anywhere in its
// tree, depth first (findView, findViews); with a test, only the views it accepts.
template <class View> View* childOf(Tovik::CViewContainer* container) {
    for (int32_t i = 0; i < container->getNbViews(); ++i)
        if (auto* view = dynamic_cast<View*>(container->getView(i)))
            return view;
    return nullptr;
}

template <class View> std::vector<View*> childrenOf(Tovik::CViewContainer* container) {
    std::vector<View*> found;
    for (int32_t i = 0; i < container->getNbViews(); ++i)
        if (auto* view = dynamic_cast<View*>(container->getView(i)))
            found.push_back(view);
    return found;
}

template <class View, class Accept> View* findView(Tovik::CViewContainer* container, Accept accept) {
    for (int32_t i = 0; i < container->getNbViews(); ++i) {
        Tovik::CView* child = container->getView(i);
        if (auto* view = dynamic_cast<View*>(child); view != nullptr && accept(*view))
            return view;
        if (auto* inner = dynamic_cast<Tovik::CViewContainer*>(child))
            if (View* found = findView<View>(inner, accept))
                return found;
    }
    return nullptr;
}

template <class View> View* findView(Tovik::CViewContainer* container) {
    return findView<View>(container, [](View&) { return true; });
}

template <class View, class Accept>
void collectViews(Tovik::CViewContainer* container, Accept accept, std::vector<View*>& found) {
    for (int32_t i = 0; i < container->getNbViews(); ++i) {
        Tovik::CView* child = container->getView(i);
        if (auto* view = dynamic_cast<View*>(child); view != nullptr && accept(*view))
            found.push_back(view);
        if (auto* inner = dynamic_cast<Tovik::CViewContainer*>(child))
            collectViews<View>(inner, accept, found);
    }
}

template <class View, class Accept> std::vector<View*> findViews(Tovik::CViewContainer* container, Accept accept) {
    std::vector<View*> found;
    collectViews<View>(container, accept, found);
    return found;
}

// A native text edit stand-in: starts with the field's text; tests type into it and finish it.
class CScriptedTextEdit : public Tovik::IOSTextEdit {
public:
    explicit CScriptedTextEdit(Tovik::ITextEditCallback* callback);
    ~CScriptedTextEdit() override;
    const char* getText() override { return text.c_str(); }
    bool setText(const char* t) override {
        text = t ? t : "";
        return true;
    }
    int onKeyDown(const Tovik::CKeyCode& key) override;
    int onKeyUp(const Tovik::CKeyCode&) override { return -1; }
    // Types a text and presses Return (commit) or clicks away (no commit).
    void type(const std::string& typed, bool commit);

    // The edit open now, or null.
    static CScriptedTextEdit* open();

    Tovik::ITextEditCallback* callback;
    std::string text;
    std::vector<uint8_t> keys;
};

// A platform window without a screen: counts repaints and redraws the frame into itself.
class COffscreenPlatformFrame : public Tovik::IFrame {
public:
    explicit COffscreenPlatformFrame(Tovik::IFrameEvents* frame, const Tovik::CRect& size)
        : m_events(frame), m_size(size) {
        s_alive.fetch_add(1, std::memory_order_relaxed);
    }
    ~COffscreenPlatformFrame() override { s_alive.fetch_sub(1, std::memory_order_relaxed); }
    // How many of these windows exist now: a frame gives its window back only as it goes, so a
    // window still there after its editor closed is a frame something kept.
    static int alive() { return s_alive.load(std::memory_order_relaxed); }
    int getPosition(Tovik::CPoint& position) const override {
        position = Tovik::CPoint(10, 20);
        return 1;
    }
    int setSize(const Tovik::CRect& size) override {
        m_size = size;
        ++setSizeCalls;
        return 1;
    }
    int getSize(Tovik::CRect& size) const override {
        size = m_size;
        return 1;
    }
    int getCurrentMouseLocation(Tovik::CPoint& where) const override {
        where = Tovik::CPoint();
        return 0;
    }
    int getCurrentMouseButtons(int& buttons) const override {
        buttons = heldButtons;
        return heldButtonsKnown ? 1 : 0;
    }
    int setCursor(int type) override {
        cursor = type;
        return 1;
    }
    int invalidRect(const Tovik::CRect& rect) override {
        invalidated.push_back(rect);
        return 1;
    }
    Tovik::IOSTextEdit* createPlatformTextEdit(Tovik::ITextEditCallback* callback) override {
        ++textEdits;
        return new CScriptedTextEdit(callback);
    }
    Tovik::IOSOptionMenu* createPlatformOptionMenu() override;
    void* getPlatformWindow() const override { return nullptr; }
    int redraw() override;
    bool isShown() const override { return shown; }

    std::vector<Tovik::CRect> invalidated;
    // False while the host keeps the window hidden.
    bool shown = true;
    int setSizeCalls = 0;
    int cursor = -1;
    int redraws = 0;
    int textEdits = 0;
    // Identifiers the next pop-ups choose (negative: cancelled; none queued: cancelled), and the
    // menus they were shown with.
    std::deque<int> menuChoices;
    // Entry texts the next pop-ups choose once no identifier is queued: the first selectable entry
    // with that text, depth first; a text no entry has cancels.
    std::deque<std::string> menuChoiceTexts;
    std::vector<std::shared_ptr<Tovik::CPopupMenu>> shownMenus;
    // The window's draw count when each of those menus was shown.
    std::vector<int> redrawsAtMenus;
    int heldButtons = 0;
    bool heldButtonsKnown = false;

private:
    static inline std::atomic<int> s_alive{0};
    Tovik::IFrameEvents* m_events;
    Tovik::CRect m_size;
};

// The toolkit's clock in every suite that links this kit: a manual millisecond clock, installed
// before the first test runs, that stands still unless a test moves it. The views' ticks, the
// editor's message delay, the animations and the shared timer's elapsed times all read it, so
// what a view test waits for is a count of idles and ticks, whatever the machine's speed.
class CTestClock {
public:
    static void set(uint32_t ms);
    static void advance(uint32_t ms);
};

// Installs the offscreen window for new frames and restarts the test clock at 0; undoes the window.
class CHeadlessScope {
public:
    CHeadlessScope();
    ~CHeadlessScope();
    CHeadlessScope(const CHeadlessScope&) = delete;
    CHeadlessScope& operator=(const CHeadlessScope&) = delete;

    // The platform window of the frame made last.
    static COffscreenPlatformFrame* lastWindow();
};

struct Gesture {
    enum Kind { kBegin, kPerform, kEnd } kind;
    int32_t index;
    float value;
    bool operator==(const Gesture&) const = default;
};

// The host side of a plug-in instance: records every edit gesture in order.
class CRecordingHost : public Nubra::NubraCallback {
public:
    int32_t beginEdit(int32_t index) override {
        gestures.push_back({Gesture::kBegin, index, 0.0f});
        return 1;
    }
    int32_t endEdit(int32_t index) override {
        gestures.push_back({Gesture::kEnd, index, 0.0f});
        return 1;
    }
    void performEdit(int32_t index, float normalized) override {
        gestures.push_back({Gesture::kPerform, index, normalized});
    }
    float getTempo() override { return tempo; }
    std::vector<Gesture::Kind> kinds() const;

    std::vector<Gesture> gestures;
    float tempo = 120.0f;
};

class CTestPlugin : public Nubra::NubraOS {
public:
    explicit CTestPlugin(Nubra::NubraCallback* host) : Nubra::NubraOS(host) {}
    float getHostTempo() override { return getCallback()->getTempo(); }
};

// An automatable parameter with a host index, 0..1 unless given otherwise.
void makeParameter(Nubra::ParameterProperty& property, const char* name, int32_t hostIndex, float minimum = 0.0f,
                   float maximum = 1.0f, float defaultValue = 0.0f);

// An editor of a given size that opens headless and records what its frame asked of it.
class CTestEditor : public Tovik::CTovikaneEditor {
public:
    CTestEditor(Nubra::NubraOS* plugin, int width, int height) : Tovik::CTovikaneEditor(plugin) {
        m_rect = Tovik::CRect(0, 0, width, height);
    }
    int idleHooks = 0;
    void idleHook() override { ++idleHooks; }
};

// File dialogs answered from a queue while it lives: every request is kept, the first queued path
// confirms a dialog, an empty queue cancels it.
class CScriptedFileDialogs {
public:
    CScriptedFileDialogs();
    ~CScriptedFileDialogs();
    CScriptedFileDialogs(const CScriptedFileDialogs&) = delete;
    CScriptedFileDialogs& operator=(const CScriptedFileDialogs&) = delete;

    std::vector<Tovik::FileDialogRequest> requests;
    std::deque<std::string> choices;
};

// A control listener that records what it was told, in order.
class CRecordingListener : public CControlListener {
public:
    void valueChanged(Tovik::CView* control) override { events.push_back("value:" + tagOf(control)); }
    int controlModifierClicked(Tovik::CView* control, int buttons) override {
        events.push_back("modifier:" + tagOf(control) + ":" + std::to_string(buttons));
        return takeModifierClicks ? 1 : 0;
    }
    void controlBeginEdit(Tovik::CView* control) override { events.push_back("begin:" + tagOf(control)); }
    void controlEndEdit(Tovik::CView* control) override { events.push_back("end:" + tagOf(control)); }

    std::vector<std::string> events;
    bool takeModifierClicks = false;

private:
    static std::string tagOf(Tovik::CView* control);
};

// Mouse input as the platform window passes it on: to the frame, for what a person does in the
// editor, or to one view, to read that view's own answer. Each returns what the view answered (a
// press, a CMouseEventResult). A release carries no buttons unless a test gives them.
int press(Tovik::CView* view, Tovik::CPoint at, int buttons = Tovik::kLButton);
int move(Tovik::CView* view, Tovik::CPoint at, int buttons = Tovik::kLButton);
int release(Tovik::CView* view, Tovik::CPoint at, int buttons = 0);
// A press and its release at one point; what the press answered.
int click(Tovik::CView* view, Tovik::CPoint at, int buttons = Tovik::kLButton, int releaseButtons = 0);
// A press at the path's first point, a move to each later point with the same buttons and the
// release at the last.
void drag(Tovik::CView* view, const std::vector<Tovik::CPoint>& path, int buttons = Tovik::kLButton,
          int releaseButtons = 0);
// A straight path in one-pixel steps along its longer axis: from, each step short of to, then to.
std::vector<Tovik::CPoint> pixelSteps(Tovik::CPoint from, Tovik::CPoint to);
// A system drag of files that enters the frame's window, moves to the point and drops there;
// whether the drop was taken.
bool dropFiles(Tovik::CFrame* frame, const std::vector<std::string>& paths, Tovik::CPoint at);

// Closes a frame as the editor does: the views go first (they hold the frame), then the frame.
inline void closeFrame(Tovik::CFrame* frame) {
    frame->removeAll(true);
    frame->release();
}

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// A pixel of the frame's offscreen image in view coordinates.
Rgba framePixel(Tovik::CFrame& frame, int x, int y);
// Pixels in [x1, x2) x [y1, y2) that differ from the colour (alpha ignored).
int countDiffering(Tovik::CFrame& frame, int x1, int y1, int x2, int y2, Rgba colour);
// Writes the offscreen image as a PNG when CORVANE_VIEW_DUMP names a folder; the path or "".
std::string dumpFramePng(Tovik::CFrame& frame, const std::string& name);

} // namespace testing_support
