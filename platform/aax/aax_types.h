// SPDX-License-Identifier: GPL-3.0-or-later
// Our own stand-in for the few AAX plug-in library types the AAX wrapper uses: results, type IDs,
// stem formats, the algorithm context, MIDI packets and nodes, the host transport, the chunk
// record and the host controller. No AAX host runs on Linux; the test host implements the host
// side of these interfaces.
#pragma once

#include <cstddef>
#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;

inline constexpr AAX_Result kAAXSuccess = 0;
// A requested object does not exist (no descriptor, no instance).
inline constexpr AAX_Result kAAXErrorNullObject = -20004;
// A chunk was asked for without its data at hand.
inline constexpr AAX_Result kAAXErrorChunkUnavailable = -20008;
inline constexpr AAX_Result kAAXErrorInvalidArgument = -20001;

inline constexpr uint32_t kAAXStemFormatMono = 1;
inline constexpr uint32_t kAAXStemFormatStereo = 0x10002;

// How an update of a parameter's value came about.
enum AAX_EUpdateSource : int32_t {
    kAAXUpdateSourceUnspecified = 0,
    kAAXUpdateSourceParameter = 1,
    kAAXUpdateSourceChunk = 2,
    kAAXUpdateSourceDelay = 3,
};

// MIDI node kinds of a component.
enum AAX_EMIDINodeType : int32_t {
    kAAXMIDINodeLocalInput = 0,
    kAAXMIDINodeLocalOutput = 1,
    kAAXMIDINodeGlobal = 2,
    kAAXMIDINodeTransport = 3,
};

// The view container kinds a host offers a GUI object.
enum AAX_EViewContainerType : int32_t {
    kAAXViewContainerNull = 0,
    kAAXViewContainerNSView = 1,
    kAAXViewContainerUIView = 2,
    kAAXViewContainerNativeWindow = 3,
};

constexpr AAX_CTypeID makeAAXTypeID(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// One instance's algorithm context as the host hands it to a process procedure: one pointer per
// field that the component declared, at the field's index.
struct AAX_SAlgorithmContext {
    static constexpr int kMaxFields = 16;
    void* fields[kMaxFields] = {};
};

// The native process procedure of a component: the contexts of every instance of the component.
using AAX_CProcessProc = void (*)(AAX_SAlgorithmContext* const instancesBegin[], const void* instancesEnd);

struct AAX_CMidiPacket {
    uint32_t mTimestamp = 0; // sample offset within the buffer
    uint32_t mLength = 0;
    uint8_t mData[4] = {};
    bool mIsImmediate = false;
};

struct AAX_CMidiStream {
    uint32_t mBufferSize = 0; // packets
    AAX_CMidiPacket* mBuffer = nullptr;
};

class AAX_ITransport {
public:
    virtual AAX_Result GetCurrentTempo(double* bpm) const = 0;
    virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
    virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
    virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* location) const = 0;

protected:
    ~AAX_ITransport() = default;
};

// A MIDI node of a context: its packets for this buffer and, for a transport node, the transport.
class AAX_IMIDINode {
public:
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    virtual AAX_ITransport* GetTransport() = 0;

protected:
    ~AAX_IMIDINode() = default;
};

// The chunk record exchanged with the host: a 56-byte header, then fSize data bytes. The host
// allocates header plus the size the plug-in reported.
struct AAX_SPlugInChunkHeader {
    int32_t fSize = 0;
    int32_t fVersion = 0;
    AAX_CTypeID fManufacturerID = 0;
    AAX_CTypeID fProductID = 0;
    AAX_CTypeID fPlugInID = 0;
    AAX_CTypeID fChunkID = 0;
    char fName[32] = {};
};
static_assert(sizeof(AAX_SPlugInChunkHeader) == 24 + 32);

struct AAX_SPlugInChunk {
    int32_t fSize;
    int32_t fVersion;
    AAX_CTypeID fManufacturerID;
    AAX_CTypeID fProductID;
    AAX_CTypeID fPlugInID;
    AAX_CTypeID fChunkID;
    char fName[32];
    char fData[1];
};
inline constexpr size_t kAAXChunkHeaderSize = sizeof(AAX_SPlugInChunkHeader);
static_assert(offsetof(AAX_SPlugInChunk, fData) == kAAXChunkHeaderSize);

class AAX_CEffectParameters;

// The host's side of one plug-in instance: rate, latency, names, transport, and the automation
// requests a plug-in makes (touch, release, new values) that the host answers.
class AAX_IController {
public:
    virtual AAX_Result GetSampleRate(float* rate) const = 0;
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
    // Writes at most size bytes, terminator included.
    virtual AAX_Result GetHostName(char* text, int32_t size) const = 0;
    virtual AAX_ITransport* GetTransport() = 0;
    virtual AAX_Result TouchParameter(const char* id) = 0;
    virtual AAX_Result ReleaseParameter(const char* id) = 0;
    // A plug-in-side change; the host may answer it at once with an update of the same parameter.
    virtual AAX_Result PostSetValueRequest(const char* id, double normalized) = 0;
    // The effect-parameters object of the instance (the GUI object reaches it here).
    virtual AAX_CEffectParameters* GetEffectParameters() = 0;

protected:
    ~AAX_IController() = default;
};
