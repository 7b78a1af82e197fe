// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every picture the editor loads by name: its packed-resource name, its size in pixels, how many
// equal images it stacks vertically (button states, film-strip frames, key cells) and how the
// artwork tool draws it. The views' geometry fixes the sizes; the tool draws each entry from this
// table, and a test checks that each packed picture loads with its size. Views that need a new
// picture add it here.

#include <string_view>

namespace artwork {

enum class EStyle {
    kPanel,     // a page or window background with framed sections
    kTile,      // a pad tile's background: full-height card with a header
    kButton,    // a push or toggle button, off image above on
    kLed,       // a small switch or dip, off above on
    kKnob,      // a film strip of a dial, one frame per value step
    kFader,     // a film strip of a horizontal fader
    kWheel,     // a film strip of a pitch or modulation wheel
    kHandle,    // a slider or node handle
    kMeter,     // a fully lit level meter
    kIcon,      // a small picture drawn from its glyph
    kKeys,      // a strip of key cells: note classes C to B and a closing white key
    kPageBar,   // the page bar: one row per page, that page's button lit
    kTabBar,    // the browser's bar: every item normal, then every item lit
    kOverlay,   // a translucent picture laid over other views
    kEffect,    // an effect editor's panel with its title
    kScrollBar, // a scroll track
};

enum class EGlyph {
    kNone,
    kArrowLeft,
    kArrowRight,
    kArrowDown,
    kCheck,
    kLink,
    kLock,
    kTrash,
    kFolder,
    kWave,
    kBank,
    kPreset,
    kUndo,
    kDice,
    kSpinner,
    kPower,
    kSnap,
    kEnvelope,
    kCross,
    kExpand,
    kSlim,
    kMemory,
    kCustomize,
    kLearn,
    kPhase,
    kReverse,
    kPad,
    kLamp,
};

// The theme's colours; kAccent is the editor's value colour (255, 194, 29).
enum class ETone { kAccent, kSilver, kRed, kWhite, kGreen, kPurple, kBlue, kYellow, kGrey };

struct ArtworkEntry {
    const char* name;
    int width;
    int height;
    int frames; // equal images stacked vertically; 1 for a single picture or a free layout
    EStyle style;
    EGlyph glyph;
    ETone tone;
    const char* label; // text on the picture ('|' separates the labels of a bar), or empty
};

using S = EStyle;
using G = EGlyph;
using T = ETone;

inline constexpr ArtworkEntry kArtwork[] = {
    // Shared by every view.
    {"common/wait.png", 300, 300, 1, S::kIcon, G::kSpinner, T::kAccent, ""},
    {"common/ArrowLeftSmall.png", 12, 24, 2, S::kButton, G::kArrowLeft, T::kSilver, ""},
    {"common/ArrowRightSmall.png", 12, 24, 2, S::kButton, G::kArrowRight, T::kSilver, ""},
    {"common/CorvaneDialMini.png", 17, 17 * 128, 128, S::kKnob, G::kNone, T::kAccent, ""},

    // Main window and its top bar.
    {"main/CorvaneMainBackground.png", 1280, 912, 1, S::kPanel, G::kNone, T::kAccent, "CORVANE"},
    {"main/MainButtons.png", 960, 46 * 8, 8, S::kPageBar, G::kNone, T::kAccent,
     "AMP|FILTER|PITCH|ARP / TG|FX|MOD|MIDI|SYSTEM"},
    {"main/ExpandButton.png", 90, 100, 2, S::kButton, G::kExpand, T::kAccent, ""},
    {"main/SlimButton.png", 90, 100, 2, S::kButton, G::kSlim, T::kAccent, ""},
    {"main/CustomizeButton.png", 90, 100, 2, S::kButton, G::kCustomize, T::kAccent, ""},
    {"main/MemoryButton.png", 107, 98, 2, S::kButton, G::kMemory, T::kAccent, "MEMORY"},
    {"main/MidiLearn.png", 90, 100, 2, S::kButton, G::kLearn, T::kAccent, ""},
    {"main/check_small.png", 32, 24, 1, S::kIcon, G::kCheck, T::kAccent, ""},
    {"main/Link.png", 180, 177, 1, S::kIcon, G::kLink, T::kAccent, ""},
    {"main/UndoButton.png", 66, 100, 2, S::kButton, G::kUndo, T::kSilver, ""},
    {"main/PrevButton.png", 66, 100, 2, S::kButton, G::kArrowLeft, T::kSilver, ""},
    {"main/NextButton.png", 66, 100, 2, S::kButton, G::kArrowRight, T::kSilver, ""},
    {"main/RandomButton.png", 90, 100, 2, S::kButton, G::kDice, T::kSilver, ""},

    // Browser.
    {"browser/BrowserButtonbar.png", 400, 62, 2, S::kTabBar, G::kNone, T::kAccent, "LIBRARY|FAVS|TAGS|TAGGED||||"},
    {"browser/FolderIconY.png", 16, 13, 1, S::kIcon, G::kFolder, T::kYellow, ""},
    {"browser/FolderIconG.png", 16, 13, 1, S::kIcon, G::kFolder, T::kGreen, ""},
    {"browser/FolderIconP.png", 16, 13, 1, S::kIcon, G::kFolder, T::kPurple, ""},
    {"browser/FolderIconB.png", 16, 13, 1, S::kIcon, G::kFolder, T::kBlue, ""},
    {"browser/SampleIcon.png", 16, 13, 1, S::kIcon, G::kWave, T::kSilver, ""},
    {"browser/BankIcon.png", 16, 13, 1, S::kIcon, G::kBank, T::kAccent, ""},
    {"browser/PresetIcon.png", 16, 13, 1, S::kIcon, G::kPreset, T::kAccent, ""},
    {"browser/VolumeFadersFilmstrip.png", 27, 18 * 21, 21, S::kFader, G::kNone, T::kAccent, ""},

    // Controls shared by the pages.
    {"pages/common/EnvHandle.png", 11, 33, 3, S::kHandle, G::kNone, T::kAccent, ""},
    {"pages/common/BackOn.png", 20, 20, 1, S::kOverlay, G::kExpand, T::kAccent, ""},
    {"pages/common/DialFilmstrip.png", 21, 21 * 128, 128, S::kKnob, G::kNone, T::kAccent, ""},
    {"pages/common/hDip.png", 16, 44, 2, S::kLed, G::kNone, T::kAccent, ""},
    {"pages/common/ArrowLeftBig.png", 16, 34, 2, S::kButton, G::kArrowLeft, T::kSilver, ""},
    {"pages/common/ArrowDownBig.png", 16, 34, 2, S::kButton, G::kArrowDown, T::kSilver, ""},
    {"pages/common/ArrowRightBig.png", 16, 34, 2, S::kButton, G::kArrowRight, T::kSilver, ""},
    {"pages/common/SmallButton.png", 25, 50, 2, S::kLed, G::kPower, T::kAccent, ""},
    {"pages/common/EnvEnabled.png", 25, 25, 1, S::kIcon, G::kPower, T::kAccent, ""},
    {"pages/common/EnvDisabledOverlay.png", 339, 44, 1, S::kOverlay, G::kNone, T::kSilver, "ENVELOPE OFF"},
    {"pages/common/SmallHDip.png", 12, 28, 2, S::kLed, G::kNone, T::kAccent, ""},
    {"pages/common/EnvTambraOverlay.png", 339, 60, 1, S::kOverlay, G::kPad, T::kAccent, "SIBLING INSTRUMENT"},
    // The single-output edition's sample containers.
    {"pages/common/ReverseOn.png", 41, 14, 2, S::kLed, G::kReverse, T::kAccent, ""},
    {"pages/common/PhaseOn.png", 28, 14, 2, S::kLed, G::kPhase, T::kAccent, ""},
    {"pages/common/PrvOn.png", 18, 14, 2, S::kLed, G::kArrowLeft, T::kSilver, ""},
    {"pages/common/NxtOn.png", 18, 14, 2, S::kLed, G::kArrowRight, T::kSilver, ""},

    // Page backgrounds, each the editor's page rectangle.
    {"pages/amp/AmpBackground.png", 1280, 258, 1, S::kPanel, G::kNone, T::kAccent, "AMP ENVELOPE"},
    {"pages/filter/FilterBackground.png", 1280, 258, 1, S::kPanel, G::kNone, T::kAccent, "FILTER ENVELOPE"},
    {"pages/pitch/PitchBackground.png", 1280, 258, 1, S::kPanel, G::kNone, T::kAccent, "PITCH ENVELOPE"},
    {"pages/fx/FXBackground.png", 1280, 258, 1, S::kPanel, G::kNone, T::kAccent, "EFFECTS"},
    {"pages/midi/MidiArpBackground.png", 1280, 258, 1, S::kPanel, G::kNone, T::kAccent, "MIDI"},
    {"pages/system/SystemBackground.png", 1280, 258, 1, S::kPanel, G::kNone, T::kAccent, "SYSTEM"},
    {"pages/arp_tg/ArpTGBackground.png", 1280, 258, 1, S::kPanel, G::kNone, T::kAccent, "ARPEGGIATOR / TRANCE GATE"},

    // Modulation page.
    {"pages/loop/LoopModEnvScratch.png", 76 * 3, 66, 2, S::kTabBar, G::kNone, T::kAccent, "LOOP|MOD ENV|SCRATCH"},
    {"pages/loop/LoopMod1Background.png", 650, 258, 1, S::kPanel, G::kNone, T::kAccent, "LOOP"},
    {"pages/loop/LoopMod2Background.png", 650, 258, 1, S::kPanel, G::kNone, T::kAccent, "MOD ENVELOPE"},
    {"pages/loop/LoopMod3Background.png", 650, 258, 1, S::kPanel, G::kNone, T::kAccent, "SCRATCH"},
    {"pages/loop/MatrixLFO.png", 160 * 2, 70, 2, S::kTabBar, G::kNone, T::kAccent, "MATRIX|LFO"},
    {"pages/loop/LFOBackground.png", 293, 145, 1, S::kPanel, G::kNone, T::kAccent, ""},
    // Untitled: the matrix bar's tab names it, and a title would run into the list's header.
    {"pages/loop/MMXBackground.png", 650, 258, 1, S::kPanel, G::kNone, T::kAccent, ""},
    {"pages/loop/SoftDialsFilmstrip.png", 18, 16 * 65, 65, S::kKnob, G::kNone, T::kSilver, ""},
    {"pages/loop/SmallSoftButton.png", 10, 20, 2, S::kLed, G::kNone, T::kAccent, ""},
    {"pages/loop/ZeroSnapIcon.png", 29, 68, 2, S::kButton, G::kSnap, T::kAccent, ""},
    {"pages/loop/LinkIcon.png", 29, 68, 2, S::kButton, G::kLink, T::kAccent, ""},
    {"pages/loop/EnvButton.png", 76, 66, 2, S::kButton, G::kEnvelope, T::kAccent, "ENV"},
    {"pages/loop/GuiModDial.png", 21, 21 * 65, 65, S::kKnob, G::kNone, T::kAccent, ""},
    {"pages/loop/lock.png", 10, 12, 1, S::kIcon, G::kLock, T::kAccent, ""},
    {"pages/loop/SoftDialLRStrip.png", 18, 16 * 64, 64, S::kKnob, G::kNone, T::kSilver, ""},

    // MIDI page.
    {"pages/midi/Keys1.png", 23, 88 * 13, 13, S::kKeys, G::kNone, T::kWhite, ""},
    {"pages/midi/Keys2.png", 23, 88 * 13, 13, S::kKeys, G::kNone, T::kAccent, ""},
    {"pages/midi/Keys3.png", 23, 88 * 13, 13, S::kKeys, G::kNone, T::kYellow, ""},
    {"pages/midi/Keys1_gray.png", 23, 88 * 13, 13, S::kKeys, G::kNone, T::kGrey, ""},
    {"pages/midi/Keys2_gray.png", 23, 88 * 13, 13, S::kKeys, G::kNone, T::kSilver, ""},
    {"pages/midi/Keys3_gray.png", 23, 88 * 13, 13, S::kKeys, G::kNone, T::kWhite, ""},
    {"pages/midi/SmallSoftButtonOn.png", 10, 10, 1, S::kIcon, G::kLamp, T::kAccent, ""},
    {"pages/midi/SmallSoftButtonOff.png", 10, 10, 1, S::kIcon, G::kLamp, T::kGrey, ""},
    {"pages/midi/SmallSoftButtonOnRed.png", 10, 10, 1, S::kIcon, G::kLamp, T::kRed, ""},
    {"pages/midi/MidiWheelsFilmstrip.png", 67, 15 * 128, 128, S::kWheel, G::kNone, T::kAccent, ""},
    {"pages/midi/ArrowDownSmall.png", 10, 10, 1, S::kIcon, G::kArrowDown, T::kSilver, ""},

    // System page.
    {"pages/system/ChangeButton.png", 46, 52, 2, S::kButton, G::kNone, T::kAccent, "CHANGE"},
    {"pages/system/OpenButton.png", 46, 52, 2, S::kButton, G::kNone, T::kAccent, "OPEN"},
    {"pages/system/TrashBin.png", 14, 16, 1, S::kIcon, G::kTrash, T::kSilver, ""},
    {"pages/system/TrashBinYellow.png", 14, 16, 1, S::kIcon, G::kTrash, T::kAccent, ""},
    {"pages/system/ImportButton.png", 46, 52, 2, S::kButton, G::kNone, T::kAccent, "IMPORT"},
    {"pages/system/DesktopButton.png", 46, 52, 2, S::kButton, G::kNone, T::kAccent, "DESKTOP"},
    {"pages/system/SupportButton.png", 46, 52, 2, S::kButton, G::kNone, T::kAccent, "SUPPORT"},

    // Pad tiles.
    {"pads/MainChannelGroup.png", 160, 527, 1, S::kTile, G::kNone, T::kAccent, ""},
    {"pads/CustomizableChannelGroup.png", 160, 527, 1, S::kTile, G::kCustomize, T::kAccent, ""},
    {"pads/CustomizableSlimChannelGroup.png", 60, 527, 1, S::kTile, G::kCustomize, T::kAccent, ""},
    {"pads/SlimChannelGroup.png", 60, 527, 1, S::kTile, G::kNone, T::kAccent, ""},
    {"pads/LargeCrossFadeHandle.png", 14, 18, 1, S::kHandle, G::kNone, T::kSilver, ""},
    {"pads/SmallCrossFadeHandle.png", 10, 14, 1, S::kHandle, G::kNone, T::kSilver, ""},
    {"pads/PanSliderHandle.png", 10, 14, 1, S::kHandle, G::kNone, T::kSilver, ""},
    {"pads/MainLevelSliderHandle.png", 24, 12, 1, S::kHandle, G::kNone, T::kAccent, ""},
    {"pads/LongestVUFull.png", 10, 230, 1, S::kMeter, G::kNone, T::kGreen, ""},
    {"pads/SampleASampleB.png", 173, 49, 1, S::kTabBar, G::kNone, T::kAccent, "SAMPLE A|SAMPLE B"},
    {"pads/SmallAB.png", 74, 44, 2, S::kTabBar, G::kNone, T::kAccent, "A|B"},
    {"pads/Mute.png", 22, 36, 2, S::kButton, G::kNone, T::kRed, "M"},
    {"pads/Solo.png", 22, 36, 2, S::kButton, G::kNone, T::kAccent, "S"},
    {"pads/CustomBackground.png", 150, 27, 1, S::kPanel, G::kNone, T::kAccent, ""},
    {"pads/CustomBackground_slim.png", 56, 27, 1, S::kPanel, G::kNone, T::kAccent, ""},
    {"pads/ScrollBar.png", 8, 200, 1, S::kScrollBar, G::kNone, T::kSilver, ""},
    {"pads/DeleteIcon.png", 12, 12, 1, S::kIcon, G::kCross, T::kRed, ""},
    {"pads/ScratchOverlay.png", 125, 18, 1, S::kOverlay, G::kNone, T::kAccent, "SCRATCH"},
    {"pads/ABOverlay.png", 156, 144, 1, S::kOverlay, G::kNone, T::kAccent, "A|B"},
    {"pads/ButtonsMiniAB.png", 24, 24, 2, S::kTabBar, G::kNone, T::kAccent, "A|B"},

    // A pad hosting the sibling instrument.
    {"pads/TambraOverlay/EditorBtn.png", 107, 98, 2, S::kButton, G::kNone, T::kAccent, "EDITOR"},
    {"pads/TambraOverlay/FreezeBtn.png", 107, 98, 2, S::kButton, G::kNone, T::kAccent, "FREEZE"},
    {"pads/TambraOverlay/EditorBtn_slim.png", 55, 98, 2, S::kButton, G::kNone, T::kAccent, "EDIT"},
    {"pads/TambraOverlay/FreezeBtn_slim.png", 55, 98, 2, S::kButton, G::kNone, T::kAccent, "FRZ"},
    {"pads/TambraOverlay/TambraPad_normal.png", 160, 527, 1, S::kTile, G::kPad, T::kAccent, ""},
    {"pads/TambraOverlay/TambraPad_customs.png", 160, 527, 1, S::kTile, G::kPad, T::kAccent, ""},
    {"pads/TambraOverlay/TambraPad_slim.png", 60, 527, 1, S::kTile, G::kPad, T::kAccent, ""},
    {"pads/TambraOverlay/TambraPad_slim_custom.png", 60, 527, 1, S::kTile, G::kPad, T::kAccent, ""},

    {"pages/arp_tg/LockButton.png", 66, 98, 2, S::kButton, G::kLock, T::kAccent, ""},

    // Effect editors.
    {"pages/fx/singe_fx/LargeSoftDialFilmstrips.png", 24, 21 * 128, 128, S::kKnob, G::kNone, T::kAccent, ""},
    {"pages/fx/singe_fx/SmallSoftButtonRed.png", 10, 20, 2, S::kLed, G::kNone, T::kRed, ""},
    {"pages/fx/singe_fx/SmallSoftButtonWhite.png", 10, 20, 2, S::kLed, G::kNone, T::kWhite, ""},
    {"pages/fx/singe_fx/BitCrusher.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "BITCRUSHER"},
    {"pages/fx/singe_fx/Chorus.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "CHORUS"},
    {"pages/fx/singe_fx/Compressor.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "COMPRESSOR"},
    {"pages/fx/singe_fx/Delay.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "DELAY"},
    {"pages/fx/singe_fx/Distortion.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "DISTORTION"},
    {"pages/fx/singe_fx/EQ.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "EQUALIZER"},
    {"pages/fx/singe_fx/FXReverb.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "FX REVERB"},
    {"pages/fx/singe_fx/Flanger.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "FLANGER"},
    {"pages/fx/singe_fx/GatedReverb.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "GATED REVERB"},
    {"pages/fx/singe_fx/Impulse.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "CONVOLUTION"},
    {"pages/fx/singe_fx/Limiter.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "LIMITER"},
    {"pages/fx/singe_fx/MBDistortion.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "MB DISTORTION"},
    {"pages/fx/singe_fx/Phaser.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "PHASER"},
    {"pages/fx/singe_fx/Reverb.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "REVERB"},
    {"pages/fx/singe_fx/RingMod.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "RING MOD"},
    {"pages/fx/singe_fx/Room.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "ROOM"},
    {"pages/fx/singe_fx/Stereo.png", 186, 230, 1, S::kEffect, G::kNone, T::kAccent, "STEREO MATRIX"},
    {"pages/fx/singe_fx/sidechain.png", 186, 230, 1, S::kEffect, G::kNone, T::kPurple, "MB SIDECHAIN"},
    {"pages/fx/singe_fx/vellox.png", 186, 230, 1, S::kEffect, G::kNone, T::kBlue, "VELLOX XL"},
    {"pages/fx/singe_fx/stereobndl.png", 186, 230, 1, S::kEffect, G::kNone, T::kGreen, "STEREO BUNDLE"},
};

// Where the buttons of a bar lie in its picture, as its view cuts them out (one row per state):
// each button's cell (left edge and width) and the part of the cell its label or glyph must fit
// in, measured from the cell's left edge; the rest is covered by the next button or lies outside
// what the button shows. Bars without a layout split their picture evenly.
struct BarCell {
    double left, width;
    double labelLeft, labelRight;
    EGlyph glyph = EGlyph::kNone;
};
struct BarLayout {
    const char* name;
    int count;
    BarCell cells[8];
    // A picture of one frame holds both rows itself: normal from this top, lit below it.
    double top = 0, rowHeight = 0;
};

inline constexpr BarLayout kBarLayouts[] = {
    // Tabs drawn 61 wide every 56 pixels, then four small buttons 16 wide every 15 pixels.
    {"browser/BrowserButtonbar.png",
     8,
     {{0, 61, 4, 52},
      {61, 61, 4, 52},
      {122, 61, 4, 52},
      {183, 61, 4, 55},
      {244, 16, 1, 15, G::kArrowDown},
      {260, 16, 1, 15, G::kSpinner},
      {276, 16, 1, 15, G::kArrowRight},
      {292, 16, 1, 15, G::kCross}}},
    // Buttons 76 wide every 61 pixels: the lit one lies over the first 15 pixels of the next, so
    // the labels start right of them.
    {"pages/loop/LoopModEnvScratch.png", 3, {{0, 76, 15, 61}, {76, 76, 15, 61}, {152, 76, 15, 69}}},
    // Buttons 160 wide every 151 pixels; the labels start right of the 9 the lit one covers.
    {"pages/loop/MatrixLFO.png", 2, {{0, 160, 10, 151}, {160, 160, 10, 155}}},
    // The layer buttons of a tile: 86 wide every 75 pixels, one pixel in.
    {"pads/SampleASampleB.png", 2, {{1, 86, 5, 75}, {87, 86, 5, 79}}, 1, 24},
};

// Page backgrounds whose page sets a switch at the title's usual place: the title starts right
// of it instead.
struct TitleIndent {
    const char* name;
    double left;
};
inline constexpr TitleIndent kTitleIndents[] = {
    {"pages/fx/FXBackground.png", 42},
    {"pages/arp_tg/ArpTGBackground.png", 38},
    // The channel list's column names take the header's left; the title stands over the velocity
    // curve.
    {"pages/midi/MidiArpBackground.png", 400},
};

// The window background's title, the product's name at the top left: where its line starts, its
// middle and its size (bold). The views beside it (the bank's name) stand clear of it.
inline constexpr double kWindowTitleLeft = 18;
inline constexpr double kWindowTitleMiddle = 23;
inline constexpr double kWindowTitleSize = 22;

// A page background's title (a panel under 400 high): its line's middle and size, and where it
// starts; the editor's tests keep the page's views clear of it.
inline constexpr double kPageHeader = 22;
inline constexpr double kPageTitleMiddle = kPageHeader * 0.5 + 2;
inline constexpr double kPageTitleSize = 11;
constexpr double titleLeft(std::string_view name) {
    for (const TitleIndent& indent : kTitleIndents)
        if (name == indent.name)
            return indent.left;
    return 14;
}

// The lines a page background draws (a large panel under 400 high): its outer frame, and the well
// below the header that holds the page's controls; rectangles in the picture's pixels, left, top,
// right, bottom. The editor's tests keep every view of a page from crossing them.
struct PanelRect {
    double left, top, right, bottom;
};
inline constexpr double kPanelFrameInset = 4;
inline constexpr double kPanelWellInset = 10;
inline constexpr double kPanelWellGap = 6;
// The columns at a panel picture's right end that hold the right sides of its frame and well with
// their rounded corners: a view narrower than the picture shows them at its own right edge.
inline constexpr double kPanelRightEnd = kPanelWellInset + 6;
constexpr PanelRect pageFrame(double width, double height) {
    return {kPanelFrameInset, kPanelFrameInset, width - kPanelFrameInset, height - kPanelFrameInset};
}
// Panels whose controls reach past the usual header: the well starts lower, below the row of
// controls in the header, or (top 0) is not drawn where the controls fill the whole panel.
struct WellTop {
    const char* name;
    double top;
};
inline constexpr WellTop kWellTops[] = {
    // The channel list runs from the header to the bottom, and the knob captions sit level with its
    // column names.
    {"pages/midi/MidiArpBackground.png", 0},
    // The matrix list's rows start under its column names.
    {"pages/loop/MMXBackground.png", 0},
    // The arpeggiator's and trance gate's halves carry their lock buttons in the header.
    {"pages/arp_tg/ArpTGBackground.png", 37},
    // The sample, envelope and scratch halves carry a tab bar and a row of controls at the top.
    {"pages/loop/LoopMod1Background.png", 37},
    {"pages/loop/LoopMod2Background.png", 37},
    {"pages/loop/LoopMod3Background.png", 37},
};
constexpr double wellTop(std::string_view name) {
    for (const WellTop& well : kWellTops)
        if (name == well.name)
            return well.top;
    return kPageHeader + kPanelWellGap;
}
// The panel's well, or an empty rectangle for a panel without one.
constexpr PanelRect pageWell(double width, double height, std::string_view name) {
    const double top = wellTop(name);
    if (top <= 0)
        return {0, 0, 0, 0};
    return {kPanelWellInset, top, width - kPanelWellInset, height - kPanelWellInset};
}
// The editor window's background frames the page area, under the page bar; a page that leaves part
// of its area unpainted shows that frame.
inline constexpr double kWindowPageAreaTop = 600, kWindowPageAreaBottom = 858;
constexpr PanelRect windowPageArea(double width) {
    return {kPanelFrameInset, kWindowPageAreaTop, width - kPanelFrameInset, kWindowPageAreaBottom};
}
// The page bar's picture, a row per page: each page's button stands this far in from its share of
// the row's width and from the row's top and bottom; the row of buttons is the bar's tab row.
inline constexpr double kPageBarButtonInsetX = 2, kPageBarButtonInsetY = 6;
// Above it, the panel the pad area and the browser stand in.
inline constexpr double kWindowUpperPanelTop = 52, kWindowUpperPanelBottom = 574;
constexpr PanelRect windowUpperPanel(double width) {
    return {kPanelFrameInset, kWindowUpperPanelTop, width - kPanelFrameInset, kWindowUpperPanelBottom};
}

// An effect panel's title, right-aligned a little in from the panel's right edge: on the panel's
// bottom line unless the panel's controls take that corner, and then on a free line the panel
// names (its middle, from the picture's top). The editor's tests keep every view of the panel
// clear of it.
struct EffectTitleLine {
    const char* name;
    double middle;
};
inline constexpr EffectTitleLine kEffectTitleLines[] = {
    // Between the phase switches and the bottom row.
    {"pages/fx/singe_fx/Flanger.png", 184},
    // Between the range slider and the row below it.
    {"pages/fx/singe_fx/Phaser.png", 145},
    {"pages/fx/singe_fx/Delay.png", 144},
    // On the filter slider's caption line, right of its caption.
    {"pages/fx/singe_fx/Impulse.png", 203},
    // Under the ratio curve: the bottom row holds the output knob and the auto-gain switch.
    {"pages/fx/singe_fx/Compressor.png", 170},
};
inline constexpr double kEffectTitleSize = 9;
inline constexpr double kEffectTitleInset = 10;
inline constexpr double kEffectTitleRise = 12;
struct EffectTitlePlace {
    double right;
    double middle;
};
constexpr EffectTitlePlace effectTitlePlace(const ArtworkEntry& panel) {
    for (const EffectTitleLine& line : kEffectTitleLines)
        if (std::string_view(panel.name) == line.name)
            return {panel.width - kEffectTitleInset, line.middle};
    return {panel.width - kEffectTitleInset, panel.height - kEffectTitleRise};
}

// A button drawn with words and no glyph: its box (one image of the stack, less the margin wide
// buttons keep for their glow) and the caption size its first label fits at there.
struct ButtonBox {
    double margin, width, height;
};
constexpr ButtonBox buttonBox(const ArtworkEntry& e) {
    const double w = e.width, h = double(e.height) / (e.frames > 0 ? e.frames : 1);
    const double m = w >= 40 && h >= 40 ? (w < h ? w : h) * 0.22 : 0.5;
    return {m, w - 2 * m, h - 2 * m};
}
constexpr bool isWordedButton(const ArtworkEntry& e) {
    return e.style == EStyle::kButton && e.glyph == EGlyph::kNone && e.label[0] != 0;
}
inline constexpr double kSmallestButtonCaption = 6, kLargestButtonCaption = 12;
constexpr double ownButtonCaptionSize(const ArtworkEntry& e) {
    const ButtonBox box = buttonBox(e);
    const std::string_view label(e.label);
    const double letters = double(label.substr(0, label.find('|')).size());
    double size = box.height * 0.55;
    if (box.width / (0.7 * letters + 0.8) < size)
        size = box.width / (0.7 * letters + 0.8);
    return size < kSmallestButtonCaption ? kSmallestButtonCaption
                                         : (size > kLargestButtonCaption ? kLargestButtonCaption : size);
}
// Worded buttons of one size stand side by side in rows: each shows its caption at the size the
// longest caption among them fits at, so that no caption of a row reads larger than the next.
constexpr double buttonCaptionSize(const ArtworkEntry& e) {
    double size = ownButtonCaptionSize(e);
    for (const ArtworkEntry& other : kArtwork)
        if (isWordedButton(other) && other.width == e.width && other.height == e.height && other.frames == e.frames &&
            ownButtonCaptionSize(other) < size)
            size = ownButtonCaptionSize(other);
    return size;
}

// Pictures whose buttons take the upper image for "on": their lit state is drawn first.
inline constexpr const char* kOnImageAbove[] = {
    "pages/common/ReverseOn.png",
    "pages/common/PhaseOn.png",
    "pages/common/PrvOn.png",
    "pages/common/NxtOn.png",
};

} // namespace artwork
