// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/editor_load_scope.h"
#include "instrument/state/pad_initializer.h"

#include "framework/resources/resources.h"

namespace {

// The initial pad preset parsed from the resource container, which stays open only as long as
// this lives.
class CInitPadPreset {
public:
    // The container is opened before the lookup that needs it. m_found tells that the entry had
    // bytes, not that it held a pad group; padData() can still return null.
    explicit CInitPadPreset(IInstrumentStateHost& host) {
        host.openBuiltInResources();
        int32_t size = 0;
        const void* entry = getResource(kInitPadPresetResource, &size);
        if (entry != nullptr && size > 0) {
            m_store.deserialize(entry, size);
            m_found = true;
        }
        freeResource(entry);
    }
    ~CInitPadPreset() { closeResourceContainers(); }
    CInitPadPreset(const CInitPadPreset&) = delete;
    CInitPadPreset& operator=(const CInitPadPreset&) = delete;

    CSettingsGroupStore* padData() { return m_found ? m_store.findGroup(kPadPresetGroup) : nullptr; }
    CSettingsGroupStore& root() { return m_store; }
    bool found() const { return m_found; }

private:
    CSettingsGroupStore m_store;
    bool m_found = false;
};

} // namespace

// When the resource is missing the pad keeps its contents and its views are not refreshed.
void CPadInitializer::initPad(int32_t pad) {
    CEditorLoadScope loading(m_host.getStateEditor());
    CInitPadPreset preset(m_host);
    if (!preset.found())
        return;
    preset.root().setInt(kPadPresetExpansionIdKey, kBuiltInExpansionId);
    if (CSettingsGroupStore* data = preset.padData())
        m_padData.loadPadData(pad, *data);
    m_host.refreshPadViews(pad);
}

// The preset is parsed once and loaded into each pad, which works because loadPadData re-keys the
// first pad's ids to its target. The editor's pattern locks still hold there, so locked rows keep
// their values. CInstrumentState::apply calls this with an editor load scope already open, so the
// scopes must be able to nest.
void CPadInitializer::initAllPads() {
    CEditorLoadScope loading(m_host.getStateEditor());
    CInitPadPreset preset(m_host);
    if (CSettingsGroupStore* data = preset.padData()) {
        for (int32_t pad = 0; pad < m_host.getPadCount(); ++pad) {
            m_padData.loadPadData(pad, *data);
            if (m_host.getStateEditor() != nullptr)
                m_host.refreshPadViews(pad);
        }
    }
    // The last bank path is cleared even when the preset was not found.
    if (IStateEditor* editor = m_host.getStateEditor())
        editor->setLastBankPath("");
}
