// SPDX-License-Identifier: GPL-3.0-or-later
// The list of envelope presets of one kind under an envelope page: its data source CPresetDB
// lists the preset files of one folder, loads one into the current pad's envelope, and saves,
// deletes and renames files, reporting every failure in a message box over the frame. The
// browser owns the source through the data browser's reference and follows the selected pad.
#pragma once

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/editor_palette.h"
#include "editor/pages/envelope_page_messages.h"
#include "gui/views/data_browser.h"
#include "gui/window/ios_text_edit.h"

#include <functional>
#include <string>
#include <vector>

namespace Tovik {

class CDrumPadController;
class CFrame;
class COptionMenu;

class CPresetDB : public IDataBrowser, public ITextEditCallback, public CBaseObject {
public:
    static constexpr double kRowHeight = 21.0;
    static constexpr double kScrollbarWidth = 12.0;
    // Preset files are a few hundred bytes; anything far larger is not one.
    static constexpr int64_t kMaxPresetFileSize = 1 << 20;
    static constexpr int kButtonPressed = 255;
    static constexpr int kPressFadeStep = 20;

    CPresetDB(const std::string& folder, const std::string& pattern, CDrumPadController* controller, int32_t kind);
    ~CPresetDB() override;

    const std::vector<std::string>& getNames() const { return m_names; }
    void refresh();
    const std::string& getFolder() const { return m_folder; }
    std::string pathOf(const std::string& name) const;
    const std::string& getCurrentName() const { return m_currentName; }
    void setCurrentName(const std::string& name) { m_currentName = name; }

    // Reads the named preset into the current pad; false (nothing changed) when the file cannot
    // be read or is not a preset of this kind.
    bool loadPreset(const std::string& name);
    // Writes the current pad's envelope under the current name, asking before an existing file is
    // replaced. Failures are reported over the frame; done gets whether the file was written.
    void savePreset(CFrame* frame, std::function<void(bool)> done = {});
    void deletePreset(const std::string& name, CFrame* frame, std::function<void(bool)> done = {});
    // Never replaces another preset: renaming onto an existing name is refused and reported.
    bool renamePreset(const std::string& from, const std::string& to, CFrame* frame);
    // A name that stays inside the folder: no separators, not "." or "..".
    static bool isValidName(const std::string& name);

    // IDataBrowser
    int32_t getNumRows(CDataBrowser*) override { return int32_t(m_names.size()); }
    int32_t getNumColumns(CDataBrowser*) override { return 1; }
    bool getColumnDescription(int32_t column, double& minWidth, double& maxWidth, CDataBrowser*) override;
    double getColumnWidth(int32_t column, CDataBrowser* browser) override;
    double getRowHeight(CDataBrowser*) override { return kRowHeight; }
    bool getLineWidthAndColor(double& width, CColor& colour, CDataBrowser*) override;
    void drawHeader(CDrawContext* context, const CRect& cell, int32_t column, int32_t flags,
                    CDataBrowser* browser) override;
    void drawCell(CDrawContext* context, const CRect& cell, int32_t row, int32_t column, int32_t flags,
                  CDataBrowser* browser) override;
    int onCellMouseDown(const CPoint& where, const int& buttons, int32_t row, int32_t column,
                        CDataBrowser* browser) override;
    bool isColumnResizable(int32_t) override { return true; }
    int onHeaderMouseDown(const CPoint& where, const int& buttons, int32_t column, CDataBrowser* browser) override;
    int onHeaderMouseUp(const CPoint& where, const int& buttons, int32_t column, CDataBrowser* browser) override;

    // The save, delete and rename menu at the browser's corner.
    void openMenu(CDataBrowser* browser);
    // A text field over the header's name; with rename set, a commit renames the selected file.
    void openNameField(CDataBrowser* browser, bool rename);
    bool isNameFieldOpen() const { return m_textEdit != nullptr; }

    // ITextEditCallback
    CColor getBackColor() const override { return kColorBlack; }
    CColor getFontColor() const override { return EditorPalette::kAccent; }
    double getFontSize() const override { return 12.0; }
    int getHoriAlign() const override { return 0; }
    const char* getText() const override { return m_currentName.c_str(); }
    CRect getTextRect(CRect& rect) const override { return rect = m_nameArea; }
    CRect getVisibleTextRect(CRect& rect) const override { return rect = m_nameArea; }
    CPoint getTextOffset(CPoint& offset) const override { return offset = CPoint(0, 0); }
    void textEditFinished(bool commit) override;
    int forwardKeyDown(const CKeyCode&) override { return 0; }
    void scaleRect(CRect& rect) const override;

    // The header's previous and next buttons: select the neighbouring row and load it.
    void step(CDataBrowser* browser, int32_t direction);
    const CRect& getPreviousButton() const { return m_buttons[0]; }
    const CRect& getNextButton() const { return m_buttons[1]; }
    const CRect& getMenuButton() const { return m_buttons[2]; }

private:
    void reportFailure(CFrame* frame, const char* what, const std::string& path);
    void loadRow(CDataBrowser* browser, int32_t row);

    std::string m_folder;
    std::string m_pattern;
    std::string m_extension;
    std::string m_currentName;
    std::vector<std::string> m_names;
    CDrumPadController* m_controller;
    int32_t m_kind;
    void fitButtonsInto(double headerWidth);

    CRect m_buttons[3];
    int m_pressLevels[3] = {0, 0, 0};
    CRect m_nameArea; // in frame coordinates
    IOSTextEdit* m_textEdit = nullptr;
    // The list's menu, made at its first showing; it goes with the list.
    COptionMenu* m_menu = nullptr;
    CDataBrowser* m_editBrowser = nullptr;
    bool m_rename = false;
};

class CEnvelopePresetBrowser : public CDataBrowser, public IDrumPadControllerListener {
public:
    CEnvelopePresetBrowser(const CRect& size, CFrame* frame, CDrumPadController* controller, int32_t kind,
                           const std::string& folder, const std::string& pattern);
    ~CEnvelopePresetBrowser() override;

    // Loads the named preset of the folder into the current pad and tells the page.
    bool loadPreset(const std::string& name);
    CPresetDB* getPresetDB() const { return m_db; }
    int32_t getKind() const { return m_kind; }

    void padChanged(int pad) override;

private:
    CDrumPadController* m_controller;
    int32_t m_kind;
    CPresetDB* m_db;
};

} // namespace Tovik
