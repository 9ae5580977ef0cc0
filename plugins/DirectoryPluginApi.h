/* The contract between the menu editor and its directory plug-ins (plain C, so that either side may be built
 * by another compiler or language).
 *
 * A plug-in library exports two functions with fixed names:
 *   uint32_t kelmo_directory_interface_version(void);
 *   const KelmoDirectoryPlugin* kelmo_directory_plugin(void);
 * and the NetWare library may export a third, which the editor calls when it is there:
 *   void kelmo_directory_select_bindery_server(const char* server_name);
 * The editor loads a library only by absolute path from the suite's plug-in folder, checks the version and
 * every operation it needs before it calls any, and treats a library that fails a check as not loadable.
 *
 * Everything crosses as plain data: strings are UTF-8 and NUL-terminated; a string handed out by the plug-in
 * goes into a buffer of the caller (the return value is the length the full string needs, without the NUL, so
 * that the caller can retry with a larger buffer); trees and name lists are handed over through callbacks,
 * each a function pointer with a context pointer of the caller. No pointer handed to a callback outlives
 * the call. All calls come from the editor's window thread.
 *
 * Image indexes of tree nodes tell the kind of object: 1, 2, 8 users; 0, 3, 9 groups and other objects that
 * can hold a right label; 5 the root (the source's name); 6 and 7 containers, which never hold a label. */
#ifndef KELMO_DIRECTORY_PLUGIN_API_H
#define KELMO_DIRECTORY_PLUGIN_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a structure below or the meaning of an operation changes. */
#define KELMO_DIRECTORY_INTERFACE_VERSION 1u

#if defined(_WIN32)
#define KELMO_PLUGIN_EXPORT __declspec(dllexport)
#else
#define KELMO_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

/* Where the editor puts a node the plug-in adds; only the editor knows what it is. */
typedef struct KelmoTreeNode KelmoTreeNode;

/* The editor's tree as fill_user_tree sees it. add_node adds a node under parent (NULL: at the top) and
 * answers it. object_name is the name that rights lists store for the node; containers give theirs too, so
 * that find_object_node can name a path through them. */
typedef struct KelmoTreeSink {
    void* context;
    KelmoTreeNode* (*add_node)(void* context, KelmoTreeNode* parent, const char* text, const char* object_name,
                               int image);
} KelmoTreeSink;

/* What the editor knows of one node of its tree: its text, the object name it was added with (empty for a node
 * the editor put back after revoking a right, whose name the plug-in derives), its image, and the object name
 * of its parent (empty at the top). */
typedef struct KelmoNodeInfo {
    const char* text;
    const char* object_name;
    int image;
    const char* parent_object_name;
} KelmoNodeInfo;

/* Receives names one at a time. */
typedef struct KelmoNameSink {
    void* context;
    void (*add_name)(void* context, const char* name);
} KelmoNameSink;

/* Rights lists as plain data: for each object, its name and the labels it holds. */
typedef struct KelmoRightsEntry {
    const char* object_name;
    const char* const* labels;
    size_t label_count;
} KelmoRightsEntry;

typedef struct KelmoRightsList {
    const KelmoRightsEntry* entries;
    size_t count;
} KelmoRightsList;

/* Receives the rights read from a store: one call per label an object holds (is_group: 0 UserLocks, 1
 * GroupLocks). An object that holds no labels arrives with label NULL. */
typedef struct KelmoRightsSink {
    void* context;
    void (*add_access)(void* context, int is_group, const char* object_name, const char* label);
} KelmoRightsSink;

/* Shows a status text in the editor. */
typedef void (*KelmoStatusProc)(void* context, const char* text);

/* The six operations of one directory source. Each answers 0 for failure where it answers an int. */
typedef struct KelmoDirectoryOps {
    /* Fills the tree; answers 0 when the directory cannot be read (the tree may then be partly filled). */
    int (*fill_user_tree)(const KelmoTreeSink* tree);
    /* The object name that rights lists store for a node. */
    size_t (*get_node_object_name)(const KelmoNodeInfo* node, char* buffer, size_t size);
    /* Names the path to the node of an object (an empty name: the container of the kind) by its image kind:
     * the object names of the nodes from the top of the tree down to it, each through path. Answers 0 when
     * the source holds no such node. */
    int (*find_object_node)(const char* name, int kind, const KelmoNameSink* path);
    /* The text of an object's node under its container. */
    size_t (*get_object_short_name)(const char* name, char* buffer, size_t size);
    /* The name of an object's container, for find_object_node. */
    size_t (*get_object_context)(const char* name, char* buffer, size_t size);
    /* Optional: brings the source's user database in line with the menu's rights when the editor closes. */
    int (*sync_user_database)(const KelmoRightsList* users, const KelmoRightsList* groups);
} KelmoDirectoryOps;

/* What a library offers. families[0] serves the first source of the library (the NT domain, or NetWare
 * NDS), families[1] the second (the NetWare bindery) or is NULL. error buffers receive a one-line reason,
 * UTF-8, when an operation answers 0. */
typedef struct KelmoDirectoryPlugin {
    uint32_t interface_version;
    const KelmoDirectoryOps* families[2];
    /* Whether the library's first source can be used (the NetWare library: the server is an NDS one). */
    int (*is_nds)(void);
    /* Optional: the editor's status procedure (NULL: none). */
    void (*set_status_proc)(KelmoStatusProc proc, void* context);
    /* Read and write the rights lists kept outside the menu file. */
    int (*load_locks_from_bindery)(const KelmoRightsSink* sink, char* error, size_t error_size);
    int (*store_locks_in_bindery)(const KelmoRightsList* users, const KelmoRightsList* groups, char* error,
                                  size_t error_size);
    /* Optional: the editor's list of domains to browse, names separated by commas. */
    void (*set_domain_list)(const char* domains);
} KelmoDirectoryPlugin;

typedef uint32_t (*KelmoDirectoryInterfaceVersionFn)(void);
typedef const KelmoDirectoryPlugin* (*KelmoDirectoryPluginFn)(void);
/* The server whose bindery the bindery source shows (its users and groups, and the rights kept there), by name;
 * NULL or "" for the library's own choice (the home server). A server the workstation is not logged in to is
 * not used: the library's own choice stands. Called each time the library is bound. */
typedef void (*KelmoSelectBinderyServerFn)(const char* server_name);

#define KELMO_DIRECTORY_VERSION_SYMBOL "kelmo_directory_interface_version"
#define KELMO_DIRECTORY_PLUGIN_SYMBOL "kelmo_directory_plugin"
#define KELMO_DIRECTORY_SELECT_BINDERY_SERVER_SYMBOL "kelmo_directory_select_bindery_server"

#ifdef __cplusplus
}
#endif

#endif
