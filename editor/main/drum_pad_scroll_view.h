// SPDX-License-Identifier: GPL-3.0-or-later
// CDrumPadScrollView: the editor's pad area, one horizontally scrolling strip with a tile per pad
// side by side. It makes the tiles (through a factory the editor gives it, which builds the pad
// tile class), registers them with the drum-pad controller, lays them out from their own widths
// (160, 60 when slim), follows the selected pad (scrolled into view and marked on the scroll
// bar), steps through the pads with Tab and Shift+Tab, switches every tile slim or expanded at
// once, and keeps its scroll position in the controller while the window is closed. Made by the
// editor when the window opens; its tiles are its children. Interface thread.
#pragma once

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/drum_pad_views.h"
#include "gui/views/scroll_view.h"

#include <array>
#include <cstdint>
#include <functional>

class IEditorDataInterface;

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CDrumPadController;
class CDrumPadScrollView;

// What the strip needs of a tile beyond what the controller calls on it.
class IDrumPadStripTile : public IDrumPadTile {
public:
    // The tile's view, given to the strip's content as a child (the strip owns that reference).
    virtual CView* getTileView() = 0;
    // The strip's top-left corner in the frame.
    virtual void setOffset(const CPoint& offset) = 0;
    // The tile sets its own width and lays itself out again; a tile switched on its own then
    // calls the strip's layoutPads with its index.
    virtual void setSlimMode(bool slim) = 0;
    virtual bool isSlimMode() const = 0;
    // Shows or hides the tile's custom controls.
    virtual void setExpandedMode(bool expanded) = 0;
    // audio thread: a block of the pad's output (left, right) for the tile's analyser; a tile
    // without one ignores it.
    virtual void feedAnalyser(const float* const* block, int32_t frames) {
        (void)block;
        (void)frames;
    }

protected:
    ~IDrumPadStripTile() = default;
};

// What a tile is built from.
struct CDrumPadTileRecord {
    static constexpr int32_t kType = 110;
    int32_t type = kType;
    CRect size;
    int32_t tag = 0;
    // The editor's readout property, which shows the hint texts.
    Nubra::ParameterProperty* owner = nullptr;
    CFrame* frame = nullptr;
    IEditorDataInterface* editorData = nullptr;
    int32_t pad = 0;
    CDrumPadController* controller = nullptr;
    CDrumPadScrollView* strip = nullptr;
};

// Makes the tile of a record; null leaves that pad without a tile.
using DrumPadTileFactory = std::function<IDrumPadStripTile*(const CDrumPadTileRecord& record)>;

class CDrumPadScrollView : public CScrollView, public IScrollViewScrollbarDrawer, public IDrumPadControllerListener {
public:
    static constexpr double kTileWidth = 160.0;
    static constexpr double kSlimTileWidth = 60.0;
    // The first tile stands clear of the browser panel's border left of the strip.
    static constexpr double kFirstTileLeft = 2.0;
    static constexpr double kTileHeight = 527.0;
    // The editor's strip shows this many whole tiles of the full width at its start, the last one's
    // right border in the strip's last column.
    static constexpr int32_t kShownTiles = 6;
    static constexpr double kShownWidth = kFirstTileLeft + kShownTiles * kTileWidth;
    static constexpr int32_t kStyle = int32_t(kHorizontalScrollbar) | int32_t(kDontDrawFrame);
    static constexpr double kScrollbarWidth = 12.0;
    // The size of the selected pad's name on the bar's marker.
    static constexpr double kMarkerNameSize = 7.0;
    static constexpr const char* kScrollPositionEntry = "PAD_VIEW_SCROLLBAR";

    CDrumPadScrollView(const CRect& size, CFrame* frame, CDrumPadController* controller,
                       IEditorDataInterface* editorData, Nubra::ParameterProperty* readout,
                       const DrumPadTileFactory& makeTile);
    ~CDrumPadScrollView() override;
    CDrumPadScrollView(const CDrumPadScrollView&) = delete;
    CDrumPadScrollView& operator=(const CDrumPadScrollView&) = delete;

    // Places the tiles side by side from their widths; with a pad index (0 or more) that tile is
    // scrolled into view.
    void layoutPads(int32_t pad);
    void setAllPadsSlimMode(bool slim);
    bool isAnyPadSlim() const;
    void setAllPadsExpanded(bool expanded);

    int32_t getCurrentPad() const { return m_currentPad; }
    IDrumPadStripTile* getPadView(int32_t pad) const;
    // audio thread: hands the block to the first tile. The tiles are fixed from construction on,
    // so this reads nothing the interface thread changes.
    void feedAnalyser(const float* const* block, int32_t frames);
    int32_t getPadCount() const { return m_padCount; }

    // IDrumPadControllerListener
    void padChanged(int pad) override;
    void padNameChanged(int pad) override;

    int onKeyDown(CKeyCode& key) override;

    // IScrollViewScrollbarDrawer: the track stays clear; the handle and the selected pad's
    // marker with its name.
    void paintBarBackground(CDrawContext* context, const CRect& rect, int32_t direction,
                            CScrollViewScrollbar* bar) override;
    void paintBarHandle(CDrawContext* context, const CRect& rect, int32_t direction,
                        CScrollViewScrollbar* bar) override;
    // The marker of the selected pad on the bar's track: one sixteenth of it per pad.
    CRect getMarkerRect() const;

private:
    void placeTiles(int32_t scrollTo);
    void showTile(int32_t pad);
    CRect tileRect(int32_t pad) const;

    float* m_scrollPositionEntry = nullptr;
    CDrumPadController* m_controller;
    int32_t m_currentPad = 0;
    int32_t m_padCount = 0;
    std::array<IDrumPadStripTile*, 16> m_padViews{};
    bool m_layoutEnabled = false;
};

} // namespace Tovik
