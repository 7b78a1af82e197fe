// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes and confirmations. Every box goes through one presenter. A settable handler
// answers boxes headless (tests, the offline host); with none set, an open editor draws the box
// in its frame through the drawn presenter it installs, and without one the text goes to
// standard error with the default answer (no, cancel, or OK for a single button). Views ask
// with presentMessageBoxAsync and get the answer through a callback. A synchronous caller waits
// in the editor windows' own loop while a window is shown in a host (setModalWaiter); where no
// loop can run (an editor drawn only in memory) a one-button box is drawn and reads as OK and a
// question is not shown and answers 0, as a box that could not be shown does (read as cancel).
// Answers are the button codes below.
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
// Receives the answer of a box shown without waiting for it.
using MessageBoxAnswer = std::function<void(int answer)>;
// Shows a box and answers later through the callback (exactly once); false when it cannot show
// this box, which then goes to the default answer.
using MessageBoxPresenter = std::function<bool(const MessageBoxRequest&, MessageBoxAnswer)>;

// Runs the user-interface loop of the open editor windows until done() is true, or until no
// window is left to wait in; false when nothing can be waited in (no editor shows a window of
// its own). Installed by the toolkit while an editor window is open in a host.
using ModalWaiter = std::function<bool(const std::function<bool()>& done)>;
void setModalWaiter(ModalWaiter waiter);
// Waits modally through the installed waiter; false without one.
bool waitModally(const std::function<bool()>& done);
bool canWaitModally();

// Installs the headless handler; an empty one restores the default.
void setMessageBoxHandler(MessageBoxHandler handler);
// Installs the drawn presenter (the editor's, while a frame is open); an empty one removes it.
void setMessageBoxPresenter(MessageBoxPresenter presenter);
// Shows the box and returns its answer without waiting for a user (see above).
int presentMessageBox(const MessageBoxRequest& request);
// Shows the box and passes its answer to the callback: at once through the handler or the
// default, or when the user presses a button of a drawn box.
void presentMessageBoxAsync(const MessageBoxRequest& request, MessageBoxAnswer onAnswer);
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

// Boxes whose buttons carry the caller's captions: one to three separated by '|' (empty ones
// between separators vanish, a fourth and later are ignored; each cut to kCaptionUnits). The
// stop bit and either exclamation bit together give the exclamation icon. Answers: 1 for the
// first button, 0 for the second, 2 for the third, Escape or the close box; a box that cannot be
// shown answers 2, so no caller takes a failure for a "No" that discards something.
MessageBoxRequest buttonBoxRequest(std::uint32_t flags, const char* captions, const char* title,
                                   const std::string& text);
std::int32_t buttonBoxAnswer(int presented);

std::int32_t messageBoxWithButtons(std::int32_t flags, const char* captions, const char* title, const char* format, ...)
    CORVANE_PRINTF_FORMAT(4, 5);
// The same box for views: the answer (as above) reaches the callback once the user has chosen.
void messageBoxWithButtonsAsync(std::int32_t flags, const char* captions, const char* title, const std::string& text,
                                std::function<void(std::int32_t)> onAnswer);

} // namespace Core

// An unowned Yes/No question.
bool askYesNo(const char* title, const char* format, ...) CORVANE_PRINTF_FORMAT(2, 3);

// True when the user answers Yes. The path is shown as it is, never read as a format.
bool confirmDelete(const char* path, bool detail, Tovik::CFrame* frame);
// True when the file does not exist (nothing is shown) or the user answers Yes.
bool confirmOverwrite(const char* path, bool detail, Tovik::CFrame* frame);

// The same boxes for views: the answer the synchronous form would give reaches the callback once
// the user has chosen (at once headless, or when nothing needs asking). Texts are shown as they are.
void showMessageBoxAsync(Tovik::CFrame* frame, int kind, const char* title, const std::string& text,
                         std::function<void(bool)> onAnswer);
void confirmDeleteAsync(const char* path, bool detail, Tovik::CFrame* frame, std::function<void(bool)> onAnswer);
void confirmOverwriteAsync(const char* path, bool detail, Tovik::CFrame* frame, std::function<void(bool)> onAnswer);
