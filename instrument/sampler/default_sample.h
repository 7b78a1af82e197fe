// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in default sample a fresh instrument plays on its first pad: "presets/DefaultSaw.wav"
// from the built-in resource pack, named "Init Saw".
#pragma once

class ISample;

// A new sample holding one reference (the caller's), or null when the entry is missing, empty or
// unreadable. Opens the built-in resources and closes them again.
ISample* loadDefaultSample();
