// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CUndoButton: the one control that moves the undo history's position. A left click undoes the
// current step, a right click opens the history menu (the steps around the position, and redo of
// the next one); the hint line names the step the next click would undo. The button is the
// history's listener while it lives. Built by the editor's view tree; interface thread.

#include "gui/views/action_button.h"

class CUndoHistory;

namespace Tovik {

class COptionMenu;

class CUndoButton : public Tovik_ActionButton {
public:
    static constexpr const char* kBitmapName = "main/UndoButton.png";
    static constexpr int32_t kStateHeight = 50;
    static constexpr float kFadeSpeed = 5.0f;
    // The pop-up opens this far above the button's bottom edge.
    static constexpr double kMenuRaise = 13.0;
    // The veil over the face while there is nothing to undo or redo, from the button's corner.
    static constexpr double kVeilLeft = 12.0, kVeilTop = 11.0, kVeilWidth = 63.0, kVeilHeight = 25.0;
    static constexpr int32_t kOlderSteps = 10;
    static constexpr int32_t kUndoneSteps = 9;
    // The tag of the redo entry: 'REDO'.
    static constexpr int32_t kRedoTag = int32_t('R') << 24 | int32_t('E') << 16 | int32_t('D') << 8 | int32_t('O');

    CUndoButton(const CRect& size, CUndoHistory* history);
    ~CUndoButton() override;
    CUndoButton(const CUndoButton&) = delete;
    CUndoButton& operator=(const CUndoButton&) = delete;

    // The button's face in the parent's coordinates: what the veil covers and what takes clicks.
    CRect faceRect() const;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseEntered(CPoint& where, const int& buttons) override;
    // The hint names the step the next click would undo.
    void updateHintText() override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    int notify(CBaseObject* sender, const char* message) override;

    // Shown in the hint line after an undo or redo stopped at a snapshot that is not as it was saved.
    static constexpr const char* kSnapshotLostHint = "undo stopped: a saved step was changed or is missing";

    void showHistoryMenu();
    COptionMenu* getMenu() const { return m_menu; }
    CUndoHistory* getHistory() const { return m_history; }

private:
    COptionMenu* m_menu = nullptr;
    CUndoHistory* m_history = nullptr;
};

} // namespace Tovik
