// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/editor_view_tree.h"

#include "content/samples/sample.h"
#include "editor/browser/browser_pad_loader.h"
#include "editor/browser/controller_preview_host.h"
#include "editor/browser/drag_n_drop_view.h"
#include "editor/browser/file_browser.h"
#include "editor/browser/file_browser_preview.h"
#include "editor/displays/drum_pad.h"
#include "editor/main/bank_name_field.h"
#include "editor/main/customisation_overlay.h"
#include "editor/main/drum_pad_scroll_view.h"
#include "editor/main/editor_palette.h"
#include "editor/main/global_memory_button.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/main_frame.h"
#include "editor/main/midi_monitor.h"
#include "editor/main/pad_preview_renderer.h"
#include "editor/main/prev_next_button.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/main/update_views.h"
#include "editor/missing_samples/missing_layer_fill.h"
#include "editor/pages/arp_tg_page.h"
#include "editor/pages/envelope_page.h"
#include "editor/pages/fx_page.h"
#include "editor/pages/midi_page.h"
#include "editor/pages/mod_page.h"
#include "editor/pages/page_button_bar.h"
#include "editor/pages/system_page.h"
#include "editor/single/loop_display_container_single.h"
#include "editor/single/truncated_text.h"
#include "editor/undo/editor_undo_session.h"
#include "editor/undo/undo_button.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "framework/nubra/instance_factory.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/action_button.h"
#include "gui/views/text_edit.h"
#include "instrument/sampler/jtv_sampler.h"
#include "resources/artwork_manifest.h"

#include <algorithm>
#include <cmath>

namespace Tovik {
namespace {

// The bank's name stands between the window's title (the product's name, about 100 pixels wide from
// artwork::kWindowTitleLeft) and the memory button, clear of both.
constexpr EditorLayout kMultiLayout{
    1280, 912,  {130, 10, 210, 20}, {217, 881, 396, 21}, 14,
    200,  true, {468, -2, 90, 49},  {537, -2, 90, 49},   {683, 881, 396, 21},
};
constexpr EditorLayout kSingleLayout{
    966, 900,   {130, 10, 210, 20}, {203, 867, 300, 21}, 12,
    45,  false, {403, -2, 90, 49},  {506, -2, 90, 49},   {567, 867, 195, 21},
};

constexpr CColor kAccent = EditorPalette::kAccent;
constexpr int32_t kButtonStateHeight = 50;
constexpr float kButtonFadeSpeed = 1.0f;
constexpr int32_t kBoldStyle = 1;

// The pad area as the editor drives it: its slim switch, the "Display Customs" switch and the
// relayout after a state load reach the strip of tiles through this face.
class CEditorPadArea : public CDrumPadScrollView, public IPadScrollView {
public:
    CEditorPadArea(const CRect& size, CFrame* frame, CJTV_SamplerEditor& editor)
        : CDrumPadScrollView(size, frame, &editor.getDrumPadController(), editor.getInstrument(),
                             editor.getReadoutProperty(), &CDrumPad::makeTile) {}
    void layoutPads(int32_t pad) override { CDrumPadScrollView::layoutPads(pad); }
    bool isSlimMode() const override { return isAnyPadSlim(); }
    void setSlimMode(bool slim) override { setAllPadsSlimMode(slim); }
    void showCustomControls(bool show) override { setAllPadsExpanded(show); }
    // audio thread
    void feedAnalyser(const float* const* block, int32_t frames) override {
        CDrumPadScrollView::feedAnalyser(block, frames);
    }
};

// The strip of pad tiles (one tile in the single edition), at the same place in both editions.
CEditorPadArea* addPadArea(CJTV_SamplerEditor& editor, CMyFrame& frame, CCustomisationOverlay& overlay) {
    // Six whole tiles wide: the sixth one's right border stands in the window's last column.
    constexpr double kWidth = CDrumPadScrollView::kShownWidth;
    auto* area = new CEditorPadArea(CRect(318, 45, 318 + kWidth, 45 + 541), &frame, editor);
    frame.addView(area);
    if (CScrollViewScrollbar* bar = area->getHorizontalScrollbar())
        overlay.addTargetView(bar);
    area->setAllPadsExpanded(editor.getInstrument()->getParameters().getCustomControlsVisible().getValueBool());
    editor.setPadScrollView(area);
    return area;
}

CRect rectOf(const double (&r)[4]) {
    return CRect(r[0], r[1], r[0] + r[2], r[1] + r[3]);
}

CRect inset(const CRect& r, double left, double top, double right, double bottom) {
    return CRect(r.left + left, r.top + top, r.right - right, r.bottom - bottom);
}

Tovik_TextEdit* addBankNameField(CJTV_SamplerEditor& editor, CMyFrame& frame, const EditorLayout& layout) {
    auto* field = new CBankNameField(rectOf(layout.bankName), editor.getInstrument()->getBankNameProperty());
    field->setEditable(true);
    field->setFont(defaultFontDesc(), 14);
    field->setFontColor(kAccent);
    frame.addView(field);
    return field;
}

void addHintLine(CJTV_SamplerEditor& editor, CMyFrame& frame, const EditorLayout& layout, bool single) {
    Tovik_TextEdit::CInfo info;
    info.size = rectOf(layout.hintLine);
    info.mouseEnabled = false;
    info.fontColor = kAccent;
    info.backColor = kColorBlack;
    info.transparent = true;
    info.font = editorFontDesc();
    info.horiAlign = 1;
    info.fontSize = layout.hintFontSize;
    info.maxLength = layout.hintMaxLength;
    info.editFontSize = 14;
    Tovik_TextEdit* hint = single ? new CTruncatedText(info) : new Tovik_TextEdit(info);
    hint->setParameterProperty(editor.getReadoutProperty());
    hint->setEditable(false);
    hint->setFontStyle(kBoldStyle);
    frame.addView(hint);
}

void addMemoryButton(CJTV_SamplerEditor& editor, CMyFrame& frame, Tovik_TextEdit* bankName) {
    CEditorUndoSession* session = editor.getUndoSession();
    if (session == nullptr)
        return;
    CGlobalMemoryButton::CInfo info;
    info.size = CRect(324, -2, 324 + 107, -2 + 49);
    info.mouseableArea = inset(info.size, 22, 11, 22, 11);
    info.instrument = editor.getInstrument();
    info.bitmap = getSharedBitmap(CGlobalMemoryButton::kBitmapName);
    info.controller = &editor.getDrumPadController();
    info.padFiles = &session->getPadFiles();
    info.undo = &session->getUndo();
    info.editor = session;
    auto* button = new CGlobalMemoryButton(info);
    button->setBankNameField(bankName);
    frame.addView(button);
}

void addUndoButton(CJTV_SamplerEditor& editor, CMyFrame& frame, const EditorLayout& layout) {
    const CRect size = rectOf(layout.undoButton);
    frame.addView(new CUndoButton(size, editor.getUndoHistory()));
}

// The previous, next and random buttons of every pad at once (the multi edition's only).
constexpr const char* kPreviousHint = "load the previous sample on every pad";
constexpr const char* kNextHint = "load the next sample on every pad";
constexpr const char* kRandomHint = "load a random sample on every pad";

void addGlobalPrevNextButtons(CJTV_SamplerEditor& editor, CMyFrame& frame) {
    struct ButtonRow {
        double left, top, width, height;
        int32_t tag;
        const char* bitmap;
        double inset[4];
        // What the button does, as its hint: it shows only a picture.
        const char* hint;
    };
    static constexpr ButtonRow kButtons[] = {
        {669, -5, 66, 49, CJTV_SamplerEditor::kPreviousAllTag, "main/PrevButton.png", {13, 12, 13, 12}, kPreviousHint},
        {709, -5, 66, 49, CJTV_SamplerEditor::kNextAllTag, "main/NextButton.png", {13, 12, 13, 12}, kNextHint},
        {750, -5, 90, 49, CJTV_SamplerEditor::kRandomAllTag, "main/RandomButton.png", {12, 12, 12, 12}, kRandomHint},
    };
    for (const ButtonRow& row : kButtons) {
        const CRect size(row.left, row.top, row.left + row.width, row.top + row.height);
        auto* button = new CPrevNextHandlerButton(size, &editor, row.tag, getSharedBitmap(row.bitmap),
                                                  kButtonStateHeight, true, kButtonFadeSpeed);
        button->setButtonMode(Tovik_ActionButton::kMomentary);
        button->setMouseableArea(inset(size, row.inset[0], row.inset[1], row.inset[2], row.inset[3]));
        button->setHint(row.hint);
        frame.addView(button);
    }
}

// The single edition's sample containers, layer A above layer B; the controller keeps them as its
// loop displays.
void addSingleSampleContainers(CJTV_SamplerEditor& editor, CMyFrame& frame) {
    CEditorUndoSession* session = editor.getUndoSession();
    CLoopDisplayContainerSingle* containers[2] = {};
    for (int32_t layer = 0; layer < 2; ++layer) {
        const CRect size(481, 43 + 265.0 * layer, 481 + 478, 43 + 265.0 * layer + 263);
        containers[layer] = new CLoopDisplayContainerSingle(
            size, &frame, layer, &editor.getDrumPadController(), editor.getPreviewRenderer(layer),
            editor.getSnapAtZeroParameter(layer), session ? &session->getPadFiles() : nullptr);
        frame.addView(containers[layer]);
    }
    editor.getDrumPadController().setLoopDisplays(containers[0], containers[1]);
}

// The content browser over the editor's four databases (step 8), and later the views that lie
// over everything: its mouse-over info, the drag view and the zoom selector.
CFileBrowser* addFileBrowser(CJTV_SamplerEditor& editor, CMyFrame& frame, bool single) {
    const auto& databases = editor.getFileDatabases();
    if (databases[0] == nullptr || editor.getBrowserLoader() == nullptr)
        return nullptr;
    CFileBrowser::CInfo info;
    info.size = single ? CRect(2, 40, 321, 571) : CRect(2, 40, 321, 869);
    // The multi-output column runs on past the window's upper panel, over the page area's frame,
    // so it frames its lists itself, from the upper panel's top to the page area's bottom.
    if (!single) {
        const artwork::PanelRect upper = artwork::windowUpperPanel(frame.getViewSize().getWidth());
        info.panel = CRect(upper.left - info.size.left, upper.top - info.size.top, info.size.getWidth() - 1,
                           info.size.getHeight() - 1);
    }
    info.frame = &frame;
    info.controller = &editor.getDrumPadController();
    info.databases = databases;
    info.previewHost = editor.getBrowserPreviewHost();
    info.loader = editor.getBrowserLoader();
    info.cacheFolder = CFileBrowser_Preview::previewCacheFolder();
    info.padCount = editor.getDrumPadController().getPadCount();
    auto* browser = new CFileBrowser(info);
    frame.addView(browser);
    editor.setFileBrowser(browser);
    return browser;
}

void addBrowserOverlays(CJTV_SamplerEditor& editor, CMyFrame& frame, CFileBrowser* browser) {
    if (browser) {
        auto* info = new CFileBrowserMouseOverInfo(CRect(), browser->getFirstFileView());
        info->setVisible(false);
        frame.addView(info);
        auto* drag = new CDragNDropView();
        frame.addView(drag);
        browser->setDragView(drag);
    }
    frame.addView(new CScaleSelector(CScaleSelector::kWindowRect, &editor));
}

// The eight pages on one rectangle (steps 15 and 16) and the page bar that shows one of them
// (step 17); the frame's content drops reach the system page through the bar, its chain preset
// drops the effect page.
CPageButtonBar* addPages(CJTV_SamplerEditor& editor, CMyFrame& frame, bool single) {
    CDrumPadController* controller = &editor.getDrumPadController();
    Nubra::ParameterProperty* readout = editor.getReadoutProperty();
    CPadPreviewRenderer* renderer = editor.getPreviewRenderer(-1);
    CEditorUndoSession* session = editor.getUndoSession();
    // The single edition's pages span the window; their panels' right borders stand at its edge.
    const CRect page = single ? CRect(0, 600, kSingleLayout.width, 858) : CRect(318, 614, 1278, 872);
    CEnvelopePage* envelopes[3];
    for (int32_t kind = 0; kind < 3; ++kind)
        envelopes[kind] = new CEnvelopePage(page, &frame, kind, controller, readout, renderer);
    auto* modulation = new CModPage(page, &frame, controller, readout, renderer);
    auto* arpTG = new CArpTGPage(page, &frame, controller, session ? &session->getUndo() : nullptr);
    auto* midi = new CMidiPage(page, &frame, controller, session ? &session->getUndo() : nullptr);
    auto* system = new CSystemPage(page, &frame, controller);
    auto* effects = new CFXPage(page, controller, &frame, session ? &session->getPadFiles() : nullptr);
    // The panel pictures are wider than the pages: each page shows its picture's right border.
    for (CViewContainer* view : std::initializer_list<CViewContainer*>{envelopes[0], envelopes[1], envelopes[2],
                                                                       modulation, arpTG, midi, system, effects}) {
        view->setBackgroundRightEnd(artwork::kPanelRightEnd);
        frame.addView(view);
    }
    editor.setArpTGPage(arpTG);

    // The bar is as wide as its picture and stands inside the window, over the page: level with the
    // page in the multi-output edition, centred over the window-wide page in the single one.
    CBitmap* barPicture = getSharedBitmap("main/MainButtons.png");
    const double barWidth = barPicture != nullptr ? barPicture->getWidth() : page.getWidth();
    const double barLeft = single ? std::floor((page.getWidth() - barWidth) / 2) : page.left;
    const double barTop = single ? 565 : 579;
    const CRect bar(barLeft, barTop, barLeft + barWidth, barTop + CPageButtonBar::kRowHeight);
    auto* pageBar = new CPageButtonBar(bar, controller, barPicture);
    frame.addView(pageBar);
    // Button index to page.
    pageBar->setPageView(0, envelopes[0]);
    pageBar->setPageView(1, envelopes[1]);
    pageBar->setPageView(2, envelopes[2]);
    pageBar->setPageView(kEffectPageIndex, effects);
    pageBar->setPageView(5, modulation);
    pageBar->setPageView(3, arpTG);
    pageBar->setPageView(6, midi);
    pageBar->setPageView(kSystemPageIndex, system);
    frame.setSystemPage(system);
    frame.setEffectPage(effects);
    frame.setPageBar(pageBar);
    return pageBar;
}

// A found file takes its missing one's place in the pad layer, keeping the layer's markers, loop
// and scratch settings; a load counts when the layer then plays that file.
void connectMissingSampleLoader(CJTV_SamplerEditor& editor, CMyFrame& frame) {
    CDrumPadController& controller = editor.getDrumPadController();
    frame.getMissingSampleLocator().setSampleLoader(
        [&controller](int32_t pad, int32_t layer, const std::string& path) {
            CSamplerPad* target = controller.getPad(pad);
            if (target == nullptr)
                return false;
            const std::string missing = target->getVoiceHandler().getMissingPath(layer);
            return fillMissingLayer(controller, pad, layer, missing, path);
        });
}

// The slim and expand buttons show only a picture; their hints say what they do.
constexpr const char* kSlimHint = "show the pad tiles narrow or wide";
constexpr const char* kExpandHint = "show or hide the pads' custom controls";

void addSlimAndExpandButtons(CJTV_SamplerEditor& editor, CMyFrame& frame, const EditorLayout& layout) {
    if (layout.hasSlimButton) {
        const CRect slim(403, -2, 403 + 90, -2 + 49);
        auto* button =
            new Tovik_ActionButton(slim, &editor, CJTV_SamplerEditor::kSlimTag, getSharedBitmap("main/SlimButton.png"),
                                   kButtonStateHeight, true, kButtonFadeSpeed);
        button->setButtonMode(Tovik_ActionButton::kToggle);
        button->setMouseableArea(inset(slim, 13, 12, 16, 14));
        button->setHint(kSlimHint);
        frame.addView(button);
        editor.setSlimButton(button);
    }
    const CRect expand = rectOf(layout.expandButton);
    auto* button =
        new Tovik_ActionButton(expand, &editor.getInstrument()->getParameters().getCustomControlsVisible(),
                               getSharedBitmap("main/ExpandButton.png"), kButtonStateHeight, true, kButtonFadeSpeed);
    button->setMouseableArea(inset(expand, 13, 12, 16, 14));
    button->setHint(kExpandHint);
    frame.addView(button);
}

} // namespace

const EditorLayout& editorLayout(bool singleEdition) {
    return singleEdition ? kSingleLayout : kMultiLayout;
}

void buildEditorViews(CJTV_SamplerEditor& editor, CMyFrame& frame) {
    const bool single = Nubra::currentEdition() == Nubra::Edition::singleOutput;
    const EditorLayout& layout = editorLayout(single);
    frame.setBackground(getSharedBitmap("main/CorvaneMainBackground.png"));
    // The single edition's window is narrower than the picture: its panels keep their right borders.
    frame.setBackgroundRightEnd(artwork::kPanelRightEnd);
    // Made now so every view built below can register with it; it lies over them all.
    auto* overlay = new CCustomisationOverlay(CRect(0, 0, layout.width, single ? 914 : layout.height),
                                              &editor.getDrumPadController(),
                                              &editor.getInstrument()->getParameters().getCustomControlsVisible());
    editor.getDrumPadController().setCustomisationOverlay(overlay);
    Tovik_TextEdit* bankName = addBankNameField(editor, frame, layout);
    CEditorPadArea* padArea = addPadArea(editor, frame, *overlay);
    CFileBrowser* browser = addFileBrowser(editor, frame, single);
    addHintLine(editor, frame, layout, single);
    addMemoryButton(editor, frame, bankName);
    addSlimAndExpandButtons(editor, frame, layout);
    addUndoButton(editor, frame, layout);
    if (!single)
        addGlobalPrevNextButtons(editor, frame);
    else
        addSingleSampleContainers(editor, frame);
    CPageButtonBar* pageBar = addPages(editor, frame, single);
    // The strip's scroll bar runs along the pad area's bottom, where the page bar's upper band lies:
    // the strip stands over the bar, so the selected pad's marker and name show whole (the single
    // edition's strip of one tile draws no bar).
    if (!single)
        frame.moveToFront(padArea);
    overlay->addTargetView(pageBar);
    frame.addView(overlay);
    editor.setCustomisationOverlay(overlay);
    connectMissingSampleLoader(editor, frame);
    auto* monitor = new CMidiMonitor(rectOf(layout.midiMonitor));
    frame.addView(monitor);
    editor.setMidiMonitor(monitor);
    addBrowserOverlays(editor, frame, browser);
    editor.updateSlimButton();
    Pyxen::createUpdateNotification(&frame, single ? CPoint(509, 858) : CPoint(619, 872), &editor.getUpdateSession());
}

} // namespace Tovik
