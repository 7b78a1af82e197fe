// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a bank file for the browser's preview: loads the bank into a private offline
// instrument (CCorvaneSim), decides from its first pads how to play it (one held note, a short
// run of notes, or every drum note at once) and renders that at 44100 Hz into two float
// channels, reporting progress. Made once by the preview panel and reused; preview thread only.
#pragma once

#include "editor/browser/corvane_sim.h"
#include "framework/nubra/float_mode_stack.h"

#include <cstdint>
#include <memory>
#include <vector>

// Where the renderer reports; the preview panel implements it.
class IPreviewProgress {
public:
    virtual void showCacheProgress(float percent) = 0;
    // Asked between blocks: true ends the render early (the panel is closing).
    virtual bool isPreviewCancelled() { return false; }

protected:
    ~IPreviewProgress() = default;
};

struct PreviewNoteEvent {
    bool on = false;
    int32_t note = 0;
    int32_t channel = 0;
    // Frames from the start of the render; a consumed event is below 0.
    int32_t offset = 0;
};

// How a bank is played (stored with its cached render).
enum BankPreviewKind : int32_t {
    kPreviewHeldNote = 0,   // note 60 on channel 0, held: one bar, looped
    kPreviewDrumRun = 1,    // the drum notes of pads 0 to 5 in turn on channel 0
    kPreviewAllDrums = 2,   // every pad's note at once on channel 0, held: one bar, looped
    kPreviewChannelRun = 3, // note 60 on the channels of pads 0 to 5 in turn
};

class CBankPreviewRenderer {
public:
    static constexpr int32_t kBlockFrames = 44; // 1 ms at 44100 Hz
    static constexpr int32_t kRunPads = 6;
    static constexpr int32_t kClassifiedPads = 5;
    static constexpr int32_t kRunSteps = 7;
    static constexpr int32_t kPlainNote = 60;
    static constexpr float kRunVelocity = 1.0f;

    // progress may be null; padCount is the edition's.
    CBankPreviewRenderer(IPreviewProgress* progress, int32_t padCount);

    // Reads a bank file's bytes into the sim; false (and nothing read) when its version is not
    // one this program reads: the sim keeps what the previous bank left in it.
    bool loadBank(const void* data, int32_t size);
    // Classifies the loaded bank and fills the event list for a render of frames frames.
    int32_t buildNoteEvents(int32_t frames);
    // Renders frames frames into the two channels (each at least frames long) at the tempo;
    // false when the progress target cancelled it (the channels then hold a partial render).
    bool render(float* const channels[2], float tempo, int32_t frames);
    // Puts the empty sample into both layers of every pad, releasing the bank's samples.
    void unloadSamples();

    const std::vector<PreviewNoteEvent>& getEvents() const { return m_events; }
    CCorvaneSim& getSim() { return *m_sim; }

private:
    // The pad standing for position i of a run (the single-output edition repeats pad 0).
    int32_t runPad(int32_t i) const;
    int32_t padNote(int32_t pad) const;
    bool isArpOn(int32_t pad) const;
    void deliver(const PreviewNoteEvent& event, int32_t offset);

    std::vector<PreviewNoteEvent> m_events;
    IPreviewProgress* m_progress; // not owned
    std::unique_ptr<CCorvaneSim> m_sim;
    CFloatModeStack m_floatModes;
};
