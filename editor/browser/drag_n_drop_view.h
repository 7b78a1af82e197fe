// SPDX-License-Identifier: GPL-3.0-or-later
// The label that follows the mouse while a file is dragged from a browser list to the pads, and
// that shrinks and fades away once a pad took the file. The editor makes one, adds it to the
// frame after every other view (so it is drawn on top) and hands it to the browser's lists.
#pragma once

#include "gui/views/view.h"

#include <cstdint>
#include <string>

struct FileItem;

class CDragNDropView : public Tovik::CView {
public:
    static constexpr int32_t kFadeStart = 255;
    static constexpr int32_t kFadeStep = 30;
    static constexpr float kShrinkPerFade = 0.1f;
    static constexpr float kCornerRadius = 4.0f;
    static constexpr double kFontSize = 10.0;

    CDragNDropView();
    CDragNDropView(const CDragNDropView& other) = default;

    // The item to follow; the caller then shows the label (setVisible) and places it.
    void startDrag(FileItem* item);
    // A pad took the file: the label shrinks and fades over the next drawings.
    void fadeOut();
    // The drag ended anywhere else: the label goes at once.
    void hide();

    void setVisible(bool visible) override;
    void draw(Tovik::CDrawContext* context) override;

    bool isTypeOf(const char* className) const override;
    Tovik::CView* newCopy() const override { return new CDragNDropView(*this); }
    const char* getClassName() const override { return "CDragNDropView"; }

    const std::string& getLabel() const { return m_label; }
    FileItem* getItem() const { return m_item; }
    int32_t getFadeCounter() const { return m_fade; }
    bool isFollowing() const { return m_visibleFlag; }

private:
    void markFrameDirty();
    // Marks the place it is drawn at, with its rim, for the next redraw.
    void markPlaceDirty();
    void vanish();

    FileItem* m_item = nullptr; // not owned
    std::string m_label;
    bool m_visibleFlag = false;
    int32_t m_fade = -1;
};
