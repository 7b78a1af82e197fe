// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/content_import_view.h"

#include "content/packs/data_manager_reload.h"
#include "editor/main/editor_palette.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/file_selector.h"
#include "gui/views/frame.h"
#include "gui/views/message_box.h"

#include <cstdio>
#include <utility>

namespace Tovik {

// Sent through the frame once a run has ended and the data manager has been reloaded.
const char* const kNotifyRefreshContent = "kNotifyRefreshContent";

namespace {

constexpr double kBoxWidth = 500.0;
constexpr double kBoxHeight = 200.0;
constexpr double kBoxLineWidth = 5.0;
constexpr float kBoxRadius = 4.0f;
constexpr double kTextInset = 5.0;
constexpr double kTextSize = 16.0;

} // namespace

// A null importer is replaced by a new one, so m_import is never null in the other methods.
CContentImportView::CContentImportView(const CRect& size, std::unique_ptr<CContentImport> importer)
    : CView(size), m_import(importer ? std::move(importer) : std::make_unique<CContentImport>()) {
    setTransparency(true);
}

CContentImportView::~CContentImportView() {
    // Stopped first, so no tick reaches a view whose importer is going.
    stopTimer(this);
    // The importer waits for a running worker as it goes.
}

bool CContentImportView::isTypeOf(const char* className) const {
    return nameIs(className, "CContentImportView") || CView::isTypeOf(className);
}

// False means the dialog was cancelled, and the waiting packages are then untouched. True says
// only that files were chosen; if no worker starts, start() reports that itself.
bool CContentImportView::importChosenPackages() {
    CFileSelector selector(getFrame());
    selector.setAllowMultiSelect(true);
    selector.addFileType(CFileType("Content Package", "delivery", "delivery"));
    if (selector.run(FileDialogRequest::kOpen) == 0)
        return false;
    importFiles(selector.getSelectedFiles());
    return true;
}

void CContentImportView::importDesktopPackages() {
    m_import->setDesktopFiles();
    start();
}

void CContentImportView::importFiles(const std::vector<std::string>& paths) {
    m_import->setImportFiles(paths);
    start();
}

// Also called while a run goes on: the importer then returns true and its worker takes the new
// packages. Without a worker no timer is started, as there would be no run to poll.
void CContentImportView::start() {
    if (!m_import->startImportThread())
        showReport("Some error occurred while importing files! (err-code: no worker thread)");
    else
        startTimer(this, kPollPeriodMs, false);
    setDirty(true);
}

// The percentage is cut, not rounded: 49.9 shows as 49%. A name too long for the buffer is
// shortened by snprintf.
std::string CContentImportView::progressText() const {
    const CContentImport::Progress progress = m_import->getProgress();
    char text[600];
    std::snprintf(text, sizeof text, "importing file: %s - %i%%", progress.name.c_str(),
                  static_cast<int>(progress.percent));
    return text;
}

bool CContentImportView::hitTest(const CPoint& where, const int& buttons) const {
    // Over the page only while a run goes on: then every click stops here.
    return m_import->isRunning() && CView::hitTest(where, buttons);
}

// Reached only during a run, through hitTest. The click is consumed so that the page below doesn't
// get it.
int CContentImportView::onMouseDown(CPoint&, const int&) {
    return kMouseEventHandledNoTracking;
}

void CContentImportView::draw(CDrawContext* context) {
    setDirty(false);
    // Turns true only when a package passes the importer's checks, so clicks can already be
    // blocked while no box is drawn yet.
    if (!m_import->getProgress().importing)
        return;
    const CPoint centre = m_size.getCenter();
    // The box is centred on the view: around a centre of (400, 300) it spans 150 to 650 across and
    // 200 to 400 down. The text area is 5 smaller on each side, 155 to 645 and 205 to 395.
    CRect box(centre.x - kBoxWidth / 2, centre.y - kBoxHeight / 2, centre.x + kBoxWidth / 2, centre.y + kBoxHeight / 2);
    context->setLineWidth(kBoxLineWidth);
    context->setFillColor(EditorPalette::shade(140));
    context->setFrameColor(EditorPalette::kDimAccent);
    context->drawRoundRect(box, kBoxRadius, CDrawContext::kDrawFilledAndStroked);
    box = CRect(box.left + kTextInset, box.top + kTextInset, box.right - kTextInset, box.bottom - kTextInset);
    double size = kTextSize;
    int style = CFontDesc::kBold;
    context->setFont(editorFontDesc(), size, style);
    context->setFontColor(EditorPalette::kAccent);
    context->drawString(progressText().c_str(), box, true, CDrawContext::kCenterText);
    // Puts the width back from the box's 5, so that later drawing with this context doesn't
    // inherit the thick line.
    context->setLineWidth(1.0);
}

// Polls the importer, since the worker never calls the view. While the page is hidden the timer
// keeps running and the report is left untaken, because takeReport hands it out only once.
void CContentImportView::onTimer(int) {
    if (m_import->takeChanged())
        setDirty(true);
    // A run started from another page reports when this page is shown again.
    if (!isAttached() || !isVisibleInParents())
        return;
    std::string report;
    if (m_import->takeReport(report)) {
        // The run is over: nothing more to look at until the next one starts.
        stopTimer(this);
        // Short wait: a report is handed out only when the worker has already marked its run as
        // over.
        m_import->join();
        setDirty(true);
        // The reload comes before the notice, so whoever acts on the notice finds the newly
        // installed content.
        reloadDataManager();
        if (CFrame* frame = getFrame())
            frame->notify(nullptr, kNotifyRefreshContent);
        showReport(report);
    }
}

void CContentImportView::showReport(const std::string& report) {
    // The report is shown as it stands, never read as a format.
    messageBoxWithButtons(0, "OK", "Import report", "%s", report.c_str());
}

} // namespace Tovik
