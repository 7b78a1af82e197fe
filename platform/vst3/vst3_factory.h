// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in factory interfaces and the records they fill: the factory's vendor information and
// one class description per plug-in class. Natural alignment, no packing, as on every Linux host.
#pragma once

#include "platform/vst3/vst3_funknown.h"

#include <cstddef>

namespace Steinberg {

// Fixes the binary layout through which a host counts the plug-in classes, reads a record for an
// index and creates an object by class and interface ID. The records hold only fixed char arrays
// and 32-bit integers, so a separately built host finds the fields by offset. The assertions below
// stop the build when a checked field or size moves.
struct PFactoryInfo {
    enum FactoryFlags : int32 {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,
    };

    char vendor[64];
    char url[256];
    char email[128];
    int32 flags;
};

struct PClassInfo {
    static constexpr int32 kManyInstances = 0x7FFFFFFF;

    char cid[16];
    int32 cardinality;
    char category[32];
    char name[64];
};

// Starts with the same fields in the same order as PClassInfo: 16 + 4 + 32 + 64 = 116 bytes, which
// is where classFlags begins.
struct PClassInfo2 {
    char cid[16];
    int32 cardinality;
    char category[32];
    char name[64];
    uint32 classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

static_assert(sizeof(PFactoryInfo) == 452 && offsetof(PFactoryInfo, flags) == 448);
static_assert(sizeof(PClassInfo) == 116 && offsetof(PClassInfo, name) == 52);
static_assert(sizeof(PClassInfo2) == 440 && offsetof(PClassInfo2, classFlags) == 116);
static_assert(offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248);
static_assert(offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);

// The declaration order is the order of the table a host calls through, so a new method belongs in
// a derived interface, as in IPluginFactory2.
class IPluginFactory : public FUnknown {
public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
    virtual tresult createInstance(FIDString cid, FIDString interfaceId, void** obj) = 0;

    static constexpr InterfaceId iid = makeInterfaceId(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
};

class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;

    static constexpr InterfaceId iid = makeInterfaceId(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
};

inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";

} // namespace Steinberg
