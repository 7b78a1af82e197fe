// SPDX-License-Identifier: GPL-3.0-or-later
// The arpeggiator's note order: which held key (or, in "Poly" mode, which transposition) the
// next on step plays, and how each mode moves its play state on.
#include "engine/modulation/pattern_arp.h"
#include "engine/modulation/pattern_arp_tables.h"

#include <algorithm>

namespace {

constexpr int32_t kOctaveSemitones = 12;
// Stands for "the highest held key": resolved against the held count when the next note is
// taken, so that keys which join during a downward run are part of the next run.
constexpr int32_t kTopIndex = CPatternArp::kMaxHeld;

} // namespace

void CPatternArp::resetPlayStateForMode() {
    switch (mode) {
    case kArpModeDown:
        play.noteIndex = heldCount - 1;
        play.currentOctave = octaves;
        play.noteDirection = -1;
        play.octaveDirection = -1;
        break;
    case kArpModeAlternate2:
        play.alternate2Phase = 0;
        play.alternate2Middle = 0;
        break;
    case kArpModeRandom:
        break;
    default: // Up, Alternate, Order, Poly
        play.noteIndex = 0;
        play.noteDirection = 1;
        play.currentOctave = 1;
        play.octaveDirection = 1;
        break;
    }
}

void CPatternArp::advanceOctave(OctaveRule rule) {
    const int32_t m = octaves;
    const int32_t next = play.currentOctave + play.octaveDirection;
    if (next >= 1 && next <= m) {
        play.currentOctave = next;
        return;
    }
    switch (rule) {
    case OctaveRule::kWrap:
        play.currentOctave = 1;
        play.octaveDirection = 1;
        break;
    case OctaveRule::kDown:
        play.currentOctave = m;
        play.octaveDirection = -1;
        break;
    case OctaveRule::kBounce:
        play.octaveDirection = -play.octaveDirection;
        if (heldCount > 1)
            play.currentOctave = std::clamp(next, 1, m);
        else // one key: skip the turnaround so its pitch is not repeated
            play.currentOctave = next < 1 ? std::min(2, m) : std::max(1, m - 1);
        break;
    }
}

int32_t CPatternArp::nextAlternate2Note(float* velocity) {
    const int32_t n = heldCount;
    int32_t k = 0;
    int32_t octave = 1;
    switch (play.alternate2Phase) {
    case 1:
        k = n - 1;
        break;
    case 3:
        if (n < 3)
            play.alternate2Middle = play.alternate2Middle == 0 ? 1 : 0;
        else
            play.alternate2Middle = (play.alternate2Middle % (n - 2)) + 1;
        k = play.alternate2Middle;
        octave = play.currentOctave;
        advanceOctave(OctaveRule::kBounce);
        break;
    default: // 0 and 2: the lowest key
        break;
    }
    play.alternate2Phase = (play.alternate2Phase + 1) % 4;
    k = std::clamp(k, 0, std::max(0, n - 1));
    static constexpr HeldNote kNoKey{};
    const HeldNote& key = n < 1 ? kNoKey : sorted[static_cast<size_t>(k)];
    if (velocity != nullptr)
        *velocity = key.velocity;
    return key.note + (octave - 1) * kOctaveSemitones;
}

// The run of notes left the held list at index i.
void CPatternArp::endRun(int32_t i) {
    const int32_t n = heldCount;
    switch (mode) {
    case kArpModeDown:
        play.noteIndex = kTopIndex;
        play.noteDirection = -1;
        advanceOctave(OctaveRule::kDown);
        break;
    case kArpModeAlternate: {
        const bool offTop = i > n - 1;
        const int32_t before = play.octaveDirection;
        advanceOctave(OctaveRule::kBounce);
        if (play.octaveDirection == before) {
            // Still inside the octave range: the next run goes the same way, one octave on.
            play.noteIndex = play.noteDirection > 0 ? 0 : n - 1;
        } else {
            // Turned around: reverse without repeating the turnaround key.
            play.noteDirection = -play.noteDirection;
            if (offTop) {
                const int32_t index = std::min(i, n - 2);
                play.noteIndex = index > 0 ? index : 0;
            } else {
                play.noteIndex = std::min(n - 1, 1);
            }
        }
        break;
    }
    case kArpModeRandom: {
        const int32_t r1 = random.next();
        const int32_t r2 = random.next();
        // No key held leaves nothing to choose from; never divide by the empty count.
        play.noteIndex = n > 0 ? r1 % n : 0;
        play.currentOctave = (r2 % std::max<int32_t>(1, octaves)) + 1;
        break;
    }
    default: // Up and Order
        play.noteIndex = 0;
        play.noteDirection = 1;
        advanceOctave(OctaveRule::kWrap);
        break;
    }
}

int32_t CPatternArp::nextNote(float* velocity) {
    const int32_t n = heldCount;
    int32_t i = play.noteIndex;
    if (n < 1 || i < 0)
        i = 0;
    else if (i > n - 1)
        i = n - 1;
    play.noteIndex = i;

    if (mode == kArpModePoly) {
        const int32_t transposition = (play.currentOctave - 1) * kOctaveSemitones;
        advanceOctave(OctaveRule::kWrap);
        return transposition;
    }
    if (mode == kArpModeAlternate2)
        return nextAlternate2Note(velocity);

    static constexpr HeldNote kNoKey{};
    const HeldNote& key = n < 1 ? kNoKey : (mode == kArpModeOrder ? arrival : sorted)[static_cast<size_t>(i)];
    const int32_t result = key.note + (play.currentOctave - 1) * kOctaveSemitones;
    if (velocity != nullptr)
        *velocity = key.velocity;
    i += play.noteDirection;
    if (i >= 0 && i <= n - 1)
        play.noteIndex = i;
    else
        endRun(i);
    return result;
}
