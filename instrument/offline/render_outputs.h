// SPDX-License-Identifier: GPL-3.0-or-later
// The offline host's outputs of one render: each bus that sounds becomes a 32-bit float WAV file,
// written block by block as the render goes (so memory stays flat however long it is) under a
// temporary name, and all of them are put in place together once the render is whole, or none.
// Before the render it checks the output folder, that no output is one of the inputs and that
// the disk has room. Owned by the host for one render.
#pragma once

#include "instrument/offline/offline_renderer.h"
#include "instrument/offline/output_files.h"
#include "instrument/offline/render_inputs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRenderOutputs final : public IRenderedBlockSink {
public:
    // output: the path of the first (or only) bus's file; busCount: the edition's buses.
    CRenderOutputs(const std::string& output, int64_t frames, uint32_t sampleRate, int32_t busCount,
                   COutputFileSystem& files = COutputFileSystem::real());
    ~CRenderOutputs() { discard(); }

    // name.wav for bus 1 of 1; name-bus03.wav for bus 3 when several sound.
    static std::string busPath(const std::string& output, int32_t bus, bool several);
    // False with the figures when frames at sampleRate is longer than a render may last or one
    // WAV file holds.
    static bool checkLength(int64_t frames, double sampleRate, std::string& error);

    // Before anything is loaded: false with a message when the folder cannot be written, the
    // output's name is longer than the file system takes, the output is a folder, another kind
    // of file or a loop of links (outputObstacle), a write-protected file (the person's "keep
    // this") or one of the inputs (the same file, however named), or the disk lacks room for one
    // bus's file. Each is checked where the file will be written: a link at the name is followed.
    bool check(const std::vector<RenderInput>& inputs, std::string& error) const;
    // Once the pads are loaded, in an edition of several buses: the buses that can sound
    // (busesThatCanSound). When more than one can, each one's own file is checked as check()
    // checks the output, and no two of their names may lead to one file; the file of a bus that
    // stays silent is never written, so whatever stands at its name is left alone.
    bool checkBuses(const std::vector<int32_t>& buses, const std::vector<RenderInput>& inputs, std::string& error);
    // Only the test for inputs, over the output and the checked buses' files, for inputs known
    // later (those a bank names).
    bool checkInputs(const std::vector<RenderInput>& inputs, std::string& error) const;

    bool takeBlock(const float* const* channels, int32_t frames) override;
    // What stopped the render, when takeBlock refused a block.
    const std::string& writeError() const { return m_writeError; }

    // After a whole render: puts the files of the buses that sounded in place, all or none.
    // written: their paths in bus order. False with a message when one could not be finished or
    // put in place; nothing is then written and every file that was there stays as it was.
    bool commit(const RenderSummary& summary, std::vector<std::string>& written, std::string& error);
    // Removes every temporary file.
    void discard();

private:
    bool startBus(size_t bus, std::string& error);
    // The output and the names of the buses checkBuses took.
    std::vector<std::string> targets() const;
    // The checks of check() over the outputs at paths, each made where its file will be written
    // (a link at its name followed).
    bool checkTargets(const std::vector<std::string>& paths, const std::vector<RenderInput>& inputs,
                      std::string& error) const;
    // One output's folder, name, what stands there and its write-protection.
    bool checkTarget(const std::string& output, std::string& error) const;
    // Room for one bus's file where the output is written.
    bool checkRoom(const std::string& output, std::string& error) const;

    std::string m_given;  // the output as the person named it
    std::string m_output; // where it leads, links followed
    int64_t m_frames;
    uint32_t m_sampleRate;
    int32_t m_busCount;
    COutputFileSystem& m_files;
    std::vector<std::unique_ptr<COutputFile>> m_buses; // one per bus; null until it leaves silence
    std::vector<int32_t> m_checkedBuses;               // whose own names checkBuses took, when several can sound
    std::vector<float> m_interleaved;
    int64_t m_position = 0;
    std::string m_writeError;
};
