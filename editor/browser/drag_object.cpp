// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/drag_object.h"

#include "framework/core/paths.h"
#include "framework/core/string_helpers.h"

namespace {

// Sorts a file into a drop kind by its extension, and keeps a dragged file's optional frame range,
// which is checked when it is read, not when it is set.
struct KindByExtension {
    const char* extension; // lower case
    int32_t kind;
};

constexpr KindByExtension kDropKinds[] = {
    {".wav", kDropSample},  {".aif", kDropSample},          {".aiff", kDropSample},
    {".aifc", kDropSample}, {".padpreset", kDropPadPreset}, {".corvanebank", kDropBank},
};

} // namespace

int32_t dropKindOfPath(const std::string& path) {
    std::string extension = Core::pathExtension(path);
    stringToLower(extension);
    // The comparison is exact, so a new table entry must be lower case: "Kick.WAV" is lowered to
    // ".wav" first and gives kDropSample.
    for (const KindByExtension& entry : kDropKinds) {
        if (extension == entry.extension)
            return entry.kind;
    }
    return -1;
}

CDragObject::CDragObject(const std::string& name, const std::string& path, FileItem* owner)
    : m_owner(owner), m_name(name), m_path(path) {}

void CDragObject::setRange(int64_t start, int64_t end) {
    m_rangeStart = start;
    m_rangeEnd = end;
}

bool CDragObject::getRange(int64_t& start, int64_t& end) const {
    // The initial -1, -1 fails here, as do 0, 0 and 50, 50; 0, 100 passes.
    if (m_rangeStart < 0 || m_rangeEnd <= 0 || m_rangeStart >= m_rangeEnd)
        return false;
    start = m_rangeStart;
    end = m_rangeEnd;
    return true;
}
