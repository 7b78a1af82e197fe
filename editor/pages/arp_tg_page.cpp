// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/arp_tg_page.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/page_layout.h"
#include "editor/pages/pattern_arp_display.h"
#include "editor/pages/trance_gate_display.h"
#include "engine/modulation/pattern_arp_tables.h"
#include "engine/modulation/pattern_default_presets.h"
#include "engine/modulation/trance_gate.h"
#include "engine/modulation/trance_gate_tables.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_value_forms.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"

#include <cstring>

namespace Tovik {

namespace {

constexpr const char* kTGModeNames[] = {"Mono", "Stereo"};
constexpr const char* kOctaveNames[] = {"1", "2", "3", "4"};
constexpr int32_t kLengthSteps = 31;
// A knob's value field right of the knob's centre, each caption over its field; the menus are
// 57 wide and 10 high, their captions over them.
constexpr PageLayoutRule kLayout{.valueField = {24, 9, 49, 10}, .fieldHeight = 10};
constexpr double kMenuWidth = 57;

constexpr int32_t kNameLength = 200;
constexpr float kLockFadeSpeed = 2.0f;
constexpr float kSwitchFadeSpeed = 1.0f;
constexpr int32_t kLockStateHeight = 49;
constexpr int32_t kSwitchStateHeight = 25;
constexpr double kSwitchInset = 6.0;

// The places of one half's controls, in page coordinates.
struct HalfLayout {
    int32_t lockTag;
    CRect lock;
    // The button is built with lock, 66 by 98, but added to the page with this smaller area inside
    // it, 30 by 22.
    CRect lockArea;
    int32_t nameTag;
    CRect name;
    CRect bar; // the preset bar; the name field covers its left part
    const char* lockHint;
};
// The buttons that show only a picture say what they do as their hint.
constexpr const char* kShuffleLinkHint = "send the shuffle to every pad";
// The bar's buttons lie right of the name field, the last one ending at the bar's right edge.
constexpr CPresetNameBar::Buttons kBarButtons = {CPresetNameBar::kBigArrows.previous, CPresetNameBar::kBigArrows.next,
                                                 CPresetNameBar::kBigArrows.menu, 382, 1};

// The bar spans 508 to 944 and the name field 508 to 888, which leaves 56 at the right for the
// bar's buttons. The arpeggiator half has the same widths.
const HalfLayout kTGHalf = {CArpTGPage::kTGLockTag, CRect(905, -6, 971, 92), CRect(923, 7, 953, 29),
                            CArpTGPage::kTGNameTag, CRect(508, 41, 888, 61), CRect(508, 41, 944, 61),
                            "keep the trance gate when a preset loads"};
const HalfLayout kArpHalf = {CArpTGPage::kArpLockTag, CRect(420, -6, 486, 92), CRect(438, 7, 468, 29),
                             CArpTGPage::kArpNameTag, CRect(22, 41, 402, 61),  CRect(22, 41, 458, 61),
                             "keep the arpeggiator when a preset loads"};
const CRect kTGDisplayRect(508, 62, 944, 170);
const CRect kArpDisplayRect(22, 62, 458, 204);
const CRect kShuffleLinkRect(471, 158, 496, 183);

// Moves each edge in by the same amount: the 25 by 25 shuffle-link rectangle inset by 6 becomes 13
// by 13.
CRect inset(const CRect& r, double by) {
    return CRect(r.left + by, r.top + by, r.right - by, r.bottom - by);
}

} // namespace

// The base class handles the move first and its result is returned unchanged; the hint is only
// added to it. Both locks share this class, so the tag picks the text.
int CArpTGLockButton::onMouseMoved(CPoint& where, const int& buttons) {
    const int result = Tovik_ActionButton::onMouseMoved(where, buttons);
    if (CFrame* frame = getFrame()) {
        if (getTag() == CArpTGPage::kArpLockTag)
            frame->showHintText(kArpHint);
        else if (getTag() == CArpTGPage::kTGLockTag)
            frame->showHintText(kTGHint);
    }
    return result;
}

// The order carries dependencies. The undo recorder and the two preset lists come before
// createControls, which hands them to the displays and name bars. The page registers as a listener
// last, so the first notice finds controls and names in place. Without a controller the controls
// are still made.
CArpTGPage::CArpTGPage(const CRect& size, CFrame* frame, CDrumPadController* controller, CEditorUndo* undo)
    : CViewContainer(size, frame, getSharedBitmap(kBackground)), m_controller(controller),
      m_controls(*this, controller, this, CPageParameterControls::Family::kPlain) {
    if (undo != nullptr)
        m_patternUndo = std::make_unique<CPatternUndoSteps>(*undo);
    m_tgList = std::make_unique<CTGBrowserInterface>(IPadPresetFiles::kTranceGate, this);
    m_arpList = std::make_unique<CTGBrowserInterface>(IPadPresetFiles::kArpeggiator, this);
    m_tgList->setUndo(undo);
    m_arpList->setUndo(undo);
    createControls();
    if (m_controller != nullptr) {
        // onPresetChanged compares with this copy instead of asking the controller; padChanged
        // keeps it up to date.
        m_currentPad.store(m_controller->getCurrentPad(), std::memory_order_relaxed);
        refreshPresetNames();
        m_tgList->setController(m_controller);
        m_arpList->setController(m_controller);
        m_controller->addListener(this);
    }
}

// Whatever can still call the page is shut off first, then the lists go and the children last.
// removeAll is called here so that members such as the pattern recorder still exist while the
// displays are released.
CArpTGPage::~CArpTGPage() {
    // The notices reach the children removed below.
    m_tgPresetChanged.unwatch();
    m_arpPresetChanged.unwatch();
    if (m_controller != nullptr)
        m_controller->removeListener(this);
    m_tgList.reset();
    m_arpList.reset();
    // The editors keep the recorder until the children are released.
    if (m_tgDisplay != nullptr)
        m_tgDisplay->setUndoRecorder(nullptr);
    if (m_arpDisplay != nullptr)
        m_arpDisplay->setUndoRecorder(nullptr);
    removeAll(true);
}

// Runs once, from the constructor. Controls that valueChanged treats in a special way carry a tag
// of the page's own; the others end in its default case.
void CArpTGPage::createControls() {
    // The shuffle knob has no value field; its caption stands over it.
    m_controls.place(bareKnobRow(kShuffleParameter, 473, 127, "Shuffle")).control->setTag(kShuffleTag);
    CBitmap* smallButton = getSharedBitmap(kSmallButtonBitmap);
    m_shuffleLink = new Tovik_ActionButton(kShuffleLinkRect, this, kShuffleLinkTag, smallButton, kSwitchStateHeight,
                                           true, kSwitchFadeSpeed);
    m_shuffleLink->setButtonMode(Tovik_ActionButton::kToggle);
    m_shuffleLink->setHint(kShuffleLinkHint);
    m_shuffleLink->setValue(m_controller != nullptr && m_controller->isShuffleLink() ? 1.0f : 0.0f);
    addView(m_shuffleLink, inset(kShuffleLinkRect, kSwitchInset), true);

    CBitmap* lockBitmap = getSharedBitmap(kLockBitmap);
    // Builds the lock, name field and preset bar of one half and stores the first two in the
    // members passed by reference. The bar is attached last because it is given the finished name
    // field. The page listens to that field, so typed names arrive in valueChanged.
    const auto addHalf = [&](const HalfLayout& half, CArpTGLockButton*& lock, Tovik_TextEdit*& name,
                             CPresetNameBar& bar, CPadPresetList& list) {
        lock = new CArpTGLockButton(half.lock, this, half.lockTag, lockBitmap, kLockStateHeight, true, kLockFadeSpeed);
        lock->setButtonMode(Tovik_ActionButton::kToggle);
        lock->setHint(half.lockHint);
        addView(lock, half.lockArea, true);
        name = new Tovik_TextEdit(half.name, half.nameTag, "", nullptr, 0, nullptr);
        name->setMaxLength(kNameLength);
        name->setListener(this);
        addView(name);
        bar.attach(*this, getFrame(), list, name, half.bar, kBarButtons);
    };

    addHalf(kTGHalf, m_tgLock, m_tgName, m_tgNameBar, *m_tgList);
    m_tgDisplay = new CTranceGateDisplay(kTGDisplayRect, m_controller);
    m_tgDisplay->setUndoRecorder(m_patternUndo.get());
    addView(m_tgDisplay);
    addTranceGateControls();

    addHalf(kArpHalf, m_arpLock, m_arpName, m_arpNameBar, *m_arpList);
    m_arpDisplay = new CPatternArpDisplay(kArpDisplayRect, m_controller);
    m_arpDisplay->setUndoRecorder(m_patternUndo.get());
    addView(m_arpDisplay);
    addArpeggiatorControls();
}

void CArpTGPage::addTranceGateControls() {
    // "Off", then the fade-in lengths, then the fade-out lengths without their minus sign.
    const char* const* fades = getTGFadeNames();
    const int32_t count = getTGFadeNameCount();
    // Entry 0 stays as it is and the rest is split in half. With a count of 9, entries 1 to 4 get
    // "in " in front, and 5 to 8 lose their first character and get "out ", so "-1/4" becomes "out
    // 1/4".
    for (int32_t i = 0; i < count; ++i) {
        const std::string name = fades[i];
        if (i == 0)
            m_fadeEntries.push_back(name);
        else if (i <= (count - 1) / 2)
            m_fadeEntries.push_back("in " + name);
        else
            m_fadeEntries.push_back("out " + name.substr(name.empty() ? 0 : 1));
    }
    // The pointers are taken only once m_fadeEntries is complete, because growing it can move the
    // strings and leave earlier pointers dangling. It is a member, so the texts outlive this
    // method.
    std::vector<const char*> fadeNames;
    for (const std::string& e : m_fadeEntries)
        fadeNames.push_back(e.c_str());
    const ControlRow rows[] = {
        smallButtonRow(PadParam::kTGEnabled, 495, 6),
        menuRow(kLayout, PadParam::kTGSpeed, {518, 202, kMenuWidth}, getTGSpeedNames(), kTGSpeedCount, 8, "Speed"),
        menuRow(kLayout, kTGModeParameter, {518, 228, kMenuWidth}, kTGModeNames, 7, "Mode"),
        stepped(knobRow(kLayout, PadParam::kTGLength, 597, 193, "Length"), kLengthSteps),
        knobRow(kLayout, PadParam::kTGMix, 597, 219, "Mix"),
        knobRow(kLayout, PadParam::kTGContour, 688, 193, "Contour"),
        knobRow(kLayout, PadParam::kTGWidth, 688, 219, "Width"),
        knobRow(kLayout, PadParam::kTGGate, 778, 193, "Gate"),
        knobRow(kLayout, PadParam::kTGDecay, 778, 219, "Decay"),
        menuRow(kLayout, PadParam::kTGDelay, {878, 202, kMenuWidth}, getTGDelayNames(), getTGDelayNameCount(), 12,
                "Delay"),
        menuRow(kLayout, PadParam::kTGFadeIn, {878, 228, kMenuWidth}, fadeNames.data(), int32_t(fadeNames.size()), 9,
                "Fade")};
    m_controls.place(rows);
    // The cast relies on the mode row being made by menuRow. The menu then gets its own tag, so
    // that valueChanged can switch the width controls when the mode changes.
    m_tgMode = static_cast<COptionMenu*>(m_controls.find(kTGModeParameter));
    m_tgMode->setTag(kTGModeTag);
}

void CArpTGPage::addArpeggiatorControls() {
    const int32_t speeds = getArpSpeedNameCount();
    const char* modes[kArpModeCount];
    for (int32_t i = 0; i < kArpModeCount; ++i)
        modes[i] = getArpModeName(i);
    const ControlRow rows[] = {
        smallButtonRow(PadParam::kArpState, 8, 6),
        menuRow(kLayout, PadParam::kArpSpeed, {32, 229, kMenuWidth}, getArpSpeedNames(), speeds, speeds / 3, "Speed"),
        menuRow(kLayout, PadParam::kArpMode, {122, 229, kMenuWidth}, modes, 12, "Mode"),
        menuRow(kLayout, PadParam::kArpOctaves, {212, 229, kMenuWidth}, kOctaveNames, 12, "Octaves"),
        knobRow(kLayout, PadParam::kArpGate, 381, 219, "Gate"),
        stepped(knobRow(kLayout, PadParam::kArpLength, 290, 219, "Length"), kLengthSteps)};
    m_controls.place(rows);
}

// Switches the width knob and its value field together, active only for a stereo gate. It is
// called wherever the mode can have changed: from the mode menu, after a trance-gate preset and on
// a pad change.
void CArpTGPage::showStereoWidth(bool stereo) {
    CControl* knob = m_controls.find(kStereoWidthParameter);
    for (CControl* control : {knob, m_controls.fieldOf(knob)}) {
        if (control != nullptr) {
            control->setActive(stereo);
            control->setDirty(true);
        }
    }
}

bool CArpTGPage::isStereoGate() const {
    // The pad's "TG Mode" parameter: the gate itself takes a change only with its next block.
    const Nubra::ParameterProperty* mode =
        m_controller != nullptr ? m_controller->getCurrentPadParameter(kTGModeParameter) : nullptr;
    return mode != nullptr && mode->getValueBool();
}

// Reads the knob's own state, as showStereoWidth left it, and not the mode parameter.
bool CArpTGPage::isStereoWidthActive() const {
    const CControl* knob = m_controls.find(kStereoWidthParameter);
    return knob != nullptr && knob->getActive();
}

void CArpTGPage::refreshPatternDisplays() {
    m_tgDisplay->refreshPlayPosition();
    m_arpDisplay->refreshPlayPosition();
}

// Filters the notices and posts them on; no view is touched here. The argument points to a pad
// index, and null or -1 concerns whichever pad is current. With pad 3 current, notices for 3, -1
// or null pass and one for pad 5 is dropped.
void CArpTGPage::onPresetChanged(PresetChangeCode kind, void* pad) {
    if (kind != kTranceGatePresetChange && kind != kArpPresetChange)
        return;
    const int32_t index = pad != nullptr ? *static_cast<const int32_t*>(pad) : -1;
    if (index != -1 && index != m_currentPad.load(std::memory_order_relaxed))
        return;
    if (kind == kTranceGatePresetChange)
        m_tgPresetChanged.post();
    else
        m_arpPresetChanged.post();
}

// A preset can bring another mode as well as another pattern and name, so the width controls are
// set again from the mode parameter.
void CArpTGPage::applyTGPresetChange() {
    refreshPresetNames();
    m_tgDisplay->reloadFromGate();
    showStereoWidth(isStereoGate());
}

void CArpTGPage::applyArpPresetChange() {
    m_arpDisplay->padChanged(getCurrentPad());
    refreshPresetNames();
}

// Takes both names from the controller for its current pad, whichever of the two presets changed.
// Without a controller the fields stay as they are.
void CArpTGPage::refreshPresetNames() {
    if (m_controller == nullptr)
        return;
    const int32_t pad = m_controller->getCurrentPad();
    m_tgNameBar.showName(m_controller->getTGPresetName(pad));
    m_arpNameBar.showName(m_controller->getArpPresetName(pad));
    m_tgName->setDirty(true);
    m_arpName->setDirty(true);
}

// Controls are told apart by tag. The type is checked before the cast, since the argument is only
// known to be a view. Without a controller pad is 0, but each case that uses it checks the
// controller first.
void CArpTGPage::valueChanged(CView* view) {
    auto* control = view != nullptr && view->isTypeOf("CControl") ? static_cast<CControl*>(view) : nullptr;
    if (control == nullptr)
        return;
    const int32_t pad = m_controller != nullptr ? m_controller->getCurrentPad() : 0;
    switch (control->getTag()) {
    case kTGNameTag:
        if (m_controller != nullptr)
            m_controller->setTGPresetName(pad, m_tgName->getText());
        return;
    case kArpNameTag:
        if (m_controller != nullptr)
            m_controller->setArpPresetName(pad, m_arpName->getText());
        return;
    // The mode is read from the menu's parameter and not from its raw value; a menu without a
    // parameter counts as mono.
    case kTGModeTag: {
        m_tgDisplay->valueChanged(control);
        const Nubra::ParameterProperty* mode = control->getParameterProperty();
        showStereoWidth(mode != nullptr && mode->getValueBool());
        return;
    }
    case kShuffleTag:
        // Only with the link on does the shuffle go to all pads, by way of the current one. The
        // parameter's value is preferred; the control's own is used when no parameter is bound.
        if (m_controller != nullptr && m_controller->isShuffleLink()) {
            if (CSamplerPad* samplerPad = m_controller->getPad(pad)) {
                const Nubra::ParameterProperty* shuffle = control->getParameterProperty();
                samplerPad->setShuffleOnAllPads(shuffle != nullptr ? shuffle->getValue() : control->getValue());
            }
        }
        return;
    case kShuffleLinkTag:
        if (m_controller != nullptr)
            m_controller->setShuffleLink(ValueForm::switchOn(control->getValue()));
        return;
    // Locks belong to a pad: the change is stored for the current one, and padChanged reads it
    // back when that pad is shown again.
    case kArpLockTag:
        if (m_controller != nullptr)
            m_controller->setArpLocked(pad, ValueForm::switchOn(control->getValue()));
        return;
    case kTGLockTag:
        if (m_controller != nullptr)
            m_controller->setTGLocked(pad, ValueForm::switchOn(control->getValue()));
        return;
    default:
        // The trance-gate editor follows its settings ("TG Mode" among them).
        m_tgDisplay->valueChanged(control);
        return;
    }
}

// The index is noted even without a controller. The width controls are set after the binding, so
// their active state follows the mode of the pad now shown. A pad that does not exist gives both
// lists a null target.
void CArpTGPage::padChanged(int pad) {
    m_currentPad.store(pad, std::memory_order_relaxed);
    if (m_controller == nullptr)
        return;
    CSamplerPad* samplerPad = m_controller->getPad(pad);
    CVoiceHandler* handler = samplerPad != nullptr ? &samplerPad->getVoiceHandler() : nullptr;
    m_tgList->setTarget(handler);
    m_arpList->setTarget(handler);
    refreshPresetNames();
    m_controls.bindToCurrentPad();
    showStereoWidth(isStereoGate());
    // The lock buttons are made outside m_controls, so the binding above does not reach them and
    // their state is fetched from the controller.
    m_arpLock->setValue(m_controller->isArpLocked(pad) ? 1.0f : 0.0f);
    m_tgLock->setValue(m_controller->isTGLocked(pad) ? 1.0f : 0.0f);
    m_arpLock->setDirty(true);
    m_tgLock->setDirty(true);
}

// A null className gives false instead of reaching strcmp.
bool CArpTGPage::isTypeOf(const char* className) const {
    return className != nullptr && (std::strcmp(className, "CArpTGPage") == 0 || CViewContainer::isTypeOf(className));
}

} // namespace Tovik
