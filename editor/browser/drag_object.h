// SPDX-License-Identifier: GPL-3.0-or-later
// One file on its way to a pad: its display name, its path, the content library's item it
// stands for (or none) and an optional frame range. Built by the browser's lists, the pads' drop
// handlers and the undo history for each load; counted, so a receiver that keeps it longer than
// the call adds a reference of its own.
#pragma once

#include "content/samples/reference.h"

#include <cstdint>
#include <string>

struct FileItem;

// What a dragged file is, shared by the drum-pad controller and the drop targets.
enum DropKind : int32_t { kDropSample = 0, kDropPadPreset = 1, kDropBank = 2 };

// By extension, ignoring case: ".wav", ".aif", ".aiff" samples, ".padPreset", ".CorvaneBank";
// -1 for any other file.
int32_t dropKindOfPath(const std::string& path);

class CDragObject : public CReference {
public:
    CDragObject(const std::string& name, const std::string& path, FileItem* owner);

    // Stored as given; getRange decides whether they make a range.
    void setRange(int64_t start, int64_t end);
    // True, with both set, only for 0 <= start < end (end > 0); else the outputs stay untouched.
    bool getRange(int64_t& start, int64_t& end) const;

    const std::string& getName() const { return m_name; }
    const std::string& getPath() const { return m_path; }
    FileItem* getOwner() const { return m_owner; }

private:
    ~CDragObject() override = default; // through release only

    FileItem* m_owner; // not owned
    std::string m_name;
    std::string m_path;
    int64_t m_rangeStart = -1;
    int64_t m_rangeEnd = -1;
};
