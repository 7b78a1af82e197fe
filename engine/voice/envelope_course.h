// SPDX-License-Identifier: GPL-3.0-or-later
// The course an envelope takes from its trigger while nothing but time moves it, rendered once
// for all the voices of a pad: a voice whose envelope has the course's settings and is still on
// it copies its values from here instead of computing them, and they are the values it would
// have computed. Owned by the pad's voice data; the voices read it on the audio thread.
#pragma once

#include "engine/voice/adsr_module.h"

#include <vector>

class CEnvelopeCourse {
public:
    // Not on the audio thread: room for this many samples from the trigger; the course starts
    // over.
    void allocate(int frames);

    // audio thread. The next n values of env into out, and env moved on by n samples, when env
    // is on a course this one holds (or can start, at the trigger); false, with env untouched,
    // when env has to compute them itself.
    bool render(CADSRModule& env, float* out, int n);

private:
    CADSRModule m_model;
    std::vector<float> m_values;
    int m_rendered = 0;
    bool m_started = false;
};
