#pragma once
// The directory tree control (users and groups of the active source) as the source operations see it.
// The window implements it over its tree widget; tests and plug-ins need no widgets to use it.
// Node texts are Windows 1250, as object names in the rights lists are.

#include <string>
#include <vector>

namespace kelmo::editor {

// A node of the tree; only the tree knows what it is.
struct DirectoryNode;

// Image indexes of directory nodes, which also tell the kind of object.
inline constexpr int ImageGroup = 0;
inline constexpr int ImageUser = 1;
inline constexpr int ImageUsers = 2;
inline constexpr int ImageOtherObject = 3;
inline constexpr int ImageNotFound = 4;
inline constexpr int ImageDirectoryRoot = 5;
// Containers of a plug-in's tree (organisations, organisational units), which never hold a label.
inline constexpr int ImageContainer = 7;

// Whether an object of this image index is kept in UserLocks (else in GroupLocks).
inline bool IsUserImage(int image) {
    return image == 1 || image == 2 || image == 8;
}

class DirectoryTree {
public:
    virtual ~DirectoryTree() = default;

    virtual void Clear() = 0;
    // Adds a node under parent (nullptr: at the top).
    virtual DirectoryNode* AddNode(DirectoryNode* parent, const std::string& text, int image) = 0;
    // The children of parent (nullptr: the top-level nodes), in order.
    virtual std::vector<DirectoryNode*> Children(DirectoryNode* parent) const = 0;
    virtual std::string Text(const DirectoryNode* node) const = 0;
    virtual int Image(const DirectoryNode* node) const = 0;
    // The object name a plug-in source gave the node (empty for the built-in sources and for nodes put back
    // after a revocation until they are given one).
    virtual std::string ObjectName(const DirectoryNode* node) const = 0;
    virtual void SetObjectName(DirectoryNode* node, const std::string& name) = 0;
    // The node above (nullptr at the top).
    virtual DirectoryNode* Parent(const DirectoryNode* node) const = 0;
    // Removes a node with everything below it.
    virtual void RemoveNode(DirectoryNode* node) = 0;
    // Sorts the children of parent (nullptr: every level of the tree) by text.
    virtual void SortChildren(DirectoryNode* parent) = 0;
    virtual void Expand(DirectoryNode* node) = 0;
    // Every node of the tree.
    virtual int NodeCount() const = 0;
    // Bracket a batch of changes.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
};

} // namespace kelmo::editor
