// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/voice/golden_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace VoiceGolden {

namespace {

// One line a case: its name, then each channel's stretch hashes after a '|'.
constexpr char kChannelMark = '|';

// The 17 bytes hold sixteen zero-padded digits and the terminator, so 0x1F becomes
// "000000000000001f". load() reads the digits back in base 16.
std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

} // namespace

// Recording depends only on the variable being present, so an empty value or "0" turns it on as
// well. A recording run skips load(), which leaves m_stored empty and m_loaded false. Without a
// source root in the environment the path is relative to the working directory.
CGoldenRenders::CGoldenRenders(const std::string& fileName, int32_t stretchFrames, const std::string& legend)
    : m_legend(legend), m_stretchFrames(stretchFrames), m_recording(std::getenv("CORVANE_UPDATE_GOLDENS") != nullptr) {
    const char* root = std::getenv("CORVANE_SOURCE_ROOT");
    m_path = std::string(root != nullptr ? root : ".") + "/tests/engine/voice/golden/" + fileName;
    if (!m_recording)
        load();
}

// Both jobs wait for destruction because only then has every expectMatches call been made. An
// object that saw just some of the cases therefore reports the others as unrendered, or, when
// recording, writes a file without them.
CGoldenRenders::~CGoldenRenders() {
    if (m_recording) {
        write();
        return;
    }
    // With no file loaded, expectMatches has already failed for each case, so there is nothing to
    // add here.
    if (!m_loaded)
        return;
    std::set<std::string> rendered;
    for (const auto& r : m_rendered)
        rendered.insert(r.first);
    for (const auto& s : m_stored)
        if (rendered.count(s.first) == 0)
            ADD_FAILURE() << m_path << " holds \"" << s.first
                          << "\", which no case rendered; record again with CORVANE_UPDATE_GOLDENS=1";
}

CGoldenRenders::Hashes CGoldenRenders::hashesOf(const std::vector<const std::vector<float>*>& channels) const {
    Hashes hashes;
    for (const std::vector<float>* channel : channels) {
        std::vector<uint64_t> stretches;
        const int32_t frames = static_cast<int32_t>(channel->size());
        // The last stretch takes what is left: 1000 frames in stretches of 480 give 480, 480 and
        // 40. Each hash starts afresh, so a changed sample alters its own stretch's hash and not
        // the later ones. m_stretchFrames must be positive or the loop would not advance.
        for (int32_t start = 0; start < frames; start += m_stretchFrames)
            stretches.push_back(hashOfBits(channel->data() + start, std::min(m_stretchFrames, frames - start)));
        hashes.push_back(stretches);
    }
    return hashes;
}

void CGoldenRenders::expectMatches(const std::string& caseName,
                                   const std::vector<const std::vector<float>*>& channels) {
    const Hashes rendered = hashesOf(channels);
    for (const auto& r : m_rendered)
        if (r.first == caseName)
            ADD_FAILURE() << "two cases are named \"" << caseName << "\"";
    // Stored before any comparison, so a case that fails below still counts as rendered in the
    // destructor and is not reported twice.
    m_rendered.emplace_back(caseName, rendered);
    if (m_recording)
        return;
    if (!m_loaded) {
        ADD_FAILURE() << "no golden renders in " << m_path << "; record them with CORVANE_UPDATE_GOLDENS=1";
        return;
    }
    const auto found = m_stored.find(caseName);
    if (found == m_stored.end()) {
        ADD_FAILURE() << "no golden render of \"" << caseName << "\" in " << m_path
                      << "; record one with CORVANE_UPDATE_GOLDENS=1";
        return;
    }
    const Hashes& golden = found->second;
    if (golden.size() != rendered.size()) {
        ADD_FAILURE() << "\"" << caseName << "\" rendered " << rendered.size() << " channels, its golden render has "
                      << golden.size();
        return;
    }
    for (size_t c = 0; c < rendered.size(); ++c) {
        // This compares numbers of stretches, not of frames. With stretches of 480, renders of 950
        // and 960 frames both have two, and the difference in length is left to the hash of the
        // last one.
        if (golden[c].size() != rendered[c].size()) {
            ADD_FAILURE() << "\"" << caseName << "\" channel " << c << " rendered " << channels[c]->size()
                          << " frames, its golden render holds " << golden[c].size() << " stretches of "
                          << m_stretchFrames;
            continue;
        }
        for (size_t s = 0; s < rendered[c].size(); ++s) {
            if (golden[c][s] == rendered[c][s])
                continue;
            // The range is inclusive and cut at the channel's end: stretch 2 of 480 in a channel
            // of 1000 frames is reported as 960-999.
            const size_t first = s * static_cast<size_t>(m_stretchFrames);
            const size_t last = std::min(first + static_cast<size_t>(m_stretchFrames), channels[c]->size()) - 1;
            ADD_FAILURE() << "\"" << caseName << "\" channel " << c
                          << " first differs from its golden render in frames " << first << "-" << last
                          << " (golden hash " << hex(golden[c][s]) << ", rendered " << hex(rendered[c][s]) << ")";
            // One report a channel is enough, since later stretches often differ as a consequence;
            // the remaining channels are still compared.
            break;
        }
    }
}

// A file that can't be opened leaves m_loaded false, which expectMatches reports as no golden
// renders. A file that opens but holds no cases counts as loaded, and each case is then reported
// as missing from it.
void CGoldenRenders::load() {
    std::ifstream in(m_path);
    if (!in)
        return;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t mark = line.find(kChannelMark);
        if (mark == std::string::npos)
            continue;
        Hashes hashes;
        std::istringstream channels(line.substr(mark + 1));
        std::string channel;
        while (std::getline(channels, channel, kChannelMark)) {
            std::istringstream words(channel);
            std::vector<uint64_t> stretches;
            std::string word;
            while (words >> word)
                stretches.push_back(std::strtoull(word.c_str(), nullptr, 16));
            hashes.push_back(stretches);
        }
        // write() puts a blank before the first mark, so "kick | 00ab" must be stored under
        // "kick". For a name to be found again it can't contain '|', start with '#' or end in a
        // blank.
        std::string name = line.substr(0, mark);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        m_stored[name] = hashes;
    }
    m_loaded = true;
}

// ASSERT_TRUE leaves the enclosing function with a return that GoogleTest doesn't support in a
// destructor, so the writing needs a void function of its own. Cases go out in the order they were
// rendered, not sorted as in m_stored.
void CGoldenRenders::write() const {
    std::ofstream out(m_path, std::ios::trunc);
    ASSERT_TRUE(out) << "cannot write " << m_path;
    out << "# Golden renders, written with CORVANE_UPDATE_GOLDENS=1: a case a line, then each channel's\n"
        << "# 64-bit FNV-1a hashes of the bits of every " << m_stretchFrames << " frames.\n";
    if (!m_legend.empty())
        out << "# " << m_legend << '\n';
    for (const auto& r : m_rendered) {
        out << r.first;
        for (const std::vector<uint64_t>& channel : r.second) {
            out << ' ' << kChannelMark;
            for (uint64_t h : channel)
                out << ' ' << hex(h);
        }
        out << '\n';
    }
}

} // namespace VoiceGolden
