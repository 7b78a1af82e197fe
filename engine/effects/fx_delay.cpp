// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_delay.h"

#include "dsp/delay/multimode_delay.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

using Nubra::kUnitHertz;
using Nubra::kUnitInteger;
using Nubra::kUnitMilliseconds;
using Nubra::kUnitOnOff;
using Nubra::kUnitPercentOfRange;

// clang-format off
constexpr FXParameterRow kDelayRows[] = {
    {"#FX#kPad%iFX%iDelayTime", "FX%i DelayTime", "kPad%iFX%iDelayTime", 0.01f, 1000.0f, 137.0f, 0.0f, false, 0.0f, kUnitMilliseconds},
    {"#FX#kPad%iFX%iDelayTimeSynced", "FX%i DelayTime", "kPad%iFX%iDelayTime", 0.0f, 17.0f, 2.0f, 2.0f, false, 0.0f, kUnitInteger},
    {"#FX#kPad%iFX%iDelayFeedback", "FX%i DelayFB", "kPad%iFX%iDelayFB", 0.0f, 1.0f, 0.5f, 0.5f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iDelayType", "FX%i DelayType", "kPad%iFX%iDelayType", 0.0f, 7.0f, 3.0f, 3.0f, false, 0.0f, kUnitInteger},
    {"#FX#kPad%iFX%iDelayLPF", "FX%i DelayLPF", "kPad%iFX%iDelayLPF", 10.0f, 22050.0f, 22050.0f, 22050.0f, true, 1.0f, kUnitHertz},
    {"#FX#kPad%iFX%iDelayHPF", "FX%i DelayHPF", "kPad%iFX%iDelayHPF", 10.0f, 22050.0f, 10.0f, 10.0f, true, 1.0f, kUnitHertz},
    {"#FX#kPad%iFX%iDelayMIX", "FX%i DelayMix", "kPad%iFX%iDelayMix", 0.0f, 1.0f, 0.3f, 0.3f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iDelayVDepth", "FX%i DelayMod", "kPad%iFX%iDelayMod", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iDelayQ", "FX%i Delay Q", "kPad%iFX%iDelayQ", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iDelayLOFI", "FX%i Delay Lofi", "kPad%iFX%iDelayLofi", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iDelayFBKill", "FX%i Delay FB Reset", "kPad%iFX%iDelayFBKill", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitOnOff},
    {"#FX#kPad%iFX%iDelaySwing", "FX%i Delay Shift", "kPad%iFX%iDelayShift", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
};
// clang-format on
static_assert(std::size(kDelayRows) == CFXDelay::kNumParameters);

// The index is the synced time's value, 0 to 17: six plain lengths, then the same six with D, then
// with T. The default 2 reads "1/8" and 13 reads "1/16T". Order and count have to stay in step
// with the parameter's range.
constexpr const char* kSyncTimeNames[] = {
    "1/32", "1/16", "1/8",  "1/4",   "1/2",   "1/1",  "1/32D", "1/16D", "1/8D",
    "1/4D", "1/2D", "1/1D", "1/32T", "1/16T", "1/8T", "1/4T",  "1/2T",  "1/1T",
};
// The pattern type shows no text of its own; its menu entry is the editor's.
constexpr const char* kTypeNames[] = {"Mono",      "Stereo",     "CrossOver",      "PingPong",
                                      "Mono Left", "Mono Right", "PingPong Stereo"};

const std::vector<ParameterTableEntry>& delayTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kDelayRows);
    return table;
}

// N is taken from the array, so the bounds check follows the table's size. An index outside it
// gives an empty text; that is how type 7, for which kTypeNames has no entry, ends up blank.
template <std::size_t N> const char* nameAt(const char* const (&names)[N], float value) {
    const int32_t index = ValueForm::steppedIndex(value);
    return index >= 0 && index < static_cast<int32_t>(N) ? names[index] : "";
}

} // namespace

// A failed allocation leaves core null instead of throwing. The methods here that use the core
// check for that, and process() then passes the signal through.
CFXDelay::CFXDelay() : CTableInsertFX(delayTable()), core(new (std::nothrow) libFX::libFXDelay()) {
    // Gives the core its rate before applyPendingChanges() runs at the end. The virtual call
    // resolves to this class's own override while the constructor runs, so both the base and the
    // core are set.
    setSampleRate(kDefaultSampleRate);
    buildParameters();
    getParameter(kSyncedTime)->setValueToText(&CFXDelay::formatSyncTime);
    getParameter(kType)->setValueToText(&CFXDelay::formatDelayType);
    setPadAndSlot(0, 0);
    loadDefaultPreset();
    applyPendingChanges();
}

CFXDelay::~CFXDelay() = default;

// The names carry no unit, so the flag for appending one is ignored.
void CFXDelay::formatSyncTime(float value, char* text, int32_t size, bool) {
    writeDisplayText(nameAt(kSyncTimeNames, value), text, size);
}

void CFXDelay::formatDelayType(float value, char* text, int32_t size, bool) {
    writeDisplayText(nameAt(kTypeNames, value), text, size);
}

// The names come from a static function and need no core object; the null result tells the caller
// that there is no delay behind them.
const char* const* CFXDelay::getPatternModeNames() const {
    return core != nullptr ? DSP::DELAY::CMultimodeDelay::getRatioModeNames() : nullptr;
}

// The factory has to be in place before getEditor() is called. The returned editor is not needed
// here, only the effect of asking for it.
void CFXDelay::setEditorFactory(IFXEditorFactory* factory) {
    CInsertFX::setEditorFactory(factory);
    getEditor();
}

// The index is passed on unchanged, so the Parameter enum has to keep the same numbering as the
// core's parameters. Reordering it would send values to the wrong setting.
void CFXDelay::applyParameter(int32_t index, float value) {
    if (core != nullptr) {
        core->setParameter(index, value);
    }
}

void CFXDelay::resetSignal() {
    if (core != nullptr) {
        core->reset();
    }
}

// Like the block size, lock and tempo setters below, this updates the base first and then the
// core, so both work with the same value. Without a core the base is still updated.
void CFXDelay::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    if (core != nullptr) {
        core->setSampleRate(rate);
    }
}

void CFXDelay::setBlockSize(int32_t frames) {
    CInsertFX::setBlockSize(frames);
    if (core != nullptr) {
        core->setBlockSize(frames);
    }
}

void CFXDelay::setLock(LockHandle* handle) {
    CInsertFX::setLock(handle);
    if (core != nullptr) {
        core->setLock(handle);
    }
}

void CFXDelay::setTempo(float bpm) {
    CInsertFX::setTempo(bpm);
    if (core != nullptr) {
        core->setTempo(bpm);
    }
}

// A bypassed delay reports no tail even if echoes are still held in the core, because process()
// does not run the core during bypass.
bool CFXDelay::hasTail() {
    return core != nullptr && !isBypassed() && core->multimodeDelay().isTailActive();
}

void CFXDelay::clearTail() {
    CInsertFX::clearTail();
    if (core != nullptr) {
        core->resumeTail();
    }
}

void CFXDelay::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) {
    if (frames <= 0) {
        return;
    }
    // Runs ahead of the bypass check, so parameter changes are also taken over while the effect is
    // bypassed. A call with no frames returns earlier and leaves them pending.
    applyPendingChanges();
    if (core == nullptr || isBypassed()) {
        passThrough(input, output, frames);
        return;
    }
    // The core hears about the tempo only when it differs from the stored one. Bypassed blocks
    // return before this point, so a tempo change made meanwhile is picked up by the first active
    // block.
    if (transport.tempo != tempo) {
        setTempo(transport.tempo);
    }
    core->process(input, output, frames);
}
