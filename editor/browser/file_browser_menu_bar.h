// SPDX-License-Identifier: GPL-3.0-or-later
// The strip above the browser's lists: three tabs (file system, library, favourites), the toggle
// of the tagged-files pane, the collapse, refresh, auto-play and stop buttons, and the preview
// volume knob. The tab and the pane's state live in the controller's editor-state store, so they
// travel with the instance. Interface thread only.
#pragma once

#include "editor/main/drum_pad_views.h"
#include "gui/views/anim_knob.h"
#include "gui/views/view_container.h"

#include <array>
#include <cstdint>

namespace Tovik {

class CDrumPadController;
class CFileBrowserFileView;
class CFileBrowserSplitContentView;

// The preview-volume knob: dragging right or up raises the volume.
class CMenuBarVolSlider : public Tovik_AnimKnob {
public:
    using Tovik_AnimKnob::Tovik_AnimKnob;
    double dragDistance(const CPoint& start, const CPoint& current) const override {
        return (current.x - start.x) + (start.y - current.y);
    }
    CView* newCopy() const override { return new CMenuBarVolSlider(*this); }
};

class CFileBrowserMenuBar : public CViewContainer, public IFileBrowserMenuBarView {
public:
    static constexpr const char* kSpriteName = "browser/BrowserButtonbar.png";
    static constexpr const char* kKnobStripName = "browser/VolumeFadersFilmstrip.png";
    static constexpr const char* kTabEntry = "FILE_BROWSER_CURRENT_TAB";
    static constexpr const char* kTaggedEntry = "FILE_BROWSER_TAGGED_STATE";
    static constexpr int32_t kRecordCount = 8;
    static constexpr int32_t kTaggedToggle = 3;
    static constexpr int32_t kCollapseButton = 4;
    static constexpr int32_t kRefreshButton = 5;
    static constexpr int32_t kAutoPlayButton = 6;
    static constexpr int32_t kStopButton = 7;
    static constexpr int32_t kAlphaStep = 20;
    static constexpr double kLitRow = 31.0;

    struct Record {
        CRect hit;
        CRect inner;
        double spriteX = 0;
        bool lit = false;
        int32_t alpha = 0;
    };

    CFileBrowserMenuBar(const CRect& size, CDrumPadController* controller, CFileBrowserFileView* list0,
                        CFileBrowserFileView* list1, CFileBrowserFileView* list2, CFileBrowserFileView* list3,
                        CFileBrowserSplitContentView* split);
    ~CFileBrowserMenuBar() override;
    CFileBrowserMenuBar(const CFileBrowserMenuBar&) = delete;
    CFileBrowserMenuBar& operator=(const CFileBrowserMenuBar&) = delete;

    void showCurrentTab() override;
    void setCurrentTab(int32_t tab);

    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    // Tied to the browser's lists and controller.
    CView* newCopy() const override { return nullptr; }
    const char* getClassName() const override { return "CFileBrowserMenuBar"; }

    int32_t getCurrentTab() const { return m_tab != nullptr ? *m_tab : 1; }
    bool isAutoPlay() const { return m_autoPlay; }
    const Record& getRecord(int32_t index) const { return m_records[size_t(index)]; }

private:
    void applyTab();
    void flash(int32_t record);
    CFileBrowserFileView* currentList() const;

    CDrumPadController* m_controller;
    std::array<CFileBrowserFileView*, 4> m_lists;
    CFileBrowserSplitContentView* m_split;
    CMenuBarVolSlider* m_knob = nullptr;
    std::array<Record, kRecordCount> m_records{};
    int32_t* m_tab = nullptr;
    int32_t* m_tagged = nullptr;
    // Without a controller the bar keeps the state itself.
    int32_t m_ownTab = 1;
    int32_t m_ownTagged = 0;
    bool m_autoPlay = false;
};

} // namespace Tovik
