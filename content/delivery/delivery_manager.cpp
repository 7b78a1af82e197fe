// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/delivery/delivery_manager.h"

#include "content/delivery/delivery_paths.h"
#include "framework/core/paths.h"
#include "framework/xml/xml_document.h"

#include <cstdio>

namespace {

// Suffix of the file an entry is extracted into before it takes its real name, so a failed
// extraction never leaves a partial file under that name.
constexpr const char* kPartialSuffix = ".part";

// A missing attribute leaves the field as it was, so the value set by clearConfig stands as the
// default. readInt keeps to the same rule.
void readText(const audioQuorin::CXMLElement* element, const char* name, std::string& field) {
    if (const audioQuorin::CXMLAttribute* attribute = element->findAttribute(name)) {
        field = attribute->getText();
    }
}

void readInt(const audioQuorin::CXMLElement* element, const char* name, int32_t& field) {
    if (const audioQuorin::CXMLAttribute* attribute = element->findAttribute(name)) {
        field = attribute->getInt();
    }
}

} // namespace

// An empty folder stays empty instead of becoming "/", which would name the root.
// contentDestination gives no destination for an empty target, so installContent then refuses the
// content entries.
void CDeliveryManager::setTargetFolder(const std::string& folder) {
    targetFolder = folder;
    if (!targetFolder.empty() && targetFolder.back() != '/') {
        targetFolder += '/';
    }
}

// Failures are not returned here. The container keeps its first error, and installContent reads it
// before it touches any entry.
void CDeliveryManager::open(const std::string& path) {
    container.setProgressCallback(this);
    container.open(path);
    container.readDirectory();
    readConfig();
}

// Runs before each read of the configuration, because the readers skip absent attributes and
// values of an earlier package would otherwise remain.
void CDeliveryManager::clearConfig() {
    configLoaded = false;
    packageName.clear();
    minVersion.clear();
    windowWidth = windowHeight = 0;
    animationFile.clear();
    animationWidth = animationHeight = animationHeightOfOne = animationNumSubPixMaps = 0;
    backgroundFile.clear();
}

// Walks the directory until one configuration entry yields data; that first one wins.
// readingConfig is set around the walk because extractToMemory reports progress through
// onProgress, which must not reach the listener as installation progress.
void CDeliveryManager::readConfig() {
    readingConfig = true;
    clearConfig();
    for (int32_t i = 0; i < container.getEntryCount(); ++i) {
        const char* name = container.getEntryName(i);
        if (name == nullptr || !DeliveryPaths::isConfigEntry(name)) {
            continue;
        }
        uint8_t* buffer = nullptr;
        uint32_t size = 0;
        container.extractToMemory(i, &buffer, &size);
        // extractToMemory sets buffer only on success, so null means failure, and the error it
        // recorded later stops installContent. An entry of size 0 does come with a block, which
        // has to be freed.
        if (buffer == nullptr || size == 0) {
            CZipContainer::freeBuffer(buffer);
            continue;
        }
        // The buffer has spare bytes behind the data for the terminator.
        buffer[size] = 0;
        parseConfig(reinterpret_cast<const char*>(buffer));
        CZipContainer::freeBuffer(buffer);
        // Says that a configuration entry was extracted, not that its text held the expected
        // elements.
        configLoaded = true;
        break;
    }
    readingConfig = false;
}

// Each level is optional: without DELIVERY nothing is set, and without WINDOW just the name and
// version are. ANIMATION and BACKGROUND are both looked up directly under WINDOW.
void CDeliveryManager::parseConfig(const char* text) {
    audioQuorin::CXMLDocument document;
    document.parse(text);
    const audioQuorin::CXMLElement* delivery = document.findChild("DELIVERY");
    if (delivery == nullptr) {
        return;
    }
    readText(delivery, "Name", packageName);
    readText(delivery, "MinVersion", minVersion);
    const audioQuorin::CXMLElement* window = delivery->findChild("WINDOW");
    if (window == nullptr) {
        return;
    }
    readInt(window, "Width", windowWidth);
    readInt(window, "Height", windowHeight);
    if (const audioQuorin::CXMLElement* animation = window->findChild("ANIMATION")) {
        readText(animation, "File", animationFile);
        readInt(animation, "Width", animationWidth);
        readInt(animation, "Height", animationHeight);
        readInt(animation, "HeightOfOne", animationHeightOfOne);
        readInt(animation, "NumSubPixMaps", animationNumSubPixMaps);
    }
    if (const audioQuorin::CXMLElement* background = window->findChild("BACKGROUND")) {
        readText(background, "File", backgroundFile);
    }
}

bool CDeliveryManager::installEntry(int32_t index, const std::string& destination) {
    const std::string partial = destination + kPartialSuffix;
    // A file (or link) left under the temporary name is never written through.
    std::remove(Core::fileSystemPath(partial).c_str());
    container.extractToFile(index, partial);
    // The container's error is sticky, but installContent starts its walk with none set, so an
    // error seen here comes from this extraction.
    if (container.getError() != 0) {
        std::remove(Core::fileSystemPath(partial).c_str());
        return false;
    }
    // Both names lie in the same folder, so the rename stays on one file system and replaces an
    // existing file in one step. The container knows nothing of a failure here, hence the separate
    // result.
    if (std::rename(Core::fileSystemPath(partial).c_str(), Core::fileSystemPath(destination).c_str()) != 0) {
        std::remove(Core::fileSystemPath(partial).c_str());
        result = kResultCannotPlace;
        return false;
    }
    return true;
}

// A refused name is skipped and the walk goes on, while a failed extraction or rename ends it.
// Files placed before the failure stay installed.
void CDeliveryManager::installContent() {
    if (listener != nullptr) {
        listener->onInstallBegin();
    }
    result = container.getError();
    bool refused = false;
    if (result == 0) {
        for (int32_t i = 0; i < container.getEntryCount(); ++i) {
            const char* name = container.getEntryName(i);
            if (name == nullptr) {
                if (container.getError() != 0) {
                    break;
                }
                continue;
            }
            // Entries outside "content/" (the configuration among them) are not installed.
            if (!DeliveryPaths::isContentEntry(name)) {
                continue;
            }
            // getEntryName returns a pointer into a string that its next call overwrites, so the
            // name is copied.
            const std::string entry = name;
            const auto destination = DeliveryPaths::contentDestination(entry, targetFolder);
            if (!destination) {
                refused = true;
                continue;
            }
            destinationPath = *destination;
            if (listener != nullptr) {
                listener->onInstallFile(this, entry.c_str());
            }
            if (!installEntry(i, destinationPath)) {
                break;
            }
        }
        // Order of precedence: a container error first, then a failed rename already held in
        // result, and the refused entries last.
        if (container.getError() != 0) {
            result = container.getError();
        } else if (result == 0 && refused) {
            result = kResultRefusedEntry;
        }
    }
    if (listener != nullptr) {
        listener->onInstallEnd(this, result != 0);
    }
    container.close();
}

// done and total count compressed bytes of the entry being extracted, so the percentage starts
// again with each file. For example, 16384 of 65536 gives 25.0.
void CDeliveryManager::onProgress(uint32_t done, uint32_t total) {
    if (listener == nullptr || readingConfig) {
        return;
    }
    const float percent = total > 0 ? static_cast<float>(done) / static_cast<float>(total) * 100.0f : 100.0f;
    listener->onInstallProgress(this, percent, done);
}
