// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/file_chooser_presenter.h"

#include "gui/views/file_chooser_view.h"
#include "gui/views/frame.h"

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace Tovik {
namespace {

// Keeps a record for each open frame and installs present as the file dialog presenter while there
// is at least one. present puts a chooser into a frame as its modal view and stores the callback;
// the chooser's answer comes back through answered, which takes the view down and then runs that
// callback. frameClosing does the same with a failure. Both empty or remove the record before the
// callback runs, so a request is answered once.
struct OpenFrame {
    CFrame* frame = nullptr;
    std::thread::id thread;
    // Set only while a chooser is up; stands for the presenter's own reference, given up with
    // release().
    CFileChooserView* shown = nullptr;
    FileDialogAnswerCallback onAnswer;
};

// The frames of the open editors, the one opened last at the back. The selector runs on the
// interface thread only, so the list needs no lock.
std::vector<OpenFrame>& frames() {
    static std::vector<OpenFrame> list;
    return list;
}

// The owner is only compared, not dereferenced. The result points into the vector, so adding or
// removing a frame makes it stale.
OpenFrame* find(const void* frame) {
    auto& list = frames();
    const auto it = std::find_if(list.begin(), list.end(), [frame](const OpenFrame& f) { return f.frame == frame; });
    return it != list.end() ? &*it : nullptr;
}

FileDialogAnswer failure(const char* why) {
    FileDialogAnswer answer;
    answer.status = FileDialogAnswer::kFailed;
    answer.error = why;
    return answer;
}

void answered(CFrame* frame, const FileDialogAnswer& answer) {
    OpenFrame* open = find(frame);
    if (open == nullptr || open->shown == nullptr) {
        return;
    }
    CFileChooserView* view = std::exchange(open->shown, nullptr);
    FileDialogAnswerCallback onAnswer = std::move(open->onAnswer);
    // A moved-from function has no defined content, so it is emptied by hand. The record isn't
    // touched after this, as the calls below may change the list.
    open->onAnswer = nullptr;
    frame->setModalView(nullptr);
    view->release();
    if (onAnswer) {
        // Comes last, with the modal view gone and the record free, so the callback can ask for
        // another dialog at once.
        onAnswer(answer);
    }
}

bool present(const FileDialogRequest& request, FileDialogAnswerCallback onAnswer) {
    OpenFrame* open = find(request.owner);
    if (open == nullptr && !frames().empty()) {
        open = &frames().back();
    }
    if (open == nullptr || open->thread != std::this_thread::get_id()) {
        // False leaves the request untaken and onAnswer uncalled. Every other way out returns
        // true, with the answer given already or still to come.
        return false;
    }
    CFrame* frame = open->frame;
    if (frame->getModalView() != nullptr) {
        onAnswer(failure("Another dialog is open in the editor."));
        return true;
    }
    auto* view = new CFileChooserView(frame->getViewSize(), frame, request,
                                      [frame](const FileDialogAnswer& answer) { answered(frame, answer); });
    if (!frame->setModalView(view)) {
        // The frame didn't take the view, so dropping this reference is all the cleanup there is.
        view->release();
        onAnswer(failure("The editor cannot show the file dialog."));
        return true;
    }
    frame->setFocusView(view);
    open->shown = view;
    open->onAnswer = std::move(onAnswer);
    return true;
}

} // namespace

void CFileChooserPresenter::frameOpened(CFrame* frame) {
    if (frame == nullptr || find(frame) != nullptr) {
        return;
    }
    frames().push_back({frame, std::this_thread::get_id(), nullptr, {}});
    if (frames().size() == 1) {
        setFileDialogPresenter(present);
    }
}

void CFileChooserPresenter::frameClosing(CFrame* frame) {
    auto& list = frames();
    const auto it = std::find_if(list.begin(), list.end(), [frame](const OpenFrame& f) { return f.frame == frame; });
    if (it == list.end()) {
        return;
    }
    // The record leaves the list before the view goes, so an answer that arrives during the
    // teardown finds no frame in answered and is ignored.
    OpenFrame closing = std::move(*it);
    list.erase(it);
    if (list.empty()) {
        setFileDialogPresenter({});
    }
    if (closing.shown != nullptr) {
        frame->setModalView(nullptr);
        closing.shown->release();
    }
    if (closing.onAnswer) {
        closing.onAnswer(failure("The editor was closed."));
    }
}

CFileChooserView* CFileChooserPresenter::shownChooser(const CFrame* frame) {
    OpenFrame* open = find(frame);
    return open != nullptr ? open->shown : nullptr;
}

} // namespace Tovik
