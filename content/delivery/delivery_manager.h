// SPDX-License-Identifier: GPL-3.0-or-later
// Installs a content package (".delivery") into the content folder: reads the package's
// configuration entry, then extracts every entry below "content/" into the target folder,
// reporting to a listener. Run by the content-import worker, one package per manager.
//
// Calling order: construct, setProgressListener, setTargetFolder, open, installContent.
#pragma once

#include "content/delivery_package/source/zip_container.h"

#include <cstdint>
#include <string>

class CDeliveryManager;

// Told of an installation's course, on the thread that runs it.
class IDeliveryCallback {
public:
    virtual ~IDeliveryCallback() = default;
    virtual void onInstallBegin() = 0;
    virtual void onInstallEnd(CDeliveryManager* manager, bool failed) = 0;
    virtual void onInstallProgress(CDeliveryManager* manager, float percent, uint32_t bytesDone) = 0;
    virtual void onInstallFile(CDeliveryManager* manager, const char* entryName) = 0;
};

class CDeliveryManager : public IUnzipProcessCallback {
public:
    // Result of an installation that skipped entries whose names reach outside the target.
    static constexpr int32_t kResultRefusedEntry = 7;
    // Result when an extracted entry could not be moved to its destination.
    static constexpr int32_t kResultCannotPlace = CZipContainer::kErrorCreate;

    CDeliveryManager() = default;

    void setProgressListener(IDeliveryCallback* value) { listener = value; }
    // The folder the entries are installed into; a trailing '/' is added when missing.
    void setTargetFolder(const std::string& folder);
    void open(const std::string& path);
    void readConfig();
    // Always ends with the listener's onInstallEnd, failed when anything was not installed.
    void installContent();

    void onProgress(uint32_t done, uint32_t total) override;

    // 0, or why the last installation failed (a container error or one of the results above).
    int32_t getResult() const { return result; }

    bool isConfigLoaded() const { return configLoaded; }
    const std::string& getPackageName() const { return packageName; }
    const std::string& getMinVersion() const { return minVersion; }
    int32_t getWindowWidth() const { return windowWidth; }
    int32_t getWindowHeight() const { return windowHeight; }
    const std::string& getAnimationFile() const { return animationFile; }
    int32_t getAnimationHeight() const { return animationHeight; }
    int32_t getAnimationHeightOfOne() const { return animationHeightOfOne; }
    int32_t getAnimationNumSubPixMaps() const { return animationNumSubPixMaps; }
    const std::string& getBackgroundFile() const { return backgroundFile; }

private:
    void clearConfig();
    void parseConfig(const char* text);
    // Extracts one content entry through a temporary file; false when the walk must stop.
    bool installEntry(int32_t index, const std::string& destination);

    CZipContainer container;
    std::string targetFolder;
    std::string destinationPath;
    int32_t result = 0;
    IDeliveryCallback* listener = nullptr;
    bool readingConfig = false;
    bool configLoaded = false;
    std::string packageName;
    std::string minVersion;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    std::string animationFile;
    int32_t animationWidth = 0;
    int32_t animationHeight = 0;
    int32_t animationHeightOfOne = 0;
    int32_t animationNumSubPixMaps = 0;
    std::string backgroundFile;
};
