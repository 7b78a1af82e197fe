// SPDX-License-Identifier: GPL-3.0-or-later
// The "no sample" placeholder: one process-wide instance stands in every layer that holds no
// sample, so its users never test for a missing sample object. It lives for the whole process.
#pragma once

#include "content/samples/sample.h"

class CEmptySample : public ISample {
public:
    CEmptySample();
    ~CEmptySample() override = default;

    // Counted like any sample, but the shared instance is never deleted by a release.
    int32_t release() override;
    // Nothing to read: succeeds and changes nothing.
    bool readFromStream(IDataStream* stream) override;

private:
    float m_zeros[2] = {0.0f, 0.0f};
    float* m_channels[2] = {m_zeros, m_zeros};
};

extern CEmptySample g_emptySample;
