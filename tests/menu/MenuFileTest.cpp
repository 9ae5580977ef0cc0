/*
 * Tests loading and saving menu files through TMenuFile. It round-trips a file that uses every
 * field, in plain and scrambled header modes, with and without rights, and feeds hand-built raw
 * files covering headerless, damaged, oversized and odd records. It checks the text each failure
 * raises, and that saving, with its backup copy and file replacement, leaves the old file, the
 * backup and the Modified flag as they were when it fails. The global ScrambleEnabled, which
 * RawMenuFile turns off while writing, must be true again after every load or save, failed ones
 * included.
 */
#include "menu/MenuFileFormat.h"
#include "menu/TMenuFile.h"
#include "tests/support/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#ifdef __linux__
#include <csignal>
#include <sys/resource.h>
#endif
#ifndef _WIN32
#include <unistd.h>
#endif

using namespace kelmo::menu;
using namespace kelmo::menu::test;

namespace {

// Writes menu files record by record, plain, the way old or damaged files may look.
class RawMenuFile {
public:
    // Scrambling stays off while records are written, and Result turns it back on.
    RawMenuFile() { ScrambleEnabled = false; }

    // Writes the header for `mode` with its version overridden, as raw bytes.
    RawMenuFile& Header(std::uint8_t mode, std::uint8_t version = 2) {
        TMenuFileHeader header = TMenuFileHeader::Make(mode);
        header.Version = version;
        const auto bytes = header.ToBytes();
        stream.Write(bytes.data(), bytes.size());
        return *this;
    }

    // Each item is an empty label, title, command text and flags. After them come only the fields
    // the flags call for, in this order: a fixed hot key, the working folder "DIR", then the
    // Latin2 code page byte.
    RawMenuFile& Item(const std::string& title, const std::string& text = "", std::uint16_t flags = 0) {
        stream.WriteStr("");
        stream.WriteStr(title);
        stream.WriteStr(text);
        stream.WriteU16(flags);
        if ((flags & cfButton) != 0)
            stream.WriteU16(0x3B00);
        if ((flags & cfPDir) != 0)
            stream.WriteStr("DIR");
        if ((flags & cfHasCodePage) != 0)
            stream.WriteU8(cpLatin2);
        return *this;
    }

    // A menu record with `items` simple items; `next` replaces the offset of the following record.
    RawMenuFile& Menu(const std::string& id, int items = 1, std::optional<std::int32_t> next = std::nullopt,
                      std::optional<std::int16_t> count = std::nullopt) {
        stream.WriteStr(id);
        // The offset of the next record is not known yet. A zero is written, then patched once the
        // items are out with the record's end or the given `next`, and the stream seeks back to
        // the end. For example, next -1 leaves a negative offset the loader must refuse.
        const std::int64_t nextField = stream.Position();
        stream.WriteI32(0);
        stream.WriteStr("Title of " + id);
        Item("start", "CLS");
        Item("exit");
        // The stored count may differ from the items actually written. For example, count -5 with
        // zero items.
        stream.WriteI16(count.value_or(static_cast<std::int16_t>(items)));
        for (int i = 0; i < items; ++i)
            Item("Item " + std::to_string(i), "CMD" + std::to_string(i));
        const std::int64_t end = stream.Position();
        stream.Seek(nextField);
        stream.WriteI32(next.value_or(static_cast<std::int32_t>(end)));
        stream.Seek(end);
        return *this;
    }

    // The marker is written as a length byte and its bytes, then a four-byte zero, the user lock
    // list and, if asked for, the group list.
    RawMenuFile& Rights(std::string_view marker, bool withGroups) {
        stream.WriteU8(static_cast<std::uint8_t>(marker.size()));
        stream.Write(marker.data(), marker.size());
        stream.WriteI32(0);
        TMenuLocks users;
        users.AddAccess("*", "SUPERVISOR");
        users.Store(stream);
        if (withGroups) {
            TMenuLocks groups;
            groups.AddAccess("ADMIN", "STAFF");
            groups.Store(stream);
        }
        return *this;
    }

    RawMenuFile& Bytes(const std::string& bytes) {
        stream.Write(bytes.data(), bytes.size());
        return *this;
    }

    std::int64_t Position() const { return stream.Position(); }
    // Turns scrambling back on before handing out the bytes, so the next load or save sees the
    // normal state.
    std::string Result() {
        ScrambleEnabled = true;
        return stream.Bytes();
    }

private:
    TEncStream stream = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
};

// A file that uses every field: submenus, Polish letters, hot keys, working directories, code pages, labels.
std::unique_ptr<TMenuFile> RichFile() {
    // The labels KSIEG and EDYCJA are the ones the user and group locks refer to. The editor item
    // carries a working folder and the Latin2 page, and the button has a hot key and the Mazovia
    // page.
    auto file = std::make_unique<TMenuFile>();
    TDosMenu& main = file->Menu(0);
    main.StartItem->Command.SetText("CLS");
    main.StartItem->Title = "stays";
    main.Add(MakeItem(W("Księgowość"), "KSIEG", cfSubMenu)).Label = "KSIEG";
    TDosMenuItem& editor = main.Add(MakeItem("Edytor tekstu", "EDIT.EXE %1", cfWait | cfPDir | cfNoAudit | cfCmd));
    editor.Command.SetWorkDir(W("F:\\UŻYTKI"));
    editor.Command.CodePage = cpLatin2;
    editor.Label = "EDYCJA";
    auto accounts = std::make_unique<TDosMenu>();
    accounts->Id = "KSIEG";
    accounts->Title = W("Dział księgowości");
    accounts->ExitItem->Command.SetText("ECHO KONIEC");
    accounts->Add(MakeItem("FK", "FK.BAT", cfLeave | cfLocal | cfNoScr));
    accounts->Add(MakeItem("Kadry", "KADRY", cfNoLock | cfNoScrSav | cfNoClrScr | cfWaitIfError));
    file->Add(std::move(accounts));
    TDosMenuItem& help = file->ButtonBar->Add(MakeItem("@Alt+F1@ Pomoc", "HELP.EXE", cfButton));
    help.HotKey = 0x6800;
    help.Command.CodePage = cpMazovia;
    file->UserLocks->AddAccess("KSIEG", W("Małgorzata"));
    file->UserLocks->AddAccess("EDYCJA", W("Małgorzata"));
    file->GroupLocks->AddAccess("EDYCJA", "STAFF");
    return file;
}

// Titles of the start and exit items are skipped, because loading gives a special item without a
// command its default title back.
void ExpectSameItem(const TDosMenuItem& loaded, const TDosMenuItem& saved, bool special, const std::string& where) {
    EXPECT_EQ(loaded.Label, saved.Label) << where;
    if (!special) {
        EXPECT_EQ(loaded.Title, saved.Title) << where;
    }
    EXPECT_EQ(loaded.HotKey, saved.HotKey) << where;
    EXPECT_EQ(loaded.Command.Text(), saved.Command.Text()) << where;
    EXPECT_EQ(loaded.Command.WorkDir(), saved.Command.WorkDir()) << where;
    EXPECT_EQ(loaded.Command.Flags, saved.Command.Flags) << where;
    EXPECT_EQ(loaded.Command.CodePage, saved.Command.CodePage) << where;
}

// Strings are stored without trailing blanks.
std::string Stored(std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
        s.pop_back();
    return s;
}

void ExpectSameMenu(const TDosMenu& loaded, const TDosMenu& saved) {
    EXPECT_EQ(loaded.Id, saved.Id);
    // Menu titles are compared as stored, trimmed. Item titles must match exactly.
    EXPECT_EQ(loaded.Title, Stored(saved.Title));
    ExpectSameItem(*loaded.StartItem, *saved.StartItem, true, saved.Id + " start");
    ExpectSameItem(*loaded.ExitItem, *saved.ExitItem, true, saved.Id + " exit");
    ASSERT_EQ(loaded.Count(), saved.Count()) << saved.Id;
    for (std::size_t i = 0; i < saved.Count(); ++i) {
        // The loaded menu's Strings list must carry the same titles as its items.
        EXPECT_EQ(loaded.Strings(i), saved.Item(i).Title);
        ExpectSameItem(loaded.Item(i), saved.Item(i), false, saved.Id + " " + saved.Item(i).Title);
    }
}

void ExpectSameFile(const TMenuFile& loaded, const TMenuFile& saved, bool withRights) {
    ASSERT_EQ(loaded.Count(), saved.Count());
    for (std::size_t i = 0; i < saved.Count(); ++i)
        ExpectSameMenu(loaded.Menu(i), saved.Menu(i));
    ExpectSameMenu(*loaded.ButtonBar, *saved.ButtonBar);
    // Without rights in the file, the loaded lock lists are empty even though the saved model had
    // locks.
    if (withRights) {
        EXPECT_EQ(*loaded.UserLocks, *saved.UserLocks);
        EXPECT_EQ(*loaded.GroupLocks, *saved.GroupLocks);
    } else {
        EXPECT_EQ(loaded.UserLocks->Count(), 0u);
        EXPECT_EQ(loaded.GroupLocks->Count(), 0u);
    }
}

// Both helpers use in-memory streams with the same limits the files use, so the bytes are what a
// file would hold.
std::unique_ptr<TMenuFile> LoadBytes(const std::string& bytes, const LoadOptions& load = {}) {
    TEncStream stream = TEncStream::FromBytes(bytes, MenuRandomLimit, MenuPlainLimit);
    return TMenuFile::Load(stream, load);
}

std::string SaveBytes(TMenuFile& file, const SaveOptions& save) {
    TEncStream stream = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
    file.Save(stream, save);
    return stream.Bytes();
}

class MenuFileTest : public ::testing::Test {
protected:
    // Each test gets the globals restored afterwards, a fresh folder and default options.
    MenuGlobalsGuard globals;
    TempDir dir;
    LoadOptions load;
    SaveOptions save;
};

} // namespace

namespace {

// The header mode to save with, and whether the rights go into the file.
struct Variant {
    int saveFormat;
    bool rights;
};

class MenuFileRoundTrip : public MenuFileTest, public ::testing::WithParamInterface<Variant> {};

} // namespace

TEST_P(MenuFileRoundTrip, SavedFileLoadsBackToTheSameModel) {
    save.headerMode = static_cast<std::uint8_t>(GetParam().saveFormat);
    save.rightsInFile = GetParam().rights;
    // The unary + turns both captureless lambdas into the same function pointer type, so they fit
    // one initializer list.
    for (auto make : {+[] { return std::make_unique<TMenuFile>(); }, +[] { return RichFile(); }}) {
        auto file = make();
        file->HasHeader = false; // as "save as" does, so that the header mode of the options decides
        const std::string name = dir.File("VELDAR.MNU");
        file->Save(name, save);
        EXPECT_FALSE(file->Modified);
        EXPECT_TRUE(ScrambleEnabled);
        auto loaded = TMenuFile::Load(name, load);
        EXPECT_TRUE(ScrambleEnabled);
        EXPECT_FALSE(loaded->Modified);
        EXPECT_TRUE(loaded->HasHeader);
        // With HasHeader false, the saved header takes the options' mode, and the loaded file
        // reports it.
        EXPECT_EQ(loaded->Header.Mode, GetParam().saveFormat);
        ExpectSameFile(*loaded, *file, GetParam().rights);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, MenuFileRoundTrip,
                         ::testing::Values(Variant{2, true}, Variant{2, false}, Variant{3, true}, Variant{3, false}),
                         [](const ::testing::TestParamInfo<Variant>& variant) {
                             // Names each instance, for example {3, false} becomes
                             // "ScrambledWithoutRights".
                             return std::string(variant.param.saveFormat == 3 ? "Scrambled" : "Plain") +
                                    (variant.param.rights ? "WithRights" : "WithoutRights");
                         });

TEST_F(MenuFileTest, NewFileIsSavedPlainWithMode2) {
    save.rightsInFile = true;
    TMenuFile file;
    const std::string name = dir.File("new.mnu");
    file.Save(name, save);
    const std::string bytes = ReadBytes(name);
    // The twelfth byte, index 11, is the header mode, as the other tests read it.
    EXPECT_EQ(bytes.substr(0, 12), std::string("\x07\x1AKELMO\x1A\x0C\x00\x02\x02", 12));
    EXPECT_NE(bytes.find("Menu G\x92\xA2wne"), std::string::npos); // plain, Polish letters in Mazovia
    EXPECT_NE(bytes.find("SUPERVISOR"), std::string::npos);
    EXPECT_NE(bytes.find(std::string(RightsMarker22)), std::string::npos);
}

// Both copies are saved from identical models, so any difference in size comes only from
// scrambling.
TEST_F(MenuFileTest, ScrambledVariantAddsOneByteToEveryLongerCall) {
    save.rightsInFile = true;
    auto plainFile = RichFile();
    auto scrambledFile = RichFile();
    plainFile->Header = TMenuFileHeader::Make(hmPlain);
    scrambledFile->Header = TMenuFileHeader::Make(hmScrambled);
    const std::string plain = SaveBytes(*plainFile, save);
    const std::string scrambled = SaveBytes(*scrambledFile, save);
    EXPECT_EQ(scrambled[11], 3);
    // Walk the plain file's calls: every string of 5 or more characters, the rights marker and every six-byte
    // count record gains a start byte.
    auto loaded = LoadBytes(scrambled, load);
    std::size_t longCalls = 0;
    // Mirrors the rule the existing comment states. Trailing bytes up to 0x20 are not counted, and
    // a string still longer than 4 adds one byte. For example, "Edytor tekstu" adds one and "FK"
    // adds none.
    auto countString = [&longCalls](const std::string& s) {
        std::size_t length = s.size();
        while (length > 0 && static_cast<unsigned char>(s[length - 1]) <= 0x20)
            --length;
        if (length > 4)
            ++longCalls;
    };
    auto countItem = [&](const TDosMenuItem& item) {
        countString(item.Label);
        countString(item.Title);
        countString(item.Command.Text());
        if ((item.Command.Flags & cfPDir) != 0)
            countString(item.Command.WorkDir());
    };
    for (std::size_t m = 0; m < plainFile->Count(); ++m) {
        const TDosMenu& menu = plainFile->Menu(m);
        countString(menu.Id);
        countString(menu.Title);
        countItem(*menu.StartItem);
        countItem(*menu.ExitItem);
        for (std::size_t i = 0; i < menu.Count(); ++i)
            countItem(menu.Item(i));
    }
    // The button bar's records are written like a menu's, so they count the same way.
    const TDosMenu& bar = *plainFile->ButtonBar;
    countString(bar.Id);
    countString(bar.Title);
    countItem(*bar.StartItem);
    countItem(*bar.ExitItem);
    for (std::size_t i = 0; i < bar.Count(); ++i)
        countItem(bar.Item(i));
    countString(std::string(RightsMarker22));
    for (const TMenuLocks* locks : {plainFile->UserLocks.get(), plainFile->GroupLocks.get()}) {
        ++longCalls; // object count record
        for (std::size_t o = 0; o < locks->Count(); ++o) {
            ++longCalls; // label count record
            countString(locks->Names(o));
            for (const std::string& label : locks->Locks(o))
                countString(label);
        }
    }
    EXPECT_EQ(scrambled.size(), plain.size() + longCalls);
    // The item title is readable in the plain bytes but nowhere in the scrambled ones.
    EXPECT_EQ(plain.find("Edytor tekstu") != std::string::npos, true);
    EXPECT_EQ(scrambled.find("Edytor tekstu"), std::string::npos);
    ExpectSameFile(*loaded, *plainFile, true);
}

TEST_F(MenuFileTest, HeaderlessFilesLoadWithMode0Or1AndGetAHeaderOnSaving) {
    // The "@" record becomes the button bar, not a menu, so only MAIN counts.
    const std::string withoutRights = RawMenuFile().Menu("MAIN").Menu("@").Result();
    auto a = LoadBytes(withoutRights, load);
    EXPECT_FALSE(a->HasHeader);
    EXPECT_EQ(a->Header.Mode, hmNoHeader);
    ASSERT_EQ(a->Count(), 1u);
    EXPECT_EQ(a->Menu(0).Id, "MAIN");
    EXPECT_EQ(a->Menu(0).Item(0).Command.Text(), "CMD0");

    const std::string withRights = RawMenuFile().Menu("MAIN").Menu("@").Rights(RightsMarker22, true).Result();
    auto b = LoadBytes(withRights, load);
    EXPECT_FALSE(b->HasHeader);
    EXPECT_EQ(b->Header.Mode, hmNoHeaderWithRights);
    EXPECT_TRUE(b->UserLocks->IsAccessible("*"));
    EXPECT_TRUE(b->GroupLocks->IsAccessible("ADMIN"));

    // A file loaded without a header takes the options' mode when saved, and gets a header.
    save.headerMode = static_cast<std::uint8_t>(3);
    const std::string saved = SaveBytes(*b, save);
    EXPECT_EQ(saved[11], 3);
    EXPECT_EQ(LoadBytes(saved, load)->Menu(0).Item(0).Command.Text(), "CMD0");
}

// A file that has its own header keeps that mode even when the options ask for mode 2.
TEST_F(MenuFileTest, AFileWithAHeaderKeepsItsVariantWhateverTheOptionsSay) {
    save.rightsInFile = true;
    auto file = RichFile();
    file->Header = TMenuFileHeader::Make(hmScrambled);
    save.headerMode = static_cast<std::uint8_t>(2);
    const std::string bytes = SaveBytes(*file, save);
    EXPECT_EQ(bytes[11], 3);
    EXPECT_EQ(bytes.find("Edytor tekstu"), std::string::npos);
}

// Mode 7 is kept in the header byte and the content loads back intact.
TEST_F(MenuFileTest, HeaderModesAbove3AreReadAndWrittenScrambled) {
    save.rightsInFile = true;
    auto file = RichFile();
    file->Header = TMenuFileHeader::Make(7);
    const std::string bytes = SaveBytes(*file, save);
    EXPECT_EQ(bytes[11], 7);
    auto loaded = LoadBytes(bytes, load);
    EXPECT_EQ(loaded->Header.Mode, 7);
    ExpectSameFile(*loaded, *file, true);
}

// A menu no item refers to is dropped. The main menu is kept even though nothing refers to it, and
// its id is kept as set.
TEST_F(MenuFileTest, UnusedMenusAreLeftOutButTheMainMenuNeverIs) {
    TMenuFile file;
    auto orphan = std::make_unique<TDosMenu>();
    orphan->Id = "ORPHAN";
    file.Add(std::move(orphan));
    file.Menu(0).Id = "NOTREFERRED";
    auto loaded = LoadBytes(SaveBytes(file, save));
    ASSERT_EQ(loaded->Count(), 1u);
    EXPECT_EQ(loaded->Menu(0).Id, "NOTREFERRED");
}

// Saving clears the title of a special item without a command in the model too. Loading gives the
// default title back and sets cfSpecial.
TEST_F(MenuFileTest, SpecialItemsWithoutCommandLoseTheirTitleAndComeBackWithTheDefaultOnes) {
    TMenuFile file;
    file.Menu(0).ExitItem->Command.SetText("ECHO");
    const std::string bytes = SaveBytes(file, save);
    EXPECT_EQ(file.Menu(0).StartItem->Title, "");               // cleared in the model too
    EXPECT_EQ(file.Menu(0).ExitItem->Title, W("<Po wyjściu>")); // has a command: kept
    auto loaded = LoadBytes(bytes, load);
    EXPECT_EQ(loaded->Menu(0).StartItem->Title, W("<Przed wejściem>"));
    EXPECT_EQ(loaded->Menu(0).ExitItem->Title, W("<Po wyjściu>"));
    EXPECT_EQ(loaded->Menu(0).StartItem->Command.Flags & cfSpecial, cfSpecial);
}

// Item 0 is the default main menu's first item. Save sets cfHasCodePage only once a page is
// chosen, which adds exactly one byte.
TEST_F(MenuFileTest, TheCodePageByteIsStoredOnlyWhenOneIsChosen) {
    TMenuFile file;
    TDosMenuItem& item = file.Menu(0).Item(0);
    const std::string without = SaveBytes(file, save);
    EXPECT_EQ(item.Command.Flags & cfHasCodePage, 0);
    item.Command.CodePage = cpMazovia;
    const std::string with = SaveBytes(file, save);
    EXPECT_EQ(item.Command.Flags & cfHasCodePage, cfHasCodePage);
    EXPECT_EQ(with.size(), without.size() + 1);
    // The expected bytes of that item's record with the code page byte present.
    const std::string logoutRecord = std::string("\x06Logout\x00\x20\x01", 10);
    EXPECT_NE(with.find(logoutRecord), std::string::npos);
    EXPECT_EQ(LoadBytes(with, load)->Menu(0).Item(0).Command.CodePage, cpMazovia);
    // Without the byte, the item loads with cpDefault.
    EXPECT_EQ(LoadBytes(without, load)->Menu(0).Item(0).Command.CodePage, cpDefault);
}

// 200 items is the most a menu may hold. A negative stored count reads as an empty menu rather
// than failing.
TEST_F(MenuFileTest, TwoHundredItemsLoadAndTwoHundredAndOneFail) {
    auto loaded = LoadBytes(RawMenuFile().Header(hmPlain).Menu("MAIN", 200).Result());
    EXPECT_EQ(loaded->Menu(0).Count(), 200u);
    try {
        LoadBytes(RawMenuFile().Header(hmPlain).Menu("MAIN", 201).Result());
        FAIL();
    } catch (const EMenuError& e) {
        EXPECT_STREQ(e.what(), "Błędny plik menu");
    }
    EXPECT_EQ(LoadBytes(RawMenuFile().Menu("MAIN", 0, std::nullopt, -5).Result())->Menu(0).Count(), 0u);
}

// The default main menu already holds an item, so adding 200 takes it past the limit, and the save
// must fail before touching the file.
TEST_F(MenuFileTest, SavingAMenuOfMoreThan200ItemsFailsAndKeepsTheOldFile) {
    const std::string name = dir.File("VELDAR.MNU");
    TMenuFile file;
    file.Save(name, save);
    const std::string before = ReadBytes(name);
    for (int i = 0; i < 200; ++i)
        file.Menu(0).Add(MakeItem("x", "y"));
    // Set by hand here, Modified must still be set after the failed save.
    file.Modified = true;
    try {
        file.Save(name, save);
        FAIL();
    } catch (const EMenuError& e) {
        EXPECT_STREQ(e.what(), "Menu \"MAIN\" ma więcej niż 200 pozycji");
    }
    EXPECT_EQ(ReadBytes(name), before);
    EXPECT_TRUE(file.Modified);
    EXPECT_TRUE(ScrambleEnabled);
}

TEST_F(MenuFileTest, RightsTheReaderWouldRefuseAreNotSaved) {
    struct Case {
        int labels;
        bool rightsInFile;
        bool saves;
    };
    // 1000 labels on one object save. 1001 are refused when the rights go into the file, and
    // accepted when they are left out.
    const Case cases[] = {{1000, true, true}, {1001, true, false}, {1001, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.labels << " labels, rights in file " << c.rightsInFile);
        save.rightsInFile = c.rightsInFile;
        const std::string name = dir.File("RIGHTS.MNU");
        // Each case starts by writing its file afresh.
        std::filesystem::remove(name);
        TMenuFile file;
        file.Save(name, save);
        const std::string before = ReadBytes(name);
        for (int i = 0; i < c.labels; ++i)
            file.GroupLocks->AddAccess("L" + std::to_string(i), "STAFF");
        file.Modified = true;
        if (c.saves) {
            file.Save(name, save);
            const auto loaded = TMenuFile::Load(name, load);
            // The one object STAFF comes back only when the rights were written.
            EXPECT_EQ(loaded->GroupLocks->Count(), c.rightsInFile ? 1u : 0u);
            continue;
        }
        try {
            file.Save(name, save);
            ADD_FAILURE() << "saved";
        } catch (const EMenuError& e) {
            EXPECT_STREQ(e.what(), "Obiekt \"STAFF\" ma więcej niż 1000 etykiet");
        }
        EXPECT_EQ(ReadBytes(name), before);
        EXPECT_TRUE(file.Modified);
        EXPECT_TRUE(ScrambleEnabled);
    }
}

TEST_F(MenuFileTest, RightsMarkers) {
    // A file with RightsMarker21 holds user locks only, and RightsMarker22 loads as well. The
    // older markers are refused with the incompatible-version text.
    auto v21 = LoadBytes(RawMenuFile().Header(hmPlain).Menu("MAIN").Rights(RightsMarker21, false).Result());
    EXPECT_TRUE(v21->UserLocks->IsAccessible("*"));
    EXPECT_EQ(v21->GroupLocks->Count(), 0u);
    EXPECT_TRUE(v21->LoadedWithRights);
    EXPECT_TRUE(
        LoadBytes(RawMenuFile().Header(hmPlain).Menu("MAIN").Rights(RightsMarker22, true).Result())->LoadedWithRights);
    for (std::string_view old : {RightsMarker20, RightsMarker10}) {
        try {
            LoadBytes(RawMenuFile().Header(hmPlain).Menu("MAIN").Rights(old, false).Result());
            FAIL();
        } catch (const EMenuError& e) {
            EXPECT_STREQ(e.what(), "Niekompatybilna wersja pliku menu !");
        }
    }
}

TEST_F(MenuFileTest, TheLastButtonBarRecordWins) {
    RawMenuFile raw;
    // Of several "@" records only the last becomes the button bar. None of them counts as a menu,
    // and a file with none gets the default bar of one item.
    raw.Header(hmPlain).Menu("MAIN").Menu("@", 1).Menu("@", 3);
    auto loaded = LoadBytes(raw.Result());
    EXPECT_EQ(loaded->Count(), 1u);
    EXPECT_EQ(loaded->ButtonBar->Count(), 3u);
    auto none = LoadBytes(RawMenuFile().Header(hmPlain).Menu("MAIN").Result());
    ASSERT_EQ(none->ButtonBar->Count(), 1u); // the default one
    EXPECT_EQ(none->ButtonBar->Item(0).Title, "@F10@ Koniec");
}

// A record with an empty id is passed over, and the next one becomes the main menu.
TEST_F(MenuFileTest, RecordsWithAnEmptyIdAreSkipped) {
    auto loaded = LoadBytes(RawMenuFile().Header(hmPlain).Menu("").Menu("MAIN").Result());
    ASSERT_EQ(loaded->Count(), 1u);
    EXPECT_EQ(loaded->Menu(0).Id, "MAIN");
}

TEST_F(MenuFileTest, WithoutRightsInTheFileNoRightsSectionIsWritten) {
    save.rightsInFile = false;
    TMenuFile file;
    const std::string bytes = SaveBytes(file, save);
    // The text VELDAR appears nowhere in the bytes.
    EXPECT_EQ(bytes.find("VELDAR"), std::string::npos);
    auto loaded = LoadBytes(bytes, load);
    EXPECT_EQ(loaded->UserLocks->Count(), 0u);
    EXPECT_EQ(loaded->GroupLocks->Count(), 0u);
    EXPECT_FALSE(loaded->LoadedWithRights);
}

TEST_F(MenuFileTest, InvalidIdQuestionAnswers) {
    const std::string bytes = RawMenuFile().Header(hmPlain).Menu("MAIN").Menu("BAD-ID", 2).Menu("@").Result();
    std::vector<std::string> asked;
    // Sets the question handler to record each id it is asked about and give the fixed reply.
    auto answer = [this, &asked](InvalidIdAnswer reply) {
        load.invalidId = [&asked, reply](const std::string& id) {
            asked.push_back(id);
            return reply;
        };
    };
    // No drops the bad record, Ignore keeps it with its items, and Yes stops the load with an
    // error. Each load asks once, so three ids are recorded.
    answer(InvalidIdAnswer::No);
    EXPECT_EQ(LoadBytes(bytes, load)->Count(), 1u);
    answer(InvalidIdAnswer::Ignore);
    auto ignored = LoadBytes(bytes, load);
    ASSERT_EQ(ignored->Count(), 2u);
    EXPECT_EQ(ignored->Menu(1).Id, "BAD-ID");
    EXPECT_EQ(ignored->Menu(1).Count(), 2u);
    answer(InvalidIdAnswer::Yes);
    try {
        LoadBytes(bytes, load);
        FAIL();
    } catch (const EMenuError& e) {
        EXPECT_STREQ(e.what(), "Błędny identyfikator menu");
    }
    EXPECT_EQ(asked, (std::vector<std::string>(3, "BAD-ID")));
    load.invalidId = nullptr; // without a question the answer is Yes
    EXPECT_THROW(LoadBytes(bytes, load), EMenuError);
    // The question text breaks its lines with CR LF.
    EXPECT_EQ(InvalidIdQuestionText("X"),
              "Błedny identyfikator lub uszkodzone menu.\r\n\"X\"\r\nCzy przerwać odczyt menu ?");
}

TEST_F(MenuFileTest, EveryFailureHasItsTextRestoresScramblingAndEndsAt100) {
    const std::string good = RawMenuFile().Header(hmPlain).Menu("MAIN").Menu("@").Rights(RightsMarker22, true).Result();
    RawMenuFile selfLoop;
    // The header takes 12 bytes, as the header check shows, so the first record starts at offset
    // 12 and here points back to itself. In `backwards`, the second record points to the first at
    // offset 12.
    selfLoop.Header(hmPlain).Menu("", 0, 12);
    RawMenuFile backwards;
    backwards.Header(hmPlain).Menu("MAIN").Menu("", 0, 12);
    std::string badRights = good;
    // The user list's first label count record: make its third number 101.
    {
        RawMenuFile prefix;
        prefix.Header(hmPlain).Menu("MAIN").Menu("@");
        // The sum steps over the marker's length byte, a 12-byte marker, the four-byte zero, the
        // object count record and two more bytes. The six-byte count records hold three two-byte
        // numbers, so +4 reaches the third.
        const std::size_t rightsStart = static_cast<std::size_t>(prefix.Position());
        const std::size_t labelCounts = rightsStart + 1 + 12 + 4 + 6 + 2;
        badRights[labelCounts + 4] = 101;
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;
    };
    // The cut cases end inside the header, a record or the rights section. The header cut and the
    // empty file are also covered.
    const std::vector<Case> cases{
        {"next below 0", RawMenuFile().Header(hmPlain).Menu("MAIN", 1, -1).Result(), "Błędny plik menu"},
        {"next beyond the file", RawMenuFile().Header(hmPlain).Menu("MAIN", 1, 100000).Result(), "Błędny plik menu"},
        {"201 items", RawMenuFile().Header(hmPlain).Menu("MAIN", 201).Result(), "Błędny plik menu"},
        {"next at its own record", selfLoop.Result(), "Błędny plik menu"},
        {"next back to an earlier record", backwards.Result(), "Błędny plik menu"},
        {"cut inside a record", good.substr(0, 40), "Błędny plik menu"},
        {"cut inside the header", good.substr(0, 10), "Błędny plik menu"},
        {"empty file", std::string(), "Błędny plik menu"},
        {"marker 2.0", RawMenuFile().Menu("MAIN").Rights(RightsMarker20, true).Result(),
         "Niekompatybilna wersja pliku menu !"},
        {"bad rights list", badRights, "Błędny plik praw"},
        {"cut inside the rights", good.substr(0, good.size() - 12), "Błędny plik praw"},
        {"invalid id", RawMenuFile().Menu("NO WAY").Result(), "Błędny identyfikator menu"},
    };
    for (const Case& c : cases) {
        std::vector<int> percents;
        load.progress = [&percents](int percent, std::optional<std::string_view>) { percents.push_back(percent); };
        // Reset before each case, so a load that left it off would show.
        ScrambleEnabled = true;
        try {
            LoadBytes(c.bytes, load);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const EMenuError& e) {
            EXPECT_STREQ(e.what(), c.text) << c.name;
        }
        EXPECT_TRUE(ScrambleEnabled) << c.name;
        // Even a failed load must report progress at least once and end with 100.
        ASSERT_FALSE(percents.empty()) << c.name;
        EXPECT_EQ(percents.back(), 100) << c.name;
    }
}

TEST_F(MenuFileTest, AMissingFileRaisesTheFileSystemError) {
    ScrambleEnabled = true;
    // A missing file is a system_error, not a menu error. The same holds for saving into a missing
    // folder, and the file stays modified.
    EXPECT_THROW(TMenuFile::Load(dir.File("missing.mnu")), std::system_error);
    EXPECT_TRUE(ScrambleEnabled);
    TMenuFile file;
    EXPECT_THROW(file.Save(dir.File("no/such/folder/x.mnu"), save), std::system_error);
    EXPECT_TRUE(ScrambleEnabled);
    EXPECT_TRUE(file.Modified);
}

TEST_F(MenuFileTest, ProgressIsReportedWithTheTexts) {
    save.rightsInFile = true;
    auto file = RichFile();
    std::vector<std::pair<int, std::string>> reports;
    save.progress = [&reports](int percent, std::optional<std::string_view> text) {
        reports.emplace_back(percent, text ? std::string(*text) : "");
    };
    load.progress = save.progress;
    const std::string name = dir.File("p.mnu");
    file->Save(name, save);
    // The first report is 0 with a text. The last is 100 with no text, which the handler records
    // as empty.
    EXPECT_EQ(reports.front(), (std::pair<int, std::string>{0, "Zapis pliku"}));
    EXPECT_EQ(reports.back(), (std::pair<int, std::string>{100, ""}));
    reports.clear();
    TMenuFile::Load(name, load);
    EXPECT_EQ(reports.front(), (std::pair<int, std::string>{0, "Ładowanie pliku"}));
    EXPECT_EQ(reports.back(), (std::pair<int, std::string>{100, ""}));
    // Loading reports the rights stage under its own text.
    EXPECT_NE(std::find_if(reports.begin(), reports.end(), [](const auto& r) { return r.second == "Uprawnienia"; }),
              reports.end());
}

TEST_F(MenuFileTest, SavingKeepsABackupOfThePreviousFile) {
    const std::string name = dir.File("VELDAR.MNU");
    TMenuFile first;
    first.Save(name, save);
    const std::string firstBytes = ReadBytes(name);
    // The first save has nothing to back up. The second copies the first into the .BAK file, and
    // the third overwrites that backup.
    EXPECT_FALSE(std::filesystem::exists(dir.File("VELDAR.BAK"))); // nothing to back up the first time
    auto second = RichFile();
    second->Save(name, save);
    EXPECT_EQ(ReadBytes(dir.File("VELDAR.BAK")), firstBytes);
    EXPECT_NE(ReadBytes(name), firstBytes);
    second->Save(name, save);
    EXPECT_NE(ReadBytes(dir.File("VELDAR.BAK")), firstBytes); // an older backup is overwritten
    // No temporary files are left behind.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    // Only the file and its backup remain.
    EXPECT_EQ(files, 2u);
}

// A save that cannot replace the file, or cannot first keep its backup, leaves the file as it was and says so.
TEST_F(MenuFileTest, ABackupThatCannotBeMadeStopsTheSave) {
    const std::string name = dir.File("VELDAR.MNU");
    TMenuFile first;
    first.Save(name, save);
    const std::string before = ReadBytes(name);
    // The error must name the backup path, and the menu file must keep its old bytes.
    std::filesystem::create_directory(dir.File("VELDAR.BAK")); // the backup's name is taken by a folder
    auto second = RichFile();
    try {
        second->Save(name, save);
        ADD_FAILURE() << "saved without a backup";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("VELDAR.BAK")), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(name), before);
    EXPECT_TRUE(second->Modified);
    EXPECT_TRUE(ScrambleEnabled);
}

#ifndef _WIN32
TEST_F(MenuFileTest, AFileTheUserMayNotWriteIsRefused) {
    // A root user could write the read-only file, so the check would be meaningless.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write a read-only file";
    const std::string name = dir.File("VELDAR.MNU");
    TMenuFile first;
    first.Save(name, save);
    const std::string before = ReadBytes(name);
    // Leaves the owner read access only.
    std::filesystem::permissions(name, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
    auto second = RichFile();
    try {
        second->Save(name, save);
        ADD_FAILURE() << "replaced a read-only file";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::permission_denied);
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(name), before);
    // No backup is made when the file itself may not be written.
    EXPECT_FALSE(std::filesystem::exists(dir.File("VELDAR.BAK")));
    // Write access comes back so the temporary folder can be removed.
    std::filesystem::permissions(name, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}
#endif

TEST_F(MenuFileTest, LoadsMazoviaTextIntoWindows1250) {
    TMenuFile file;
    file.Menu(0).Item(0).Title = W("Zażółć gęślą jaźń");
    const std::string saved = SaveBytes(file, save);
    // The title is stored as source page bytes and loads back as the same target page text.
    EXPECT_NE(saved.find("Za\xA7\xA2\x92\x8D g\x91\x9El\x86 ja\xA6\xA4"), std::string::npos);
    EXPECT_EQ(LoadBytes(saved, load)->Menu(0).Item(0).Title, W("Zażółć gęślą jaźń"));
}

#ifdef __linux__
namespace {

// Lets writes fail once a file grows past `bytes`, as on a full disk, for the life of the object.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored, so going past the limit makes the write fail with an error instead of
    // ending the process. Only the soft limit is lowered, and the destructor restores the limit
    // and then the handler.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

} // namespace

TEST_F(MenuFileTest, AFailedWriteLeavesTheOldFileAndReportsTheError) {
    save.rightsInFile = true;
    const std::string name = dir.File("VELDAR.MNU");
    TMenuFile small;
    // Two different saves leave a backup that differs from the current file, so a replaced backup
    // would show.
    small.Save(name, save);
    small.Menu(0).Item(0).Title = "Koniec";
    small.Save(name, save);
    const std::string before = ReadBytes(name);
    const std::string backupBefore = ReadBytes(dir.File("VELDAR.BAK"));
    ASSERT_NE(backupBefore, before);
    auto big = RichFile();
    for (int i = 0; i < 100; ++i)
        big->Menu(0).Add(MakeItem("Pozycja " + std::to_string(i), "PROGRAM.EXE /PARAMETR"));
    big->Modified = true;
    {
        // The limit is the current size plus 100 bytes. The rich file with 100 more items is
        // larger than that, so its write fails.
        FileSizeLimit limit(before.size() + 100);
        EXPECT_THROW(big->Save(name, save), std::system_error);
    }
    EXPECT_EQ(ReadBytes(name), before);
    EXPECT_EQ(ReadBytes(dir.File("VELDAR.BAK")), backupBefore); // the older backup is kept too
    EXPECT_TRUE(big->Modified);
    EXPECT_TRUE(ScrambleEnabled);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 2u); // the file and its backup, no temporary left
    // Once the limit is lifted, the same model saves and every item loads back.
    big->Save(name, save);
    EXPECT_EQ(LoadBytes(ReadBytes(name))->Menu(0).Count(), big->Menu(0).Count());
}
#endif
