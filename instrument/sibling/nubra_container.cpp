// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sibling/nubra_container.h"

CNubraContainer::CNubraContainer(const char* /*name*/, const char* path, Nubra::NubraCallback* parent, int32_t pluginId)
    : CDynlibWrapper(path, false), m_parent(parent) {
    m_createInstance = reinterpret_cast<CreateInstanceFunction>(getProcAddress(kCreateInstanceName));
    m_pluginList = reinterpret_cast<PluginListFunction>(getProcAddress(kPluginListName));
    m_samplerInterfaceEntry = reinterpret_cast<SamplerInterfaceFunction>(getProcAddress(kSamplerInterfaceName));
    if (m_createInstance != nullptr) {
        m_instance = m_createInstance(this, pluginId);
    }
    if (m_samplerInterfaceEntry != nullptr) {
        m_samplerInterface = m_samplerInterfaceEntry(m_instance);
    }
    if (m_pluginList != nullptr) {
        // Reading the list proves the library speaks the framework's descriptor layout; the copy
        // itself is not needed. A sibling's list is its caller's to delete, as our own is.
        CPluginList* list = m_pluginList();
        if (list != nullptr) {
            CPluginList copy;
            copy.assign(*list);
            copy.clear();
            delete list;
        }
    }
}

CNubraContainer::~CNubraContainer() {
    if (m_samplerInterface != nullptr) {
        m_samplerInterface->close();
        m_samplerInterface = nullptr;
    }
    delete m_instance;
    m_instance = nullptr;
    // The library itself goes in ~CDynlibWrapper, after the instance.
}

void CNubraContainer::setSampleRate(float sampleRate) {
    if (m_instance != nullptr) {
        m_instance->setSampleRate(sampleRate);
    }
}

void CNubraContainer::setBlockSize(int32_t frames) {
    if (m_instance != nullptr) {
        m_instance->setBlockSize(frames);
    }
}

// audio thread
void CNubraContainer::process(ProcessData& data) {
    if (m_instance != nullptr) {
        m_instance->process(data);
        return;
    }
    data.inputs[0].copyTo(data.outputs[0], data.frameCount);
}

// audio thread
void CNubraContainer::midiEvent(const MidiEventRecord& event) {
    if (m_instance != nullptr) {
        m_instance->midiEvent(event);
    }
}

void CNubraContainer::getState(const void** data, int32_t* size) {
    if (m_instance != nullptr && data != nullptr && size != nullptr) {
        *size = m_instance->getState(data);
    }
}

void CNubraContainer::setState(const void* data, int32_t size) {
    if (m_instance != nullptr) {
        m_instance->setState(data, size);
    }
}

void CNubraContainer::reset() {
    if (m_instance != nullptr) {
        m_instance->reset();
    }
}

void CNubraContainer::setBypass(bool bypass) {
    if (m_instance != nullptr) {
        m_instance->setBypass(bypass);
    }
}

bool CNubraContainer::getHostVendorString(char* /*text*/) {
    return false;
}

bool CNubraContainer::getHostProductString(char* /*text*/) {
    return false;
}

int32_t CNubraContainer::beginEdit(int32_t /*hostIndex*/) {
    return 0;
}

int32_t CNubraContainer::endEdit(int32_t /*hostIndex*/) {
    return 0;
}

void CNubraContainer::performEdit(int32_t /*hostIndex*/, float /*normalized*/) {}

float CNubraContainer::getTempo() {
    return m_parent != nullptr ? m_parent->getTempo() : kStandaloneTempo;
}
