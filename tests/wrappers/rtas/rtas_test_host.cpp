// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/wrappers/rtas/rtas_test_host.h"

#include "wrappers/rtas/nubra_wrapper_group.h"

#include <cstring>

CRtasTestHost::CRtasTestHost() : m_group(createNubraWrapperGroup()) {
    m_group->Initialize();
    m_group->SetupEffectTypes();
}

CRtasTestHost::~CRtasTestHost() {
    destroyProcess();
}

bool CRtasTestHost::createProcess(int32_t inputChannels, int32_t outputChannelCount, double rate) {
    destroyProcess();
    if (m_group->effectTypes().empty())
        return false;
    m_owned.reset(m_group->effectTypes().front()->CreateProcess());
    m_process = dynamic_cast<CNubraWrapperProcessRTAS*>(m_owned.get());
    if (m_process == nullptr)
        return false;
    m_process->SetMainChannels(inputChannels, outputChannelCount);
    m_process->Initialize();
    m_process->SetSampleRate(rate);
    const int32_t stems = m_process->GetNumAuxOutputStems();
    outputChannels = outputChannelCount == 1 ? 1 + stems : outputChannelCount + 2 * stems;
    inputs.assign(size_t(inputChannels), {});
    return true;
}

void CRtasTestHost::destroyProcess() {
    if (m_process && m_view)
        closeView();
    m_view.reset();
    m_owned.reset();
    m_process = nullptr;
    if (m_window) {
        while (!m_window->children.empty())
            RtasWin32::DestroyWindow(m_window->children.back());
        m_window.reset();
    }
}

std::vector<uint8_t> CRtasTestHost::packet(int32_t offset, uint8_t status, uint8_t data1, uint8_t data2) {
    std::vector<uint8_t> bytes(CEffectMIDIRTASBufferedNode::kPacketBytes, 0);
    std::memcpy(bytes.data(), &offset, sizeof offset);
    bytes[8] = status;
    bytes[9] = data1;
    bytes[10] = data2;
    return bytes;
}

void CRtasTestHost::render(int32_t frames, const std::vector<std::vector<uint8_t>>& midi) {
    std::vector<float*> in;
    for (auto& channel : inputs) {
        channel.resize(size_t(frames), 0.0f);
        in.push_back(channel.data());
    }
    // Outputs start with a pattern, so a plug-in that leaves them alone is noticed.
    outputs.assign(size_t(outputChannels), std::vector<float>(size_t(frames), 0.5f));
    std::vector<float*> out;
    for (auto& channel : outputs)
        out.push_back(channel.data());
    m_process->DeliverMIDI(midi);
    m_process->RenderAudio(in.empty() ? nullptr : in.data(), out.data(), frames);
    m_process->DeliverMIDI({});
}

std::vector<uint8_t> CRtasTestHost::saveChunk(OSType chunkId, int32_t* result) {
    int32_t size = 0;
    int32_t r = m_process->GetChunkSize(chunkId, &size);
    if (result)
        *result = r;
    if (r != kRtasNoError || size < kRtasChunkHeaderSize)
        return {};
    std::vector<uint8_t> record(size_t(size) + 1, 0);
    auto* chunk = reinterpret_cast<RtasChunkRecord*>(record.data());
    chunk->fSize = size;
    r = m_process->GetChunk(chunkId, chunk);
    if (result)
        *result = r;
    if (r != kRtasNoError || chunk->fSize < kRtasChunkHeaderSize || chunk->fSize > size)
        return {};
    return std::vector<uint8_t>(record.begin() + kRtasChunkHeaderSize, record.begin() + chunk->fSize);
}

int32_t CRtasTestHost::restoreRecord(OSType chunkId, int32_t sizeField, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> record(size_t(kRtasChunkHeaderSize) + data.size() + 1, 0);
    auto* chunk = reinterpret_cast<RtasChunkRecord*>(record.data());
    chunk->fSize = sizeField;
    std::memcpy(chunk->fData, data.data(), data.size());
    return m_process->SetChunk(chunkId, chunk);
}

int32_t CRtasTestHost::restoreChunk(OSType chunkId, const std::vector<uint8_t>& data) {
    return restoreRecord(chunkId, kRtasChunkHeaderSize + int32_t(data.size()), data);
}

CPlugInView* CRtasTestHost::openView(RtasRect bounds, bool windowTakesChildren) {
    if (!m_window)
        m_window = RtasWin32::makeHostWindow(1600, 1200, windowTakesChildren);
    m_window->acceptsChildren = windowTakesChildren;
    RtasRect rect;
    m_process->GetViewRect(&rect);
    m_view.reset(m_process->CreateCustomPlugInView());
    showInPort(bounds);
    return m_view.get();
}

int32_t CRtasTestHost::showInPort(RtasRect bounds) {
    m_port.bounds = bounds;
    m_port.window = m_window.get();
    portResult = m_process->ChangeViewPort(&m_port);
    return portResult;
}

int32_t CRtasTestHost::closeView() {
    return m_process->ChangeViewPort(nullptr);
}
