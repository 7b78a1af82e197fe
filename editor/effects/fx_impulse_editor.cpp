// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_impulse_editor.h"

#include "editor/effects/fx_freq_sliders.h"
#include "editor/effects/fx_impulse_views.h"
#include "editor/main/editor_palette.h"
#include "engine/effects/fx_impulse.h"
#include "engine/effects/impulse_parameters.h"
#include "framework/core/paths.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/anim_knob.h"
#include "gui/views/editor_base.h"
#include "gui/views/frame.h"
#include "gui/views/labels.h"
#include "gui/views/message_box.h"

#include <cstring>

namespace Tovik {
namespace {

// The convolution effect's parameter indices.
enum : int32_t {
    // Lays out the convolution effect's editor and carries edits, loads and undo steps between its
    // views and the effect. Loading a file first packs the path and the effect's current state
    // into one block, records it with the window's editor, and then loads. The same block serves
    // both directions: applyImpulse reads the path out of it for redo and the state for undo.
    // Knobs and envelope report here when an edit ends, and the effect is then told what was
    // edited.
    kDryWet = 2,
    kPreDelay = 3,
    kStereoWidth = 4,
    kPitch = 5,
    kLowPass = 6,
    kHighPass = 7,
    kStartLevel = 8,
    kAttackTime = 9,
    kAttackCurve = 10,
    kAttackLevel = 11,
    kReleaseTime = 12,
    kReleaseCurve = 13,
    kReleaseLevel = 14,
    kMidBoost = 17,
    kHighBoost = 18,
};

// Two columns of knobs at x 6 and 98, in rows 28 apart.
constexpr std::array kControls = {
    captioned(knobRow(kPitch, 6, 119), "Pitch"),        captioned(knobRow(kStereoWidth, 98, 119), "Width"),
    captioned(knobRow(kPreDelay, 6, 147), "Pre-Delay"), captioned(knobRow(kDryWet, 98, 147), "Mix"),
    captioned(knobRow(kMidBoost, 6, 175), "Mid Boost"), captioned(knobRow(kHighBoost, 98, 175), "High Boost"),
};
// The first name is what getClassName and isTypeOf answer with for this editor.
constexpr FXEditorLayout kLayout{"CFXImpulseEditor", "Impulse.png", kControls};
const CRect kFilterSlider(10, 208, 175, 220);
constexpr const char* kFilterCaption = "HP / LP Filter";
// At the slider's left end, so that the effect's title fits on its line at the right.
const CRect kFilterCaptionRect(10, 198, 92, 207);
constexpr const char* kStepPrefix = "load impulse ";

// Shared by all living editors of this class; null while there are none.
CBitmap* g_background = nullptr;

// Writes the low byte first whatever the machine's own order: 300 (0x12C) becomes 2C 01 00 00.
void putInt32(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
    at[3] = uint8_t(value >> 24);
}

// Reverses putInt32. Each byte is widened to unsigned before its shift, so a top byte of 0x80 or
// more does not run into a sign bit.
uint32_t getInt32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

} // namespace

// m_impulse is null when the effect is of another class; the methods that load, restore or report
// edits then do nothing.
CFXImpulseEditor::CFXImpulseEditor(CInsertFX* effect)
    : CFXGenericEditor(effect), m_impulse(dynamic_cast<CFXImpulse*>(effect)) {
    // The knobs report the end of their edits here, the envelope the end of its gestures.
    const std::vector<KnobAndField> made = buildControls(kLayout, &g_background);
    // A row whose parameter was missing has no knob to listen to.
    for (const KnobAndField& views : made) {
        if (views.knob != nullptr)
            views.knob->setListener(this);
    }
    m_scope = new CFXImpulseScope(CRect(3, 28, 183, 94));
    addView(m_scope);
    // Added after the waveform and reaching 3 beyond it on every side, (0, 25, 186, 97) around (3,
    // 28, 183, 94), so the envelope lies over the whole picture.
    auto* envelope = new CFXImpulseEnvelope(CRect(0, 25, 186, 97), parameter(kStartLevel), parameter(kAttackLevel),
                                            parameter(kAttackCurve), parameter(kAttackTime), parameter(kReleaseLevel),
                                            parameter(kReleaseCurve), parameter(kReleaseTime));
    addView(envelope);
    envelope->setListener(this);
    // The impulse's name stands in from the panel's edge as the filter's caption does, in a box
    // tall enough for its descenders and underscores (a file's name has many).
    m_nameLabel = new CTextLabel(CRect(kFilterCaptionRect.left, 82, 186 - kFilterCaptionRect.left, 96), "", nullptr, 0);
    m_nameLabel->setTransparency(true);
    m_nameLabel->setFont(defaultFontDesc(), kValueFontSize);
    m_nameLabel->setFontColor(EditorPalette::kAccent);
    m_nameLabel->setHoriAlign(0);
    addView(m_nameLabel);
    m_picker = new CImpulsePicker(CRect(67, 97, 117, 109), this);
    addView(m_picker);
    addView(new CImpulseFreqSlider(kFilterSlider, parameter(kLowPass), parameter(kHighPass)));
    addCaption(kFilterCaptionRect, kFilterCaption, false);
    createPresetBar(kPresetBarRect);
}

// A non-null channels must hold two entries, as both are read; null passes two null channels on.
void CFXImpulseEditor::setImpulse(const float* const* channels, int32_t frames) {
    if (m_scope != nullptr)
        m_scope->setImpulse(channels != nullptr ? channels[0] : nullptr, channels != nullptr ? channels[1] : nullptr,
                            frames);
}

void CFXImpulseEditor::setImpulseName(const char* name) {
    if (m_nameLabel != nullptr)
        m_nameLabel->setText(name != nullptr ? name : "");
}

// The reason goes in as an argument and not as part of the format, so percent signs in it appear
// as they are.
void CFXImpulseEditor::showImpulseLoadError(const char* reason) {
    if (reason != nullptr)
        messageBoxWithButtons(kButtonBoxError, "OK", "Error", "%s\n%s", "Error while loading impulse-data", reason);
    else
        messageBoxWithButtons(kButtonBoxError, "OK", "Error", "%s", "Error while loading impulse-data");
}

// The state must be fetched and copied before loadImpulseFile, which replaces what it describes.
// The block is the path in 1024 bytes, a 4-byte size and the state: with 300 bytes of state, the
// size is at 1024, the state at 1028 and the total is 1328.
void CFXImpulseEditor::loadImpulseWithUndo(const char* path) {
    if (m_impulse == nullptr || path == nullptr)
        return;
    const uint8_t* chunk = nullptr;
    int32_t size = 0;
    m_impulse->getState(&chunk, &size);
    // No chunk or a negative size counts as an empty state, so the block is then just its header.
    size = chunk != nullptr ? std::max(size, 0) : 0;
    std::vector<uint8_t> block(kBlockHeader + std::size_t(size), 0);
    // Copies at most 1023 bytes into the zeroed block, so the path field keeps a terminating zero.
    std::memcpy(block.data(), path, strnlen(path, kPathBytes - 1));
    putInt32(block.data() + kPathBytes, uint32_t(size));
    if (size > 0)
        std::memcpy(block.data() + kBlockHeader, chunk, std::size_t(size));
    const std::string name = kStepPrefix + Core::pathBaseName(path);
    recordImpulseUndo(block.data(), int32_t(block.size()), name.c_str());
    m_impulse->loadImpulseFile(path);
}

// Puts pad index, slot index and block size, 4 bytes each, in front of the block, so 1328 bytes
// become 1340. Without a frame, or when the window's editor is no undo recorder, no step is made
// and the caller's load still goes ahead. m_effect must not be null here.
void CFXImpulseEditor::recordImpulseUndo(const uint8_t* block, int32_t size, const char* name) {
    if (m_frame == nullptr || block == nullptr || size < 0)
        return;
    auto* recorder = dynamic_cast<IFXEditorUndoRecorder*>(m_frame->getEditor());
    if (recorder == nullptr)
        return;
    std::vector<uint8_t> record(kRecordHeader + std::size_t(size), 0);
    putInt32(record.data(), uint32_t(m_effect->getPadIndex()));
    putInt32(record.data() + 4, uint32_t(m_effect->getSlotIndex()));
    putInt32(record.data() + 8, uint32_t(size));
    std::memcpy(record.data() + kRecordHeader, block, std::size_t(size));
    recorder->addEffectEditorUndoStep(m_effect->getPadIndex(), record.data(), int32_t(record.size()), name);
}

// Expects the block without the 12-byte record header. Anything shorter than 1028 bytes is
// ignored, which also keeps the subtraction below from wrapping.
void CFXImpulseEditor::applyImpulse(const void* data, int32_t size, int32_t direction) {
    // The block comes from the undo history; nothing is read past the size it gives.
    if (m_impulse == nullptr || data == nullptr || size < int32_t(kBlockHeader))
        return;
    const auto* block = static_cast<const uint8_t*>(data);
    // Any direction other than 0 is a redo.
    if (direction != 0) {
        const std::string path(reinterpret_cast<const char*>(block),
                               strnlen(reinterpret_cast<const char*>(block), kPathBytes));
        m_impulse->loadImpulseFile(path.c_str());
    } else {
        const uint32_t chunkSize = getInt32(block + kPathBytes);
        // The stored size is compared with what is left after the header: a block of 1328 bytes
        // allows up to 300. A larger value leaves the effect's state alone.
        if (chunkSize <= uint32_t(size) - kBlockHeader)
            m_impulse->setState(block + kBlockHeader, int32_t(chunkSize));
    }
    CViewContainer::setDirty(true);
}

void CFXImpulseEditor::controlEndEdit(CView* control) {
    if (m_impulse == nullptr || control == nullptr)
        return;
    auto* asControl = dynamic_cast<CControl*>(control);
    if (asControl == nullptr)
        return;
    // The envelope edits seven parameters in one gesture, so it is recognised by its tag and
    // reported once under a common code. Other controls report their own parameter's code, and one
    // without a property reports nothing.
    if (asControl->getTag() == CFXImpulseEnvelope::kTag) {
        m_impulse->parameterEdited(kEnvelopeEdit);
    } else if (Nubra::ParameterProperty* property = asControl->getParameterProperty()) {
        m_impulse->parameterEdited(uint32_t(property->fourCharCode));
    }
}

} // namespace Tovik
