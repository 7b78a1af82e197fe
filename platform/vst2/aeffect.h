// SPDX-License-Identifier: GPL-3.0-or-later
// The VST 2.4 binary interface as Linux x86-64 hosts see it: the effect record, the two callback
// shapes, the opcode numbers both ways, the event, time, pin and parameter records and their
// flags. Plain C layouts; the static checks pin every size and offset hosts rely on.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Describes the memory that a VST 2.4 host and a plug-in share across a binary boundary. The
// plug-in fills an AEffect with function pointers and counts. The host then calls the dispatcher
// with an opcode for control work, and the process pointers directly for audio. Requests the other
// way go through audioMasterCallback, with its own opcode numbers. One generic argument set
// (index, value, ptr, opt) serves every opcode, so each opcode decides which arguments carry
// meaning and what the result is. The checks at the end stop the build when an edit moves a field
// they cover.
struct AEffect;

using audioMasterCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                         float opt);
using AEffectDispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                           float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t frames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, int32_t frames);
using AEffectSetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, int32_t index);

// 'VstP'
inline constexpr int32_t kEffectMagic = 0x56737450;
// VST 2.4 as four decimal digits, the form in which effGetVstVersion reports it.
inline constexpr int32_t kVstVersion = 2400;

// Field order and widths are the contract: a host compiled elsewhere reads by offset, so nothing
// may be inserted, reordered or resized. On a 64-bit target the compiler adds four padding bytes
// after magic and four after flags to align the pointers that follow.
struct AEffect {
    int32_t magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process; // the old accumulating entry
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t resvd1; // the host's
    intptr_t resvd2; // the host's
    // Latency in samples, which the host uses to line this effect up with other tracks. A plug-in
    // that changes it later tells the host with audioMasterIOChanged.
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object; // the plug-in's own pointer
    void* user;   // the host's
    int32_t uniqueID;
    int32_t version;
    // Overwrites the output buffers, unlike the accumulating process entry. effFlagsCanReplacing
    // announces it, and effFlagsCanDoubleReplacing announces the 64-bit entry after it.
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Pads the record to 192 bytes on 64-bit targets: 136 + 56. A field added here has to take its
    // bytes out of this array.
    char future[56];
};

// Bits to be combined in AEffect::flags. A synth with an editor, replacing output and chunks has 1
// + 16 + 32 + 256 = 305.
enum VstAEffectFlags : int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Host to plug-in, through the dispatcher.
enum AEffectOpcodes : int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effGetVu = 9,
    // The rate arrives in opt as a float, while effSetBlockSize passes its frame count in value.
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    // value is 1 to switch processing on and 0 to switch it off.
    effMainsChanged = 12,
    // ptr is an ERect**: the plug-in stores the address of its own rectangle there, so that
    // rectangle must outlive the call.
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditDraw = 16,
    effEditMouse = 17,
    effEditKey = 18,
    effEditIdle = 19,
    effEditTop = 20,
    effEditSleep = 21,
    effIdentify = 22,
    // ptr is a void** that receives the address of the plug-in's data, and the result is its size
    // in bytes. index selects the whole bank (0) or the current program (1). The memory stays the
    // plug-in's and must remain valid after the call returns.
    effGetChunk = 23,
    effSetChunk = 24,
    // ptr is a VstEvents list for the block about to be processed, so it arrives before the
    // matching process call.
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetNumProgramCategories = 28,
    effGetProgramNameIndexed = 29,
    effCopyProgram = 30,
    effConnectInput = 31,
    effConnectOutput = 32,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effGetCurrentPosition = 36,
    effGetDestinationBuffer = 37,
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,
    effSetBlockSizeAndSampleRate = 43,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetErrorText = 46,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    // ptr is a text naming a feature. The answer has three states: 1 yes, -1 no, 0 not known.
    effCanDo = 51,
    effGetTailSize = 52,
    effIdle = 53,
    effGetIcon = 54,
    effSetViewPosition = 55,
    effGetParameterProperties = 56,
    effKeysRequired = 57,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Plug-in to host, through the host callback.
enum AudioMasterOpcodes : int32_t {
    // Values are written out because the numbering has gaps (3 is followed by 6, 8 by 13).
    // Counting on from the previous entry would send the wrong request. Here index is the
    // parameter and opt its new value.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    // value carries the VstTimeInfoFlags wanted. The result is a VstTimeInfo pointer cast to
    // intptr_t, and it can be null, so test it before reading.
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    // Brackets a user's gesture on the parameter in index. Each begin needs its
    // audioMasterEndEdit, or the host may keep treating the control as held.
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
};

// What audioMasterGetCurrentProcessLevel answers.
enum VstProcessLevels : int32_t {
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser = 1,
    // The call came from the audio thread, where blocking or allocating risks a dropout.
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline = 4,
};

// The longest texts, terminator included, that the plug-in writes into a host buffer. Hosts have
// been measured passing at least 24 bytes for parameter texts, so that is the bound kept for them.
inline constexpr int32_t kVstMaxProgNameLen = 24;
inline constexpr int32_t kVstMaxParamStrLen = 24;
inline constexpr int32_t kVstMaxEffectNameLen = 32;
inline constexpr int32_t kVstMaxVendorStrLen = 64;
inline constexpr int32_t kVstMaxProductStrLen = 64;
// These label lengths are also array sizes inside the pin and parameter records. Changing one
// moves the fields behind it and trips the checks below.
inline constexpr int32_t kVstMaxLabelLen = 64;
inline constexpr int32_t kVstMaxShortLabelLen = 8;
inline constexpr int32_t kVstMaxCategLabelLen = 24;

enum VstEventTypes : int32_t {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// Common head of the event records. Read type first, then cast to the matching record: the first
// four fields sit at the same offsets in each.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

// Overlays VstEvent exactly at 32 bytes. The MIDI bytes start at offset 24, not at the start of
// VstEvent::data, which is offset 16.
struct VstMidiEvent {
    int32_t type; // kVstMidiType
    int32_t byteSize;
    int32_t deltaFrames; // offset into the next processReplacing block
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4]; // status, two data bytes, 0
    int8_t detune;
    uint8_t noteOffVelocity;
    uint8_t reserved1;
    uint8_t reserved2;
};

// Larger than VstEvent (48 bytes against 32 on 64-bit), so copying it through a VstEvent would cut
// off sysexDump. The message bytes lie outside the record, dumpBytes of them.
struct VstMidiSysexEvent {
    int32_t type; // kVstSysExType
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t dumpBytes;
    intptr_t resvd1;
    char* sysexDump;
    intptr_t resvd2;
};

// The host allocates numEvents pointers; two are declared.
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;
    // Really numEvents long. Five events take 16 + 5 * 8 = 56 bytes on 64-bit, while
    // sizeof(VstEvents) is 32, so copying the struct by value keeps just two pointers.
    VstEvent* events[2];
};

// The bits from kVstNanosValid upward say which VstTimeInfo fields hold data. The lower ones
// describe the transport and automation state.
enum VstTimeInfoFlags : int32_t {
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// Check the matching valid bit in flags before using an optional field; samplePos and sampleRate
// have none. Musical positions count quarter notes: at a steady 120 BPM and 48000 Hz, 48000
// samples advance ppqPos by 2.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    // Distance to the nearest MIDI clock, 24 per quarter note, so it can be negative. At 120 BPM
    // and 48000 Hz clocks are 1000 samples apart.
    int32_t samplesToNextClock;
    int32_t flags;
};

// Top comes before left, so positional initialisation is easy to get wrong: {0, 0, 300, 400} is
// 400 wide and 300 high.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// A key the host passes to the editor: effEditKeyDown/Up carry the character in index, the
// virtual key in value and the modifiers in opt.
struct VstKeyCode {
    int32_t character;
    uint8_t virt;
    uint8_t modifier;
};

enum VstPinPropertiesFlags : int32_t {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

enum VstSpeakerArrangementType : int32_t {
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
};

// The host supplies the record and the plug-in fills it for the pin number in index. The text
// arrays include their terminators, leaving 63 and 7 characters.
struct VstPinProperties {
    char label[kVstMaxLabelLen];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

enum VstParameterFlags : int32_t {
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6,
};

// flags tells the host which groups of fields to read: float steps, integer range, integer steps,
// display index or category. Filling a group without its bit leaves it ignored.
struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];
    int32_t flags;
    int32_t minInteger;
    int32_t maxInteger;
    int32_t stepInteger;
    int32_t largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    int16_t displayIndex;
    // The shift by one keeps 0 free for "no category": group index 0 is stored as 1, index 3 as 4.
    int16_t category; // 0 none, else group index + 1
    int16_t numParametersInCategory;
    int16_t reserved;
    char categoryLabel[kVstMaxCategLabelLen];
    char future[16];
};

// Its layout is not relied on: the effect keeps its own channel counts.
struct VstSpeakerArrangement;

enum VstPlugCategory : int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugSurroundFx = 7,
    kPlugCategRestoration = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell = 10,
    kPlugCategGenerator = 11,
};

enum VstProcessPrecision : int32_t {
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1,
};

} // extern "C"

// The first operand makes the check pass where pointers are not 8 bytes wide, since the offsets
// given hold for 64-bit layouts.
static_assert(sizeof(void*) != 8 || sizeof(AEffect) == 192, "effect record read by hosts");
static_assert(sizeof(void*) != 8 || offsetof(AEffect, dispatcher) == 8);
static_assert(sizeof(void*) != 8 || offsetof(AEffect, numPrograms) == 40);
static_assert(sizeof(void*) != 8 || offsetof(AEffect, flags) == 56);
static_assert(sizeof(void*) != 8 || offsetof(AEffect, resvd1) == 64);
static_assert(sizeof(void*) != 8 || offsetof(AEffect, initialDelay) == 80);
// Shows that the four 4-byte fields from initialDelay pack without gaps: 80 + 3 * 4 = 92, which
// lets object follow at 96.
static_assert(sizeof(void*) != 8 || offsetof(AEffect, ioRatio) == 92);
static_assert(sizeof(void*) != 8 || offsetof(AEffect, object) == 96);
static_assert(sizeof(void*) != 8 || offsetof(AEffect, uniqueID) == 112);
static_assert(sizeof(void*) != 8 || offsetof(AEffect, processReplacing) == 120);
static_assert(sizeof(void*) != 8 || offsetof(AEffect, future) == 136);
// No pointer width test is needed here, because these records hold no pointers or intptr_t fields.
static_assert(sizeof(VstEvent) == 32 && sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8 && offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28 && offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(sizeof(void*) != 8 || sizeof(VstMidiSysexEvent) == 48);
static_assert(sizeof(void*) != 8 || offsetof(VstMidiSysexEvent, sysexDump) == 32);
static_assert(sizeof(void*) != 8 || (sizeof(VstEvents) == 32 && offsetof(VstEvents, events) == 16));
// Eight doubles fill the first 64 bytes, then six 32-bit fields bring the size to 88.
static_assert(sizeof(VstTimeInfo) == 88 && offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80 && offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(ERect) == 8 && alignof(ERect) == 2);
static_assert(sizeof(VstPinProperties) == 128 && offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, shortLabel) == 72 && offsetof(VstPinProperties, future) == 80);
// Three floats put label at 12, and its 64 bytes put flags at 76.
static_assert(sizeof(VstParameterProperties) == 152 && offsetof(VstParameterProperties, label) == 12);
static_assert(offsetof(VstParameterProperties, flags) == 76 && offsetof(VstParameterProperties, shortLabel) == 96);
static_assert(offsetof(VstParameterProperties, displayIndex) == 104);
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112);
static_assert(offsetof(VstParameterProperties, future) == 136);
