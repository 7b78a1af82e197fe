// SPDX-License-Identifier: GPL-3.0-or-later
// A list of parameter properties stored as one "ppCh" chunk: the instrument's pad parameters,
// each effect's own, the preview renderer's. It creates properties from table entries (and owns
// those), numbers the automatable ones for the host, and finds them by index, code or ID text.
#pragma once

#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_table_entry.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Nubra {

class CPropertyManager {
public:
    // Maps an ID text stored in a chunk onto the one to look up instead (an effect moved to
    // another pad or slot, an older effect version); "" matches nothing.
    class IIDConverter {
    public:
        virtual std::string convert(const char* storedIdText) = 0;

    protected:
        ~IIDConverter() = default;
    };

    // The chunk's fixed numbers.
    static constexpr int32_t kHeaderSize = 48;
    static constexpr int32_t kEntrySize = 64;
    static constexpr int32_t kIdFieldSize = 52;
    // The longest ID text an entry keeps with its terminator.
    static constexpr int32_t kMaxStoredIdLength = kIdFieldSize - 1;
    static constexpr int32_t kChunkVersion = 4096;
    // A reader allocates no more than this for the entries (a million properties).
    static constexpr int64_t kMaxRawSize = int64_t{kEntrySize} << 20;

    CPropertyManager();
    virtual ~CPropertyManager();
    CPropertyManager(const CPropertyManager&) = delete;
    CPropertyManager& operator=(const CPropertyManager&) = delete;

    // Appends a property the caller keeps owning; the automatable ones get their host index.
    // Refused (false) when its ID text would not survive a chunk round trip.
    bool addProperty(ParameterProperty* property);
    // Find-or-create by ID text; a new property is the manager's. Null when the entry's ID text
    // is longer than kMaxStoredIdLength (it could not be stored).
    ParameterProperty* createProperty(const ParameterTableEntry& entry);
    ParameterProperty* getProperty(int32_t index) const;
    ParameterProperty* findById(int32_t fourCharCode) const;
    // findById of each code from firstCode to firstCode + count - 1, into found[0] to
    // found[count - 1] (null where none has it), in one pass over the properties: a pad binds its
    // few hundred parameters without a search for each.
    void findRunById(int32_t firstCode, int32_t count, ParameterProperty** found) const;
    // The first property with that ID text (63 characters compared).
    ParameterProperty* findByIdText(const char* idText);
    int32_t getCount() const { return static_cast<int32_t>(m_all.size()); }
    int32_t getAutomatableCount() const { return static_cast<int32_t>(m_automatable.size()); }

    // Writes the chunk; *out stays valid until the next write or the manager's end. Returns the
    // size in bytes.
    int32_t writeChunk(const uint8_t** out);
    // Applies the first chunk found in data; a chunk that does not check out changes nothing.
    void readChunk(const void* data, int64_t size) { readChunkWithConverter(data, size, nullptr); }
    void readChunkWithConverter(const void* data, int64_t size, IIDConverter* converter);

    void setCompressChunk(bool compress) { m_compress = compress; }
    void suspendNotifications();
    // Turns notifications on again and tells each property's listeners once.
    void resumeNotifications();
    void resetAllToDefault();

private:
    void appendProperty(ParameterProperty* property);
    void rebuildIndex();
    // Through the index; a stale hit or a miss falls back to the list when verify is set.
    ParameterProperty* lookUp(const std::string& idText, bool verifyMiss);
    ParameterProperty* scanForIdText(const char* idText) const;

    char m_chunkName[20] = {'p', 'p', 'C', 'h'};
    std::vector<ParameterProperty*> m_all;
    std::vector<ParameterProperty*> m_automatable;
    std::vector<ParameterProperty*> m_owned;
    std::vector<uint8_t> m_chunk;
    bool m_compress = true;
    bool m_checkVersion = true;
    int32_t m_lowestVersion = 0;
    int32_t m_highestVersion = 0xFFFFFF;
    // ID text -> first property carrying it, so a state load is linear in its entries. A load on
    // a host's thread rebuilds it while the editor looks parameters up: a rebuild fills a new map
    // aside and swaps it in under m_indexLock, which every lookup holds (never the audio thread).
    std::unordered_map<std::string, ParameterProperty*> m_index;
    mutable std::mutex m_indexLock;
};

} // namespace Nubra
