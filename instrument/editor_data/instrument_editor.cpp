// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/editor_data/instrument_editor.h"

namespace {

// Keeps one creator pointer for the whole process, null until the setter installs one; the getter
// returns it unchanged.
InstrumentEditorCreator g_editorCreator = nullptr;

} // namespace

void setInstrumentEditorCreator(InstrumentEditorCreator creator) {
    g_editorCreator = creator;
}

InstrumentEditorCreator getInstrumentEditorCreator() {
    return g_editorCreator;
}
