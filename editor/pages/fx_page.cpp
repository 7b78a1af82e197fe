// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/fx_page.h"

#include "editor/browser/preset_browser.h"
#include "editor/effects/fx_list_view.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/fx_preset_interface.h"
#include "engine/effects/fx_manager.h"
#include "framework/nubra/parameter_math.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/frame.h"
#include "gui/views/text_edit.h"
#include "instrument/preferences/global_preferences.h"

#include <cstdio>
#include <cstring>

namespace Tovik {
namespace {

// Assembles the effect page from child views and ties them to the selected pad. The bypass button
// registers itself with the controller, caches the chain of each newly selected pad, draws from
// that chain and writes clicks back to it. The page registers the preset list on its behalf, then
// hands it the name field and preset bar once they exist. Teardown runs the other way: unregister
// the list, remove the children, then let the members go.
constexpr CColor kAccent = EditorPalette::kAccent;
constexpr CColor kDimmed = EditorPalette::dim(120);

// The chain's preset bar: the name, then its previous, next and menu buttons (16 wide, 19 apart).
constexpr double kPresetNameWidth = 222;
// The buttons start 4 units after the 222-wide name. Their width is two steps of 19 plus the last
// button's 16, which makes 54.
constexpr double kPresetButtonsLeft = 226, kPresetButtonsWidth = 54;

// Takes a width and height where CRect wants right and bottom edges: at(22, 11, 15, 15) spans 22
// to 37 across and 11 to 26 down.
CRect at(double x, double y, double width, double height) {
    return CRect(x, y, x + width, y + height);
}

} // namespace

// The button passes itself as its own listener, so its clicks arrive in valueChanged.
CMuteAllFXControl::CMuteAllFXControl(const CRect& size, CDrumPadController* controller)
    : Tovik_ActionButton(size, this, 0, nullptr, 0, false, 1.0f), m_controller(controller) {
    if (m_controller)
        m_controller->addListener(this); // tells the selected pad at once
}

CMuteAllFXControl::~CMuteAllFXControl() {
    // Without this the controller would keep a pointer to a destroyed button and call it at the
    // next pad change.
    if (m_controller)
        m_controller->removeListener(this);
}

void CMuteAllFXControl::padChanged(int pad) {
    m_chain = m_controller ? m_controller->getFXManager(pad) : nullptr;
    if (m_chain) {
        // State and value are assigned directly, so following a pad does not go through
        // valueChanged and write back to its chain. Without a chain both keep their previous
        // values.
        m_state = m_chain->isAllBypassed();
        m_value = m_state ? 1.0f : 0.0f;
    }
    setDirty(true);
}

void CMuteAllFXControl::valueChanged(CView* control) {
    if (control != this || m_chain == nullptr)
        return;
    // The chain takes whatever state the button holds now; the button does not work out a toggle
    // of its own here.
    m_chain->setAllBypassed(getState());
    if (m_frame) {
        m_frame->setDirty(true); // the slot list and the open editors show it
        m_frame->noteStateEdited();
    }
}

void CMuteAllFXControl::draw(CDrawContext* context) {
    const CRect& size = getViewSize();
    // Asks the chain rather than the button, so a bypass changed elsewhere shows at the next
    // redraw. The button's own state is used only when there is no chain.
    const bool bypassed = m_chain ? m_chain->isAllBypassed() : getState();
    drawPowerSymbol(CRect(size.left + 1, size.top + 1, size.right - 1, size.bottom - 1), context,
                    bypassed ? kDimmed : kAccent);
    setDirty(false);
}

void CMuteAllFXControl::updateHintText() {
    // The size bound cuts a longer hint to fit the buffer, and the "%s" keeps the text from being
    // read as a format.
    std::snprintf(m_hintText, sizeof m_hintText, "%s", kHint);
    if (m_frame)
        m_frame->showHintText(m_hintText);
}

int CMuteAllFXControl::onMouseExited(CPoint& where, const int& buttons) {
    if (m_frame)
        m_frame->showHintText("");
    return Tovik_ActionButton::onMouseExited(where, buttons);
}

CFXPage::CFXPage(const CRect& size, CDrumPadController* controller, CFrame* frame, CPadFiles* files)
    : CViewContainer(size, frame, nullptr), m_controller(controller) {
    m_name.setUnitCode(Nubra::kUnitText);
    m_name.setFormatUserData(m_nameText, int32_t(sizeof m_nameText));
    m_nameUndo.attach(frame, &m_name);

    m_bypassAll = new CMuteAllFXControl(at(22, 11, 15, 15), controller);
    addView(m_bypassAll);

    m_presets = std::make_unique<CFXPresetInterface>(controller, files);
    m_presets->setEditor(this);
    m_presets->setPresetFolder((std::string(getContentLocation(false)) + "/Presets/FX Chain Presets/").c_str());
    // Registering reports the selected pad at once, so the editor and folder are set first. The
    // fields follow only at setFields below. The controller gets a plain pointer, which the
    // destructor must take back.
    if (controller)
        controller->addListener(m_presets.get());

    Tovik_TextEdit::CInfo field;
    field.size = at(43, 9, kPresetNameWidth, 19);
    field.mouseEnabled = true;
    field.font = defaultFontDesc();
    field.fontSize = 14;
    field.horiAlign = 1;
    field.fontColor = kAccent;
    field.backColor = kColorBlack;
    field.transparent = false;
    field.maxLength = 200;
    field.create();
    auto* nameField = static_cast<Tovik_TextEdit*>(field.view);
    nameField->setEditable(true);
    addView(nameField);

    CPresetBrowser::CInfo bar;
    // Wide enough for its three buttons, left of the editors' area; like the switch beside it, it
    // stays in the header, above the well's top line.
    bar.size = at(43, 9, kPresetButtonsLeft + kPresetButtonsWidth, 19);
    bar.frame = frame;
    bar.presetList = m_presets.get();
    bar.property = &m_name;
    bar.previousBitmap = getSharedBitmap("pages/common/ArrowLeftBig.png");
    bar.nextBitmap = getSharedBitmap("pages/common/ArrowRightBig.png");
    bar.menuBitmap = getSharedBitmap("pages/common/ArrowDownBig.png");
    bar.buttonOffset = CPoint(kPresetButtonsLeft, 1);
    bar.nameDisplay = nameField;
    bar.create();
    auto* presetField = static_cast<CPresetBrowser*>(bar.view);
    addView(presetField);
    // The same name field serves the bar as its display and the preset list as its field, so both
    // must be given this one view.
    m_presets->setFields(presetField, nameField);

    // The equaliser's curves end inside the page's well, whose right border stands 10 units in
    // from the page's 960-unit edge in the multi-output edition.
    addView(new CFXEQParentView(at(515, 0, 443, 259), controller));
    // Made before the slot list, whose constructor needs it. It ends at 512, 3 units before the
    // equaliser view.
    auto* editorArea = new CViewContainer(at(326, 10, 186, 239), frame, nullptr);
    editorArea->setTransparency(true);
    addView(editorArea);
    m_list = new CFXListView(at(18, 41, 302, 205), controller, editorArea);
    addView(m_list);
    setBackground(getSharedBitmap("pages/fx/FXBackground.png"));
}

CFXPage::~CFXPage() {
    // Must happen in the destructor body: m_presets is freed right after it, and the controller
    // would be left holding a dead listener.
    if (m_controller && m_presets)
        m_controller->removeListener(m_presets.get());
    // The children go before the list their preset field talks to.
    removeAll(true);
}

bool CFXPage::isTypeOf(const char* className) const {
    return className && (std::strcmp(className, "CFXPage") == 0 || CViewContainer::isTypeOf(className));
}

void CFXPage::setVisible(bool visible) {
    CViewContainer::setVisible(visible);
    // The base call comes first, so the page is already visible when the list brings up its
    // editor. Hiding the page does nothing more.
    if (visible && m_list != nullptr)
        m_list->showReplacedEditor();
}

bool CFXPage::loadChainPresetFile(const std::string& path) {
    // False when there is no preset list, otherwise the list's own answer.
    return m_presets != nullptr && m_presets->loadPresetFile(path);
}

} // namespace Tovik
