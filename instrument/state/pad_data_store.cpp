// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/editor_load_scope.h"
#include "instrument/state/pad_data_store.h"

#include "content/store/sample_store.h"
#include "instrument/state/pad_data_parameters.h"
#include "instrument/state/pad_initializer.h"
#include "instrument/state/state_version.h"

#include <memory>
#include <string>

namespace {

// Ends what loadPadData began on every way out: the pad's loading mark and the editor's bracket.
class CPadLoadScope {
public:
    // m_begun records whether an editor got beginPadLoad, so endPadLoad is sent only to close a
    // bracket that was opened.
    CPadLoadScope(IInstrumentStateHost& host, int32_t pad) : m_host(host), m_pad(pad) {
        if (IStateEditor* editor = m_host.getStateEditor()) {
            editor->beginPadLoad(pad);
            m_begun = true;
        }
    }
    // The loading mark is taken off before the editor's bracket closes.
    ~CPadLoadScope() {
        unmark();
        if (m_begun) {
            if (IStateEditor* editor = m_host.getStateEditor())
                editor->endPadLoad(m_pad);
        }
    }
    CPadLoadScope(const CPadLoadScope&) = delete;
    CPadLoadScope& operator=(const CPadLoadScope&) = delete;

    void mark() {
        m_host.setPadLoading(m_pad, true);
        m_marked = true;
    }
    // The flag makes a second call do nothing, so the destructor can follow an explicit unmark, or
    // a load that never marked the pad, without sending another setPadLoading(false).
    void unmark() {
        if (m_marked)
            m_host.setPadLoading(m_pad, false);
        m_marked = false;
    }

private:
    IInstrumentStateHost& m_host;
    int32_t m_pad;
    bool m_begun = false;
    bool m_marked = false;
};

} // namespace

// Stores three parts that loadPadData looks up by the same keys: the parameter chunk, the pad's
// own state with flag 1, and the editor's data. With no editor, the data kept from an earlier load
// is written instead, so it survives a save.
void CPadDataStore::savePadData(int32_t pad, CSettingsGroupStore& store) {
    if (!isPad(pad))
        return;
    const std::vector<uint8_t> chunk = writePadParameterChunk(m_host.getParameters(), pad);
    store.setBlob(kPadDataParametersKey, chunk.data(), static_cast<int32_t>(chunk.size()));
    m_host.writePadState(pad, *store.getOrCreateGroup(kPadDataGroup), 1);
    CSettingsGroupStore& editorGroup = *store.getOrCreateGroup(kPadDataEditorGroup);
    if (IStateEditor* editor = m_host.getStateEditor())
        editor->writePadEditorState(pad, editorGroup);
    else
        m_editorData[static_cast<std::size_t>(pad)].restoreInto(editorGroup);
}

// The scope opens before the parameters are looked up, so even a store without them gives the
// editor a matched begin and end. In that case nothing is applied and the pad is never marked as
// loading.
bool CPadDataStore::loadPadData(int32_t pad, CSettingsGroupStore& store) {
    if (!isPad(pad))
        return false;
    CPadLoadScope scope(m_host, pad);
    IStateEditor* editor = m_host.getStateEditor();
    // Without an editor both locks stay off and every row is applied.
    PadDataLocks locks;
    if (editor != nullptr) {
        locks.arpeggiator = editor->isArpLocked(pad);
        locks.tranceGate = editor->isTGLocked(pad);
    }
    const void* chunk = nullptr;
    int32_t size = 0;
    store.getBlob(kPadDataParametersKey, &chunk, &size);
    if (chunk == nullptr || size <= 0)
        return false;
    scope.mark();
    applyPadParameterChunk(chunk, size, pad, locks, m_host.getPropertyManager());
    if (CSettingsGroupStore* padGroup = store.findGroup(kPadDataGroup)) {
        scope.unmark();
        m_host.readPadState(pad, *padGroup, 1);
    }
    CSettingsGroupStore* editorGroup = store.findGroup(kPadDataEditorGroup);
    // The group may be null here: a store without editor data still reaches the editor, whose
    // interface allows for it.
    if (editor != nullptr)
        editor->readPadEditorState(pad, editorGroup);
    else
        m_editorData[static_cast<std::size_t>(pad)].keep(editorGroup);
    m_host.refreshPadViews(pad);
    return true;
}

bool CPadDataStore::loadSinglePad(const char* path, int32_t pad) {
    if (path == nullptr)
        return false;
    char* data = nullptr;
    int32_t size = 0;
    int32_t contentId = 0;
    if (!readContentFile(path, &data, &size, &contentId))
        return false;
    // Takes ownership of the buffer, so it is freed with delete[] once the bytes have been read
    // into the pad.
    const std::unique_ptr<char[]> owned(data);
    return loadSinglePadBytes(data, size, pad);
}

// The version decides the outcome before the pad is touched. Null or empty bytes leave the file
// without a version and so take the rejection path: the message, then the initial preset if an
// initialiser is set.
bool CPadDataStore::loadSinglePadBytes(const void* data, int32_t size, int32_t pad) {
    CSettingsGroupStore file;
    if (data != nullptr && size > 0)
        file.deserialize(data, size);
    (void)file.getInt(kPadPresetExpansionIdKey); // stored for the browser, not applied
    const char* stored = file.getString(kPadPresetVersionKey);
    const std::string version = stored != nullptr ? stored : "";
    if (stored != nullptr && isSupportedPadVersion(stored)) {
        CEditorLoadScope loading(m_host.getStateEditor());
        CSettingsGroupStore empty;
        CSettingsGroupStore* group = file.findGroup(kPadPresetGroup);
        // True means the version was accepted. A file without the pad group passes an empty store
        // on, for which loadPadData applies nothing.
        loadPadData(pad, group != nullptr ? *group : empty);
        return true;
    }
    reportUnsupportedVersion(m_host.getStateEditor(), version.c_str());
    // initPad loads through loadPadData and does not come back here, so a rejected file cannot
    // cause a loop.
    if (m_initializer != nullptr)
        m_initializer->initPad(pad);
    return false;
}
