// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/shared_bitmaps.h"

#include "framework/nubra/instance_factory.h"
#include "framework/resources/built_in_resources.h"
#include "framework/resources/resources.h"
#include "gui/drawing/bitmap.h"

#include <array>
#include <cstring>

namespace Tovik {
namespace {

// Holds one set of interface bitmaps for the whole process. loadSharedBitmaps counts a user and
// fills the slots from the built-in resource pack if the set is not there yet;
// releaseSharedBitmaps counts down and frees the slots with the last user, so the two calls have
// to be paired. In between, getSharedBitmap finds a bitmap by its resource name. The set owns its
// slots, and callers get a plain pointer without a count of their own. Counts and slots have no
// lock, so the calls belong on one thread.
constexpr const char* kMainBackground = "main/CorvaneMainBackground.png";

// The texts are both the resource names to load and the keys for getSharedBitmap, so a caller has
// to spell them exactly alike, case included. A name's place in the list is its slot index; the
// array takes its size from the list.
constexpr std::array kSetNames = {
    "common/wait.png",
    "common/ArrowLeftSmall.png",
    "common/ArrowRightSmall.png",
    "common/CorvaneDialMini.png",
    kMainBackground,
    "main/MainButtons.png",
    "main/ExpandButton.png",
    "main/SlimButton.png",
    "main/CustomizeButton.png",
    "main/MemoryButton.png",
    "main/MidiLearn.png",
    "main/check_small.png",
    "main/Link.png",
    "main/UndoButton.png",
    "main/PrevButton.png",
    "main/NextButton.png",
    "main/RandomButton.png",
    "browser/BrowserButtonbar.png",
    "browser/FolderIconY.png",
    "browser/FolderIconG.png",
    "browser/FolderIconP.png",
    "browser/FolderIconB.png",
    "browser/SampleIcon.png",
    "browser/BankIcon.png",
    "browser/PresetIcon.png",
    "browser/VolumeFadersFilmstrip.png",
    "pages/common/EnvHandle.png",
    "pages/common/BackOn.png",
    "pages/common/DialFilmstrip.png",
    "pages/common/hDip.png",
    "pages/common/ArrowLeftBig.png",
    "pages/common/ArrowDownBig.png",
    "pages/common/ArrowRightBig.png",
    "pages/common/SmallButton.png",
    "pages/common/EnvEnabled.png",
    "pages/common/EnvDisabledOverlay.png",
    "pages/common/SmallHDip.png",
    "pages/common/EnvTambraOverlay.png",
    "pages/amp/AmpBackground.png",
    "pages/filter/FilterBackground.png",
    "pages/pitch/PitchBackground.png",
    "pages/fx/FXBackground.png",
    "pages/loop/LoopModEnvScratch.png",
    "pages/loop/LoopMod1Background.png",
    "pages/loop/LoopMod2Background.png",
    "pages/loop/LoopMod3Background.png",
    "pages/loop/MatrixLFO.png",
    "pages/loop/LFOBackground.png",
    "pages/loop/MMXBackground.png",
    "pages/loop/SoftDialsFilmstrip.png",
    "pages/loop/SmallSoftButton.png",
    "pages/loop/ZeroSnapIcon.png",
    "pages/loop/LinkIcon.png",
    "pages/loop/EnvButton.png",
    "pages/loop/GuiModDial.png",
    "pages/loop/lock.png",
    "pages/loop/SoftDialLRStrip.png",
    "pages/midi/MidiArpBackground.png",
    "pages/midi/Keys1.png",
    "pages/midi/Keys2.png",
    "pages/midi/Keys3.png",
    "pages/midi/Keys1_gray.png",
    "pages/midi/Keys2_gray.png",
    "pages/midi/Keys3_gray.png",
    "pages/midi/SmallSoftButtonOn.png",
    "pages/midi/SmallSoftButtonOff.png",
    "pages/midi/SmallSoftButtonOnRed.png",
    "pages/midi/MidiWheelsFilmstrip.png",
    "pages/midi/ArrowDownSmall.png",
    "pages/system/SystemBackground.png",
    "pages/system/ChangeButton.png",
    "pages/system/OpenButton.png",
    "pages/system/TrashBin.png",
    "pages/system/TrashBinYellow.png",
    "pages/system/ImportButton.png",
    "pages/system/DesktopButton.png",
    "pages/system/SupportButton.png",
    "pads/MainChannelGroup.png",
    "pads/CustomizableChannelGroup.png",
    "pads/CustomizableSlimChannelGroup.png",
    "pads/SlimChannelGroup.png",
    "pads/LargeCrossFadeHandle.png",
    "pads/SmallCrossFadeHandle.png",
    "pads/PanSliderHandle.png",
    "pads/MainLevelSliderHandle.png",
    "pads/LongestVUFull.png",
    "pads/SampleASampleB.png",
    "pads/SmallAB.png",
    "pads/Mute.png",
    "pads/Solo.png",
    "pads/CustomBackground.png",
    "pads/CustomBackground_slim.png",
    "pads/ScrollBar.png",
    "pads/DeleteIcon.png",
    "pads/ScratchOverlay.png",
    "pads/ABOverlay.png",
    "pads/ButtonsMiniAB.png",
    "pads/TambraOverlay/EditorBtn.png",
    "pads/TambraOverlay/FreezeBtn.png",
    "pads/TambraOverlay/EditorBtn_slim.png",
    "pads/TambraOverlay/FreezeBtn_slim.png",
    "pads/TambraOverlay/TambraPad_normal.png",
    "pads/TambraOverlay/TambraPad_customs.png",
    "pads/TambraOverlay/TambraPad_slim.png",
    "pads/TambraOverlay/TambraPad_slim_custom.png",
    "pages/arp_tg/ArpTGBackground.png",
    "pages/arp_tg/LockButton.png",
    "pages/fx/singe_fx/LargeSoftDialFilmstrips.png",
    "pages/fx/singe_fx/SmallSoftButtonRed.png",
    "pages/fx/singe_fx/SmallSoftButtonWhite.png",
    // The tiles of the five hosted sibling effects.
    "pages/fx/singe_fx/sidechain.png",
    "pages/fx/singe_fx/vellox.png",
    "pages/fx/singe_fx/stereobndl.png",
    "pages/fx/singe_fx/RingMod.png",
    "pages/fx/singe_fx/Impulse.png",
};

// Only the single-output edition's views draw these.
constexpr std::array kSingleEditionNames = {
    "pages/common/ReverseOn.png",
    "pages/common/PhaseOn.png",
    "pages/common/PrvOn.png",
    "pages/common/NxtOn.png",
};

// The slots of the single-output edition exist in every edition; elsewhere readSlots passes over
// them and they stay null.
constexpr std::size_t kSlotCount = kSetNames.size() + kSingleEditionNames.size();

// useCount goes up and down with the users, while loadCount only grows, by one for each reading of
// the set.
struct SharedSet {
    std::array<CBitmap*, kSlotCount> slots{};
    int32_t useCount = 0;
    int32_t loadCount = 0;
};

// Built on the first call, so it does not depend on the order in which static objects are set up.
// Its end releases no bitmap, as the slots are plain pointers; freeSlots does that.
SharedSet& sharedSet() {
    static SharedSet set;
    return set;
}

// Both lists form one run of indexes: kSetNames.size() + 2 gives "pages/common/PrvOn.png". The
// index must be below kSlotCount.
const char* slotName(std::size_t index) {
    return index < kSetNames.size() ? kSetNames[index] : kSingleEditionNames[index - kSetNames.size()];
}

bool inEdition(std::size_t index) {
    return index < kSetNames.size() || Nubra::currentEdition() == Nubra::Edition::singleOutput;
}

void freeSlots(SharedSet& set) {
    for (CBitmap*& slot : set.slots) {
        if (slot != nullptr)
            slot->release();
        // Back to null, so that areSharedBitmapsLoaded turns false and the next user reads the set
        // again.
        slot = nullptr;
    }
}

void readSlots(SharedSet& set) {
    ++set.loadCount;
    // Opened once around the whole loop, not for each bitmap, and closed below only if this call
    // did open it.
    const bool opened = openResourceContainer(builtInResourcePack(), builtInResourcePackSize());
    for (std::size_t index = 0; index < kSlotCount; ++index) {
        if (!inEdition(index))
            continue;
        auto* bitmap = new CBitmap(slotName(index), false);
        if (bitmap->isLoaded()) {
            // The reference from new passes to the slot, and freeSlots gives it back.
            set.slots[index] = bitmap;
        } else {
            bitmap->release(); // the views that draw it skip a null slot
        }
    }
    if (opened)
        closeResourceContainers();
}

} // namespace

void loadSharedBitmaps() {
    SharedSet& set = sharedSet();
    ++set.useCount;
    // Once the main background is in its slot, a further user only raises the count.
    if (!areSharedBitmapsLoaded())
        readSlots(set);
}

void releaseSharedBitmaps() {
    SharedSet& set = sharedSet();
    // A release without a matching load is ignored. The count cannot go below 0, where the next
    // user's load would no longer bring it to 1.
    if (set.useCount <= 0)
        return;
    // With two users the first release takes the count from 2 to 1 and the bitmaps stay; the
    // second takes it to 0 and frees them. Pointers from getSharedBitmap must not be used after
    // that.
    if (--set.useCount == 0)
        freeSlots(set);
}

// Null has several meanings: an unknown name, a bitmap that did not load, one of another edition,
// or a set that is not loaded at the moment. Callers have to check for it.
CBitmap* getSharedBitmap(const char* name) {
    if (name == nullptr)
        return nullptr;
    SharedSet& set = sharedSet();
    for (std::size_t index = 0; index < kSlotCount; ++index) {
        if (std::strcmp(slotName(index), name) == 0)
            return set.slots[index];
    }
    return nullptr;
}

bool areSharedBitmapsLoaded() {
    return getSharedBitmap(kMainBackground) != nullptr;
}

int32_t getSharedBitmapUseCount() {
    return sharedSet().useCount;
}

// Shows whether users really share: two overlapping users leave it at 1, while a load after the
// last release makes it 2.
int32_t getSharedBitmapLoadCount() {
    return sharedSet().loadCount;
}

} // namespace Tovik
