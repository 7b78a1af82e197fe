// SPDX-License-Identifier: GPL-3.0-or-later
// The description of the library's plug-in that the wrappers give the host, and the list that
// carries it (also read from sibling libraries, so both layouts are fixed). Texts are static:
// a descriptor never owns them and copies share them.
#pragma once

#include <cstddef>
#include <cstdint>

struct PluginDescriptor {
    int32_t pluginId = 0; // four-character code
    const char* name = nullptr;
    const char* family = nullptr;
    const char* vendor = nullptr;
    int32_t inputBuses = 0;  // stereo
    int32_t outputBuses = 0; // stereo
    int32_t programs = 0;
    const char* versionText = nullptr; // "major.minor.patch"
    int32_t kind = 0;
    bool sideChainInput = false;
    int32_t versionCode = 0; // 0x00MMmmpp
    int32_t midiChannels = 0;
};

namespace Nubra {
inline constexpr int32_t kPluginKindMidiEffect = 1001;
inline constexpr int32_t kPluginKindInstrument = 1002;

// Whether a program number a host hands over is one the plug-in can be on: those its program-change
// parameter shows, 0 up to the program count. Any other would be kept and saved with every song.
inline bool isProgramOf(const PluginDescriptor& descriptor, int32_t program) {
    return program >= 0 && program <= descriptor.programs;
}
} // namespace Nubra

#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
static_assert(sizeof(PluginDescriptor) == 72, "descriptor layout is shared with sibling libraries");
static_assert(offsetof(PluginDescriptor, name) == 8);
static_assert(offsetof(PluginDescriptor, inputBuses) == 32);
static_assert(offsetof(PluginDescriptor, programs) == 40);
static_assert(offsetof(PluginDescriptor, versionText) == 48);
static_assert(offsetof(PluginDescriptor, kind) == 56);
static_assert(offsetof(PluginDescriptor, sideChainInput) == 60);
static_assert(offsetof(PluginDescriptor, versionCode) == 64);
static_assert(offsetof(PluginDescriptor, midiChannels) == 68);
#elif defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(PluginDescriptor) == 48, "descriptor layout is shared with sibling libraries");
#endif

// The descriptors of one library: an owned array of owned copies, growing by five.
class CPluginList {
public:
    static constexpr int32_t kGrowth = 5;

    CPluginList();
    ~CPluginList() { clear(); }
    CPluginList(const CPluginList&) = delete;
    CPluginList& operator=(const CPluginList&) = delete;

    // Appends a copy of the record.
    void add(const PluginDescriptor& descriptor);
    // Null for an index outside 0 .. count - 1.
    PluginDescriptor* get(int32_t index) const;
    // Deletes every copy and the array.
    void clear();
    // A copy of each of the other list's descriptors, in order.
    void assign(const CPluginList& other);

    int32_t count() const { return m_count; }
    int32_t capacity() const { return m_capacity; }
    PluginDescriptor** items() const { return m_items; }

private:
    PluginDescriptor** m_items = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};

#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
static_assert(sizeof(CPluginList) == 16, "list layout is shared with sibling libraries");
#elif defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(CPluginList) == 12, "list layout is shared with sibling libraries");
#endif
