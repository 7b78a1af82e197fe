// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_aa_room.h"

#include "dsp/voice/stereo_signal_helpers.h"
#include "engine/effects/fx_aa_engine_mix.h"
#include "engine/effects/fx_synced_value_text.h"
#include "engine/parameters/pad_parameter_formatters.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"

namespace {

using namespace Nubra;

// clang-format off
constexpr FXParameterRow kRoomRows[] = {
    {"#FX#kPad%iFX%iRoomMix", "FX%i Room. Mix", "kPad%iFX%iRevMix", 0.0f, 1.0f, 0.2f, 0.2f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iRoomRoomType", "FX%i Room. Type", "kPad%iFX%iRevMod", 0.0f, 2.0f, 0.0f, 0.0f, true, 0.0f, kUnitInteger},
    {"#FX#kPad%iFX%iRev.PreDLy", "FX%i Room. PreDelay", "kPad%iFX%iPreDly", 0.0f, 1000.0f, 0.8f, 0.8f, true, 8.0f, kUnitMilliseconds},
    {"#FX#kPad%iFX%iRoomSyncPDLY", "FX%i Room. Sync", "kPad%iFX%iRevSync", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iRoomDamp", "FX%i Room. Damp", "kPad%iFX%iRevDamp", 0.0f, 1.0f, 0.1f, 0.1f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iRoomLowEQ", "FX%i Room. Low EQ", "kPad%iFX%iRevMod", 5.0f, 10000.0f, 5.0f, 5.0f, true, 10.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iRoomHighEQ", "FX%i Room. High EQ", "kPad%iFX%iRevMod", 200.0f, 22050.0f, 16000.0f, 16000.0f, true, 10.0f, kUnitPercentOfRange},
};
// clang-format on
static_assert(std::size(kRoomRows) == CFXAA_Room::kNumParameters);

// The room plays its type 0 small and every other type large: its menu holds the two.
constexpr ValueForm::Reading kRoomTypeReading = ValueForm::Reading::kSwitch;

// Runs the reverb engine as a short room whose pre-delay is either a time in ms or a note length
// at the host tempo. In synced mode the pre-delay knob is read as a step into kSyncSteps, whose
// code syncDivisionToMs turns into ms; the display uses the same step lookup, so text and sound
// agree. Knob value, sync switch and last tempo are kept in the object, and sendPreDelay combines
// them whenever the engine needs a new value. The other controls go straight to the engine.
struct SyncStep {
    const char* name;
    int32_t code;
};
// The codes jump from 3 to 6 and from 9 to 12 because each group of six also has half and whole
// notes, which this list leaves out.
constexpr SyncStep kSyncSteps[12] = {{"1/32", 0},   {"1/16", 1},   {"1/8", 2},   {"1/4", 3},
                                     {"1/32D", 6},  {"1/16D", 7},  {"1/8D", 8},  {"1/4D", 9},
                                     {"1/32T", 12}, {"1/16T", 13}, {"1/8T", 14}, {"1/4T", 15}};
// Lengths in quarter-note beats, from 1/32 to a whole note.
constexpr double kNoteBeats[6] = {1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0, 4.0};

const std::vector<ParameterTableEntry>& roomTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kRoomRows);
    return table;
}

const SyncStep* stepOf(float knobMs) {
    // Range and skew repeat the pre-delay row of kRoomRows; if one changes without the other, knob
    // positions and steps no longer line up.
    const int32_t step = skewedStepIndex(knobMs, 0.0f, 1000.0f, 8.0f, CFXAA_Room::kSyncSteps);
    // Steps count from 1, so step 4 is entry 3, "1/4". A null result becomes no name in stepName
    // and 100 ms in syncedPreDelayMs.
    return step >= 1 && step <= 12 ? &kSyncSteps[step - 1] : nullptr;
}

const char* stepName(float knobMs) {
    const SyncStep* step = stepOf(knobMs);
    return step != nullptr ? step->name : nullptr;
}

} // namespace

float syncDivisionToMs(int32_t code, float bpm) {
    // Also keeps both table lookups in bounds: the highest code, 17, gives note 5 and group 2.
    if (code < 0 || code > 17) {
        return 100.0f;
    }
    static constexpr double kGroupFactors[3] = {1.0, 1.5, 2.0 / 3.0};
    const double beat = 60000.0 / (bpm > 0.0f ? double(bpm) : 1.0);
    // The remainder picks the note and the quotient picks plain, dotted or triplet. Code 8 at 120
    // BPM is 500 ms * 0.5 * 1.5 = 375 ms, a dotted eighth.
    return static_cast<float>(beat * kNoteBeats[code % 6] * kGroupFactors[code / 6]);
}

float CFXAA_Room::syncedPreDelayMs(float knobMs, float bpm) {
    const SyncStep* step = stepOf(knobMs);
    // A missing step is passed as -1, which is outside the code range and so selects the fallback.
    return syncDivisionToMs(step != nullptr ? step->code : -1, bpm);
}

void CFXAA_Room::formatRoomPreDelay(const Nubra::ParameterProperty*, float value, char* text, int32_t size,
                                    bool appendUnit, void* userData) {
    formatSyncedValue(static_cast<const Nubra::ParameterProperty*>(userData), value, "ms", &stepName, text, size,
                      appendUnit);
}

CFXAA_Room::CFXAA_Room() : CFXAA_Room(createReFx(kEngineRate, kEngineBlock)) {}

CFXAA_Room::CFXAA_Room(IAAR_ReFx* engine) : CAAEngineEffect(roomTable(), engine) {
    // Room type, decay and modulation have no case in applyParameter, so these values stay. Room
    // size is only a starting value, replaced by 2 or 41 when kType is applied.
    withEngine([](IAAR_ReFx& e) {
        e.setParameter(IAAR_ReFx::kRoomSize, 42.0f);
        e.setParameter(IAAR_ReFx::kRoomType, 0.0f);
        e.setParameter(IAAR_ReFx::kDecay, 0.01f);
        e.setParameter(IAAR_ReFx::kModulation, 0.25f);
    });
    buildParameters();
    getParameter(kType)->setValueReading(kRoomTypeReading);
    if (Nubra::ParameterProperty* p = getParameter(kPreDelay)) {
        p->setValueToTextEx(&CFXAA_Room::formatRoomPreDelay);
        p->setFormatUserData(getParameter(kSync));
    }
    setPadAndSlot(0, 0);
}

void CFXAA_Room::sendPreDelay() {
    // The knob value is kept in both modes, so switching sync off restores the time in ms without
    // a new edit of the knob.
    const float ms = sync ? syncedPreDelayMs(preDelayMs, roomTempo) : preDelayMs;
    withEngine([ms](IAAR_ReFx& e) { e.setParameter(IAAR_ReFx::kPreDelay, ms); });
}

void CFXAA_Room::applyParameter(int32_t index, float v) {
    switch (index) {
    case kMix:
        // The room's wet level runs to twice the reverb's.
        withEngine([v](IAAR_ReFx& e) { sendEngineMix(e, v, 2.0f); });
        break;
    case kType:
        // This effect's type selects the engine's room size, not its room type. As in reset,
        // suspend and resume clear the engine, so applying the type cuts what is still ringing;
        // one lock hold covers all three calls.
        withEngine([v](IAAR_ReFx& e) {
            e.suspend();
            e.setParameter(IAAR_ReFx::kRoomSize, ValueForm::index(kRoomTypeReading, v) != 0 ? 41.0f : 2.0f);
            e.resume();
        });
        break;
    case kPreDelay:
        // Stored before the call because sendPreDelay reads the field, and kept so that a tempo
        // change can work the delay out again.
        preDelayMs = v;
        sendPreDelay();
        break;
    case kSync:
        // Set before the listeners are told, since the resend reads it in sendPreDelay.
        sync = ValueForm::switchOn(v);
        // The pre-delay changes meaning: the room resends it and the editor redraws its text.
        if (Nubra::ParameterProperty* p = getParameter(kPreDelay); p != nullptr && p->notificationsEnabled()) {
            p->notifyListeners(nullptr);
        }
        break;
    case kDamp:
        // Unlike the AA reverb's curve this one starts at zero: v = 0.1 gives about 160 and v = 1
        // gives 16001.
        withEngine([v](IAAR_ReFx& e) { e.setParameter(IAAR_ReFx::kDamping, 16001.0f * v * v); });
        break;
    case kLowEq:
        withEngine([v](IAAR_ReFx& e) { e.setParameter(IAAR_ReFx::kLowCut, v); });
        break;
    case kHighEq:
        withEngine([v](IAAR_ReFx& e) { e.setParameter(IAAR_ReFx::kHighCut, v); });
        break;
    default:
        break;
    }
}

void CFXAA_Room::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) {
    if (isBypassed()) {
        passThrough(input, output, frames);
        return;
    }
    // The engine is called only when the tempo differs, not on every block. The tempo is recorded
    // with sync off as well, so switching sync on later uses the current one. Bypassed blocks
    // return earlier, and the first block after bypass catches up.
    if (transport.tempo != roomTempo) {
        roomTempo = transport.tempo;
        if (sync) {
            sendPreDelay();
        }
    }
    // A null engine is left to runEngine, as nothing above alters the input.
    runEngine(input, output, frames);
}
