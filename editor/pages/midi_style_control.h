// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CMidiStyleControl: the MIDI page's table of how each of the 16 pads listens to MIDI: in channel
// mode every note of its channel, in drum-kit mode one note on channel 1. A row shows and sets the
// pad's mode, channel, drum-kit note and pad shifter, and lights when MIDI reaches the pad; the
// header switches every pad at once. All changes go through the drum-pad controller. Multi-output
// edition only.
//
// showActivity may come from the audio thread: the activity levels are atomics and a note only
// asks for a redraw, which the shared GUI timer carries out on the interface thread.

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/drum_pad_views.h"
#include "editor/main/frame_messages.h"
#include "engine/parameters/pad_parameter_table.h"
#include "gui/views/cross_thread_redraw.h"
#include "gui/views/view.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace Tovik {

class CBitmap;
class CDrumPadController;
class COptionMenu;

inline const char* const& kNotifyPadMidiChannelChanged = kMsgPadMidiChannelChanged;
inline const char* const& kNotifyPadMidiModeChanged = kMsgPadMidiModeChanged;
inline const char* const& kNotifyPadMidiNoteChanged = kMsgPadMidiNoteChanged;
extern const char* const kPadShifterModeChanged;

class CMidiStyleControl : public CView, public IDrumPadControllerListener, public IMidiStyleView {
public:
    static constexpr int32_t kChannels = 16;
    static constexpr int32_t kNotes = 128;
    static constexpr double kRowHeight = 14.0;
    static constexpr float kFullLevel = 255.0f;
    // The drum-kit note menu offers this range, one octave per column.
    static constexpr int32_t kLowestMenuNote = 36;
    static constexpr int32_t kHighestMenuNote = 84;

    // The MIDI page's pictures.
    static constexpr const char* kOffBitmap = "pages/midi/SmallSoftButtonOff.png";
    static constexpr const char* kOnBitmap = "pages/midi/SmallSoftButtonOn.png";
    static constexpr const char* kActivityBitmap = "pages/midi/SmallSoftButtonOnRed.png";

    CMidiStyleControl(const CRect& size, CDrumPadController* controller, CBitmap* off, CBitmap* on, CBitmap* activity);
    CMidiStyleControl(const CMidiStyleControl& other);
    ~CMidiStyleControl() override;

    // IMidiStyleView; showActivity may run on the audio thread.
    void refresh() override;
    void showActivity(int32_t channel, int32_t note) override;
    bool isVisibleInParents() const override { return CView::isVisibleInParents(); }

    void padChanged(int) override {}
    void padNameChanged(int pad) override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    int notify(CBaseObject* sender, const char* message) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CMidiStyleControl"; }
    CView* newCopy() const override { return new CMidiStyleControl(*this); }

    int32_t getHoveredRow() const { return m_hoveredRow; }
    float getBrightness(int32_t pad) const { return m_brightness[static_cast<std::size_t>(pad)]; }
    float getTarget(int32_t pad) const { return m_target[static_cast<std::size_t>(pad)]; }
    float getChannelActivity(int32_t channel) const;
    float getNoteActivity(int32_t note) const;
    bool isNoPadDrumKit() const { return m_noneDrumKit; }
    bool isEveryPadDrumKit() const { return m_allDrumKit; }
    // A row's cells in view coordinates (the header is row -1).
    CRect shifterCell(int32_t row) const;
    CRect channelCell(int32_t row) const;
    CRect channelButton(int32_t row) const;
    CRect drumKitButton(int32_t row) const;
    CRect noteCell(int32_t row) const;
    // The pad's name, between its two mode buttons.
    CRect nameCell(int32_t row) const;
    // The rows' texts as drawn.
    static const char* shifterName(int32_t mode);

private:
    void readModes();
    void updateHeaderFlags();
    void setAllModes(int32_t mode);
    void setPadMode(int32_t pad, int32_t mode);
    void sendToFrame(const char* message);
    // Pops the shared menu up at the point (view coordinates); onChosen hears the chosen entry
    // when it closes, and nothing when none was chosen.
    void popupAt(const CPoint& where, std::function<void(int32_t)> onChosen);
    double rowTop(int32_t row) const { return m_size.top + kRowHeight + kRowHeight * row; }
    double buttonWidth() const;
    double buttonHeight() const;
    void decayActivity();

    CDrumPadController* m_controller = nullptr;
    CBitmap* m_off = nullptr;
    CBitmap* m_on = nullptr;
    CBitmap* m_activity = nullptr;
    int32_t m_hoveredRow = -1;
    std::array<int32_t, kMaxPadCount> m_modes{};
    std::array<float, kMaxPadCount> m_brightness{};
    std::array<float, kMaxPadCount> m_target{};
    std::array<std::atomic<float>, kChannels> m_channelActivity{};
    std::array<std::atomic<float>, kNotes> m_noteActivity{};
    std::atomic<uint32_t> m_activityTime{0};
    CCrossThreadRedraw m_redraw{*this};
    bool m_noneDrumKit = true;
    bool m_allDrumKit = false;
    COptionMenu* m_menu = nullptr;
    bool m_registered = false;
};

} // namespace Tovik
