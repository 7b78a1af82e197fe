// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's voice handler as the modulation registration sees it: a matrix, the trance gate, the
// four envelope sources, the arpeggiator (for its speed target), the modulation pairs and the
// tables; and one pad's parameters in a property manager, made from the pad table.
#pragma once

#include "engine/modulation/pad_mod_registration.h"
#include "engine/modulation/pad_source_lfo.h"
#include "engine/modulation/pattern_arp.h"
#include "engine/modulation/pattern_arp_speed_target.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/property_manager.h"

#include <memory>
#include <vector>

namespace padtest {

class NullArpListener final : public IPatternArpeggiatorListener {
public:
    void noteOn(int32_t, float, int32_t) override {}
    void noteOff(int32_t, int32_t) override {}
    void setLegato(bool) override {}
};

// Properties of pads 0..padCount-1, numbered as the instrument numbers them.
inline void makePadProperties(Nubra::CPropertyManager& manager, int padCount) {
    for (int p = 0; p < padCount; ++p) {
        for (int j = 0; j < kPadParameterCount; ++j) {
            ParameterTableEntry entry;
            makePadParameterEntry(j, p, entry);
            manager.createProperty(entry);
        }
    }
}

class PadHostDouble final : public IPadModulationHost {
public:
    explicit PadHostDouble(int padIndex) {
        Core::createCriticalSection(&lock);
        matrix = std::make_unique<CModHandler>(padIndex, lock);
        gate = std::make_unique<CTranceGate>(&lock);
        arp = std::make_unique<CPatternArp>(&arpListener, &lock);
        // The voice handler's constructor files its LFO sources first.
        for (auto* lfo : {&lfo1, &lfo2, &lfo1Add, &lfo2Add})
            matrix->addSource(lfo, "LFO");
    }
    ~PadHostDouble() override {
        matrix->releaseAll();
        matrix.reset();
        tables.clear();
        arp.reset();
        gate.reset();
        Core::deleteCriticalSection(&lock);
    }

    void applyParameter(int32_t index, Nubra::ParameterProperty*, int32_t mask) override {
        applied.push_back({index, mask});
    }
    CModHandler& getModHandler() override { return *matrix; }
    float* getModulationPair(int32_t index) override { return pairs[static_cast<size_t>(index)].data(); }
    CTranceGate& getTranceGate() override { return *gate; }
    CModSourceEnvelope& getEnvelopeSource(PadEnvelopeSource which) override {
        return envelopes[static_cast<size_t>(which)];
    }
    IModTarget* getArpSpeedTarget() override { return arp->getSpeedTarget(); }
    PadModulationTables& getModulationTables() override { return tables; }

    LockHandle lock = nullptr;
    PadModulationTables tables;
    std::unique_ptr<CModHandler> matrix;
    std::unique_ptr<CTranceGate> gate;
    NullArpListener arpListener;
    std::unique_ptr<CPatternArp> arp;
    std::array<std::array<float, 2>, kPadParameterCount> pairs{};
    std::array<CModSourceEnvelope, kPadEnvelopeSourceCount> envelopes{
        CModSourceEnvelope{"kModEnv", "Mod. Envelope", true}, CModSourceEnvelope{"kAMPEnv", "Amp. Envelope"},
        CModSourceEnvelope{"kFLTEnv", "Filter Envelope"}, CModSourceEnvelope{"kPITCHEnv", "Pitch Envelope"}};
    CModSourceLFO lfo1{"kLFO1", "LFO% 1 ", 0};
    CModSourceLFO lfo2{"kLFO2", "LFO% 2 ", 0};
    CModSourceLFO lfo1Add{"kLFO1_ADD", "LFO-/+ 1 ", 1};
    CModSourceLFO lfo2Add{"kLFO2_ADD", "LFO-/+ 2 ", 1};
    struct Applied {
        int32_t index;
        int32_t mask;
    };
    std::vector<Applied> applied;
};

} // namespace padtest
