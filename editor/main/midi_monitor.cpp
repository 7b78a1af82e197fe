// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/midi_monitor.h"

#include "editor/main/editor_palette.h"
#include "editor/main/midi_controller_names.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"

#include <algorithm>
#include <cstdio>

namespace Tovik {
namespace {

// Turns a MIDI event into a line of text and lets its brightness fade on a timer. showEvent sets
// text, level and hold time and starts the timer; onTimer uses up the hold, then the level, and
// stops the timer at zero. draw derives the alpha from the level, so the text remains visible
// after the fade.
constexpr const char* kNoteNames[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
constexpr double kFontSize = 14.0;
constexpr int kFontStyleBold = 1;
constexpr int kAlignCentre = 1;

// The values go through C varargs, so callers must pass types that match the pattern, hence their
// int casts. Longer results are cut to 159 characters.
std::string format(const char* pattern, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

} // namespace

CMidiMonitor::CMidiMonitor(const CRect& size) : CView(size) {}

CMidiMonitor::~CMidiMonitor() {
    // No tick may reach a monitor that is going away.
    CTimerObject::stopTimer(this);
}

std::string CMidiMonitor::describeEvent(const MidiEventRecord& event) {
    // The clamp keeps the name index within 0..11. Note 60 gives 60 % 12 = 0 and 60 / 12 - 2 = 3,
    // shown as "C 3".
    const int32_t note = std::clamp(event.note, 1, 127);
    switch (event.type) {
    case Nubra::kMidiNoteOn:
        return format("%s%i Velocity: %i", kNoteNames[note % 12], note / 12 - 2, int(event.velocity * 127.0f));
    case Nubra::kMidiPitchBend:
        return format("Pitch Bend = %i", int(std::min(event.value, 1.0f) * 32767.0f));
    case Nubra::kMidiController:
        return format("CC %s = %i", midiControllerName(event.controller), int(event.value * 127.0f));
    case Nubra::kMidiAllNotesOff:
        return "all notes off";
    case Nubra::kMidiAllSoundOff:
        return "all sounds off";
    default:
        // The empty text tells showEvent to leave the current line and its fade alone.
        return {};
    }
}

void CMidiMonitor::showEvent(const MidiEventRecord& event) {
    std::string text = describeEvent(event);
    if (text.empty())
        return;
    m_text = std::move(text);
    // An event that arrives during a fade starts again at full level and hold. The repaint is
    // requested by the first tick.
    m_level = kFullLevel;
    m_hold = kHoldMs;
    CTimerObject::stopTimer(this);
    m_timerRunning = true;
    CTimerObject::startTimer(this, kTickMs, true);
}

void CMidiMonitor::onTimer(int elapsedMs) {
    const int32_t rest = m_hold - elapsedMs;
    m_hold = std::max(rest, 0);
    // The tick that uses up the hold already dims. With 50 ms ticks the tenth lowers 255 to 235,
    // and the 22nd reaches -5, which is stored as 0 and stops the timer.
    const int32_t level = rest > 0 ? m_level : m_level - kLevelStep;
    m_level = std::max(level, 0);
    if (level < 1) {
        CTimerObject::stopTimer(this);
        m_timerRunning = false;
    }
    setDirty(true);
}

int32_t CMidiMonitor::getTextAlpha() const {
    // Level 235 gives 242, for example.
    return int32_t(float(m_level) / 255.0f * 155.0f + 100.0f);
}

void CMidiMonitor::draw(CDrawContext* context) {
    if (!m_text.empty()) {
        double size = kFontSize;
        int style = kFontStyleBold;
        context->setFont(defaultFontDesc(), size, style);
        context->setFontColor(EditorPalette::accent(uint8_t(getTextAlpha())));
        context->drawString(m_text.c_str(), getViewSize(), true, kAlignCentre);
    }
    setDirty(false);
}

} // namespace Tovik
