// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CContentImportView: the user-interface side of the content import. It lies over the system
// page, owns the importer, starts runs (chosen packages, the desktop's, dropped ones), draws the
// progress box while a run goes on and swallows the page's clicks meanwhile; when a run is over
// it rebuilds the content library, tells the views (kNotifyRefreshContent) and shows the report.
// It learns of the worker's progress on the shared GUI timer, so only this thread draws; the timer
// runs from a run's start until its report is shown.

#include "editor/pages/content_import.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/view.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovik {

// Sent through the frame after new content was installed: content trees rebuild themselves.
extern const char* const kNotifyRefreshContent;

class CContentImportView : public CView, public CTimerObject {
public:
    // How often the worker's progress is looked at.
    static constexpr int kPollPeriodMs = 25;

    // Without an importer the view makes its own.
    explicit CContentImportView(const CRect& size, std::unique_ptr<CContentImport> importer = nullptr);
    ~CContentImportView() override;

    // Lets the user pick packages, then imports them. False when nothing was chosen.
    bool importChosenPackages();
    // Imports every package lying on the desktop.
    void importDesktopPackages();
    // The editor's drop of packages.
    void importFiles(const std::vector<std::string>& paths);

    CContentImport& getImporter() { return *m_import; }
    // What the progress box says, e.g. "importing file: Kit.delivery - 40%".
    std::string progressText() const;

    void draw(CDrawContext* context) override;
    bool hitTest(const CPoint& where, const int& buttons = -1) const override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    void onTimer(int elapsedMs) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CContentImportView"; }
    CView* newCopy() const override { return nullptr; }

private:
    void start();
    void showReport(const std::string& report);

    std::unique_ptr<CContentImport> m_import;
};

} // namespace Tovik
