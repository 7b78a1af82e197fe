// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of every AAX component's algorithm context, by index: what the descriptions declare
// and the process procedures read.
#pragma once

#include <cstdint>

enum NubraAAXField : int32_t {
    kFieldBypassPort = 0,   // data-in port: packets of the master bypass parameter
    kFieldAudioIn = 1,      // float* const*: input channels
    kFieldAudioOut = 2,     // float* const*: main stem channels, then those of the aux stems
    kFieldSideChain = 3,    // int32_t*: side-chain channel index (or 4 bytes of private data)
    kFieldBufferLength = 4, // int32_t*: samples in this call
    kFieldSampleRate = 5,   // float*
    kFieldMidiIn = 6,       // AAX_IMIDINode* (or 4 bytes of private data)
    kFieldTransport = 7,    // AAX_IMIDINode* of the transport
    kFieldWrapper = 8,      // Nubra_AAX_Wrapper**: private data filled by ResetFieldData
    kFieldCount = 9,
};

inline constexpr uint32_t kBypassPacketSize = 4;
inline constexpr int32_t kBypassPortType = 1;
inline constexpr uint32_t kPlaceholderFieldBytes = 4;
inline constexpr uint32_t kWrapperFieldBytes = 8;
inline constexpr uint32_t kMidiChannelMaskAll = 0xFFFF;
