// SPDX-License-Identifier: GPL-3.0-or-later
// Drives one insert effect on its own the way its chain does: set up at a rate and block size,
// parameters by index, and whole signals pushed through in blocks.
#pragma once

#include "engine/effects/insert_fx.h"
#include "engine/effects/table_insert_fx.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fxtest {

struct Signal {
    explicit Signal(size_t frames = 0, float value = 0.0f) : l(frames, value), r(frames, value) {}
    std::vector<float> l;
    std::vector<float> r;
    size_t size() const { return l.size(); }
};

// An impulse of the given height at frame at.
inline Signal impulse(size_t frames, size_t at = 0, float height = 1.0f) {
    Signal s(frames);
    s.l[at] = s.r[at] = height;
    return s;
}

inline Signal sine(size_t frames, double hz, double rate, float amplitude = 0.5f) {
    Signal s(frames);
    for (size_t i = 0; i < frames; ++i) {
        s.l[i] = s.r[i] = amplitude * static_cast<float>(std::sin(6.283185307179586 * hz * double(i) / rate));
    }
    return s;
}

inline void setUp(CInsertFX& fx, float rate, int32_t block) {
    fx.setSampleRate(rate);
    fx.setBlockSize(block);
}

inline void set(CInsertFX& fx, int32_t index, float value) {
    fx.getParameter(index)->setValue(value);
}

// Runs the signal through in blocks of at most block frames, with the transport's tempo.
inline Signal run(CInsertFX& fx, const Signal& in, int32_t block, float tempo = 120.0f) {
    Signal out(in.size());
    FXTransport transport;
    transport.tempo = tempo;
    for (size_t done = 0; done < in.size();) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(block), in.size() - done));
        std::vector<float> il(in.l.begin() + long(done), in.l.begin() + long(done) + n);
        std::vector<float> ir(in.r.begin() + long(done), in.r.begin() + long(done) + n);
        AudioStereoBus a, b;
        a.attach(il.data(), ir.data(), n);
        b.attach(out.l.data() + done, out.r.data() + done, n);
        fx.process(a, b, transport, n);
        transport.samplePosition += n;
        done += static_cast<size_t>(n);
    }
    return out;
}

inline float peak(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0.0f;
    for (size_t i = from; i < std::min(to, v.size()); ++i) {
        p = std::max(p, std::fabs(v[i]));
    }
    return p;
}

inline double rms(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = from; i < std::min(to, v.size()); ++i, ++n) {
        sum += double(v[i]) * v[i];
    }
    return n > 0 ? std::sqrt(sum / double(n)) : 0.0;
}

// Index of the largest magnitude in [from, to).
inline size_t loudestAt(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    size_t at = from;
    for (size_t i = from; i < std::min(to, v.size()); ++i) {
        if (std::fabs(v[i]) > std::fabs(v[at])) {
            at = i;
        }
    }
    return at;
}

} // namespace fxtest
