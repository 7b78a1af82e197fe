// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ui/message_box.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/strings.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {

struct KindRecord {
    std::uint32_t type;
    int trueAnswer; // kAnswerNone: every answer gives true
};

constexpr KindRecord kKinds[] = {
    {kBoxIconStop | kBoxOk, kAnswerNone},
    {kBoxIconExclamation | kBoxOkCancel, kAnswerOk},
    {kBoxIconQuestion | kBoxYesNo, kAnswerYes},
};

MessageBoxHandler& installedHandler() {
    static MessageBoxHandler handler;
    return handler;
}

int writeToStandardError(const MessageBoxRequest& request) {
    std::fprintf(stderr, "[%s] %s\n", Core::toUtf8(request.title).c_str(), Core::toUtf8(request.text).c_str());
    return defaultMessageBoxAnswer(request.type);
}

// Texts are formatted whole: a long path in a confirmation is shown, not cut.
std::string formatted(const char* format, va_list arguments) {
    return format != nullptr ? formatStringV(format, arguments) : std::string();
}

bool showKind(const void* owner, int kind, const char* title, const std::string& text) {
    if (kind < 0 || kind >= static_cast<int>(std::size(kKinds))) {
        return false;
    }
    MessageBoxRequest request;
    request.owner = owner;
    request.title = Core::toWide(title != nullptr ? title : "");
    request.text = Core::toWide(text);
    request.type = kKinds[kind].type;
    const int answer = presentMessageBox(request);
    return kKinds[kind].trueAnswer == kAnswerNone || answer == kKinds[kind].trueAnswer;
}

// The tokens between '|' separators; empty tokens are skipped, as successive token calls do.
std::vector<std::string> splitCaptions(const char* captions) {
    std::vector<std::string> tokens;
    std::string current;
    for (const char* p = captions != nullptr ? captions : ""; *p != '\0'; ++p) {
        if (*p == '|') {
            if (!current.empty()) {
                tokens.push_back(std::move(current));
            }
            current.clear();
        } else {
            current += *p;
        }
    }
    if (!current.empty()) {
        tokens.push_back(std::move(current));
    }
    return tokens;
}

std::u16string caption(const std::string& text) {
    std::u16string wide = Core::toWide(text);
    if (wide.size() > Core::kCaptionUnits) {
        // Never split a surrogate pair.
        std::size_t cut = Core::kCaptionUnits;
        if (wide[cut - 1] >= 0xD800 && wide[cut - 1] <= 0xDBFF) {
            --cut;
        }
        wide.resize(cut);
    }
    return wide;
}

} // namespace

void setMessageBoxHandler(MessageBoxHandler handler) {
    installedHandler() = std::move(handler);
}

int presentMessageBox(const MessageBoxRequest& request) {
    const MessageBoxHandler& handler = installedHandler();
    return handler ? handler(request) : writeToStandardError(request);
}

int defaultMessageBoxAnswer(std::uint32_t type) {
    switch (type & kBoxButtonMask) {
    case kBoxOkCancel:
    case kBoxYesNoCancel:
        return kAnswerCancel;
    case kBoxYesNo:
        return kAnswerNo;
    default:
        return kAnswerOk;
    }
}

bool showMessageBox(Tovik::CFrame* frame, int kind, const char* title, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatted(format, arguments);
    va_end(arguments);
    return showKind(frame, kind, title, text);
}

namespace Core {

bool messageBox(const void* owner, int kind, const char* title, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatted(format, arguments);
    va_end(arguments);
    return showKind(owner, kind, title, text);
}

std::int32_t messageBoxWithButtons(std::int32_t flags, const char* captions, const char* title, const char* format,
                                   ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatted(format, arguments);
    va_end(arguments);

    MessageBoxRequest request;
    for (const std::string& token : splitCaptions(captions)) {
        if (request.captions.size() == 3) {
            break;
        }
        request.captions.push_back(caption(token));
    }
    request.captions.resize(3);
    std::uint32_t type = kBoxSystemModalTopmost;
    if ((flags & kButtonsIconStop) != 0) {
        type |= kBoxIconStop;
    } else if ((flags & kButtonsIconExclamation) != 0) {
        type |= kBoxIconExclamation;
    }
    if (request.captions[1].empty()) {
        type |= kBoxOk;
    } else if (request.captions[2].empty()) {
        type |= kBoxYesNo;
    } else {
        type |= kBoxYesNoCancel;
    }
    request.type = type;
    request.title = toWide(title != nullptr ? title : "");
    request.text = toWide(text);
    const int answer = presentMessageBox(request);
    if (answer == kAnswerYes) {
        return 1;
    }
    if (answer == kAnswerNo) {
        return 0;
    }
    return answer;
}

} // namespace Core

bool askYesNo(const char* title, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatted(format, arguments);
    va_end(arguments);
    return showKind(nullptr, kMessageKindYesNo, title, text);
}

bool confirmDelete(const char* path, bool detail, Tovik::CFrame* frame) {
    const std::string baseName = getFileBaseName(path);
    const std::string message = detail ? formatString("Do you really want to delete \"%s\" ?\n(%s)", baseName.c_str(),
                                                      path != nullptr ? path : "")
                                       : formatString("Do you really want to delete \"%s\" ?", baseName.c_str());
    return showMessageBox(frame, kMessageKindYesNo, "Warning!", "%s", message.c_str());
}

bool confirmOverwrite(const char* path, bool detail, Tovik::CFrame* frame) {
    if (!fileExists(path)) {
        return true;
    }
    const std::string baseName = getFileBaseName(path);
    const std::string message =
        detail ? formatString("File \"%s\" alread Exists, overwrite ?\n(%s)", baseName.c_str(), path)
               : formatString("Preset \"%s\" already exists, overwrite?", baseName.c_str());
    return showMessageBox(frame, kMessageKindYesNo, "Preset Exists", "%s", message.c_str());
}
