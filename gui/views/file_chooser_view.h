// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CFileChooserView: the editor's own file and folder chooser, modal in the frame while a file
// selector runs. It lists the current folder through a data browser (folders first, files by the
// chosen filter; only folders when a folder is wanted), with the folder's path, a field for a
// typed name or path, the filter menu, an Up button and OK / Cancel. Clicks with shift or
// control add files to the choice when several may be chosen; a double click opens a folder or
// takes a file. Its answer goes to the callback once; the presenter then takes it down. Interface thread.

#include "gui/views/control_listener.h"
#include "gui/views/data_browser.h"
#include "gui/views/file_chooser_listing.h"
#include "gui/views/file_selector.h"
#include "gui/views/view_container.h"
#include "gui/window/ios_text_edit.h"

#include <string>
#include <vector>

namespace Tovik {

class COptionMenu;

class CFileChooserView : public CViewContainer, public CControlListener, public ITextEditCallback {
public:
    // The areas the chooser draws and answers itself.
    enum Area { kUpButton, kPathField, kOkButton, kCancelButton, kAreaCount };

    CFileChooserView(const CRect& frameSize, CFrame* frame, const FileDialogRequest& request,
                     FileDialogAnswerCallback onAnswer);
    ~CFileChooserView() override;

    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) override;
    int onKeyDown(CKeyCode& key) override;
    int onKeyUp(CKeyCode&) override { return 1; }
    void loseFocus() override;
    void drawBackgroundRect(CDrawContext* context, const CRect& rect) override;
    CView* newCopy() const override { return nullptr; }
    const char* getClassName() const override { return "CFileChooserView"; }

    // The filter menu.
    void valueChanged(CView* control) override;

    // What the buttons and keys do.
    void confirm();
    void cancel();
    void goUp();
    // A typed name or path: a folder is opened (or, as OK of a folder choice, chosen); a file
    // is taken when it can be (an existing file to open, a name in an existing folder to save).
    void applyTypedPath(const std::string& typed, bool choosingFolder);
    // A click on a listed row; a double click opens a folder or takes a file.
    void clickRow(int32_t row, int buttons);

    const CFileChooserListing& getListing() const { return m_listing; }
    // The listing entry shown on a row.
    const CFileChooserListing::Entry& rowEntry(int32_t row) const { return m_listing.entries()[m_rows[size_t(row)]]; }
    int32_t getRowCount() const { return int32_t(m_rows.size()); }
    bool isRowChosen(int32_t row) const;
    CDataBrowser* getList() const { return m_list; }
    COptionMenu* getFilterMenu() const { return m_filterMenu; }
    const CRect& getAreaRect(Area area) const { return m_areas[area]; }
    const std::string& getPathText() const { return m_pathText; }
    const std::string& getStatus() const { return m_status; }
    // Where the status message is drawn, across the panel above the buttons.
    const CRect& getStatusLine() const { return m_statusLine; }

    // ITextEditCallback of the path field's native edit.
    CColor getBackColor() const override;
    CColor getFontColor() const override;
    double getFontSize() const override { return 11.0; }
    int getHoriAlign() const override { return 0; }
    const char* getText() const override { return m_pathText.c_str(); }
    CRect getTextRect(CRect& rect) const override;
    CRect getVisibleTextRect(CRect& rect) const override { return getTextRect(rect); }
    CPoint getTextOffset(CPoint& offset) const override { return offset = CPoint(2, 0); }
    void textEditFinished(bool commit) override;
    int forwardKeyDown(const CKeyCode&) override { return 0; }
    void scaleRect(CRect& rect) const override;

private:
    class CRows;

    void openFolder(const std::string& folder);
    void rebuildRows();
    void answer(const FileDialogAnswer& answer);
    void answerPath(const std::string& path);
    void fail(const std::string& status);
    // The status as it fits the width at the context's font.
    std::string fittedStatus(CDrawContext* context, double width) const;
    void openPathEdit();
    void closePathEdit();

    FileDialogRequest m_request;
    FileDialogAnswerCallback m_onAnswer;
    std::vector<CFileChooserListing::Filter> m_filters;
    size_t m_filter = 0;
    CFileChooserListing m_listing;
    std::vector<size_t> m_rows; // listing entries shown, in order
    CRows* m_rowsSource = nullptr;
    CDataBrowser* m_list = nullptr;
    COptionMenu* m_filterMenu = nullptr;
    CRect m_panel;
    CRect m_areas[kAreaCount];
    CRect m_statusLine;
    int m_pressedArea = -1;
    std::string m_pathText;
    std::string m_status;
    IOSTextEdit* m_pathEdit = nullptr;
};

} // namespace Tovik
