// SPDX-License-Identifier: GPL-3.0-or-later
// The box whose buttons carry the caller's own captions, with a printf message, through the
// program's one message-box presenter (the error, warning and question boxes are
// showMessageBox, framework/ui/message_box.h).
#pragma once

#include "framework/ui/message_box.h"

#include <cstdint>

// Captions: one to three, separated by '|'. With one caption 1 when pressed; with two, 1 for the
// first and 0 for the second; with three, 2 for the third. A box that cannot be shown answers as
// the presenter's default does.
std::int32_t askWithButtons(std::int32_t flags, const char* captions, const char* title, const char* format, ...)
    CORVANE_PRINTF_FORMAT(4, 5);
