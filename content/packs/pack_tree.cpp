// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/packs/pack_tree.h"

#include "content/filesystem/pack_file.h"

// Merges pack paths into a tree of named nodes and lists its folders. CPathTokenizer cuts a path
// into components; addPathToTree follows them from the root and adds the folders it does not find,
// while openFolder gives up at a missing one. Lookups go through the children in order and take
// the first match. Each parent owns its children, so a node pointer holds until the tree is
// cleared.
PackTreeNode* PackTreeNode::findChild(std::string_view childName, bool foldersOnly) const {
    for (const auto& child : children) {
        if ((!foldersOnly || child->kind == kFolder) && child->name == childName) {
            return child.get();
        }
    }
    return nullptr;
}

// Does not look for a node of the same name; addPathToTree searches first. Children sit behind
// pointers, so growth of the vector leaves earlier node pointers valid.
PackTreeNode* PackTreeNode::appendChild(std::string_view childName, int32_t childKind) {
    auto child = std::make_unique<PackTreeNode>();
    child->name = childName;
    child->kind = childKind;
    children.push_back(std::move(child));
    return children.back().get();
}

void CPathTokenizer::init(std::string_view path) {
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) {
        path.remove_prefix(1);
    }
    buffer.assign(path);
    // next steps one place past a component's NUL, which after the last component lies beyond the
    // text; the padding gives it a NUL to stop at.
    buffer.append(3, '\0');
    fileName = 0;
    cursor = 0;
    separated = false;
    for (size_t i = 0; i < path.size(); ++i) {
        if (buffer[i] == '/' || buffer[i] == '\\') {
            buffer[i] = '\0';
            fileName = i + 1;
            separated = true;
        }
    }
}

const char* CPathTokenizer::next() {
    if (buffer[cursor] == '\0') {
        return nullptr;
    }
    // For "Drums/Kick/a.wav" the cursor goes 0, 6, 11. The file name starts at 11, so the walk
    // gives Drums and Kick, then null.
    cursor += std::char_traits<char>::length(buffer.c_str() + cursor) + 1;
    if (buffer[cursor] == '\0' || cursor == fileName) {
        return nullptr;
    }
    return buffer.c_str() + cursor;
}

void initPackTree(PackTreeNode* root) {
    root->name.clear();
    root->kind = PackTreeNode::kFolder;
    root->children.clear();
}

void freePackTree(PackTreeNode* root) {
    // The root itself is left to its owner; clearing the vector deletes all nodes below it.
    if (root != nullptr) {
        root->children.clear();
    }
}

PackTreeNode* addPathToTree(PackTreeNode* root, const PackEntry* entry) {
    CPathTokenizer tokens;
    tokens.init(entry->name);
    PackTreeNode* folder = root;
    // Without a separator the first component is the file name itself and must not become a
    // folder.
    if (tokens.hasSeparator()) {
        for (const char* component = tokens.current(); component != nullptr; component = tokens.next()) {
            PackTreeNode* child = folder->findChild(component, true);
            folder = child != nullptr ? child : folder->appendChild(component, PackTreeNode::kFolder);
        }
    }
    if (PackTreeNode* existing = folder->findChild(tokens.getFileName(), false)) {
        return existing;
    }
    return folder->appendChild(tokens.getFileName(), PackTreeNode::kFile);
}

PackTreeNode* CPackFolderIterator::openFolder(const char* path) {
    // Reset before the search, so that after a missing component next ends at once instead of
    // listing the previous folder.
    index = 0;
    current = nullptr;
    if (path == nullptr) {
        current = root;
        return current;
    }
    CPathTokenizer tokens;
    tokens.init(path);
    PackTreeNode* folder = root;
    // There is no separator test as in addPathToTree, so a lone "Drums" is taken as a folder. An
    // empty path does not mean the root; it looks for a child with an empty name.
    for (const char* component = tokens.current(); component != nullptr; component = tokens.next()) {
        folder = folder->findChild(component, true);
        if (folder == nullptr) {
            return nullptr;
        }
    }
    current = folder;
    return current;
}

PackTreeNode* CPackFolderIterator::next(std::string& name) {
    name.clear();
    if (current == nullptr || index >= current->children.size()) {
        return nullptr;
    }
    PackTreeNode* child = current->children[index++].get();
    name = child->kind == PackTreeNode::kFolder ? "/" + child->name : child->name;
    return child;
}
