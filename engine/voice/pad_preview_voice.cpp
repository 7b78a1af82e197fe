// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/pad_preview_voice.h"

#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/pad_parameter_dispatch.h"
#include "engine/voice/sample_voice_preview.h"
#include "engine/voice/voice_handler.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_value_forms.h"

namespace {

using D = CPadParameterDispatch;

CSampleVoicePreview* makePreviewVoice(PadVoiceData* padData) {
    return new CSampleVoicePreview(padData);
}

struct LoopWindowIds {
    int offset, end, loopStart, loopEnd, link, linkPosition;
};
constexpr LoopWindowIds kLoopWindowIds[CVoiceHandler::kLayers] = {
    {PadParam::kSampleAOffset, PadParam::kSampleASEnd, PadParam::kSampleALoopStart, PadParam::kSampleALoopEnd,
     PadParam::kSampleALoopLink, PadParam::kSampleALoopLinkPos},
    {PadParam::kSampleBOffset, PadParam::kSampleBSEnd, PadParam::kSampleBLoopStart, PadParam::kSampleBLoopEnd,
     PadParam::kSampleBLoopLink, PadParam::kSampleBLoopLinkPos},
};

// A loop marker as the voices get it: the point they play and the point as set.
struct LoopMarker {
    float value = 0.0f;
    float setValue = 0.0f;
};

// The plain value of an id, read through its property; fallback for an id without one.
float plainValue(const CVoiceHandler& handler, int id, float fallback) {
    const Nubra::ParameterProperty* property = handler.getParameter(id);
    return property != nullptr ? property->getValue() : fallback;
}

// The loop start and end of a layer from its window as set, as the dispatch gives them to the
// voices when no modulation moves them.
void loopMarkers(const CVoiceHandler& handler, const LoopWindowIds& ids, LoopMarker& start, LoopMarker& end) {
    const CVoiceHandler::LayerWindow defaults;
    CVoiceHandler::LayerWindow w;
    w.offset = plainValue(handler, ids.offset, defaults.offset);
    w.end = plainValue(handler, ids.end, defaults.end);
    w.loopStart = plainValue(handler, ids.loopStart, defaults.loopStart);
    w.loopEnd = plainValue(handler, ids.loopEnd, defaults.loopEnd);
    w.link = ValueForm::switchOn(plainValue(handler, ids.link, defaults.link ? 1.0f : 0.0f));
    w.linkPosition = plainValue(handler, ids.linkPosition, defaults.linkPosition);
    if (w.link) {
        D::linkedLoop(w.linkPosition, w.loopStart, w.loopEnd, 0.0f, 0.0f, &start.value, &end.value);
        start.setValue = start.value;
        end.setValue = end.value;
        return;
    }
    start = {D::loopMarker(w.loopStart, w.offset, w.loopEnd, 0.0f, 0.0f), w.loopStart};
    end = {D::loopMarker(w.loopEnd, w.loopStart, w.end, 0.0f, 0.0f), w.loopEnd};
}

} // namespace

CPadPreviewVoice::CPadPreviewVoice(VoiceFactory factory)
    : m_factory(factory != nullptr ? factory : &makePreviewVoice) {}

CPadPreviewVoice::~CPadPreviewVoice() {
    releaseVoice();
}

void CPadPreviewVoice::releaseVoice() {
    if (m_voice != nullptr)
        m_voice->release();
    m_voice = nullptr;
}

CSampleVoicePreview& CPadPreviewVoice::setUp(const CVoiceHandler& handler) {
    // Nothing of an earlier set-up carries over: the loop-point order rule, for one, acts on
    // the points a voice had before.
    releaseVoice();
    m_padData = std::make_unique<PadVoiceData>();
    for (int id = 0; id < kPadParameterCount; ++id) {
        const Nubra::ParameterProperty* property = handler.getParameter(id);
        if (property == nullptr || D::previewUse(id) != PreviewUse::kPadData)
            continue;
        if (id == PadParam::kSampleARootNote || id == PadParam::kSampleBRootNote)
            m_padData->setRootNote(id == PadParam::kSampleARootNote ? 0 : 1,
                                   ValueForm::menuIndex(property->getValue()));
        else
            D::applyChordParameter(*m_padData, id, property->getValue());
    }

    m_voice = m_factory(m_padData.get());
    m_voice->setSampleRate(kSampleRate);
    m_voice->setTempo(handler.getTempo());
    for (int layer = 0; layer < CVoiceHandler::kLayers; ++layer)
        m_voice->setLayerSample(layer, handler.getSample(layer));

    LoopMarker markers[CVoiceHandler::kLayers][2];
    for (int layer = 0; layer < CVoiceHandler::kLayers; ++layer)
        loopMarkers(handler, kLoopWindowIds[layer], markers[layer][0], markers[layer][1]);
    // In id order, as a pad's values first reach its voices.
    for (int id = 0; id < kPadParameterCount; ++id) {
        const Nubra::ParameterProperty* property = handler.getParameter(id);
        if (property == nullptr)
            continue;
        switch (D::previewUse(id)) {
        case PreviewUse::kVoice: {
            const float u = property->getValue();
            m_voice->setParameter(id, u, u);
            break;
        }
        case PreviewUse::kLoopMarker: {
            const int layer = id == PadParam::kSampleALoopStart || id == PadParam::kSampleALoopEnd ? 0 : 1;
            const LoopMarker& m = markers[layer][id == kLoopWindowIds[layer].loopStart ? 0 : 1];
            m_voice->setParameter(id, m.value, m.setValue);
            break;
        }
        default:
            break;
        }
    }
    return *m_voice;
}
