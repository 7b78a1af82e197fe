// SPDX-License-Identifier: GPL-3.0-or-later
// What the pad operations, the undo steps and the memory button need of the instrument's editor:
// its frame (null while the window is closed), its last bank path, and the two flags it keeps
// while files load. The editor implements it; the tests use a small double. Interface thread.
#pragma once

namespace Tovik {

class CFrame;

class IPadFilesEditor {
public:
    virtual CFrame* getEditorFrame() = 0;
    // "" when there is none.
    virtual const char* getLastBankPath() = 0;
    // Also stored as the preference "LastBankPath".
    virtual void setLastBankPath(const char* path) = 0;
    // On while a bank or pad preset is written or a bank is read.
    virtual void setPresetFileMode(bool on) = 0;
    virtual void setBusyLoading(bool on) = 0;

protected:
    ~IPadFilesEditor() = default;
};

} // namespace Tovik
