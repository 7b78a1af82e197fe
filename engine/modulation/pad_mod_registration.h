// SPDX-License-Identifier: GPL-3.0-or-later
// Gives a pad's matrix everything it can connect: a target per modulatable pad parameter, the
// arpeggiator-speed target, the slot-amount targets and every pad source, each in its menu group.
// The ids given here key stored matrix rows, so they are part of the stored format.
#pragma once

#include "engine/modulation/mod_handler.h"
#include "engine/modulation/pad_mod_targets.h"
#include "engine/modulation/pad_source_envelope.h"
#include "engine/modulation/pad_source_events.h"
#include "engine/modulation/pad_source_parameters.h"
#include "engine/modulation/trance_gate.h"
#include "engine/parameters/pad_parameter_table.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Nubra {
class CPropertyManager;
}

// The tables registration fills for the voice handler, which feeds the sources and reaches the
// targets through them. It owns what they point at (except the four envelope sources and the
// pad parameters) and deletes it with itself, whatever the matrix's reference counts.
struct PadModulationTables {
    static constexpr int kControllerSourceCount = 133;
    static constexpr int kPitchBendEntry = 127;
    static constexpr int kVelocityEntry = 128;
    static constexpr int kRandomOneShotEntry = 131;
    static constexpr int kAlternatingEntry = 132;
    static constexpr int kIncrementalCount = 7;
    static constexpr int kGuiModifierCount = 3;

    PadModulationTables() = default;
    ~PadModulationTables() { clear(); }
    PadModulationTables(const PadModulationTables&) = delete;
    PadModulationTables& operator=(const PadModulationTables&) = delete;
    // Deletes every target of the parameter table and every source of the source list. The
    // matrix must have let go of them first (CModHandler::releaseAll).
    void clear();

    // Entry j: the target of pad parameter j; null for a parameter that is not automatable.
    std::array<CVoiceHandlerModTarget*, kPadParameterCount> parameterTargets{};
    // 0..127 the controller of that number (127 pitch bend), 128 velocity, 131 random one-shot,
    // 132 alternating one-shot; the rest null.
    std::array<IModSource*, kControllerSourceCount> controllerSources{};
    std::array<CModIncremtalX*, kIncrementalCount> incrementalSources{};
    CModSourceKeyTrack* keyTrack = nullptr;
    std::array<CModSourceSmoothPP*, kGuiModifierCount> guiModifierSources{};
    std::vector<CModSourcePP*> automationSources;
    std::array<Nubra::ParameterProperty*, kPadParameterCount> padParameters{};
    // Everything registration made, except the envelope sources.
    std::vector<IModSource*> sourceList;

    // Typed views of the controller-table entries the voice handler writes.
    CModSourceMidiCC* pitchBend = nullptr;
    CModSourceMidiVelocity* velocity = nullptr;
    CRandomValueOneShot* randomOneShot = nullptr;
    CAlternatingOneShot* alternating = nullptr;
};

// The pad's envelope sources, in registration order.
enum class PadEnvelopeSource : int32_t { kModulation = 0, kAmplitude = 1, kFilter = 2, kPitch = 3 };
inline constexpr int32_t kPadEnvelopeSourceCount = 4;

// What registration needs of a pad's voice handler, which implements it.
class IPadModulationHost : public IPadParameterDispatch {
public:
    virtual CModHandler& getModHandler() = 0;
    // The two floats (channel 0, channel 1) of pad parameter index.
    virtual float* getModulationPair(int32_t index) = 0;
    virtual CTranceGate& getTranceGate() = 0;
    virtual CModSourceEnvelope& getEnvelopeSource(PadEnvelopeSource which) = 0;
    // The speed target of the pad's arpeggiator.
    virtual IModTarget* getArpSpeedTarget() = 0;
    virtual PadModulationTables& getModulationTables() = 0;
};

// The menu group of pad parameter j's target; the hidden group (CModGroupList::kHiddenGroupName)
// for a row no group holds.
const char* padParameterTargetGroup(int32_t row);
// Rows that are automatable but sources only, kept out of the matrix's targets: the GUI modifiers.
bool isPadSourceOnlyRow(int32_t row);

// Interface thread, once per pad, before any matrix state is loaded. padIndex is 0-based;
// automation points at count consecutive properties (null with count 0). Returns host.
IPadModulationHost* registerPadModulation(IPadModulationHost* host, Nubra::CPropertyManager* properties,
                                          int32_t padIndex, Nubra::ParameterProperty* automation, int32_t count);
