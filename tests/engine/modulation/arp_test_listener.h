// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the pad's arpeggiator trigger: records every note and legato call with the
// absolute sample at which it lands, so tests read an arpeggiator's output as a note stream.
#pragma once

#include "engine/modulation/pattern_arp.h"

#include <ostream>
#include <vector>

namespace arptest {

struct ArpEvent {
    char kind; // 'n' note-on, 'f' note-off, 'l' legato flag
    int note;  // the flag for 'l'
    long time;
    bool operator==(const ArpEvent& o) const { return kind == o.kind && note == o.note && time == o.time; }
};

inline std::ostream& operator<<(std::ostream& os, const ArpEvent& e) {
    return os << e.kind << e.note << "@" << e.time;
}

class RecordingListener final : public IPatternArpeggiatorListener {
public:
    void noteOn(int32_t note, float velocity, int32_t offset) override {
        events.push_back({'n', note, blockStart + offset});
        velocities.push_back(velocity);
    }
    void noteOff(int32_t note, int32_t offset) override { events.push_back({'f', note, blockStart + offset}); }
    void setLegato(bool legato) override { events.push_back({'l', legato ? 1 : 0, -1}); }

    // Notes only, legato calls dropped.
    std::vector<ArpEvent> notes() const {
        std::vector<ArpEvent> out;
        for (const auto& e : events)
            if (e.kind != 'l')
                out.push_back(e);
        return out;
    }
    std::vector<int> legatoFlags() const {
        std::vector<int> out;
        for (const auto& e : events)
            if (e.kind == 'l')
                out.push_back(e.note);
        return out;
    }

    long blockStart = 0;
    std::vector<ArpEvent> events;
    std::vector<float> velocities;
};

} // namespace arptest
