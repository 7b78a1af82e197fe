// SPDX-License-Identifier: GPL-3.0-or-later
// Runs an effect over whole signals in blocks, as a chain would, and small signal helpers for
// the effect tests.
#pragma once

#include "engine/effects/insert_fx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fxtest {

struct Signal {
    std::vector<float> left;
    std::vector<float> right;
    explicit Signal(size_t n = 0, float value = 0.0f) : left(n, value), right(n, value) {}
    size_t size() const { return left.size(); }
};

inline Signal impulse(size_t n, size_t at = 0, float height = 1.0f) {
    Signal s(n);
    s.left[at] = height;
    s.right[at] = height;
    return s;
}

inline Signal sine(size_t n, double hz, double sampleRate, float amplitude = 0.5f) {
    Signal s(n);
    for (size_t i = 0; i < n; ++i) {
        s.left[i] = s.right[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * double(i) / sampleRate));
    }
    return s;
}

// Processes the signal in blocks of block frames (the last may be shorter); the transport's
// sample position advances with each block.
inline Signal render(CInsertFX& effect, const Signal& in, int32_t block = 64, FXTransport transport = {}) {
    Signal out(in.size());
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block)) {
        const int32_t frames = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(block), in.size() - at));
        std::vector<float> l(in.left.begin() + at, in.left.begin() + at + frames);
        std::vector<float> r(in.right.begin() + at, in.right.begin() + at + frames);
        AudioStereoBus inBus;
        inBus.attach(l.data(), r.data(), frames);
        AudioStereoBus outBus;
        outBus.attach(out.left.data() + at, out.right.data() + at, frames);
        effect.process(inBus, outBus, transport, frames);
        transport.samplePosition += frames;
    }
    return out;
}

inline float peak(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    float m = 0.0f;
    for (size_t i = from; i < std::min(to, v.size()); ++i) {
        m = std::max(m, std::fabs(v[i]));
    }
    return m;
}

inline bool allFinite(const Signal& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (!std::isfinite(s.left[i]) || !std::isfinite(s.right[i])) {
            return false;
        }
    }
    return true;
}

// Index of the largest magnitude in [from, to).
inline size_t argPeak(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    size_t best = from;
    for (size_t i = from; i < std::min(to, v.size()); ++i) {
        if (std::fabs(v[i]) > std::fabs(v[best])) {
            best = i;
        }
    }
    return best;
}

inline void setParameter(CInsertFX& effect, int32_t index, float value) {
    effect.getParameter(index)->setValue(value);
}

} // namespace fxtest
