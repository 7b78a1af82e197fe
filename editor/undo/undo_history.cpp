// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/undo_history.h"

#include "gui/views/view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

// Receivers may compare this pointer rather than its characters, as CUndoButton::notify does, so
// send this constant and not an equal string.
const char* const kMsgUndoHistoryGone = "kMsgUndoHistoryGone";

namespace {

constexpr const char* kNothing = "Nothing";

void copyText(char* destination, size_t size, const char* text) {
    std::snprintf(destination, size, "%s", text != nullptr ? text : "");
}

} // namespace

// The block is zero-filled and allocated with new[], as the delete[] in discard requires. Size 0
// still yields one byte, so null means a negative size or failed allocation.
uint8_t* IUndoAbleObject::allocUndoData(int32_t size) {
    if (size < 0) {
        return nullptr;
    }
    return new (std::nothrow) uint8_t[size_t(size) + (size == 0 ? 1 : 0)]();
}

// Ownership of data passes on with this call, whatever it returns. Without a history the block is
// freed here, so the caller must not free it or use it after a null result.
CUndoStep* IUndoAbleObject::addUndoStep(int32_t type, int32_t pad, uint8_t* data, int32_t size, const char* name) {
    if (history == nullptr) {
        delete[] data;
        return nullptr;
    }
    return history->addUndoStep(this, type, pad, data, size, name);
}

void IUndoAbleObject::setUndoHistory(CUndoHistory* newHistory) {
    if (history == newHistory) {
        return;
    }
    if (history != nullptr) {
        history->detach(this);
    }
    history = newHistory;
    if (history != nullptr) {
        history->attach(this);
    }
}

IUndoAbleObject::~IUndoAbleObject() {
    // Detaching clears the owner pointer in this object's steps. No virtual method is called on
    // the way, which matters because the derived part is already gone.
    setUndoHistory(nullptr);
}

// At least one step must fit: with a maximum of 0, addUndoStep would discard the step it is about
// to return.
CUndoHistory::CUndoHistory(int32_t maximum) : m_maximum(std::max<int32_t>(1, maximum)) {
    Core::createCriticalSection(&m_lock);
}

CUndoHistory::~CUndoHistory() {
    // Steps go first, while their owners are still linked and can be told through releaseUndoStep.
    // Clearing each owner's history afterwards keeps its own destructor from calling back into
    // this object.
    for (CUndoStep* step : m_steps) {
        discard(step);
    }
    m_steps.clear();
    for (IUndoAbleObject* owner : m_owners) {
        owner->history = nullptr;
    }
    m_owners.clear();
    if (m_listener != nullptr) {
        Tovik::CView* listener = m_listener;
        m_listener = nullptr;
        listener->notify(nullptr, kMsgUndoHistoryGone);
    }
    Core::deleteCriticalSection(&m_lock);
}

void CUndoHistory::attach(IUndoAbleObject* owner) {
    if (std::find(m_owners.begin(), m_owners.end(), owner) == m_owners.end()) {
        m_owners.push_back(owner);
    }
}

void CUndoHistory::detach(IUndoAbleObject* owner) {
    Core::CScopedLock lock(&m_lock);
    m_owners.erase(std::remove(m_owners.begin(), m_owners.end(), owner), m_owners.end());
    // The steps stay in the list without an owner, so indices and m_position remain valid; apply
    // passes over them as done.
    for (CUndoStep* step : m_steps) {
        if (step->owner == owner) {
            step->owner = nullptr;
        }
    }
}

const char* CUndoHistory::getStepName(int32_t index) const {
    const CUndoStep* step = getStep(index);
    return step != nullptr ? step->name : kNothing;
}

const CUndoStep* CUndoHistory::getStep(int32_t index) const {
    if (index < 0 || index >= getStepCount()) {
        return nullptr;
    }
    return m_steps[size_t(index)];
}

// Frees the step but leaves its pointer in m_steps, so the caller has to remove that entry. The
// owner is told first, while the step's fields can still be read.
void CUndoHistory::discard(CUndoStep* step) {
    if (step->owner != nullptr) {
        step->owner->releaseUndoStep(step);
    }
    if (step->inFile) {
        m_snapshots.remove(step->filePath);
    }
    delete[] step->data;
    delete step;
}

void CUndoHistory::moveToFile(CUndoStep* step) {
    std::string path;
    // A block whose file cannot be written stays in memory, so the step can still be applied.
    if (!m_snapshots.write(step->data, step->size, path, step->digest)) {
        return;
    }
    // A path cut to fit filePath would name the wrong file. The file is removed instead and the
    // block stays in memory; equality counts as too long because the terminator needs a place.
    if (path.size() >= size_t(CUndoStep::kPathSize)) {
        m_snapshots.remove(path);
        return;
    }
    copyText(step->filePath, sizeof step->filePath, path.c_str());
    delete[] step->data;
    step->data = nullptr;
    step->inFile = true;
}

CUndoStep* CUndoHistory::addUndoStep(IUndoAbleObject* owner, int32_t type, int32_t pad, uint8_t* data, int32_t size,
                                     const char* name) {
    auto* step = new CUndoStep;
    step->owner = owner;
    step->type = type;
    step->data = data;
    step->size = data != nullptr ? std::max<int32_t>(0, size) : 0;
    step->pad = pad;
    copyText(step->name, sizeof step->name, name);

    Core::CScopedLock lock(&m_lock);
    // Recording after an undo drops what could have been redone.
    if (m_position != getStepCount() - 1) {
        // With five steps and the position at 1, keep is 2 and steps 2 to 4 are discarded. At
        // position -1 all of them go.
        const size_t keep = size_t(m_position + 1);
        for (size_t i = keep; i < m_steps.size(); ++i) {
            discard(m_steps[i]);
        }
        m_steps.resize(keep);
    }
    if (step->size > kMaxBlockInMemory) {
        moveToFile(step);
    }
    m_steps.push_back(step);
    m_position = getStepCount() - 1;
    // With a maximum of 3, the fourth step brings the position to 3; the oldest is dropped and the
    // position returns to 2, still on the new step.
    if (m_position >= m_maximum) {
        discard(m_steps.front());
        m_steps.erase(m_steps.begin());
        --m_position;
    }
    if (m_listener != nullptr) {
        m_listener->setDirty(true);
    }
    tellWatch();
    return step;
}

bool CUndoHistory::apply(CUndoStep* step, bool redo) {
    // A step whose owner is gone counts as applied, so it cannot block the steps beyond it. No
    // state changes, so the watch is not told.
    if (step->owner == nullptr) {
        return true;
    }
    if (!step->inFile) {
        step->owner->applyUndoStep(step, redo);
        tellWatch();
        return true;
    }
    uint8_t* read = nullptr;
    m_lastCheck = m_snapshots.read(step->filePath, step->size, step->digest, &read);
    if (m_lastCheck != CUndoSnapshotStore::Check::kIntact) {
        return false;
    }
    // The block read from the file is lent to the step for this one call, so the owner must not
    // keep the pointer. The file stays for the next undo or redo.
    step->data = read;
    step->owner->applyUndoStep(step, redo);
    delete[] step->data;
    step->data = nullptr;
    tellWatch();
    return true;
}

void CUndoHistory::tellWatch() {
    if (m_watch != nullptr) {
        m_watch->undoHistoryStepped();
    }
}

// From position 4, undoTo(2) undoes 4, 3 and 2 and ends at 1. The owners' applyUndoStep must not
// record steps, since addUndoStep changes m_steps and m_position under this loop.
void CUndoHistory::undoTo(int32_t index) {
    Core::CScopedLock lock(&m_lock);
    m_lastCheck = CUndoSnapshotStore::Check::kIntact;
    // Only steps that are done can be undone; an index above the position names an undone step.
    if (index >= 0 && index < getStepCount() && index <= m_position) {
        for (int32_t i = m_position; i >= index; --i) {
            if (!apply(m_steps[size_t(i)], false)) {
                break;
            }
            // Moved only after the step was applied: if a snapshot fails its check, the position
            // stays on that step and m_lastCheck keeps the reason for the button's hint.
            m_position = i - 1;
        }
    }
    if (m_position == -1) {
        markListener();
    }
}

void CUndoHistory::redoAt(int32_t index) {
    Core::CScopedLock lock(&m_lock);
    m_lastCheck = CUndoSnapshotStore::Check::kIntact;
    // Only undone steps can be redone, and in order, so a later step never lands on a state that
    // lacks the ones before it.
    if (index <= m_position || index >= getStepCount()) {
        return;
    }
    // From position 1, redoAt(3) applies 2 and then 3. If step 3 cannot be read, the position
    // stays at 2, matching what was really applied.
    for (int32_t i = m_position + 1; i <= index; ++i) {
        if (!apply(m_steps[size_t(i)], true)) {
            break;
        }
        m_position = i;
    }
}

void CUndoHistory::markListener() {
    if (m_listener != nullptr) {
        m_listener->setDirty(true);
    }
}
