// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vst3/plugin_factory.h"

#include <cstring>

namespace Steinberg {

// Keeps a list of class records with their create functions and builds objects from it on the
// host's request. registerClass appends to the list, and the position there is the index the class
// queries take, while createInstance searches by class ID instead. The factory starts with one
// reference and deletes itself when the last is released.
CPluginFactory::CPluginFactory(const PFactoryInfo& info) : m_factoryInfo(info) {}

// Duplicate IDs are not refused; createInstance uses the entry registered first.
bool CPluginFactory::registerClass(const PClassInfo2& info, CreateFunction create, void* context) {
    if (create == nullptr) {
        return false;
    }
    m_classes.push_back({info, create, context});
    return true;
}

tresult CPluginFactory::queryInterface(const TUID interfaceId, void** obj) {
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    if (FUnknown::iid.matches(interfaceId) || IPluginFactory::iid.matches(interfaceId) ||
        IPluginFactory2::iid.matches(interfaceId)) {
        // The reference handed out belongs to the caller, who must release it.
        addRef();
        *obj = static_cast<IPluginFactory2*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 CPluginFactory::addRef() {
    return ++m_refCount;
}

uint32 CPluginFactory::release() {
    // The result is kept in a local because the member is gone after the delete. The decrement is
    // atomic, so a single caller sees 0.
    const uint32 count = --m_refCount;
    if (count == 0) {
        onLastRelease();
        delete this;
    }
    return count;
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
    if (info == nullptr) {
        return kInvalidArgument;
    }
    *info = m_factoryInfo;
    return kResultOk;
}

int32 CPluginFactory::countClasses() {
    return static_cast<int32>(m_classes.size());
}

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
    if (info == nullptr) {
        return kInvalidArgument;
    }
    if (index < 0 || index >= countClasses()) {
        return kInvalidArgument;
    }
    const PClassInfo2& source = m_classes[static_cast<size_t>(index)].info;
    // The older record is a subset of the stored one, so its fields are copied one by one.
    std::memcpy(info->cid, source.cid, sizeof(info->cid));
    info->cardinality = source.cardinality;
    std::memcpy(info->category, source.category, sizeof(info->category));
    std::memcpy(info->name, source.name, sizeof(info->name));
    return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (info == nullptr) {
        return kInvalidArgument;
    }
    if (index < 0 || index >= countClasses()) {
        return kInvalidArgument;
    }
    *info = m_classes[static_cast<size_t>(index)].info;
    return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString interfaceId, void** obj) {
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    *obj = nullptr;
    if (cid == nullptr || interfaceId == nullptr) {
        return kInvalidArgument;
    }
    for (const ClassEntry& entry : m_classes) {
        // The ID is compared as raw bytes over its full size, not as text, so a zero byte inside
        // does not end it.
        if (std::memcmp(entry.info.cid, cid, sizeof(entry.info.cid)) != 0) {
            continue;
        }
        FUnknown* object = entry.create(entry.context);
        if (object == nullptr) {
            return kOutOfMemory;
        }
        // The new object holds one reference and a successful query adds a second, so the release
        // below leaves the caller's one: 1, 2, 1. If the query fails, the same release goes from 1
        // to 0 and frees the object.
        const tresult result = object->queryInterface(interfaceId, obj);
        object->release();
        if (result != kResultOk) {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    return kNoInterface;
}

} // namespace Steinberg
