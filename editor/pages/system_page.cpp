// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/system_page.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/content_import_view.h"
#include "editor/pages/controller_assignment_list.h"
#include "editor/pages/page_caption.h"
#include "editor/pages/page_messages.h"
#include "framework/core/paths.h"
#include "framework/core/registry.h"
#include "framework/nubra/instance_factory.h"
#include "framework/ui/folder_opener.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/action_button.h"
#include "gui/views/file_selector.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/state_version.h"
#include "services/support/support_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tovik {

namespace {

// Builds and runs the page of global settings: path rows, a grid of option menus, a zoom field,
// MIDI controller assignments, credits and import buttons. Constant tables give the layout for
// both editions, and createControls() turns them into views once, in an order that matters because
// later views lie over earlier ones. Menus, buttons and the zoom field report to valueChanged(),
// which tells them apart by tag and passes menu choices on to applyMenu(). The settings live in
// the preferences or in the instrument's editor data, which may be null. The file dialogs answer
// later, through callbacks that first check whether the page still exists.
const CColor kCreditsText = EditorPalette::withAlpha(kColorWhite, 200);
constexpr int32_t kMenuFontSize = 10;
constexpr int32_t kPathFontSize = 11;
constexpr int32_t kPathMinimumFontSize = 7;
constexpr double kButtonWidth = 46;
// Serves as the button's height on the page and as the state height handed to the button, so both
// change together.
constexpr int32_t kButtonStateHeight = 26;
constexpr float kButtonFadeSpeed = 2.0f;
constexpr double kMenuWidth = 120;
constexpr double kMenuHeight = 14;
// The two path rows head the page's well, each with its caption to its left as the settings below
// have theirs, and its buttons to its right.
constexpr double kContentRowTop = 34, kStartupRowTop = 62;
// Ends three units before the first path button, which starts at 465.
constexpr double kPathRight = 462;
constexpr double kPathHeight = 14;
constexpr const char* kContentCaption = "Content Folder";
constexpr const char* kStartupCaption = "Startup Bank";
// A text because it stands in for a registry text and takes the same way through
// zoomLevelTextFilter().
constexpr const char* kDefaultZoom = "80";

// An entry's position in these arrays is the index that addMenus() selects and applyMenu()
// receives, so reordering the texts changes what they do. The counts in kMenus must follow the
// array lengths.
constexpr const char* kMouseStyles[] = {"Load Sample", "Open Context"};
constexpr const char* kFolderJumps[] = {"Jumps Top", "Stays where is is"};
constexpr const char* kLoopFollow[] = {"Scrubb", "Pitch"};
constexpr const char* kAntiAlias[] = {"Off", "Normal", "High (Danger!)"};
constexpr const char* kSampleSlot[] = {"Off", "Only Current Pad", "Always"};
constexpr const char* kMidiOffsets[] = {"-24", "-12", "0", "+12", "+24"};
// Runs parallel to kMidiOffsets: entry 3 reads "+12" and stands for 12. midiOffsetEntry() and
// applyMenu() translate between the two, with zero as the fallback in both directions.
constexpr int32_t kMidiOffsetValues[] = {-24, -12, 0, 12, 24};
constexpr const char* kPreviewLengths[] = {"1 Second ", "2 Seconds", "3 Seconds",
                                           "4 Seconds", "5 Seconds", "Full Length"};
constexpr const char* kFrameRates[] = {"Low", "Medium", "High", "Ultra (!)"};
constexpr const char* kBankQuestion[] = {"ask", "dont ask"};
constexpr const char* kYesNo[] = {"No", "Yes"};

// The settings stand in a grid of captioned rows: each caption label with its control to its
// right, so a value can never stand beside another setting's name. Column 0 or 1, row from the
// edition's first row; a column < 0 leaves the setting out of that edition.
struct Cell {
    int32_t column, row;
};
// The last row ends above the well's bottom line, 248 units down.
constexpr double kSettingsTop = 88, kSingleSettingsTop = 62;
// The multi-output grid ends with row 5 at 88 + 5 * 26 = 218, the single-output one with row 6 at
// 62 + 6 * 26 = 218. Both controls end at 232, above the bottom line at 248.
constexpr double kRowStep = 26;
// Caption, gap and menu take 116 + 6 + 120 = 242 units, which leaves 8 between the columns.
constexpr double kColumnStep = 250;
constexpr double kCaptionWidth = 116;
constexpr double kControlGap = 6;

// One setting: its caption, the entries of its option menu (none for the zoom field) and its
// cell in each edition.
struct SettingEntry {
    int32_t tag;
    const char* caption;
    const char* const* entries;
    int32_t count;
    Cell multi, single;
};

// A new row also needs a case in addMenus(), which finds the stored entry, and one in applyMenu(),
// which acts on a choice. Without the first the menu starts on entry 0; without the second a
// choice has no effect.
constexpr SettingEntry kMenus[] = {
    {CSystemPage::kMouseStyleTag, "Library Right Click", kMouseStyles, 2, {0, 0}, {0, 0}},
    {CSystemPage::kFolderJumpTag, "Opened Folder", kFolderJumps, 2, {0, 1}, {0, 1}},
    {CSystemPage::kLoopFollowTag, "Loop Follow", kLoopFollow, 2, {0, 2}, {0, 2}},
    {CSystemPage::kAntiAliasTag, "Anti-Aliasing", kAntiAlias, 3, {0, 3}, {0, 3}},
    {CSystemPage::kSampleSlotTag, "Sample Slot", kSampleSlot, 3, {0, 4}, {-1, -1}},
    {CSystemPage::kMidiOffsetTag, "MIDI Note Offset", kMidiOffsets, 5, {0, 5}, {0, 4}},
    {CSystemPage::kPreviewLengthTag, "Preview Length", kPreviewLengths, 6, {1, 0}, {0, 5}},
    {CSystemPage::kFrameRateTag, "Frame Rate", kFrameRates, 4, {1, 2}, {1, 0}},
    {CSystemPage::kBankQuestionTag, "Bank Load", kBankQuestion, 2, {1, 3}, {-1, -1}},
    {CSystemPage::kSamplesInProjectTag, "Samples in Project", kYesNo, 2, {1, 4}, {1, 1}},
};
// Kept apart from kMenus because its control is a text field; it uses the grid for its rectangle
// and caption.
constexpr SettingEntry kZoomSetting{CSystemPage::kZoomTag, "Custom Zoom", nullptr, 0, {1, 1}, {0, 6}};

// The control's rectangle of a setting in this edition (its caption lies to its left).
CRect settingRect(const SettingEntry& m, bool single) {
    // "Frame Rate" has the multi-output cell {1, 2}: x = 10 + 250 + 116 + 6 = 382 and y = 88 + 2 *
    // 26 = 140. Its single-output cell {1, 0} keeps x and gives y = 62.
    const Cell cell = single ? m.single : m.multi;
    const double x = 10 + cell.column * kColumnStep + kCaptionWidth + kControlGap;
    const double y = (single ? kSingleSettingsTop : kSettingsTop) + cell.row * kRowStep;
    return CRect(x, y, x + kMenuWidth, y + kMenuHeight);
}

bool inEdition(const SettingEntry& m, bool single) {
    return (single ? m.single : m.multi).column >= 0;
}

struct ButtonEntry {
    int32_t tag;
    const char* bitmap;
    double x, y;
    double singleX; // < 0: not in the single-output edition
};

// Buttons side by side stand a button's width and a little more apart, so no box covers the next.
constexpr ButtonEntry kButtons[] = {
    {CSystemPage::kChangeContentTag, "pages/system/ChangeButton.png", 465, 28, 465},
    {CSystemPage::kOpenContentTag, "pages/system/OpenButton.png", 513, 28, 513},
    {CSystemPage::kChangeStartupTag, "pages/system/ChangeButton.png", 465, 56, -1},
    // Left of where the credits' lines begin.
    {CSystemPage::kImportTag, "pages/system/ImportButton.png", 521, 193, 522},
    {CSystemPage::kDesktopTag, "pages/system/DesktopButton.png", 569, 193, 570},
    {CSystemPage::kSupportTag, "pages/system/SupportButton.png", 618, 193, 619},
};

bool isSingleEdition() {
    return Nubra::currentEdition() == Nubra::Edition::singleOutput;
}

std::string registryText(const char* value, const char* fallback) {
    std::string text;
    readRegistryString(preferencesKeyPath(), value, text, fallback);
    return text;
}

// The leading integer of a text, 0 when it starts with none.
int32_t leadingInteger(const char* text) {
    if (text == nullptr)
        return 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // end stays at the start of the text when no number was read. The clamp brings the long into
    // the range of int32_t before the cast. "125%" gives 125 and "abc" gives 0.
    return end == text ? 0 : int32_t(std::clamp(value, -1000000L, 1000000L));
}

std::string withForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

const char* wrapperName(int32_t kind) {
    static constexpr const char* kNames[] = {"", "VST", "VST3", "RTAS", "AU", "AAX"};
    // Other kinds give an empty text, not null, because versionLine() appends the result to a
    // string. Kind 2 gives "VST3".
    return kind >= 1 && kind <= 5 ? kNames[kind] : "";
}

// The field only displays: it has no listener and cannot be edited. Its text changes when a
// dialog's callback sets it.
Tovik_TextEdit* makePathField(const CRect& rect, int32_t tag, const std::string& text) {
    auto* field = new Tovik_TextEdit(rect, tag, text.c_str(), nullptr, 0, nullptr);
    field->setEditable(false);
    field->setFont(editorFontDesc(), kPathFontSize);
    field->setFontColor(EditorPalette::kAccent);
    field->setHoriAlign(CDrawContext::kLeftText);
    field->setTransparency(true);
    // A long path steps its font down rather than running under the buttons.
    field->setShrinkToFit(kPathMinimumFontSize);
    return field;
}

// The custom zoom level: a value like the menus beside it, whose click opens a menu of levels; its
// last entry lets the user type a level of their own, which the page keeps within its bounds.
constexpr int32_t kZoomLevels[] = {50, 60, 70, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400};
constexpr const char* kTypeZoomEntry = "Other...";

// A text field that answers a plain left click with a menu of its own. The menu is not added to a
// view container, so the field holds its reference from construction to destruction. A chosen
// level is set as the field's text and reported to the listener, so the page limits and stores it
// in valueChanged().
class CZoomLevelField : public Tovik_TextEdit {
public:
    CZoomLevelField(const CRect& size, int32_t tag, const char* text)
        : Tovik_TextEdit(size, tag, text, nullptr, 0, nullptr), m_menu(new COptionMenu(CRect(), nullptr, 0)) {}
    ~CZoomLevelField() override { m_menu->release(); }
    CZoomLevelField(const CZoomLevelField&) = delete;
    CZoomLevelField& operator=(const CZoomLevelField&) = delete;

    int onMouseDown(CPoint& where, const int& buttons) override {
        // Other buttons, and a left button combined with further flags such as a double click,
        // keep the text field's own handling.
        if (buttons != kLButton)
            return Tovik_TextEdit::onMouseDown(where, buttons);
        // The menu has no parent to get a frame from, so it is given the field's current one at
        // each click.
        m_menu->setFrame(m_frame);
        // The entries are added again at each click and would pile up without this.
        m_menu->removeAllItems();
        char entry[16] = {};
        for (int32_t level : kZoomLevels) {
            std::snprintf(entry, sizeof(entry), "%i%%", int(level));
            m_menu->addEntry(entry);
        }
        m_menu->addEntry(kTypeZoomEntry);
        // The menu opens under the value, in the window's coordinates.
        CRect at = m_size;
        rectToAncestor(m_frame, this, at);
        // Has neither width nor height: it only gives the point at the value's bottom left corner.
        m_menu->setViewSize(CRect(at.left, at.bottom, at.left, at.bottom), false);
        // The host's loop runs on while the menu is open; the choice comes when it closes.
        m_menu->showPopup([this, where](bool picked) {
            // Stays -1 when the menu closes without a choice, and then neither branch below
            // applies.
            int32_t chosen = -1;
            if (picked)
                m_menu->getLastResult(chosen);
            // Indices 0 to 13 are levels, index 7 for example being 125. Index 14 is the entry
            // that starts typing.
            if (chosen >= 0 && chosen < int32_t(std::size(kZoomLevels))) {
                char level[16] = {};
                std::snprintf(level, sizeof(level), "%i", int(kZoomLevels[chosen]));
                setText(level);
                // Told after the text is set, because valueChanged() reads the level back from the
                // field.
                if (getListener() != nullptr)
                    getListener()->valueChanged(this);
            } else if (chosen == int32_t(std::size(kZoomLevels))) {
                // Typing starts as a double click starts it.
                CPoint inside = where;
                Tovik_TextEdit::onMouseDown(inside, kLButton | kDoubleClick);
            }
        });
        return kMouseEventHandledNoTracking;
    }

private:
    COptionMenu* m_menu;
};

} // namespace

// --- Credits -----------------------------------------------------------------------------------

CCreditsView::CCreditsView(const CRect& size, IEditorDataInterface* editorData)
    : CView(size), m_wrapperKind(editorData != nullptr ? editorData->getWrapperKind() : 0) {
    setMouseEnabled(false);
}

std::string CCreditsView::versionLine(int32_t wrapperKind) {
    std::string line("Version: JTV Corvane - v");
    line += kCorvaneVersionText;
    // sizeof(void*) tells the build's pointer width. For wrapper kind 2 a 64-bit build ends the
    // line with " 64bit VST3"; kind 0 adds no name.
    line += sizeof(void*) == 8 ? " 64bit " : " 32bit ";
    line += wrapperName(wrapperKind);
    return line;
}

CRect CCreditsView::rowRect(int32_t i) const {
    // The top margin of 5 is taken off before dividing, and floor makes the step a whole number.
    // Each row ends one unit above the next: with a step of 10, row 0 covers 5 to 14 and row 1
    // starts at 15.
    const double step = std::floor((m_size.getHeight() - 5) / kLines);
    return CRect(m_size.left, m_size.top + 5 + i * step, m_size.right, m_size.top + 4 + (i + 1) * step);
}

void CCreditsView::draw(CDrawContext* context) {
    // Built at the first draw and then kept, so later draws only reuse the string.
    if (m_versionLine.empty())
        m_versionLine = versionLine(m_wrapperKind);
    if (context != nullptr) {
        double size = kMenuFontSize;
        int style = CFontDesc::kBold;
        context->setFont(editorFontDesc(), size, style);
        context->setFontColor(kCreditsText);
        context->drawString(m_versionLine.c_str(), rowRect(0), true, CDrawContext::kRightText);
        // Row 0 holds the version line, so the fixed texts are shifted by one: row i shows
        // kCredits[i - 1], and kCredits needs kLines - 1 entries.
        for (int32_t i = 1; i < kLines; ++i)
            context->drawString(kCredits[i - 1], rowRect(i), true, CDrawContext::kRightText);
    }
    setDirty(false);
}

// --- The page ----------------------------------------------------------------------------------

CSystemPage::CSystemPage(const CRect& size, CFrame* frame, CDrumPadController* controller)
    : CViewContainer(size, frame, getSharedBitmap(kBackground)), m_controller(controller) {
    createControls();
}

CSystemPage::~CSystemPage() {
    *m_alive = false;
    // The import view's importer waits for a running worker before the views go.
    removeAll(true);
}

IEditorDataInterface* CSystemPage::editorData() const {
    // Null without a controller, so callers must test the result before using it.
    return m_controller != nullptr ? m_controller->getEditorData() : nullptr;
}

std::string CSystemPage::shortenedPath(const std::string& path, std::size_t limit) {
    if (path.size() <= limit || limit < 3)
        return path;
    // The end of the path is kept, as it tells folders apart better than the start. With a limit
    // of 10, "C:/Music/Corvane" keeps its last 7 characters and becomes "...Corvane", 10 in all. A
    // limit below 3 has no room for the dots and returns the path whole.
    return "..." + path.substr(path.size() - (limit - 3));
}

int32_t CSystemPage::midiOffsetEntry(int32_t offset) {
    for (int32_t i = 0; i < int32_t(std::size(kMidiOffsetValues)); ++i) {
        if (kMidiOffsetValues[i] == offset)
            return i;
    }
    // An offset without an entry, such as 7, is shown as entry 2, "0". The offset held by the
    // instrument is not changed by this.
    return 2;
}

void CSystemPage::zoomLevelTextFilter(const char* in, char* out) {
    // A text without a leading number counts as 0 before the clamp. The buffer behind out must
    // hold 16 bytes, the size given to snprintf below.
    const int32_t level = std::clamp(leadingInteger(in), kMinZoom, kMaxZoom);
    std::snprintf(out, 16, "%i%%", int(level));
}

void CSystemPage::createControls() {
    const bool single = isSingleEdition();
    const double pathLeft = 10 + kCaptionWidth + kControlGap;
    const CRect contentRow(pathLeft, kContentRowTop, kPathRight, kContentRowTop + kPathHeight);
    addCaption(kContentCaption, contentRow);
    m_contentField = makePathField(contentRow, kContentTag, shortenedPath(getContentLocation(), kContentShownAtStart));
    addView(m_contentField);
    if (!single) {
        const CRect startupRow(pathLeft, kStartupRowTop, kPathRight, kStartupRowTop + kPathHeight);
        addCaption(kStartupCaption, startupRow);
        m_startupField = makePathField(startupRow, kStartupTag, shortenedPath(getStartupPreset(), kPathShown));
        addView(m_startupField);
    }
    // Stops at the import button, so the table must keep the path buttons in front of it. The
    // buttons from there on are added by the second loop, once the credits exist.
    for (const ButtonEntry& b : kButtons) {
        if (b.tag == kImportTag)
            break; // the import buttons lie over the credits
        if (!single || b.singleX >= 0)
            addButton(b.tag, b.bitmap, single ? b.singleX : b.x, b.y);
    }
    addMenus(single);

    CMidiCCAssignmentList* list = editorData() != nullptr ? editorData()->getMidiCCAssignmentList() : nullptr;
    m_assignments = new CMidi_MCA_View(CRect(562, 12, 953, 188), getFrame(), m_controller, list);
    addView(m_assignments);

    char zoomText[16] = {};
    // The registry text takes the same filter as a typed one: a stored "125" is shown as "125%",
    // and a value outside the bounds is shown as the nearest bound.
    zoomLevelTextFilter(registryText(kZoomValue, kDefaultZoom).c_str(), zoomText);
    addCaption(kZoomSetting.caption, settingRect(kZoomSetting, single));
    m_zoomField = new CZoomLevelField(settingRect(kZoomSetting, single), kZoomTag, zoomText);
    m_zoomField->setFont(editorFontDesc(), kMenuFontSize);
    m_zoomField->setFontColor(EditorPalette::kAccent);
    m_zoomField->setHoriAlign(CDrawContext::kLeftText);
    m_zoomField->setTransparency(true);
    m_zoomField->setListener(this);
    addView(m_zoomField);

    // Its last line above the well's bottom line.
    m_credits = new CCreditsView(CRect(551, 190, 951, 246), editorData());
    addView(m_credits);
    for (const ButtonEntry& b : kButtons) {
        if (b.tag == kImportTag || b.tag == kDesktopTag || b.tag == kSupportTag)
            addButton(b.tag, b.bitmap, single ? b.singleX : b.x, b.y);
    }

    // Over everything: the progress of a running import, which also keeps clicks off the page.
    m_importView = new CContentImportView(CRect(0, 0, getViewSize().getWidth(), getViewSize().getHeight()));
    addView(m_importView);
}

void CSystemPage::addButton(int32_t tag, const char* bitmap, double x, double y) {
    auto* button = new Tovik_ActionButton(CRect(x, y, x + kButtonWidth, y + kButtonStateHeight), this, tag,
                                          getSharedBitmap(bitmap), kButtonStateHeight, true, kButtonFadeSpeed);
    button->setButtonMode(Tovik_ActionButton::kMomentary);
    addView(button);
}

void CSystemPage::addCaption(const char* caption, const CRect& control) {
    // Measured back from the control: for a path row that starts at 132 the caption spans 10 to
    // 126, one gap of 6 before the field.
    const CRect r(control.left - kControlGap - kCaptionWidth, control.top, control.left - kControlGap, control.bottom);
    addPageCaption(this, r, caption, CDrawContext::kRightText, kMenuFontSize);
}

void CSystemPage::addMenus(bool single) {
    IEditorDataInterface* data = editorData();
    // Has to run before the loop, which reads the setting through getDisplaySampleSlot().
    loadDisplaySampleSlot();
    for (const SettingEntry& m : kMenus) {
        if (!inEdition(m, single))
            continue;
        addCaption(m.caption, settingRect(m, single));
        auto* menu = new COptionMenu(settingRect(m, single), this, m.tag);
        for (int32_t i = 0; i < m.count; ++i)
            menu->addEntry(m.entries[i])->setTag(i);
        menu->setFont(editorFontDesc(), kMenuFontSize);
        menu->setFontColor(EditorPalette::kAccent);
        menu->setHoriAlign(CDrawContext::kLeftText);
        menu->setTransparency(true);
        int32_t index = 0;
        // Each case turns a stored value into an entry index and mirrors the applyMenu() case of
        // the same tag; a change to one mapping needs the other as well. Where a stored number
        // could lie outside the entries, it is clamped or mapped to a fallback.
        switch (m.tag) {
        case kMouseStyleTag:
            index = getLibMouseStyle() == kLibMouseStyleContext ? 1 : 0;
            break;
        case kFolderJumpTag:
            // Entry 0, "Jumps Top", stands for true, so flag and index run in opposite directions.
            index = getLibFolderOpenJump() ? 0 : 1;
            break;
        case kLoopFollowTag:
            index = data != nullptr && data->getLoopFollowMode() != 0 ? 1 : 0;
            break;
        case kAntiAliasTag:
            index = data != nullptr ? std::clamp(data->getAntiAliasMode(), 0, 2) : 0;
            break;
        case kSampleSlotTag:
            index = std::clamp(getDisplaySampleSlot(), 0, 2);
            break;
        case kMidiOffsetTag:
            index = midiOffsetEntry(data != nullptr ? data->getMidiNoteOffset() : 0);
            // Kept so that notify() can move the selection when the offset changes elsewhere.
            m_midiOffset = menu;
            break;
        case kPreviewLengthTag: {
            // The registry holds the entry's index, not a number of seconds: the fallback "2"
            // selects "3 Seconds" and "5" selects "Full Length".
            const std::string stored = registryText(kPreviewLengthValue, "2");
            index = std::clamp(leadingInteger(stored.c_str()), 0, 5);
            break;
        }
        case kFrameRateTag:
            index = std::clamp(loadTargetFPS(), 0, 3);
            break;
        case kBankQuestionTag:
            index = getBankLoadOverride() ? 1 : 0;
            break;
        case kSamplesInProjectTag:
            index = getSaveSamplesInProject() ? 1 : 0;
            break;
        default:
            break;
        }
        menu->selectItem(index, false);
        addView(menu);
    }
}

CView* CSystemPage::findControl(int32_t tag) const {
    for (int32_t i = 0; i < getNbViews(); ++i) {
        // The type test must come before the cast, because a view that is no control has no tag.
        // Only the page's direct children are searched.
        CView* view = getView(i);
        if (view != nullptr && view->isTypeOf("CControl") && static_cast<CControl*>(view)->getTag() == tag)
            return view;
    }
    return nullptr;
}

int CSystemPage::notify(CBaseObject* sender, const char* message) {
    // The MIDI offset can also change without this menu, which then has to follow the instrument.
    // The base class still gets the message afterwards, as it does any other.
    if (isMessage(message, CDrumPadController::kRegisteredSettingsChangedMessage) && m_midiOffset != nullptr &&
        editorData() != nullptr) {
        m_midiOffset->selectItem(midiOffsetEntry(editorData()->getMidiNoteOffset()), false);
        m_midiOffset->setDirty(true);
    }
    return CViewContainer::notify(sender, message);
}

void CSystemPage::valueChanged(CView* view) {
    auto* control = view != nullptr && view->isTypeOf("CControl") ? static_cast<CControl*>(view) : nullptr;
    if (control == nullptr)
        return;
    const int32_t tag = control->getTag();
    if (view->isTypeOf("COptionMenu")) {
        int32_t position = -1;
        static_cast<COptionMenu*>(view)->getLastResult(position);
        // Falls back to the entry currently shown when the last result gives no position.
        if (position < 0)
            position = static_cast<COptionMenu*>(view)->getCurrentPosition(false);
        applyMenu(tag, position);
        return;
    }
    // Handled before the value test below, which is meant for the buttons. A typed "125" is shown
    // as "125%"; leadingInteger() then drops the percent sign, so the registry receives "125".
    if (tag == kZoomTag) {
        char shown[16] = {};
        zoomLevelTextFilter(m_zoomField->getText(), shown);
        m_zoomField->setText(shown);
        char stored[16] = {};
        std::snprintf(stored, sizeof stored, "%i", int(leadingInteger(shown)));
        writeRegistryString(preferencesKeyPath(), kZoomValue, stored);
        return;
    }
    // The buttons act when they are released.
    if (control->getValue() != 0.0f)
        return;
    switch (tag) {
    case kChangeContentTag:
        chooseContentFolder();
        break;
    case kOpenContentTag:
        openFolder(getContentLocation());
        break;
    case kChangeStartupTag:
        chooseStartupPreset();
        break;
    case kImportTag:
        m_importView->importChosenPackages();
        break;
    case kDesktopTag:
        m_importView->importDesktopPackages();
        break;
    case kSupportTag:
        writeSupportFile();
        break;
    default:
        break;
    }
}

void CSystemPage::applyMenu(int32_t tag, int32_t index) {
    IEditorDataInterface* data = editorData();
    // The cases treat an index outside their entries differently: anti-aliasing, frame rate and
    // right click ignore it, the sample slot and preview length clamp it, and the MIDI offset
    // becomes 0.
    switch (tag) {
    case kAntiAliasTag:
        if (data != nullptr && index >= 0 && index <= 2)
            data->setAntiAliasMode(index);
        break;
    case kFrameRateTag:
        if (index >= 0 && index <= 3)
            setTargetFPS(index);
        break;
    case kMouseStyleTag:
        if (index == 0 || index == 1) {
            setLibMouseStyle(index == 1 ? kLibMouseStyleContext : kLibMouseStyleLoad);
            saveLibMouseStyle();
        }
        break;
    case kFolderJumpTag:
        setLibFolderOpenJump(index == 0);
        saveLibFolderOpenJump();
        break;
    case kLoopFollowTag:
        if (data != nullptr && index >= 0) {
            // Compared before the setter runs, since both values would agree afterwards. Choosing
            // the active entry again therefore does not mark the project as edited.
            const bool changed = data->getLoopFollowMode() != index;
            data->setLoopFollowMode(index);
            if (changed)
                noteStateEdited();
        }
        break;
    case kSampleSlotTag:
        setDisplaySampleSlot(std::clamp(index, 0, 2));
        saveDisplaySampleSlot();
        // Repaints the whole window, not just this page.
        if (getFrame() != nullptr)
            getFrame()->setDirty(true);
        break;
    case kMidiOffsetTag:
        if (data != nullptr) {
            const int32_t offset = index >= 0 && index <= 4 ? kMidiOffsetValues[index] : 0;
            // As with loop follow, the old offset must be read before it is replaced.
            const bool changed = data->getMidiNoteOffset() != offset;
            data->setMidiNoteOffset(offset);
            if (changed)
                noteStateEdited();
        }
        break;
    case kPreviewLengthTag: {
        char text[8] = {};
        std::snprintf(text, sizeof text, "%i", int(std::clamp(index, 0, 5)));
        writeRegistryString(preferencesKeyPath(), kPreviewLengthValue, text);
        break;
    }
    case kBankQuestionTag:
        // Entry 1, "dont ask", switches the override on.
        setBankLoadOverride(index == 1);
        break;
    case kSamplesInProjectTag:
        // A preference of every instance, and yet it changes what this project's save writes.
        if (getSaveSamplesInProject() != (index == 1)) {
            setSaveSamplesInProject(index == 1);
            noteStateEdited();
        }
        break;
    default:
        break;
    }
}

void CSystemPage::noteStateEdited() {
    // Without a frame there is nobody to tell, and the call does nothing.
    if (CFrame* frame = getFrame())
        frame->noteStateEdited();
}

void CSystemPage::chooseContentFolder() {
    CFileSelector selector(getFrame());
    selector.setInitialDirectory(getContentLocation());
    // The dialog can answer after the page is gone. The callback holds only a weak reference to
    // m_alive, which goes with the page, and has to test it before touching a member.
    std::weak_ptr<bool> alive = m_alive;
    selector.runAsync(FileDialogRequest::kFolder, [this, alive](int32_t result, const std::vector<std::string>& files) {
        // Any result but 1, or an empty choice, leaves the setting as it is. The test for an empty
        // first path is also needed because back() below requires at least one character.
        if (alive.expired() || result != 1 || files.empty() || files.front().empty())
            return;
        std::string folder = withForwardSlashes(files.front());
        // Gives the stored folder a closing slash: "D:/Content" becomes "D:/Content/".
        if (folder.back() != '/')
            folder += '/';
        m_contentField->setText(shortenedPath(folder, kPathShown).c_str());
        m_contentField->setDirty(true);
        setContentLocation(folder.c_str());
        showMessageBoxAsync(getFrame(), kMessageKindStop, kReloadTitle, kReloadText, [](bool) {});
    });
}

void CSystemPage::chooseStartupPreset() {
    const std::string current = getStartupPreset();
    CFileSelector selector(getFrame());
    selector.setInitialDirectory(current.c_str(), true);
    selector.setDefaultFileName(getFileBaseName(current.c_str()));
    selector.addFileType(CFileType("Corvane Bank", "CorvaneBank", "CorvaneBank "));
    std::weak_ptr<bool> alive = m_alive;
    selector.runAsync(FileDialogRequest::kOpen, [this, alive](int32_t result, const std::vector<std::string>& files) {
        if (alive.expired() || result != 1 || files.empty() || files.front().empty())
            return;
        const std::string path = withForwardSlashes(files.front());
        // The field is created only in the multi-output edition, so it can be null.
        if (m_startupField != nullptr) {
            m_startupField->setText(shortenedPath(path, kPathShown).c_str());
            m_startupField->setDirty(true);
        }
        setStartupPreset(path.c_str());
    });
}

void CSystemPage::writeSupportFile() {
    IEditorDataInterface* data = editorData();
    // May stay null; the remaining facts are still gathered and handed over with it.
    CJTV_Sampler* instrument = data != nullptr ? data->getInstrument() : nullptr;
    Pyxen::ProductFacts facts;
    facts.version = kCorvaneVersionText;
    facts.contentLocation = withForwardSlashes(getContentLocation());
    // A folder chosen on this page ends in '/', which the support facts go without: "D:/Content/"
    // becomes "D:/Content". The empty test must come first, as back() needs a character.
    while (!facts.contentLocation.empty() && facts.contentLocation.back() == '/')
        facts.contentLocation.pop_back();
    facts.startupPreset = getStartupPreset();
    if (m_controller != nullptr) {
        const char* preset = m_controller->getPadPresetPath(m_controller->getCurrentPad());
        // A std::string must not be assigned from a null pointer, so a pad without a preset path
        // gives an empty text.
        facts.lastPreset = preset != nullptr ? preset : "";
    }
    facts.lastBank = getLastBankPath();
    Pyxen::writeSupportFile(instrument, facts);
}

void CSystemPage::startImportThread() {
    // m_importFiles must be filled before this call. It is emptied after the hand-over, so that a
    // second start does not import the same files again.
    m_importView->importFiles(m_importFiles);
    m_importFiles.clear();
}

} // namespace Tovik
