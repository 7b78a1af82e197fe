// SPDX-License-Identifier: GPL-3.0-or-later
// What the instrument calls on its editor. The instrument layer cannot link the editor, so the
// editor layer installs a creator here; every instrument made afterwards makes its editor
// through it at construction and deletes it first thing at destruction. Without a creator
// (tests, the offline host) an instrument has no editor.
//
// The audio-thread calls (timerTick, notifyBPMChanged, feedAnalyser, onMidiEvent, onMidiController
// and the preview position) must return at once: they allocate nothing, take no lock and touch no view;
// the editor hands what they bring to its interface thread.
#pragma once

#include "framework/nubra/editor_interface.h"
#include "framework/nubra/midi_event.h"
#include "instrument/editor_data/sampler_messages.h"
#include "instrument/sampler/midi_router.h"
#include "instrument/sampler/preview_player.h"
#include "instrument/state/instrument_state_host.h"

#include <cstdint>

class CJTV_Sampler;

class IInstrumentEditor : public IPreviewListener, public IMidiRouteListener {
public:
    virtual ~IInstrumentEditor() = default;

    // The editor the wrappers open on the host's window; part of this object.
    virtual Nubra::IEditor* getHostEditor() = 0;
    // The editor's side of state loads and of the instrument's messages.
    virtual IStateEditor* getStateEditor() = 0;
    virtual ISamplerMessageSink* getMessageSink() = 0;

    // audio thread: whether the read-outs the displays show (meters, play positions, envelope
    // stages) are looked at now, i.e. the window is open. Never blocks.
    virtual bool watchesReadouts() const = 0;
    // audio thread: once per process call with its frame count and the sample rate.
    virtual void timerTick(int32_t frames, float sampleRate) = 0;
    // audio thread: the block's tempo differs from the last one.
    virtual void notifyBPMChanged() = 0;
    // audio thread (single-output edition): the pad's output of this block, before the browser's
    // preview is mixed in, for the pad view's analyser.
    virtual void feedAnalyser(const float* left, const float* right, int32_t frames) = 0;
    // Also on the audio thread, from the bases: IMidiRouteListener::onMidiEvent (every routed
    // event, and the note notices with a null event) and onMidiController (for MIDI learn), and
    // IPreviewListener::updatePreviewPosition (where the browser's preview stands).

    // A pad's trance-gate (code 1) or arpeggiator (code 2) pattern was loaded; data points at the
    // pad's index. On whatever thread loaded it: returns at once and touches no view.
    virtual void onArpTGChanged(int32_t code, void* data) = 0;

    // Interface thread: empties the customs lists of all pads (the instrument's destructor).
    virtual void clearPadCustoms() = 0;
};

using InstrumentEditorCreator = IInstrumentEditor* (*)(CJTV_Sampler& instrument);

// Null removes the creator. Set on the interface thread before instruments are made.
void setInstrumentEditorCreator(InstrumentEditorCreator creator);
InstrumentEditorCreator getInstrumentEditorCreator();
