// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide bridge to the sibling drum instrument, counted by the instrument instances:
// each constructor counts itself on and makes the bridge when none exists and the sibling is
// installed; the destructor that brings the count to 0 deletes it. Not locked: instances are
// made and deleted one at a time. While it exists the content layer renders and lists through it.
#pragma once

#include <cstdint>

class CTambraWrapper;

inline constexpr float kSharedBridgeSampleRate = 44100.0f;
inline constexpr int32_t kSharedBridgeBlockSize = 512;

void addTambraBridgeUser();
void removeTambraBridgeUser();
// Null while the sibling is not installed.
CTambraWrapper* getSharedTambraBridge();
int32_t getTambraBridgeUsers();
