// SPDX-License-Identifier: GPL-3.0-or-later
// Test doubles of what the voice engine and the editor give a matrix: sources and targets that
// log every call into one shared log, an undo recorder and edit gestures that log theirs.
#pragma once

#include "engine/modulation/mod_editor_hooks.h"
#include "engine/modulation/mod_handler.h"

#include <string>
#include <vector>

namespace modtest {

using CallLog = std::vector<std::string>;

// Returns one fixed, settable value from advance() and getValue(), so a row's contribution can be
// worked out by hand, while the counters and the log show how often and how far it was moved.
class FakeSource : public IModSource {
public:
    // The name is built from this->id because the parameter has already been moved from. That
    // needs id to be declared before name, since members are initialised in declaration order. The
    // id "s1" gives "s1 name".
    FakeSource(std::string id, CallLog* log = nullptr, float value = 0.0f, int channel = 0)
        : id(std::move(id)), name(this->id + " name"), log(log), value(value), channel(channel) {}

    float advance(int numSamples) override {
        ++advances;
        samples += numSamples;
        record("advance " + std::to_string(numSamples));
        return value;
    }
    // Not logged, so reading the value does not disturb an expected call order.
    float getValue() override { return value; }
    void reset() override {
        ++resets;
        record("reset");
    }
    const char* getId() override { return id.c_str(); }
    const char* getName() override { return name.c_str(); }
    int getChannel() override { return channel; }

    std::string id;
    std::string name;
    // Borrowed, and null turns logging off; a log that is given must outlive the source's last
    // call.
    CallLog* log;
    float value;
    int channel;
    int advances = 0;
    int resets = 0;
    // Sum of all sample counts, so a block of zero samples raises advances but not this.
    long samples = 0;

private:
    void record(const std::string& call) {
        if (log != nullptr) {
            log->push_back(id + " " + call);
        }
    }
};

// Keeps the sum being built in values apart from the pair last handed over in applied, so a test
// sees what took effect and not a half-built block. add() does not clamp, so sums show in full.
class FakeTarget : public IModTarget {
public:
    FakeTarget(std::string id, CallLog* log = nullptr, std::string name = "")
        : id(std::move(id)), name(name.empty() ? this->id + " name" : std::move(name)), log(log) {}

    const char* getName() override { return name.c_str(); }
    const char* getId() override { return id.c_str(); }
    // The mask folds the channel onto the pair, so channel 2 would land on 0; the log still shows
    // the channel as it was passed.
    float get(int channel) override { return values[channel & 1]; }
    void set(float value, int channel) override {
        values[channel & 1] = value;
        record("set " + std::to_string(channel));
    }
    void add(float value, int channel) override {
        values[channel & 1] += value;
        record("add " + std::to_string(channel));
    }
    void apply() override {
        applied[0] = values[0];
        applied[1] = values[1];
        ++applies;
        record("apply");
    }
    std::string id;
    std::string name;
    CallLog* log;
    float values[2] = {0.0f, 0.0f};
    float applied[2] = {0.0f, 0.0f};
    int applies = 0;

private:
    void record(const std::string& call) {
        if (log != nullptr) {
            log->push_back(id + " " + call);
        }
    }
};

struct UndoCall {
    std::string kind;
    int pad;
    int row;
    std::string before;
    std::string after;
    bool operator==(const UndoCall&) const = default;
};

class FakeUndoRecorder : public IModUndoRecorder {
public:
    // The ids are read during the call, so both pointers must be non-null; the copied strings stay
    // comparable after the objects are gone.
    void recordModSourceUndo(CModHandler*, int pad, int row, IModSource* oldSource, IModSource* newSource) override {
        calls.push_back({"source", pad, row, oldSource->getId(), newSource->getId()});
    }
    void recordModTargetUndo(CModHandler*, int pad, int row, IModTarget* oldTarget, IModTarget* newTarget) override {
        calls.push_back({"target", pad, row, oldTarget->getId(), newTarget->getId()});
    }
    void recordModBypassUndo(CModHandler*, int pad, int row, bool oldValue, bool newValue) override {
        calls.push_back({"bypass", pad, row, oldValue ? "1" : "0", newValue ? "1" : "0"});
    }
    std::vector<UndoCall> calls;
};

class FakeGestures : public IModEditGestures {
public:
    void beginEdit(Nubra::ParameterProperty* p) override { calls.push_back("begin " + value(p)); }
    void performEdit(Nubra::ParameterProperty* p) override { calls.push_back("perform " + value(p)); }
    void endEdit(Nubra::ParameterProperty* p) override { calls.push_back("end " + value(p)); }
    std::vector<std::string> calls;

private:
    // std::to_string writes six decimals, so beginning an edit at 0.5 is recorded as "begin
    // 0.500000".
    static std::string value(Nubra::ParameterProperty* p) { return std::to_string(p->getValue()); }
};

// An automation source bound to a parameter, as the pad's registration makes them.
class FakeParameterSource : public FakeSource, public IModParameterSource {
public:
    // No log is handed to the base, so this source counts its calls without logging them. The
    // property is borrowed and must outlive the source's use.
    FakeParameterSource(std::string id, Nubra::ParameterProperty* property)
        : FakeSource(std::move(id)), property(property) {}
    Nubra::ParameterProperty* getSourceParameter() override { return property; }
    Nubra::ParameterProperty* property;
};

// A handler with its own audio lock, as a pad's voice handler holds one.
class HandlerFixture {
public:
    explicit HandlerFixture(int pad = 0) {
        // The lock must exist before the handler is built on it, and the destructor goes the other
        // way round, so the handler does not outlive its lock.
        Core::createCriticalSection(&lock);
        handler = new CModHandler(pad, lock);
    }
    ~HandlerFixture() {
        delete handler;
        Core::deleteCriticalSection(&lock);
    }
    LockHandle lock = nullptr;
    CModHandler* handler = nullptr;
};

} // namespace modtest
