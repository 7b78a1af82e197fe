// SPDX-License-Identifier: GPL-3.0-or-later
// An open headless editor with the effect page's editor area in it, the shared pictures loaded
// and the content folder in a temporary folder, on which an effect's real editor is opened the
// way its chain opens it. Tests send their mouse gestures to the frame with the view kit's.
#pragma once

#include "editor/effects/fx_editor_factory.h"
#include "editor/effects/fx_generic_editor.h"
#include "editor/main/shared_bitmaps.h"
#include "engine/effects/insert_fx.h"
#include "framework/core/registry.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

// The size of every effect editor's panel.
inline const Tovik::CRect kPanel(0, 0, 186, 230);

// Editor is the instrument editor standing in for the real one (the toolkit's test editor or one
// that also records undo steps).
template <class Editor = testing_support::CTestEditor> class EditorFixtureT : public ::testing::Test {
protected:
    EditorFixtureT() {
        setContentLocation(content.pathWithSlash().c_str());
        Tovik::loadSharedBitmaps();
        editor.open(nullptr);
        frame = editor.getFrame();
        area = new Tovik::CViewContainer(kPanel, frame);
        frame->addView(area);
        link = std::make_unique<Tovik::CFXEditorContainerLink>(area);
    }
    ~EditorFixtureT() override {
        editor.close();
        Tovik::releaseSharedBitmaps();
    }

    // The effect's editor, made by the factory and attached to the area as its chain does.
    template <class Effect> Tovik::CFXGenericEditor* open(Effect& effect) {
        effect.setEditorFactory(&Tovik::CFXEditorFactory::instance());
        effect.openEditor(link.get(), nullptr);
        return dynamic_cast<Tovik::CFXGenericEditor*>(effect.getEditor());
    }

    void redraw() { frame->draw(nullptr); }
    testing_support::COffscreenPlatformFrame* window() { return testing_support::CHeadlessScope::lastWindow(); }

    testing_support::TempFolder content;
    // The content location is a setting: kept in registries of the fixture's own, it goes with the
    // fixture, and no later test of the program takes its presets folder from a folder removed.
    testing_support::TempFolder registries;
    testing_support::ScopedEnvironment userRegistry{kRegistryUserRootVariable, registries / "user"};
    testing_support::ScopedEnvironment machineRegistry{kRegistryMachineRootVariable, registries / "machine"};
    testing_support::CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    Editor editor{&plugin, 600, 300};
    Tovik::CFrame* frame = nullptr;
    Tovik::CViewContainer* area = nullptr;
    std::unique_ptr<Tovik::CFXEditorContainerLink> link;
};

using EditorFixture = EditorFixtureT<>;

// Owns one reference on an effect made with new; closes its editor before it goes, as the
// effect chain does before it takes an effect out of a slot.
template <class Effect> struct Owned {
    Owned() : effect(new Effect) {}
    ~Owned() {
        effect->closeEditor();
        effect->release();
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Effect* operator->() const { return effect; }
    Effect& operator*() const { return *effect; }
    Effect* effect;
};

} // namespace testing_support
