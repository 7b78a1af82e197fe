// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A toolkit frame stand-in for the window layer's tests: it records every call a frame window
// makes on it and answers with settable results; its offscreen bitmap can be filled with a colour.

#include "gui/drawing/win32_bitmap.h"
#include "gui/window/drag_container.h"
#include "gui/window/frame_events.h"

#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

// Input, drag and draw calls are appended to one list in order of arrival, while the queries
// answer from public fields and leave no trace. A test sets the answers, sends events through a
// window and then reads the list, or only its names. Points, keys and button words are stored by
// value; drag containers and the drawing context are kept as bare pointers.
struct RecordedCall {
    std::string name;
    Tovik::CPoint where;
    int buttons = 0;
    float distance = 0.0f;
    Tovik::CKeyCode key;
    // This takes no reference, so once the drag is over the pointer is good for comparing
    // addresses and not for reading the container.
    Tovik::CDragContainer* drag = nullptr;
};

class CRecordingFrame : public Tovik::IFrameEvents {
public:
    int mouseDownResult = Tovik::kMouseEventNotHandled;
    // Shared by key-down and key-up.
    int keyResult = 0;
    bool editor = true;
    double scale = 1.0;
    Tovik::CRect editorRect;
    bool hasEditorRect = false;
    std::vector<RecordedCall> calls;
    Tovik::CWin32Bitmap bitmap;
    Tovik::CRect size{0, 0, 40, 30};

    // This is the one mouse call with a settable answer; up, moved and exited go through record()
    // and always return 1.
    int onMouseDown(Tovik::CPoint& where, const int& buttons) override {
        calls.push_back(call("down", where, buttons));
        return mouseDownResult;
    }
    int onMouseUp(Tovik::CPoint& where, const int& buttons) override { return record("up", where, buttons); }
    int onMouseMoved(Tovik::CPoint& where, const int& buttons) override { return record("moved", where, buttons); }
    int onMouseExited(Tovik::CPoint& where, const int& buttons) override { return record("exited", where, buttons); }
    bool onWheel(const Tovik::CPoint& where, const float& distance, const int& buttons) override {
        RecordedCall c = call("wheel", where, buttons);
        c.distance = distance;
        calls.push_back(c);
        return true;
    }
    int onKeyDown(Tovik::CKeyCode& key) override { return recordKey("keyDown", key); }
    int onKeyUp(Tovik::CKeyCode& key) override { return recordKey("keyUp", key); }
    bool onDrop(Tovik::CDragContainer* drag, const Tovik::CPoint& where) override {
        recordDrag("drop", drag, where);
        // The container goes with the drop; keep what it held.
        int size = 0, type = 0;
        // The walk ends on a null item. Size and type are overwritten at every step and not kept,
        // and each item is read as zero-terminated text.
        for (const void* item = drag->getFirstItem(size, type); item; item = drag->getNextItem(size, type))
            droppedItems.emplace_back(static_cast<const char*>(item));
        return true;
    }
    void onDragEnter(Tovik::CDragContainer* drag, const Tovik::CPoint& where) override {
        recordDrag("dragEnter", drag, where);
    }
    void onDragLeave(Tovik::CDragContainer* drag, const Tovik::CPoint& where) override {
        recordDrag("dragLeave", drag, where);
    }
    void onDragMove(Tovik::CDragContainer* drag, const Tovik::CPoint& where) override {
        recordDrag("dragMove", drag, where);
    }
    void draw(Tovik::CDrawContext* context) override {
        calls.push_back(call("draw", {}, 0));
        // Just the latest context is remembered, and a null one is stored like any other, so a
        // null here does not prove that nothing was drawn; look for "draw" in the list instead.
        drawnInto = context;
    }
    bool hasEditor() const override { return editor; }
    double getGuiScale() const override { return scale; }
    bool getEditorRect(Tovik::CRect& rect) const override {
        // The rectangle is written even when the answer is false.
        rect = editorRect;
        return hasEditorRect;
    }
    void getViewSize(Tovik::CRect& out) const override { out = size; }
    CVectorCanvas* getFrameCanvas() override { return nullptr; }
    // Until fillBitmap() has created the pixels this answers null, so a test can also cover a
    // frame without an offscreen picture.
    Tovik::CWin32Bitmap* getOffscreenBitmap() override { return bitmap.getBits() ? &bitmap : nullptr; }
    bool getPlatformWindowSize(Tovik::CRect& out) const override {
        out = size;
        return true;
    }

    // Fills the offscreen bitmap (width × height) with one BGRA word, plus one marked pixel at the
    // visual top-left so that row order shows.
    void fillBitmap(int width, int height, std::uint32_t bgra, std::uint32_t topLeft) {
        // The bits are fetched only after create(), since there is no pixel storage to point at
        // before it.
        bitmap.create(width, height);
        auto* bits = bitmap.getBits();
        for (int i = 0; i < width * height; ++i)
            std::memcpy(bits + i * 4, &bgra, 4);
        // Rows are stored bottom-up, so the visual top row is the last in memory. For 40 by 30 the
        // marked pixel sits at byte 29 * 40 * 4 = 4640. It must be written after the fill, which
        // would otherwise cover it.
        std::memcpy(bits + std::size_t(height - 1) * std::size_t(width) * 4, &topLeft, 4);
    }

    // Handy for checking the order of calls when points and buttons do not matter.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            out.push_back(c.name);
        return out;
    }

    Tovik::CDrawContext* drawnInto = nullptr;
    std::vector<std::string> droppedItems;

private:
    // Fields an event has no use for keep their defaults: distance 0, an empty key and no drag
    // container. Callers add what is special to their event before storing the entry.
    static RecordedCall call(const char* name, const Tovik::CPoint& where, int buttons) {
        RecordedCall c;
        c.name = name;
        c.where = where;
        c.buttons = buttons;
        return c;
    }
    int record(const char* name, const Tovik::CPoint& where, int buttons) {
        calls.push_back(call(name, where, buttons));
        return 1;
    }
    int recordKey(const char* name, const Tovik::CKeyCode& key) {
        RecordedCall c = call(name, {}, 0);
        c.key = key;
        calls.push_back(c);
        return keyResult;
    }
    void recordDrag(const char* name, Tovik::CDragContainer* drag, const Tovik::CPoint& where) {
        RecordedCall c = call(name, where, 0);
        c.drag = drag;
        calls.push_back(c);
    }
};

} // namespace testing_support
