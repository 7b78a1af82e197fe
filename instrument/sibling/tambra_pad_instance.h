// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's own instance of the sibling drum instrument, as its voice handler's sibling mode plays
// it: the bridge over the library the sibling's installer registered. The factory is what every
// pad of the instrument is given; it makes nothing while the sibling is not installed, so such a
// pad switches, stores and restores the mode and renders silence.
#pragma once

#include "engine/voice/tambra_instance.h"
#include "instrument/sibling/tambra_wrapper.h"

#include <memory>

namespace Nubra {
class NubraCallback;
}

class CTambraPadInstance final : public ITambraInstance {
public:
    // The bridge holds a loaded instance.
    explicit CTambraPadInstance(std::unique_ptr<CTambraWrapper> bridge);

    // The bridge itself, for the editor's views of the pad (fixed controls, presets, window).
    CTambraWrapper& getBridge() { return *m_bridge; }

    void setSampleRate(float rate) override { m_bridge->setSampleRate(rate); }
    void setBlockSize(int32_t frames) override { m_bridge->setBlockSize(frames); }
    int32_t getNumParameters() override { return m_bridge->getNumParameters(); }
    Nubra::ParameterProperty* findParameter(int32_t id) override { return m_bridge->findParameter(id); }
    ISample* freezeToSample() override { return m_bridge->freezeToSample(); }
    void getState(std::vector<uint8_t>& data) override;
    void setState(const void* data, int32_t size) override { m_bridge->setState(data, size); }
    // audio thread (audio lock held)
    void reset() override { m_bridge->reset(); }
    void midiEvent(const MidiEventRecord& event) override { m_bridge->midiEvent(event); }
    void process(ProcessData& data) override { m_bridge->process(data); }

private:
    std::unique_ptr<CTambraWrapper> m_bridge;
};

// Makes a pad's instance over the sibling library found now (loading it: never under the audio
// lock), the host's callback as its parent; null while the sibling is not installed or its
// library makes no instance.
TambraInstanceFactory makeTambraPadInstanceFactory(Nubra::NubraCallback* hostCallback);
