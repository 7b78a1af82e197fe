// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pad_mod_registration.h"

#include "engine/modulation/pad_source_trance_gate.h"
#include "framework/nubra/property_manager.h"

#include <algorithm>
#include <iterator>

namespace {

// Connects one pad to its modulation matrix. registerPadModulation builds a short-lived
// CRegistration that makes the targets, then the sources, then looks up the pad's parameters.
// Targets and sources go two ways: to the matrix under a menu group, and into the host's
// PadModulationTables, through which the voice handler reaches them. The tables are the owner, so
// PadModulationTables::clear deletes what was made here, while the envelopes and the arpeggiator
// target stay with the host. Menu groups come from a table of row ranges.
constexpr const char* kArpTranceGateGroup = "Arpeggiator / Trance Gate";

// Later rows win where ranges overlap. A row no range holds stays in the hidden group, out of
// the matrix's menus: a new automatable row needs a range here (the registration test walks the
// table for rows left out).
struct TargetGroupRange {
    // Both ends belong to the range, so a single row is written with first equal to last, as for
    // kSampleCrossFade.
    PadParam::Row first;
    PadParam::Row last;
    const char* group;
};
constexpr TargetGroupRange kTargetGroups[] = {
    {PadParam::kMasterVolume, PadParam::kMasterPan, "Slot Mix"},
    {PadParam::kSampleCrossFade, PadParam::kSampleCrossFade, "Slot Mix"},
    {PadParam::kVCOAttackTime, PadParam::kPitchUseHold, "Envelopes"},
    {PadParam::kModEnvAttackTime, PadParam::kModEnvRetrigger, "Envelopes"},
    {PadParam::kFilterFreq, PadParam::kFilterType, "Filter"},
    {PadParam::kSampleARootNote, PadParam::kSampleATranspose, "Sample A"},
    {PadParam::kSampleAPan, PadParam::kSampleASampleDelay, "Sample A"},
    {PadParam::kSampleBRootNote, PadParam::kSampleBTranspose, "Sample B"},
    {PadParam::kSampleBPan, PadParam::kSampleBSampleDelay, "Sample B"},
    {PadParam::kSampleALoopEnable, PadParam::kSampleALoopLink, "Loop"},
    {PadParam::kSampleALoopLinkPos, PadParam::kSampleALoopLinkPos, "Loop"},
    {PadParam::kSampleBLoopEnable, PadParam::kSampleBLoopLink, "Loop"},
    {PadParam::kSampleBLoopLinkPos, PadParam::kSampleBLoopLinkPos, "Loop"},
    {PadParam::kLFO1Shape, PadParam::kLFO2SyncRate, "LFO Settings"},
    {PadParam::kScratchEnable, PadParam::kSampleBScrtchMax, "Scratch Settings"},
    {PadParam::kScratchEnvOnOff, PadParam::kScratchReleaseLevel, "Scratch Settings"},
    {PadParam::kSampleAVelocity, PadParam::kPanKeytrack, "Midi Settings"},
    {PadParam::kPitchSteps, PadParam::kPitchFlip, "Pitch"},
    {PadParam::kSampleAPitch, PadParam::kSampleAPitch, "Pitch"},
    {PadParam::kSampleBPitch, PadParam::kSampleBPitch, "Pitch"},
    {PadParam::kPortamentoToME, PadParam::kPortamentoMode, "Pitch"},
    {PadParam::kRetriggerSpeed, PadParam::kRetriggerFadeTime, "Retrigger"},
    {PadParam::kArpSpeed, PadParam::kArpOctaves, kArpTranceGateGroup},
    {PadParam::kTGEnabled, PadParam::kArpLength, kArpTranceGateGroup},
    {PadParam::kChorderEnabledAll, PadParam::kChorderPanorama4, "Chorder"},
};

// A reversed range would match no row in padParameterTargetGroup, and its parameters could drop
// into the hidden group without any error, so the table is checked at compile time.
constexpr bool rangesAreRows() {
    for (const TargetGroupRange& range : kTargetGroups) {
        if (range.first > range.last || !isPadParameterRow(range.first) || !isPadParameterRow(range.last))
            return false;
    }
    return true;
}
static_assert(rangesAreRows(), "every target group range runs forward over rows of the table");

// The GUI modifiers are sources only: their targets stay out of the matrix.
constexpr PadParam::Row kSourceOnlyRows[] = {PadParam::kGuiMod1, PadParam::kGuiMod2, PadParam::kGuiMod3};
// sources() indexes kSourceOnlyRows up to kGuiModifierCount, so a shorter list would be read past
// its end.
static_assert(std::size(kSourceOnlyRows) == PadModulationTables::kGuiModifierCount,
              "each GUI modifier is a source of its own");
constexpr const char* kRetriggerMenuName = "Retrigger Speed";

// A list shorter than kIncrementalCount would still compile, with zeros filling the rest;
// CModIncremtalX turns 0 into one step, and such a source stays at 0.
constexpr int32_t kIncrementalSteps[PadModulationTables::kIncrementalCount] = {2, 3, 4, 8, 16, 32, 64};
// The controllers listed after the key track, in menu order.
constexpr int32_t kListedControllers[] = {7,  10, 12, 13, 16, 17, 18, 19, 70, 71, 72,
                                          73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83};
// Registered by itself ahead of pitch bend, velocity and key track. Adding it to
// kListedControllers as well would make a second source with the id "kMidiCC1".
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
        // j is at once the row, the index in parameterTargets, the index of the modulation pair
        // and the index handed to applyParameter, so these must stay in step. A skipped row keeps
        // its null entry.
        for (int32_t j = 0; j < kPadParameterCount; ++j) {
            Nubra::ParameterProperty* parameter = properties.getProperty(padParameterId(padIndex, j));
            if (parameter == nullptr || !parameter->isAutomatable())
                continue;
            // The menu name changes the shown text only; the id stays the parameter's display
            // name, so stored rows still find the retrigger target.
            auto* target = new CVoiceHandlerModTarget(&host, j, parameter, host.getModulationPair(j),
                                                      j == kRetriggerParameterIndex ? kRetriggerMenuName : nullptr);
            // Stored before the source-only check, so that a GUI modifier's target, which the
            // matrix doesn't get, is still deleted by clear().
            tables.parameterTargets[static_cast<size_t>(j)] = target;
            if (isPadSourceOnlyRow(j))
                continue;
            // Counted before the target is handed to the matrix. The pointer in parameterTargets
            // gets no count of its own, since clear() deletes the target directly.
            target->addRef();
            matrix.addTarget(target, padParameterTargetGroup(j));
        }
        // This target belongs to the host and is not entered in the tables, so clear() leaves it
        // alone.
        matrix.addTarget(host.getArpSpeedTarget(), kArpTranceGateGroup);
        matrix.addSlotTargets();
        // Sorting comes last, once the parameter, arpeggiator and slot targets have been added.
        matrix.sortPadTargetGroups();
    }

    void sources(Nubra::ParameterProperty* automation, int32_t count) {
        // The one-shots are kept twice, as a typed pointer for trigger() or flip() and as a
        // controller-table entry. Both name the same object, which is deleted once, through
        // sourceList.
        tables.randomOneShot = own(new CRandomValueOneShot(), kMathGroup);
        tables.controllerSources[PadModulationTables::kRandomOneShotEntry] = tables.randomOneShot;
        tables.alternating = own(new CAlternatingOneShot(), kMathGroup);
        tables.controllerSources[PadModulationTables::kAlternatingEntry] = tables.alternating;
        for (size_t i = 0; i < tables.incrementalSources.size(); ++i)
            tables.incrementalSources[i] = own(new CModIncremtalX(kIncrementalSteps[i]), kMathGroup);

        tables.controllerSources[kModWheel] = own(new CModSourceMidiCC(kModWheel), kMidiGroup);
        // kPitchBendNumber tells the source what it is but is far beyond the 133 table entries, so
        // the table uses kPitchBendEntry instead.
        tables.pitchBend = own(new CModSourceMidiCC(CModSourceMidiCC::kPitchBendNumber), kMidiGroup);
        tables.controllerSources[PadModulationTables::kPitchBendEntry] = tables.pitchBend;
        tables.velocity = own(new CModSourceMidiVelocity(), kMidiGroup);
        tables.controllerSources[PadModulationTables::kVelocityEntry] = tables.velocity;
        // The key track has no entry in controllerSources and is reached through this pointer.
        tables.keyTrack = own(new CModSourceKeyTrack(), kMidiGroup);
        // The controller number is also the table index; the listed numbers end at 83, below the
        // entries for pitch bend, velocity and the one-shots.
        for (int32_t number : kListedControllers)
            tables.controllerSources[static_cast<size_t>(number)] = own(new CModSourceMidiCC(number), kMidiGroup);

        // These go straight to the matrix and not through own(), because they live in the host and
        // clear() would otherwise delete them.
        for (int32_t e = 0; e < kPadEnvelopeSourceCount; ++e)
            matrix.addSource(&host.getEnvelopeSource(static_cast<PadEnvelopeSource>(e)), "Envelopes");
        // The pitch envelope swings both ways around its middle.
        CModSourceEnvelope& pitch = host.getEnvelopeSource(PadEnvelopeSource::kPitch);
        // The source computes (level + offset) * scale, so level 0 gives -1, 0.5 gives 0 and 1
        // gives +1.
        pitch.setOffset(-0.5f);
        pitch.setScale(2.0f);

        for (int32_t g = 0; g < PadModulationTables::kGuiModifierCount; ++g) {
            Nubra::ParameterProperty* modifier = properties.getProperty(padParameterId(padIndex, kSourceOnlyRows[g]));
            // A modifier whose property isn't found leaves a null entry, so readers of
            // guiModifierSources must check for it.
            if (modifier != nullptr)
                tables.guiModifierSources[static_cast<size_t>(g)] =
                    own(new CModSourceSmoothPP(modifier), "GUI Modifier");
        }

        // A null array or a count of zero or less gives an empty vector and no automation sources.
        // Sizing it here lets the loop below assign by index.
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
        // Only the id of row 0 is built; the results go straight into padParameters, which has
        // room for exactly kPadParameterCount pointers.
        properties.findRunById(padParameterId(padIndex, 0), kPadParameterCount, tables.padParameters.data());
    }

private:
    // Hands the source to the matrix and records it for deletion. Returning the concrete type lets
    // callers fill the typed tables in the same statement. The call order is the registration
    // order.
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
    // Taken by reference so the entry itself becomes null; a later clear(), such as the
    // destructor's, then finds nothing to delete.
    for (auto*& target : parameterTargets) {
        delete target;
        target = nullptr;
    }
    for (IModSource* source : sourceList)
        delete source;
    sourceList.clear();
    // The tables from here on hold second pointers to sources deleted above, or parameters that
    // are not owned, so they are reset without deleting.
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
    const char* group = CModGroupList::kHiddenGroupName;
    // The scan doesn't stop at the first match, which is what lets a later range override an
    // earlier one.
    for (const auto& range : kTargetGroups) {
        if (row >= range.first && row <= range.last)
            group = range.group;
    }
    return group;
}

bool isPadSourceOnlyRow(int32_t row) {
    return std::find(std::begin(kSourceOnlyRows), std::end(kSourceOnlyRows), row) != std::end(kSourceOnlyRows);
}

IPadModulationHost* registerPadModulation(IPadModulationHost* host, Nubra::CPropertyManager* properties,
                                          int32_t padIndex, Nubra::ParameterProperty* automation, int32_t count) {
    // Without a host or property manager nothing is registered and the tables stay as they were.
    if (host == nullptr || properties == nullptr)
        return host;
    CRegistration registration(*host, *properties, padIndex);
    // Running this twice without clear() in between would overwrite the target pointers and lose
    // the earlier objects.
    registration.targets();
    registration.sources(automation, count);
    registration.parameters();
    return host;
}
