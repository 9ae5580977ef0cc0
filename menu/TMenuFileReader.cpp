// Loading of the binary menu file.

#include "menu/MenuFileFormat.h"
#include "menu/TMenuFile.h"

namespace kelmo::menu {

// The destructor runs on every exit from Load, including a throw, so progress always ends at 100
// and scrambling is switched back on.
MenuFileCompletion::~MenuFileCompletion() {
    ReportProgress(progress, 100);
    ScrambleEnabled = true;
}

namespace {

[[noreturn]] void BadMenuFile() {
    throw EMenuError(BadMenuFileText);
}

void CutToLabelLength(std::string& s) {
    if (s.size() > MaxLabelLength)
        s.resize(MaxLabelLength);
}

// One reader serves one load. It owns the file being built until Read hands it over.
class TMenuFileReader {
public:
    TMenuFileReader(TEncStream& source, const LoadOptions& loadOptions)
        : stream(source), options(loadOptions), file(TMenuFile::CreateEmpty()) {
        stream.PlainLimit = MenuPlainLimit;
        stream.RandomLimit = MenuRandomLimit;
    }

    // The header is read first because it decides whether the records that follow are scrambled. A
    // file without a button bar record gets the default one. Modified is cleared because the file
    // now matches what was read.
    std::unique_ptr<TMenuFile> Read() {
        ReadHeader();
        ScrambleEnabled = file->Header.ReadsScrambled();
        ReadRecords();
        if (!file->ButtonBar)
            file->CreateDefaultButtonBar();
        file->Modified = false;
        return std::move(file);
    }

private:
    void ReadHeader() {
        std::array<std::uint8_t, TMenuFileHeader::ByteSize> bytes{};
        const std::size_t got = stream.Read(bytes.data(), bytes.size());
        // A signature followed by fewer than 12 bytes is refused. Without a signature, the stream
        // rewinds and the same bytes are read as records.
        if (TMenuFileHeader::HasSignature(bytes.data(), got)) {
            if (got < bytes.size())
                BadMenuFile();
            file->HasHeader = true;
            file->Header = TMenuFileHeader::FromBytes(bytes);
        } else {
            stream.Seek(0);
            stream.ResetTruncated(); // a short headerless file is judged by its records
            file->HasHeader = false;
            file->Header = TMenuFileHeader::Make(hmNoHeader);
        }
    }

    // Each record begins with an id and the offset of the next record. Offset 0, or one at or past
    // the end, stops the loop. For example, a record at 12 with next 150 is followed by a seek to
    // 150.
    void ReadRecords() {
        const std::int64_t size = stream.Size();
        for (;;) {
            const std::int64_t start = stream.Position();
            std::string id;
            stream.ReadStrConvInto(id);
            CutToLabelLength(id);
            // Truncation is checked only after both fields are read, so one check covers both.
            const std::int32_t next = stream.ReadI32();
            if (stream.Truncated())
                BadMenuFile();
            if (IsRightsMarker(id))
                ReadRights(id);
            else
                ReadRecord(id, start);
            if (next != 0) {
                // A record must lead forward, or the file would be read forever.
                if (next <= start)
                    BadMenuFile();
                stream.Seek(next);
            }
            ReportProgress(options.progress, Percent(stream.Position(), size));
            if (next == 0 || next >= size)
                break;
        }
    }

    static bool IsRightsMarker(std::string_view id) {
        return id == RightsMarker22 || id == RightsMarker21 || id == RightsMarker20 || id == RightsMarker10;
    }

    // Markers 20 and 10 are refused. Marker 21 holds only the user list; marker 22 also holds the
    // group list. A headerless file that holds rights gets the mode hmNoHeaderWithRights.
    void ReadRights(std::string_view marker) {
        if (marker == RightsMarker20 || marker == RightsMarker10)
            throw EMenuError(IncompatibleVersionText);
        if (!file->HasHeader)
            file->Header.Mode = hmNoHeaderWithRights;
        ReportProgress(options.progress, Percent(stream.Position(), stream.Size()), "Uprawnienia");
        file->UserLocks = std::make_unique<TMenuLocks>(stream, options.progress);
        if (marker == RightsMarker22)
            file->GroupLocks = std::make_unique<TMenuLocks>(stream, options.progress);
        file->LoadedWithRights = true;
    }

    // With no callback, an invalid id refuses the file. The answer No skips the record, and any
    // other answer reads it anyway. A record with an empty id is skipped.
    void ReadRecord(const std::string& id, std::int64_t start) {
        if (!IsValidMenuId(id)) {
            const InvalidIdAnswer answer = options.invalidId ? options.invalidId(id) : InvalidIdAnswer::Yes;
            if (answer == InvalidIdAnswer::Yes)
                throw EMenuError(BadMenuIdText);
            if (answer == InvalidIdAnswer::No)
                return;
        }
        if (id.empty())
            return;
        // The position goes back to the record start because ReadMenu reads the id and the offset
        // again.
        stream.Seek(start);
        std::unique_ptr<TDosMenu> menu = ReadMenu();
        if (menu->Id == ButtonBarId)
            file->ButtonBar = std::move(menu);
        else
            file->Add(std::move(menu));
    }

    std::unique_ptr<TDosMenu> ReadMenu() {
        auto menu = std::make_unique<TDosMenu>();
        stream.ReadStrConvInto(menu->Id);
        CutToLabelLength(menu->Id);
        const std::int32_t next = stream.ReadI32();
        // The next offset must lie between 0 and the stream size. A negative item count reads no
        // items.
        if (next < 0 || next > stream.Size())
            BadMenuFile();
        stream.ReadStrConvInto(menu->Title);
        menu->StartItem = ReadSpecialItem(LoadedStartItemTitle());
        menu->ExitItem = ReadSpecialItem(ExitItemTitle());
        const std::int16_t count = stream.ReadI16();
        if (count > MaxMenuItems)
            BadMenuFile();
        if (count > 0)
            menu->Reserve(static_cast<std::size_t>(count));
        for (std::int16_t i = 0; i < count; ++i)
            menu->Add(ReadItem());
        // Truncation is checked once, after all items are read.
        if (stream.Truncated())
            BadMenuFile();
        return menu;
    }

    // The stored title is replaced by the given one. cfSpecial marks the item as a start or exit
    // item.
    std::unique_ptr<TDosMenuItem> ReadSpecialItem(std::string title) {
        std::unique_ptr<TDosMenuItem> item = ReadItem();
        item->Command.Flags |= cfSpecial;
        item->Title = std::move(title);
        return item;
    }

    // Strings are read straight into the item's own members: most are short, and a string moved in would be
    // copied again.
    std::unique_ptr<TDosMenuItem> ReadItem() {
        auto item = std::make_unique<TDosMenuItem>();
        stream.ReadStrConvInto(item->Label);
        CutToLabelLength(item->Label);
        stream.ReadStrConvInto(item->Title);
        stream.ReadStrConvInto(item->Command.PresentText());
        item->Command.Flags = stream.ReadU16();
        // Optional fields follow the flags in a fixed order: hot key, work directory, code page.
        // This order must match the writer's. Without cfHasCodePage, the code page is cpDefault.
        const std::uint16_t flags = item->Command.Flags;
        item->HotKey = (flags & cfButton) != 0 ? stream.ReadU16() : 0;
        if ((flags & cfPDir) != 0)
            stream.ReadStrConvInto(item->Command.PresentWorkDir());
        item->Command.CodePage = (flags & cfHasCodePage) != 0 ? stream.ReadU8() : std::uint8_t{cpDefault};
        return item;
    }

    TEncStream& stream;
    const LoadOptions& options;
    std::unique_ptr<TMenuFile> file;
};

} // namespace

std::unique_ptr<TMenuFile> TMenuFile::Load(const std::string& fileName, const LoadOptions& options) {
    MenuFileCompletion completion(options.progress);
    ReportProgress(options.progress, 0, "Ładowanie pliku");
    // Scrambling is off while the plain header is read. Read then sets it from the header.
    ScrambleEnabled = false;
    TEncStream stream(fileName, MenuRandomLimit, MenuPlainLimit, TEncStream::OpenMode::Read, MaxMenuFileBytes);
    auto file = TMenuFileReader(stream, options).Read();
    // The size read is kept as sizeHint, which presizes the buffer for the next save.
    file->sizeHint = static_cast<std::size_t>(stream.Size());
    return file;
}

std::unique_ptr<TMenuFile> TMenuFile::Load(TEncStream& stream, const LoadOptions& options) {
    MenuFileCompletion completion(options.progress);
    ReportProgress(options.progress, 0, "Ładowanie pliku");
    ScrambleEnabled = false;
    auto file = TMenuFileReader(stream, options).Read();
    file->sizeHint = static_cast<std::size_t>(stream.Size());
    return file;
}

} // namespace kelmo::menu
