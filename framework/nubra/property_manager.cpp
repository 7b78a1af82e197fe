// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/property_manager.h"

#include <algorithm>
#include <cstring>

namespace Nubra {

namespace {

// ID texts compare over at most the capacity of the property's ID field less its terminator.
constexpr size_t kIdCompareLength = 63;

bool idTextFits(const char* idText) {
    // The scan stops at 64 characters, which is enough to decide: 51 fit, 52 or more are refused
    // because the chunk's 52-byte field also holds the terminator.
    return strnlen(idText, kIdCompareLength + 1) <= CPropertyManager::kMaxStoredIdLength;
}

// Cut at 63 characters like the strncmp calls below, so that the index and the list scan agree on
// which texts are equal.
std::string indexKey(const char* idText) {
    return std::string(idText, strnlen(idText, kIdCompareLength));
}

} // namespace

CPropertyManager::CPropertyManager() = default;

CPropertyManager::~CPropertyManager() {
    // Holds just what createProperty made; a property passed to addProperty is left to its caller.
    for (ParameterProperty* property : m_owned) {
        delete property;
    }
}

void CPropertyManager::appendProperty(ParameterProperty* property) {
    m_all.push_back(property);
    // Host indices skip what cannot be automated: for automatable, fixed, automatable the list
    // positions are 0, 1, 2 but the host indices 0, -1, 1.
    property->hostIndex = -1;
    if (property->isAutomatable()) {
        property->hostIndex = static_cast<int32_t>(m_automatable.size());
        m_automatable.push_back(property);
    }
    std::lock_guard<std::mutex> hold(m_indexLock);
    m_index.emplace(indexKey(property->getId()), property); // keeps the first one
}

bool CPropertyManager::addProperty(ParameterProperty* property) {
    if (property == nullptr || !idTextFits(property->getId())) {
        return false;
    }
    // Duplicates are not refused here: a second property with the same ID text joins the list,
    // while the index keeps pointing to the first.
    appendProperty(property);
    return true;
}

ParameterProperty* CPropertyManager::createProperty(const ParameterTableEntry& entry) {
    if (!idTextFits(entry.idText.c_str())) {
        return nullptr;
    }
    // An existing property comes back as it is, with the rest of the entry ignored. A miss is
    // taken from the index alone, so creating many properties does not scan the list for each.
    if (ParameterProperty* existing = lookUp(indexKey(entry.idText.c_str()), false)) {
        return existing;
    }
    auto* property = new ParameterProperty;
    property->initFromTableEntry(entry);
    m_owned.push_back(property);
    appendProperty(property);
    return property;
}

ParameterProperty* CPropertyManager::getProperty(int32_t index) const {
    return index >= 0 && index < getCount() ? m_all[static_cast<size_t>(index)] : nullptr;
}

ParameterProperty* CPropertyManager::findById(int32_t fourCharCode) const {
    ParameterProperty* found = nullptr;
    findRunById(fourCharCode, 1, &found);
    return found;
}

void CPropertyManager::findRunById(int32_t firstCode, int32_t count, ParameterProperty** found) const {
    if (found == nullptr || count <= 0) {
        return;
    }
    // Null marks a slot as still open, so the first property in list order wins a shared code, and
    // codes nobody has stay null.
    std::fill(found, found + count, nullptr);
    int32_t missing = count;
    for (ParameterProperty* property : m_all) {
        if (property == nullptr) {
            continue;
        }
        // In 64 bits, so that no code wraps into the run.
        const int64_t slot = static_cast<int64_t>(property->fourCharCode) - firstCode;
        // With firstCode 100 and count 3, code 102 lands in slot 2, while 99 gives -1 and 103
        // gives 3, both outside the run.
        if (slot >= 0 && slot < count && found[slot] == nullptr) {
            found[slot] = property;
            // The rest of the list cannot change a code found first.
            if (--missing == 0) {
                return;
            }
        }
    }
}

ParameterProperty* CPropertyManager::scanForIdText(const char* idText) const {
    for (ParameterProperty* property : m_all) {
        if (property != nullptr && std::strncmp(property->getId(), idText, kIdCompareLength) == 0) {
            return property;
        }
    }
    return nullptr;
}

void CPropertyManager::rebuildIndex() {
    std::unordered_map<std::string, ParameterProperty*> fresh;
    fresh.reserve(m_all.size());
    for (ParameterProperty* property : m_all) {
        if (property != nullptr) {
            // emplace leaves an existing key alone, so going in list order keeps the first
            // property for each text, as appendProperty does.
            fresh.emplace(indexKey(property->getId()), property);
        }
    }
    {
        std::lock_guard<std::mutex> hold(m_indexLock);
        m_index.swap(fresh);
    }
    // The old map goes here, outside the lock.
}

ParameterProperty* CPropertyManager::lookUp(const std::string& idText, bool verifyMiss) {
    bool hit = false;
    {
        // The lock must end with this block: rebuildIndex below takes the same mutex, which is not
        // recursive.
        std::lock_guard<std::mutex> hold(m_indexLock);
        const auto found = m_index.find(idText);
        hit = found != m_index.end();
        // The key may be older than the property's present ID text, so a hit counts only if the
        // two still match.
        if (hit && std::strncmp(found->second->getId(), idText.c_str(), kIdCompareLength) == 0) {
            return found->second;
        }
    }
    if (!hit && !verifyMiss) {
        return nullptr;
    }
    // A property was renamed since the index was built: the list decides, and the index is
    // brought up to date when it was wrong.
    ParameterProperty* property = scanForIdText(idText.c_str());
    // A hit that reaches this point was stale, so the index is rebuilt even if the scan found
    // nothing. A plain miss with no match leaves it alone.
    if (property != nullptr || hit) {
        rebuildIndex();
    }
    return property;
}

ParameterProperty* CPropertyManager::findByIdText(const char* idText) {
    if (idText == nullptr) {
        return nullptr;
    }
    // Verifying the miss lets a renamed property be found under its new text, at the cost of a
    // full scan for each unknown one.
    return lookUp(indexKey(idText), true);
}

void CPropertyManager::suspendNotifications() {
    for (ParameterProperty* property : m_all) {
        if (property != nullptr) {
            property->setNotificationsEnabled(false);
        }
    }
}

void CPropertyManager::resumeNotifications() {
    for (ParameterProperty* property : m_all) {
        if (property != nullptr) {
            // Switched on before its own notification, one property at a time, so listeners of an
            // early property can run while later ones are still suspended.
            property->setNotificationsEnabled(true);
            property->notifyListeners(nullptr);
        }
    }
}

void CPropertyManager::resetAllToDefault() {
    for (ParameterProperty* property : m_all) {
        if (property != nullptr) {
            property->resetToDefault();
        }
    }
}

} // namespace Nubra
