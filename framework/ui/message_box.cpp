// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ui/message_box.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/strings.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// Turns message box and confirmation calls into a MessageBoxRequest, finds who can answer it, and
// translates the button code into a bool or a small number. The calls with a kind go through
// showKind or showKindAsync, those with captions through buttonBoxRequest and buttonBoxAnswer, and
// both routes meet in presentMessageBox and presentMessageBoxAsync. Those try the installed
// handler first, then the presenter, then standard error with a default answer. Handler, presenter
// and waiter are process-wide and share one mutex.
struct KindRecord {
    std::uint32_t type;
    int trueAnswer; // kAnswerNone: every answer gives true
};

// Indexed directly by the kMessageKind values, so the rows must keep their order: 0 stop, 1 OK and
// Cancel, 2 Yes and No. validKind takes its upper bound from the table's size.
constexpr KindRecord kKinds[] = {
    {kBoxIconStop | kBoxOk, kAnswerNone},
    {kBoxIconExclamation | kBoxOkCancel, kAnswerOk},
    {kBoxIconQuestion | kBoxYesNo, kAnswerYes},
};

// Built on first use, so a handler can be installed even while other static objects are being
// initialised. The reference is to shared state: hold presenterMutex while using it.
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

bool validKind(int kind) {
    return kind >= 0 && kind < static_cast<int>(std::size(kKinds));
}

// Indexes kKinds without a check, so callers must have passed the kind through validKind first. A
// null title becomes an empty one.
MessageBoxRequest kindRequest(const void* owner, int kind, const char* title, const std::string& text) {
    MessageBoxRequest request;
    request.owner = owner;
    request.title = Core::toWide(title != nullptr ? title : "");
    request.text = Core::toWide(text);
    request.type = kKinds[kind].type;
    return request;
}

// For kind 1, answer 1 (OK) gives true, while 2 (Cancel) and 0 (not answered) give false. For kind
// 0 even answer 0 gives true.
bool kindAnswer(int kind, int answer) {
    return kKinds[kind].trueAnswer == kAnswerNone || answer == kKinds[kind].trueAnswer;
}

bool showKind(const void* owner, int kind, const char* title, const std::string& text) {
    if (!validKind(kind)) {
        return false;
    }
    return kindAnswer(kind, presentMessageBox(kindRequest(owner, kind, title, text)));
}

void showKindAsync(const void* owner, int kind, const char* title, const std::string& text,
                   std::function<void(bool)> onAnswer) {
    // Calling an empty std::function throws, so a missing callback is replaced once here and the
    // code below calls it without testing.
    if (!onAnswer) {
        onAnswer = [](bool) {};
    }
    if (!validKind(kind)) {
        onAnswer(false);
        return;
    }
    presentMessageBoxAsync(kindRequest(owner, kind, title, text),
                           [kind, onAnswer = std::move(onAnswer)](int answer) { onAnswer(kindAnswer(kind, answer)); });
}

std::string deleteQuestion(const char* path, bool detail) {
    const std::string baseName = getFileBaseName(path);
    return detail ? formatString("Do you really want to delete \"%s\" ?\n(%s)", baseName.c_str(),
                                 path != nullptr ? path : "")
                  : formatString("Do you really want to delete \"%s\" ?", baseName.c_str());
}

std::string overwriteQuestion(const char* path, bool detail) {
    const std::string baseName = getFileBaseName(path);
    return detail ? formatString("File \"%s\" alread Exists, overwrite ?\n(%s)", baseName.c_str(), path)
                  : formatString("Preset \"%s\" already exists, overwrite?", baseName.c_str());
}

constexpr const char* kDeleteTitle = "Warning!";
constexpr const char* kOverwriteTitle = "Preset Exists";

constexpr std::size_t kMaxCaptions = 3;
constexpr std::size_t kTitleUnits = 255;
constexpr std::size_t kMessageUnits = 4095;

// Cut to a number of UTF-16 units without splitting a surrogate pair.
std::u16string limited(std::u16string text, std::size_t units) {
    if (text.size() > units) {
        std::size_t cut = units;
        // The last unit kept must not be the first half of a pair. With units = 4 and a high
        // surrogate at index 3, the cut moves to 3 and the whole character goes.
        if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) {
            --cut;
        }
        text.resize(cut);
    }
    return text;
}

// The tokens between '|' separators; empty tokens are skipped, as successive token calls do.
std::vector<std::string> splitCaptions(const char* captions) {
    std::vector<std::string> tokens;
    std::string current;
    // "Save||Cancel|" gives two tokens, Save and Cancel; a null pointer reads as an empty string
    // and gives none.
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

struct IconRule {
    std::uint32_t flags;
    std::uint32_t style;
};

// ORed together, as the system's icon styles combine: stop with exclamation shows exclamation.
constexpr IconRule kIconRules[] = {
    {std::uint32_t(Core::kButtonsIconStop), kBoxIconStop},
    {std::uint32_t(Core::kButtonsIconExclamation), kBoxIconExclamation},
};

std::mutex& presenterMutex() {
    static std::mutex mutex;
    return mutex;
}

MessageBoxPresenter& installedPresenter() {
    static MessageBoxPresenter presenter;
    return presenter;
}

ModalWaiter& installedWaiter() {
    static ModalWaiter waiter;
    return waiter;
}

// Returns a copy so that the lock is released before the handler runs. The mutex is not recursive:
// a handler calling setMessageBoxHandler with it held would block itself.
MessageBoxHandler currentHandler() {
    std::lock_guard<std::mutex> lock(presenterMutex());
    return installedHandler();
}

MessageBoxPresenter currentPresenter() {
    std::lock_guard<std::mutex> lock(presenterMutex());
    return installedPresenter();
}

} // namespace

void setMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(presenterMutex());
    installedHandler() = std::move(handler);
}

void setMessageBoxPresenter(MessageBoxPresenter presenter) {
    std::lock_guard<std::mutex> lock(presenterMutex());
    installedPresenter() = std::move(presenter);
}

void setModalWaiter(ModalWaiter waiter) {
    std::lock_guard<std::mutex> lock(presenterMutex());
    installedWaiter() = std::move(waiter);
}

// Describes only this moment: the lock is released on return, so the waiter may be gone when
// waitModally runs. That call then returns false and presentMessageBox reports kAnswerNone.
bool canWaitModally() {
    std::lock_guard<std::mutex> lock(presenterMutex());
    return bool(installedWaiter());
}

bool waitModally(const std::function<bool()>& done) {
    ModalWaiter waiter;
    {
        std::lock_guard<std::mutex> lock(presenterMutex());
        waiter = installedWaiter();
    }
    return waiter && waiter(done);
}

int presentMessageBox(const MessageBoxRequest& request) {
    if (const MessageBoxHandler handler = currentHandler()) {
        return handler(request);
    }
    // A drawn box is waited for in the editor windows' own loop, as a system box would be; where
    // no loop can be run a question is not shown (its text goes to standard error) and reads as
    // not answered, which every caller takes as cancel, and a notice with its single button is
    // drawn and reads as acknowledged.
    if (const MessageBoxPresenter presenter = currentPresenter()) {
        struct Wait {
            bool answered = false;
            int answer = kAnswerNone;
        };
        // Shared, because the presenter may keep the callback after this function has returned, as
        // when the wait ends unanswered. A late answer then writes to live memory, not to a dead
        // stack frame.
        const auto wait = std::make_shared<Wait>();
        bool shown = false;
        if (canWaitModally()) {
            shown = presenter(request, [wait](int answer) {
                wait->answer = answer;
                wait->answered = true;
            });
        }
        if (shown) {
            // The result of the wait is not used: the flag alone tells a real answer from a loop
            // that ended without one.
            waitModally([wait] { return wait->answered; });
            return wait->answered ? wait->answer : kAnswerNone;
        }
        // Reached when no loop can run or the presenter refused the box. This function could not
        // wait for the choice, so a question is not drawn now. The mask removes the icon bits,
        // leaving 0 for a single OK button.
        if ((request.type & kBoxButtonMask) != kBoxOk) {
            writeToStandardError(request);
            return kAnswerNone;
        }
        // Nobody waits for this notice, so its answer is dropped. If the presenter refuses it,
        // standard error takes the text and the default is again kAnswerOk.
        if (presenter(request, [](int) {})) {
            return kAnswerOk;
        }
    }
    return writeToStandardError(request);
}

void presentMessageBoxAsync(const MessageBoxRequest& request, MessageBoxAnswer onAnswer) {
    if (!onAnswer) {
        onAnswer = [](int) {};
    }
    if (const MessageBoxHandler handler = currentHandler()) {
        onAnswer(handler(request));
        return;
    }
    // The callback is copied into the presenter, not moved, because it is needed below when the
    // presenter returns false. A presenter returning false must not have called it, or the caller
    // is answered twice.
    if (const MessageBoxPresenter presenter = currentPresenter(); presenter && presenter(request, onAnswer)) {
        return;
    }
    onAnswer(writeToStandardError(request));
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

MessageBoxRequest buttonBoxRequest(std::uint32_t flags, const char* captions, const char* title,
                                   const std::string& text) {
    MessageBoxRequest request;
    for (const std::string& token : splitCaptions(captions)) {
        if (request.captions.size() == kMaxCaptions) {
            break;
        }
        request.captions.push_back(limited(toWide(token), kCaptionUnits));
    }
    // Counted before the resize, which pads the list to three with empty captions; counted
    // afterwards, every box would get three buttons.
    const std::size_t count = request.captions.size();
    request.captions.resize(kMaxCaptions);
    std::uint32_t type = kBoxSystemModalTopmost;
    for (const IconRule& rule : kIconRules) {
        if ((flags & rule.flags) != 0) {
            type |= rule.style;
        }
    }
    // "Save|Discard" counts 2 and gets kBoxYesNo, so the first button reports kAnswerYes and the
    // second kAnswerNo. No captions at all gives the single-button type.
    type |= count >= 3 ? kBoxYesNoCancel : count == 2 ? kBoxYesNo : kBoxOk;
    request.type = type;
    request.title = limited(toWide(title != nullptr ? title : ""), kTitleUnits);
    request.text = limited(toWide(text), kMessageUnits);
    return request;
}

// OK and Yes both stand for the first button, since one caption uses the OK type and more use the
// Yes types. Cancel and kAnswerNone share the default, 2.
std::int32_t buttonBoxAnswer(int presented) {
    switch (presented) {
    case kAnswerOk:
    case kAnswerYes:
        return 1;
    case kAnswerNo:
        return 0;
    default:
        return 2;
    }
}

std::int32_t messageBoxWithButtons(std::int32_t flags, const char* captions, const char* title, const char* format,
                                   ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatted(format, arguments);
    va_end(arguments);
    return buttonBoxAnswer(presentMessageBox(buttonBoxRequest(std::uint32_t(flags), captions, title, text)));
}

void messageBoxWithButtonsAsync(std::int32_t flags, const char* captions, const char* title, const std::string& text,
                                std::function<void(std::int32_t)> onAnswer) {
    presentMessageBoxAsync(buttonBoxRequest(std::uint32_t(flags), captions, title, text),
                           [onAnswer = std::move(onAnswer)](int answer) {
                               // presentMessageBoxAsync receives a non-empty lambda, so its own
                               // replacement of a missing callback does not apply and the test is
                               // made here.
                               if (onAnswer) {
                                   onAnswer(buttonBoxAnswer(answer));
                               }
                           });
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
    return showKind(frame, kMessageKindYesNo, kDeleteTitle, deleteQuestion(path, detail));
}

bool confirmOverwrite(const char* path, bool detail, Tovik::CFrame* frame) {
    // A missing file counts as permission and no box is built, so true does not prove that a user
    // was asked.
    if (!fileExists(path)) {
        return true;
    }
    return showKind(frame, kMessageKindYesNo, kOverwriteTitle, overwriteQuestion(path, detail));
}

void showMessageBoxAsync(Tovik::CFrame* frame, int kind, const char* title, const std::string& text,
                         std::function<void(bool)> onAnswer) {
    showKindAsync(frame, kind, title, text, std::move(onAnswer));
}

void confirmDeleteAsync(const char* path, bool detail, Tovik::CFrame* frame, std::function<void(bool)> onAnswer) {
    showKindAsync(frame, kMessageKindYesNo, kDeleteTitle, deleteQuestion(path, detail), std::move(onAnswer));
}

void confirmOverwriteAsync(const char* path, bool detail, Tovik::CFrame* frame, std::function<void(bool)> onAnswer) {
    if (!fileExists(path)) {
        // The callback runs before this function returns, so the caller's state must be ready
        // beforehand. The replacement in showKindAsync is not reached on this path.
        if (onAnswer) {
            onAnswer(true);
        }
        return;
    }
    showKindAsync(frame, kMessageKindYesNo, kOverwriteTitle, overwriteQuestion(path, detail), std::move(onAnswer));
}
