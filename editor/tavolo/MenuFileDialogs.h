#pragma once
// The open and save dialogs of menu files with their extra controls. The extras' values travel in the
// prompt's extras map, so that the real dialog and a scripted answer set them the same way.

#include "gui/Prompt.h"

#include <functional>

namespace kelmo::editor {

// Keys of the extras map.
inline constexpr const char* AppendExtra = "append";         // "Dołącz do aktualnego menu"
inline constexpr const char* SaveRightsExtra = "saveRights"; // "Zapisz uprawnienia"
inline constexpr const char* CodePageExtra = "codePage";     // index in TextCodePageNames()

// Filters of the save dialog, by index.
enum SaveFilter : int { SavePlainFilter = 0, SaveScrambledFilter = 1, SaveTextFilter = 2 };

// The four code pages of text menus, in the order of their ids 1 to 4.
QStringList TextCodePageNames();

// The command field's file picker: "Wskaż plik..." for executable files. places: host folders for the side bar.
gui::FileRequest CommandFileRequest(const QString& directory, const QStringList& places = {});
// The working directory's browser: caption "Katalogi...", the heading "Wskaż katalog roboczy dla programu...".
gui::FileRequest WorkDirRequest(const QString& directory, const QStringList& places);
// The settings' browser of the folder for new batch files.
gui::FileRequest NewBatchFolderRequest(const QString& directory, const QStringList& places);

// The values of the dialogs' extras, kept by the window between dialogs.
class MenuFileDialogs {
public:
    // Open: "Dołącz do aktualnego menu" is offered only while a menu is loaded; "Użytkownicy" runs the
    // source chooser (disabled without one).
    bool AppendChecked = false;
    bool AppendEnabled = false;
    std::function<void()> UsersClick;

    // Save: "Zapisz uprawnienia" and the text code page.
    bool SaveRightsChecked = true;
    int CodePageIndex = -1; // -1: none selected yet

    gui::FileRequest OpenRequest(const QString& directory, const QString& fileName) const;
    // Takes the extras' values from a confirmed answer.
    void ReadOpenAnswer(const gui::FileAnswer& answer);

    gui::FileRequest SaveRequest(const QString& directory, const QString& fileName) const;
    // Takes the extras' values from a confirmed answer (the code page list's choice becomes the text code
    // page selection).
    void ReadSaveAnswer(const gui::FileAnswer& answer);

    // The rules of the save dialog when the type changes: the rights check box is offered only for text
    // menus and checked whenever it is not offered.
    static bool SaveRightsEnabled(int filterIndex) { return filterIndex == SaveTextFilter; }
    static QString SaveSuffix(int filterIndex) { return filterIndex == SaveTextFilter ? "txt" : "mnu"; }
};

} // namespace kelmo::editor
