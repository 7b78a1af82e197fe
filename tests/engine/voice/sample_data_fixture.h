// SPDX-License-Identifier: GPL-3.0-or-later
// Stereo sample data laid out as the sample store lays it out (zeroed guard frames before the
// first and after the last frame), with NaN fences beyond the guards so that any read past them
// shows up as a NaN in the output.
#pragma once

#include "engine/voice/play_cursor.h"

#include <cmath>
#include <limits>
#include <vector>

class SampleDataFixture {
public:
    static constexpr int kGuard = CPlayCursor::kGuardFrames;
    static constexpr int kFence = 64;

    explicit SampleDataFixture(int frames) : m_frames(frames) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        for (auto* ch : {&m_left, &m_right}) {
            ch->assign(frames + 2 * (kGuard + kFence), 0.0f);
            for (int i = 0; i < kFence; ++i) {
                (*ch)[i] = nan;
                (*ch)[ch->size() - 1 - i] = nan;
            }
        }
        for (int n = 0; n < frames; ++n) {
            left()[n] = 0.7f * std::sin(0.031f * n) + 0.2f * std::sin(0.53f * n + 1.0f);
            right()[n] = 0.6f * std::cos(0.017f * n) - 0.25f * std::sin(0.71f * n);
        }
    }

    float* left() { return m_left.data() + kGuard + kFence; }
    float* right() { return m_right.data() + kGuard + kFence; }
    int frames() const { return m_frames; }

private:
    int m_frames;
    std::vector<float> m_left, m_right;
};
