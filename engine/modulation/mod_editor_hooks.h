// SPDX-License-Identifier: GPL-3.0-or-later
// What the matrix calls of the layers above it: the editor's undo recording and its host edit
// gestures. The editor implements these; the null implementations let a matrix run headless.
#pragma once

class CModHandler;
class IModSource;
class IModTarget;

namespace Nubra {
class ParameterProperty;
}

// Records matrix edits as undo steps ("Mod Matrix source changed", "Mod Matrix target changed",
// "Mod Matrix slot bypass changed" / "Mod Matrix bypass changed" for row -1).
// Interface thread only.
class IModUndoRecorder {
public:
    virtual ~IModUndoRecorder() = default;
    virtual void recordModSourceUndo(CModHandler* handler, int pad, int row, IModSource* oldSource,
                                     IModSource* newSource) = 0;
    virtual void recordModTargetUndo(CModHandler* handler, int pad, int row, IModTarget* oldTarget,
                                     IModTarget* newTarget) = 0;
    virtual void recordModBypassUndo(CModHandler* handler, int pad, int row, bool oldValue, bool newValue) = 0;
};

// Records nothing; what a handler uses until the editor links itself.
class CNullModUndoRecorder final : public IModUndoRecorder {
public:
    void recordModSourceUndo(CModHandler*, int, int, IModSource*, IModSource*) override {}
    void recordModTargetUndo(CModHandler*, int, int, IModTarget*, IModTarget*) override {}
    void recordModBypassUndo(CModHandler*, int, int, bool, bool) override {}

    static CNullModUndoRecorder* instance() {
        static CNullModUndoRecorder recorder;
        return &recorder;
    }
};

// The host edit gesture of the editor that a matrix row's view belongs to: the modulation page
// hands it to CModHandler::setSlotEnabled so that enabling an automation source can reset that
// automation parameter as a user gesture. Interface thread only.
class IModEditGestures {
public:
    virtual ~IModEditGestures() = default;
    virtual void beginEdit(Nubra::ParameterProperty* property) = 0;
    virtual void performEdit(Nubra::ParameterProperty* property) = 0;
    virtual void endEdit(Nubra::ParameterProperty* property) = 0;
};

// A source that reads a parameter property (the automation sources do); the matrix asks it for
// the property when a row with such a source is enabled.
class IModParameterSource {
public:
    virtual ~IModParameterSource() = default;
    virtual Nubra::ParameterProperty* getSourceParameter() = 0;
};
