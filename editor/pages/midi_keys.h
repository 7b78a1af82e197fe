// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CMidiKeys: the on-screen keyboard of the MIDI page. The mouse plays notes on the selected pad
// through the drum-pad controller; the keys show the notes sounding on the selected pad's MIDI
// channel, whether the mouse or the host plays them. In drum-kit mode only the keys some drum-kit
// pad listens to are in colour. Built with the MIDI page, registered with the controller.
//
// The sounding-note table may be written on the audio thread (setNoteActive, setNoteInactive):
// its flags are atomic bytes and a write only asks for a redraw, which the shared GUI timer
// carries out on the interface thread. Everything else runs there.

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/drum_pad_views.h"
#include "gui/views/cross_thread_redraw.h"
#include "gui/views/constructor_info.h"
#include "gui/views/control.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Tovik {

class CDrumPadController;

class CMidiKeys : public CControl, public IDrumPadControllerListener, public IMidiKeysView {
public:
    static constexpr int32_t kChannels = 16;
    static constexpr int32_t kNotes = 128;
    // One record per note 0..128 (the last closes the table).
    static constexpr int32_t kKeyRecords = 129;
    // A strip holds one cell per note class and a closing white key.
    static constexpr int32_t kStripCells = 13;
    static constexpr float kVelocity = 1.0f;

    enum BitmapIndex { kNormal, kPressed, kPressedNeighbour, kNormalGrey, kPressedGrey, kPressedNeighbourGrey };
    static constexpr int kBitmapCount = 6;
    // The MIDI page's strips, in BitmapIndex order.
    static constexpr const char* kBitmapNames[kBitmapCount] = {
        "pages/midi/Keys1.png",      "pages/midi/Keys2.png",      "pages/midi/Keys3.png",
        "pages/midi/Keys1_gray.png", "pages/midi/Keys2_gray.png", "pages/midi/Keys3_gray.png"};

    struct CInfo : Tovik_ObjectConstructorInfoBase {
        CDrumPadController* controller = nullptr;
        std::array<CBitmap*, kBitmapCount> bitmaps{};
        int32_t keyCount = 49;
        int32_t firstNote = 36;
        void create() override;
    };

    struct KeyRecord {
        bool down = false;
        CRect rect{-10, -10, -1, -1};
        double imageColumn = 0.0;
        double imageRow = 0.0;
        bool enabled = true;
    };

    explicit CMidiKeys(const CInfo& info);
    CMidiKeys(const CMidiKeys& other);
    ~CMidiKeys() override;

    // IMidiKeysView; the two note calls may come from the audio thread.
    void setNoteActive(int32_t channel, int32_t note) override;
    void setNoteInactive(int32_t channel, int32_t note) override;
    void clearAllNotes() override;
    void refresh() override;

    // IDrumPadControllerListener
    void padChanged(int currentPad) override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CMidiKeys"; }
    CView* newCopy() const override { return new CMidiKeys(*this); }

    bool isSounding(int32_t channel, int32_t note) const;
    const KeyRecord& getKey(int32_t note) const { return m_keys[static_cast<std::size_t>(note)]; }
    int32_t getShownChannel() const { return m_shownChannel; }
    bool isDrumKitMode() const { return m_drumKit; }

    static bool isBlackKey(int32_t note);

private:
    void layoutKeys();
    void loadDownFlags();
    // Sets the keys under the point down; with exclusive set every other shown key goes up.
    void pressAt(const CPoint& where, bool exclusive);
    void sendChanges(const std::array<bool, kNotes>& before);
    std::array<bool, kNotes> downFlags() const;
    bool isShown(int32_t note) const { return note >= m_firstNote && note < m_firstNote + m_keyCount && note < kNotes; }
    CBitmap* imageFor(int32_t note) const;

    CDrumPadController* m_controller = nullptr;
    std::array<CBitmap*, kBitmapCount> m_bitmaps{};
    int32_t m_keyCount = 0;
    int32_t m_firstNote = 0;
    double m_cellHeight = 0.0;
    std::array<double, 12> m_sourceOffset{};
    std::array<double, 12> m_advance{};
    std::array<KeyRecord, kKeyRecords> m_keys{};
    std::array<std::atomic<uint8_t>, kChannels * kNotes> m_sounding{};
    CCrossThreadRedraw m_redraw{*this};
    int32_t m_shownChannel = 0;
    bool m_drumKit = false;
    bool m_dragging = false;
    // A copy is not registered with the controller.
    bool m_registered = false;
};

} // namespace Tovik
