// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pattern_arp.h"

#include "engine/modulation/pattern_arp_speed_target.h"
#include "engine/modulation/pattern_arp_tables.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kMaxNote = 127;
// Chord keys that arrive this close together in one block start together.
constexpr int32_t kChordGatherSamples = 512;
// The note an off step carries; it is never played.
constexpr int32_t kOffStepNote = 60;
// A next-start position this close above a whole step counts as that step.
constexpr float kStepRoundingTolerance = 0.001f;
// A shortened note below this many steps is pushed back by the shuffle once more.
constexpr double kShortNoteSteps = 0.25;

int32_t clampNote(int32_t note) {
    return std::clamp(note, 0, kMaxNote);
}

// Locks the audio lock when there is one; every pattern and play-state edit waits for the block.
class CAudioLockGuard {
public:
    // A null pointer and a null handle both mean there is no lock. The member is then null, so the
    // destructor skips the matching leave.
    explicit CAudioLockGuard(LockHandle* lock) : lock(lock != nullptr && *lock != nullptr ? lock : nullptr) {
        if (this->lock != nullptr)
            Core::enterCriticalSection(this->lock);
    }
    ~CAudioLockGuard() {
        if (lock != nullptr)
            Core::leaveCriticalSection(lock);
    }
    CAudioLockGuard(const CAudioLockGuard&) = delete;
    CAudioLockGuard& operator=(const CAudioLockGuard&) = delete;

private:
    LockHandle* lock;
};

} // namespace

CPatternArp::CPatternArp(IPatternArpeggiatorListener* listener, LockHandle* audioLock)
    : audioLock(audioLock), listener(listener) {
    // The pending lock is created first because every note call depends on it. The pattern, the
    // play state and the rate are then filled in, so a first block finds usable values.
    Core::createCriticalSection(&pendingLock);
    speedTarget = new CPatternArpSpeedModTarget(this, modulation);
    resetPattern();
    resetPlayStateForMode();
    updateRate();
}

CPatternArp::~CPatternArp() {
    speedTarget->release();
    Core::deleteCriticalSection(&pendingLock);
}

// --- Settings ------------------------------------------------------------------------------

void CPatternArp::setSampleRate(float hz) {
    // The test also turns away NaN. A rate of 0 would make samplesPerStep 0 in updateRate and the
    // step rate infinite.
    if (hz > 0.0f)
        sampleRate = hz;
}

void CPatternArp::setTempo(float bpm) {
    tempo = bpm;
}

// Works out rate, the steps advanced per sample. Four beats at 120 BPM and 48000 Hz are 96000
// samples, so a speed factor of 0.0625 gives 6000 samples per step and a rate of 1/6000.
// setSampleRate and setTempo only store their values, which take effect when this runs; setSpeed
// calls it itself.
void CPatternArp::updateRate() {
    // A tempo of 0 counts as 1 BPM to avoid dividing by zero.
    const double bpm = tempo == 0.0f ? 1.0 : static_cast<double>(tempo);
    const double samplesPerStep = 60.0 / bpm * 4.0 * static_cast<double>(sampleRate) * getArpSpeedFactor(speedIndex);
    rate = 1.0 / samplesPerStep;
}

void CPatternArp::setSpeed(int index) {
    speedIndex = std::clamp(index, 0, kArpSpeedCount - 1);
    updateRate();
}

void CPatternArp::setGate(float value) {
    gate = value;
    // Maps a gate of 0..1 to 0.5..1, the share of its length that a note sounds for; createRecord
    // applies it.
    gateFactor = 0.5f + 0.5f * value;
}

void CPatternArp::setOctaves(int count) {
    // A stored count of 0 would leave "Random" nothing to draw from.
    octaves = std::clamp(count, 1, kMaxOctaves);
}

void CPatternArp::setMode(int value) {
    mode = std::clamp(value, 0, kArpModeCount - 1);
}

// --- Pattern -------------------------------------------------------------------------------

void CPatternArp::setLength(int value) {
    CAudioLockGuard guard(audioLock);
    length = std::clamp(value, kMinLength, kStepCount);
    // After shortening, the next start and the position must both lie inside the pattern. Going to
    // length 8, a next start of 10 wraps to 2, while a position of 10.5 goes back to 0.
    nextStartStep %= length;
    if (position >= length)
        position = 0.0;
}

void CPatternArp::setStep(int i, const ArpStep& step) {
    if (i < 0 || i >= kStepCount)
        return;
    CAudioLockGuard guard(audioLock);
    storeStep(i, step);
}

void CPatternArp::setSteps(const ArpStep* source, int count) {
    if (source == nullptr)
        return;
    count = std::clamp(count, 0, kStepCount);
    // One lock covers the whole batch, so a block does not run with only part of the new steps in
    // place.
    CAudioLockGuard guard(audioLock);
    for (int i = 0; i < count; ++i)
        storeStep(i, source[i]);
}

void CPatternArp::storeStep(int i, const ArpStep& step) {
    // The slot's own index is saved before the copy overwrites it, so a step copied from another
    // slot still knows its place.
    const int32_t ownIndex = steps[static_cast<size_t>(i)].index;
    ArpStep& target = steps[static_cast<size_t>(i)];
    target = step;
    target.index = ownIndex;
    // Written as a negated test so that NaN is caught along with zero and negative lengths.
    // createRecord turns the length into the next step's index, and a length of 0 would make a
    // step its own successor.
    if (!(target.length > 0.0f) || !std::isfinite(target.length))
        target.length = 1.0f;
}

ArpStep CPatternArp::getStep(int i) const {
    return steps[static_cast<size_t>(std::clamp(i, 0, kStepCount - 1))];
}

void CPatternArp::resetPattern() {
    CAudioLockGuard guard(audioLock);
    for (int i = 0; i < kStepCount; ++i) {
        steps[static_cast<size_t>(i)] = ArpStep{};
        steps[static_cast<size_t>(i)].index = i;
    }
    length = kDefaultLength;
    nextStartStep %= length;
    if (position >= length)
        position = 0.0;
}

// --- Held keys -----------------------------------------------------------------------------

// An insertion sort: stable like the arrival order needs, and unlike std::stable_sort it never
// asks for a temporary buffer on the audio thread.
void CPatternArp::sortHeld() {
    // Rebuilds sorted from arrival, which keeps the order the keys were pressed in. A key moves
    // forward only while it compares as coming before its neighbour.
    for (int32_t i = 0; i < heldCount; ++i) {
        const HeldNote key = arrival[static_cast<size_t>(i)];
        int32_t j = i;
        while (j > 0 && compareHeldNotes(key, sorted[static_cast<size_t>(j - 1)])) {
            sorted[static_cast<size_t>(j)] = sorted[static_cast<size_t>(j - 1)];
            --j;
        }
        sorted[static_cast<size_t>(j)] = key;
    }
}

bool CPatternArp::isHeld(int32_t note) const {
    for (int32_t i = 0; i < heldCount; ++i) {
        if (arrival[static_cast<size_t>(i)].note == note)
            return true;
    }
    return false;
}

void CPatternArp::addHeld(int32_t note, float velocity) {
    if (heldCount >= kMaxHeld)
        return;
    arrival[static_cast<size_t>(heldCount++)] = {note, velocity};
    sortHeld();
}

// Closes the gaps in place, which keeps the arrival order of the other keys, and drops every entry
// with this note, not just the first.
void CPatternArp::removeHeld(int32_t note) {
    int32_t kept = 0;
    for (int32_t i = 0; i < heldCount; ++i) {
        if (arrival[static_cast<size_t>(i)].note != note)
            arrival[static_cast<size_t>(kept++)] = arrival[static_cast<size_t>(i)];
    }
    heldCount = kept;
    sortHeld();
}

// A position of exactly 0.0 together with no current record is what makes processSample create
// step 0, so rewinding starts the pattern from its first step.
void CPatternArp::rewind() {
    resetPlayStateForMode();
    position = 0.0;
    nextStartStep = 0;
    lastEnd = 0.0;
}

void CPatternArp::clearKeys() {
    heldCount = 0;
    pendingCount = 0;
    dueCount = 0;
    current = nullptr;
}

void CPatternArp::resetPlayState() {
    // Same order as every other path that holds both: audio lock, then pending lock.
    CAudioLockGuard audio(audioLock);
    Core::CScopedLock guard(&pendingLock);
    clearKeys();
    rewind();
}

// Goes further than resetPlayState: the records, the random seed and the speed modulation return
// to fixed values too, so the random draws start from the same point each time. The play state
// must be replaced before rewind prepares it for the mode.
void CPatternArp::resetToStart() {
    CAudioLockGuard audio(audioLock);
    Core::CScopedLock guard(&pendingLock);
    clearKeys();
    records = {};
    play = PlayState{};
    random.seed(CModRandomGenerator::kDefaultSeed);
    speedMultiplier = 1.0;
    modulation[0] = modulation[1] = 1.0f;
    rewind();
}

// audio thread
void CPatternArp::applyNoteEvent(const ArpNoteEvent& event, int s) {
    if (event.on == 0) {
        removeHeld(event.note);
        // Outside Poly, the last release ends the note here and rewinds. In Poly, processSample
        // releases the chord when it finds no key held.
        if (heldCount == 0 && mode != kArpModePoly) {
            if (current != nullptr && current->started)
                releaseRecord(*current, s);
            current = nullptr;
            rewind();
        }
        return;
    }
    if (heldCount >= kMaxHeld)
        return;
    // Read before the count goes up: only the first key of a phrase rewinds the pattern, and later
    // keys join it where it stands.
    const bool first = heldCount == 0;
    arrival[static_cast<size_t>(heldCount++)] = {event.note, event.velocity};
    if (first)
        rewind();
    sortHeld();
}

// Called with the pending lock held.
void CPatternArp::queueEvent(const ArpNoteEvent& event) {
    ArpNoteEvent queued = event;
    if (queued.on != 0) {
        if (pendingCount >= kMaxPending)
            return; // a full queue drops further note-ons
        // With a note-on already queued at sample 100, one at 300 is moved to 100, while one at
        // 600 keeps its time. Events are only ever moved earlier.
        if (queued.sampleOffset < kChordGatherSamples) {
            int32_t earliest = -1;
            for (int32_t i = 0; i < pendingCount; ++i) {
                const ArpNoteEvent& e = pending[static_cast<size_t>(i)];
                if (e.on != 0 && (earliest < 0 || e.sampleOffset < earliest))
                    earliest = e.sampleOffset;
            }
            if (earliest >= 0 && earliest < queued.sampleOffset)
                queued.sampleOffset = earliest;
        }
        pending[static_cast<size_t>(pendingCount++)] = queued;
        return;
    }
    // A release is never lost: when the queue is full the newest note-on makes room for it.
    if (pendingCount >= kMaxPending) {
        for (int32_t i = pendingCount - 1; i >= 0; --i) {
            if (pending[static_cast<size_t>(i)].on != 0) {
                // Closes the gap while keeping the others in order, since events due at the same
                // sample are applied in queue order.
                std::copy(pending.begin() + i + 1, pending.begin() + pendingCount, pending.begin() + i);
                --pendingCount;
                break;
            }
        }
    }
    if (pendingCount >= kMaxPending) {
        // Only releases are queued. A second release of a key changes nothing, so it can go.
        for (int32_t i = pendingCount - 1; i >= 0; --i) {
            if (pending[static_cast<size_t>(i)].note == queued.note)
                return;
        }
    }
    // The limit here is the array's own size, not kMaxPending, so a release can go in beyond the
    // limit for note-ons if the array has room.
    if (pendingCount < static_cast<int32_t>(pending.size()))
        pending[static_cast<size_t>(pendingCount++)] = queued;
}

void CPatternArp::noteOn(int32_t note, float velocity, int32_t sampleOffset) {
    const ArpNoteEvent event{1, clampNote(note), velocity, std::max(0, sampleOffset)};
    if (mode != kArpModePoly) {
        Core::CScopedLock guard(&pendingLock);
        queueEvent(event);
        return;
    }
    // Poly: the key may join the sounding chord, so the audio lock comes first.
    CAudioLockGuard audio(audioLock);
    Core::CScopedLock guard(&pendingLock);
    // The mode is tested again because it may have changed while waiting for the locks. A first
    // key goes through the queue so that applyNoteEvent can rewind the pattern.
    if (mode != kArpModePoly || heldCount == 0 || isHeld(event.note)) {
        queueEvent(event);
        return;
    }
    addHeld(event.note, event.velocity);
    ArpNoteRecord* record = current;
    // The key is heard at once only if a chord is sounding and has room. Otherwise it waits in the
    // held list until startRecord plays the next chord.
    if (record != nullptr && record->sounded && record->chord && record->chordCount < ArpNoteRecord::kChordCapacity) {
        // In Poly the record's note is an interval added to each held key: key 60 with a record
        // note of 12 sounds 72.
        const int32_t chordNote = clampNote(event.note + record->note);
        record->chordNotes[static_cast<size_t>(record->chordCount++)] = static_cast<uint8_t>(chordNote);
        listener->noteOn(chordNote, velocity * record->velocity, event.sampleOffset);
    }
}

void CPatternArp::noteOff(int32_t note, int32_t sampleOffset) {
    const ArpNoteEvent event{0, clampNote(note), 0.0f, std::max(0, sampleOffset)};
    if (mode != kArpModePoly) {
        Core::CScopedLock guard(&pendingLock);
        queueEvent(event);
        return;
    }
    CAudioLockGuard audio(audioLock);
    Core::CScopedLock guard(&pendingLock);
    // With no current record there is no chord note to end, so the release waits in the queue and
    // process removes the key.
    if (mode != kArpModePoly || current == nullptr) {
        queueEvent(event);
        return;
    }
    removeHeld(event.note);
    ArpNoteRecord& record = *current;
    releaseChordNote(record, clampNote(event.note + record.note), event.sampleOffset);
    if (heldCount == 0) {
        // The last key is up, so whatever is left of the chord ends too. The legato state goes out
        // ahead of the note-offs, as in releaseRecord.
        listener->setLegato(false);
        for (int32_t i = 0; i < record.chordCount; ++i)
            listener->noteOff(record.chordNotes[static_cast<size_t>(i)], event.sampleOffset);
        record.chordCount = 0;
        current = nullptr;
    }
}

// --- Records -------------------------------------------------------------------------------

void CPatternArp::releaseChordNote(ArpNoteRecord& record, int32_t chordNote, int s) {
    // Matching notes get their note-off and leave the list, and the rest close up in place.
    // releaseRecord later walks this same list, so a note removed here is not ended twice.
    int32_t kept = 0;
    for (int32_t i = 0; i < record.chordCount; ++i) {
        const uint8_t n = record.chordNotes[static_cast<size_t>(i)];
        if (n == chordNote)
            listener->noteOff(n, s);
        else
            record.chordNotes[static_cast<size_t>(kept++)] = n;
    }
    record.chordCount = kept;
}

// audio thread
ArpNoteRecord& CPatternArp::createRecord(int i) {
    ArpNoteRecord& record = records[static_cast<size_t>(i)];
    const ArpStep& step = steps[static_cast<size_t>(i)];
    // Points at the live step rather than a copy, so startRecord sees an on flag that is changed
    // in the meantime.
    record.step = &step;
    // The cursor stays at -1 until processSample finds the position inside the record's span.
    record.playCursor = -1.0;
    record.started = false;
    record.sounded = false;
    record.chord = false;
    record.legato = false;
    record.chordCount = 0;

    const double v = step.velocity;
    // Raises middle velocities and keeps the ends: 0 stays 0, 0.25 becomes 0.5 and 1 stays 1.
    record.velocity = static_cast<float>(3.0 * v / (2.0 * v + 1.0));
    if (step.on != 0) {
        float keyVelocity = 1.0f;
        // nextNote moves the play state on, so it is called for on steps only and an off step uses
        // up no note of the sequence.
        int32_t note = nextNote(&keyVelocity) + step.octaveOffset * 12 + step.semitoneOffset;
        // In Poly the note is still an interval, so it is clamped only after a key is added, and
        // each key's velocity is applied in startRecord.
        if (mode != kArpModePoly) {
            note = clampNote(note);
            record.velocity *= keyVelocity;
        }
        record.note = note;
    } else {
        record.note = kOffStepNote;
    }

    const double offset = isArpShuffleStep(i, speedIndex) != 0 ? arpShuffleOffset(speedIndex, shuffle) : 0.0;
    record.start = i + offset;
    const double rawEnd = step.on != 0 ? i + static_cast<double>(step.length) : i + 1.0;
    // Shuffle delays the start but not the raw end. Step 3 with length 1 and offset 0.25 starts at
    // 3.25; with a gate factor of 1 it is held 0.75 and ends at 4, with 0.5 it ends at 3.625.
    const double held = (rawEnd - record.start) * gateFactor;
    // With length 0.5, offset 0.25 and a gate factor of 0.5, step 3 would be held for only 0.125.
    // The extra offset moves its end from 3.375 to 3.625.
    record.end = held < kShortNoteSteps ? record.start + offset + held : record.start + held;

    if (step.on != 0) {
        const float next = static_cast<float>(i) + step.length;
        const float whole = std::floor(next);
        // Rounds up to the next whole step unless the excess is within the tolerance: step 2 with
        // length 1.5 reaches 3.5 and leads to step 4, while 3.0005 leads to step 3.
        const int32_t nextIndex = static_cast<int32_t>(next - whole > kStepRoundingTolerance ? whole + 1.0f : whole);
        nextStartStep = nextIndex % length;
    } else {
        nextStartStep = (i + 1) % length;
    }
    const int32_t endStep = static_cast<int32_t>(record.end) % length;
    // The note is legato when it lasts into the step that starts next and that step is on. Step 3
    // ending at 4.0 before step 4 qualifies; ending at 3.5 it does not.
    record.legato = endStep == nextStartStep && steps[static_cast<size_t>(nextStartStep)].on != 0;
    return record;
}

// audio thread
void CPatternArp::startRecord(ArpNoteRecord& record, int s) {
    // Set for off steps as well: only a started record moves its cursor, so a rest passes through
    // its full length in silence.
    record.started = true;
    if (record.step == nullptr || record.step->on == 0)
        return;
    record.sounded = true;
    if (mode == kArpModePoly) {
        record.chord = true;
        record.chordCount = 0;
        for (int32_t k = 0; k < heldCount; ++k) {
            const HeldNote& key = sorted[static_cast<size_t>(k)];
            const int32_t chordNote = clampNote(key.note + record.note);
            record.chordNotes[static_cast<size_t>(record.chordCount++)] = static_cast<uint8_t>(chordNote);
            listener->noteOn(chordNote, record.velocity * key.velocity, s);
        }
        return;
    }
    record.chordCount = 0;
    listener->noteOn(record.note, record.velocity, s);
}

// audio thread
void CPatternArp::releaseRecord(ArpNoteRecord& record, int s) {
    listener->setLegato(record.legato);
    if (!record.sounded)
        return;
    if (record.chord) {
        // Keys released during the chord have already taken their notes with them.
        for (int32_t k = 0; k < record.chordCount; ++k)
            listener->noteOff(record.chordNotes[static_cast<size_t>(k)], s);
        record.chordCount = 0;
    } else {
        listener->noteOff(record.note, s);
    }
    // Clearing this keeps a second release of the same record from sending its note-offs again.
    record.sounded = false;
}

// --- Block ---------------------------------------------------------------------------------

// audio thread
void CPatternArp::processSample(int s) {
    // Events are applied before the pattern moves, so a key that arrives at sample s can already
    // start its note at s.
    for (int32_t e = 0; e < dueCount; ++e) {
        if (due[static_cast<size_t>(e)].sampleOffset == s)
            applyNoteEvent(due[static_cast<size_t>(e)], s);
    }
    if (heldCount == 0) {
        if (current != nullptr && current->started)
            releaseRecord(*current, s);
        current = nullptr;
        return;
    }
    const double advance = rate * speedMultiplier;
    if (position == 0.0 && current == nullptr)
        current = &createRecord(0);
    if (current != nullptr) {
        ArpNoteRecord& record = *current;
        // From here on the cursor runs apart from position. In a 16-step pattern a note that ends
        // at 16.5 therefore sounds on after position has wrapped to 0.
        if (!record.started && record.start <= position && position < record.end)
            record.playCursor = position;
        if (!record.started && record.playCursor >= record.start)
            startRecord(record, s);
        // The end is tested before the cursor moves. A record created further down in this same
        // call gets its first chance to start at the next sample.
        if (record.playCursor >= record.end) {
            if (record.started)
                releaseRecord(record, s);
            lastEnd = record.end;
            current = nullptr;
        } else if (record.started) {
            record.playCursor += advance;
        }
    }
    if (current == nullptr) {
        const double d = nextStartStep;
        if (d <= position && position <= d + 1.0) {
            // Takes the later of the present step and the first whole step after the last note, so
            // a step that note already covered is skipped: at position 4.5 with a last end of 4.5,
            // step 5 comes next.
            const int32_t k = std::max(static_cast<int32_t>(position), static_cast<int32_t>(std::ceil(lastEnd)));
            current = &createRecord(k % length);
        }
    }
    position = position + advance;
    if (position >= length)
        position = 0.0;
}

// audio thread
void CPatternArp::process(int n) {
    // The audio thread does not wait for this lock. If a note call holds it, the queue is left
    // alone and its events are picked up by a later block.
    if (Core::tryEnterCriticalSection(&pendingLock)) {
        dueCount = 0;
        int32_t kept = 0;
        for (int32_t i = 0; i < pendingCount; ++i) {
            ArpNoteEvent event = pending[static_cast<size_t>(i)];
            if (event.sampleOffset < n) {
                due[static_cast<size_t>(dueCount++)] = event;
            } else {
                // Offsets count from the start of the block. In a block of 512, an event at 700 is
                // kept with 188 and fires at that sample of the next block.
                event.sampleOffset -= n;
                pending[static_cast<size_t>(kept++)] = event;
            }
        }
        pendingCount = kept;
        Core::leaveCriticalSection(&pendingLock);
    }
    // The pending lock has been given up by now. The note calls take the audio lock first and the
    // pending lock second, so waiting here with the pending lock held could deadlock.
    CAudioLockGuard audio(audioLock);
    for (int s = 0; s < n; ++s)
        processSample(s);
    // Due events have had their sample; a block that finds the queue busy must not fire them again.
    for (int32_t e = 0; e < dueCount; ++e)
        due[static_cast<size_t>(e)].sampleOffset -= n;
    // -1 is published while no key is held, since a position is never negative.
    shownPosition.store(heldCount > 0 ? static_cast<double>(position) : -1.0);
}

// audio thread
void CPatternArp::restart(double noteClock) {
    CAudioLockGuard audio(audioLock);
    // The clock in samples times the rate gives steps: 30000 samples at 1/6000 are 5 steps, which
    // is position 1 in a pattern of length 4.
    double p = std::fmod(noteClock * rate, static_cast<double>(length));
    // The negated test catches NaN, which becomes 0, as well as negative clocks: -1.5 in a pattern
    // of 16 becomes 14.5.
    if (!(p >= 0.0))
        p = p < 0.0 ? p + length : 0.0;
    // A tiny negative remainder plus the length can round to the length itself, which is outside
    // the pattern.
    if (p >= length)
        p = 0.0;
    // The sounding note must get its note-off before the pointer is dropped, or it would be left
    // hanging.
    if (current != nullptr)
        releaseRecord(*current, 0);
    current = nullptr;
    resetPlayStateForMode();
    nextStartStep = 0;
    lastEnd = 0.0;
    // Move the note order on by the on steps that would have played before p, so the
    // sequence continues as if the new pattern had run since the first key.
    if (heldCount > 0) {
        int32_t step = 0;
        // For p = 3.5 with a first step of length 1.5 and the others of length 1, the walk visits
        // steps 0 and 2 and stops at 3. If all are on, nextNote runs twice, and processSample then
        // starts step 3 partway through.
        for (int guard = 0; guard < kStepCount && step < static_cast<int32_t>(p); ++guard) {
            const ArpStep& s = steps[static_cast<size_t>(step)];
            if (s.on != 0)
                nextNote(nullptr);
            const float next = static_cast<float>(step) + (s.on != 0 ? s.length : 1.0f);
            const float whole = std::floor(next);
            const int32_t following =
                static_cast<int32_t>(next - whole > kStepRoundingTolerance ? whole + 1.0f : whole);
            // The walk stays within one pass of the pattern: a step that reaches past the end
            // remains the start step.
            if (following >= length)
                break;
            step = following;
        }
        nextStartStep = step % length;
    }
    position = p;
}
