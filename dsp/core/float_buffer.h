// SPDX-License-Identifier: GPL-3.0-or-later
// A reference-counted, 16-byte aligned and zero-filled float buffer, shared between the
// effects' work stages; the last release frees it. Created off the audio thread.
#pragma once

#include "dsp/core/referenced_object.h"

namespace DSP::MEMORY {

class CFloatBuffer : public CReferencedObject {
public:
    static constexpr int kAlignment = 16;

    // count <= 0 gives an empty buffer (no data, size 0).
    explicit CFloatBuffer(int count);

    // audio thread
    void clear();
    int getSize() const { return m_size; }
    float* getData() { return m_data; }
    const float* getData() const { return m_data; }

    ~CFloatBuffer() override;

private:
    float* m_data = nullptr;
    int m_size = 0;
};

} // namespace DSP::MEMORY
