// SPDX-License-Identifier: GPL-3.0-or-later
// The root interfaces every VST3 object answers: reference counting and interface queries, and
// the initialise/terminate pair of plug-in objects. Pure virtual and without destructors, so the
// tables match what hosts call.
#pragma once

#include "platform/vst3/vst3_types.h"

namespace Steinberg {

class FUnknown {
public:
    virtual tresult queryInterface(const TUID interfaceId, void** obj) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;

    static constexpr InterfaceId iid = makeInterfaceId(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};

class IPluginBase : public FUnknown {
public:
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;

    static constexpr InterfaceId iid = makeInterfaceId(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
};

// A host-made byte stream (state load and save).
class IBStream : public FUnknown {
public:
    enum SeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult tell(int64* pos) = 0;

    static constexpr InterfaceId iid = makeInterfaceId(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
};

// Queries an interface of a host object; null when it has none. The caller releases it.
template <class Interface> Interface* queryHostInterface(FUnknown* object) {
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid.data(), &result) != kResultOk) {
        return nullptr;
    }
    return static_cast<Interface*>(result);
}

} // namespace Steinberg
