// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/support/support_file.h"

#include "framework/core/folders.h"
#include "framework/core/registry.h"
#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/nubra_os.h"
#include "services/support/message_boxes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace Pyxen;

class CNamedHost : public Nubra::NubraCallback {
public:
    bool getHostProductString(char* text) override {
        std::strcpy(text, "Test Host");
        return true;
    }
    int32_t getHostVendorVersion() override { return 8010; }
};

class CInstance : public Nubra::NubraOS {
public:
    explicit CInstance(Nubra::NubraCallback* callback) : Nubra::NubraOS(callback) {}
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(SupportFile, TheSectionsCarryTheirHeadingsAndValues) {
    const std::string system = buildSystemInfoText({2026, 12, 19, 8, 5, 3});
    EXPECT_EQ(system.rfind("2026-12-19 08:05:03\n\n-\n- System\n-\n\n", 0), 0u);
    EXPECT_NE(system.find("Kernel     : Linux "), std::string::npos);
    EXPECT_NE(system.find("System type: 64-bit Operating System"), std::string::npos);
    EXPECT_NE(system.find("Installed memory (RAM): "), std::string::npos);
    EXPECT_NE(system.find("\nUser       : "), std::string::npos);
    EXPECT_NE(system.find("Admin      : "), std::string::npos);

    HostFacts host;
    host.blockSize = 512;
    host.sampleRate = 48000.0f;
    EXPECT_EQ(buildHostInfoText(host).substr(buildHostInfoText(host).find("VERSIONINFO")),
              "VERSIONINFO\nnot available!\n\nMaxBufSize : 512\nSamplerate : 48000\nInterface  : unknown\n\n");
    host.hostName = "Test Host";
    host.wrapperName = "VST3";
    const std::string named = buildHostInfoText(host);
    EXPECT_NE(named.find("Name       : Test Host\nVendor     : unknown\nVersion    : unknown\n"), std::string::npos);
    EXPECT_NE(named.find("Interface  : VST3\n"), std::string::npos);

    ProductFacts product;
    product.version = "1.5.8";
    product.contentLocation = "/content";
    EXPECT_EQ(buildProductInfoText(product),
              "-\n- Product\n-\n\nVendor     : Dunmarrow Sound / Tamsdorff Audio\nProduct    : JTV Corvane\n"
              "Version    : 1.5.8\nPlatform   : LINUX_64\n\n");
    const std::string specific = buildProductSpecificText(product);
    EXPECT_EQ(specific.rfind("-\n- Product specific\n-\n\nContent             : /content\n", 0), 0u);
    EXPECT_NE(specific.find("Plugin Path         : /"), std::string::npos);
}

TEST(SupportFile, PreferencesWithoutValuesEndAfterTheirColon) {
    const std::string key = registryKeyPath(kRegistryVendor, kRegistryProduct);
    writeRegistryString(key.c_str(), "AAMODE", "2");
    const std::string specific = buildProductSpecificText({});
    EXPECT_NE(specific.find("Anti alias          : 2\n"), std::string::npos);
    EXPECT_NE(specific.find("Lib mouse style     : \n"), std::string::npos);
    EXPECT_NE(specific.find("display sample slot : \n"), std::string::npos);
}

TEST(SupportFile, IsWrittenToTheDesktopAndTheUserIsThanked) {
    std::vector<std::string> asked;
    setMessageBoxHandler([&](const MessageBoxRequest& request) {
        asked.emplace_back(request.title.begin(), request.title.end());
        return kAnswerOk;
    });
    CNamedHost host;
    CInstance instance(&host);
    ProductFacts product;
    product.version = "1.5.8";
    const std::string path = writeSupportFile(&instance, product);
    setMessageBoxHandler({});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(Core::specialFolder(Core::kFolderDesktop)));
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("Corvane_support_", 0), 0u);
    const std::string text = readFile(path);
    const std::size_t system = text.find("- System\n"), hostAt = text.find("- Host\n"),
                      productAt = text.find("- Product\n"), specific = text.find("- Product specific\n");
    ASSERT_NE(specific, std::string::npos);
    EXPECT_LT(system, hostAt);
    EXPECT_LT(hostAt, productAt);
    EXPECT_LT(productAt, specific);
    EXPECT_NE(text.find("Name       : Test Host\nVendor     : unknown\nVersion    : 8010\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Support Request");
    std::filesystem::remove(path);
}

TEST(AskWithButtons, TheMessageIsShownAsItStandsWithTheCallersCaptions) {
    MessageBoxRequest seen;
    setMessageBoxHandler([&](const MessageBoxRequest& request) {
        seen = request;
        return kAnswerYes;
    });
    const int32_t answer = askWithButtons(0, "Search Folder|Select File|Cancel", "Question", "%s and %d%%", "100%s", 5);
    setMessageBoxHandler({});
    EXPECT_EQ(std::string(seen.text.begin(), seen.text.end()), "100%s and 5%");
    ASSERT_EQ(seen.captions.size(), 3u);
    EXPECT_EQ(std::string(seen.captions[1].begin(), seen.captions[1].end()), "Select File");
    EXPECT_EQ(answer, 1);
}

} // namespace
