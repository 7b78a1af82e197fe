// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/sample_state.h"

#include <algorithm>
#include <cstring>

void copyRawChannels(const SampleStateValues& state, int32_t frames, float** channels) {
    for (int c = 0; c < 2; ++c) {
        if (state.raw[c].present() && frames > 0) {
            const size_t bytes = std::min(state.raw[c].size, static_cast<size_t>(frames) * sizeof(float));
            std::memcpy(channels[c], state.raw[c].data, bytes);
        }
    }
}
