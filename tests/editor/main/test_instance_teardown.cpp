// SPDX-License-Identifier: GPL-3.0-or-later
// An instance goes away cleanly whatever its effects' editors still hold: deleted with its window
// open or closed, right after a host's thread loaded a state whose convolution's editor is stored
// as open (before and after the idle that shows it), after a load replaced that effect, and after
// the effect editor's preset menu was opened once, and with one effect's editor hidden behind
// another's, in both editions. A hidden editor and a closed window's editors leave the overlay; a
// closed window leaves no frame behind (its offscreen window is gone with it), and deleting the
// instance then reaches nothing freed: under the address sanitizer (the asan preset) any such read
// fails the suite.
#include "editor/browser/preset_browser.h"
#include "editor/effects/fx_generic_editor.h"
#include "editor/effects/fx_list_view.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/pages/page_button_bar.h"
#include "engine/effects/fx_impulse.h"
#include "engine/effects/fx_manager.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/frame.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Tovik;
using testing_support::COffscreenPlatformFrame;

constexpr int32_t kDelayId = 1;

// What happened to the window before the instance goes. Every way but the first opens (and
// cancels) the preset menu of each effect editor shown on the way: a menu is made once and kept
// by its editor, which the effect keeps over the window's close.
enum class Before {
    // The convolution's editor shown, no menu opened.
    shown,
    // The convolution's editor shown and its preset menu opened once.
    menuOpened,
    // Then a host's thread loaded the state whose convolution's editor is stored as open; no idle
    // since, so the convolution it replaced waits for the idle to be released.
    loadedNotShown,
    // The same load, then the idle that shows the loaded convolution's editor, whose menu opens.
    loadedShown,
    // The same load and idle, then a second load that replaced the convolution with a delay, whose
    // editor is shown and whose menu opens.
    loadReplacedIt,
    // The convolution's editor shown, then a delay's in the next slot, which hides it.
    hiddenBehindAnother,
};

struct Case {
    const char* name;
    Before before;
    // Whether the window is closed before the instance is deleted.
    bool closeFirst;
};

constexpr Case kCases[] = {
    {"ShownOpen", Before::shown, false},
    {"ShownClosed", Before::shown, true},
    {"MenuOpenedOpen", Before::menuOpened, false},
    {"MenuOpenedClosed", Before::menuOpened, true},
    {"LoadedNotShownOpen", Before::loadedNotShown, false},
    {"LoadedNotShownClosed", Before::loadedNotShown, true},
    {"LoadedShownOpen", Before::loadedShown, false},
    {"LoadedShownClosed", Before::loadedShown, true},
    {"LoadReplacedItOpen", Before::loadReplacedIt, false},
    {"LoadReplacedItClosed", Before::loadReplacedIt, true},
    {"HiddenBehindAnotherOpen", Before::hiddenBehindAnother, false},
    {"HiddenBehindAnotherClosed", Before::hiddenBehindAnother, true},
};

class InstanceTeardown : public testing::TestWithParam<std::tuple<Case, Nubra::Edition>> {
protected:
    struct Instance {
        explicit Instance(Nubra::Edition edition)
            : fixture(EditorTest::InstrumentFixture::Editor::made, edition), editor(*fixture.editor()) {}

        CFXManager& chain() {
            CFXManager* manager = editor.getDrumPadController().getFXManager(0);
            EXPECT_NE(manager, nullptr);
            return *manager;
        }
        // The effect page, then a click on the chain's first row in its list, as a person opens an
        // effect's editor.
        void showFirstSlot() { showSlot(0); }
        void showSlot(int32_t row) {
            CFrame* frame = editor.getFrame();
            auto* list = EditorTest::findView<CFXListView>(frame, [](CFXListView&) { return true; });
            ASSERT_NE(list, nullptr);
            if (auto* bar = EditorTest::findView<CPageButtonBar>(frame, [](CPageButtonBar&) { return true; })) {
                for (int32_t p = 0; p < CPageButtonBar::kPageCount; ++p)
                    if (auto* page = dynamic_cast<CViewContainer*>(bar->getPageView(p)))
                        if (EditorTest::findView<CFXListView>(page, [](CFXListView&) { return true; }) == list)
                            bar->selectPage(p);
            }
            editor.idle();
            ASSERT_TRUE(list->isVisibleInParents());
            CPoint at = list->getRow(row).name.getCenter();
            list->onMouseDown(at, kLButton);
            list->onMouseUp(at, kLButton);
            editor.idle();
            ASSERT_EQ(chain().getCurrentEditorSlot(), row);
        }
        // Every preset browser the window shows, the convolution's among them, opens its menu once.
        void openPresetMenus() {
            const std::vector<CPresetBrowser*> browsers = testing_support::findViews<CPresetBrowser>(
                editor.getFrame(), [](CPresetBrowser& browser) { return browser.isVisibleInParents(); });
            ASSERT_FALSE(browsers.empty());
            for (CPresetBrowser* browser : browsers)
                browser->openPresetMenu();
            editor.idle();
        }
        void loadOnAHostsThread(const std::vector<uint8_t>& state) {
            std::thread host([this, &state] { fixture.load(state); });
            host.join();
        }

        EditorTest::InstrumentFixture fixture;
        CJTV_SamplerEditor& editor;
    };

    testing_support::CHeadlessScope headless;
    EditorTest::ScriptedMessageBoxes boxes;
};

TEST_P(InstanceTeardown, LeavesNoFrameBehindAndReachesNothingFreed) {
    const auto& [c, edition] = GetParam();
    ASSERT_EQ(COffscreenPlatformFrame::alive(), 0);
    {
        Instance instance(edition);
        CFXManager& chain = instance.chain();
        ASSERT_TRUE(chain.setSlotEffect(0, CFXImpulse::kEffectId, nullptr));
        ASSERT_TRUE(instance.editor.open(nullptr));
        instance.showFirstSlot();
        if (c.before != Before::shown && c.before != Before::hiddenBehindAnother)
            instance.openPresetMenus();
        if (c.before == Before::hiddenBehindAnother) {
            instance.editor.editEngine([&chain] { chain.setSlotEffect(1, kDelayId, nullptr); });
            instance.showSlot(1);
            // The editor hidden behind the delay's leaves the overlay while the window is open.
            auto* hidden = dynamic_cast<CFXGenericEditor*>(chain.getSlotEffect(0)->getEditor());
            ASSERT_NE(hidden, nullptr);
            EXPECT_EQ(hidden->getCustomisationOverlay(), nullptr) << "the hidden editor stays registered";
            auto* shown = dynamic_cast<CFXGenericEditor*>(chain.getSlotEffect(1)->getEditor());
            ASSERT_NE(shown, nullptr);
            EXPECT_NE(shown->getCustomisationOverlay(), nullptr) << "the shown editor is not registered";
        }
        if (c.before == Before::loadedNotShown || c.before == Before::loadedShown ||
            c.before == Before::loadReplacedIt) {
            // A state whose convolution's editor is stored as open, and one with a delay there.
            const std::vector<uint8_t> withConvolution = instance.fixture.chunk();
            instance.editor.editEngine([&chain] { chain.setSlotEffect(0, kDelayId, nullptr); });
            instance.editor.idle();
            const std::vector<uint8_t> withDelay = instance.fixture.chunk();
            instance.editor.editEngine([&chain] { chain.setSlotEffect(0, CFXImpulse::kEffectId, nullptr); });
            instance.showFirstSlot();
            instance.openPresetMenus();
            instance.loadOnAHostsThread(withConvolution);
            if (c.before != Before::loadedNotShown) {
                instance.editor.idle();
                instance.editor.idle();
                EXPECT_EQ(chain.getSlotEffectId(0), CFXImpulse::kEffectId);
                ASSERT_NE(chain.getSlotEffect(0), nullptr);
                EXPECT_TRUE(chain.getSlotEffect(0)->hasEditor()) << "the loaded convolution's editor is shown";
                instance.openPresetMenus();
            }
            if (c.before == Before::loadReplacedIt) {
                instance.loadOnAHostsThread(withDelay);
                instance.editor.idle();
                instance.editor.idle();
                EXPECT_EQ(chain.getSlotEffectId(0), kDelayId);
                instance.openPresetMenus();
            }
        }
        ASSERT_EQ(COffscreenPlatformFrame::alive(), 1);
        if (c.closeFirst) {
            instance.editor.close();
            EXPECT_EQ(COffscreenPlatformFrame::alive(), 0) << "the closed window's frame is kept by something";
            EXPECT_FALSE(chain.hasShownEditors()) << "the chain still holds the closed window's editor area";
            for (int32_t slot = 0; slot < CFXManager::kNumSlots; ++slot) {
                CInsertFX* effect = chain.getSlotEffect(slot);
                auto* shown = effect != nullptr && effect->hasEditor()
                                  ? dynamic_cast<CFXGenericEditor*>(effect->getEditor())
                                  : nullptr;
                EXPECT_TRUE(shown == nullptr || shown->getCustomisationOverlay() == nullptr)
                    << "slot " << slot << "'s editor keeps the closed window's overlay";
            }
            // The hint line's text is the editor's own once the window is gone.
            Nubra::ParameterProperty* readout = instance.editor.getReadoutProperty();
            EXPECT_EQ(readout->getFormatUserData(), static_cast<const void*>(instance.editor.getReadoutText()));
        }
    }
    EXPECT_EQ(COffscreenPlatformFrame::alive(), 0);
}

std::string caseName(const testing::TestParamInfo<std::tuple<Case, Nubra::Edition>>& info) {
    const auto& [c, edition] = info.param;
    return std::string(c.name) + (edition == Nubra::Edition::singleOutput ? "Single" : "Multi");
}

INSTANTIATE_TEST_SUITE_P(EveryWayAndBothEditions, InstanceTeardown,
                         testing::Combine(testing::ValuesIn(kCases),
                                          testing::Values(Nubra::Edition::multiOutput, Nubra::Edition::singleOutput)),
                         caseName);

} // namespace
