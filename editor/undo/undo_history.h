// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CUndoHistory: the instance's list of undo steps, its position, the names shown to the user,
// and which steps keep their snapshot in a file (CUndoSnapshotStore holds the files). It never reads a step's data: the
// step's owner (an IUndoAbleObject, in practice the instrument's editor) records it and applies it. Owned by the
// instrument; outlives the editor window. Interface thread; the lock guards recording and application, the queries take none.

#include "editor/undo/undo_snapshot_store.h"
#include "framework/core/locks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tovik {
class CView;
}

class CUndoHistory;
class IUndoAbleObject;

// Sent (sender null) to the history's listener when the history is destroyed, so a view that
// still points at it lets go.
extern const char* const kMsgUndoHistoryGone;

struct CUndoStep {
    static constexpr int32_t kNameSize = 256;
    static constexpr int32_t kPathSize = 1279;

    IUndoAbleObject* owner = nullptr;
    int32_t type = 0;
    uint8_t* data = nullptr; // owned; null while the block lives in the snapshot file
    int32_t size = 0;
    int32_t pad = -1;
    char name[kNameSize] = {};
    char filePath[kPathSize] = {};
    uint8_t digest[CUndoSnapshotStore::kDigestSize] = {}; // of the block in the file
    bool inFile = false;
};

class IUndoAbleObject {
public:
    // Applies the step backwards (redo false) or forwards; the step's data is in memory meanwhile.
    virtual void applyUndoStep(CUndoStep* step, bool redo) = 0;
    // Told just before one of this object's steps is discarded.
    virtual void releaseUndoStep(CUndoStep* step) = 0;

    // A new zero-filled block for addUndoStep, which takes it over; null for a negative size.
    static uint8_t* allocUndoData(int32_t size);
    // Records a step of this object; the history takes the block (freed here without a history).
    CUndoStep* addUndoStep(int32_t type, int32_t pad, uint8_t* data, int32_t size, const char* name);

    // Joins a history (null leaves the current one); the history clears the pointer when it goes.
    void setUndoHistory(CUndoHistory* history);
    CUndoHistory* getUndoHistory() const { return history; }

protected:
    IUndoAbleObject() = default;
    // Leaves the history; its steps stay listed but are passed over from now on.
    virtual ~IUndoAbleObject();

    CUndoHistory* history = nullptr;

    friend class CUndoHistory;
};

// Told on the interface thread after a step is recorded and after one is applied (undone or
// redone): either way what a save would write has changed.
class IUndoHistoryWatch {
public:
    virtual void undoHistoryStepped() = 0;

protected:
    ~IUndoHistoryWatch() = default;
};

class CUndoHistory {
public:
    // Blocks of more than this many bytes are kept in a snapshot file.
    static constexpr int32_t kMaxBlockInMemory = 102400;
    static constexpr int32_t kDefaultMaximum = 100;

    explicit CUndoHistory(int32_t maximum = kDefaultMaximum);
    ~CUndoHistory();
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    CUndoStep* addUndoStep(IUndoAbleObject* owner, int32_t type, int32_t pad, uint8_t* data, int32_t size,
                           const char* name);

    bool canUndo() const { return m_position >= 0; }
    bool canRedo() const { return m_position + 1 < getStepCount(); }
    int32_t getPosition() const { return m_position; }
    int32_t getStepCount() const { return int32_t(m_steps.size()); }
    // "Nothing" outside the list; the text lives as long as the step.
    const char* getStepName(int32_t index) const;
    const CUndoStep* getStep(int32_t index) const;
    void setListener(Tovik::CView* listener) { m_listener = listener; }
    // Null for none; the watch outlives its use here.
    void setWatch(IUndoHistoryWatch* watch) { m_watch = watch; }
    Tovik::CView* getListener() const { return m_listener; }
    // The snapshot folder, ending in '/'; empty when it was refused (blocks then stay in memory).
    const std::string& getFolder() const { return m_snapshots.getFolder(); }
    const CUndoSnapshotStore& getSnapshots() const { return m_snapshots; }

    // Reverts the steps from the position down to the index (the undo button passes the position,
    // one step). A step whose snapshot file is missing or changed stops the walk there: it and the
    // steps below it stay done.
    void undoTo(int32_t index);
    // Applies the undone steps up to the index forwards, in order, and makes the index the position
    // (the undo button passes position + 1, one step). A step whose snapshot file is missing or
    // changed stops the walk before it.
    void redoAt(int32_t index);
    // What stopped the last undo or redo: kIntact when nothing did.
    CUndoSnapshotStore::Check getLastSnapshotCheck() const { return m_lastCheck; }

private:
    friend class IUndoAbleObject;

    void attach(IUndoAbleObject* owner);
    void detach(IUndoAbleObject* owner);
    void discard(CUndoStep* step);
    void moveToFile(CUndoStep* step);
    // False when the step's block could not be brought back intact from its file; the owner is not
    // called.
    bool apply(CUndoStep* step, bool redo);
    void markListener();
    void tellWatch();

    std::vector<CUndoStep*> m_steps;
    int32_t m_maximum;
    int32_t m_position = -1;
    IUndoHistoryWatch* m_watch = nullptr;
    Tovik::CView* m_listener = nullptr;
    CUndoSnapshotStore m_snapshots;
    CUndoSnapshotStore::Check m_lastCheck = CUndoSnapshotStore::Check::kIntact;
    std::vector<IUndoAbleObject*> m_owners;
    ::LockHandle m_lock = nullptr;
};
