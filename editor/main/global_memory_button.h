// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CGlobalMemoryButton: the top bar's button for files and resets. Its menu loads and saves banks
// (the whole instrument, multi-output edition only) and pad presets (the current pad), and
// initialises the current pad or the whole plug-in. A highlight fades in while the menu is open
// and out afterwards. Loads and saves go through the file selector's presenter; a bank that
// cannot be read changes nothing, and a write that fails is reported. Built by the editor's view
// tree; interface thread.

#include "gui/views/constructor_info.h"
#include "gui/views/control.h"

#include <cstdint>
#include <string>

class CJTV_Sampler;

namespace Tovik {

class CDrumPadController;
class CEditorUndo;
class COptionMenu;
class CPadFiles;
class IPadFilesEditor;
class Tovik_TextEdit;

class CGlobalMemoryButton : public CControl {
public:
    enum MenuTag : int32_t {
        kLoadPadPreset = 0,
        kSavePreset = 1,
        kSavePadPresetAs = 2,
        kLoadBank = 3,
        kSaveBank = 4,
        kSaveBankAs = 5,
        kInitializePad = 6,
        kInitializePlugin = 7,
    };
    static constexpr const char* kBitmapName = "main/MemoryButton.png";
    static constexpr const char* kBankExtension = ".CorvaneBank";
    static constexpr const char* kPadPresetExtension = ".PadPreset";
    // The highlight moves by two per millisecond of drawing, at most this much per draw.
    static constexpr float kMaxHighlightStep = 120.0f;

    struct CInfo : Tovik_ObjectConstructorInfoBase {
        void create() override { view = new CGlobalMemoryButton(*this); }

        CRect mouseableArea;
        CJTV_Sampler* instrument = nullptr;
        CBitmap* bitmap = nullptr;
        CDrumPadController* controller = nullptr;
        CPadFiles* padFiles = nullptr;
        CEditorUndo* undo = nullptr;
        IPadFilesEditor* editor = nullptr;
    };

    explicit CGlobalMemoryButton(const CInfo& info);
    ~CGlobalMemoryButton() override;
    CGlobalMemoryButton(const CGlobalMemoryButton&) = delete;
    CGlobalMemoryButton& operator=(const CGlobalMemoryButton&) = delete;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    // A second button over the same instrument, with a menu and bitmap reference of its own.
    CView* newCopy() const override { return new CGlobalMemoryButton(m_info); }
    const char* getClassName() const override { return "CGlobalMemoryButton"; }

    void runMenuEntry(int32_t tag);
    void setBankNameField(Tovik_TextEdit* field) { m_bankNameField = field; }
    COptionMenu* getMenu() const { return m_menu; }
    bool isOpen() const { return m_open; }

private:
    void buildMenu();
    void loadPadPreset();
    void savePadPreset(const std::string& path);
    void loadBank();
    void saveBank(const std::string& path, bool remember);
    // The chosen file of a dialog, with the extension added when it is missing; "" on cancel.
    std::string choose(int32_t mode, bool bank, const char* title, const char* startPath, const char* defaultName);
    void reportWriteFailure(const std::string& path);

    CInfo m_info;
    bool m_open = false;
    COptionMenu* m_menu = nullptr;
    CJTV_Sampler* m_instrument;
    CBitmap* m_bitmap;
    float m_highlight = 0.0f;
    uint32_t m_lastTick = 0;
    std::string m_presetPath;
    CDrumPadController* m_controller;
    Tovik_TextEdit* m_bankNameField = nullptr;
};

} // namespace Tovik
