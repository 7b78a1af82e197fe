// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vst2/audio_effect_x.h"

#include <climits>
#include <cstring>

namespace {

// Copies text into a host buffer, cut to capacity bytes with the terminator.
void copyToHost(void* destination, const char* text, int32_t capacity) {
    auto* out = static_cast<char*>(destination);
    // One byte is held back for the terminator, so capacity must be at least 1. With capacity 8, a
    // text of 10 characters gives length 7 and the terminator lands at index 7, the last byte
    // allowed.
    const size_t length = strnlen(text, static_cast<size_t>(capacity - 1));
    std::memcpy(out, text, length);
    out[length] = 0;
}

// A text buffer for one operation, terminated even when the operation writes nothing.
struct TextBuffer {
    char text[AudioEffect::kTextBufferSize] = {};
    // Never lets an operation's text run past the buffer.
    const char* terminated() {
        // Overwrites index 255, so at most 255 characters of an operation's text reach the copy.
        text[sizeof(text) - 1] = 0;
        return text;
    }
};

} // namespace

AudioEffectX::AudioEffectX(audioMasterCallback host, int32_t programs, int32_t parameters)
    : AudioEffect(host, programs, parameters) {}

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Shared by the text opcodes below. The operation writes here rather than into the host's
    // memory, which may be smaller than the operation expects.
    TextBuffer buffer;
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        // The record is a member of this object, so the host's pointer to it ends here too.
        // Nothing after this line may touch a member; the return value is a constant for that
        // reason.
        delete this;
        return 0;
    case effSetProgram:
        // A number no 32-bit program index holds is none of the programs.
        if (value >= INT32_MIN && value <= INT32_MAX) {
            setProgram(static_cast<int32_t>(value));
        }
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr != nullptr) {
            setProgramName(static_cast<const char*>(ptr));
        }
        return 0;
    case effGetProgramName:
        if (ptr == nullptr) {
            return 0;
        }
        getProgramName(buffer.text);
        copyToHost(ptr, buffer.terminated(), kVstMaxProgNameLen);
        return 0;
    // The three parameter texts share the null test and the length limit; the inner choice just
    // picks the operation that fills the buffer.
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
        if (ptr == nullptr) {
            return 0;
        }
        if (opcode == effGetParamLabel) {
            getParameterLabel(index, buffer.text);
        } else if (opcode == effGetParamDisplay) {
            getParameterDisplay(index, buffer.text);
        } else {
            getParameterName(index, buffer.text);
        }
        copyToHost(ptr, buffer.terminated(), kVstMaxParamStrLen);
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<int32_t>(value));
        return 0;
    case effMainsChanged:
        // Any nonzero value switches the effect on, zero switches it off.
        if (value != 0) {
            resume();
        } else {
            suspend();
        }
        return 0;
    case effEditGetRect: {
        AEffEditor* editor = getEditor();
        return editor != nullptr && ptr != nullptr ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
    }
    case effEditOpen: {
        AEffEditor* editor = getEditor();
        return editor != nullptr ? editor->open(ptr) : 0;
    }
    case effEditClose:
        if (AEffEditor* editor = getEditor()) {
            editor->close();
        }
        return 0;
    case effEditIdle:
        if (AEffEditor* editor = getEditor()) {
            editor->idle();
        }
        return 0;
    case effEditKeyDown:
    case effEditKeyUp: {
        AEffEditor* editor = getEditor();
        if (editor == nullptr) {
            return 0;
        }
        // The modifiers are a byte's worth of flags; any other number the host sends carries none.
        const uint8_t modifiers = opt >= 0.0f && opt <= 255.0f ? static_cast<uint8_t>(opt) : 0;
        // The cast keeps the low 8 bits of value: 65 stays 65, and 321 also becomes 65. The
        // modifiers were range-checked before their cast because converting an out-of-range float
        // to an integer is undefined; a NaN fails both comparisons and gives 0.
        VstKeyCode key{index, static_cast<uint8_t>(value), modifiers};
        return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
    }
    case effGetChunk:
        if (ptr == nullptr) {
            return 0;
        }
        *static_cast<void**>(ptr) = nullptr;
        // The host's slot was set to null just before, so an operation that writes nothing, like
        // the default, leaves null there and not an old pointer. A nonzero index asks for one
        // program, zero for the bank.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        // The upper limit keeps the cast below exact: a size of 4294967312 would otherwise narrow
        // to 16, and the effect would take the chunk for a tiny one.
        if (ptr == nullptr || value <= 0 || value > INT32_MAX) {
            return 0;
        }
        return setChunk(ptr, static_cast<int32_t>(value), index != 0);
    case effProcessEvents:
        return ptr != nullptr ? processEvents(static_cast<const VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effGetProgramNameIndexed:
        // Here value carries the category and index the program. When the operation returns false,
        // the host's buffer stays as it was.
        if (ptr == nullptr || !getProgramNameIndexed(static_cast<int32_t>(value), index, buffer.text)) {
            return 0;
        }
        copyToHost(ptr, buffer.terminated(), kVstMaxProgNameLen);
        return 1;
    case effGetInputProperties:
        return ptr != nullptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr != nullptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetSpeakerArrangement:
        // The input arrangement's address travels in the integer argument and the output's in ptr.
        // Neither is tested here, so an override has to expect null in both.
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString: {
        if (ptr == nullptr) {
            return 0;
        }
        bool known = false;
        // Starts as the limit for the effect name; the other two branches replace it with their
        // own.
        int32_t capacity = kVstMaxEffectNameLen;
        if (opcode == effGetEffectName) {
            known = getEffectName(buffer.text);
        } else if (opcode == effGetVendorString) {
            known = getVendorString(buffer.text);
            capacity = kVstMaxVendorStrLen;
        } else {
            known = getProductString(buffer.text);
            capacity = kVstMaxProductStrLen;
        }
        // An operation that returns false has its text dropped, and the host's buffer is left
        // untouched.
        if (!known) {
            return 0;
        }
        copyToHost(ptr, buffer.terminated(), capacity);
        return 1;
    }
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return ptr != nullptr ? canDo(static_cast<const char*>(ptr)) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effGetParameterProperties:
        return ptr != nullptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case effGetVstVersion:
        return getVstVersion();
    case effShellGetNextPlugin: {
        if (ptr == nullptr) {
            return 0;
        }
        // The name is copied whatever the ID is, so the default operation gives the host an empty
        // name together with the closing 0.
        const int32_t id = getNextShellPlugin(buffer.text);
        copyToHost(ptr, buffer.terminated(), kVstMaxProductStrLen);
        return id;
    }
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effBeginLoadBank:
        // The info pointer goes through untested, here and in the next case; an override that
        // reads it must handle null itself.
        return beginLoadBank(ptr);
    case effBeginLoadProgram:
        return beginLoadProgram(ptr);
    case effSetProcessPrecision:
        return setProcessPrecision(static_cast<int32_t>(value)) ? 1 : 0;
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    default:
        // An unknown opcode gets the same 0 as an operation that does nothing.
        return 0;
    }
}

void AudioEffectX::resume() {
    // The comparison with 1 matters, as canDo may answer -1 for no, which would count as true on
    // its own. An override of resume that still wants MIDI has to call this one or wantEvents.
    if (isSynthFlagSet() || canDo("receiveVstMidiEvent") == 1) {
        wantEvents();
    }
}

int32_t AudioEffectX::getPlugCategory() {
    // Follows the flag that isSynth sets, so an effect of another category has to override this.
    return isSynthFlagSet() ? kPlugCategSynth : kPlugCategUnknown;
}

void AudioEffectX::isSynth(bool state) {
    setFlag(effFlagsIsSynth, state);
}

void AudioEffectX::canDoubleReplacing(bool state) {
    setFlag(effFlagsCanDoubleReplacing, state);
}

const VstTimeInfo* AudioEffectX::getTimeInfo(int32_t filter) const {
    // The host returns the record's address as an integer and takes the filter in the value
    // argument. Without a host callback the 0 from callHost becomes a null pointer, so callers
    // must test the result.
    return reinterpret_cast<const VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::canHostDo(const char* text) const {
    // Just 1 counts as yes; 0 and a negative answer both give false. The cast is there because the
    // callback takes a non-const pointer.
    return callHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)) == 1;
}

bool AudioEffectX::sizeWindow(int32_t width, int32_t height) const {
    // Width travels in the index argument and height in value.
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::getHostVendorString(char* text) const {
    return callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}

bool AudioEffectX::getHostProductString(char* text) const {
    return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

int32_t AudioEffectX::getHostVendorVersion() const {
    return static_cast<int32_t>(callHost(audioMasterGetVendorVersion));
}

bool AudioEffectX::updateDisplay() const {
    return callHost(audioMasterUpdateDisplay) != 0;
}

bool AudioEffectX::ioChanged() const {
    return callHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::beginEdit(int32_t index) const {
    // Opens an edit gesture on the parameter; endEdit with the same index closes it, with the
    // changes in between.
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(int32_t index) const {
    return callHost(audioMasterEndEdit, index) != 0;
}

void AudioEffectX::wantEvents(int32_t filter) const {
    // The filter goes in the value argument, and the host's answer is dropped.
    callHost(audioMasterWantMidi, 0, filter);
}
