// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/nubra_vst3_factory.h"

#include "framework/nubra/four_char_code.h"
#include "framework/nubra/instance_factory.h"
#include "platform/vst3/vst3_strings.h"
#include "wrappers/vst3/nubra_vst3.h"

#include <array>
#include <memory>
#include <mutex>
#include <utility>

#ifndef CORVANE_VENDOR_URL
// Builds the module's single plug-in factory and fills it with one class per descriptor. The first
// getPluginFactory call makes the factory info, walks the descriptor list and pairs each entry
// with a creation callback compiled for that entry's position. Later calls share the object
// through g_factory, which the lock guards and onLastRelease clears.
#define CORVANE_VENDOR_URL ""
#endif
#ifndef CORVANE_VENDOR_EMAIL
#define CORVANE_VENDOR_EMAIL ""
#endif

using namespace Steinberg;

namespace Nubra::VST3 {

namespace {

constexpr const char* kFactoryVendor = "Tamsdorff Audio / Dunmarrow";
constexpr const char* kSubCategoryInstrument = "Instrument";
constexpr const char* kSubCategoryEffect = "Fx|Dunmarrow";
constexpr const char* kSdkVersion = "VST 3.1.0";
constexpr int32_t kClassIdWords[3] = {makeFourCharCode("tAud"), makeFourCharCode("DNMW"), makeFourCharCode("RPRW")};

// The position is a template argument, so each class gets its own plain function pointer and the
// context stays unused.
template <int32_t Position> FUnknown* createAtPosition(void*) {
    // Nothing may escape into the host: a failed construction frees what it built and the host
    // sees no object.
    try {
        return static_cast<Vst::IAudioProcessor*>(new Nubra_VST3(Position));
    } catch (...) {
        return nullptr;
    }
}

template <int32_t... Positions>
constexpr std::array<CPluginFactory::CreateFunction, sizeof...(Positions)>
makeCreators(std::integer_sequence<int32_t, Positions...>) {
    return {&createAtPosition<Positions>...};
}

// Entry i is &createAtPosition<i>, for i from 0 to kMaxClasses - 1; the table grows with that
// constant.
constexpr auto kCreators = makeCreators(std::make_integer_sequence<int32_t, kMaxClasses>{});

// The one factory; cleared when the host releases its last reference.
class CNubraPluginFactory : public CPluginFactory {
public:
    using CPluginFactory::CPluginFactory;

protected:
    void onLastRelease() override;
};

std::mutex g_factoryLock;
CNubraPluginFactory* g_factory = nullptr;

void CNubraPluginFactory::onLastRelease() {
    const std::lock_guard<std::mutex> guard(g_factoryLock);
    // A pointer to a different factory is left in place.
    if (g_factory == this) {
        g_factory = nullptr;
    }
}

} // namespace

void fillFactoryInfo(PFactoryInfo& info) {
    copyText(info.vendor, kFactoryVendor);
    copyText(info.url, CORVANE_VENDOR_URL);
    copyText(info.email, CORVANE_VENDOR_EMAIL);
    info.flags = PFactoryInfo::kUnicode;
}

// Hosts find a plug-in again by this ID, so the byte order must not change. The two loops run in
// opposite directions: a word 0x01020304 is stored as 04 03 02 01, the plug-in ID 0x01020304 as 01
// 02 03 04.
void makeClassId(int32_t pluginId, char cid[16]) {
    for (int w = 0; w < 3; ++w) {
        const auto word = static_cast<uint32_t>(kClassIdWords[w]);
        for (int b = 0; b < 4; ++b) {
            cid[w * 4 + b] = static_cast<char>((word >> (8 * b)) & 0xFF);
        }
    }
    const auto id = static_cast<uint32_t>(pluginId);
    for (int b = 0; b < 4; ++b) {
        cid[12 + b] = static_cast<char>((id >> (24 - 8 * b)) & 0xFF);
    }
}

void fillClassInfo(const PluginDescriptor& descriptor, PClassInfo2& info) {
    makeClassId(descriptor.pluginId, info.cid);
    info.cardinality = PClassInfo::kManyInstances;
    copyText(info.category, kVstAudioEffectClass);
    copyText(info.name, descriptor.name);
    info.classFlags = 0;
    copyText(info.subCategories,
             descriptor.kind == kPluginKindInstrument ? kSubCategoryInstrument : kSubCategoryEffect);
    copyText(info.vendor, descriptor.vendor);
    copyText(info.version, descriptor.versionText);
    copyText(info.sdkVersion, kSdkVersion);
}

int32_t registerPluginClasses(CPluginFactory& factory, const CPluginList& descriptors) {
    int32_t registered = 0;
    for (int32_t i = 0; i < descriptors.count() && i < kMaxClasses; ++i) {
        const PluginDescriptor* descriptor = descriptors.get(i);
        if (descriptor == nullptr) {
            continue;
        }
        PClassInfo2 info{};
        fillClassInfo(*descriptor, info);
        // Indexed by list position, not by the registered count: if entry 1 is null, entry 2 still
        // gets createAtPosition<2>.
        if (factory.registerClass(info, kCreators[static_cast<size_t>(i)], nullptr)) {
            ++registered;
        }
    }
    return registered;
}

// The lock is held throughout the build and is not recursive, so nothing called from here may call
// getPluginFactory again.
IPluginFactory* getPluginFactory() {
    const std::lock_guard<std::mutex> guard(g_factoryLock);
    if (g_factory != nullptr) {
        g_factory->addRef();
        return g_factory;
    }
    PFactoryInfo info{};
    fillFactoryInfo(info);
    // Declared outside the try so the handler can delete a partly filled factory; it is still null
    // if the constructor threw.
    CNubraPluginFactory* factory = nullptr;
    try {
        factory = new CNubraPluginFactory(info);
        const std::unique_ptr<CPluginList> descriptors(getNubraPluginListPTR());
        // Without a list the factory is still made and kept, with no classes.
        if (descriptors != nullptr) {
            registerPluginClasses(*factory, *descriptors);
        }
    } catch (...) {
        // No factory now; a later call tries again.
        delete factory;
        return nullptr;
    }
    // Published only once registration is over. The pointer holds no reference of its own; the
    // first one belongs to the caller.
    g_factory = factory;
    return g_factory;
}

} // namespace Nubra::VST3

FUnknown* createNubraVST3Instance(void* context) {
    return Nubra::VST3::createAtPosition<0>(context);
}
