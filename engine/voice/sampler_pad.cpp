// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/sampler_pad.h"

#include "engine/modulation/pad_mod_registration.h"
#include "engine/voice/pad_pattern_arp.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/property_manager.h"

#include <algorithm>
#include <cstdio>

namespace {

// Passes a pad's notes, audio blocks and settings to its voice handler, with an arpeggiator in
// between when one is on. noteOn and noteOff keep the list of held notes, then send the note to
// the arpeggiator or straight to routeNoteOn and routeNoteOff. The arpeggiator's own notes come
// back through SamplePadArpTrigger into the same two routes. process runs the arpeggiator before
// it renders, and the audio lock guards the arpeggiator swap and the changes of channel and mode.
constexpr int32_t kGuiModifierCodes[CSamplerPad::kGuiModifiers] = {0x47554930, 0x47554931, 0x47554932}; // 'GUI0'..

} // namespace

// Enters at routeNoteOn, not noteOn: a generated note must not join the held notes or be fed to
// the arpeggiator again.
void SamplePadArpTrigger::noteOn(int32_t note, float velocity, int32_t blockOffset) {
    m_pad->routeNoteOn(note, velocity, blockOffset);
}

void SamplePadArpTrigger::noteOff(int32_t note, int32_t blockOffset) {
    m_pad->routeNoteOff(note, blockOffset);
}

void SamplePadArpTrigger::setLegato(bool flag) {
    m_pad->setArpFlag(flag);
}

CSamplerPad::CSamplerPad(int padIndex, LockHandle* lock)
    : m_padIndex(padIndex), m_lock(lock), m_handler(this, padIndex, lock), m_trigger(this) {
    m_handler.buildVoicePool(kPadVoices);
    m_handler.setVoiceLimit(kPadVoices);
    for (int i = 0; i < kGuiModifiers; ++i) {
        // Names count from 1 while the index counts from 0, so i = 0 gives "GUI Modifier 1". The
        // text has to be in place before the modifier is built from it.
        std::snprintf(m_guiNames[i], kGuiNameBytes, "GUI Modifier %d", i + 1);
        m_guiModifiers[i] = std::make_unique<CGuiModNamePP>(m_guiNames[i]);
        m_guiModifiers[i]->fourCharCode = kGuiModifierCodes[i];
        m_guiModifiers[i]->setUnitCode(Nubra::kUnitText);
        m_guiModifiers[i]->setFormatUserData(m_guiNames[i], kGuiNameBytes);
    }
    // Comes last because setArpeggiator reads the sample rate and tempo from the handler.
    setArpeggiator(std::make_unique<CPadPatternArp>(&m_trigger, lock));
}

CPatternArp* CSamplerPad::getPatternArp() const {
    // The cast gives null both when there is no arpeggiator and when it is of another kind, so
    // callers must check the result.
    auto* arp = dynamic_cast<CPadPatternArp*>(m_arp.get());
    return arp ? &arp->getPatternArp() : nullptr;
}

CSamplerPad::~CSamplerPad() {
    m_handler.shutdown();
    // Dropped here by hand, while m_trigger, whose address the constructor gave to the
    // arpeggiator, still exists.
    m_arp.reset();
}

void CSamplerPad::setArpeggiator(std::unique_ptr<IPadArpeggiator> arpeggiator) {
    if (arpeggiator) {
        // Rate and tempo are set before the swap, outside the lock, so the audio thread never
        // meets an arpeggiator that lacks them. A null argument skips this and leaves the pad
        // without one.
        arpeggiator->setSampleRate(m_handler.getSampleRate());
        arpeggiator->setTempo(m_handler.getTempo());
        arpeggiator->updateRate();
    }
    {
        Core::CScopedLock guard(m_lock);
        m_arp.swap(arpeggiator);
    }
    // The old arpeggiator goes here, outside the audio lock.
}

void CSamplerPad::noteOn(int note, float velocity, int blockOffset) {
    // audio thread
    if (m_handler.isMuted())
        return;
    // Changes handed over since the last block come first, so that the note plays with them and
    // a voice reset they cause cannot cut it.
    if (!m_loading)
        m_handler.applyPendingParameters();
    // Tested before the note is added, so it is true only for a note that starts from an empty
    // list, not for one added to a held chord.
    if (m_heldCount == 0)
        m_handler.onFirstHeldNote(blockOffset);
    m_heldNotes[m_heldCount] = note;
    if (m_heldCount + 1 <= kMaxHeldNotes) {
        ++m_heldCount;
        if (m_heldCount == 1)
            m_firstNoteCountdown = blockOffset;
    }
    // The arpeggiator takes the note instead of the handler; what sounds is what it later sends
    // through the trigger.
    if (m_arpOn && m_arp) {
        m_arp->noteOn(note, velocity, blockOffset);
        return;
    }
    routeNoteOn(note, velocity, blockOffset);
}

void CSamplerPad::routeNoteOn(int note, float velocity, int blockOffset) {
    // audio thread
    if (m_midiMode == kChromatic) {
        // While some pad plays as a drum kit on channel 0, chromatic pads on that channel stay
        // silent.
        if (m_midiChannel == 0 && m_callback && m_callback->isAnyPadInDrumKitMode())
            return;
        m_handler.padNoteOn(note, velocity, blockOffset);
        return;
    }
    // Outside chromatic mode only two notes matter. The drum note is tested first, so if the stop
    // note is the same key, the pad plays rather than stops.
    if (note == getDrumNote())
        m_handler.drumNoteOn(velocity, blockOffset);
    else if (note == m_handler.getStopNote())
        m_handler.stopSoundingVoices(blockOffset);
}

void CSamplerPad::noteOff(int note, int blockOffset) {
    // audio thread
    for (int i = 0; i < m_heldCount; ++i) {
        if (m_heldNotes[i] != note)
            continue;
        // Closes the gap and keeps the playing order: with 60, 64, 67 held, releasing 64 leaves
        // 60, 67. Only the first match goes, so a note held twice stays in the list once.
        std::copy(m_heldNotes + i + 1, m_heldNotes + m_heldCount, m_heldNotes + i);
        --m_heldCount;
        break;
    }
    if (m_arpOn && m_arp) {
        m_arp->noteOff(note, blockOffset);
        return;
    }
    routeNoteOff(note, blockOffset);
}

// Drum voices are released under kDrumKey, not under the note that was played. The release of the
// stop note does nothing.
void CSamplerPad::routeNoteOff(int note, int blockOffset) {
    // audio thread
    if (m_midiMode == kChromatic)
        m_handler.padNoteOff(note, blockOffset);
    else if (note == getDrumNote())
        m_handler.padNoteOff(CVoiceHandler::kDrumKey, blockOffset);
}

void CSamplerPad::renderHandler(AudioStereoBus& outputBus, const ProcessData* transport, int frames) {
    // audio thread: split at the modulation envelope's start so that it starts sample-exactly.
    const int t = m_handler.getPendingTriggerOffset();
    // An offset at or before the block's start, or past its end, needs no split. With t = 100 and
    // 256 frames, the handler renders 100 frames and then the other 156 into the rest of the same
    // buffers.
    if (t <= 0 || t >= frames) {
        m_handler.process(outputBus, transport, frames);
        return;
    }
    m_handler.process(outputBus, transport, t);
    AudioStereoBus rest;
    rest.attach(outputBus.left + t, outputBus.right + t, frames - t);
    const ProcessData* second = transport;
    if (transport) {
        // The second part gets a copy because the caller's transport is const; its sample position
        // moves on by t and its frame count shrinks by t. Without a transport both parts get null.
        ProcessData& s = m_splitTransport;
        s.samplePosition = transport->samplePosition + t;
        s.quarterNotePosition = transport->quarterNotePosition;
        s.barStart = transport->barStart;
        s.tempo = transport->tempo;
        s.samplesToBeat = transport->samplesToBeat;
        s.transportChanged = transport->transportChanged;
        s.playing = transport->playing;
        s.cycleActive = transport->cycleActive;
        s.recording = transport->recording;
        s.automationWriting = transport->automationWriting;
        s.automationReading = transport->automationReading;
        s.timeSigNumerator = transport->timeSigNumerator;
        s.timeSigDenominator = transport->timeSigDenominator;
        s.frameCount = transport->frameCount - t;
        second = &s;
    }
    m_handler.process(rest, second, frames - t);
}

void CSamplerPad::process(AudioStereoBus& outputBus, const ProcessData* transport, int frames) {
    // audio thread, audio lock held
    if (m_loading || frames <= 0)
        return;
    // The countdown holds the frames left until the first held note, and a negative value means
    // none is waiting. A note 300 frames ahead in a block of 256 leaves 44 for the next block.
    if (m_firstNoteCountdown >= frames || m_firstNoteCountdown < 0) {
        if (m_firstNoteCountdown >= 0)
            m_firstNoteCountdown -= frames;
    } else {
        // Makes the position count from the first note: at offset 100 it becomes -100, and adding
        // a block of 256 at the end gives 156, the frames since that note.
        m_padPosition = -m_firstNoteCountdown;
        m_firstNoteCountdown = -1;
    }
    if (m_arpOn && m_arp) {
        // The exchange reads and clears the request in one step, so each request restarts once. It
        // is taken only while the arpeggiator is on and otherwise stays pending.
        if (m_arpRestartPending.exchange(false)) {
            m_arp->restart(m_padPosition);
        }
        // The host's tempo counts only when it is positive and differs from the arpeggiator's,
        // which saves working out the rate again in every block.
        if (transport && transport->tempo > 0.0f && transport->tempo != m_arp->getTempo()) {
            m_arp->setTempo(transport->tempo);
            m_arp->updateRate();
        }
        // The arpeggiator's notes of this block reach the handler through the trigger.
        m_handler.applyPendingParameters();
        // Has to precede renderHandler, which asks for the pending trigger offset only after these
        // notes have reached the handler.
        m_arp->process(frames);
    }
    renderHandler(outputBus, transport, frames);
    m_padPosition += frames;
}

void CSamplerPad::setPitchBend(float value) {
    m_handler.setPitchBend(value);
}

void CSamplerPad::setMidiController(int controller, float value) {
    m_handler.setMidiController(controller, value);
}

void CSamplerPad::setMidiChannel(int channel) {
    // The audio thread reads the channel and mode while it routes notes.
    Core::CScopedLock guard(m_lock);
    // Setting the same channel again leaves sounding notes alone; a real change ends them, since
    // their note-offs may no longer arrive here.
    if (channel != m_midiChannel) {
        m_handler.killAllNotes(true);
        if (m_arp)
            m_arp->resetPlayState();
    }
    m_midiChannel = m_assignedChannel = channel;
}

void CSamplerPad::setMidiMode(int mode) {
    Core::CScopedLock guard(m_lock);
    m_midiMode = mode;
    // The assigned channel is kept apart from the one in use: a pad assigned to 5 goes to 0 in
    // kDrumKitChannel0 mode and returns to 5 with the next other mode.
    m_midiChannel = mode == kDrumKitChannel0 ? 0 : m_assignedChannel;
    stopAllNotes();
}

void CSamplerPad::setSampleRate(float rate) {
    m_handler.setSampleRate(rate);
    if (m_arp) {
        m_arp->setSampleRate(rate);
        m_arp->updateRate();
    }
}

void CSamplerPad::setTempo(float bpm) {
    m_handler.setTempo(bpm);
    if (m_arp) {
        m_arp->setTempo(bpm);
        m_arp->updateRate();
    }
}

void CSamplerPad::stopAllNotes() {
    // killAllNotes clears the held notes under the audio lock.
    m_handler.killAllNotes(true);
    if (m_arp)
        m_arp->resetPlayState();
}

void CSamplerPad::reset() {
    stopAllNotes();
    m_handler.resetEffects();
}

void CSamplerPad::resetToStart() {
    // Held throughout, so the audio thread cannot see the handler rewound while the pad's own
    // counters are still old.
    Core::CScopedLock guard(m_lock);
    m_handler.resetToStart();
    if (m_arp)
        m_arp->resetToStart();
    m_heldCount = 0;
    m_arpFlag = false;
    // Drops a first note still waiting, which would otherwise set m_padPosition again in a later
    // block.
    m_firstNoteCountdown = -1;
    m_padPosition = 0.0;
}

void CSamplerPad::setArpSpeed(int index) {
    if (m_arp)
        m_arp->setSpeed(index);
}

void CSamplerPad::setArpGate(float value) {
    if (m_arp)
        m_arp->setGate(value);
}

void CSamplerPad::setArpShuffle(float value) {
    if (m_arp)
        m_arp->setShuffle(value);
}

void CSamplerPad::setArpMode(int mode) {
    // Out-of-range modes are pulled to the nearest end, so 9 becomes 6. The clamped mode is stored
    // even when there is no arpeggiator to take it.
    m_arpMode = std::clamp(mode, 0, 6);
    if (m_arp)
        m_arp->setMode(m_arpMode);
}

void CSamplerPad::setArpOctaves(int count) {
    if (m_arp)
        m_arp->setOctaves(count);
}

void CSamplerPad::setArpLength(int steps) {
    if (m_arp)
        m_arp->setLength(steps);
}

void CSamplerPad::bindParameters(Nubra::CPropertyManager* properties, int padIndex,
                                 Nubra::ParameterProperty* automation, int count) {
    if (!properties)
        return;
    Nubra::ParameterProperty* found[kPadParameterCount];
    properties->findRunById(padParameterId(padIndex, 0), kPadParameterCount, found);
    // The index serves as both the handler's row and the place in the found run, so the two orders
    // must match. All rows are bound before applyBoundParameters runs.
    for (int row = 0; row < kPadParameterCount; ++row)
        m_handler.bindParameter(row, found[row]);
    registerPadModulation(&m_handler, properties, padIndex, automation, count);
    m_handler.applyBoundParameters();
}

void CSamplerPad::beginStateLoad() {
    // While this is set, process returns without rendering or moving the pad's position, and
    // noteOn leaves pending parameters waiting.
    m_loading = true;
    m_handler.beginStateLoad();
}

void CSamplerPad::endStateLoad() {
    m_loading = false;
    m_handler.endStateLoad();
}

// The change goes through the owner, so without a callback nothing happens, not even on this pad.
void CSamplerPad::setShuffleOnAllPads(float value) {
    if (m_callback)
        m_callback->setShuffleOnAllPads(value);
}
