// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Frame messages are shared constant texts. The pages match one by its text as well as by its
// address, so a sender that holds its own copy of the text (an undo step, the instrument's
// notices) still reaches them.

#include <cstring>

namespace Tovik {

inline bool isMessage(const char* message, const char* constant) {
    return message == constant || (message != nullptr && constant != nullptr && std::strcmp(message, constant) == 0);
}

} // namespace Tovik
