// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/bank_preview_renderer.h"

#include "content/samples/empty_sample.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/core/string_helpers.h"
#include "instrument/sampler/instrument_pad.h"
#include "instrument/state/pad_state_io.h"
#include "instrument/state/state_keys.h"
#include "instrument/state/state_version.h"

#include <algorithm>
#include <cmath>

// Loads a bank into a private instrument, chooses how to play it from its pads' modes,
// arpeggiators and channels, and renders it in short blocks. The calls go loadBank,
// buildNoteEvents, render, because the choice reads pad settings that loading has put in place.
// The event list links the last two: render counts its offsets down in place and marks delivered
// events, so each further render needs the list built again.
CBankPreviewRenderer::CBankPreviewRenderer(IPreviewProgress* progress, int32_t padCount)
    : m_progress(progress), m_sim(std::make_unique<CCorvaneSim>(padCount)) {
    m_events.reserve(2 * kMaxPadCount);
}

bool CBankPreviewRenderer::loadBank(const void* data, int32_t size) {
    CSettingsGroupStore& store = m_sim->getBankStore();
    // Emptied first, so that with null or empty data the version check below cannot find the
    // previous bank's version.
    store.clearGroups();
    store.clear();
    if (data != nullptr && size > 0)
        store.deserialize(data, size);
    const char* version = store.getString(kStateVersionKey);
    if (version == nullptr || !isSupportedBankVersion(version))
        return false;
    // A bank without a tempo keeps the sim's: the render sets its own before the first block.
    m_sim->applyTempo(store.getFloat(kStateTempoKey));

    Nubra::CPropertyManager& properties = m_sim->getPropertyManager();
    const int32_t pads = m_sim->getPadCount();
    properties.suspendNotifications();
    for (int32_t pad = 0; pad < pads; ++pad) {
        CSettingsGroupStore* group = store.findGroup(formatString(kStatePadGroupFormat, pad).c_str());
        IPadStateIO* io = m_sim->getPadState(pad);
        if (group == nullptr || io == nullptr)
            continue;
        io->setStateLoading(true);
        io->readPadState(*group, 0); // the routing keys too
        io->setStateLoading(false);
    }
    // Every pad, including those without a group, is marked as loading before notifications resume
    // and unmarked only afterwards, so the parameter values reach pads that know a load is in
    // progress.
    for (int32_t pad = 0; pad < pads; ++pad) {
        if (IPadStateIO* io = m_sim->getPadState(pad))
            io->setStateLoading(true);
    }
    const void* chunk = nullptr;
    int32_t chunkSize = 0;
    store.getBlob(kStateParametersKey, &chunk, &chunkSize);
    if (chunk != nullptr && chunkSize > 0) {
        // The reset keeps the previous bank's values out of parameters that the chunk does not
        // carry.
        properties.resetAllToDefault();
        properties.readChunk(chunk, chunkSize);
    }
    // Every listener is told once: each pad parameter reaches its pad.
    properties.resumeNotifications();
    for (int32_t pad = 0; pad < pads; ++pad) {
        if (IPadStateIO* io = m_sim->getPadState(pad))
            io->setStateLoading(false);
        // Done after readPadState, which also reads the routing keys: render provides a single
        // stereo bus, so every pad has to play into bus 0.
        m_sim->getPad(pad)->setBusIndex(0);
    }
    return true;
}

int32_t CBankPreviewRenderer::runPad(int32_t i) const {
    return std::min(i, m_sim->getPadCount() - 1);
}

int32_t CBankPreviewRenderer::padNote(int32_t pad) const {
    const IInstrumentPad* p = m_sim->getPad(pad);
    return p != nullptr && p->getMidiMode() != CCorvaneSim::kNoNoteMode ? p->getDrumNote() : kPlainNote;
}

// A pad without the parameter counts as off.
bool CBankPreviewRenderer::isArpOn(int32_t pad) const {
    const Nubra::ParameterProperty* state = m_sim->getParameters().getPadParameter(pad, PadParam::kArpState);
    return state != nullptr && state->getValueBool();
}

int32_t CBankPreviewRenderer::buildNoteEvents(int32_t frames) {
    m_events.clear();
    int32_t both = 0;
    int32_t drumModes = 0;
    int32_t arps = 0;
    int32_t arpsOnChannel0 = 0;
    int32_t noteModes = 0;
    int32_t plain = 0;
    for (int32_t i = 0; i < kClassifiedPads; ++i) {
        const int32_t pad = runPad(i);
        if (m_sim->getPadCount() <= i)
            break; // the single-output edition has only its one pad to count
        const int32_t mode = m_sim->getPad(pad)->getMidiMode();
        const bool arp = isArpOn(pad);
        both += mode == 1 && arp ? 1 : 0;
        drumModes += mode == 1 ? 1 : 0;
        arps += arp ? 1 : 0;
        arpsOnChannel0 += arp && m_sim->getListeningChannel(pad) == 0 ? 1 : 0;
        noteModes += mode != CCorvaneSim::kNoNoteMode ? 1 : 0;
        plain += mode == CCorvaneSim::kNoNoteMode && !arp ? 1 : 0;
    }
    // Each score is one count less another, so it can be negative, and a tie goes to the held
    // note. Five pads in mode 1 without arpeggiators give drum = 5 and end as a drum run; three
    // arpeggiated pads on channel 0 and two plain ones, all in kNoNoteMode, give arp0 = 3 against
    // plain = 2 and end as a held note.
    const int32_t drum = drumModes - arps;
    const int32_t arp0 = arpsOnChannel0 - noteModes;
    int32_t kind = drum > arp0 ? kPreviewDrumRun : kPreviewHeldNote;
    int32_t best = std::max(drum, arp0);
    // Five pads in mode 1 with arpeggiators on cancel out to drum = 0, so only this count of 5
    // picks them up.
    if (both > best) {
        kind = kPreviewAllDrums;
        best = both;
    }
    if (best < plain)
        kind = kPreviewChannelRun;

    // Six notes over seven steps leave the last seventh for the sound to die away. With 44100
    // frames the step is 6300: the sixth note starts at 31500 and ends at 37800.
    const int32_t step = std::max(frames, 0) / kRunSteps;
    switch (kind) {
    case kPreviewHeldNote:
        m_events.push_back({true, kPlainNote, 0, 0});
        break;
    case kPreviewDrumRun:
        for (int32_t i = 0; i < kRunPads; ++i) {
            const int32_t note = padNote(runPad(i));
            m_events.push_back({true, note, 0, i * step});
            // Shares its offset with the next note's start but stands before it in the list, and
            // render delivers in list order, so a repeated note is released before it is struck
            // again.
            m_events.push_back({false, note, 0, (i + 1) * step});
        }
        break;
    case kPreviewAllDrums:
        for (int32_t pad = 0; pad < m_sim->getPadCount(); ++pad)
            m_events.push_back({true, padNote(pad), 0, 0});
        break;
    default:
        for (int32_t i = 0; i < kRunPads; ++i) {
            const int32_t channel = m_sim->getListeningChannel(runPad(i));
            m_events.push_back({true, kPlainNote, channel, i * step});
            m_events.push_back({false, kPlainNote, channel, (i + 1) * step});
        }
        break;
    }
    return kind;
}

// An event goes to every pad listening on its channel, not just to the pad whose note it carries.
void CBankPreviewRenderer::deliver(const PreviewNoteEvent& event, int32_t offset) {
    for (int32_t pad = 0; pad < m_sim->getPadCount(); ++pad) {
        if (m_sim->getListeningChannel(pad) != event.channel)
            continue;
        IInstrumentPad* p = m_sim->getPad(pad);
        if (event.on)
            p->noteOn(event.note, kRunVelocity, offset);
        else
            p->noteOff(event.note, offset);
    }
}

bool CBankPreviewRenderer::render(float* const channels[2], float tempo, int32_t frames) {
    if (frames <= 0 || channels == nullptr || channels[0] == nullptr || channels[1] == nullptr)
        return true;
    // An unusable tempo (not finite, not above 0) plays at the one the sim has.
    if (!std::isfinite(tempo) || tempo <= 0.0f)
        tempo = m_sim->getTransport().tempo;
    // At tempo 120 a beat is 22050 frames, so position 11025 is quarter note 0.5.
    const float samplesPerBeat = 60.0f / tempo * CCorvaneSim::kRenderRate;
    float* left = channels[0];
    float* right = channels[1];
    ProcessData& transport = m_sim->getTransport();
    AudioStereoBus bus;
    int64_t position = 0;
    int32_t remaining = frames;
    while (remaining != 0) {
        if (m_progress != nullptr && m_progress->isPreviewCancelled())
            return false;
        const int32_t n = std::min(remaining, kBlockFrames);
        for (PreviewNoteEvent& event : m_events) {
            if (event.offset >= 0 && event.offset < n) {
                deliver(event, event.offset);
                event.offset = -1;
            }
        }
        // Makes the waiting offsets relative to the next block: 100 becomes 56, then 12, and is
        // delivered at frame 12 of the third block.
        for (PreviewNoteEvent& event : m_events) {
            if (event.offset >= 0)
                event.offset -= n;
        }

        // Float mode and lock are held for one block at a time, so the progress target is called
        // with neither in force.
        m_floatModes.push(CFloatModeStack::kBlockProcessingMode);
        Core::enterCriticalSection(m_sim->getLock());
        if (!(tempo == transport.tempo))
            m_sim->applyTempo(tempo);
        transport.quarterNotePosition =
            static_cast<double>(static_cast<float>(static_cast<double>(position) / samplesPerBeat));
        // All pads are handed this same pair of buffers, so each block starts from silence instead
        // of the caller's old contents.
        std::fill_n(left, n, 0.0f);
        std::fill_n(right, n, 0.0f);
        bus.attach(left, right, n);
        for (int32_t pad = 0; pad < m_sim->getPadCount(); ++pad)
            m_sim->getPad(pad)->process(bus, transport, n);
        Core::leaveCriticalSection(m_sim->getLock());
        m_floatModes.pop();

        remaining -= n;
        if (m_progress != nullptr)
            m_progress->showCacheProgress((1.0f - static_cast<float>(remaining) / static_cast<float>(frames)) * 100.0f);
        position += n;
        left += n;
        right += n;
    }
    return true;
}

// Replaces only the samples; parameters and the event list stay as they are.
void CBankPreviewRenderer::unloadSamples() {
    for (int32_t pad = 0; pad < m_sim->getPadCount(); ++pad) {
        IInstrumentPad* p = m_sim->getPad(pad);
        p->setSample(IInstrumentPad::kLayerA, &g_emptySample);
        p->setSample(IInstrumentPad::kLayerB, &g_emptySample);
    }
}
