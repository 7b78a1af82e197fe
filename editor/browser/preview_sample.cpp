// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/preview_sample.h"

#include <algorithm>

namespace Tovik {

CPreviewSample::CPreviewSample(int32_t frames)
    : ISample(nullptr), m_left(static_cast<size_t>(std::max(frames, 0)), 0.0f),
      m_right(static_cast<size_t>(std::max(frames, 0)), 0.0f) {
    m_channels[0] = m_left.data();
    m_channels[1] = m_right.data();
    data = m_channels;
    channels = 2;
    bits = 32;
    sampleRate = kRate;
    frameCount = std::max(frames, 0);
}

CPreviewSample::~CPreviewSample() {
    // The blocks are the sample's own vectors, not channel buffers of the sample store.
    data = nullptr;
}

} // namespace Tovik
