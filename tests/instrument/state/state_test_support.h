// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's parameters made as the instrument makes them, without pads or an editor, for
// the state and editor-data suites.
#pragma once

#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/property_manager.h"
#include "instrument/sampler/instrument_parameters.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace StateTests {

class CountingListener : public Nubra::ParameterChangeListener {
public:
    void parameterChanged(Nubra::ParameterProperty* property) override { changed.push_back(property); }
    std::vector<Nubra::ParameterProperty*> changed;
};

struct Parameters {
    Nubra::CPropertyManager manager;
    CountingListener instrument;
    std::unique_ptr<CInstrumentParameters> parameters;

    explicit Parameters(int32_t pads = 16) : parameters(std::make_unique<CInstrumentParameters>(manager, pads)) {
        parameters->create(&instrument, nullptr);
    }
    Nubra::ParameterProperty* at(int32_t pad, int32_t row) const { return parameters->getPadParameter(pad, row); }
    // A value of the row's range that differs from its default and from every other pad's.
    static float distinctValue(const Nubra::ParameterProperty& property, int32_t pad, int32_t row) {
        const float low = property.getMin() < property.getMax() ? property.getMin() : property.getMax();
        const float high = property.getMin() < property.getMax() ? property.getMax() : property.getMin();
        const float fraction = 0.05f + 0.9f * static_cast<float>((pad * 37 + row * 11) % 97) / 97.0f;
        return low + (high - low) * fraction;
    }
};

} // namespace StateTests
