// SPDX-License-Identifier: GPL-3.0-or-later
// The hosted-effect editor over the stand-in sibling effect library, whose sampler interface
// notes what it is asked of its editor: headless through the offscreen frame, and with a native
// frame under Xvfb for the library's editor window.
#include <gtest/gtest.h>

#include "editor/effects/fx_editor_factory.h"
#include "editor/effects/nubra_insert_fx_editor.h"
#include "editor/main/shared_bitmaps.h"
#include "gui/views/action_button.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"
#include "instrument/sibling/nubra_insert_fx.h"
#include "tests/instrument/sibling/sibling_effect_stand_in.h"
#include "tests/support/gui/view_test_kit.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

// Last: Xlib's macros stay out of the headers above.
#include "tests/support/gui/native_host_window.h"

namespace {

using namespace Tovik;
using testing_support::click;

const std::string kEffectLibrary = CORVANE_TEST_SIBLING_EFFECT_LIBRARY;
const CRect kPanel{0, 0, 186, 230};
// Inside the "Editor" button.
constexpr double kButtonX = 90, kButtonY = 80;

// Keeps the stand-in loaded for the test's life, so what it noted outlives the effects.
class StandInLibrary {
public:
    StandInLibrary() : m_module(dlopen(kEffectLibrary.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (m_module != nullptr) {
            auto calls =
                reinterpret_cast<SiblingEffectEditorCallsFunction>(dlsym(m_module, "siblingEffectStandInEditorCalls"));
            m_calls = calls != nullptr ? calls() : nullptr;
        }
        if (m_calls != nullptr)
            *m_calls = SiblingEffectEditorCalls{};
    }
    ~StandInLibrary() {
        if (m_module != nullptr)
            dlclose(m_module);
    }
    StandInLibrary(const StandInLibrary&) = delete;
    StandInLibrary& operator=(const StandInLibrary&) = delete;
    SiblingEffectEditorCalls& calls() { return *m_calls; }
    bool loaded() const { return m_calls != nullptr; }

private:
    void* m_module;
    SiblingEffectEditorCalls* m_calls = nullptr;
};

class HostedEditorTest : public testing::Test {
protected:
    HostedEditorTest() { loadSharedBitmaps(); }
    ~HostedEditorTest() override {
        if (effect != nullptr)
            destroyEffect();
        if (editor.getFrame() != nullptr)
            editor.close();
        releaseSharedBitmaps();
    }
    // Opens the instrument's editor (on the host window when given) with the effect page's area.
    void openEditor(void* hostWindow = nullptr) {
        editor.open(hostWindow);
        frame = editor.getFrame();
        area = new CViewContainer(kPanel, frame);
        frame->addView(area);
        link = std::make_unique<CFXEditorContainerLink>(area);
    }
    // A hosted effect of the kind with its editor attached to the area, as its chain opens it.
    CNubraInsertFXEditor* openEffect(int32_t variant, const std::string& library = kEffectLibrary) {
        effect = new CNubraInsertFX(variant, "hosted", library.c_str(), nullptr, 0);
        effect->setEditorFactory(&CFXEditorFactory::instance());
        effect->openEditor(link.get(), nullptr);
        return dynamic_cast<CNubraInsertFXEditor*>(effect->getEditor());
    }
    void destroyEffect() {
        effect->closeEditor();
        effect->release();
        effect = nullptr;
    }
    void clickButton() { click(frame, CPoint(kButtonX, kButtonY)); }

    StandInLibrary library;
    testing_support::CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 600, 300};
    CFrame* frame = nullptr;
    CViewContainer* area = nullptr;
    std::unique_ptr<CFXEditorContainerLink> link;
    CNubraInsertFX* effect = nullptr;
};

TEST_F(HostedEditorTest, EachHostedKindGetsItsPictureTitleAndEditorToggle) {
    ASSERT_TRUE(library.loaded());
    struct Case {
        int32_t variant;
        const char* background;
        const char* title;
    };
    constexpr Case cases[] = {
        {0, "pages/fx/singe_fx/sidechain.png", "JTV MB Sidechain"},
        {1, "pages/fx/singe_fx/vellox.png", "JTV Vellox XL"},
        {2, "pages/fx/singe_fx/stereobndl.png", "Ostrel Stereo Bundle"},
    };
    openEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CNubraInsertFXEditor* hosted = openEffect(c.variant);
        ASSERT_NE(hosted, nullptr);
        EXPECT_TRUE(hosted->isTypeOf("CFXGenericEditor"));
        EXPECT_STREQ(hosted->getClassName(), "CNubraInsertFXEditor");
        ASSERT_NE(hosted->getBackground(), nullptr);
        EXPECT_EQ(hosted->getBackground(), getSharedBitmap(c.background));
        EXPECT_STREQ(hosted->getWindowTitle(), c.title);
        Nubra::ParameterProperty& toggle = hosted->getEditorProperty();
        EXPECT_STREQ(toggle.getName(), "Editor");
        EXPECT_EQ(toggle.fourCharCode, 0x42544E50);
        EXPECT_EQ(toggle.getUnitCode(), 8);
        for (float value : {0.0f, 1.0f}) {
            char text[64] = {};
            toggle.formatValue(value, text, sizeof text, 0);
            EXPECT_STREQ(text, "opens the PlugIn-Editor");
        }
        // Not assignable in the customisation overlay: there is no knob in it.
        EXPECT_EQ(hosted->getParameterAt(CPoint(kButtonX, kButtonY)), nullptr);
        destroyEffect();
    }
}

TEST_F(HostedEditorTest, WithoutANativeWindowTheToggleGoesOffAgain) {
    ASSERT_TRUE(library.loaded());
    openEditor();
    CNubraInsertFXEditor* hosted = openEffect(1);
    ASSERT_NE(hosted, nullptr);
    EXPECT_NO_THROW(clickButton());
    EXPECT_FALSE(hosted->getEditorProperty().getValueBool());
    EXPECT_FALSE(hosted->getEditorButton()->getState());
    EXPECT_FALSE(hosted->isWindowOpen());
    EXPECT_EQ(hosted->getWindow().getWindow(), nullptr);
    EXPECT_EQ(library.calls().opens, 0);
}

TEST_F(HostedEditorTest, ALibraryWithoutAnEditorLeavesTheToggleToItself) {
    openEditor();
    testing::internal::CaptureStderr();
    CNubraInsertFXEditor* hosted = openEffect(1, "/nowhere/SiblingEffect_x64.so");
    testing::internal::GetCapturedStderr();
    ASSERT_NE(hosted, nullptr);
    clickButton();
    EXPECT_TRUE(hosted->getEditorButton()->getState());
    EXPECT_FALSE(hosted->isWindowOpen());
    EXPECT_EQ(hosted->getWindow().getWindow(), nullptr);
    clickButton();
    EXPECT_FALSE(hosted->getEditorButton()->getState());
}

// With a native frame: the library's editor window itself.
class HostedEditorWindowTest : public HostedEditorTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.loaded());
        if (!window.valid())
            GTEST_SKIP() << "no X server could be reached; the hosted editor's window is not tested";
        openEditor(window.handle());
        ASSERT_NE(frame->getPlatformFrame()->getPlatformWindow(), nullptr);
        hosted = openEffect(1);
        ASSERT_NE(hosted, nullptr);
    }
    // The effect and the editor go while the host's window still stands.
    void TearDown() override {
        if (effect != nullptr)
            destroyEffect();
        if (editor.getFrame() != nullptr)
            editor.close();
    }

    testing_support::CNativeHostWindow window;
    CNubraInsertFXEditor* hosted = nullptr;
};

TEST_F(HostedEditorWindowTest, PressingTwiceOpensTheLibrarysEditorInItsWindowAndClosesIt) {
    clickButton();
    void* opened = hosted->getWindow().getWindow();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(hosted->isWindowOpen());
    EXPECT_TRUE(hosted->getEditorButton()->getState());
    EXPECT_EQ(library.calls().window, opened);
    EXPECT_EQ(window.titleOf(opened), "JTV Vellox XL");
    EXPECT_EQ(window.sizeOf(opened), (std::pair<unsigned, unsigned>{400, 300}));

    clickButton();
    EXPECT_EQ(hosted->getWindow().getWindow(), nullptr);
    EXPECT_FALSE(window.exists(opened));
    EXPECT_FALSE(hosted->isWindowOpen());
    EXPECT_FALSE(hosted->getEditorButton()->getState());
    // Once by the button, once more as the window goes; both are harmless to the library.
    EXPECT_EQ(library.calls().opens, 1);
    EXPECT_EQ(library.calls().closes, 2);
}

TEST_F(HostedEditorWindowTest, ALibraryThatReportsNoSizeGetsTheDefaultWindow) {
    library.calls().reportsSize = false;
    clickButton();
    void* opened = hosted->getWindow().getWindow();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(window.sizeOf(opened), (std::pair<unsigned, unsigned>{100, 100}));
}

TEST_F(HostedEditorWindowTest, TheCloseBoxTurnsTheToggleOffAndTheNextPressOpensAgain) {
    clickButton();
    void* opened = hosted->getWindow().getWindow();
    ASSERT_NE(opened, nullptr);
    window.pressCloseBox(opened);
    hosted->getWindow().processEvents();
    EXPECT_FALSE(window.exists(opened));
    EXPECT_FALSE(hosted->getEditorProperty().getValueBool());
    EXPECT_FALSE(hosted->getEditorButton()->getState());
    EXPECT_FALSE(hosted->isWindowOpen());
    EXPECT_EQ(library.calls().closes, 1);
    clickButton();
    EXPECT_NE(hosted->getWindow().getWindow(), nullptr);
    EXPECT_EQ(library.calls().opens, 2);
}

TEST_F(HostedEditorWindowTest, TheWindowStaysWhileTheEditorIsDetachedAndGoesWithTheEffect) {
    clickButton();
    void* opened = hosted->getWindow().getWindow();
    ASSERT_NE(opened, nullptr);
    // Another slot chosen: the editor leaves the page, the library's window stays.
    effect->closeEditor();
    EXPECT_TRUE(window.exists(opened));
    EXPECT_EQ(library.calls().closes, 0);
    // The effect goes while its editor is shown on the page again: the window goes with it, and
    // the library closes its editor before its instance is deleted.
    effect->openEditor(link.get(), nullptr);
    effect->release();
    effect = nullptr;
    EXPECT_FALSE(window.exists(opened));
    EXPECT_EQ(library.calls().closes, 2);
    EXPECT_FALSE(area->isChild(hosted));
}

} // namespace
