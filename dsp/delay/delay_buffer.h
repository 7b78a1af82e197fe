// SPDX-License-Identifier: GPL-3.0-or-later
// A bare float ring buffer used as a delay line by the chorus, the reverb cores and the
// multimode delay; its owner reads and writes it and keeps the position itself. Two guard
// floats follow the n ring slots, for readers that interpolate one slot past the end.
#pragma once

#include <memory>

class CDelayBuffer {
public:
    // Allocates and zeroes n + 2 floats (a negative n is taken as 0).
    explicit CDelayBuffer(int n);

    // audio thread: zeroes the floats and returns the position to the start.
    void clear();

    float* data() { return m_data.get(); }
    const float* data() const { return m_data.get(); }
    int size() const { return m_size; }
    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }

private:
    std::unique_ptr<float[]> m_data;
    int m_size;
    int m_position = 0;
};
