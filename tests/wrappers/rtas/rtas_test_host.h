// SPDX-License-Identifier: GPL-3.0-or-later
// An RTAS host for the tests: it makes the plug-in group through the group factory, initialises
// it and its effect types, creates a process through the type's creation callback, initialises
// it, sets its rate, renders blocks with MIDI packets into every main and aux output channel,
// saves and restores chunks, sets control values, reads meters, and shows the view in a port of
// a host window of its own. The host engine's answers are set through RtasHostEngine.
#pragma once

#include "platform/rtas/rtas_group.h"
#include "platform/rtas/rtas_host.h"
#include "wrappers/rtas/nubra_wrapper_process_rtas.h"

#include <cstdint>
#include <memory>
#include <vector>

class CRtasTestHost {
public:
    CRtasTestHost();
    ~CRtasTestHost();
    CRtasTestHost(const CRtasTestHost&) = delete;
    CRtasTestHost& operator=(const CRtasTestHost&) = delete;

    CProcessGroup* group() const { return m_group.get(); }
    // The first effect type's process on main channels of the given counts; false when none.
    bool createProcess(int32_t inputs = 2, int32_t outputs = 2, double rate = 48000.0);
    void destroyProcess();
    CNubraWrapperProcessRTAS* process() const { return m_process; }

    static std::vector<uint8_t> packet(int32_t offset, uint8_t status, uint8_t data1, uint8_t data2);
    // One block: the packets, the inputs as set, every output channel rendered into `outputs`.
    void render(int32_t frames, const std::vector<std::vector<uint8_t>>& midi = {});

    // The state data of a chunk (after the header); empty when the plug-in gave none.
    std::vector<uint8_t> saveChunk(OSType chunkId, int32_t* result = nullptr);
    int32_t restoreChunk(OSType chunkId, const std::vector<uint8_t>& data);
    // A record whose size field is as given and whose data bytes follow.
    int32_t restoreRecord(OSType chunkId, int32_t sizeField, const std::vector<uint8_t>& data);

    // The view in a port of the host's window at the given bounds.
    CPlugInView* openView(RtasRect bounds, bool windowTakesChildren = true);
    // A port at other bounds in the same window (as after the host moved the view).
    int32_t showInPort(RtasRect bounds);
    int32_t closeView();
    RtasNativeWindow* hostWindow() const { return m_window.get(); }

    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
    int32_t outputChannels = 0;
    int32_t portResult = 0;

private:
    std::unique_ptr<CProcessGroup> m_group;
    CNubraWrapperProcessRTAS* m_process = nullptr;
    std::unique_ptr<CEffectProcess> m_owned;
    std::unique_ptr<CPlugInView> m_view;
    std::unique_ptr<RtasNativeWindow> m_window;
    RtasPort m_port;
};
