// SPDX-License-Identifier: GPL-3.0-or-later
// A pad tile as a drop target: system drags (files, the host's region text) and the editor's own
// browser drags that the drum-pad controller drives; which layer a drop targets; the feedback.
#include "editor/browser/browser_pad_loader.h"
#include "editor/browser/drag_object.h"
#include "editor/displays/drum_pad.h"
#include "editor/displays/pad_drop_item.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/jtv_sampler_editor.h"
#include "framework/core/paths.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <cstring>
#include <fstream>

namespace Tovik {
namespace {

// Tracks a drag over the tile in m_dropZone, from kNoDrag through kDragInProgress to zone A or B,
// and draws the feedback from it. System drags come in through onDragEnter, onDragMove and then
// onDrop or onDragLeave; the controller's drags use resetDropState, dragOver and dragLeave. Both
// routes share the zone and the kind, and ending a drag saves the zone in m_lastDropZone so that
// getDropLayer can still answer afterwards.
constexpr CColor kAccent = EditorPalette::kAccent;
constexpr CColor kFrameColour = EditorPalette::kDimAccent;
constexpr CColor kShade = EditorPalette::shade(100);
constexpr double kFeedbackAlpha = 0.85;
constexpr double kSiblingFontSize = 24;
constexpr double kLetterFontSize = 65;
constexpr const char* kErrorTitle = "Error";

// The first bytes of the sample formats the store reads: RIFF/WAVE and FORM/AIFF or AIFC.
bool hasSampleHeader(const char header[12]) {
    // Bytes 4 to 7 hold the chunk size, which differs from file to file, so they are not compared.
    return (std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0) ||
           (std::memcmp(header, "FORM", 4) == 0 &&
            (std::memcmp(header + 8, "AIFF", 4) == 0 || std::memcmp(header + 8, "AIFC", 4) == 0));
}

CColor withAlpha(const CColor& colour, uint8_t alpha) {
    return CColor{colour.red, colour.green, colour.blue, alpha};
}

void drawCentred(CDrawContext* context, const char* text, const CRect& rect, double size, const CColor& colour) {
    double fontSize = size;
    int style = 0;
    context->setFont(defaultFontDesc(), fontSize, style);
    context->setFontColor(colour);
    context->drawString(text, rect, true, CDrawContext::kCenterText);
}

} // namespace

// Slim tiles are split into top and bottom, full ones into left and right. The centre itself
// belongs to A: on a full tile 200 wide, x = 100 gives A and 101 gives B.
int32_t CDrumPad::zoneAt(const CPoint& local) const {
    const CPoint centre(m_size.getWidth() / 2, m_size.getHeight() / 2);
    if (isSlimMode())
        return local.y > centre.y ? kZoneB : kZoneA;
    return local.x > centre.x ? kZoneB : kZoneA;
}

void CDrumPad::resetDropState(int32_t active, int32_t kind) {
    if (active != 0) {
        m_dropZone = kDragInProgress;
    } else {
        // The zone must be saved before it is cleared. A second call with active 0 would save
        // kNoDrag over it, and getDropLayer would then answer layer A, so read the layer first.
        m_lastDropZone = m_dropZone;
        m_dropZone = kNoDrag;
    }
    m_dropKind = kind;
    setDirty(true);
}

void CDrumPad::dragOver(const CPoint& where) {
    // The controller gives the point in pad-area coordinates.
    m_dropZone = zoneAt(toChildren(where));
    setDirty(true);
}

void CDrumPad::dragLeave(const CPoint&) {
    // Back to "in progress", not kNoDrag: the drag is still running and may return to this tile.
    m_dropZone = kDragInProgress;
    setDirty(true);
}

int32_t CDrumPad::getDropLayer() const {
    // Zone B (2) gives 1 and zone A (1) gives 0. The values 0 and -1, for a drag that ended over
    // no half, would go negative and fall back to layer A.
    return m_lastDropZone - 1 > 0 ? m_lastDropZone - 1 : 0;
}

void CDrumPad::onDragEnter(CDragContainer* drag, const CPoint&) {
    const PadDropItem item = getDroppedFile(drag);
    const int32_t kind = item.accepted ? dropKindOfPath(item.path) : -1;
    // An unsupported file leaves the zone at kNoDrag, which makes onDragMove ignore the rest of
    // the drag. For a supported one no repaint is requested here; the first move changes the zone
    // from 0 to 1 or 2 and does that.
    if (kind < 0)
        return;
    m_dropZone = kDragInProgress;
    m_dropKind = kind;
}

void CDrumPad::onDragMove(CDragContainer*, const CPoint& where) {
    if (m_dropZone < kDragInProgress)
        return;
    const int32_t zone = zoneAt(toChildren(where));
    // Moves arrive far more often than the half changes, so the tile is repainted only on a
    // change.
    if (zone != m_dropZone) {
        m_dropZone = zone;
        setDirty(true);
    }
}

void CDrumPad::onDragLeave(CDragContainer*, const CPoint&) {
    m_lastDropZone = m_dropZone;
    m_dropZone = kNoDrag;
    m_dropKind = 0;
    setDirty(true);
}

void CDrumPad::endDrop() {
    m_lastDropZone = m_dropZone;
    m_dropZone = kNoDrag;
    m_dropKind = 0;
    setDirty(true);
}

bool CDrumPad::checkDroppedFile(const std::string& path, int32_t kind) {
    if (kind < 0) {
        showMessageBox(getFrame(), kMessageKindStop, kErrorTitle,
                       "\"%s\" cannot be loaded onto a pad: only WAV and AIFF samples, pad presets and banks can.",
                       path.c_str());
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    char header[12] = {};
    file.read(header, sizeof header);
    // A file that cannot be opened gives a count of 0 and one shorter than the header gives its
    // own length, so both fail without a separate test. Samples need all 12 bytes and a known
    // header; presets and banks only need to contain something, their content is not checked here.
    const std::streamsize read = file.gcount();
    const bool readable =
        kind == kDropSample ? read == std::streamsize(sizeof header) && hasSampleHeader(header) : read > 0;
    if (!readable)
        showMessageBox(getFrame(), kMessageKindStop, kErrorTitle, "Could not read \"%s\".", path.c_str());
    return readable;
}

bool CDrumPad::onDrop(CDragContainer* drag, const CPoint&) {
    const PadDropItem item = getDroppedFile(drag);
    if (!item.accepted) {
        endDrop();
        return false;
    }
    const int32_t kind = dropKindOfPath(item.path);
    if (!checkDroppedFile(item.path, kind)) {
        endDrop();
        // True although nothing was loaded: the file was ours to handle and checkDroppedFile has
        // already told the user why it failed.
        return true;
    }
    auto* editor = dynamic_cast<CJTV_SamplerEditor*>(getEditor());
    CBrowserPadLoader* loader = editor != nullptr ? editor->getBrowserLoader() : nullptr;
    if (loader != nullptr && m_controller != nullptr) {
        char base[512];
        Core::copyFileBaseName(item.path.c_str(), base);
        auto* object = new CDragObject(base, item.path, nullptr);
        if (item.hasRange())
            object->setRange(item.start, item.end);
        m_controller->setRecordUndo(true);
        // A drop whose pointer never moved over a half (zone 0) passes layer -1, which loads A.
        loader->loadFileOnPad(m_pad, m_dropZone - 1, object);
        // Gives back the reference that came with new, once the loader has returned.
        object->release();
    }
    // Comes after the load because endDrop resets m_dropZone, which the load call reads to choose
    // the layer.
    endDrop();
    return true;
}

void CDrumPad::drawDropFeedback(CDrawContext* context) {
    const CRect all(0, 0, m_size.getWidth(), m_size.getHeight());
    const bool hovered = m_dropZone == kZoneA || m_dropZone == kZoneB;
    CVectorCanvas* canvas = context->getCanvas();
    auto setAlpha = [canvas](double alpha) {
        if (canvas != nullptr)
            canvas->setMasterAlpha(alpha);
    };
    // Called before the master alpha is lowered, so that the 0.85 applies to the frames and
    // letters but not to the dark layer under them.
    auto shade = [context, &all]() {
        context->setFillColor(kShade);
        context->drawRect(all, CDrawContext::kDrawFilled);
    };
    // The sibling mode is tested first and wins over the kind of drop: such a pad gets one frame
    // and no halves. Otherwise a bank shades the tile even when the pointer is elsewhere, while a
    // preset or sample needs it over this tile.
    const bool sibling = m_data != nullptr && m_data->isPadTambraMode(m_pad);
    if (sibling) {
        if (!hovered)
            return;
        shade();
        setAlpha(kFeedbackAlpha);
        context->setFrameColor(kAccent);
        context->drawRect(all, CDrawContext::kDrawStroked);
        drawCentred(context, "TAMBRA", all, kSiblingFontSize, kAccent);
    } else if (m_dropKind == kDropBank || (m_dropKind == kDropPadPreset && hovered)) {
        shade();
        if (hovered) {
            setAlpha(kFeedbackAlpha);
            context->setLineWidth(2.0);
            context->setFrameColor(kAccent);
            context->drawRect(CRect(2, 2, all.right - 2, all.bottom - 2), CDrawContext::kDrawStroked);
            context->setLineWidth(1.0);
        }
    } else if (m_dropKind == kDropSample && hovered) {
        shade();
        setAlpha(kFeedbackAlpha);
        const bool slim = isSlimMode();
        const CPoint centre(all.getWidth() / 2, all.getHeight() / 2);
        const CRect halves[2] = {slim ? CRect(0, 0, all.right, centre.y) : CRect(0, 1, centre.x, all.bottom),
                                 slim ? CRect(0, centre.y, all.right, all.bottom)
                                      : CRect(centre.x, 0, all.right, all.bottom)};
        const char* letters[2] = {"A", "B"};
        for (int32_t half = 0; half < 2; ++half) {
            // Zones count from 1 and halves from 0. In zone B (2) half 1 is lit in the accent
            // colour, and half 0 gets the frame colour at half its alpha. The fill takes a tenth
            // of that: a frame alpha of 255 would give 127 for the outline and 12 for the fill.
            const bool lit = m_dropZone - 1 == half;
            const CColor colour = lit ? kAccent : withAlpha(kFrameColour, uint8_t(kFrameColour.alpha / 2));
            context->setFillColor(withAlpha(colour, uint8_t(colour.alpha / 10)));
            context->setFrameColor(colour);
            context->drawRect(halves[half], CDrawContext::kDrawFilledAndStroked);
            drawCentred(context, letters[half], halves[half], kLetterFontSize, colour);
        }
    }
    // Reached by every branch that lowered the alpha; the early return above happens before any
    // change. Without it, later drawing on the canvas would stay translucent.
    setAlpha(1.0);
}

} // namespace Tovik
