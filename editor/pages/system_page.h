// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CSystemPage: the editor page of the program-wide settings (content folder, start-up bank,
// browser behaviour, sample-reading quality, sample-slot display, MIDI note offset, preview
// length, custom zoom, frame rate, bank-load question, samples in the project), the learned
// controller assignments, the version and credits block, and the buttons that import content
// packages and write the support file. It is the main frame's target of dropped packages; the
// import view lying over it runs the imports and swallows the page's clicks meanwhile.
// CCreditsView draws the version and credits. Interface thread.

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/main_frame.h"
#include "gui/views/control_listener.h"
#include "gui/views/view.h"
#include "gui/views/view_container.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IEditorDataInterface;

namespace Tovik {

class CContentImportView;
class CDrumPadController;
class CMidi_MCA_View;
class COptionMenu;
class Tovik_TextEdit;

class CCreditsView : public CView {
public:
    static constexpr int32_t kLines = 4;
    static constexpr const char* kCredits[kLines - 1] = {
        "Corvane: sampling, engine and interface by the Corvane team",
        "Factory content recorded and edited by the Corvane sound designers",
        "Thanks to every tester who sent a support file",
    };

    CCreditsView(const CRect& size, IEditorDataInterface* editorData);
    // "Version: JTV Corvane - v1.5.8 64bit VST3": the program's version, this build's word size
    // and the plug-in format (1 VST, 2 VST3, 3 RTAS, 4 AU, 5 AAX; nothing for any other kind).
    static std::string versionLine(int32_t wrapperKind);
    // Row i of the four text rows.
    CRect rowRect(int32_t i) const;

    void draw(CDrawContext* context) override;
    const char* getClassName() const override { return "CCreditsView"; }
    CView* newCopy() const override { return new CCreditsView(*this); }

private:
    int32_t m_wrapperKind = 0;
    std::string m_versionLine;
};

class CSystemPage : public CViewContainer,
                    public IDrumPadControllerListener,
                    public CControlListener,
                    public IContentImportTarget {
public:
    // Control tags.
    static constexpr int32_t kContentTag = 0x434F4E54;          // 'CONT'
    static constexpr int32_t kChangeContentTag = 0x43484E47;    // 'CHNG'
    static constexpr int32_t kOpenContentTag = 0x474F544F;      // 'GOTO'
    static constexpr int32_t kStartupTag = 0x50525354;          // 'PRST'
    static constexpr int32_t kChangeStartupTag = 0x5043484E;    // 'PCHN'
    static constexpr int32_t kMouseStyleTag = 0x4C494253;       // 'LIBS'
    static constexpr int32_t kFolderJumpTag = 0x464F504E;       // 'FOPN'
    static constexpr int32_t kLoopFollowTag = 0x4C4F4F50;       // 'LOOP'
    static constexpr int32_t kAntiAliasTag = 0x414C4941;        // 'ALIA'
    static constexpr int32_t kSampleSlotTag = 0x534C4F54;       // 'SLOT'
    static constexpr int32_t kMidiOffsetTag = 0x4D494449;       // 'MIDI'
    static constexpr int32_t kPreviewLengthTag = 0x50524C47;    // 'PRLG'
    static constexpr int32_t kZoomTag = 0x435A4C56;             // 'CZLV'
    static constexpr int32_t kFrameRateTag = 0x54465053;        // 'TFPS'
    static constexpr int32_t kBankQuestionTag = 0x62616E6B;     // 'bank'
    static constexpr int32_t kSamplesInProjectTag = 0x736D706C; // 'smpl'
    static constexpr int32_t kImportTag = 0x494D5054;           // 'IMPT'
    static constexpr int32_t kDesktopTag = 0x4445534B;          // 'DESK'
    static constexpr int32_t kSupportTag = 0x53505254;          // 'SPRT'

    static constexpr const char* kBackground = "pages/system/SystemBackground.png";
    static constexpr const char* kPreviewLengthValue = "Preview Length";
    static constexpr const char* kZoomValue = "Custom Zoom Level";
    static constexpr const char* kReloadTitle = "Information";
    static constexpr const char* kReloadText = "Don't forget to releoad the plugin";
    static constexpr int32_t kMinZoom = 50;
    static constexpr int32_t kMaxZoom = 400;
    // The longest path the two path fields show whole after a change.
    static constexpr std::size_t kPathShown = 80;
    static constexpr std::size_t kContentShownAtStart = 65;

    CSystemPage(const CRect& size, CFrame* frame, CDrumPadController* controller);
    ~CSystemPage() override;
    CSystemPage(const CSystemPage&) = delete;
    CSystemPage& operator=(const CSystemPage&) = delete;

    // The custom-zoom field's filter: the leading integer (0 when none) within 50..400, as "80%".
    static void zoomLevelTextFilter(const char* in, char* out);
    // The path, or "..." and its last characters when it is longer than limit.
    static std::string shortenedPath(const std::string& path, std::size_t limit);
    // The menu entry of a MIDI note offset: -24, -12, 0, 12, 24 are 0 to 4, anything else 2.
    static int32_t midiOffsetEntry(int32_t offset);

    // The flow of 'PCHN': the start-up bank through a file selector.
    void chooseStartupPreset();

    // IContentImportTarget: the main frame's drop of ".delivery" packages.
    void setImportFiles(const std::vector<std::string>& paths) override { m_importFiles = paths; }
    void startImportThread() override;

    int notify(CBaseObject* sender, const char* message) override;
    void valueChanged(CView* control) override;
    void padChanged(int) override {}

    // The control of a tag, or null (the editions differ).
    CView* findControl(int32_t tag) const;
    CContentImportView* getImportView() const { return m_importView; }

private:
    void createControls();
    void addMenus(bool single);
    // The name of a setting, left of its control.
    void addCaption(const char* caption, const CRect& control);
    void addButton(int32_t tag, const char* bitmap, double x, double y);
    void chooseContentFolder();
    void writeSupportFile();
    void applyMenu(int32_t tag, int32_t index);
    // The loop follow and note offset menus set what the instance saves; none records an undo step.
    void noteStateEdited();
    IEditorDataInterface* editorData() const;

    CDrumPadController* m_controller;
    Tovik_TextEdit* m_contentField = nullptr;
    Tovik_TextEdit* m_startupField = nullptr;
    Tovik_TextEdit* m_zoomField = nullptr;
    COptionMenu* m_midiOffset = nullptr;
    CMidi_MCA_View* m_assignments = nullptr;
    CCreditsView* m_credits = nullptr;
    CContentImportView* m_importView = nullptr;
    std::vector<std::string> m_importFiles;
    // A dialog answered after the page is gone finds it expired.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Tovik
