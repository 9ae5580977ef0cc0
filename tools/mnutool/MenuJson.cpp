/*
 * Builds the JSON form of a menu document with nlohmann::ordered_json, which keeps keys in
 * insertion order, so each object lists its fields in the order they are assigned here. MenuToJson
 * writes the document fields first. It then adds every listed menu through MenuToJsonObject, which
 * nests ItemToJson for the start, exit and list items. The button bar and both lock lists, built
 * by LocksToJson, come last.
 */
#include "MenuJson.h"

#include "MenuDump.h"

using namespace kelmo::menu;
using nlohmann::ordered_json;

namespace mnutool {

namespace {

// Gives null rather than an empty string when the value is absent, so a reader can tell a missing
// command or folder from an empty one.
ordered_json OptionalText(bool present, const std::string& text) {
    return present ? ordered_json(Utf8(text)) : ordered_json(nullptr);
}

// Start and exit items are not in the item list and have no list string.
ordered_json ItemToJson(const TDosMenuItem& item, const std::string* listString) {
    const TCommand& command = item.Command;
    const auto hotKeyName = HotKeyName(item.HotKey);
    ordered_json json;
    json["label"] = Utf8(item.Label);
    json["title"] = Utf8(item.Title);
    json["listString"] = listString ? ordered_json(Utf8(*listString)) : ordered_json(nullptr);
    json["command"] = OptionalText(command.HasText(), command.Text());
    json["workDir"] = OptionalText(command.HasWorkDir(), command.WorkDir());
    json["flags"] = command.Flags;
    json["flagNames"] = FlagKeywords(command.Flags);
    // For a submenu item the command text is the target menu id, so it is repeated here. Other
    // items get null.
    json["subMenu"] = (command.Flags & cfSubMenu) ? ordered_json(Utf8(command.Text())) : ordered_json(nullptr);
    json["hotKey"] = item.HotKey;
    // Null when HotKeyName has no name for the code. The numeric hotKey above is written either
    // way.
    json["hotKeyName"] = hotKeyName.empty() ? ordered_json(nullptr) : ordered_json(std::string(hotKeyName));
    json["codePage"] = command.CodePage;
    json["codePageName"] = CodePageLabel(command.CodePage);
    return json;
}

// The button bar is not in the menu list and has no list string.
ordered_json MenuToJsonObject(const TDosMenu& menu, const std::string* listString) {
    ordered_json json;
    json["id"] = Utf8(menu.Id);
    json["title"] = Utf8(menu.Title);
    json["listString"] = listString ? ordered_json(Utf8(*listString)) : ordered_json(nullptr);
    json["start"] = ItemToJson(*menu.StartItem, nullptr);
    json["exit"] = ItemToJson(*menu.ExitItem, nullptr);
    ordered_json items = ordered_json::array();
    for (std::size_t i = 0; i < menu.Count(); ++i) {
        // Strings(i) is the list string of item i, read at the same index as the item.
        items.push_back(ItemToJson(menu.Item(i), &menu.Strings(i)));
    }
    json["items"] = std::move(items);
    return json;
}

ordered_json LocksToJson(const TMenuLocks& locks) {
    ordered_json list = ordered_json::array();
    for (std::size_t i = 0; i < locks.Count(); ++i) {
        ordered_json labels = ordered_json::array();
        for (const auto& label : locks.Locks(i)) {
            labels.push_back(Utf8(label));
        }
        list.push_back({{"name", Utf8(locks.Names(i))}, {"labels", std::move(labels)}});
    }
    return list;
}

} // namespace

ordered_json MenuToJson(const MenuDocument& document) {
    const TMenuFile& file = *document.File;
    ordered_json json;
    json["formatVersion"] = JsonFormatVersion;
    json["file"] = document.FileName;
    json["variant"] = VariantKey(document);
    json["header"] = {
        {"present", document.Binary && file.HasHeader}, {"version", file.Header.Version}, {"mode", file.Header.Mode}};
    ordered_json menus = ordered_json::array();
    for (std::size_t i = 0; i < file.Count(); ++i) {
        menus.push_back(MenuToJsonObject(file.Menu(i), &file.Strings(i)));
    }
    json["menus"] = std::move(menus);
    json["buttonBar"] = file.ButtonBar ? MenuToJsonObject(*file.ButtonBar, nullptr) : ordered_json(nullptr);
    // file is null whenever RightsFile is empty. This test is separate from RightsPresent.
    json["rights"] = {{"present", document.RightsPresent},
                      {"file", document.RightsFile.empty() ? ordered_json(nullptr) : ordered_json(document.RightsFile)},
                      {"users", LocksToJson(*file.UserLocks)},
                      {"groups", LocksToJson(*file.GroupLocks)}};
    return json;
}

} // namespace mnutool
