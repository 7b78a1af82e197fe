// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pad_mod_registration.h"

#include "engine/modulation/pad_source_trance_gate.h"
#include "framework/nubra/property_manager.h"

namespace {

constexpr const char* kArpTranceGateGroup = "Arpeggiator / Trance Gate";

// Later rows win where ranges overlap.
struct TargetGroupRange {
    int32_t first;
    int32_t last;
    const char* group;
};
constexpr TargetGroupRange kTargetGroups[] = {
    {0, kPadParameterCount - 1, "NOGROUP"},
    {49, 50, "Slot Mix"},
    {57, 57, "Slot Mix"},
    {0, 43, "Envelopes"},
    {122, 138, "Envelopes"},
    {51, 56, "Filter"},
    {58, 60, "Sample A"},
    {62, 80, "Sample A"},
    {82, 84, "Sample B"},
    {86, 104, "Sample B"},
    {70, 77, "Loop"},
    {81, 81, "Loop"},
    {94, 101, "Loop"},
    {105, 105, "Loop"},
    {139, 152, "LFO Settings"},
    {112, 121, "Scratch Settings"},
    {180, 193, "Scratch Settings"},
    {153, 165, "Midi Settings"},
    {44, 48, "Pitch"},
    {61, 61, "Pitch"},
    {85, 85, "Pitch"},
    {168, 170, "Pitch"},
    {106, 111, "Retrigger"},
    {172, 176, kArpTranceGateGroup},
    {194, 205, kArpTranceGateGroup},
    {206, 227, "Chorder"},
};

// The GUI modifiers are sources only: their targets stay out of the matrix.
constexpr int32_t kFirstGuiModifier = 177;
constexpr int32_t kLastGuiModifier = 179;
constexpr const char* kRetriggerMenuName = "Retrigger Speed";

constexpr int32_t kIncrementalSteps[PadModulationTables::kIncrementalCount] = {2, 3, 4, 8, 16, 32, 64};
// The controllers listed after the key track, in menu order.
constexpr int32_t kListedControllers[] = {7,  10, 12, 13, 16, 17, 18, 19, 70, 71, 72,
                                          73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83};
constexpr int32_t kModWheel = 1;

// Level ticks of the trance gate: the comparison level and the percent that names it.
struct LevelTick {
    float level;
    int32_t percent;
};
constexpr LevelTick kTicksAtLevel[] = {{1.0f, 100}, {0.0f, 0}};
constexpr LevelTick kTicksAboveLevel[] = {{0.33f, 33}, {0.5f, 50}, {0.75f, 75}};
constexpr uint8_t kTickStates[] = {1, 0};

constexpr const char* kMathGroup = "Math";
constexpr const char* kMidiGroup = "Midi";
constexpr const char* kTranceGateGroup = "Trance Gate";

// One pad's registration: makes the targets and sources in their fixed order and files them
// with the matrix and in the voice handler's tables.
class CRegistration {
public:
    CRegistration(IPadModulationHost& host, Nubra::CPropertyManager& properties, int32_t padIndex)
        : host(host), matrix(host.getModHandler()), tables(host.getModulationTables()), properties(properties),
          padIndex(padIndex) {}

    void targets() {
        for (int32_t j = 0; j < kPadParameterCount; ++j) {
            Nubra::ParameterProperty* parameter = properties.getProperty(padParameterId(padIndex, j));
            if (parameter == nullptr || !parameter->isAutomatable())
                continue;
            auto* target = new CVoiceHandlerModTarget(&host, j, parameter, host.getModulationPair(j),
                                                      j == kRetriggerParameterIndex ? kRetriggerMenuName : nullptr);
            tables.parameterTargets[static_cast<size_t>(j)] = target;
            if (j >= kFirstGuiModifier && j <= kLastGuiModifier)
                continue;
            target->addRef();
            matrix.addTarget(target, padParameterTargetGroup(j));
        }
        matrix.addTarget(host.getArpSpeedTarget(), kArpTranceGateGroup);
        matrix.addSlotTargets();
        matrix.sortPadTargetGroups();
    }

    void sources(Nubra::ParameterProperty* automation, int32_t count) {
        tables.randomOneShot = own(new CRandomValueOneShot(), kMathGroup);
        tables.controllerSources[PadModulationTables::kRandomOneShotEntry] = tables.randomOneShot;
        tables.alternating = own(new CAlternatingOneShot(), kMathGroup);
        tables.controllerSources[PadModulationTables::kAlternatingEntry] = tables.alternating;
        for (size_t i = 0; i < tables.incrementalSources.size(); ++i)
            tables.incrementalSources[i] = own(new CModIncremtalX(kIncrementalSteps[i]), kMathGroup);

        tables.controllerSources[kModWheel] = own(new CModSourceMidiCC(kModWheel), kMidiGroup);
        tables.pitchBend = own(new CModSourceMidiCC(CModSourceMidiCC::kPitchBendNumber), kMidiGroup);
        tables.controllerSources[PadModulationTables::kPitchBendEntry] = tables.pitchBend;
        tables.velocity = own(new CModSourceMidiVelocity(), kMidiGroup);
        tables.controllerSources[PadModulationTables::kVelocityEntry] = tables.velocity;
        tables.keyTrack = own(new CModSourceKeyTrack(), kMidiGroup);
        for (int32_t number : kListedControllers)
            tables.controllerSources[static_cast<size_t>(number)] = own(new CModSourceMidiCC(number), kMidiGroup);

        for (int32_t e = 0; e < kPadEnvelopeSourceCount; ++e)
            matrix.addSource(&host.getEnvelopeSource(static_cast<PadEnvelopeSource>(e)), "Envelopes");
        // The pitch envelope swings both ways around its middle.
        CModSourceEnvelope& pitch = host.getEnvelopeSource(PadEnvelopeSource::kPitch);
        pitch.setOffset(-0.5f);
        pitch.setScale(2.0f);

        for (int32_t g = 0; g < PadModulationTables::kGuiModifierCount; ++g) {
            Nubra::ParameterProperty* modifier =
                properties.getProperty(padParameterId(padIndex, kFirstGuiModifier + g));
            if (modifier != nullptr)
                tables.guiModifierSources[static_cast<size_t>(g)] =
                    own(new CModSourceSmoothPP(modifier), "GUI Modifier");
        }

        tables.automationSources.assign(static_cast<size_t>(count > 0 && automation != nullptr ? count : 0), nullptr);
        for (size_t m = 0; m < tables.automationSources.size(); ++m)
            tables.automationSources[m] = own(new CModSourcePP(&automation[m]), "Automation");

        const CTranceGate* gate = &host.getTranceGate();
        own(new CModSourceTranceGateOutput(gate), kTranceGateGroup);
        for (const LevelTick& tick : kTicksAtLevel)
            own(new CModSourceTranceTickAtLevel(gate, tick.level, tick.percent), kTranceGateGroup);
        for (const LevelTick& tick : kTicksAboveLevel)
            own(new CModSourceTranceTickAboveLevel(gate, tick.level, tick.percent), kTranceGateGroup);
        for (uint8_t state : kTickStates)
            own(new CModSourceTranceTickState(gate, state), kTranceGateGroup);
        for (int32_t s = 0; s < CTranceGate::kMaxLength; ++s)
            own(new CModSourceTranceGateTick(gate, s), kTranceGateGroup);
    }

    void parameters() {
        properties.findRunById(padParameterId(padIndex, 0), kPadParameterCount, tables.padParameters.data());
    }

private:
    template <typename Source> Source* own(Source* source, const char* group) {
        matrix.addSource(source, group);
        tables.sourceList.push_back(source);
        return source;
    }

    IPadModulationHost& host;
    CModHandler& matrix;
    PadModulationTables& tables;
    Nubra::CPropertyManager& properties;
    int32_t padIndex;
};

} // namespace

void PadModulationTables::clear() {
    for (auto*& target : parameterTargets) {
        delete target;
        target = nullptr;
    }
    for (IModSource* source : sourceList)
        delete source;
    sourceList.clear();
    controllerSources.fill(nullptr);
    incrementalSources.fill(nullptr);
    guiModifierSources.fill(nullptr);
    automationSources.clear();
    padParameters.fill(nullptr);
    keyTrack = nullptr;
    pitchBend = nullptr;
    velocity = nullptr;
    randomOneShot = nullptr;
    alternating = nullptr;
}

const char* padParameterTargetGroup(int32_t row) {
    const char* group = kTargetGroups[0].group;
    for (const auto& range : kTargetGroups) {
        if (row >= range.first && row <= range.last)
            group = range.group;
    }
    return group;
}

IPadModulationHost* registerPadModulation(IPadModulationHost* host, Nubra::CPropertyManager* properties,
                                          int32_t padIndex, Nubra::ParameterProperty* automation, int32_t count) {
    if (host == nullptr || properties == nullptr)
        return host;
    CRegistration registration(*host, *properties, padIndex);
    registration.targets();
    registration.sources(automation, count);
    registration.parameters();
    return host;
}
