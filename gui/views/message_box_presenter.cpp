// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/message_box_presenter.h"

#include "framework/ui/message_box.h"
#include "gui/views/frame.h"
#include "gui/views/message_box_view.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Tovik {
namespace {

// Queues message boxes per open editor frame and shows them one at a time. present picks the frame
// and either queues the request or calls show, which installs the modal view; the view's callback
// leads to answered, which takes it down, puts up the next box and then reports the answer. The
// registry is shared between threads behind one mutex that is not recursive, so answer callbacks
// run with it released and may ask for another box.
struct PendingBox {
    MessageBoxRequest request;
    MessageBoxAnswer onAnswer;
};

struct OpenFrame {
    CFrame* frame = nullptr;
    std::thread::id thread;
    // Null when no box is up. While set, it stands for the reference from new, which answered or
    // frameClosing releases.
    CMessageBoxView* shown = nullptr;
    MessageBoxAnswer shownAnswer;
    std::deque<PendingBox> waiting;
};

// The frames of the open editors, the one opened last at the back.
struct Registry {
    std::mutex mutex;
    std::vector<OpenFrame> frames;

    // Compares addresses only, so a request's owner can be looked up without being a known frame.
    // The result points into the vector: use it only under the lock and before frames are added or
    // erased.
    OpenFrame* find(const void* frame) {
        const auto it =
            std::find_if(frames.begin(), frames.end(), [frame](const OpenFrame& f) { return f.frame == frame; });
        return it != frames.end() ? &*it : nullptr;
    }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Interface thread, registry unlocked. Puts the box up as the frame's modal view; false when the frame
// is busy with a modal view of its own.
bool show(CFrame* frame, const MessageBoxRequest& request, MessageBoxAnswer onAnswer);

void answered(CFrame* frame, int answer) {
    CMessageBoxView* view = nullptr;
    MessageBoxAnswer onAnswer;
    std::deque<PendingBox> next;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        OpenFrame* open = registry().find(frame);
        if (open == nullptr || open->shown == nullptr) {
            return;
        }
        // The record is emptied before the lock goes, so a second answer for the same box finds
        // shown null and returns above.
        view = std::exchange(open->shown, nullptr);
        onAnswer = std::move(open->shownAnswer);
        next.swap(open->waiting);
    }
    frame->setModalView(nullptr);
    view->release();
    // The next waiting box goes up; the rest wait behind it again.
    while (!next.empty()) {
        PendingBox box = std::move(next.front());
        next.pop_front();
        // The callback is passed as a copy, because a refused box still has to be answered with
        // kAnswerNone below.
        if (show(frame, box.request, box.onAnswer)) {
            std::lock_guard<std::mutex> lock(registry().mutex);
            if (OpenFrame* open = registry().find(frame)) {
                for (PendingBox& rest : next) {
                    open->waiting.push_back(std::move(rest));
                }
            }
            next.clear();
        } else if (box.onAnswer) {
            box.onAnswer(kAnswerNone);
        }
    }
    // Reported last, so a box asked for by the callback queues behind those already waiting. With
    // A shown and B and C waiting, answering A puts B up; a D asked for by A's callback then waits
    // behind C.
    if (onAnswer) {
        onAnswer(answer);
    }
}

bool show(CFrame* frame, const MessageBoxRequest& request, MessageBoxAnswer onAnswer) {
    // False means that onAnswer was not and will not be called; the caller has to deal with the
    // request.
    if (frame->getModalView() != nullptr) {
        return false;
    }
    // The callback holds the frame, not the record, and answered looks the record up again, since
    // records move when the vector changes.
    auto* view = new CMessageBoxView(frame->getViewSize(), request, [frame](int answer) { answered(frame, answer); });
    if (!frame->setModalView(view)) {
        view->release();
        return false;
    }
    frame->setFocusView(view);
    std::lock_guard<std::mutex> lock(registry().mutex);
    OpenFrame* open = registry().find(frame);
    open->shown = view;
    open->shownAnswer = std::move(onAnswer);
    return true;
}

bool present(const MessageBoxRequest& request, MessageBoxAnswer onAnswer) {
    CFrame* frame = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        OpenFrame* open = registry().find(request.owner);
        // An unknown or null owner falls back to the frame opened last.
        if (open == nullptr && !registry().frames.empty()) {
            open = &registry().frames.back();
        }
        if (open == nullptr || open->thread != std::this_thread::get_id()) {
            return false;
        }
        if (open->shown != nullptr) {
            // A queued box counts as accepted, though it is not on screen yet.
            open->waiting.push_back({request, std::move(onAnswer)});
            return true;
        }
        frame = open->frame;
    }
    // Called after the lock's scope ends, because show locks the same mutex.
    return show(frame, request, std::move(onAnswer));
}

} // namespace

void CMessageBoxPresenter::frameOpened(CFrame* frame) {
    if (frame == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(registry().mutex);
    if (registry().find(frame) != nullptr) {
        return;
    }
    OpenFrame open;
    open.frame = frame;
    open.thread = std::this_thread::get_id();
    registry().frames.push_back(std::move(open));
    // The first frame installs the presenter and the last one to close removes it; frames in
    // between leave it alone.
    if (registry().frames.size() == 1) {
        setMessageBoxPresenter(present);
    }
}

void CMessageBoxPresenter::frameClosing(CFrame* frame) {
    OpenFrame closing;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        auto& frames = registry().frames;
        const auto it =
            std::find_if(frames.begin(), frames.end(), [frame](const OpenFrame& f) { return f.frame == frame; });
        if (it == frames.end()) {
            return;
        }
        // The record leaves the registry before any callback runs, so a box asked for from one of
        // them can no longer land in this frame.
        closing = std::move(*it);
        frames.erase(it);
        if (frames.empty()) {
            setMessageBoxPresenter({});
        }
    }
    if (closing.shown != nullptr) {
        frame->setModalView(nullptr);
        closing.shown->release();
    }
    // Boxes that were never answered read as not shown.
    if (closing.shownAnswer) {
        closing.shownAnswer(kAnswerNone);
    }
    for (PendingBox& box : closing.waiting) {
        if (box.onAnswer) {
            box.onAnswer(kAnswerNone);
        }
    }
}

// The pointer comes without a reference of its own, so it is good only while the box stays up.
CMessageBoxView* CMessageBoxPresenter::shownBox(const CFrame* frame) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    OpenFrame* open = registry().find(frame);
    return open != nullptr ? open->shown : nullptr;
}

int CMessageBoxPresenter::waitingBoxes(const CFrame* frame) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    OpenFrame* open = registry().find(frame);
    return open != nullptr ? int(open->waiting.size()) : 0;
}

} // namespace Tovik
