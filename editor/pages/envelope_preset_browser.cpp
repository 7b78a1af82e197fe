// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/envelope_preset_browser.h"

#include "content/filedb/directory_listing.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/list_scrollbar.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/envelope_preset_file.h"
#include "framework/core/files.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "gui/window/frame_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

namespace Tovik {

namespace {

// Room kept free at the header's right end. The drawn name, the double click area and the name
// field all use it, so a change here moves all three together.
constexpr double kHeaderNameInset = 40.0;
// Button places are relative to the header's top left corner. drawHeader adds the cell's position
// when drawing, and onHeaderMouseDown tests the mouse point against them as they are.
constexpr double kButtonsLeft = 186.0;
constexpr double kButtonsTop = 3.0;
constexpr double kButtonsRightMargin = 2.0;
// Compared for equality, so a double click with any further button or modifier bit set does not
// match.
constexpr int kDoubleLeft = kLButton | kDoubleClick;

struct ButtonImage {
    const char* name;
};
// The order is shared with m_buttons and m_pressLevels: 0 steps back, 1 steps forward, 2 opens the
// menu. Each picture holds two states, the normal one above the pressed one.
constexpr ButtonImage kButtonImages[3] = {
    {"pages/common/ArrowLeftBig.png"}, {"pages/common/ArrowRightBig.png"}, {"pages/common/ArrowDownBig.png"}};

void setNameFont(CDrawContext* context) {
    double size = 12.0;
    int style = 1;
    context->setFont(editorFontDesc(), size, style);
    context->setFontColor(EditorPalette::kAccent);
}

} // namespace

// The extension is the pattern without its first character, so a pattern "*.abc" gives ".abc"; a
// pattern of one character or none gives no extension. The folder must already end in a separator,
// because pathOf joins the parts without adding one.
CPresetDB::CPresetDB(const std::string& folder, const std::string& pattern, CDrumPadController* controller,
                     int32_t kind)
    : m_folder(folder), m_pattern(pattern), m_extension(pattern.size() > 1 ? pattern.substr(1) : std::string()),
      m_controller(controller), m_kind(kind) {
    if (!m_folder.empty())
        createDirectories(m_folder.c_str());
    refresh();
    CBitmap* left = getSharedBitmap(kButtonImages[0].name);
    CBitmap* right = getSharedBitmap(kButtonImages[1].name);
    CBitmap* down = getSharedBitmap(kButtonImages[2].name);
    if (left != nullptr && right != nullptr) {
        const double w = left->getWidth();
        // Half the picture's height, since the two states are stacked.
        const double h = left->getHeight() / 2.0;
        // The step is cut to a whole number. With pictures 18 wide it is 20, which puts the
        // buttons at 186, 206 and, with 2 more units of gap, 228. Buttons that get no place here
        // are skipped by drawHeader for having no width.
        const double step = double(int(w + 2.0));
        m_buttons[0] = CRect(kButtonsLeft, kButtonsTop, kButtonsLeft + w, kButtonsTop + h);
        m_buttons[1] = CRect(kButtonsLeft + step, kButtonsTop, kButtonsLeft + step + w, kButtonsTop + h);
        if (down != nullptr) {
            const double x = kButtonsLeft + 2.0 * step + 2.0;
            m_buttons[2] = CRect(x, kButtonsTop, x + down->getWidth(), kButtonsTop + h);
        }
    }
}

CPresetDB::~CPresetDB() {
    // The member is null before the edit is destroyed, so if that were to call textEditFinished,
    // it would find no edit to delete a second time.
    delete std::exchange(m_textEdit, nullptr);
    if (m_menu != nullptr)
        m_menu->release();
}

// Rebuilds the names from the folder. Rows are indexes into m_names, so after this a row may stand
// for another preset and references to names are no longer valid. The extension is left off here
// and put back by pathOf.
void CPresetDB::refresh() {
    CDirectoryListing listing(m_folder, m_pattern, CDirectoryListing::kWithoutExtension);
    listing.refresh();
    m_names = listing.getFiles();
    // The folder's own order depends on the file system; the list shows names alphabetically.
    std::sort(m_names.begin(), m_names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // The cast is needed because std::tolower is undefined for negative values, which a
            // plain char can hold for letters outside ASCII.
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    });
}

// Does no checking of its own. Callers test the name with isValidName before the path is used on a
// file.
std::string CPresetDB::pathOf(const std::string& name) const {
    return m_folder + name + m_extension;
}

// pathOf pastes the name straight into a path, so separators and the two dot names are refused:
// "a/b" fails, "a.b" passes.
bool CPresetDB::isValidName(const std::string& name) {
    return name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Applies a preset to the current pad. Name, size, reading and content are checked in turn, and a
// failure at any of them returns false before the pad is touched.
bool CPresetDB::loadPreset(const std::string& name) {
    if (m_controller == nullptr || !isValidName(name))
        return false;
    const std::string path = pathOf(name);
    // The size is checked before the read, so an oversized file is never brought into memory; an
    // empty one is refused as well.
    const int64_t size = Core::getFileSize(path.c_str());
    if (size <= 0 || size > kMaxPresetFileSize)
        return false;
    char* data = nullptr;
    int32_t length = 0;
    if (!readWholeFile(path.c_str(), &data, &length))
        return false;
    // Takes ownership right after the read, so the buffer is freed on every return below.
    std::unique_ptr<char[]> owned(data);
    const int32_t pad = m_controller->getCurrentPad();
    // A file the envelope would refuse changes nothing, so it leaves no step to undo.
    if (!isEnvelopePreset(m_kind, data, length))
        return false;
    // Recorded before readEnvelopePreset overwrites the envelope.
    m_controller->recordEnvelopePresetUndo(pad, m_kind, path.c_str());
    return readEnvelopePreset(m_controller, pad, m_kind, data, length);
}

void CPresetDB::reportFailure(CFrame* frame, const char* what, const std::string& path) {
    showMessageBoxAsync(frame, kMessageKindStop, "Envelope Presets", std::string(what) + "\n" + path, {});
}

// Saves under m_currentName, the name last loaded, typed or taken from the pad, and not under the
// selected row. If done is given, it is called with false for a bad name or a refusal, otherwise
// with the result of the write.
void CPresetDB::savePreset(CFrame* frame, std::function<void(bool)> done) {
    if (!isValidName(m_currentName)) {
        reportFailure(frame, "This name cannot be used for a preset file:", m_currentName);
        if (done)
            done(false);
        return;
    }
    const std::string path = pathOf(m_currentName);
    // The path is copied, so a name changed while the question is open does not redirect the
    // write. this and frame are kept as plain pointers and must still exist when the answer comes.
    confirmOverwriteAsync(path.c_str(), false, frame, [this, frame, path, done](bool agreed) {
        bool written = false;
        if (agreed) {
            // The pad is read when the answer comes, so the envelope saved is that of the pad
            // current at that moment.
            const std::vector<uint8_t> bytes =
                writeEnvelopePreset(m_controller, m_controller ? m_controller->getCurrentPad() : -1, m_kind);
            // The comma expression drops the result of createDirectories on purpose: if the folder
            // could not be made, the write fails and gives the answer. Empty bytes stop the chain
            // before the disk is touched.
            written = !bytes.empty() && (createDirectories(m_folder.c_str()), true) &&
                      writeWholeFile(path.c_str(), bytes.data(), int64_t(bytes.size()));
            if (!written)
                reportFailure(frame, "The preset could not be saved:", path);
            // Done even after a failed write, so the list matches the disk, and before done, so
            // the callback lays out the new names.
            refresh();
        }
        if (done)
            done(written);
    });
}

// A bad name ends with done(false) and no message. The file is removed after the user has agreed.
void CPresetDB::deletePreset(const std::string& name, CFrame* frame, std::function<void(bool)> done) {
    if (!isValidName(name)) {
        if (done)
            done(false);
        return;
    }
    const std::string path = pathOf(name);
    // The path is kept and not the name, because name may refer to an entry of m_names, which
    // refresh replaces.
    confirmDeleteAsync(path.c_str(), false, frame, [this, frame, path, done](bool agreed) {
        bool deleted = false;
        if (agreed) {
            deleted = std::remove(path.c_str()) == 0;
            if (!deleted)
                reportFailure(frame, "The preset could not be deleted:", path);
            refresh();
        }
        if (done)
            done(deleted);
    });
}

// Works at once, without a question, and never overwrites: an existing target is reported and left
// alone. The list is refreshed whatever the outcome.
bool CPresetDB::renamePreset(const std::string& from, const std::string& to, CFrame* frame) {
    const std::string target = pathOf(to);
    bool renamed = false;
    if (!isValidName(from) || !isValidName(to)) {
        reportFailure(frame, "This name cannot be used for a preset file:", to);
    } else if (from == to) {
        // An unchanged name counts as success. This test must come before the one for an existing
        // file, which would otherwise find the preset itself and report a clash.
        renamed = true;
    } else if (Core::fileExists(target.c_str())) {
        reportFailure(frame, "A preset of this name exists already:", target);
    } else {
        renamed = std::rename(pathOf(from).c_str(), target.c_str()) == 0;
        if (!renamed)
            reportFailure(frame, "The preset could not be renamed:", pathOf(from));
    }
    refresh();
    return renamed;
}

// There is a single column, number 0. Its width in use comes from getColumnWidth, which gives it
// the whole view.
bool CPresetDB::getColumnDescription(int32_t column, double& minWidth, double& maxWidth, CDataBrowser*) {
    if (column != 0)
        return false;
    minWidth = maxWidth = 100.0;
    return true;
}

double CPresetDB::getColumnWidth(int32_t, CDataBrowser* browser) {
    return browser != nullptr ? browser->getViewSize().getWidth() : 0.0;
}

bool CPresetDB::getLineWidthAndColor(double& width, CColor& colour, CDataBrowser*) {
    width = 0.5;
    colour = kColorWhite;
    return true;
}

void CPresetDB::fitButtonsInto(double headerWidth) {
    // The buttons end inside the header, whatever room the list's scroll bar leaves it.
    const double excess = m_buttons[2].right + kButtonsRightMargin - headerWidth;
    if (excess > 0.0 && m_buttons[0].left - excess >= 0.0)
        for (CRect& button : m_buttons)
            button.offset(-excess, 0.0);
}

// Fits the buttons first, because the name's right edge depends on them and the mouse code tests
// the same rectangles.
void CPresetDB::drawHeader(CDrawContext* context, const CRect& cell, int32_t, int32_t, CDataBrowser* browser) {
    fitButtonsInto(cell.getWidth());
    CRect nameArea = cell;
    // The nearer limit wins: in a header 232 wide with the first button at 170, the name ends at
    // 168 and not at 192.
    nameArea.right = std::min(cell.right - kHeaderNameInset, cell.left + m_buttons[0].left - 2.0);
    if (m_controller != nullptr) {
        setNameFont(context);
        context->drawString(m_controller->getEnvelopePresetName(m_controller->getCurrentPad(), m_kind), nameArea, true,
                            1);
    }
    bool pressed = false;
    for (int i = 0; i < 3; ++i) {
        CBitmap* image = getSharedBitmap(kButtonImages[i].name);
        if (image == nullptr || m_buttons[i].getWidth() <= 0.0)
            continue;
        // A copy is moved to the cell, so m_buttons stays relative to the header for the mouse
        // test.
        CRect place = m_buttons[i];
        place.offset(cell.left, cell.top);
        image->drawAlphaBlend(context, place, CPoint(0, 0), 255);
        if (m_pressLevels[i] > 0) {
            // The pressed state is laid over the normal one with the press level as its opacity,
            // and the level drops with every draw, so the highlight fades out.
            image->drawAlphaBlend(context, place, CPoint(0, place.getHeight()), unsigned(m_pressLevels[i]));
            m_pressLevels[i] -= kPressFadeStep;
        }
        // The last step may go below zero, and a level is used as an unsigned opacity.
        if (m_pressLevels[i] < 0)
            m_pressLevels[i] = 0;
        pressed = pressed || m_pressLevels[i] > 0;
    }
    // The fade has no timer: while a level is left, each draw asks for the next one.
    if (pressed && browser != nullptr)
        browser->setDirty(true);
}

void CPresetDB::drawCell(CDrawContext* context, const CRect& cell, int32_t row, int32_t, int32_t flags, CDataBrowser*) {
    // Guards the index into m_names, which a refresh can shorten.
    if (row < 0 || row >= int32_t(m_names.size()))
        return;
    CRect fill = cell;
    fill.right -= 17.0;
    // Bit 2 of the flags picks the colour of a selected row.
    context->setFillColor((flags & 2) != 0 ? EditorPalette::kListSelectedRow : EditorPalette::listRow(row));
    context->drawRoundRect(fill, 2.0f, CDrawContext::kDrawFilled);
    // Rounded down before the half unit is added, so the text keeps the same offset when a cell
    // starts at a fraction: a left edge of 0.3 gives 5.5. The 17 units on the right match the fill
    // above.
    const CRect text(std::floor(cell.left) + 5.5, std::floor(cell.top) + 0.5, std::floor(cell.right - 17.0) - 0.5,
                     std::floor(cell.bottom) - 0.5);
    setNameFont(context);
    context->drawString(m_names[std::size_t(row)].c_str(), text, true, 0);
}

void CPresetDB::loadRow(CDataBrowser* browser, int32_t row) {
    if (row < 0 || row >= int32_t(m_names.size()))
        return;
    // Copied: the load may refresh the listing.
    const std::string name = m_names[std::size_t(row)];
    // Goes through the browser where it can, because its loadPreset also notifies the page; the
    // direct call below does not.
    if (auto* list = dynamic_cast<CEnvelopePresetBrowser*>(browser))
        list->loadPreset(name);
    else
        loadPreset(name);
    m_currentName = name;
    // drawHeader shows the name the controller keeps for the pad and kind, so it has to be stored
    // there as well.
    if (m_controller != nullptr)
        m_controller->setEnvelopePresetName(m_controller->getCurrentPad(), m_kind, name.c_str());
    if (browser != nullptr)
        browser->setDirty(true);
}

int CPresetDB::onCellMouseDown(const CPoint&, const int& buttons, int32_t row, int32_t, CDataBrowser* browser) {
    if (buttons == kDoubleLeft)
        loadRow(browser, row);
    return kMouseEventHandledNoTracking;
}

// Moves the selection by one and loads the new row, stopping at the ends. With five rows and row 4
// selected, a step forward gives 5, is cut back to 4 and does nothing. With nothing selected (-1),
// a step either way goes to row 0.
void CPresetDB::step(CDataBrowser* browser, int32_t direction) {
    if (browser == nullptr)
        return;
    const int32_t selected = browser->getSelectedRow();
    int32_t next = selected + direction;
    if (direction < 0 && next < 0)
        next = 0;
    if (direction > 0 && next > int32_t(m_names.size()) - 1)
        next = int32_t(m_names.size()) - 1;
    if (next == selected || next < 0)
        return;
    browser->setSelectedRow(next, false);
    browser->scrollRowIntoView(next);
    loadRow(browser, next);
}

// The order decides overlaps: the arrows come first, then the menu, then the name. A double click
// on an arrow is therefore a step and does not open the name field, and a right click away from
// the arrows opens the menu.
int CPresetDB::onHeaderMouseDown(const CPoint& where, const int& buttons, int32_t, CDataBrowser* browser) {
    bool handled = false;
    for (int32_t i = 0; i < 2 && !handled; ++i) {
        if (m_buttons[i].pointInside(where)) {
            m_pressLevels[i] = kButtonPressed;
            step(browser, i == 0 ? -1 : 1);
            handled = true;
        }
    }
    if (!handled && (m_buttons[2].pointInside(where) || buttons == kRButton)) {
        m_pressLevels[2] = kButtonPressed;
        if (browser != nullptr)
            browser->setDirty(true);
        openMenu(browser);
        handled = true;
    }
    const double headerWidth = browser != nullptr ? browser->getViewSize().getWidth() : 0.0;
    // The same area that openNameField covers with its field.
    if (!handled && buttons == kDoubleLeft && where.x >= 0 && where.x <= headerWidth - kHeaderNameInset &&
        where.y >= 0 && where.y <= kRowHeight) {
        openNameField(browser, false);
        return kMouseEventHandled;
    }
    if (browser != nullptr)
        browser->setDirty(true);
    return kMouseEventHandled;
}

// Opens the menu at the browser's top left corner and does nothing without a frame. The menu is
// made on first use, kept until the destructor releases it, and emptied and filled again each
// time, so the enabled entries follow the selection.
void CPresetDB::openMenu(CDataBrowser* browser) {
    CFrame* frame = browser != nullptr ? browser->getFrame() : nullptr;
    if (frame == nullptr)
        return;
    CPoint corner(0, 0);
    browser->localToFrame(corner);
    if (m_menu == nullptr)
        m_menu = new COptionMenu(CRect(), nullptr, 0);
    COptionMenu* menu = m_menu;
    menu->setViewSize(CRect(corner.x, corner.y, corner.x, corner.y), false);
    menu->setFrame(frame);
    menu->removeAllItems();
    const bool selected = browser->getSelectedRow() >= 0 && browser->getSelectedRow() < int32_t(m_names.size());
    menu->addEntry("Save Preset");
    menu->appendSeparator();
    if (CMenuItem* item = menu->addEntry("Delete Presets"))
        item->setEnabled(selected);
    if (CMenuItem* item = menu->addEntry("Rename Preset"))
        item->setEnabled(selected);
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    menu->showPopup([this, menu, browser, frame, selected](bool picked) {
        int32_t position = -1;
        const bool chosen = picked && menu->getLastResult(position) != nullptr;
        // The menu took the focus for its edit; it must not keep it there.
        frame->setFocusView(nullptr);
        if (!chosen)
            return;
        // The positions count the separator: save is 0, the separator 1, delete 2 and rename 3. An
        // entry added above these shifts the cases.
        switch (position) {
        case 0:
            savePreset(frame, [browser](bool) { browser->recalculateLayout(true); });
            break;
        case 2:
            if (selected)
                deletePreset(m_names[std::size_t(browser->getSelectedRow())], frame,
                             [browser](bool) { browser->recalculateLayout(false); });
            break;
        case 3:
            openNameField(browser, true);
            break;
        default:
            break;
        }
    });
}

// Opens a text field over the header's name, for a rename or for the name of the next save.
// Whatever is typed comes back through textEditFinished.
void CPresetDB::openNameField(CDataBrowser* browser, bool rename) {
    CFrame* frame = browser != nullptr ? browser->getFrame() : nullptr;
    if (frame == nullptr)
        return;
    delete std::exchange(m_textEdit, nullptr);
    CPoint corner(0, 0);
    browser->localToFrame(corner);
    // For a browser at 722, 32 that is 232 wide, the field runs from 722 to 914, one row high.
    m_nameArea = CRect(corner.x, corner.y, corner.x + browser->getViewSize().getWidth() - kHeaderNameInset,
                       corner.y + kRowHeight);
    m_rename = rename;
    // The area, the mode and the browser are set before the edit is created, since the edit is
    // given this object and scaleRect needs m_editBrowser.
    m_editBrowser = browser;
    m_textEdit = frame->createPlatformTextEdit(this, browser);
}

void CPresetDB::scaleRect(CRect& rect) const {
    if (m_editBrowser != nullptr && m_editBrowser->getFrame() != nullptr) {
        // The frame writes its result into rect, so it gets a separate copy to read from.
        const CRect in = rect;
        m_editBrowser->getFrame()->scaleRect(rect, in);
    }
}

// Ends an edit. The members are cleared first, so a second call finds no edit and does nothing.
// The edit itself is deleted last, after its text has been copied.
void CPresetDB::textEditFinished(bool commit) {
    IOSTextEdit* edit = std::exchange(m_textEdit, nullptr);
    CDataBrowser* browser = std::exchange(m_editBrowser, nullptr);
    const bool rename = std::exchange(m_rename, false);
    if (commit && edit != nullptr && browser != nullptr) {
        const std::string typed = edit->getText() != nullptr ? edit->getText() : "";
        const int32_t row = browser->getSelectedRow();
        // A rename with no valid row selected is treated as a plain name entry, which touches no
        // file and just sets the name savePreset will use.
        if (rename && row >= 0 && row < int32_t(m_names.size())) {
            // The name shown follows the file only when the rename went through.
            const std::string from = m_names[std::size_t(row)];
            if (renamePreset(from, typed, browser->getFrame()))
                m_currentName = typed;
            browser->recalculateLayout(false);
        } else {
            m_currentName = typed;
        }
        // After a refused rename this stores the old name again, since m_currentName has not
        // changed.
        if (m_controller != nullptr)
            m_controller->setEnvelopePresetName(m_controller->getCurrentPad(), m_kind, m_currentName.c_str());
        browser->setDirty(true);
    }
    delete edit;
}

// Clears every press level, so releasing the mouse ends the highlight at once instead of letting
// it fade.
int CPresetDB::onHeaderMouseUp(const CPoint&, const int&, int32_t, CDataBrowser* browser) {
    for (int& level : m_pressLevels)
        level = 0;
    if (browser != nullptr)
        browser->setDirty(true);
    return kMouseEventHandled;
}

CEnvelopePresetBrowser::CEnvelopePresetBrowser(const CRect& size, CFrame* frame, CDrumPadController* controller,
                                               int32_t kind, const std::string& folder, const std::string& pattern)
    : CDataBrowser(size, frame, new CPresetDB(folder, pattern, controller, kind), 0x204, CPresetDB::kScrollbarWidth),
      m_controller(controller), m_kind(kind), m_db(static_cast<CPresetDB*>(getDataSource())) {
    // The browser holds the source from here on.
    m_db->release();
    applyListScrollbarLook(this);
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

CEnvelopePresetBrowser::~CEnvelopePresetBrowser() {
    if (m_controller != nullptr)
        m_controller->removeListener(this);
}

// The parent is told after the load has been applied, and also when it failed. The page answers by
// resetting the display's zoom.
bool CEnvelopePresetBrowser::loadPreset(const std::string& name) {
    const bool loaded = m_db->loadPreset(name);
    if (CView* parent = getParentView())
        parent->notify(this, kNotifyEnvelopePresetLoaded);
    return loaded;
}

// Takes over the name kept for the newly current pad, so a save offers that name and not the one
// used on the previous pad.
void CEnvelopePresetBrowser::padChanged(int) {
    if (m_controller != nullptr)
        m_db->setCurrentName(m_controller->getEnvelopePresetName(m_controller->getCurrentPad(), m_kind));
}

} // namespace Tovik
