// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/message_box.h"

#include "framework/core/paths.h"
#include "framework/core/strings.h"
#include "framework/ui/message_box.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace Tovik {
namespace {

constexpr std::size_t kMaxCaptions = 3;
constexpr std::size_t kCaptionUnits = 63;
constexpr std::size_t kTitleUnits = 255;
constexpr std::size_t kMessageUnits = 4095;

struct IconRule {
    std::uint32_t flag;
    std::uint32_t style;
};

constexpr IconRule kIconRules[] = {
    {kButtonBoxError, kBoxIconStop},
    {kButtonBoxWarning, kBoxIconExclamation},
    {kButtonBoxWarningToo, kBoxIconExclamation},
};

// Cut to a number of UTF-16 units without splitting a surrogate pair.
std::u16string limited(std::u16string text, std::size_t units) {
    if (text.size() > units) {
        std::size_t cut = units;
        if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) {
            --cut;
        }
        text.resize(cut);
    }
    return text;
}

std::vector<std::u16string> captionsOf(const char* captions) {
    std::vector<std::u16string> result;
    std::string current;
    auto flush = [&] {
        if (!current.empty() && result.size() < kMaxCaptions) {
            result.push_back(limited(Core::toWide(current), kCaptionUnits));
        }
        current.clear();
    };
    for (const char* p = captions != nullptr ? captions : ""; *p != '\0'; ++p) {
        if (*p == '|') {
            flush();
        } else {
            current += *p;
        }
    }
    flush();
    return result;
}

std::uint32_t iconStyle(std::uint32_t flags) {
    std::uint32_t style = 0;
    for (const IconRule& rule : kIconRules) {
        if ((flags & rule.flag) != 0) {
            style |= rule.style;
        }
    }
    return style;
}

std::uint32_t buttonSet(std::size_t captionCount) {
    if (captionCount >= 3) {
        return kBoxYesNoCancel;
    }
    return captionCount == 2 ? kBoxYesNo : kBoxOk;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

int messageBoxWithButtons(std::uint32_t flags, const char* captions, const char* title, const char* format, ...) {
    std::string text;
    if (format != nullptr) {
        va_list arguments;
        va_start(arguments, format);
        text = formatStringV(format, arguments);
        va_end(arguments);
    }

    // Everything the presenter needs travels in the request, so boxes on two threads never
    // see each other's captions.
    MessageBoxRequest request;
    request.captions = captionsOf(captions);
    request.type = kBoxSystemModalTopmost | iconStyle(flags) | buttonSet(request.captions.size());
    request.captions.resize(kMaxCaptions);
    request.title = limited(Core::toWide(title != nullptr ? title : ""), kTitleUnits);
    request.text = limited(Core::toWide(text), kMessageUnits);

    switch (presentMessageBox(request)) {
    case kAnswerOk:
    case kAnswerYes:
        return kButtonFirst;
    case kAnswerNo:
        return kButtonSecond;
    default:
        return kButtonThird;
    }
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
