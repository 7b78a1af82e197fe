// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/message_box.h"

#include "framework/core/paths.h"
#include "framework/ui/message_box.h"

#include <cstdarg>
#include <string>
#include <utility>

namespace Tovik {
namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// The framework's button box is the one path: the captions travel in each request, so boxes on
// two threads never see each other's, and a box that cannot be shown answers cancel.
int messageBoxWithButtons(std::uint32_t flags, const char* captions, const char* title, const char* format, ...) {
    std::string text;
    if (format != nullptr) {
        va_list arguments;
        va_start(arguments, format);
        text = formatStringV(format, arguments);
        va_end(arguments);
    }
    return Core::buttonBoxAnswer(presentMessageBox(Core::buttonBoxRequest(flags, captions, title, text)));
}

void messageBoxWithButtonsAsync(std::uint32_t flags, const char* captions, const char* title, const std::string& text,
                                std::function<void(int)> onAnswer) {
    Core::messageBoxWithButtonsAsync(std::int32_t(flags), captions, title, text, std::move(onAnswer));
}

bool hasFileExtension(const char* path, const char* extension) {
    const std::string own = Core::pathExtension(path != nullptr ? path : "");
    const std::string_view wanted = extension != nullptr ? extension : "";
    if (own.size() != wanted.size()) {
        return false;
    }
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (lowerAscii(own[i]) != lowerAscii(wanted[i])) {
            return false;
        }
    }
    return true;
}

} // namespace Tovik
