// SPDX-License-Identifier: GPL-3.0-or-later
// A preview from the browser panel through the real drum-pad controller to the instrument's
// preview player, which then sounds on the current pad's output and, once ended, is freed by the
// editor's idle rather than by the render.
#include "editor/browser/controller_preview_host.h"

#include "instrument/offline/offline_renderer.h"
#include "tests/editor/browser/browser_content.h"
#include "tests/editor/main/editor_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Tovik;

TEST(ControllerPreviewHost, SampleClickedInTheBrowserSoundsThroughTheInstrumentsPreviewPlayer) {
    EditorTest::InstrumentFixture fixture(EditorTest::InstrumentFixture::Editor::made);
    ASSERT_NE(fixture.editor(), nullptr);
    CDrumPadController& controller = fixture.controller();
    // Set on the controller and not on the host: the host reports the controller's setting, as the
    // last lines check by switching it off again.
    controller.setAutoPlay(true);
    CControllerPreviewHost host(controller);
    EXPECT_EQ(host.getSampleStore(), fixture.instrument->getSampleStore());

    BrowserTest::ContentFolder content;
    // 22050 frames, far more than the 4410 rendered below, so the preview must still be playing
    // when the player is queried.
    const std::vector<float> sound = BrowserTest::tone(22050, 440.0f, 0.5f);
    const std::string path = content.writeWav("Clap.wav", sound, sound);
    auto* panel = new CFileBrowser_Preview(CRect(0, 0, 300, 13), &host, content.path() + ".cache/", 16);
    panel->previewPath(path, 4);
    // The preview is prepared by jobs, so the test waits for them before rendering. The panel is
    // then released, which shows that the sound does not depend on the panel staying alive.
    panel->waitForJobs();
    panel->release();

    COfflineRenderer renderer(*fixture.instrument, 256);
    // No notes are added, so anything heard on output 0 can only come from the preview.
    MidiFileContent nothing;
    nothing.lengthFrames = 4410;
    const RenderedAudio audio = renderer.render(nothing, 0);
    ASSERT_TRUE(audio.sounds(0)) << "the preview plays on the current pad's bus";
    EXPECT_TRUE(fixture.instrument->getPreviewPlayer().isPlaying());
    // The id given to previewPath arrives unchanged at the player, which ties the sound to that
    // request.
    EXPECT_EQ(fixture.instrument->getPreviewPlayer().current().previewId, 4);

    controller.setAutoPlay(false);
    EXPECT_FALSE(host.isAutoPlay());
}

TEST(ControllerPreviewHost, APreviewPlayedToItsEndIsFreedByTheEditorsIdleNotByTheRender) {
    EditorTest::InstrumentFixture fixture(EditorTest::InstrumentFixture::Editor::made);
    ASSERT_NE(fixture.editor(), nullptr);
    fixture.controller().setAutoPlay(true);
    CControllerPreviewHost host(fixture.controller());

    BrowserTest::ContentFolder content;
    const std::vector<float> sound = BrowserTest::tone(2205, 440.0f, 0.5f); // 50 ms
    const std::string path = content.writeWav("Rim.wav", sound, sound);
    auto* panel = new CFileBrowser_Preview(CRect(0, 0, 300, 13), &host, content.path() + ".cache/", 16);
    panel->previewPath(path, 5);
    panel->waitForJobs();
    panel->release();

    CPreviewPlayer& player = fixture.instrument->getPreviewPlayer();
    COfflineRenderer renderer(*fixture.instrument, 256);
    MidiFileContent nothing;
    // One block of 256 frames is enough for the player to take up the sample, and well short of
    // its 2205 frames, so the pointer can be fetched before playback ends.
    nothing.lengthFrames = 256;
    renderer.render(nothing, 0);
    ISample* sample = player.current().sample;
    ASSERT_NE(sample, nullptr);
    sample->addRef(); // the test's own, to watch the player's go

    nothing.lengthFrames = 4410;
    // 4410 more frames run past the end of the sound. The use counts below only mean something
    // once the player has stopped, hence the ASSERT.
    renderer.render(nothing, 0);
    ASSERT_FALSE(player.isPlaying());
    // The two references are the player's and the test's. Freeing memory inside a render could
    // stall the audio, so the ended sample must still be held here.
    EXPECT_EQ(sample->getUseCount(), 2) << "the render dropped the player's reference";

    fixture.editor()->idle();
    EXPECT_EQ(sample->getUseCount(), 1) << "the editor's idle left the player's reference";
    // The last reference: the sample must not be touched after this.
    sample->release();
}

} // namespace
