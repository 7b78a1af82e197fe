// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in "Init Saw" sample that stands in for the default sample: "presets/DefaultSaw.wav"
// from the program's packed resources, read as a WAV sample. The instrument passes the packed
// resource bytes (the built-in pack); the caller owns the sample it gets.
#pragma once

#include <cstddef>
#include <cstdint>

class ISample;

namespace InitSaw {
inline constexpr const char* kResourceName = "presets/DefaultSaw.wav";
inline constexpr const char* kPath = "Init Saw";
} // namespace InitSaw

// Reads the saw (path "Init Saw", content identifier 127834) from a pack or container of its own
// over the bytes, leaving the library-wide resources as they are. Null when the resource is absent or not a
// readable WAV. User-interface or state thread: it allocates and must not run under the audio lock.
ISample* createInitSawSample(const void* resourceBytes, size_t size);
