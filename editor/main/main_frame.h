// SPDX-License-Identifier: GPL-3.0-or-later
// CMyFrame: the root view of the instrument's editor window. Beyond the toolkit frame it shows
// hint texts in the window's hint line, turns the messages around a preset or bank load into the
// missing-sample warning (and owns the search that follows it), keeps the slim button in step
// with the pad views, sends dropped content packages (".delivery") to the system page's import
// and dropped effect-chain presets (".corvaneFX") to the effect page; every other drop goes to
// the view under the mouse. Made by the editor's createFrame
// each time the window opens. Interface thread.
#pragma once

#include "editor/main/frame_messages.h"
#include "editor/missing_samples/missing_sample_locator.h"
#include "gui/views/frame.h"

#include <string>
#include <vector>

class CJTV_SamplerEditor;

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

// The system page's side of a content-package drop.
class IContentImportTarget {
public:
    virtual void setImportFiles(const std::vector<std::string>& paths) = 0;
    virtual void startImportThread() = 0;

protected:
    ~IContentImportTarget() = default;
};

// The page bar's side: which page is shown (7 the system page).
class IPageSelector {
public:
    virtual void selectPage(int32_t index) = 0;

protected:
    ~IPageSelector() = default;
};

// The effect page's side of a dropped effect-chain preset.
class IChainPresetTarget {
public:
    // Loads the file onto the selected pad's chain; false, with nothing changed, when it holds none.
    virtual bool loadChainPresetFile(const std::string& path) = 0;

protected:
    ~IChainPresetTarget() = default;
};

inline constexpr int32_t kEffectPageIndex = 4;
inline constexpr int32_t kSystemPageIndex = 7;

class CMyFrame : public CFrame {
public:
    static constexpr std::size_t kHintSize = 256;

    CMyFrame(const CRect& size, void* hostWindow, CJTV_SamplerEditor* editor, Nubra::ParameterProperty* readout);
    ~CMyFrame() override;

    int notify(CBaseObject* sender, const char* message) override;
    bool onDrop(CDragContainer* drag, const CPoint& where) override;
    void onDragEnter(CDragContainer* drag, const CPoint& where) override;
    void onDragLeave(CDragContainer* drag, const CPoint& where) override;
    void onDragMove(CDragContainer* drag, const CPoint& where) override;
    // A running search ends before the views go.
    bool removeAll(bool withRelease = true) override;
    // The missing-sample search's progress, then the frame's own idle.
    void idle() override;

    void setSystemPage(IContentImportTarget* page) { m_systemPage = page; }
    void setPageBar(IPageSelector* bar) { m_pageBar = bar; }
    void setEffectPage(IChainPresetTarget* page) { m_effectPage = page; }
    const char* getHintText() const { return m_hint; }
    CMissingSampleLocator& getMissingSampleLocator() { return m_locator; }

protected:
    void displayHintText(const char* text) override;

private:
    // True when the drag's first item has a type and data.
    static bool isUsableDrag(CDragContainer* drag);
    bool importContentPackages(CDragContainer* drag);
    // A chain preset dropped anywhere loads as the effect page loads one: onto the pad of the tile
    // under the point, else onto the selected pad, with the effect page shown.
    bool loadChainPreset(CDragContainer* drag, const CPoint& where);
    void onLoadDone();

    CJTV_SamplerEditor* m_samplerEditor;
    Nubra::ParameterProperty* m_readout;
    char m_hint[kHintSize] = {};
    IContentImportTarget* m_systemPage = nullptr;
    IPageSelector* m_pageBar = nullptr;
    IChainPresetTarget* m_effectPage = nullptr;
    CMissingSampleLocator m_locator;
};

} // namespace Tovik
