// SPDX-License-Identifier: GPL-3.0-or-later
// The voice handler's notes: the modulation a note-on prepares, voice allocation with the limit
// and stealing, portamento and legato, drum-mode notes, note-off, and the resets.
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"

#include <algorithm>

namespace {

constexpr float kKeyTrackBase = 36.0f;
constexpr float kKeyTrackSpan = 96.0f;

} // namespace

int CVoiceHandler::indexOf(const CSampleVoice* voice) const {
    for (int i = 0; i < m_poolSize; ++i)
        if (m_pool[i] == voice)
            return i;
    return -1;
}

int CVoiceHandler::heldNoteCount() const {
    return m_pad ? m_pad->getHeldNoteCount() : 0;
}

void CVoiceHandler::clearHeldNotes() {
    if (m_pad)
        m_pad->clearHeldNotes();
}

void CVoiceHandler::padNoteOn(int note, float velocity, int blockOffset) {
    // audio thread
    if (m_muted.load())
        return;
    if (!m_legatoPhrase)
        m_legatoPhrase = heldNoteCount() != 1;
    noteOn(note, velocity, blockOffset);
}

void CVoiceHandler::padNoteOff(int note, int blockOffset) {
    // audio thread
    if (heldNoteCount() < 1)
        m_legatoPhrase = false;
    noteOff(note, blockOffset);
}

void CVoiceHandler::onFirstHeldNote(int blockOffset) {
    // audio thread
    m_firstNote = true;
    m_legatoPhrase = false;
    m_tranceGate.retrigger(blockOffset);
    m_fxManager.scheduleRetrigger(blockOffset);
}

void CVoiceHandler::prepareNoteModulation(int note, int offset) {
    // audio thread
    const int held = heldNoteCount();
    if (m_feed)
        m_feed->setKeyTrack(std::clamp((static_cast<float>(note) - kKeyTrackBase) / kKeyTrackSpan, 0.0f, 1.0f));
    if (m_modEnvRetrigger == 1 || !m_legatoPhrase || m_firstNote)
        m_pendingModEnvStart = std::max(0, offset);
    if (m_feed) {
        for (int lfo = 0; lfo < IPadModulationFeed::kLfos; ++lfo) {
            const int mode = m_lfo[lfo].retriggerMode;
            if (mode == 2 || (mode == 1 && held == 1 && !m_legatoPhrase))
                m_feed->retriggerLfo(lfo, offset);
        }
        m_feed->stepIncrementalSources();
    }
    m_legatoPhrase = true;
    m_firstNote = false;
}

bool CVoiceHandler::scratchNoteOn(int note, float velocity, int offset) {
    // audio thread: in scratch mode a further held note only re-aims the sounding voice.
    if (!m_scratchOn || heldNoteCount() < 2)
        return false;
    if (CSampleVoice* voice = getMostRecentVoice())
        voice->setScratchTrigger(offset);
    m_lastNote = note;
    m_fxManager.notifyNote(1, note, velocity, offset);
    return true;
}

void CVoiceHandler::noteOn(int note, float velocity, int blockOffset) {
    // audio thread
    if (m_poolSize == 0)
        return;
    prepareNoteModulation(note, blockOffset);
    if (m_tambra.isRendering()) {
        // The hosted sibling instrument plays the note; no voice starts.
        m_tambra.noteOn(note, velocity, blockOffset);
        return;
    }
    if (scratchNoteOn(note, velocity, blockOffset))
        return;
    if (m_portamentoMode == 0 || m_glideOff) {
        startPoly(note, note, velocity, blockOffset, true, true);
    } else if (m_portamentoMode == 1) {
        startGlide(note, velocity, blockOffset);
    } else if (m_portamentoMode == 2) {
        startLegato(note, velocity, blockOffset);
    } else {
        // Any other mode with a glide time plays nothing; the note still counts as the last.
        m_lastNote = note;
    }
}

void CVoiceHandler::drumNoteOn(float velocity, int blockOffset) {
    // audio thread
    if (m_muted.load() || m_poolSize == 0)
        return;
    if (!m_legatoPhrase)
        m_legatoPhrase = heldNoteCount() != 1;
    prepareNoteModulation(kDrumKey, blockOffset);
    if (m_tambra.isRendering()) {
        m_tambra.noteOn(kDrumKey, velocity, blockOffset);
        return;
    }
    if (m_scratchOn && heldNoteCount() >= 2) {
        if (CSampleVoice* voice = getMostRecentVoice())
            voice->setScratchTrigger(blockOffset);
        return;
    }
    startPoly(kDrumKey, kDrumKey, velocity, blockOffset, false, false);
}

int CVoiceHandler::allocateVoice(int offset) {
    // audio thread: no more voices sound than the limit, and the pool always has one to take:
    // a free one or, once the limit plus one are active, the oldest in place.
    auto takeFree = [this]() {
        const int index = m_free[--m_freeCount];
        m_active[m_activeCount] = index;
        m_activeCount = m_activeCount + 1;
        deliverIdleValues(index);
        return index;
    };
    if (m_activeCount < m_voiceLimit && m_freeCount > 0)
        return takeFree();

    // Age counts from each voice's own sample, so that of two notes of one block the earlier
    // is the older; on a tie the voice earlier in the active list goes.
    int victim = -1;
    for (int i = 0; i < m_activeCount; ++i) {
        const int index = m_active[i];
        if (m_voiceState[index].stopping)
            continue;
        if (victim < 0 || m_voiceState[index].startedAt < m_voiceState[victim].startedAt)
            victim = index;
    }
    if (victim >= 0)
        quickStopAt(victim, offset);

    if (m_activeCount >= m_voiceLimit + 1 || m_freeCount == 0) {
        int oldest = m_active[0];
        for (int i = 1; i < m_activeCount; ++i)
            if (m_voiceState[m_active[i]].startedAt < m_voiceState[oldest].startedAt)
                oldest = m_active[i];
        // A voice whose stop is still to come has yet to sound in this block: restarted now,
        // its note would be lost. A free voice serves while the pool has one; only the voices
        // that fade exceed the limit, never those that sound.
        if (m_voiceState[oldest].stopCountdown > 0 && m_freeCount > 0)
            return takeFree();
        // The reused voice stays in its place; its old note no longer owns it.
        m_voiceList.remove(m_pool[oldest]);
        if (m_legatoVoice == oldest)
            m_legatoVoice = -1;
        return oldest;
    }
    return takeFree();
}

void CVoiceHandler::startedVoice(int index, int offset) {
    m_voiceState[index] = VoiceState{};
    m_voiceState[index].startedAt = m_clock + std::max(0, offset);
}

void CVoiceHandler::afterVoiceStart(int index, float velocity) {
    // audio thread
    m_mostRecent = index;
    m_alternating = m_alternating == 0.0f ? 1.0f : 0.0f;
    CSampleVoice* voice = m_pool[index];
    if (m_feed) {
        const int r = m_random.next();
        m_feed->setRandomDraw(r);
        m_feed->negateAlternating();
        m_feed->setVelocity(velocity);
        m_feed->followVoiceEnvelopes(voice->getAmpEnvelopeValue(), voice->getFilterEnvelopeValue(),
                                     voice->getPitchEnvelopeValue(), voice);
    }
}

void CVoiceHandler::startPoly(int note, int startNote, float velocity, int offset, bool notify, bool setLastNote) {
    // audio thread
    const int index = allocateVoice(offset);
    CSampleVoice* voice = m_pool[index];
    m_voiceList.add(note, voice);
    voice->setLegato(false);
    voice->reset();
    voice->start(startNote, velocity, offset);
    startedVoice(index, offset);
    afterVoiceStart(index, velocity);
    if (m_scratchOn)
        voice->setScratchTrigger(offset);
    if (setLastNote)
        m_lastNote = note;
    if (notify)
        m_fxManager.notifyNote(1, note, velocity, offset);
}

void CVoiceHandler::startGlide(int note, float velocity, int offset) {
    // audio thread: a last note of 0 or none glides from the note itself, so over no distance.
    const int from = m_lastNote > 0 ? m_lastNote : note;
    const int index = allocateVoice(offset);
    CSampleVoice* voice = m_pool[index];
    voice->setLegato(false);
    voice->reset();
    voice->start(from, velocity, offset);
    startedVoice(index, offset);
    voice->setLegato(true);
    voice->setGlideSourceNote(from);
    voice->startGlide(note, offset);
    m_voiceList.add(note, voice);
    if (m_portamentoMode == 2 && m_legatoVoice < 0)
        m_legatoVoice = index;
    afterVoiceStart(index, velocity);
    m_lastNote = note;
}

void CVoiceHandler::glideVoice(int index, int fromNote, int toNote, int offset) {
    CSampleVoice* voice = m_pool[index];
    voice->setGlideSourceNote(fromNote);
    voice->startGlide(toNote, offset);
    m_voiceList.setKey(voice, toNote);
}

void CVoiceHandler::startLegato(int note, float velocity, int offset) {
    // audio thread
    const int from = m_lastNote > 0 ? m_lastNote : note;
    if (m_legatoVoice >= 0) {
        glideVoice(m_legatoVoice, from, note, offset);
        afterVoiceStart(m_legatoVoice, velocity);
        m_lastNote = note;
        return;
    }
    int count = 0;
    CSampleVoice** listed = m_voiceList.getAll(&count);
    if (count == 0) {
        startGlide(note, velocity, offset);
        return;
    }
    CSampleVoice* others[VoiceList::kMaxResults];
    std::copy(listed, listed + count, others);
    const int legato = indexOf(others[0]);
    m_legatoVoice = legato;
    m_pool[legato]->setLegato(true);
    for (int i = 1; i < count; ++i) {
        if (others[i] == others[0])
            continue;
        const int index = indexOf(others[i]);
        if (index >= 0)
            quickStop(index);
        m_voiceList.remove(others[i]);
    }
    glideVoice(legato, from, note, offset);
    afterVoiceStart(legato, velocity);
    m_lastNote = note;
}

void CVoiceHandler::quickStop(int index) {
    m_pool[index]->stop();
    m_voiceState[index].stopping = true;
    m_voiceState[index].released = true;
    m_voiceState[index].stopCountdown = -1;
}

void CVoiceHandler::quickStopAt(int index, int offset) {
    // A stolen voice sounds on up to the sample of the note that takes its place: stopped at
    // once, a voice started earlier in the same block would never be heard. It counts as
    // stopping from now on, so that the next note steals another.
    if (offset <= 0) {
        quickStop(index);
        return;
    }
    m_voiceState[index].stopping = true;
    m_voiceState[index].released = true;
    m_voiceState[index].stopCountdown = offset;
}

void CVoiceHandler::releaseVoice(int index, int offset) {
    m_pool[index]->release(offset);
    m_voiceState[index].released = true;
}

void CVoiceHandler::noteOff(int note, int blockOffset) {
    // audio thread
    const bool legatoMode = m_portamentoMode == 2 && !m_glideOff;
    CSampleVoice** results = nullptr;
    int count = 0;
    CSampleVoice* found[VoiceList::kMaxResults];
    if (!legatoMode) {
        m_voiceList.takeByKey(note, &results, &count);
        std::copy(results, results + count, found);
    }
    m_fxManager.notifyNote(0, note, 0.0f, blockOffset);
    if (m_tambra.isRendering()) {
        m_tambra.noteOff(note, blockOffset);
        return;
    }
    if (legatoMode) {
        if (m_voiceList.size() > 1) {
            int listedCount = 0;
            CSampleVoice** listed = m_voiceList.getAll(&listedCount);
            CSampleVoice* copy[VoiceList::kMaxResults];
            std::copy(listed, listed + listedCount, copy);
            for (int i = 0; i < listedCount; ++i) {
                const int index = indexOf(copy[i]);
                if (index < 0 || index == m_legatoVoice || m_voiceState[index].released)
                    continue;
                quickStop(index);
                m_voiceList.remove(copy[i]);
            }
        }
        m_voiceList.findByKey(note, &results, &count);
        std::copy(results, results + count, found);
    }

    bool first = true;
    for (int i = 0; i < count; ++i) {
        const int index = indexOf(found[i]);
        if (index < 0 || m_voiceState[index].released)
            continue;
        if (!legatoMode) {
            releaseVoice(index, blockOffset);
            if (m_legatoVoice >= 0) {
                releaseVoice(m_legatoVoice, blockOffset);
                m_legatoVoice = -1;
            }
            continue;
        }
        if (!first) {
            quickStop(index);
            m_voiceList.remove(found[i]);
            continue;
        }
        first = false;
        const int held = heldNoteCount();
        const bool arpOn = m_pad && m_pad->isArpOn() && m_pad->getArpeggiator() != nullptr;
        int returnNote;
        if (arpOn && m_pad->getArpFlag() && held > 0) {
            returnNote = m_lastNote;
        } else if (arpOn || held == 0) {
            releaseVoice(index, blockOffset);
            m_legatoVoice = -1;
            m_voiceList.clear();
            continue;
        } else {
            returnNote = m_pad->getHeldNote(held - 1);
        }
        if (note == m_lastNote && index == m_legatoVoice) {
            glideVoice(index, note, returnNote, blockOffset);
        } else if (index != m_legatoVoice) {
            releaseVoice(index, blockOffset);
            m_voiceList.remove(found[i]);
        }
        m_lastNote = returnNote;
    }
}

void CVoiceHandler::stopSoundingVoices(int) {
    // audio thread: the drum stop note; quick stops take effect at once.
    for (int i = 0; i < m_activeCount; ++i)
        quickStop(m_active[i]);
}

int CVoiceHandler::getStopNote() const {
    return m_stopNote;
}

void CVoiceHandler::resetAllVoicesToFree() {
    deliverIdleValues();
    m_activeCount = 0;
    m_freeCount = 0;
    for (int i = m_poolSize - 1; i >= 0; --i) {
        m_pool[i]->setLegato(false);
        m_pool[i]->reset();
        m_voiceState[i] = VoiceState{};
        m_free[m_freeCount++] = i;
    }
}

void CVoiceHandler::killAllNotes(bool withLock) {
    if (withLock)
        Core::enterCriticalSection(m_lock);
    m_pitchBendTarget = m_pitchBendSmoothed = 0.0f;
    m_legatoVoice = -1;
    clearHeldNotes();
    m_voiceList.clear();
    if (m_tambra.isOn())
        m_tambra.reset();
    resetAllVoicesToFree();
    if (withLock)
        Core::leaveCriticalSection(m_lock);
}

void CVoiceHandler::resetVoicesUnlocked() {
    for (auto& slot : m_params)
        slot.modulation[0] = slot.modulation[1] = 0.0f;
    m_modEnvelope.stop();
    m_modHandler.resetSources();
    m_fxManager.resetAllEffects();
    m_mix.clear();
    m_pitchBendTarget = m_pitchBendSmoothed = 0.0f;
    m_legatoVoice = -1;
    clearHeldNotes();
    m_voiceList.clear();
    if (m_tambra.isOn())
        m_tambra.reset();
    resetAllVoicesToFree();
}

void CVoiceHandler::resetVoices() {
    Core::CScopedLock guard(m_lock);
    resetVoicesUnlocked();
}

void CVoiceHandler::resetEffects() {
    Core::CScopedLock guard(m_lock);
    m_fxManager.resetAllEffects();
    m_mix.clear();
}

namespace {
constexpr int32_t kBothModulationInputs = 3;
}

void CVoiceHandler::seedVoices() {
    // Fixed per pad and voice, so that two instances with the same state draw the same.
    constexpr uint32_t kSeedBase = 0x1234u;
    constexpr uint32_t kSeedStep = 0x9E3779B9u;
    for (int i = 0; i < m_poolSize; ++i)
        m_pool[i]->setRandomSeed(kSeedBase + kSeedStep * static_cast<uint32_t>(m_padIndex * kMaxPoolVoices + i));
}

void CVoiceHandler::resetToStart() {
    Core::CScopedLock guard(m_lock);
    // The voices keep the modulated values the matrix gave them last; they take the set ones
    // back, as a new pad's voices have them, before they are reset onto them.
    for (int id = 0; id < kParameters; ++id) {
        ParameterSlot& slot = m_params[id];
        if (slot.modulation[0] == 0.0f && slot.modulation[1] == 0.0f)
            continue;
        slot.modulation[0] = slot.modulation[1] = 0.0f;
        if (slot.property != nullptr)
            applyParameter(id, slot.property, kBothModulationInputs);
    }
    resetVoicesUnlocked();
    m_modHandler.resetAllSources();
    m_sources.restartFromStart();
    m_tranceGate.resetPlayback();
    m_work.clear();
    m_padData.chordBuffer.clear();
    m_gain.settle();
    m_random.seed(CModRandomGenerator::kDefaultSeed);
    seedVoices();
    m_clock = 0;
    m_mostRecent = 0;
    m_lastNote = -1;
    m_firstNote = true;
    m_legatoPhrase = false;
    m_pendingModEnvStart = -1;
    m_alternating = 0.0f;
    m_peakLeft = m_peakRight = 0.0f;
}

void CVoiceHandler::setVoiceLimit(int limit) {
    // The pool holds 17 voices: a stored state or a controller may ask for anything, so the
    // limit is kept inside what the pool can serve.
    Core::CScopedLock guard(m_lock);
    m_voiceLimit = std::clamp(limit, kMinVoiceLimit, std::max(kMinVoiceLimit, m_poolSize - 1));
    resetVoicesUnlocked();
}
