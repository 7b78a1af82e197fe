// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sibling/tambra_wrapper.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"

#include <cstring>
#include <string>

// Hosts one sibling instance and turns its sampler interface into lists, renders and wrapped
// parameters. The container base is constructed first, so the library is already loaded when the
// interface is asked for; without one, the parameter lists stay empty and the operations on the
// sibling do nothing or answer null, false or 0. Content lists are created on the first refresh
// and then refilled, and the name getters copy from that cache. Whatever the sibling hands out
// returns through its own free operations, and the destructor gives back the lists and wrappers
// before the base unloads the library.
CTambraWrapper::CTambraWrapper(const char* libraryPath, Nubra::NubraCallback* parent)
    : CNubraContainer(kContainerName, libraryPath, parent, 0), m_sampler(getSamplerInterface()) {
    if (m_sampler == nullptr) {
        return;
    }
    m_fixed.reserve(kFixedControlCount);
    for (const char* id : kFixedControlIds) {
        // A wrapper is made even when the sibling knows no such id, so the positions hold: index 3
        // is MOD_KNOB2 whether or not the ones before it were found.
        m_fixed.push_back(new WrappedTambraParameter(m_sampler->getParameterById(id)));
    }
    const int32_t count = m_sampler->getNumParameters();
    // A negative count must not reach reserve, where the cast to size_t would make it enormous.
    if (count > 0) {
        m_hosted.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            m_hosted.push_back(new WrappedTambraParameter(m_sampler->getParameter(i)));
        }
    }
    m_extra = new WrappedTambraParameter(m_sampler->getExtraParameter());
}

CTambraWrapper::~CTambraWrapper() {
    if (m_sampler != nullptr) {
        if (m_presetList != nullptr) {
            m_sampler->freeList(m_presetList);
        }
        if (m_sampleList != nullptr) {
            m_sampler->freeList(m_sampleList);
        }
    }
    m_presetList = nullptr;
    m_sampleList = nullptr;
    // The wrappers go while the instance still exists, because each one takes its relay out of a
    // hosted parameter as it is deleted.
    for (WrappedTambraParameter* parameter : m_fixed) {
        delete parameter;
    }
    for (WrappedTambraParameter* parameter : m_hosted) {
        delete parameter;
    }
    delete m_extra;
    // The container part closes the interface, deletes the instance and unloads the library.
}

WrappedTambraParameter* CTambraWrapper::getFixedControl(int32_t index) const {
    // The bound is the list's real size, not kFixedControlCount, since the list is empty without a
    // sampler interface.
    if (index < 0 || index >= static_cast<int32_t>(m_fixed.size())) {
        return nullptr;
    }
    return m_fixed[static_cast<size_t>(index)];
}

WrappedTambraParameter* CTambraWrapper::getParameter(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_hosted.size())) {
        return nullptr;
    }
    return m_hosted[static_cast<size_t>(index)];
}

WrappedTambraParameter* CTambraWrapper::findParameter(int32_t fourCharCode) const {
    for (WrappedTambraParameter* parameter : m_hosted) {
        // A wrapper without a hosted parameter never had its code filled in from the sibling, so
        // it must not match by chance.
        if (parameter->getHosted() != nullptr && parameter->fourCharCode == fourCharCode) {
            return parameter;
        }
    }
    return nullptr;
}

void CTambraWrapper::refreshContentLists() {
    if (m_sampler == nullptr) {
        return;
    }
    // Each list is created once and kept for later refreshes; if creation fails, the pointer stays
    // null and the next refresh tries again.
    if (m_sampleList == nullptr) {
        m_sampleList = m_sampler->createList();
    }
    if (m_presetList == nullptr) {
        m_presetList = m_sampler->createList();
    }
    if (m_sampleList != nullptr) {
        m_sampler->fillSampleNames(m_sampleList);
    }
    if (m_presetList != nullptr) {
        m_sampler->fillPresetNames(m_presetList);
    }
}

void CTambraWrapper::getSampleNames(std::vector<std::string>& names) const {
    if (m_sampleList != nullptr && &names != m_sampleList) {
        names = *m_sampleList;
    }
}

void CTambraWrapper::getPresetNames(std::vector<std::string>& names) const {
    if (m_presetList != nullptr && &names != m_presetList) {
        names = *m_presetList;
    }
}

bool CTambraWrapper::renderSample(const char* path, void** data, int32_t* size) {
    if (m_sampler == nullptr || path == nullptr || data == nullptr || size == nullptr) {
        return false;
    }
    return m_sampler->renderSample(path, data, size);
}

void CTambraWrapper::freeRenderedSample(void* data) {
    if (m_sampler != nullptr && data != nullptr) {
        m_sampler->freeSample(data);
    }
}

bool CTambraWrapper::renderPreset(const char* path, TambraRender** render) {
    if (m_sampler == nullptr || path == nullptr || render == nullptr) {
        return false;
    }
    *render = nullptr;
    m_sampler->renderPreset(path, render);
    // The sibling's operation returns nothing, so success is read from the pointer, which was
    // cleared before the call.
    return *render != nullptr;
}

void CTambraWrapper::freeRenderedPreset(TambraRender* render) {
    if (m_sampler != nullptr && render != nullptr) {
        m_sampler->freeRender(render);
    }
}

ISample* CTambraWrapper::freezeToSample() {
    if (m_sampler == nullptr) {
        return nullptr;
    }
    TambraRender* render = nullptr;
    m_sampler->renderFrozen(&render);
    if (render == nullptr) {
        return nullptr;
    }
    // A render that claims more frames than a channel can hold, or lacks a channel, gives no
    // sample rather than a copy out of bounds.
    float** data = nullptr;
    // Zero frames pass and copy nothing. Both channels are required whatever the render's channel
    // count says, because both are copied below.
    if (render->frames >= 0 && render->frames <= kMaxChannelFrames && render->left != nullptr &&
        render->right != nullptr) {
        data = allocateChannelData(render->frames, false);
    }
    if (data == nullptr) {
        // The render is the sibling's even when it cannot be used, so this exit gives it back too.
        m_sampler->freeRender(render);
        return nullptr;
    }
    // Bytes for one channel: 44100 frames of 4-byte floats make 176400.
    const size_t bytes = static_cast<size_t>(render->frames) * sizeof(float);
    std::memcpy(data[0], render->left, bytes);
    std::memcpy(data[1], render->right, bytes);
    auto* sample = new CWavSample(nullptr);
    sample->setBits(static_cast<int8_t>(render->bits));
    sample->setChannels(render->channels);
    sample->setFrameCount(render->frames);
    sample->setSampleRate(render->sampleRate);
    sample->setPath(kFrozenPath);
    sample->setData(data);
    sample->setExpId(kDefaultExpId);
    // Freed only now, as the copies and the format fields above are read from it.
    m_sampler->freeRender(render);
    return sample;
}

int32_t CTambraWrapper::loadPreset(const char* presetName, bool frozen) {
    if (m_sampler == nullptr) {
        return 0;
    }
    // The prefix is put before the name, so "Kit" is sent as "#TAMBRA#Kit"; a null name sends the
    // prefix alone.
    const std::string text = std::string(kPresetPrefix) + (presetName != nullptr ? presetName : "");
    const int32_t result = m_sampler->loadPreset(text.c_str());
    // The notice follows the load and is sent whatever the load returned.
    if (frozen) {
        m_sampler->notifyFrozenPresetLoad();
    }
    return result;
}
