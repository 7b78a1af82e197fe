// SPDX-License-Identifier: GPL-3.0-or-later
// The per-pad pattern arpeggiator: while "Arp. State" is on, the pad hands it the keys it
// receives and it plays them back as a tempo-synchronised sequence of up to 32 steps, each with
// its own transposition, velocity and length. Owned by the pad; notes go back through the
// pad's IPatternArpeggiatorListener with their sample offsets in the block.
#pragma once

#include "engine/modulation/mod_random.h"
#include "framework/core/locks.h"
#include "framework/core/shared_value.h"

#include <array>
#include <atomic>
#include <cstdint>

// What the arpeggiator plays into: the pad, which plays the notes in its voice handler.
// audio thread: called from process (and from the Poly key paths on the caller's thread,
// inside the audio lock).
class IPatternArpeggiatorListener {
public:
    virtual ~IPatternArpeggiatorListener() = default;
    virtual void noteOn(int32_t note, float velocity, int32_t sampleOffset) = 0;
    virtual void noteOff(int32_t note, int32_t sampleOffset) = 0;
    // Whether the note about to be released is followed by the next without a gap.
    virtual void setLegato(bool legato) = 0;
};

struct HeldNote {
    int32_t note = 0;
    float velocity = 0.0f;
};

// The order of the pitch-sorted held list: ascending note numbers.
inline bool compareHeldNotes(const HeldNote& a, const HeldNote& b) {
    return a.note < b.note;
}

// A key event waiting for its sample.
struct ArpNoteEvent {
    uint8_t on = 0;
    int32_t note = 0;
    float velocity = 0.0f; // 0 for note-offs
    int32_t sampleOffset = 0;
};

struct ArpStep {
    int32_t index = 0;
    uint8_t on = 1;
    int8_t semitoneOffset = 0;
    int8_t octaveOffset = 0;
    float velocity = 1.0f; // the note velocity is 3v / (2v + 1)
    float length = 1.0f;   // in steps: the note's duration and the distance to the next note
};

// The scheduled or sounding note of one step.
struct ArpNoteRecord {
    static constexpr int kChordCapacity = 128;

    const ArpStep* step = nullptr;
    double start = 0.0; // pattern positions, in steps
    double end = 0.0;
    double playCursor = -1.0; // -1 until the note starts; runs on across the pattern's wrap
    int32_t note = 0;         // in "Poly" mode: the transposition of every held key
    float velocity = 0.0f;
    bool started = false;
    bool sounded = false; // started on an on step: its release sends note-offs
    bool chord = false;   // started in "Poly" mode: its notes are the chord notes
    int32_t chordCount = 0;
    std::array<uint8_t, kChordCapacity> chordNotes{};
    bool legato = false;
};

class CPatternArpSpeedModTarget;

class CPatternArp {
public:
    static constexpr int kStepCount = 32;
    static constexpr int kMinLength = 2;
    static constexpr int kMaxHeld = 127;
    static constexpr int kMaxPending = 127;
    static constexpr int kMaxOctaves = 4;
    static constexpr int kDefaultLength = 16;
    static constexpr int kInitialSpeed = 3;

    // audioLock: the instrument's audio lock (null only for an arpeggiator that one thread drives).
    CPatternArp(IPatternArpeggiatorListener* listener, LockHandle* audioLock);
    ~CPatternArp();
    CPatternArp(const CPatternArp&) = delete;
    CPatternArp& operator=(const CPatternArp&) = delete;

    // --- Keys (audio or interface thread) ---
    void noteOn(int32_t note, float velocity, int32_t sampleOffset);
    void noteOff(int32_t note, int32_t sampleOffset);

    // audio thread: one block of n samples.
    void process(int n);
    // audio thread: continues in time from the pad's note clock after a pattern change.
    void restart(double noteClock);
    // Forgets every key, queued event and sounding record without sending note-offs.
    void resetPlayState();
    // No block running (a host's reset): resetPlayState, and the sounding records, the "Random"
    // sequence and the speed modulation start as in a new arpeggiator; settings and pattern stay.
    void resetToStart();

    // --- Settings ---
    void setSampleRate(float hz); // 0 or below is ignored
    void setTempo(float bpm);     // 0 counts as 1
    float getSampleRate() const { return sampleRate; }
    float getTempo() const { return tempo; }
    void updateRate();
    void setSpeed(int index); // clamped to 0..26
    int getSpeed() const { return speedIndex; }
    void setGate(float value);
    float getGate() const { return gate; }
    void setShuffle(float value) { shuffle = value; }
    float getShuffle() const { return shuffle; }
    void setOctaves(int count); // clamped to 1..4
    int getOctaves() const { return octaves; }
    // No play-state reset: a mode change takes effect with the next note.
    void setMode(int value);
    int getMode() const { return mode; }
    double getRate() const { return rate; }
    // audio thread: written by the speed target.
    void setSpeedMultiplier(double value) { speedMultiplier = value; }
    double getSpeedMultiplier() const { return speedMultiplier; }
    CPatternArpSpeedModTarget* getSpeedTarget() const { return speedTarget; }

    // --- Pattern (interface thread; each edit waits for the running block) ---
    void setLength(int value); // clamped to 2..32
    int getLength() const { return length; }
    // A step's own index is kept; a length that is not above 0 becomes 1.
    void setStep(int i, const ArpStep& step);
    // Steps 0..count-1 from the array (count clamped to 0..32), in one hold of the audio lock:
    // a block plays the pattern as it was before or after the edit, never part of each.
    void setSteps(const ArpStep* source, int count);
    ArpStep getStep(int i) const;
    // Steps 0..31 := {i, on, 0, 0, 1.0, 1.0}; length := 16.
    void resetPattern();
    double getPlayPosition() const { return position; }
    // Any thread: the play position the last block ended at while keys were held, -1 without
    // keys; the audio thread publishes it for displays.
    double getShownPlayPosition() const { return shownPosition.load(); }

    // --- Note order ---
    // The note for the next on step (in "Poly" mode the transposition); velocity, when given,
    // receives the chosen key's velocity (not in "Poly" mode).
    int32_t nextNote(float* velocity);
    // The play-state reset of the current mode.
    void resetPlayStateForMode();
    // audio thread: applies a due key event at sample s of the block.
    void applyNoteEvent(const ArpNoteEvent& event, int s);

    int getHeldCount() const { return heldCount; }
    int getPendingCount() const { return pendingCount; }
    const HeldNote& getSortedNote(int i) const { return sorted[static_cast<size_t>(i)]; }

private:
    struct PlayState {
        int32_t noteIndex = 0;
        int32_t noteDirection = 1;
        int32_t octaveDirection = 1;
        int32_t currentOctave = 1;
        int32_t alternate2Phase = 0;
        int32_t alternate2Middle = 0;
    };
    enum class OctaveRule { kWrap, kDown, kBounce };

    // Under the audio lock.
    void storeStep(int i, const ArpStep& step);
    void advanceOctave(OctaveRule rule);
    int32_t nextAlternate2Note(float* velocity);
    void endRun(int32_t i);

    void queueEvent(const ArpNoteEvent& event);
    void removeHeld(int32_t note);
    void addHeld(int32_t note, float velocity);
    bool isHeld(int32_t note) const;
    void sortHeld();
    void clearKeys();
    void rewind();

    ArpNoteRecord& createRecord(int i);
    void startRecord(ArpNoteRecord& record, int s);
    void releaseRecord(ArpNoteRecord& record, int s);
    void releaseChordNote(ArpNoteRecord& record, int32_t chordNote, int s);
    void processSample(int s);

    std::array<HeldNote, kMaxHeld + 1> arrival{};
    std::array<HeldNote, kMaxHeld + 1> sorted{};
    int32_t heldCount = 0;
    LockHandle pendingLock = nullptr;
    LockHandle* audioLock;
    std::array<ArpNoteEvent, kMaxPending + 1> pending{};
    int32_t pendingCount = 0;
    std::array<ArpNoteEvent, kMaxPending + 1> due{};
    int32_t dueCount = 0;
    IPatternArpeggiatorListener* listener;

    Core::CSharedValue<float> sampleRate{44100.0f};
    Core::CSharedValue<float> tempo{120.0f};
    Core::CSharedValue<int32_t> octaves{1};
    Core::CSharedValue<float> shuffle{0.0f};
    Core::CSharedValue<int32_t> mode{0};
    Core::CSharedValue<int32_t> speedIndex{kInitialSpeed};
    Core::CSharedValue<float> gate{1.0f};
    float gateFactor = 1.0f;
    std::array<ArpStep, kStepCount> steps{};
    Core::CSharedValue<int32_t> length{kDefaultLength};
    Core::CSharedValue<double> position{0.0};
    Core::CSharedValue<double> shownPosition{-1.0};
    double rate = 0.0;
    double speedMultiplier = 1.0;
    float modulation[2] = {1.0f, 1.0f};
    PlayState play;
    ArpNoteRecord* current = nullptr;
    int32_t nextStartStep = 0;
    // The end of the record released last; the next record never starts before it.
    double lastEnd = 0.0;
    std::array<ArpNoteRecord, kStepCount> records{};
    CPatternArpSpeedModTarget* speedTarget = nullptr;
    // "Random" order draws from the arpeggiator's own generator, never the C library's.
    CModRandomGenerator random;
};
