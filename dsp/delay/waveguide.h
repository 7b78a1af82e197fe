// SPDX-License-Identifier: GPL-3.0-or-later
// The flanger's delay line: 44,100 samples, whatever the sample rate, read behind the write
// position with four-point cubic interpolation at fractional delays of 1 to 22,050 samples.
#pragma once

#include <memory>

namespace DSP::DELAY {

// audio thread: read, write and clear allocate nothing.
class cwaveguide {
public:
    static constexpr int kLength = 44100;
    static constexpr int kGuard = 100;
    static constexpr float kShortestDelay = 1.0f;
    static constexpr float kLongestDelay = 22050.0f;

    cwaveguide();
    virtual ~cwaveguide();
    cwaveguide(const cwaveguide&) = delete;
    cwaveguide& operator=(const cwaveguide&) = delete;

    // The value delay samples behind the write position (the delay taken into [1, 22050]).
    float read(float delay) const;
    // Stores the value at the write position and advances it.
    void write(float value) {
        m_line[m_position] = value;
        m_position = m_position + 1 == kLength ? 0 : m_position + 1;
    }
    // Zeroes the storage, guard zones included, and returns to position 0.
    void clear();
    int position() const { return m_position; }

private:
    float at(int j) const { return m_line[j < 0 ? j + kLength : (j >= kLength ? j - kLength : j)]; }

    std::unique_ptr<float[]> m_storage;
    float* m_line;
    int m_position = 0;
};

} // namespace DSP::DELAY
