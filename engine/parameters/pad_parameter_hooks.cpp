// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parameters/pad_parameter_hooks.h"

#include "engine/modulation/pattern_arp_tables.h"
#include "engine/modulation/trance_gate_tables.h"
#include "engine/parameters/pad_parameter_formatters.h"
#include "engine/parameters/pad_parameter_property_hooks.h"

// Maps a hook identifier to the functions that show its value and, for one hook, read it back. A
// formatter fills either the plain slot or the user-data slot, depending on whether the value
// alone is enough to write the text. attachPadTextHook looks the set up and installs what is
// there, and padTextHookUserDataRow names the row whose property must be handed over as user data.
// The mapping keeps no state.
PadTextHookFunctions padTextHookFunctions(PadTextHook hook) {
    switch (hook) {
    case PadTextHook::kEmpty:
        return {formatEmpty, nullptr};
    case PadTextHook::kEnvelopeMode:
        return {formatEnvelopeMode, nullptr};
    case PadTextHook::kFilterType:
        return {formatFilterType, nullptr};
    case PadTextHook::kSamplePosition:
        return {nullptr, formatSamplePosition};
    case PadTextHook::kLoopMode:
        return {formatLoopMode, nullptr};
    case PadTextHook::kRetriggerTime:
        return {formatRetriggerTime, nullptr};
    case PadTextHook::kModEnvRetrigger:
        return {formatModEnvRetrigger, nullptr};
    case PadTextHook::kLFOShape:
        return {formatLFOShape, nullptr};
    case PadTextHook::kLFORate:
        return {nullptr, formatLFORate};
    case PadTextHook::kLFOSyncRate:
        return {formatLFOSyncRate, nullptr};
    case PadTextHook::kVelocityCurve:
        return {nullptr, formatVelocityCurve};
    case PadTextHook::kStopNote:
        // The one hook with a reader: its values are offsets from a first note, plus "Off", so
        // typed text needs its own conversion.
        return {formatStopNote, nullptr, readStopNote};
    case PadTextHook::kPanorama:
        return {formatPanorama, nullptr};
    case PadTextHook::kPanKeytrack:
        return {formatPanKeytrack, nullptr};
    case PadTextHook::kFilterEnvelope:
        return {formatFilterEnvelope, nullptr};
    case PadTextHook::kPortamentoMode:
        return {formatPortamentoMode, nullptr};
    case PadTextHook::kArpSpeed:
        return {formatArpSpeed, nullptr};
    case PadTextHook::kArpMode:
        return {formatArpMode, nullptr};
    case PadTextHook::kTGSpeed:
        return {formatTGSpeed, nullptr};
    case PadTextHook::kTGMode:
        return {formatTGMode, nullptr};
    case PadTextHook::kTGDelay:
        return {formatTGDelay, nullptr};
    case PadTextHook::kTGFade:
        return {formatTGFade, nullptr};
    case PadTextHook::kBuiltIn:
        break;
    }
    // Three null functions. With no default label above, compilers that check enum switches can
    // point out a hook without a case.
    return {};
}

// Null entries are skipped rather than installed, so whatever the property already uses in that
// slot stays.
void attachPadTextHook(Nubra::ParameterProperty& property, PadTextHook hook) {
    const PadTextHookFunctions functions = padTextHookFunctions(hook);
    if (functions.plain != nullptr)
        property.setValueToText(functions.plain);
    if (functions.withUserData != nullptr)
        property.setValueToTextEx(functions.withUserData);
    if (functions.read != nullptr)
        property.setTextToValue(functions.read);
}

// formatLFORate casts its user data to a ParameterProperty and writes "Error" when it is null, so
// the caller has to supply the property of the returned row. Sample positions also use user data,
// but it is a CSamplePositionScale and not a row, hence -1 for them.
int32_t padTextHookUserDataRow(int32_t row) {
    switch (row) {
    case PadParam::kLFO1Rate:
        return PadParam::kLFO1Sync;
    case PadParam::kLFO2Rate:
        return PadParam::kLFO2Sync;
    default:
        return -1;
    }
}
