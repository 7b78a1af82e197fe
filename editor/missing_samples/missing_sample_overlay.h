// SPDX-License-Identifier: GPL-3.0-or-later
// CMissingSampleOverlay: the pulsing "Missing Sample" panel over a pad tile while one of the
// pad's layers names a sample file that was not found. A click opens a menu: pick the file of
// layer A or B by hand, or choose a root folder that the folder search walks on its worker
// thread for the missing files of every pad. The worker never touches a view: the panel's timer
// takes its progress on the interface thread, shows the folder in a busy view and loads each
// file found into every pad layer that misses it. Closing the panel ends the search and waits for
// its thread. The pad tile owns the panel. Interface thread.
#pragma once

#include "editor/missing_samples/missing_sample_search.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/view.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tovik {

class CBitmap;
class CDrumPadController;
class CIdleView;
class COptionMenu;

class CMissingSampleOverlay : public CView, public CTimerObject {
public:
    static constexpr int32_t kPictureWidth = 149;
    static constexpr int32_t kPictureHeight = 122;
    static constexpr int32_t kPulseMs = 1500;
    static constexpr double kBreath = 7.0;
    static constexpr double kSlimWidening = 40.0;
    static constexpr double kAlpha = 0.3;
    // How often the search's progress is taken while it runs.
    static constexpr int kPollMs = 25;
    enum MenuTag : int32_t { kSearchFolderTag = 1, kPickATag = 2, kPickBTag = 3 };
    static constexpr const char* kLastSearchValue = "LAST_SAMPLE_SEARCH";

    // A missing layer the running or last folder search still looks for.
    struct SearchEntry {
        int32_t pad = 0;
        int32_t layer = 0;
        std::string missingPath;
        std::string fileName;
    };

    CMissingSampleOverlay(const CRect& size, int32_t pad, CDrumPadController* controller);
    ~CMissingSampleOverlay() override;
    CMissingSampleOverlay(const CMissingSampleOverlay&) = delete;
    CMissingSampleOverlay& operator=(const CMissingSampleOverlay&) = delete;

    void setLayout(const CRect& size, bool slim);
    // Shown exactly while a layer of the pad is missing; the pulse starts again.
    void updateMissingState();
    bool hasMissingSample() const;
    // The layer's missing path; empty when its sample is there.
    std::string getMissingPath(int32_t layer) const;

    // The menu's actions. A pick loads the chosen file into the layer; a folder search asks for
    // the root and searches for every pad's missing layers. A search while one runs is refused.
    void pickSampleFile(const std::string& missingPath, int32_t layer);
    void startFolderSearch();
    bool isSearching() const { return m_searching; }
    // Ends a running search and waits for its thread; what it found so far stays loaded.
    void abortSearch();

    CIdleView* getBusyView() const { return m_busyView; }
    COptionMenu* getMenu() const { return m_menu; }
    bool isSlim() const { return m_slim; }
    CBitmap* getPicture() const { return m_picture; }

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    bool removed(CView* parent) override;
    bool isTypeOf(const char* className) const override;
    // A new panel of the same place, pad and controller, with a picture, menu and search of its own.
    CView* newCopy() const override;
    const char* getClassName() const override { return "CMissingSampleOverlay"; }

    // Takes the search's progress.
    void onTimer(int elapsedMs) override;

private:
    void renderPicture();
    void startSearch(const std::string& root);
    void takeProgress();
    void endSearch();
    void loadFound(const MissingSampleMatch& match);
    // Loads the file into the pad's layer in place of its missing one; true when it worked. When
    // the file cannot be read as a sample, failure (if given) says why.
    bool loadIntoLayer(int32_t pad, int32_t layer, const std::string& missingPath, const std::string& path,
                       std::string* failure = nullptr);
    void refreshVisibility();

    int32_t m_pad;
    CDrumPadController* m_controller;
    std::string m_rootFolder;
    std::vector<SearchEntry> m_entries;
    CMissingSampleSearch m_search;
    bool m_searching = false;
    CIdleView* m_busyView = nullptr;
    Tovik_Animation m_pulse;
    CBitmap* m_picture = nullptr;
    bool m_slim = false;
    COptionMenu* m_menu = nullptr;
};

} // namespace Tovik
