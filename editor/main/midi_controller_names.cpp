// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/midi_controller_names.h"

#include <algorithm>

namespace Tovik {
namespace {

// Looks up the display text of a MIDI controller by using its number as the index into a fixed
// table. The position of a row is therefore its meaning, and the number written in the text is
// typed by hand, so the two must be kept in step when rows are edited. Rows 33 to 63 name the low
// byte of the controller 32 places before them: row 39 reads "LSB for Crtl.7" and belongs to row
// 7, "Main Volume". A row left out at the end would still compile and leave a null pointer there,
// while one too many would not compile.
constexpr const char* kControllerNames[kMidiControllerCount] = {
    "0 Bank Select", "1 ModWheel", "2 Breath Controller", "3 Undefined", "4 Foot Controller",
    "5 Portamento Time", "6 Data Entry MSB", "7 Main Volume", "8 Balance", "9 Undefined", "10 Pan",
    "11 Expression", "12 Effect Control 1", "13 Effect Control 2", "14 Undefined", "15 Undefined",
    "16 General Purpose Crtl.1", "17 General Purpose Crtl.2", "18 General Purpose Crtl.3",
    "19 General Purpose Crtl.4", "20 Undefined", "21 Undefined", "22 Undefined", "23 Undefined",
    "24 Undefined", "25 Undefined", "26 Undefined", "27 Undefined", "28 Undefined", "29 Undefined",
    "30 Undefined", "31 Undefined", "32 Bank select LSB", "33 LSB for Crtl.1", "34 LSB for Crtl.2",
    "35 LSB for Crtl.3", "36 LSB for Crtl.4", "37 LSB for Crtl.5", "38 LSB for Crtl.6", "39 LSB for Crtl.7",
    "40 LSB for Crtl.8", "41 LSB for Crtl.9", "42 LSB for Crtl.10", "43 LSB for Crtl.11", "44 LSB for Crtl.12",
    "45 LSB for Crtl.13", "46 LSB for Crtl.14", "47 LSB for Crtl.15", "48 LSB for Crtl.16",
    "49 LSB for Crtl.17", "50 LSB for Crtl.18", "51 LSB for Crtl.19", "52 LSB for Crtl.20",
    "53 LSB for Crtl.21", "54 LSB for Crtl.22", "55 LSB for Crtl.23", "56 LSB for Crtl.24",
    "57 LSB for Crtl.25", "58 LSB for Crtl.26", "59 LSB for Crtl.27", "60 LSB for Crtl.28",
    "61 LSB for Crtl.29", "62 LSB for Crtl.30", "63 LSB for Crtl.31", "64 Sustain Pedal", "65 Portamento",
    "66 Sostenuto", "67 Soft Pedal", "68 Legato Footswitch", "69 Hold 2", "70 Sound Ctrl. 1",
    "71 Sound Ctrl. 2", "72 Sound Ctrl. 3", "73 Sound Ctrl. 4", "74 Sound Ctrl. 5", "75 Sound Ctrl. 6",
    "76 Sound Ctrl. 7", "77 Sound Ctrl. 8", "78 Sound Ctrl. 9", "79 Sound Ctrl. 10",
    "80 General Purpose Crtl.5", "81 General Purpose Crtl.6", "82 General Purpose Crtl.7",
    "83 General Purpose Crtl.8", "84 Portamento Control", "85 Undefined", "86 Undefined", "87 Undefined",
    "88 Undefined", "89 Undefined", "90 Undefined", "91 Effects 1 Depth", "92 Effects 2 Depth",
    "93 Effects 3 Depth", "94 Effects 4 Depth", "95 Effects 5 Depth", "96 Data Increment", "97 Data Decrement",
    "98 NRP Number LSB", "99 NRP Number MSB", "100 RP Number LSB", "101 RP Number MSB", "102 Undefined",
    "103 Undefined", "104 Undefined", "105 Undefined", "106 Undefined", "107 Undefined", "108 Undefined",
    "109 Undefined", "110 Undefined", "111 Undefined", "112 Undefined", "113 Undefined", "114 Undefined",
    "115 Undefined", "116 Undefined", "117 Undefined", "118 Undefined", "119 Undefined", "120 All Sounds Off",
    "121 Controller Reset", "122 Local Cntrl. on/off", "123 All notes Off", "124 Omni off", "125 Omni on",
    "126 Mono on / Poly off", "127 Poly on / Mono Off",
};

} // namespace

// Out-of-range numbers get the nearest end of the table instead of reading past it: -5 gives "0
// Bank Select" and 200 gives "127 Poly on / Mono Off". The result points to a string literal, so
// it stays valid for the whole run and must not be freed. CMidiMonitor prints it right after "CC",
// relying on the text to bring the number along.
const char* midiControllerName(int32_t number) {
    return kControllerNames[std::clamp(number, int32_t(0), kMidiControllerCount - 1)];
}

} // namespace Tovik
