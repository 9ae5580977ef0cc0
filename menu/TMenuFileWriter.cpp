// Saving of the binary menu file.

#include "base/AtomicFile.h"
#include "base/BackupCopy.h"
#include "base/Cp1250Text.h"
#include "base/Utf8Text.h"
#include "menu/MenuFileFormat.h"
#include "menu/TMenuFile.h"

#include <unordered_set>

namespace kelmo::menu {

namespace {

class TMenuFileWriter {
public:
    TMenuFileWriter(TMenuFile& source, TEncStream& target, const SaveOptions& saveOptions)
        : file(source), stream(target), options(saveOptions) {
        stream.PlainLimit = MenuPlainLimit;
        stream.RandomLimit = MenuRandomLimit;
    }

    // Checks first what the reader would refuse, so that a save never leaves a file that cannot be loaded.
    static void CheckReadable(const TMenuFile& file, const SaveOptions& options) {
        auto check = [](const TDosMenu& menu) {
            if (menu.Count() > static_cast<std::size_t>(MaxMenuItems))
                throw EMenuError("Menu \"" + base::Cp1250ToUtf8(menu.Id) + "\" ma więcej niż 200 pozycji");
        };
        for (std::size_t i = 0; i < file.Count(); ++i)
            check(file.Menu(i));
        if (file.ButtonBar)
            check(*file.ButtonBar);
        if (options.rightsInFile) {
            CheckRightsReadable(*file.UserLocks);
            CheckRightsReadable(*file.GroupLocks);
        }
    }

    // The reader refuses an object with more than 1000 labels ("Błędny plik praw") and would take a count
    // beyond 16 bits for a negative one, losing every right: such lists are refused before anything is written.
    static void CheckRightsReadable(const TMenuLocks& locks) {
        if (locks.Count() > static_cast<std::size_t>(MaxRightsObjects))
            throw EMenuError("Lista praw ma więcej niż " + std::to_string(MaxRightsObjects) + " obiektów");
        for (std::size_t i = 0; i < locks.Count(); ++i)
            if (locks.Locks(i).Count() > static_cast<std::size_t>(MaxObjectLabels))
                throw EMenuError("Obiekt \"" + base::Cp1250ToUtf8(locks.Names(i)) + "\" ma więcej niż " +
                                 std::to_string(MaxObjectLabels) + " etykiet");
    }

    void Write() {
        WriteHeader();
        const std::unordered_set<std::string> used = UsedMenuIds();
        const std::size_t count = file.Count();
        for (std::size_t i = 0; i < count; ++i) {
            ReportProgress(options.progress, Percent(static_cast<std::int64_t>(i), static_cast<std::int64_t>(count)),
                           "Zapis pliku");
            TDosMenu& menu = file.Menu(i);
            if (i == 0 || used.contains(base::UpperCase(menu.Id)))
                WriteMenu(menu);
        }
        if (!file.ButtonBar)
            file.CreateDefaultButtonBar();
        WriteMenu(*file.ButtonBar);
        if (options.rightsInFile)
            WriteRights();
    }

private:
    // The ids that IsMenuUsed finds, upper-cased, in one pass over the items instead of one per menu.
    std::unordered_set<std::string> UsedMenuIds() const {
        std::unordered_set<std::string> used;
        for (std::size_t m = 0; m < file.Count(); ++m) {
            const TDosMenu& menu = file.Menu(m);
            for (std::size_t i = 0; i < menu.Count(); ++i) {
                const TCommand& command = menu.Item(i).Command;
                if ((command.Flags & cfSubMenu) != 0)
                    used.insert(base::UpperCase(command.Text()));
            }
        }
        return used;
    }

    void WriteHeader() {
        if (!file.HasHeader)
            file.Header = TMenuFileHeader::Make(options.headerMode);
        const auto bytes = file.Header.ToBytes();
        stream.Write(bytes.data(), bytes.size());
        // Any mode of 3 or more reads back as scrambled, so it is written scrambled too.
        ScrambleEnabled = file.Header.ReadsScrambled();
    }

    void WriteMenu(TDosMenu& menu) {
        stream.WriteStrConv(menu.Id);
        const std::int64_t nextField = stream.Position();
        stream.WriteI32(0);
        stream.WriteStrConv(menu.Title);
        ClearTitleWithoutCommand(*menu.StartItem);
        ClearTitleWithoutCommand(*menu.ExitItem);
        WriteItem(*menu.StartItem);
        WriteItem(*menu.ExitItem);
        stream.WriteI16(static_cast<std::int16_t>(menu.Count()));
        for (std::size_t i = 0; i < menu.Count(); ++i)
            WriteItem(menu.Item(i));
        const std::int64_t end = stream.Position();
        stream.Seek(nextField);
        stream.WriteI32(static_cast<std::int32_t>(end));
        stream.Seek(end);
    }

    static void ClearTitleWithoutCommand(TDosMenuItem& item) {
        if (item.Command.Text().empty())
            item.Title.clear();
    }

    void WriteItem(TDosMenuItem& item) {
        stream.WriteStrConv(item.Label);
        stream.WriteStrConv(item.Title);
        stream.WriteStrConv(item.Command.Text());
        if (item.Command.CodePage != cpDefault)
            item.Command.Flags |= cfHasCodePage;
        const std::uint16_t flags = item.Command.Flags;
        stream.WriteU16(flags);
        if ((flags & cfButton) != 0)
            stream.WriteU16(item.HotKey);
        if ((flags & cfPDir) != 0)
            stream.WriteStrConv(item.Command.WorkDir());
        if ((flags & cfHasCodePage) != 0)
            stream.WriteU8(item.Command.CodePage);
    }

    void WriteRights() {
        stream.WriteU8(static_cast<std::uint8_t>(RightsMarker22.size()));
        stream.Write(RightsMarker22.data(), RightsMarker22.size());
        stream.WriteI32(0);
        file.UserLocks->Store(stream);
        file.GroupLocks->Store(stream);
    }

    TMenuFile& file;
    TEncStream& stream;
    const SaveOptions& options;
};

} // namespace

void TMenuFile::Save(const std::string& fileName, const SaveOptions& options) {
    TMenuFileWriter::CheckReadable(*this, options);
    base::CheckWritable(fileName);
    MenuFileCompletion completion(options.progress);
    ScrambleEnabled = false;
    // The whole file is made in memory and written at once; the old file becomes the backup only then.
    TEncStream stream = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
    Serialize(stream, options);
    base::AtomicFile atomic(fileName);
    atomic.Write(stream.Bytes());
    base::CommitKeepingBackup(atomic);
    MarkSaved();
}

void TMenuFile::Save(TEncStream& stream, const SaveOptions& options) {
    TMenuFileWriter::CheckReadable(*this, options);
    MenuFileCompletion completion(options.progress);
    ScrambleEnabled = false;
    Serialize(stream, options);
    MarkSaved();
}

void TMenuFile::Serialize(TEncStream& stream, const SaveOptions& options) {
    // A file is saved at about the size it was read or last saved: its buffer is made that large at once.
    stream.Reserve(static_cast<std::size_t>(stream.Position()) + sizeHint + sizeHint / 16);
    TMenuFileWriter(*this, stream, options).Write();
    sizeHint = static_cast<std::size_t>(stream.Size());
}

bool TMenuFile::RightsModified() const {
    return (UserLocks && UserLocks->Modified) || (GroupLocks && GroupLocks->Modified);
}

void TMenuFile::MarkSaved() {
    Modified = false;
    if (UserLocks)
        UserLocks->Modified = false;
    if (GroupLocks)
        GroupLocks->Modified = false;
}

} // namespace kelmo::menu
