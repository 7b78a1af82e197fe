// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/shared_bitmaps.h"

#include "framework/nubra/instance_factory.h"
#include "gui/drawing/bitmap.h"

#include <gtest/gtest.h>

namespace {

using namespace Tovik;

// Each test starts and ends with the set unused, whatever the test before it left.
class SharedBitmapsTest : public testing::Test {
protected:
    // The use count is shared by the whole process, so an earlier test that stopped halfway could
    // leave it above zero.
    void SetUp() override { drain(); }
    // Frees the set first, then restores the multi edition, so the single-edition test cannot
    // affect those after it.
    void TearDown() override {
        drain();
        Nubra::setEdition(Nubra::Edition::multiOutput);
    }
    // Ends because each release lowers the count until it reaches zero.
    static void drain() {
        while (getSharedBitmapUseCount() > 0)
            releaseSharedBitmaps();
    }
};

TEST_F(SharedBitmapsTest, TwoUsersReadTheResourcesOnceAndTheLastReleaseFreesTheSet) {
    // Loads are compared with this starting value, as earlier tests may already have raised the
    // counter.
    const int32_t loadsBefore = getSharedBitmapLoadCount();
    EXPECT_FALSE(areSharedBitmapsLoaded());
    EXPECT_EQ(getSharedBitmap("main/CorvaneMainBackground.png"), nullptr);

    loadSharedBitmaps();
    // The second user raises the use count but does not read the resources again.
    loadSharedBitmaps();
    EXPECT_EQ(getSharedBitmapLoadCount(), loadsBefore + 1);
    ASSERT_TRUE(areSharedBitmapsLoaded());
    CBitmap* background = getSharedBitmap("main/CorvaneMainBackground.png");
    ASSERT_NE(background, nullptr);
    EXPECT_GT(background->getWidth(), 0.0);

    releaseSharedBitmaps(); // one editor goes, the other still draws
    EXPECT_TRUE(areSharedBitmapsLoaded());
    // The same pointer proves that the remaining user's bitmap was neither freed nor reloaded.
    EXPECT_EQ(getSharedBitmap("main/CorvaneMainBackground.png"), background);

    releaseSharedBitmaps();
    EXPECT_FALSE(areSharedBitmapsLoaded());
    EXPECT_EQ(getSharedBitmap("pads/Mute.png"), nullptr);

    loadSharedBitmaps(); // a later use reads the set again
    EXPECT_EQ(getSharedBitmapLoadCount(), loadsBefore + 2);
    EXPECT_TRUE(areSharedBitmapsLoaded());
}

TEST_F(SharedBitmapsTest, ReleasingAnUnusedSetLeavesTheCountAtZero) {
    releaseSharedBitmaps();
    releaseSharedBitmaps();
    EXPECT_EQ(getSharedBitmapUseCount(), 0);
    loadSharedBitmaps();
    // Had the two surplus releases been counted, the total would now be -1 and the set would look
    // unused.
    EXPECT_EQ(getSharedBitmapUseCount(), 1);
}

TEST_F(SharedBitmapsTest, EveryNamedPictureOfTheMultiEditionIsReadAndUnknownNamesGiveNull) {
    loadSharedBitmaps();
    // Samples several resource folders, including nested ones.
    for (const char* name : {"common/wait.png", "main/UndoButton.png", "browser/BankIcon.png",
                             "pages/loop/SoftDialLRStrip.png", "pads/TambraOverlay/TambraPad_slim_custom.png",
                             "pages/fx/singe_fx/LargeSoftDialFilmstrips.png", "pages/arp_tg/LockButton.png"}) {
        CBitmap* bitmap = getSharedBitmap(name);
        ASSERT_NE(bitmap, nullptr) << name;
        EXPECT_TRUE(bitmap->isLoaded()) << name;
    }
    EXPECT_EQ(getSharedBitmap("main/NoSuchPicture.png"), nullptr);
    // A null name is answered with null, like an unknown one.
    EXPECT_EQ(getSharedBitmap(nullptr), nullptr);
    // The single edition's own pictures are not part of the multi edition's set.
    EXPECT_EQ(getSharedBitmap("pages/common/ReverseOn.png"), nullptr);
}

TEST_F(SharedBitmapsTest, TheSingleEditionAddsItsFourPictures) {
    // Must precede the load, since the edition in force at that moment decides which pictures are
    // read.
    Nubra::setEdition(Nubra::Edition::singleOutput);
    loadSharedBitmaps();
    for (const char* name :
         {"pages/common/ReverseOn.png", "pages/common/PhaseOn.png", "pages/common/PrvOn.png", "pages/common/NxtOn.png"})
        EXPECT_NE(getSharedBitmap(name), nullptr) << name;
}

} // namespace
