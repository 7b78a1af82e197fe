// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sibling/shared_tambra_bridge.h"

#include "content/sibling/tambra_bridge.h"
#include "instrument/sibling/tambra_library_path.h"
#include "instrument/sibling/tambra_wrapper.h"

namespace {

// The content layer's view of the process-wide bridge: renders for the sample store and the
// content lists for the library.
class CContentTambraBridge final : public ITambraBridge {
public:
    explicit CContentTambraBridge(CTambraWrapper& bridge) : m_bridge(bridge) {}

    // Asks for the instance, not the sampler interface: the shared bridge is only kept when that
    // interface exists, so this answers for the hosted instance alone.
    bool hasSiblingInstance() const override { return m_bridge.getInstance() != nullptr; }
    bool renderSample(const char* path, void** block, int32_t* size) override {
        return m_bridge.renderSample(path, block, size);
    }
    void freeRenderedSample(void* block) override { m_bridge.freeRenderedSample(block); }
    void renderPreset(const char* path, TambraRenderedPreset** record) override {
        if (record == nullptr) {
            return;
        }
        *record = nullptr;
        TambraRender* render = nullptr;
        // Leaving here keeps *record null, so a failed render reaches the caller as a null record
        // and no holder is allocated.
        if (!m_bridge.renderPreset(path, &render) || render == nullptr) {
            return;
        }
        // The content layer's record, with the sibling's own kept behind it for the release.
        auto* held = new HeldRender;
        // Only the pointers are copied, not the audio: left and right still point into the
        // sibling's render, which must therefore live until freeRenderedPreset. The values follow
        // the member order of the record.
        held->view = {render->left, render->right, render->frames, render->sampleRate, render->bits, render->channels};
        held->render = render;
        *record = &held->view;
    }
    void freeRenderedPreset(TambraRenderedPreset* record) override {
        if (record == nullptr) {
            return;
        }
        // Valid only for a record that renderPreset of this class handed out, since the cast steps
        // from the view back to the holder around it.
        auto* held = reinterpret_cast<HeldRender*>(record);
        // The sibling's render goes back first, because its pointer is read from the holder
        // deleted next.
        m_bridge.freeRenderedPreset(held->render);
        delete held;
    }
    void refreshContentLists() override { m_bridge.refreshContentLists(); }
    void getSampleNames(std::vector<std::string>& names) override { m_bridge.getSampleNames(names); }
    void getPresetNames(std::vector<std::string>& names) override { m_bridge.getPresetNames(names); }

private:
    struct HeldRender {
        TambraRenderedPreset view; // first, so the record's address is the holder's
        TambraRender* render = nullptr;
    };

    CTambraWrapper& m_bridge;
};

CTambraWrapper* g_bridge = nullptr;
CContentTambraBridge* g_contentBridge = nullptr;
// Counts users whether or not a bridge exists: with three users and no sibling installed it is 3
// while g_bridge is null, and a fourth user searches again.
int32_t g_bridgeUsers = 0;

} // namespace

void addTambraBridgeUser() {
    if (g_bridge == nullptr) {
        const char* path = getTambraLibraryPath();
        // An empty path means not installed: nothing to load, nothing to log.
        if (path != nullptr && path[0] != 0) {
            auto* bridge = new CTambraWrapper(path, nullptr);
            if (bridge->hasSamplerInterface()) {
                bridge->setSampleRate(kSharedBridgeSampleRate);
                bridge->setBlockSize(kSharedBridgeBlockSize);
                g_bridge = bridge;
                g_contentBridge = new CContentTambraBridge(*bridge);
                // Published last, once the rate and block size are set, so the content layer meets
                // a prepared bridge.
                setTambraBridge(g_contentBridge);
            } else {
                delete bridge;
            }
        }
    }
    ++g_bridgeUsers;
}

void removeTambraBridgeUser() {
    // With two users the first removal takes the count from 2 to 1 and changes nothing; the second
    // reaches 0 and takes the bridge down.
    --g_bridgeUsers;
    if (g_bridgeUsers == 0) {
        if (g_contentBridge != nullptr) {
            // The order matters: the content layer lets go of the adapter before it is deleted,
            // and the adapter goes before the wrapper it refers to.
            setTambraBridge(nullptr);
            delete g_contentBridge;
            g_contentBridge = nullptr;
        }
        delete g_bridge;
        g_bridge = nullptr;
    }
}

CTambraWrapper* getSharedTambraBridge() {
    return g_bridge;
}

int32_t getTambraBridgeUsers() {
    return g_bridgeUsers;
}
