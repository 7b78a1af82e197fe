// SPDX-License-Identifier: GPL-3.0-or-later
// The module's class factory: its vendor information and the registered classes, each with the
// function that creates its objects. Reference counted like any host-visible object; the module
// keeps the one process-wide instance.
#pragma once

#include "platform/vst3/vst3_factory.h"

#include <atomic>
#include <vector>

namespace Steinberg {

class CPluginFactory : public IPluginFactory2 {
public:
    // Creates an object holding one reference; null when it cannot.
    using CreateFunction = FUnknown* (*)(void* context);

    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory() = default;
    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    // The class record is copied.
    bool registerClass(const PClassInfo2& info, CreateFunction create, void* context = nullptr);

    tresult queryInterface(const TUID interfaceId, void** obj) override;
    uint32 addRef() override;
    // Deletes the factory at 0 (after onLastRelease).
    uint32 release() override;

    tresult getFactoryInfo(PFactoryInfo* info) override;
    int32 countClasses() override;
    tresult getClassInfo(int32 index, PClassInfo* info) override;
    tresult createInstance(FIDString cid, FIDString interfaceId, void** obj) override;
    tresult getClassInfo2(int32 index, PClassInfo2* info) override;

protected:
    // Called once, just before the factory deletes itself.
    virtual void onLastRelease() {}

private:
    struct ClassEntry {
        PClassInfo2 info;
        CreateFunction create;
        void* context;
    };

    PFactoryInfo m_factoryInfo;
    std::vector<ClassEntry> m_classes;
    std::atomic<uint32> m_refCount{1};
};

} // namespace Steinberg
