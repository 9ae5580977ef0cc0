#pragma once
// The interface of libnetpick.so.1, the server and bindery-context panels that the installer embeds.
// Host and library share one Qt: the panels cross as QWidget*. Everything else is plain C: numbers,
// UTF-8 strings in buffers the caller owns, and a callback as a function pointer with a context.
//
// Contract:
// - The host loads the library by absolute path, checks NetpickInterfaceVersion() against
//   NETPICK_INTERFACE_VERSION and resolves every operation before it uses any.
// - GetSelectServerForm / GetSelectContextForm create their panel once and hand out the same one after.
//   The host parents and shows a panel, and takes it out of its page again before FreeForms; it never
//   deletes one. FreeForms deletes both panels at once (calling it again does nothing); the library may
//   be unloaded only after it.
// - The server panel has the invokable method UpdateForm(), which the host runs by name each time it shows
//   the panel's page (the selection is read again and the proceed callback told). The context panel has the
//   readable property "contexts": the bindery context AcceptData would write ("A.Org;B.Org;"), which the
//   host may check before it calls AcceptData.
// - All calls come from the host's user-interface thread, one at a time.

class QWidget;

#define NETPICK_INTERFACE_VERSION 1

// Bits of AcceptData's *changed.
#define NETPICK_CHANGED_RUNNING_SERVER 1 // the server's "Bindery Context" parameter
#define NETPICK_CHANGED_STARTUP_FILE 2   // the "Set Bindery Context" line of SYS:SYSTEM\AUTOEXEC.NCF

extern "C" {

// Called with the host's context and whether the host may go on (1) or not (0).
typedef void (*NetpickProceedCallback)(void* context, int mayProceed);

// NETPICK_INTERFACE_VERSION of the library.
typedef int (*NetpickInterfaceVersionFn)(void);
// The server panel (owner may be null).
typedef QWidget* (*GetSelectServerFormFn)(QWidget* owner);
// Deletes both panels; harmless when there are none.
typedef void (*FreeFormsFn)(void);
// Writes the chosen contexts to the server when the context panel exists and the server is an NDS server.
// Answers 1 when everything needed was written (also when nothing was to be written), 0 otherwise; *changed
// (may be null) receives NETPICK_CHANGED_* bits of what did change, reason (may be null) the reason of a
// failure, cut to reasonSize bytes with its NUL.
typedef int (*AcceptDataFn)(int* changed, char* reason, int reasonSize);
// Copies the chosen server's name (UTF-8, "" when there is no server panel) into buffer, cut to
// bufferSize bytes with its NUL; answers the full name's length in bytes.
typedef int (*SelectedServerFn)(char* buffer, int bufferSize);
// Stores the callback in the server panel (a null callback removes it); ignored without a server panel.
typedef void (*EnableProceedFn)(NetpickProceedCallback callback, void* context);
// The context panel (owner may be null); its tree stays empty until a server panel exists.
typedef QWidget* (*GetSelectContextFormFn)(QWidget* owner);
// 1 when the chosen server is an NDS server; 0 without a server panel.
typedef int (*IsNDSFn)(void);

} // extern "C"

// The exported names, as the host resolves them.
namespace netpick {
inline constexpr const char* InterfaceVersionName = "NetpickInterfaceVersion";
inline constexpr const char* GetSelectServerFormName = "GetSelectServerForm";
inline constexpr const char* FreeFormsName = "FreeForms";
inline constexpr const char* AcceptDataName = "AcceptData";
inline constexpr const char* SelectedServerName = "SelectedServer";
inline constexpr const char* EnableProceedName = "EnableProceed";
inline constexpr const char* GetSelectContextFormName = "GetSelectContextForm";
inline constexpr const char* IsNDSName = "IsNDS";
} // namespace netpick
