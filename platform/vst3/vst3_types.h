// SPDX-License-Identifier: GPL-3.0-or-later
// The basic types, result codes and interface identifiers of the VST3 binary interface on Linux,
// declared from its published facts. Identifiers are four 32-bit words stored most significant
// byte first, which is the non-COM layout every Linux host compares against.
#pragma once

#include <cstdint>
#include <cstring>

namespace Steinberg {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using tresult = int32_t;
using TBool = uint8_t;
using char16 = char16_t;
using TChar = char16_t;
using TUID = char[16];
using FIDString = const char*;

// Result codes of the non-COM build.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

// An interface or class identifier as the 16 bytes a host compares.
struct InterfaceId {
    char bytes[16];

    bool matches(const char* other) const { return other != nullptr && std::memcmp(bytes, other, 16) == 0; }
    const char* data() const { return bytes; }
};

constexpr InterfaceId makeInterfaceId(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4) {
    InterfaceId id{};
    const uint32_t words[4] = {w1, w2, w3, w4};
    for (int w = 0; w < 4; ++w) {
        for (int b = 0; b < 4; ++b) {
            id.bytes[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
        }
    }
    return id;
}

namespace Vst {

using TChar = char16_t;
using ParamID = uint32_t;
using ParamValue = double;
using SampleRate = double;
using TQuarterNotes = double;
using TSamples = int64_t;
using Sample32 = float;
using Sample64 = double;
using MediaType = int32_t;
using BusDirection = int32_t;
using BusType = int32_t;
using IoMode = int32_t;
using UnitID = int32_t;
using ProgramListID = int32_t;
using KnobMode = int32_t;
using CtrlNumber = int16_t;
using SpeakerArrangement = uint64_t;
using String128 = TChar[128];

} // namespace Vst
} // namespace Steinberg
