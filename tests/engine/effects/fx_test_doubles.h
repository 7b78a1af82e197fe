// SPDX-License-Identifier: GPL-3.0-or-later
// Test doubles of what an effect chain meets: a small effect with a gain, an offset and a
// switch, a factory that makes it for the built-in ids, and recording stand-ins for the editor
// layers (editor views, container, overlay, undo recorder), the preset folder and the gate.
#pragma once

#include "engine/effects/fx_manager.h"
#include "engine/effects/insert_fx.h"
#include "framework/core/locks.h"
#include "tests/engine/effects/effect_test_support.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

// out = in x gain + offset, or a copy while bypassed; counts what the chain asks of it.
class FakeEffect : public CInsertFX, public Nubra::ParameterChangeListener {
public:
    // The values index the rows of table() and of pairs, and parameterChanged compares them with a
    // property's fourCharCode, so order and numbers must change in all of these places together.
    enum Parameter { kGain = 0, kOffset = 1, kSync = 2 };

    explicit FakeEffect(int32_t typeId = 1, bool reportsTail = false) : typeId(typeId), reportsTail(reportsTail) {
        typeName = "Fake" + std::to_string(typeId);
        createParameters(table(), this);
        setPadAndSlot(0, 0);
        ++alive;
    }
    // Takes this object off its parameters while it is still a whole FakeEffect; the base
    // destructor runs afterwards, when a notification could no longer reach parameterChanged.
    ~FakeEffect() override {
        for (int32_t i = 0; i < getNumParameters(); ++i) {
            getParameter(i)->removeListener(this);
        }
        --alive;
    }

    static const std::vector<ParameterTableEntry>& table() {
        static constexpr FXParameterRow rows[] = {
            {"#FX#kPad%iFX%iGain", "FX%i Gain", "kPad%iFX%iGain", 0.0f, 4.0f, 1.0f, 1.0f, true, 0.0f, 1},
            {"#FX#kPad%iFX%iOffset", "FX%i Offset", "kPad%iFX%iOffset", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 1},
            {"#FX#kPad%iFX%iSync", "FX%i Sync", "kPad%iFX%iSync", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, 8},
        };
        // Built from the rows on the first call and then shared by all fakes, so an entry handed
        // out by getParameterTableEntry stays valid after the effect that gave it is deleted.
        static const std::vector<ParameterTableEntry> entries = makeParameterTable(rows);
        return entries;
    }

    // Logs the block before touching the audio. With gain 2 and offset 0.5 an input of 0.25 comes
    // out as 1.0. Each input sample is read before the output sample of the same index is written,
    // so both buses may share their buffers.
    void process(AudioStereoBus& in, AudioStereoBus& out, const FXTransport& transport, int32_t frames) override {
        ++processCalls;
        framesSeen.push_back(frames);
        positionsSeen.push_back(transport.samplePosition);
        // -1 marks a block that ran with no retrigger flag installed.
        retriggerFlagSeen.push_back(retriggerFlag != nullptr ? retriggerFlag->load() : -1);
        // Read once, so a block is either wholly processed or wholly copied.
        const bool through = isBypassed();
        for (int32_t i = 0; i < frames; ++i) {
            out.left[i] = through ? in.left[i] : in.left[i] * gain + offset;
            out.right[i] = through ? in.right[i] : in.right[i] * gain + offset;
        }
    }
    bool hasTail() override { return reportsTail; }
    void reset() override { ++resets; }
    void retrigger() override { ++retriggers; }
    // Packs the event into one number: note 60 is logged as 1060 when on is 1 and as 60 when on is
    // 0. The other two arguments are dropped.
    void noteEvent(int32_t on, int32_t note, float, int32_t) override { notes.push_back(on * 1000 + note); }
    void midiEvent(const MidiEventRecord&) override { ++midiEvents; }
    int32_t getNumParameters() override { return 3; }
    const char* getTypeName() override { return typeName.c_str(); }
    // The pair lives inside the effect, so the pointer is good only as long as the effect is.
    // Indexes outside 0..2 give null.
    float* getModulationPair(int32_t index) override { return index >= 0 && index < 3 ? pairs[index] : nullptr; }
    void onModulationChanged(int32_t index, Nubra::ParameterProperty*) override { modulationChanges.push_back(index); }
    // The range is checked before the cast, since a negative index would turn into a huge size_t.
    const ParameterTableEntry* getParameterTableEntry(int32_t index) override {
        return index >= 0 && index < 3 ? &table()[static_cast<size_t>(index)] : nullptr;
    }
    IFXEditorView* getEditor() override { return editor; }
    bool hasEditor() const override { return editor != nullptr; }
    // The only way a parameter value reaches the audio: process reads the plain gain and offset
    // fields, not the properties. A change of kSync is counted but has no other effect.
    void parameterChanged(Nubra::ParameterProperty* property) override {
        ++notifications;
        if (property->fourCharCode == kGain) {
            gain = property->getValue();
        } else if (property->fourCharCode == kOffset) {
            offset = property->getValue();
        }
    }

    int32_t typeId;
    bool reportsTail;
    std::string typeName;
    float gain = 1.0f;
    float offset = 0.0f;
    float pairs[3][2] = {};
    // Borrowed: a test sets it and the effect never deletes it. While it is null, hasEditor
    // answers false.
    IFXEditorView* editor = nullptr;
    int processCalls = 0;
    int resets = 0;
    int retriggers = 0;
    int midiEvents = 0;
    int notifications = 0;
    std::vector<int32_t> framesSeen;
    std::vector<double> positionsSeen;
    std::vector<int32_t> retriggerFlagSeen;
    std::vector<int32_t> notes;
    std::vector<int32_t> modulationChanges;
    // Counts across the whole test process, up in the constructor and down in the destructor, so a
    // leak or an early delete shows as a difference from the count taken beforehand.
    static inline int alive = 0;
};

// Makes a FakeEffect for the ids it is told to (by default those of every built-in type of the
// effect table); remembers the last one made.
class FakeEffectFactory : public IFXEffectFactory {
public:
    FakeEffectFactory() {
        for (const int32_t id : builtInEffectIds())
            ids.insert(id);
    }
    // In the initialiser the outer name is the member and the moved one is the parameter. Ids left
    // out of the set make createEffect return null.
    explicit FakeEffectFactory(std::set<int32_t> ids) : ids(std::move(ids)) {}
    bool canCreate(int32_t id) override { return ids.count(id) != 0; }
    CInsertFX* createEffect(int32_t id, const FXCreateContext&) override {
        if (!canCreate(id)) {
            return nullptr;
        }
        // The factory keeps no ownership of what it makes, so last may be read only while that
        // effect is still alive.
        last = new FakeEffect(id, tailIds.count(id) != 0);
        return last;
    }
    std::set<int32_t> ids;
    // Consulted when an effect is made; adding an id later does not change effects that already
    // exist.
    std::set<int32_t> tailIds;
    FakeEffect* last = nullptr;
};

class FakeEditor final : public IFXEqEditorView {
public:
    void addRef() override { ++references; }
    // Only counts down and never deletes, so an unbalanced release shows as a number below the
    // expected one rather than as a crash.
    void release() override { --references; }
    int32_t attachTo(IFXEditorContainer* c, IFXCustomisationOverlay*) override {
        ++attaches;
        container = c;
        visible = true;
        return 1;
    }
    void detach() override {
        // The container pointer is left as it was, so a test can still see where the editor had
        // been attached.
        ++detaches;
        visible = false;
    }
    void setPresetName(const char* name) override { presetName = name; }
    void setVisible(bool v) override { visible = v; }
    void setDirty() override { ++dirtyMarks; }
    void updateCurve() override { ++curveUpdates; }

    // Starts at one for the reference that comes with creation; an owner that releases just that
    // one brings it to zero.
    int references = 1;
    int attaches = 0;
    int detaches = 0;
    int dirtyMarks = 0;
    int curveUpdates = 0;
    bool visible = true;
    IFXEditorContainer* container = nullptr;
    std::string presetName;
};

// Keeps every editor it makes, so tests can read their reference counts after the owner went.
class FakeEditorFactory : public IFXEditorFactory {
public:
    IFXEditorView* createEffectEditor(CInsertFX*) override { return make(); }
    IFXEditorView* createSmallEqEditor(CInsertFX*) override { return small = make(); }
    IFXEqEditorView* createLargeEqEditor(CInsertFX*) override { return large = make(); }
    // Each editor has its own allocation, so the pointers given out stay valid when the vector
    // grows. The small and large pointers name the latest of their kind; the others are found in
    // editors alone.
    FakeEditor* make() {
        editors.push_back(std::make_unique<FakeEditor>());
        return editors.back().get();
    }
    std::vector<std::unique_ptr<FakeEditor>> editors;
    FakeEditor* small = nullptr;
    FakeEditor* large = nullptr;
};

class FakeContainer : public IFXEditorContainer {
public:
    void removeAll(bool release) override {
        ++removals;
        // Sticky: one call that asks for release is enough, and a later call without it does not
        // clear the flag.
        releasedChildren = releasedChildren || release;
    }
    void setDirty() override { ++dirtyMarks; }
    int removals = 0;
    int dirtyMarks = 0;
    bool releasedChildren = false;
};

class FakeOverlay : public IFXCustomisationOverlay {
public:
    void removeParameterAssignments(Nubra::ParameterProperty* property) override {
        removed.push_back(property->getId());
    }
    std::vector<std::string> removed;
};

// What first and second hold depends on kind: slot and effect id for "assign", the two slots for
// "swap" and "move", and zero for "chain". Only "chain" fills otherData.
struct UndoRecord {
    std::string kind;
    int32_t pad = 0;
    int32_t first = 0;
    int32_t second = 0;
    std::vector<uint8_t> data;
    std::vector<uint8_t> otherData;
};

class RecordingUndo : public IFXUndoRecorder {
public:
    void recordAssignFXUndo(CFXManager*, int32_t pad, int32_t slot, int32_t id, const void* data,
                            int32_t size) override {
        records.push_back({"assign", pad, slot, id, bytes(data, size), {}});
    }
    void recordFXChainUndo(CFXManager*, int32_t pad, const void* newData, int32_t newSize, const void* oldData,
                           int32_t oldSize) override {
        // The new state goes into data and the old one into otherData, in the order of the
        // arguments.
        records.push_back({"chain", pad, 0, 0, bytes(newData, newSize), bytes(oldData, oldSize)});
    }
    void recordSwapFXSlotUndo(CFXManager*, int32_t pad, int32_t a, int32_t b, const void* data, int32_t size,
                              int32_t kind) override {
        // Kind 0 is recorded as a swap and any other value as a move.
        records.push_back({kind == 0 ? "swap" : "move", pad, a, b, bytes(data, size), {}});
    }
    std::vector<UndoRecord> records;

private:
    // Copies the block, so a record can be compared after the caller's buffer is gone. A null
    // pointer or a size of zero or less gives an empty vector.
    static std::vector<uint8_t> bytes(const void* data, int32_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        return p != nullptr && size > 0 ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>{};
    }
};

// Halves the signal and counts its calls.
class HalvingGate : public IFXGateStage {
public:
    // Works in place, so a gate run twice on a block leaves a quarter of the signal as well as a
    // count of two.
    void processGate(AudioStereoBus& bus, int32_t frames) override {
        ++calls;
        for (int32_t i = 0; i < frames; ++i) {
            bus.left[i] *= 0.5f;
            bus.right[i] *= 0.5f;
        }
    }
    int calls = 0;
};

// An audio lock as the instrument owns one.
class AudioLock {
public:
    AudioLock() { Core::createCriticalSection(&handle); }
    ~AudioLock() { Core::deleteCriticalSection(&handle); }
    // A copy would hold the same handle, and both destructors would then delete one critical
    // section.
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
    LockHandle handle = nullptr;
};

// Owned stereo buffers of a fixed length, filled with one value.
struct StereoBuffer {
    // The bus is attached to the vectors' own storage, so what an effect writes through it can be
    // read from left and right. Resizing a vector could move that storage away from the bus.
    explicit StereoBuffer(int32_t frames, float value = 0.0f) : left(frames, value), right(frames, value) {
        bus.attach(left.data(), right.data(), frames);
    }
    std::vector<float> left;
    std::vector<float> right;
    AudioStereoBus bus;
};

} // namespace testing_support
