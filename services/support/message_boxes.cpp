// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/support/message_boxes.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr std::size_t kMessageSize = 16384;
}

std::int32_t askWithButtons(std::int32_t flags, const char* captions, const char* title, const char* format, ...) {
    char message[kMessageSize];
    va_list arguments;
    va_start(arguments, format);
    if (format != nullptr)
        std::vsnprintf(message, sizeof message, format, arguments);
    else
        message[0] = '\0';
    va_end(arguments);
    // The message is shown as it stands: it is never read as a format again.
    return Core::messageBoxWithButtons(flags, captions, title, "%s", message);
}
