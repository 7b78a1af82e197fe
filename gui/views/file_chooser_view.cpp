// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/file_chooser_view.h"

#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/data_browser_view.h"
#include "gui/views/dialog_look.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Tovik {
namespace {

using namespace DialogPalette;

// Shows a modal chooser panel over the whole frame and turns clicks, keys and typed text into one
// answer. m_rows maps the list's rows to entries of m_listing, so a change of folder goes through
// m_listing first and rebuildRows after it. Picks and typed text meet in confirm, which answers,
// opens a folder or puts a message on the status line. The answer leaves through answer(), whose
// callback may bring the view down, so the code that leads there touches no member afterwards.
constexpr double kPanelWidth = 540.0;
constexpr double kPanelHeight = 400.0;
constexpr double kMargin = 12.0;
constexpr double kLine = 20.0;
constexpr double kButtonWidth = 84.0;
constexpr double kRowHeight = 18.0;
constexpr int32_t kFilterTag = makeAttributeId("FILT");

// The error code overload doesn't throw: a path that is missing or can't be examined simply counts
// as no folder.
bool isFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool isFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// A folder's path as the selector hands it on: without a closing '/', the root excepted.
std::string withoutSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

// Falls back from the wanted folder to HOME and then to the root, so the chooser starts somewhere
// even when the request names no usable folder.
std::string startFolderOf(const std::string& wanted) {
    if (!wanted.empty() && isFolder(wanted)) {
        return wanted;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && isFolder(home)) {
        return home;
    }
    return "/";
}

const char* okCaption(FileDialogRequest::Mode mode) {
    switch (mode) {
    case FileDialogRequest::kSave:
        return "Save";
    case FileDialogRequest::kFolder:
        return "Choose";
    default:
        return "Open";
    }
}

} // namespace

// The list's source: one column of the rows the chooser shows.
class CFileChooserView::CRows : public IDataBrowser {
public:
    explicit CRows(CFileChooserView& chooser) : m_chooser(chooser) {}
    int32_t getNumRows(CDataBrowser*) override { return m_chooser.getRowCount(); }
    int32_t getNumColumns(CDataBrowser*) override { return 1; }
    double getColumnWidth(int32_t, CDataBrowser* browser) override {
        // The single column is as wide as the visible part of the list, so it needs no sideways
        // scrolling.
        CRect visible;
        browser->getVisibleRect(visible);
        return visible.getWidth();
    }
    double getRowHeight(CDataBrowser*) override { return kRowHeight; }
    void drawHeader(CDrawContext*, const CRect&, int32_t, int32_t, CDataBrowser*) override {}
    void drawCell(CDrawContext* context, const CRect& cell, int32_t row, int32_t, int32_t, CDataBrowser*) override {
        // Guards rowEntry against a row number that the present listing doesn't have.
        if (row < 0 || row >= m_chooser.getRowCount()) {
            return;
        }
        if (m_chooser.isRowChosen(row)) {
            context->setFillColor(kChosenRow);
            context->drawRect(cell, CDrawContext::kDrawFilled);
        }
        const CFileChooserListing::Entry& entry = m_chooser.rowEntry(row);
        const std::string text = entry.folder ? entry.name + "/" : entry.name;
        double size = 11;
        int style = 0;
        context->setFont(defaultFontDesc(), size, style);
        context->setFontColor(entry.folder ? kAccent : kText);
        CRect inset = cell;
        inset.left += 4;
        context->drawString(fitWithEllipsis(context, text, inset.getWidth()).c_str(), inset, true, 0);
    }
    int onCellMouseDown(const CPoint&, const int& buttons, int32_t row, int32_t, CDataBrowser*) override {
        // A double click may answer the dialog and destroy the chooser together with this source,
        // so nothing but a constant is used after it.
        m_chooser.clickRow(row, buttons);
        return kMouseEventHandledNoTracking;
    }

private:
    CFileChooserView& m_chooser;
};

CFileChooserView::CFileChooserView(const CRect& frameSize, CFrame* frame, const FileDialogRequest& request,
                                   FileDialogAnswerCallback onAnswer)
    : CViewContainer(frameSize, frame, nullptr), m_request(request), m_onAnswer(std::move(onAnswer)) {
    setTransparency(true);
    setWantsFocus(true);
    // The view covers the whole frame, not just the panel, so clicks beside the panel also arrive
    // here and can be swallowed.
    setMouseableArea(frameSize);
    if (m_request.mode == FileDialogRequest::kSave) {
        m_pathText = m_request.defaultName;
    }

    // A frame smaller than the panel shrinks it. In a frame of 800 by 600 the panel spans 130 to
    // 670 and 100 to 500; the path row then starts at 152, the list runs from 180 to 440, the
    // status line from 444 to 464, and the buttons start at 468.
    const double width = std::min(kPanelWidth, frameSize.getWidth());
    const double height = std::min(kPanelHeight, frameSize.getHeight());
    const double left = (frameSize.getWidth() - width) / 2;
    const double top = (frameSize.getHeight() - height) / 2;
    m_panel = CRect(left, top, left + width, top + height);
    const double inner = m_panel.left + kMargin;
    const double right = m_panel.right - kMargin;
    const double pathTop = m_panel.top + kMargin + 2 * kLine;
    m_areas[kUpButton] = CRect(inner, pathTop, inner + 40, pathTop + kLine);
    m_areas[kPathField] = CRect(inner + 48, pathTop, right, pathTop + kLine);
    const double bottomTop = m_panel.bottom - kMargin - kLine;
    m_areas[kCancelButton] = CRect(right - kButtonWidth, bottomTop, right, bottomTop + kLine);
    m_areas[kOkButton] = CRect(right - 2 * kButtonWidth - 8, bottomTop, right - kButtonWidth - 8, bottomTop + kLine);
    // A message names the path it is about, so it takes a line of its own across the panel.
    m_statusLine = CRect(inner, bottomTop - kLine - 4, right, bottomTop - 4);

    m_rowsSource = new CRows(*this);
    const CRect listRect(inner, pathTop + kLine + 8, right, bottomTop - kLine - 8);
    m_list = new CDataBrowser(listRect, frame, m_rowsSource,
                              CScrollView::kVerticalScrollbar | CScrollView::kDontDrawFrame, 12.0);
    if (CScrollViewScrollbar* bar = m_list->getVerticalScrollbar()) {
        bar->setBarColor(kScrollTrack);
        bar->setHandleColor(kScrollHandle);
        bar->setOutlineColor(kScrollOutline);
    }
    addView(m_list);

    m_filters = CFileChooserListing::parseFilters(m_request.filter);
    // openFolder indexes m_filters without a check, so there must be at least one; a filter
    // without extensions accepts every file.
    if (m_filters.empty()) {
        m_filters.push_back({"All files", {}});
    }
    m_filterMenu = new COptionMenu(CRect(inner, bottomTop, inner + 220, bottomTop + kLine), this, kFilterTag);
    // Entries are added in the order of m_filters, which lets valueChanged use the menu position
    // as an index into it.
    for (const CFileChooserListing::Filter& filter : m_filters) {
        m_filterMenu->addEntry(filter.description.c_str());
    }
    m_filterMenu->selectItem(0);
    // Choosing a folder shows no files, so there is nothing to filter.
    m_filterMenu->setVisible(m_request.mode != FileDialogRequest::kFolder);
    addView(m_filterMenu);

    // Must come last: it reads m_filters and lays out m_list again.
    openFolder(startFolderOf(m_request.startFolder));
}

CFileChooserView::~CFileChooserView() {
    // The text edit holds this view as its callback, so it has to go before the view does.
    closePathEdit();
    // The list goes with the children; its source after it.
    removeAll(true);
    delete m_rowsSource;
}

bool CFileChooserView::isRowChosen(int32_t row) const {
    if (row < 0 || row >= getRowCount()) {
        return false;
    }
    const size_t index = m_rows[size_t(row)];
    // The listing refuses to select folders, so a folder's highlight follows the list's own
    // selected row. Files are looked up among the listing's picks, which are entry indices, not
    // row numbers.
    if (rowEntry(row).folder) {
        return m_list != nullptr && m_list->getSelectedRow() == row;
    }
    const std::vector<size_t>& chosen = m_listing.selection();
    return std::find(chosen.begin(), chosen.end(), index) != chosen.end();
}

// Has to follow every change of m_listing's entries, because the rows are indices into them. In
// folder mode the files are left out.
void CFileChooserView::rebuildRows() {
    m_rows.clear();
    const auto& entries = m_listing.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].folder || m_request.mode != FileDialogRequest::kFolder) {
            m_rows.push_back(i);
        }
    }
    if (m_list != nullptr) {
        // The row count changed, so the layout is renewed before the list goes back to its top; an
        // old scroll position means nothing in the new folder.
        m_list->recalculateLayout(false);
        m_list->scrollTo(CPoint());
    }
    setDirty(true);
}

// When the folder can't be read the list is empty and the status line says why, but
// m_listing.folder() already names the new folder.
void CFileChooserView::openFolder(const std::string& folder) {
    const bool opened = m_listing.open(folder, m_filters[m_filter]);
    m_status = opened ? std::string() : m_listing.error();
    rebuildRows();
}

void CFileChooserView::goUp() {
    // Copied beforehand because up() changes the folder even when it fails.
    const std::string before = m_listing.folder();
    if (m_listing.up()) {
        // After a success the error text is empty, so this removes an older message.
        m_status = m_listing.error();
        rebuildRows();
    } else if (before.size() > 1) {
        openFolder(before);
    }
}

void CFileChooserView::clickRow(int32_t row, int buttons) {
    if (row < 0 || row >= getRowCount()) {
        return;
    }
    const size_t index = m_rows[size_t(row)];
    // A copy, not a reference: opening a folder replaces the entries it would point into.
    const CFileChooserListing::Entry entry = rowEntry(row);
    if ((buttons & kDoubleClick) != 0) {
        if (entry.folder) {
            openFolder(m_listing.folder() + entry.name);
        } else {
            // A double click on a file answers with that file alone, leaving out other picks and
            // the path field.
            answerPath(m_listing.folder() + entry.name);
        }
        return;
    }
    // A single click on a folder changes no picks; only the list's selected row marks it.
    if (!entry.folder) {
        // The frame hands a control click on as the middle button alone.
        const bool modified = (buttons & (kShift | kControl)) != 0 || (buttons & 0xFF) == kMButton;
        // Picks add up only when opening with multiple selection and a modifier; any other click
        // starts a new selection with this file.
        const bool add = m_request.mode == FileDialogRequest::kOpen && m_request.multipleSelection && modified;
        m_listing.select(index, add);
        if (m_request.mode == FileDialogRequest::kSave) {
            // When saving, confirm reads the name from the path field, so a click on a file copies
            // its name there.
            m_pathText = entry.name;
        }
    }
    m_status.clear();
    m_list->getRowView()->setDirty(true);
    setDirty(true);
}

void CFileChooserView::answer(const FileDialogAnswer& result) {
    // The callback may release the last other reference to this view; this one keeps it alive
    // until the function is done.
    addRef();
    // Taken out of the member first, so a second answer, even one made from inside the callback,
    // finds nothing to call.
    FileDialogAnswerCallback onAnswer = std::move(m_onAnswer);
    m_onAnswer = nullptr;
    if (onAnswer) {
        onAnswer(result);
    }
    // The view may be destroyed here; callers must return without using it.
    release();
}

void CFileChooserView::answerPath(const std::string& path) {
    FileDialogAnswer result;
    result.status = FileDialogAnswer::kConfirmed;
    result.selection = path;
    answer(result);
}

// Only shows a message: the dialog stays open and no answer is sent.
void CFileChooserView::fail(const std::string& status) {
    m_status = status;
    setDirty(true);
}

void CFileChooserView::applyTypedPath(const std::string& typed, bool choosingFolder) {
    if (typed.empty()) {
        return;
    }
    // Resolved before anything else because typed may be m_pathText itself, which is cleared
    // further down. A name without a leading '/' belongs to the shown folder: "../c" in "/a/b/"
    // becomes "/a/c". This works on the text alone and follows no links.
    const std::string resolved =
        std::filesystem::path(typed[0] == '/' ? typed : m_listing.folder() + typed).lexically_normal().string();
    if (isFolder(resolved)) {
        // The OK button in folder mode answers with the folder. Committing the text edit passes
        // false, so there a typed folder is only opened.
        if (choosingFolder) {
            answerPath(withoutSlash(resolved));
            return;
        }
        if (m_request.mode != FileDialogRequest::kSave) {
            m_pathText.clear();
        }
        openFolder(resolved);
        return;
    }
    switch (m_request.mode) {
    case FileDialogRequest::kOpen:
        if (isFile(resolved)) {
            answerPath(resolved);
        } else {
            fail("No such file or folder: " + resolved);
        }
        return;
    case FileDialogRequest::kSave: {
        const std::string folder = std::filesystem::path(resolved).parent_path().string();
        // The file itself need not exist, but its folder must. "/a/new.wav" needs "/a"; "/a/new/"
        // with its closing slash names no file, and the message then speaks of the folder
        // "/a/new".
        if (resolved.back() != '/' && isFolder(folder.empty() ? "/" : folder)) {
            answerPath(resolved);
        } else {
            fail("The folder " + folder + " does not exist.");
        }
        return;
    }
    case FileDialogRequest::kFolder:
        fail("No such folder: " + resolved);
        return;
    }
}

void CFileChooserView::confirm() {
    // Text in the path field goes before whatever is picked in the list.
    if (!m_pathText.empty()) {
        applyTypedPath(m_pathText, m_request.mode == FileDialogRequest::kFolder);
        return;
    }
    switch (m_request.mode) {
    case FileDialogRequest::kOpen: {
        const FileDialogAnswer result = m_listing.answer();
        // Without picks the listing's answer isn't confirmed; that becomes a message here instead
        // of closing the dialog.
        if (result.status == FileDialogAnswer::kConfirmed) {
            answer(result);
        } else {
            fail("Choose a file.");
        }
        return;
    }
    case FileDialogRequest::kSave:
        fail("Type a file name.");
        return;
    case FileDialogRequest::kFolder: {
        const int32_t row = m_list->getSelectedRow();
        // The selected row can be missing or lie beyond the present rows, so it is checked before
        // use. With "b" selected in "/a/" the answer is "/a/b"; with no folder selected it is the
        // shown folder, "/a".
        const bool folderRow = row >= 0 && row < getRowCount() && rowEntry(row).folder;
        answerPath(withoutSlash(folderRow ? m_listing.folder() + rowEntry(row).name : m_listing.folder()));
        return;
    }
    }
}

void CFileChooserView::cancel() {
    answer(FileDialogAnswer{FileDialogAnswer::kCancelled, "", ""});
}

int CFileChooserView::onMouseDown(CPoint& where, const int& buttons) {
    for (int area = 0; area < kAreaCount; ++area) {
        if (m_areas[area].pointInside(where)) {
            // The path field reacts to the press itself. The buttons only remember the press and
            // act on release, in onMouseUp.
            if (area == kPathField) {
                openPathEdit();
                return kMouseEventHandledNoTracking;
            }
            m_pressedArea = area;
            setDirty(true);
            return kMouseEventHandled;
        }
    }
    const int result = CViewContainer::onMouseDown(where, buttons);
    // Modal: a click anywhere else is taken and does nothing.
    return result == kMouseEventNotHandled ? kMouseEventHandledNoTracking : result;
}

int CFileChooserView::onMouseMoved(CPoint& where, const int& buttons) {
    CViewContainer::onMouseMoved(where, buttons);
    // Moves are reported as handled whatever the children return, which keeps them within the
    // modal view.
    return kMouseEventHandled;
}

int CFileChooserView::onMouseUp(CPoint& where, const int& buttons) {
    // The press is forgotten before anything else, since the action below may end the dialog.
    const int pressed = std::exchange(m_pressedArea, -1);
    if (pressed < 0) {
        return CViewContainer::onMouseUp(where, buttons);
    }
    // Asked for before the action, because after confirm or cancel the view may no longer exist.
    setDirty(true);
    // Letting go outside the button that was pressed calls the action off.
    if (!m_areas[pressed].pointInside(where)) {
        return kMouseEventHandled;
    }
    switch (pressed) {
    case kUpButton:
        goUp();
        break;
    case kOkButton:
        confirm();
        break;
    case kCancelButton:
        cancel();
        break;
    default:
        break;
    }
    return kMouseEventHandled;
}

bool CFileChooserView::onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) {
    CViewContainer::onWheelAxis(where, axis, distance, buttons);
    return true;
}

// Return confirms and Escape cancels; every other key is reported as handled too, so none passes
// the modal view.
int CFileChooserView::onKeyDown(CKeyCode& key) {
    if (key.virt == VKEY_RETURN || key.virt == VKEY_ENTER) {
        confirm();
    } else if (key.virt == VKEY_ESCAPE) {
        cancel();
    }
    return 1;
}

// Leaving the field keeps the typed text but doesn't act on it; the OK button can still use it.
void CFileChooserView::loseFocus() {
    if (m_pathEdit != nullptr) {
        textEditFinished(false);
    }
}

void CFileChooserView::valueChanged(CView* control) {
    if (control != m_filterMenu) {
        return;
    }
    const int32_t position = m_filterMenu->getCurrentPosition();
    // Picking the current filter again changes nothing, so the folder isn't read anew and the
    // picks stay.
    if (position >= 0 && size_t(position) < m_filters.size() && size_t(position) != m_filter) {
        m_filter = size_t(position);
        openFolder(m_listing.folder());
    }
}

void CFileChooserView::openPathEdit() {
    // An edit still open is removed first, so that a focus change on the next lines finds none to
    // finish.
    closePathEdit();
    if (m_frame != nullptr) {
        m_frame->setFocusView(this);
        m_pathEdit = m_frame->createPlatformTextEdit(static_cast<ITextEditCallback*>(this), this);
    }
}

void CFileChooserView::closePathEdit() {
    // The member is null before the delete runs, so a loseFocus or textEditFinished call made
    // during it returns without touching the edit.
    delete std::exchange(m_pathEdit, nullptr);
}

void CFileChooserView::textEditFinished(bool commit) {
    if (m_pathEdit == nullptr) {
        return;
    }
    // Cleared first for the same reason as in closePathEdit: a nested call finds no edit and can't
    // delete it twice.
    IOSTextEdit* edit = std::exchange(m_pathEdit, nullptr);
    const char* typed = edit->getText();
    // Copied into the member before the edit, which supplied the pointer, is deleted.
    m_pathText = typed != nullptr ? typed : "";
    delete edit;
    setDirty(true);
    if (commit) {
        // Comes last because it may answer and end the dialog.
        applyTypedPath(m_pathText, false);
    }
}

CColor CFileChooserView::getBackColor() const {
    return kField;
}

CColor CFileChooserView::getFontColor() const {
    return kText;
}

CRect CFileChooserView::getTextRect(CRect& rect) const {
    CPoint corner;
    // Moves the view's own origin into frame coordinates; the field's area, kept relative to the
    // view, is then shifted by it. The result goes both into rect and back to the caller.
    localToFrame(corner);
    rect = m_areas[kPathField];
    rect.offset(corner);
    return rect;
}

void CFileChooserView::scaleRect(CRect& rect) const {
    if (m_frame != nullptr) {
        // A copy serves as the input because rect is also the output of the frame's call.
        const CRect in = rect;
        m_frame->scaleRect(rect, in);
    }
}

std::string CFileChooserView::fittedStatus(CDrawContext* context, double width) const {
    // Too long for its line, a message loses the middle of its path: the start says what went
    // wrong and the end names the file.
    if (context->getStringWidth(m_status.c_str()) <= width)
        return m_status;
    static constexpr const char* kEllipsis = "...";
    // The part up to the first ": " is kept whole. In "No such file or folder: /music/one.wav"
    // that is 24 characters, and the first try gives "No such file or folder: ...music/one.wav".
    // Without a colon the cut starts at the beginning.
    const size_t colon = m_status.find(": ");
    const size_t keepHead = colon == std::string::npos ? 0 : colon + 2;
    // Each turn takes one more off the front of the tail, so the first text that fits keeps as
    // much of the end as possible.
    for (size_t cut = 1; cut + keepHead < m_status.size(); ++cut) {
        const size_t tailStart = keepHead + cut;
        const std::string fitted = m_status.substr(0, keepHead) + kEllipsis + m_status.substr(tailStart);
        if (context->getStringWidth(fitted.c_str()) <= width)
            return fitted;
    }
    // No tail fits: the head and the dots are returned even if they are wider than the line.
    return m_status.substr(0, keepHead) + kEllipsis;
}

void CFileChooserView::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
    (void)rect;
    // Draws the whole view whatever part was asked for, in coordinates that start at the view's
    // own corner, like m_panel and m_areas.
    drawDialogPanel(context, CRect(0, 0, m_size.getWidth(), m_size.getHeight()), m_panel);
    // A title in the request goes first; without one, folder mode shares "Open File" with open
    // mode.
    const char* title = !m_request.title.empty()                     ? m_request.title.c_str()
                        : m_request.mode == FileDialogRequest::kSave ? "Save File"
                                                                     : "Open File";
    const double inner = m_panel.left + kMargin;
    const double right = m_panel.right - kMargin;
    drawDialogTitle(context, title, CRect(inner, m_panel.top + kMargin, right, m_panel.top + kMargin + kLine));
    selectDialogTextFont(context);
    context->setFontColor(kDimText);
    context->drawString(m_listing.folder().c_str(),
                        CRect(inner, m_panel.top + kMargin + kLine, right, m_panel.top + kMargin + 2 * kLine), true, 0);

    context->setFillColor(kField);
    context->drawRect(m_areas[kPathField], CDrawContext::kDrawFilledAndStroked);
    context->setFontColor(kText);
    CRect field = m_areas[kPathField];
    field.left += 4;
    context->drawString(m_pathText.c_str(), field, true, 0);

    // Indexed by area number, so the order must match the area constants. The path field has an
    // empty caption and is left out of the loop, as it was drawn above.
    const char* captions[kAreaCount] = {"Up", "", okCaption(m_request.mode), "Cancel"};
    for (int area : {int(kUpButton), int(kOkButton), int(kCancelButton)}) {
        drawDialogButton(context, m_areas[area], captions[area], area == m_pressedArea);
    }
    if (!m_status.empty()) {
        context->setFontColor(kErrorText);
        const CRect& line = m_statusLine;
        context->drawString(fittedStatus(context, line.getWidth()).c_str(), line, true, 0);
    }
}

} // namespace Tovik
