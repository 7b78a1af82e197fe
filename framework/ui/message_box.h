// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes and confirmations. Every box goes through one presenter: the editor installs a
// handler that draws it while it is open; headless (tests, the offline host) a settable handler
// answers, and the default one writes the text to standard error and answers no to every
// question. Answers are the button codes below; 0 means the box could not be shown.
#pragma once

#include "framework/core/string_helpers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tovik {
class CFrame;
}

// Button codes of an answer.
inline constexpr int kAnswerNone = 0;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// Box types: icon and buttons.
inline constexpr std::uint32_t kBoxOk = 0x00;
inline constexpr std::uint32_t kBoxOkCancel = 0x01;
inline constexpr std::uint32_t kBoxYesNoCancel = 0x03;
inline constexpr std::uint32_t kBoxYesNo = 0x04;
inline constexpr std::uint32_t kBoxIconStop = 0x10;
inline constexpr std::uint32_t kBoxIconQuestion = 0x20;
inline constexpr std::uint32_t kBoxIconExclamation = 0x30;
inline constexpr std::uint32_t kBoxSystemModalTopmost = 0x51000;
inline constexpr std::uint32_t kBoxButtonMask = 0x0F;

// Kinds of Core::messageBox and showMessageBox.
inline constexpr int kMessageKindStop = 0;     // stop icon, OK; always true
inline constexpr int kMessageKindOkCancel = 1; // exclamation icon, OK and Cancel; true for OK
inline constexpr int kMessageKindYesNo = 2;    // question icon, Yes and No; true for Yes

// One box as the presenter gets it; texts already converted to UTF-16.
struct MessageBoxRequest {
    const void* owner = nullptr; // the owning frame or window; null for none
    std::u16string title;
    std::u16string text;
    std::uint32_t type = kBoxOk;
    // Button captions of the program's own choosing (first, second, third); empty for the
    // standard captions.
    std::vector<std::u16string> captions;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs the presenter's handler; an empty one restores the default.
void setMessageBoxHandler(MessageBoxHandler handler);
// Shows the box through the installed handler and returns its answer.
int presentMessageBox(const MessageBoxRequest& request);
// The default answer of a box: no, cancel, or OK when it is the only button.
int defaultMessageBoxAnswer(std::uint32_t type);

// A box of one of the three kinds over the editor's frame (null: no owner), with a printf text.
bool showMessageBox(Tovik::CFrame* frame, int kind, const char* title, const char* format, ...)
    CORVANE_PRINTF_FORMAT(4, 5);

namespace Core {

bool messageBox(const void* owner, int kind, const char* title, const char* format, ...) CORVANE_PRINTF_FORMAT(4, 5);

// Flags of messageBoxWithButtons.
inline constexpr std::int32_t kButtonsIconStop = 1 << 16;
inline constexpr std::int32_t kButtonsIconExclamation = (1 << 17) | (1 << 18);
// Captions of messageBoxWithButtons hold at most this many UTF-16 code units.
inline constexpr std::size_t kCaptionUnits = 63;

// One to three captions separated by '|'. 1 for the first button, 0 for the second, 2 for the
// third (or for closing a three-button box).
std::int32_t messageBoxWithButtons(std::int32_t flags, const char* captions, const char* title, const char* format, ...)
    CORVANE_PRINTF_FORMAT(4, 5);

} // namespace Core

// An unowned Yes/No question.
bool askYesNo(const char* title, const char* format, ...) CORVANE_PRINTF_FORMAT(2, 3);

// True when the user answers Yes. The path is shown as it is, never read as a format.
bool confirmDelete(const char* path, bool detail, Tovik::CFrame* frame);
// True when the file does not exist (nothing is shown) or the user answers Yes.
bool confirmOverwrite(const char* path, bool detail, Tovik::CFrame* frame);
