// SPDX-License-Identifier: GPL-3.0-or-later
// The one-line strip that names the last MIDI event the instrument received: a note with its
// velocity, a pitch bend, a controller with its name, or an all-notes / all-sounds off. The text
// lights up in the accent colour, holds for half a second, then dims to a resting brightness and
// stays until the next event. Interface thread only: the editor hands events over from the audio thread
// and shows them from its idle.
#pragma once

#include "editor/main/editor_views.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/view.h"

#include "framework/nubra/midi_event.h"

#include <cstdint>
#include <string>

namespace Tovik {

class CMidiMonitor : public CView, public CTimerObject, public IMidiMonitorView {
public:
    static constexpr int32_t kFullLevel = 255;
    static constexpr int32_t kHoldMs = 500;
    static constexpr int32_t kTickMs = 50;
    static constexpr int32_t kLevelStep = 20;

    explicit CMidiMonitor(const CRect& size);
    ~CMidiMonitor() override;

    // Note-offs and kinds it does not name change nothing.
    void showEvent(const MidiEventRecord& event);
    // IMidiMonitorView: the editor's idle hands each event over.
    void addMidiEvent(const MidiEventRecord& event) override { showEvent(event); }
    void draw(CDrawContext* context) override;
    void onTimer(int elapsedMs) override;

    const std::string& getText() const { return m_text; }
    int32_t getLevel() const { return m_level; }
    int32_t getHold() const { return m_hold; }
    bool isTimerRunning() const { return m_timerRunning; }
    // The text's alpha at the current level: 255 bright, 100 at rest.
    int32_t getTextAlpha() const;

    // The text an event is shown with; empty for the kinds that are not shown.
    static std::string describeEvent(const MidiEventRecord& event);

private:
    int32_t m_level = 0;
    int32_t m_hold = 0;
    std::string m_text;
    bool m_timerRunning = false;
};

} // namespace Tovik
