// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/single/loop_display_container_single.h"

#include "editor/main/drum_pad_scope.h"

#include "content/samples/sample.h"
#include "editor/browser/drag_object.h"
#include "editor/displays/loop_display.h"
#include "editor/displays/pad_preview_renderer_interface.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/pad_files.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/page_caption.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_value_forms.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/action_button.h"
#include "gui/views/anim_knob.h"
#include "gui/views/labels.h"
#include "gui/views/option_menu.h"
#include "gui/views/scroll_bar.h"
#include "gui/views/text_edit.h"
#include "gui/window/drag_container.h"

#include <cmath>
#include <string>
#include <utility>

namespace Tovik {

namespace {

// Builds the panel for one sample layer of the pad: knobs, value fields, buttons and the loop
// display, most of them bound straight to the pad's parameters through roleProperty. The
// constructor creates the views first and registers as a listener last. After that,
// parameterChanged updates the cross-fade controls, the display gain and the sample name, while
// valueChanged handles the buttons that have a tag and no parameter. A separate group of methods
// tracks a file dragged over the panel in m_dragActive, m_dragInside and m_dragKind; drawRect
// turns these into a highlight, and onDrop loads the file.
constexpr CColor kNameColour = EditorPalette::dim(200);
constexpr CColor kDropVeil = EditorPalette::shade(100);
constexpr int32_t kBold = 1;
constexpr int32_t kLeft = 0;
constexpr int32_t kCentre = 1;
constexpr int32_t kRight = 2;
constexpr double kHighlightAlpha = 0.85;

constexpr const char* kKnobStrip = "pages/common/DialFilmstrip.png";
// The strip's height is divided by this number, so it must match the frames in the picture.
constexpr int32_t kKnobFrames = 128;
constexpr const char* kLoopModes[] = {"Forward", "Reverse", "PingPong", "XFade"};
// Item flags of a dropped file: a file item, and a preset or bank beside it.
constexpr int32_t kFileItemFlag = 2;

// Counts the right and bottom edges as inside.
bool insideWithEdges(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The last path component without its extension.
std::string baseName(const std::string& path) {
    // Accepts both kinds of slash. The dot is searched after the folder part is cut off, so a dot
    // in a folder name does no harm: "a.b/Kick.01.wav" gives "Kick.01".
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A dot in first place is part of the name, so ".kit" stays whole.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// The path of the first dragged item when it is a file; empty otherwise.
std::string firstFile(CDragContainer* drag, bool& hasItem) {
    // hasItem tells an empty drag from one whose first item is not a file; both return an empty
    // path, but onDrop answers them differently.
    hasItem = false;
    if (drag == nullptr || drag->getItemCount() <= 0)
        return {};
    int size = 0;
    int type = CDragContainer::kUnknown;
    const void* item = drag->getFirstItem(size, type);
    if (item == nullptr)
        return {};
    hasItem = true;
    if (type != CDragContainer::kFile)
        return {};
    // The item is read as text up to its terminating zero; the size is not used.
    return std::string(static_cast<const char*>(item));
}

// The top row's values and menu; each has its caption over it.
const CRect kMicroFadeValue(86, 14, 143, 24);
const CRect kCrossFadeTimeValue(325, 14, 374, 24);
const CRect kCrossFadeCurveValue(410, 14, 459, 24);
const CRect kLoopModeMenu(240, 14, 289, 24);
constexpr double kCaptionHeight = 10;

} // namespace

// A layer other than 0 is treated as 1, so the rest of the class can rely on these two values. The
// pointers passed in are kept and not tested here, which is why later uses check them for null.
CLoopDisplayContainerSingle::CLoopDisplayContainerSingle(const CRect& size, CFrame* frame, int32_t layer,
                                                         CDrumPadController* controller, IPadPreviewRenderer* renderer,
                                                         Nubra::ParameterProperty* snapProperty, CPadFiles* padFiles)
    : CViewContainer(size, frame), m_controller(controller), m_renderer(renderer), m_padFiles(padFiles),
      m_snapProperty(snapProperty), m_layer(layer == 0 ? 0 : 1) {
    setTransparency(true);

    // The micro-fade controls are not needed again, so their pointers are thrown away.
    CView* unused = nullptr;
    buildKnobPair(kMicroFade, CPoint(61, 5), kMicroFadeValue, &unused, &unused);
    // m_crossFade holds the time knob at 0, the curve knob at 1, the time field at 2 and the curve
    // field at 3; getCrossFadeView gives them out by the same numbers.
    buildKnobPair(kCrossFadeTime, CPoint(300, 5), kCrossFadeTimeValue, &m_crossFade[0], &m_crossFade[2]);
    buildKnobPair(kCrossFadeCurve, CPoint(385, 5), kCrossFadeCurveValue, &m_crossFade[1], &m_crossFade[3]);
    // A caption is 10 high and ends one pixel above its value: for a value starting at 14 it runs
    // from 3 to 13.
    for (const auto& [value, caption] :
         {std::pair{kMicroFadeValue, "Micro Fade"}, std::pair{kLoopModeMenu, "Loop Mode"},
          std::pair{kCrossFadeTimeValue, "X-Fade"}, std::pair{kCrossFadeCurveValue, "XF Curve"}})
        addPageCaption(this, CRect(value.left, value.top - kCaptionHeight - 1, value.right, value.top - 1), caption,
                       CDrawContext::kCenterText);

    Tovik_Label::CInfo name;
    name.size = CRect(8, 35, 160, 46);
    name.text = kNoSample;
    name.fontSize = 10;
    name.fontColor = kNameColour;
    name.horiAlign = kRight;
    name.transparent = true;
    m_nameLabel = new Tovik_Label(name);
    addView(m_nameLabel);

    auto* loop = new Tovik_ActionButton(CRect(16, 4, 32, 26), roleProperty(kLoopOn),
                                        getSharedBitmap("pages/common/hDip.png"), 22, false, 1.0f);
    loop->swapImages = true;
    addButton(loop);
    addButton(new Tovik_ActionButton(CRect(163, 1, 192, 35), m_snapProperty,
                                     getSharedBitmap("pages/loop/ZeroSnapIcon.png"), 34, true, 2.0f));
    // The single edition has one pad, so a switch bound to the pad's parameter follows it.
    addButton(new Tovik_ActionButton(CRect(193, 1, 222, 35), roleProperty(kLoopLink),
                                     getSharedBitmap("pages/loop/LinkIcon.png"), 34, true, 1.0f));

    m_loopModeProperty = roleProperty(kLoopMode);
    // The 4 is the length of kLoopModes and must change with it.
    auto* menu = new COptionMenu(kLoopModeMenu, m_loopModeProperty, kLoopModes, 4);
    menu->setFontColor(EditorPalette::kAccent);
    menu->setFont(defaultFontDesc(), 10);
    menu->setTransparency(true);
    addView(menu);

    auto* reverse = new Tovik_ActionButton(CRect(429, 37, 470, 44), roleProperty(kReverse),
                                           getSharedBitmap("pages/common/ReverseOn.png"), 7, false, 1.0f);
    reverse->swapImages = true;
    // It shows only its picture.
    reverse->setHint(CDrumPadScope::kReverseHint);
    addButton(reverse);
    struct Momentary {
        CRect rect;
        int32_t tag;
        const char* bitmap;
    };
    const Momentary momentary[] = {{CRect(260, 37, 288, 44), kInvertTag, "pages/common/PhaseOn.png"},
                                   {CRect(163, 37, 181, 44), kPreviousTag, "pages/common/PrvOn.png"},
                                   {CRect(185, 37, 203, 44), kNextTag, "pages/common/NxtOn.png"}};
    for (const Momentary& m : momentary) {
        // These buttons report to this container by tag, as they have no parameter of their own;
        // valueChanged acts on them.
        auto* button = new Tovik_ActionButton(m.rect, this, m.tag, getSharedBitmap(m.bitmap), 7, false, 1.0f);
        button->setButtonMode(Tovik_ActionButton::kMomentary);
        button->swapImages = true;
        if (m.tag == kInvertTag)
            button->setHint(CDrumPadScope::kInvertHint);
        addButton(button);
    }

    // Kept as a member so that parameterChanged can recognise it and the destructor can unregister
    // from it.
    m_gainProperty = roleProperty(kGain);
    addValueField(kGain, CRect(392, 35, 422, 46));
    addLabel("Gain:", CRect(370, 35, 394, 46));
    addValueField(kRandomOffset, CRect(334, 35, 384, 46));
    addLabel("Rnd.Offst:", CRect(294, 35, 344, 46));
    addValueField(kSampleDelay, CRect(226, 35, 254, 46));
    addLabel("Dly:", CRect(209, 35, 224, 46));

    CScrollBar::CInfo bar;
    bar.size = CRect(9, 243, 437, 255);
    bar.create();
    auto* scrollBar = static_cast<CScrollBar*>(bar.view);
    // The display takes the scroll bar in its constructor, so the bar has to be created first.
    m_loopDisplay = new CLoopDisplay(CRect(7, 48, 472, 239), controller, renderer, scrollBar, m_layer);
    auto* zoom = new CZoomButton(CRect(443, 245, 467, 252));
    zoom->setListener(m_loopDisplay);
    addView(m_loopDisplay);
    addView(scrollBar);
    addView(zoom);
    if (m_snapProperty != nullptr) {
        // The display's stored choice replaces whatever the property held, and this happens before
        // the display is given the property, so the two start out equal.
        m_snapProperty->setValue(m_loopDisplay->storedFindZero());
        m_loopDisplay->setFindZeroProperty(m_snapProperty);
    }
    // Registered after the views are built, because parameterChanged works on the cross-fade
    // controls and the name label.
    if (m_loopModeProperty != nullptr)
        m_loopModeProperty->addListener(this, true);
    if (m_gainProperty != nullptr)
        m_gainProperty->addListener(this, true);
    refreshSampleName();
}

// Both properties are used here, so they must still exist when this view is destroyed; afterwards
// they no longer hold a pointer to it.
CLoopDisplayContainerSingle::~CLoopDisplayContainerSingle() {
    if (m_loopModeProperty != nullptr)
        m_loopModeProperty->removeListener(this);
    if (m_gainProperty != nullptr)
        m_gainProperty->removeListener(this);
}

// Turns a role of this panel into a parameter index: the table holds the indexes for layer A, and
// padLayerRow derives the one for the given layer. A role outside the table gives -1.
int32_t CLoopDisplayContainerSingle::parameterIndex(int32_t role, int32_t layer) {
    if (role < 0 || role >= kRoleCount)
        return -1;
    return padLayerRow(kLayerAIndexes[role], layer);
}

// Looked up when the controls are built and not refreshed later. Null without a controller, so
// callers have to expect a missing property.
Nubra::ParameterProperty* CLoopDisplayContainerSingle::roleProperty(int32_t role) const {
    return m_controller != nullptr ? m_controller->getCurrentPadParameter(parameterIndex(role, m_layer)) : nullptr;
}

CView* CLoopDisplayContainerSingle::getCrossFadeView(int32_t index) const {
    return index >= 0 && index < 4 ? m_crossFade[index] : nullptr;
}

// Makes a dial and a text field on one parameter, so both edit the same value. If the strip or the
// parameter is missing, neither view is made and the two output pointers are left as they were.
void CLoopDisplayContainerSingle::buildKnobPair(int32_t role, const CPoint& knobAt, const CRect& valueRect,
                                                CView** knob, CView** value) {
    CBitmap* strip = getSharedBitmap(kKnobStrip);
    Nubra::ParameterProperty* property = roleProperty(role);
    if (strip == nullptr || property == nullptr)
        return;
    // The frames are stacked vertically: a strip 2560 high gives a dial 20 high.
    const double frameHeight = strip->getHeight() / kKnobFrames;
    Tovik_AnimKnob::CInfo info;
    info.size = CRect(knobAt.x, knobAt.y, knobAt.x + strip->getWidth(), knobAt.y + frameHeight);
    info.property = property;
    info.background = strip;
    info.subPixmaps = kKnobFrames;
    info.heightOfOneImage = frameHeight;
    info.circularHit = true;
    info.easing = true;
    info.fineFactor = 10.0f;
    info.snapCentre = 0.5f;
    info.snapWidth = 0.1f;
    info.snapOn = false;
    info.stepCount = knobStepCount(property);
    // A step count of 0 means the dial moves continuously.
    info.stepped = info.stepCount != 0;
    auto* dial = new Tovik_AnimKnob(info);
    addView(dial);
    *knob = dial;

    Tovik_TextEdit::CInfo field;
    field.size = valueRect;
    field.property = property;
    field.font = defaultFontDesc();
    field.fontSize = 9;
    field.editFontSize = 9;
    field.horiAlign = kCentre;
    field.fontColor = EditorPalette::kAccent;
    field.backColor = kColorBlack;
    field.mouseEnabled = true;
    field.draggable = false;
    field.maxLength = 200;
    auto* text = new Tovik_TextEdit(field);
    addView(text);
    *value = text;
}

// Unlike buildKnobPair, this adds the field even when the role has no parameter.
void CLoopDisplayContainerSingle::addValueField(int32_t role, const CRect& rect) {
    Tovik_TextEdit::CInfo field;
    field.size = rect;
    field.property = roleProperty(role);
    field.transparent = true;
    field.horiAlign = kLeft;
    field.font = defaultFontDesc();
    field.fontSize = 8;
    field.fontColor = EditorPalette::kAccent;
    field.draggable = true;
    auto* text = new Tovik_TextEdit(field);
    text->setFontStyle(kBold);
    addView(text);
}

void CLoopDisplayContainerSingle::addLabel(const char* text, const CRect& rect) {
    Tovik_Label::CInfo label;
    label.size = rect;
    label.text = text;
    label.transparent = true;
    label.horiAlign = kLeft;
    label.fontSize = 8;
    label.fontColor = kColorWhite;
    auto* view = new Tovik_Label(label);
    view->setFontStyle(kBold);
    addView(view);
}

void CLoopDisplayContainerSingle::addButton(CView* button) {
    addView(button);
}

// Shows the file name of the layer's current sample, or kNoSample when there is no controller, no
// sample or an empty path. It has to be called after a change of sample; the constructor,
// parameterChanged and onDrop do so.
void CLoopDisplayContainerSingle::refreshSampleName() {
    if (m_nameLabel == nullptr)
        return;
    ISample* sample = m_controller != nullptr ? m_controller->getCurrentPadSample(m_layer) : nullptr;
    const std::string path = sample != nullptr ? std::string(sample->getPath()) : std::string();
    // The temporary name lives until setText returns, so the pointer is valid for the length of
    // the call.
    m_nameLabel->setText(path.empty() ? kNoSample : baseName(path).c_str());
}

void CLoopDisplayContainerSingle::parameterChanged(Nubra::ParameterProperty* property) {
    // A parameter that was not found is stored as null, so without the second test a null argument
    // would match it and be dereferenced.
    if (property == m_loopModeProperty && property != nullptr) {
        // The four cross-fade controls are active in cross-fade mode alone; those that could not
        // be built are skipped.
        const bool crossFade = property->getValueInt() == kCrossFadeMode;
        for (CView* view : m_crossFade) {
            if (view != nullptr)
                view->setActive(crossFade);
        }
    } else if (property == m_gainProperty && property != nullptr && m_renderer != nullptr) {
        // Turns decibels into a factor: 0 dB gives 1, -6 dB about 0.5 and +20 dB gives 10. Only
        // the drawn waveform's gain is set here.
        m_renderer->setDisplayGain(std::pow(10.0f, 0.05f * property->getValue()));
    }
    // Runs for other properties too, so a notification from elsewhere still refreshes the panel
    // and the name.
    setDirty(true);
    refreshSampleName();
}

void CLoopDisplayContainerSingle::valueChanged(CView* view) {
    // Views that are not controls have no tag to act on and are ignored.
    auto* control = dynamic_cast<CControl*>(view);
    if (control == nullptr)
        return;
    switch (control->getTag()) {
    case kInvertTag:
        // On the release of the momentary button, so one click inverts once.
        if (!ValueForm::switchOn(control->getValue()) && m_controller != nullptr)
            m_controller->invertSamplePolarity(m_controller->getCurrentPad(), m_layer);
        break;
    case kPreviousTag:
    case kNextTag:
    case kRandomTag:
        // The pad tile's switcher of this layer steps it, as the tile's own buttons do.
        if (m_controller != nullptr)
            m_controller->forwardPrevNext(0, m_layer, control);
        break;
    default:
        break;
    }
}

// Records the state without asking for a redraw; the highlight shows once setDropHover has set the
// position and marked the view dirty.
void CLoopDisplayContainerSingle::setDropState(int32_t active, int32_t kind) {
    m_dragActive = active != 0;
    m_dragKind = kind;
}

bool CLoopDisplayContainerSingle::isDropHoverAt(const CPoint& where) const {
    return insideWithEdges(getViewSize(), where);
}

// Stores whether the point is inside, unlike isDropHoverAt, which only tests it. The result is 1
// wherever the point lies.
int32_t CLoopDisplayContainerSingle::setDropHover(const CPoint& where) {
    m_dragInside = insideWithEdges(viewSizeRef(), where);
    setDirty(true);
    return 1;
}

// Leaves m_dragActive set, so the highlight returns when the same drag comes back over the panel.
void CLoopDisplayContainerSingle::clearDropHover() {
    m_dragInside = false;
    setDirty(true);
}

void CLoopDisplayContainerSingle::onDragEnter(CDragContainer* drag, const CPoint& /*where*/) {
    bool hasItem = false;
    const std::string path = firstFile(drag, hasItem);
    // A drag without a file, or with one of no known kind, gives a negative number and leaves the
    // state untouched; later moves then bring up no highlight.
    const int32_t kind = path.empty() ? -1 : dropKindOfPath(path);
    if (kind < 0)
        return;
    m_dragActive = true;
    m_dragKind = kind;
}

void CLoopDisplayContainerSingle::onDragMove(CDragContainer* /*drag*/, const CPoint& where) {
    m_dragInside = insideWithEdges(viewSizeRef(), where);
    setDirty(true);
}

// m_dragInside may stay true, but drawRect needs m_dragActive as well, so the highlight goes away.
void CLoopDisplayContainerSingle::onDragLeave(CDragContainer* /*drag*/, const CPoint& /*where*/) {
    m_dragActive = false;
    m_dragKind = 0;
    setDirty(true);
}

// Loads the first dragged file into this layer. False means the item could not be read or its kind
// is not accepted; an empty drag or an item that is not a file loads nothing, clears the drag
// state and still returns true.
bool CLoopDisplayContainerSingle::onDrop(CDragContainer* drag, const CPoint& /*where*/) {
    if (drag != nullptr && drag->getItemCount() > 0) {
        bool hasItem = false;
        const std::string path = firstFile(drag, hasItem);
        if (!hasItem)
            return false;
        if (!path.empty()) {
            const int32_t kind = dropKindOfPath(path);
            if (kind < 0)
                return false;
            if (m_padFiles != nullptr && m_controller != nullptr) {
                PadFileItem item;
                item.path = path;
                // A sample has the file flag alone; the other accepted kinds add the
                // preset-or-bank flag to it.
                item.flags = kind == kDropSample ? kFileItemFlag : kFileItemFlag | PadFileItem::kPresetOrBank;
                // Has to come before the load so that it already applies while the file is being
                // loaded.
                m_controller->setRecordUndo(true);
                m_padFiles->loadFileOnPad(0, m_layer, item);
                // Called directly so that the label does not depend on a parameter notification
                // following the load.
                refreshSampleName();
            }
        }
    }
    m_dragActive = false;
    m_dragKind = 0;
    setDirty(true);
    return true;
}

void CLoopDisplayContainerSingle::drawRect(CDrawContext* context, const CRect& updateRect) {
    // The base class draws the child views first, so the highlight lies over them.
    CViewContainer::drawRect(context, updateRect);
    if (context == nullptr || !m_dragActive || !m_dragInside)
        return;
    // A range test, so the kinds from kDropSample to kDropBank must keep their order and stay
    // adjacent.
    if (m_dragKind < kDropSample || m_dragKind > kDropBank)
        return;
    CVectorCanvas* canvas = context->getCanvas();
    const CRect& r = viewSizeRef();
    context->setFillColor(kDropVeil);
    context->drawRect(r, CDrawContext::kDrawFilled);
    // Set after the veil is filled, so the veil keeps its own opacity and only the border, letter
    // and tint are drawn at 85 %.
    if (canvas != nullptr)
        canvas->setMasterAlpha(kHighlightAlpha);
    context->setFrameColor(EditorPalette::kAccent);
    if (m_dragKind == kDropSample) {
        const CRect inner(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        double size = 65;
        int style = kBold;
        context->setFont(defaultFontDesc(), size, style);
        context->setFontColor(EditorPalette::kAccent);
        context->drawString(m_layer == 0 ? "A" : "B", inner, true, CDrawContext::kCenterText);
        // A tint with a tenth of the accent's alpha, rounded down: 255 would give 25, leaving the
        // panel visible beneath.
        context->setFillColor(CColor{EditorPalette::kAccent.red, EditorPalette::kAccent.green,
                                     EditorPalette::kAccent.blue, uint8_t(EditorPalette::kAccent.alpha / 10)});
        context->setLineWidth(1);
        context->drawRect(inner, CDrawContext::kDrawFilledAndStroked);
    } else {
        context->setLineWidth(2);
        // An inset of 2 keeps the 2-pixel stroke, which is centred on the rectangle's edge, within
        // the view.
        context->drawRect(CRect(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2), CDrawContext::kDrawStroked);
    }
    // Without this reset, whatever is drawn next on the same canvas would also be at 85 %.
    if (canvas != nullptr)
        canvas->setMasterAlpha(1.0);
}

} // namespace Tovik
