// SPDX-License-Identifier: GPL-3.0-or-later
// The merged folder tree of the packs' tables for the browsers: one node per path component,
// children in first-insertion order, names compared exactly. Built by the data manager and the
// content-pack roots; walked with the folder iterator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct PackEntry;

struct PackTreeNode {
    static constexpr int32_t kFolder = 2;
    static constexpr int32_t kFile = 4;

    std::string name;
    int32_t kind = kFolder;
    std::vector<std::unique_ptr<PackTreeNode>> children;

    // The first child of that name (folders only, or any kind).
    PackTreeNode* findChild(std::string_view childName, bool foldersOnly) const;
    PackTreeNode* appendChild(std::string_view childName, int32_t childKind);
};

// Splits a pack path at '/' and '\': the first component, then with next every component that
// a separator follows; fileName is the last one. An empty component ends the walk.
class CPathTokenizer {
public:
    void init(std::string_view path);
    // The component the cursor is on (the first after init).
    const char* current() const { return buffer.c_str() + cursor; }
    // The following component, or null at the file name, an empty component or the end.
    const char* next();
    const char* getFileName() const { return buffer.c_str() + fileName; }
    bool hasSeparator() const { return separated; }

private:
    std::string buffer;
    size_t fileName = 0;
    size_t cursor = 0;
    bool separated = false;
};

// Makes the root an empty folder; frees the root's whole subtree.
void initPackTree(PackTreeNode* root);
void freePackTree(PackTreeNode* root);
// Inserts the entry's name and returns its file node (an existing node of that name is reused).
PackTreeNode* addPathToTree(PackTreeNode* root, const PackEntry* entry);

// Lists one folder of a tree: openFolder, then next until it gives null.
class CPackFolderIterator {
public:
    explicit CPackFolderIterator(PackTreeNode* treeRoot) : root(treeRoot) {}

    // A null path opens the root; "Drums/Kick/" opens Kick, "Drums/Kick" and "Drums" open Drums.
    // Null when a component is missing.
    PackTreeNode* openFolder(const char* path);
    // The next child, its name (folders with a leading '/') in name; null and an empty name at the end.
    PackTreeNode* next(std::string& name);

private:
    PackTreeNode* root = nullptr;
    PackTreeNode* current = nullptr;
    size_t index = 0;
};
