// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/plugins/dynlib_wrapper.h"
#include "framework/plugins/registered_plugins.h"

#include "framework/core/registry.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The path comes from the build as a macro. The tests below rely on it being absolute, with
// forward slashes and a three-character extension.
const std::string kSibling = CORVANE_TEST_SIBLING_LIBRARY;

std::string withoutExtension(const std::string& path) {
    // Cuts off the three characters of ".so"; the path must be at least that long, or the unsigned
    // subtraction wraps.
    return path.substr(0, path.size() - 3);
}

TEST(DynlibWrapper, LoadsTheSiblingAndFindsItsEntryPoints) {
    ::testing::internal::CaptureStderr();
    CDynlibWrapper library(kSibling.c_str(), false);
    // The capture is closed before the first ASSERT, because a failing ASSERT leaves the test at
    // once and googletest allows only one open capture of stderr.
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(library.isLoaded());
    EXPECT_NE(log.find("loaded library \"" + kSibling + "\""), std::string::npos) << log;

    using Create = void* (*)(void*, int);
    using Get = void* (*)();
    // The casts have to match the C signatures in the sibling library, as nothing checks them at
    // compile or load time.
    auto create = reinterpret_cast<Create>(library.getProcAddress("createNubraInstance"));
    auto list = reinterpret_cast<Get>(library.getProcAddress("getNubraPluginListPTR"));
    auto sampler = reinterpret_cast<Get>(library.getProcAddress("getSamplerInterface"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(sampler, nullptr);
    // The library stores the ID it is given and returns the address of that variable, so 42 coming
    // back shows that the argument arrived. The fixed answers 2 and 3 tell the other two entry
    // points apart.
    EXPECT_EQ(*static_cast<int*>(create(nullptr, 42)), 42);
    EXPECT_EQ(*static_cast<int*>(list()), 2);
    EXPECT_EQ(*static_cast<int*>(sampler()), 3);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(library.getProcAddress("getNubraEditorPTR"), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("exports no \"getNubraEditorPTR\""), std::string::npos);
    EXPECT_EQ(library.getProcAddress(nullptr), nullptr);
}

TEST(DynlibWrapper, AppendsTheExtensionOnlyWhenMissingAndTakesBackslashes) {
    std::string backslashed = withoutExtension(kSibling);
    for (char& c : backslashed) {
        c = c == '/' ? '\\' : c;
    }
    // All three are loaded with the extension flag set. Only the second already ends in the
    // extension and must not get another; the third needs both the slashes turned and the
    // extension added.
    const std::string paths[] = {withoutExtension(kSibling), kSibling, backslashed};
    for (const std::string& path : paths) {
        ::testing::internal::CaptureStderr();
        CDynlibWrapper library(path.c_str(), true);
        ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(library.isLoaded()) << path;
        EXPECT_NE(library.getProcAddress("getSamplerInterface"), nullptr) << path;
    }
}

TEST(DynlibWrapper, RefusesWhatIsNotAnAbsolutePathToAFile) {
    const std::string folder = std::filesystem::path(kSibling).parent_path().string();
    const std::string relative = std::filesystem::path(kSibling).filename().string();
    struct Case {
        const char* what;
        std::string path;
        bool appendExtension;
    };
    // The system loader would find libm.so.6 on its search path, so that refusal has to come from
    // the wrapper's own check. In the last case the path ends in the extension but names no file.
    const Case cases[] = {
        {"a relative path", relative, false},
        {"a bare name for the search path", "libm.so.6", false},
        {"a folder", folder, false},
        {"a missing file", folder + "/Missing", true},
        {"the extension twice", kSibling + ".so", false},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        CDynlibWrapper library(c.path.c_str(), c.appendExtension);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(library.isLoaded()) << c.what;
        // Asking a wrapper that loaded nothing for a symbol must give null, so callers may skip
        // the isLoaded check.
        EXPECT_EQ(library.getProcAddress("createNubraInstance"), nullptr) << c.what;
        EXPECT_NE(log.find("not loading library"), std::string::npos) << c.what;
    }
    CDynlibWrapper none(nullptr, true);
    EXPECT_FALSE(none.isLoaded());
}

// Both hives in a temporary folder, so no test sees the user's real registry.
class RegisteredPlugins : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the folder has to exist before the
    // two variables are pointed into it, and it outlives them.
    testing_support::TempFolder temp;
    testing_support::ScopedEnvironment userRoot{kRegistryUserRootVariable, temp / "user"};
    testing_support::ScopedEnvironment machineRoot{kRegistryMachineRootVariable, temp / "machine"};
    const std::string key = registryKeyPath(kRegistryVendor, kRegistryPluginsKey);

    std::string file(const char* name) {
        const std::string path = temp / name;
        // The temporary stream is closed at the end of the statement, so the file is on disk
        // before the path is returned. Its content is no real library, which is enough for tests
        // that only look paths up.
        std::ofstream(path) << "library";
        return path;
    }
    std::string userValue(const char* name) {
        std::string value;
        // The marker keeps a missing value apart from one that is present but empty.
        return Core::registryStore(HKEY_CURRENT_USER).read(key, name, value) ? value : "<absent>";
    }
};

TEST_F(RegisteredPlugins, NamesValuesByProductFormatAndBitness) {
    EXPECT_EQ(key, "Software\\DUNMARROW\\RegisteredPlugins\\");
    EXPECT_EQ(registeredPluginValueName(1, 2), "Tambra VST3 x64");
    EXPECT_EQ(registeredPluginValueName(4, 5), "Vellox XL AAX x64");
    // Product 0, product 7 and format 6 lie outside the known ones and give an empty name.
    EXPECT_EQ(registeredPluginValueName(0, 1), "");
    EXPECT_EQ(registeredPluginValueName(7, 1), "");
    EXPECT_EQ(registeredPluginValueName(1, 6), "");
}

TEST_F(RegisteredPlugins, AnyFormatGoesOnPastAValueNamingADeletedFile) {
    const std::string deleted = file("deleted.so");
    const std::string vst3 = file("tambra_vst3.so");
    ASSERT_TRUE(writeRegistryString(key.c_str(), "Tambra VST x64", deleted.c_str()));
    ASSERT_TRUE(writeRegistryString(key.c_str(), "Tambra VST3 x64", vst3.c_str()));
    // The file is removed only after its path was registered, which leaves a value pointing
    // nowhere. Format 1 alone then finds nothing, while format 0, meaning any, must carry on to
    // the VST3 value.
    std::filesystem::remove(deleted);
    EXPECT_EQ(getRegisteredPluginPath(1, 1), nullptr);
    const char* found = getRegisteredPluginPath(1, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found), vst3);
    EXPECT_EQ(getRegisteredPluginPath(4, 0), nullptr) << "nothing registered for the filter";
    EXPECT_EQ(getRegisteredPluginPath(0, 0), nullptr);
}

TEST_F(RegisteredPlugins, AMachineWideValueIsFoundAndCopiedToTheUser) {
    const std::string path = file("vellox.so");
    ASSERT_TRUE(Core::registryStore(HKEY_LOCAL_MACHINE).write(key, "Vellox XL VST x64", path));
    // Checked before the lookup, so that the value found in the user's hive at the end can only
    // have been put there by the lookup.
    EXPECT_EQ(userValue("Vellox XL VST x64"), "<absent>");
    const char* found = getRegisteredPluginPath(4, 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found), path);
    EXPECT_EQ(userValue("Vellox XL VST x64"), path);
}

TEST_F(RegisteredPlugins, TheRegisteredSiblingIsLoadedAndAnswers) {
    ASSERT_TRUE(writeRegistryString(key.c_str(), "Tambra VST3 x64", kSibling.c_str()));
    // The sibling is registered as VST3, which is format 2, so asking for format 1 finds no value
    // and the search over any format supplies the path.
    const char* path = getRegisteredPluginPath(1, 1);
    if (path == nullptr) {
        path = getRegisteredPluginPath(1, 0);
    }
    ASSERT_NE(path, nullptr);
    ::testing::internal::CaptureStderr();
    // The registered path already carries its extension, so none is to be added.
    CDynlibWrapper library(path, false);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(library.isLoaded());
    EXPECT_NE(library.getProcAddress("createNubraInstance"), nullptr);
}

} // namespace
