// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CMidiPage: the editor page of how the selected pad answers MIDI: velocity amounts, root notes
// and key tracking of both layers, pitch-bend ranges, panorama and its key tracking, retrigger
// key tracking and fade, the drum-kit stop note, the chorder with its voices and its preset
// bar, the pitch-bend and modulation wheels, the on-screen keyboard and (multi-output edition)
// the MIDI channel style control. Every parameter control is bound to the selected pad's
// parameter of its row and bound again on every pad change. Interface thread.

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/pages/chord_preset_list.h"
#include "editor/pages/page_parameter_controls.h"
#include "editor/pages/preset_name_bar.h"
#include "gui/views/control_listener.h"
#include "gui/views/view_container.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tovik {

class CControl;
class CDrumPadController;
class CEditorUndo;
class CListeningCurveDisplay;
class CMidiKeys;
class CMidiStyleControl;
class COptionMenu;
class Tovik_TextEdit;

class CMidiPage : public CViewContainer,
                  public IDrumPadControllerListener,
                  public CControlListener,
                  public IPresetNameDisplay {
public:
    static constexpr int32_t kChorderNameTag = 0x4348444E; // 'CHDN'
    static constexpr int32_t kStopNoteEntries = 50;
    static constexpr int32_t kFirstStopNote = 36;
    static constexpr const char* kBackground = "pages/midi/MidiArpBackground.png";

    // undo may be null (chord preset loads then record nothing).
    CMidiPage(const CRect& size, CFrame* frame, CDrumPadController* controller, CEditorUndo* undo = nullptr);
    ~CMidiPage() override;
    CMidiPage(const CMidiPage&) = delete;
    CMidiPage& operator=(const CMidiPage&) = delete;

    void valueChanged(CView* control) override;
    void padChanged(int pad) override;
    // IPresetNameDisplay: the name field shows the current pad's chorder preset name.
    void refreshPresetNames() override;

    const char* getClassName() const override { return "CMidiPage"; }
    CView* newCopy() const override { return nullptr; }
    bool isTypeOf(const char* className) const override;

    CMidiPageBrowserIF& getPresetList() { return *m_presets; }
    Tovik_TextEdit* getNameField() const { return m_nameField; }
    CMidiKeys* getKeyboard() const { return m_keys; }
    CMidiStyleControl* getStyleControl() const { return m_style; }
    CListeningCurveDisplay* getVelocityCurve() const { return m_velocityCurve; }
    CPresetNameBar& getNameBar() { return m_nameBar; }
    // The control bound to a pad parameter row, or null.
    CControl* findBoundControl(int32_t row) const { return m_controls.find(row); }

private:
    void createControls();

    CDrumPadController* m_controller;
    std::unique_ptr<CMidiPageBrowserIF> m_presets;
    CPresetNameBar m_nameBar;
    CPageParameterControls m_controls;
    char m_stopNoteNames[kStopNoteEntries][16] = {};
    Tovik_TextEdit* m_nameField = nullptr;
    CMidiKeys* m_keys = nullptr;
    CMidiStyleControl* m_style = nullptr;
    CListeningCurveDisplay* m_velocityCurve = nullptr;
};

} // namespace Tovik
