// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/undo_button.h"

#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/undo/undo_history.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Tovik {

namespace {

CRect menuRect(const CRect& button) {
    CRect rect = button;
    rect.bottom -= CUndoButton::kMenuRaise;
    return rect;
}

std::string undoEntry(const CUndoHistory& history, int32_t index) {
    return std::string("undo ") + history.getStepName(index);
}

} // namespace

CUndoButton::CUndoButton(const CRect& size, CUndoHistory* history)
    : Tovik_ActionButton(size, nullptr, 0, getSharedBitmap(kBitmapName), kStateHeight, true, kFadeSpeed),
      m_history(history) {
    if (m_history != nullptr) {
        m_history->setListener(this);
    }
    // The button holds this menu itself until the destructor releases it, and showHistoryMenu
    // hands it the frame just before opening it.
    m_menu = new COptionMenu(menuRect(size), nullptr, nullptr, 0);
    // The view is wider than its picture: only the face it draws takes a click.
    setMouseableArea(faceRect());
}

CRect CUndoButton::faceRect() const {
    // The face stands as far in from the picture's right edge as from its left.
    const double left = m_size.left + kVeilLeft;
    const double top = m_size.top + kVeilTop;
    // With m_size.left at 100 and a picture 87 wide, the face runs from 112 to 175. That is 63
    // wide, the same as kVeilWidth, which stands in when there is no bitmap.
    const double right =
        m_background != nullptr ? m_size.left + m_background->getWidth() - kVeilLeft : left + kVeilWidth;
    return CRect(left, top, right, top + kVeilHeight);
}

CUndoButton::~CUndoButton() {
    // Another view may have become the listener since, and its registration must survive this
    // button.
    if (m_history != nullptr && m_history->getListener() == this) {
        m_history->setListener(nullptr);
    }
    // The frame must not go on pointing at the menu as its focus view once the menu is released.
    if (m_frame != nullptr && m_frame->getFocusView() == m_menu) {
        m_frame->setFocusView(nullptr);
    }
    m_menu->release();
}

int CUndoButton::notify(CBaseObject* sender, const char* message) {
    // The message is matched by address, not by text, so the sender has to pass the
    // kMsgUndoHistoryGone constant itself. Clearing the pointer keeps the destructor and the mouse
    // handlers off a history that is being destroyed.
    if (message == kMsgUndoHistoryGone) {
        m_history = nullptr;
        setDirty(true);
        return 1;
    }
    return Tovik_ActionButton::notify(sender, message);
}

void CUndoButton::draw(CDrawContext* context) {
    Tovik_ActionButton::draw(context);
    if (m_history == nullptr || (!m_history->canUndo() && !m_history->canRedo())) {
        context->setFillColor(EditorPalette::shade(100));
        context->drawRect(faceRect(), CDrawContext::kDrawFilled);
    }
}

// A left press only shows the pressed state; the undo itself waits for onMouseUp. That handler
// never asks which button was pressed, so a right click, or a left click with nothing to undo,
// returns the no-tracking code instead.
int CUndoButton::onMouseDown(CPoint& /*where*/, const int& buttons) {
    if ((buttons & kLButton) != 0 && m_history != nullptr && m_history->canUndo()) {
        setValue(1.0f);
        return kMouseEventHandled;
    }
    if ((buttons & kRButton) != 0) {
        showHistoryMenu();
    }
    return kMouseEventHandledNoTracking;
}

int CUndoButton::onMouseUp(CPoint& where, const int& buttons) {
    if (m_history != nullptr) {
        // Passing the current position undoes exactly one step. At position -1 undoTo ignores the
        // index.
        m_history->undoTo(m_history->getPosition());
    }
    setValue(0.0f);
    // The position has moved, so the hint has to name the step that is now next.
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

int CUndoButton::onMouseMoved(CPoint& /*where*/, const int& /*buttons*/) {
    updateHintText();
    return kMouseEventHandled;
}

void CUndoButton::updateHintText() {
    // The step the next click would undo, as the hint of the button and on the hint line.
    const char* text = kSnapshotLostHint;
    // Declared outside the branch because text points into this string until it has been copied to
    // m_hintText.
    std::string step;
    if (m_history == nullptr || m_history->getLastSnapshotCheck() == CUndoSnapshotStore::Check::kIntact) {
        step = std::string("undo: ") +
               (m_history != nullptr ? m_history->getStepName(m_history->getPosition()) : "Nothing");
        text = step.c_str();
    }
    std::snprintf(m_hintText, sizeof(m_hintText), "%s", text);
    if (m_frame != nullptr) {
        m_frame->showHintText(m_hintText);
    }
}

int CUndoButton::onMouseEntered(CPoint& where, const int& buttons) {
    return onMouseMoved(where, buttons);
}

int CUndoButton::onMouseExited(CPoint& /*where*/, const int& /*buttons*/) {
    if (m_frame != nullptr) {
        m_frame->showHintText("");
    }
    return kMouseEventHandled;
}

void CUndoButton::showHistoryMenu() {
    if (m_history == nullptr || m_history->getStepCount() < 1) {
        return;
    }
    // This reference serves only while the menu is being filled. The callback below goes back to
    // m_history, which may be null by then.
    CUndoHistory& history = *m_history;
    setValue(1.0f);
    // One check mark at a time: the current step.
    m_menu->setStyle(COptionMenu::kMultipleCheckStyle);
    m_menu->removeAllItems();
    m_menu->setFrame(m_frame);

    const int32_t position = history.getPosition();
    const int32_t count = history.getStepCount();
    const bool canRedo = history.canRedo();
    std::string redo = "redo ";
    if (canRedo) {
        redo += history.getStepName(position + 1);
    }
    CMenuItem* redoItem = m_menu->addEntry(redo.c_str(), -1, canRedo ? 0 : CMenuItem::kDisabled);
    redoItem->setTag(kRedoTag);
    m_menu->appendSeparator();

    int32_t checkedPosition = -1;
    // At position 12 this lists steps 2 to 11, and at position 3 steps 0 to 2. With enough undone
    // steps, the loop after the current one lists 13 to 21 for position 12.
    for (int32_t i = std::max(0, position - kOlderSteps); i < position; ++i) {
        m_menu->addEntry(undoEntry(history, i).c_str(), -1, CMenuItem::kDisabled);
    }
    if (position >= 0) {
        // Taken before the entry is added, the count is the index that entry will get. At position
        // -1 nothing is current, so checkedPosition stays -1 and no entry is preselected.
        checkedPosition = m_menu->getItemCount();
        m_menu->addEntry(undoEntry(history, position).c_str(), -1, CMenuItem::kDisabled | CMenuItem::kChecked);
    }
    for (int32_t i = position + 1; i < count && i <= position + kUndoneSteps; ++i) {
        m_menu->addEntry(undoEntry(history, i).c_str(), -1, CMenuItem::kDisabled);
    }
    if (checkedPosition >= 0) {
        m_menu->setValue(float(checkedPosition));
        m_menu->selectItem(checkedPosition, true);
    }

    // The host's loop runs on while the menu is open; the choice comes when it closes.
    m_menu->showPopup([this](bool chosen) {
        if (m_frame != nullptr && m_frame->getFocusView() == m_menu) {
            m_frame->setFocusView(this);
        }
        CMenuItem* item = m_menu->getCurrentItem();
        // The current step was preselected above, so an item alone does not prove a choice; chosen
        // and the redo tag do. History and position are read afresh because either may have
        // changed while the menu was open.
        if (chosen && m_history != nullptr && m_history->canRedo() && item != nullptr && item->getTag() == kRedoTag) {
            m_history->redoAt(m_history->getPosition() + 1);
            updateHintText();
        }
        setValue(0.0f);
    });
}

} // namespace Tovik
