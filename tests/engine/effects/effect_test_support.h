// SPDX-License-Identifier: GPL-3.0-or-later
// Drives one insert effect on its own the way its chain does: set up at a rate and block size,
// parameters by index, and whole signals pushed through in blocks; stereo forms of the shared
// test signals.
#pragma once

#include "engine/effects/fx_type_table.h"
#include "engine/effects/insert_fx.h"
#include "engine/effects/table_insert_fx.h"
#include "tests/support/signal/test_signals.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace testing_support {

struct Signal {
    explicit Signal(size_t frames = 0, float value = 0.0f) : left(frames, value), right(frames, value) {}
    std::vector<float> left;
    std::vector<float> right;
    size_t size() const { return left.size(); }
};

// The same channel on both sides.
inline Signal both(const std::vector<float>& channel) {
    Signal s;
    s.left = s.right = channel;
    return s;
}

// An impulse of the given height at frame at.
inline Signal impulse(size_t frames, size_t at = 0, float height = 1.0f) {
    return both(test_signals::impulse(frames, at, height));
}

inline Signal sine(size_t frames, double hz, double rate, float amplitude = 0.5f) {
    return both(test_signals::sine(frames, hz, rate, amplitude));
}

// The ids of the effect types the table makes itself (every row with a creator but "Delete FX"
// and the sibling libraries' rows), in menu order: a test over every built-in effect walks these.
inline std::vector<int32_t> builtInEffectIds() {
    std::vector<int32_t> ids;
    for (int32_t row = 0; row < kNumEffectTypes; ++row) {
        const FXTypeRow& type = effectTypeRows()[row];
        if (type.hostKind == 0 && type.create != nullptr && type.id != kDeleteEffectId)
            ids.push_back(type.id);
    }
    return ids;
}

// The effect table's code of an id, for test names.
inline std::string effectTypeCode(int32_t effectId) {
    const int32_t row = findEffectTypeRow(effectId);
    return row >= 0 ? effectTypeRows()[row].code : "none";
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
        std::vector<float> il(in.left.begin() + long(done), in.left.begin() + long(done) + n);
        std::vector<float> ir(in.right.begin() + long(done), in.right.begin() + long(done) + n);
        AudioStereoBus a, b;
        a.attach(il.data(), ir.data(), n);
        b.attach(out.left.data() + done, out.right.data() + done, n);
        fx.process(a, b, transport, n);
        transport.samplePosition += n;
        done += static_cast<size_t>(n);
    }
    return out;
}

// Processes the signal in blocks of block frames (the last may be shorter) with the given
// transport, whose sample position advances with each block.
inline Signal render(CInsertFX& effect, const Signal& in, int32_t block = 64, FXTransport transport = {}) {
    Signal out(in.size());
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block)) {
        const int32_t frames = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(block), in.size() - at));
        std::vector<float> l(in.left.begin() + long(at), in.left.begin() + long(at) + frames);
        std::vector<float> r(in.right.begin() + long(at), in.right.begin() + long(at) + frames);
        AudioStereoBus inBus;
        inBus.attach(l.data(), r.data(), frames);
        AudioStereoBus outBus;
        outBus.attach(out.left.data() + at, out.right.data() + at, frames);
        effect.process(inBus, outBus, transport, frames);
        transport.samplePosition += frames;
    }
    return out;
}

inline bool allFinite(const Signal& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (!std::isfinite(s.left[i]) || !std::isfinite(s.right[i])) {
            return false;
        }
    }
    return true;
}

using test_signals::peak;
using test_signals::rms;

// Decay time to -60 dB from the Schroeder integral of the response's energy, fitted between
// -5 and -25 dB; 0 when the response does not fall that far.
inline double decayTime(const Signal& response, double sampleRate) {
    std::vector<double> tail(response.size() + 1, 0.0);
    for (size_t i = response.size(); i-- > 0;) {
        tail[i] =
            tail[i + 1] + double(response.left[i]) * response.left[i] + double(response.right[i]) * response.right[i];
    }
    size_t a = 0, b = 0;
    for (size_t i = 0; i < response.size(); ++i) {
        const double db = 10.0 * std::log10(tail[i] / tail[0]);
        if (a == 0 && db < -5.0) {
            a = i;
        }
        if (db < -25.0) {
            b = i;
            break;
        }
    }
    return b > a && a > 0 ? 60.0 * double(b - a) / sampleRate / 20.0 : 0.0;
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

} // namespace testing_support
