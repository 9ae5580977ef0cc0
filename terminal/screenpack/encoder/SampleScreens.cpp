/*
 * Draws three fixed screens into a default-constructed TScreenImage, so cells 2000..3072 stay zero
 * and later drawing steps overwrite earlier ones. Every write goes through Put, which builds the
 * cell with MakeCell and drops positions outside 80 x 25. Frames and text may therefore run off
 * the edge. PutText first converts UTF-8 to code page 852 bytes.
 */
#include "terminal/screenpack/encoder/SampleScreens.h"

#include "terminal/screenpack/Cp852.h"

#include <array>
#include <string>

namespace kelmo::screenpack {

namespace {

// Code page 852 frame pieces: corners top-left, top-right, bottom-left, bottom-right, horizontal, vertical.
struct FrameBytes {
    std::uint8_t tl, tr, bl, br, h, v;
};
constexpr FrameBytes kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr FrameBytes kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

// At does not check bounds, so this test matters: column 80 of row 0 would otherwise land on cell
// 80, the first cell of row 1.
void Put(TScreenImage& image, int column, int row, std::uint8_t character, std::uint8_t attr) {
    if (column < 0 || row < 0 || column >= static_cast<int>(kScreenColumns) || row >= static_cast<int>(kScreenRows))
        return;
    image.At(static_cast<std::size_t>(column), static_cast<std::size_t>(row)) = MakeCell(character, attr);
}

void HorizontalLine(TScreenImage& image, int left, int right, int row, std::uint8_t character, std::uint8_t attr) {
    for (int c = left; c <= right; ++c)
        Put(image, c, row, character, attr);
}

} // namespace

// The column advances once per byte returned by Cp852FromUtf8, and bytes past column 79 are
// dropped.
void PutText(TScreenImage& image, int column, int row, std::string_view utf8, std::uint8_t attr) {
    const std::string bytes = Cp852FromUtf8(utf8);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        Put(image, column + static_cast<int>(i), row, static_cast<std::uint8_t>(bytes[i]), attr);
}

void FillBox(TScreenImage& image, int left, int top, int right, int bottom, std::uint8_t character, std::uint8_t attr) {
    for (int r = top; r <= bottom; ++r)
        HorizontalLine(image, left, right, r, character, attr);
}

void DrawFrame(TScreenImage& image, int left, int top, int right, int bottom, bool doubleLine, std::uint8_t attr) {
    const FrameBytes& f = doubleLine ? kDouble : kSingle;
    // The edges stop one cell short of each corner and the corners are placed last, so even a
    // one-cell-wide frame ends with corner bytes.
    HorizontalLine(image, left + 1, right - 1, top, f.h, attr);
    HorizontalLine(image, left + 1, right - 1, bottom, f.h, attr);
    for (int r = top + 1; r < bottom; ++r) {
        Put(image, left, r, f.v, attr);
        Put(image, right, r, f.v, attr);
    }
    Put(image, left, top, f.tl, attr);
    Put(image, right, top, f.tr, attr);
    Put(image, left, bottom, f.bl, attr);
    Put(image, right, bottom, f.br, attr);
}

TScreenImage EditorScreen() {
    TScreenImage image;
    // Painted back to front: the whole screen in 0x1E, then the menu bar in 0x70 over row 0.
    FillBox(image, 0, 0, 79, 24, ' ', 0x1E);
    FillBox(image, 0, 0, 79, 0, ' ', 0x70);
    PutText(image, 2, 0, "Plik  Edycja  Szukaj  Uruchom  Kompiluj  Opcje  Okno  Pomoc", 0x70);
    // Each listed column sits inside one menu word; it keeps its character (the low byte) and gets
    // attribute 0x74.
    for (int c : {2, 8, 16, 24, 33, 44, 51, 57})
        Put(image, c, 0, image.At(static_cast<std::size_t>(c), 0) & 0xFF, 0x74);
    DrawFrame(image, 0, 1, 79, 23, true, 0x1F);
    PutText(image, 34, 1, " RAPORT.C ", 0x1F);
    PutText(image, 73, 1, "[\u2195]", 0x1A);
    // Twenty lines fill rows 2..21. Row 22 holds the clock text and row 23 the frame bottom.
    static const std::array<const char*, 20> source = {
        "#include <stdio.h>",
        "#include \"raport.h\"",
        "",
        "/* Zestawienie sprzedaży za miesiąc, według oddziałów */",
        "static int wczytaj_dane(const char *plik, struct pozycja *t, int max)",
        "{",
        "    FILE *f = fopen(plik, \"rt\");",
        "    int n = 0;",
        "    if (f == NULL) {",
        "        printf(\"Błąd: nie można otworzyć pliku %s\\n\", plik);",
        "        return -1;",
        "    }",
        "    while (n < max && fscanf(f, \"%s %ld\", t[n].nazwa, &t[n].kwota) == 2)",
        "        n++;",
        "    fclose(f);",
        "    return n;",
        "}",
        "",
        "/* Łączna kwota, zaokrąglona do pełnych złotych */",
        "long suma(const struct pozycja *tab, int n)",
    };
    for (std::size_t i = 0; i < source.size(); ++i)
        PutText(image, 2, 2 + static_cast<int>(i), source[i], 0x1E);
    PutText(image, 2, 22, "\u2500 14:27 \u2500", 0x1F);
    FillBox(image, 0, 24, 79, 24, ' ', 0x30);
    PutText(image, 1, 24, "F1 Pomoc  F2 Zapisz  F3 Otwórz  Alt-F9 Kompiluj  F9 Buduj  F10 Menu", 0x30);
    // The two cells from each listed column keep their characters and get attribute 0x34.
    for (int c : {1, 10, 21, 32, 49, 59})
        for (int k = 0; k < 2; ++k)
            Put(image, c + k, 24, image.At(static_cast<std::size_t>(c + k), 24) & 0xFF, 0x34);
    return image;
}

TScreenImage DirectoryListingScreen() {
    TScreenImage image;
    FillBox(image, 0, 0, 79, 24, ' ', 0x1B);
    static const std::array<const char*, 6> extensions = {"EXE", "COM", "BAT", "TXT", "DOC", "DBF"};
    static const std::array<const char*, 8> stems = {"RAPORT", "FAKTURY", "KSIĘGA",  "MAGAZYN",
                                                     "PŁACE",  "ZAMÓW",   "KLIENCI", "ŚRODKI"};
    // Two panels of 40 columns each: the left one starts at column 0 and the right one at column
    // 40.
    for (int panel = 0; panel < 2; ++panel) {
        const int left = panel * 40;
        DrawFrame(image, left, 0, left + 39, 22, true, 0x1B);
        PutText(image, left + 14, 0, panel == 0 ? " C:\\FINANSE " : " F:\\PUBLIC ", 0x30);
        PutText(image, left + 3, 1, "Nazwa", 0x1E);
        PutText(image, left + 16, 1, "Rozmiar", 0x1E);
        PutText(image, left + 27, 1, "Data", 0x1E);
        for (int row = 2; row < 21; ++row) {
            // n runs 2..20 in the left panel and 21..39 in the right, so the two panels list
            // different names.
            const int n = panel * 19 + row;
            // The name is a stem chosen by n mod 8, then the digit n mod 7, then an extension
            // chosen by n mod 6; e.g. n = 2 gives KSIĘGA2.BAT.
            const std::string name = std::string(stems[static_cast<std::size_t>(n) % stems.size()]) +
                                     std::to_string(n % 7) + "." + extensions[static_cast<std::size_t>(n) % 6];
            // Names with extension index 0..2 (EXE, COM, BAT) get 0x1F, the rest 0x1B.
            const std::uint8_t attr = (n % 6 < 3) ? 0x1F : 0x1B;
            PutText(image, left + 1, row, name, attr);
            // A repeatable size, 1024 + (n * 7919) mod 250000; e.g. n = 2 gives 16862.
            const std::string size = std::to_string(1024 + (n * 7919) % 250000);
            // Right-aligns the size so that its last digit falls at column left + 22.
            PutText(image, left + 23 - static_cast<int>(size.size()), row, size, 0x1B);
            // The day is 10..27 and the month 01..09, so every date is 8 characters; n = 2 gives
            // 12-03-97.
            const std::string date = std::to_string(10 + n % 18) + "-0" + std::to_string(1 + n % 9) + "-97";
            PutText(image, left + 25, row, date, 0x1B);
            PutText(image, left + 34, row, std::to_string(10 + n % 13) + ":" + std::to_string(10 + n % 49), 0x1B);
        }
        // The selection bar: the same entry in black on cyan.
        for (int c = left + 1; c < left + 39; ++c)
            Put(image, c, 5, image.At(static_cast<std::size_t>(c), 5) & 0xFF, 0x30);
        // A horizontal line splits off row 21. Its two ends replace the frame's side cells at left
        // and left + 39 with junction bytes.
        HorizontalLine(image, left + 1, left + 38, 21, 0xCD, 0x1B);
        Put(image, left, 21, 0xCC, 0x1B);
        Put(image, left + 39, 21, 0xB9, 0x1B);
    }
    PutText(image, 0, 23, "C:\\FINANSE>", 0x07);
    // The prompt takes columns 0..10, so the fill starts at column 11.
    FillBox(image, 11, 23, 79, 23, ' ', 0x07);
    static const std::array<const char*, 10> keys = {"Pomoc", "Menu", "Pokaż", "Edytuj", "Kopiuj",
                                                     "Przen", "Kat.", "Usuń",  "Opcje",  "Wyjdź"};
    for (int k = 0; k < 10; ++k) {
        PutText(image, k * 8, 24, std::to_string(k + 1), 0x07);
        // Slot k covers columns 8k..8k+7: its number, then the label box. Key 10's number takes
        // two columns, so its box starts one column later.
        FillBox(image, k * 8 + (k == 9 ? 2 : 1), 24, k * 8 + 7, 24, ' ', 0x30);
        PutText(image, k * 8 + (k == 9 ? 2 : 1), 24, keys[static_cast<std::size_t>(k)], 0x30);
    }
    return image;
}

TScreenImage ColourTestScreen() {
    TScreenImage image;
    FillBox(image, 0, 0, 79, 24, ' ', 0x07);
    // The interior is refilled after framing, which leaves only the border cells in 0x1F.
    DrawFrame(image, 0, 0, 79, 24, true, 0x1F);
    FillBox(image, 1, 1, 78, 23, ' ', 0x1F);
    PutText(image, 30, 0, " Test ekranu ", 0x1E);

    // The 16 x 16 attribute table: background by row, text colour by column.
    DrawFrame(image, 2, 1, 51, 18, false, 0x1B);
    for (int back = 0; back < 16; ++back) {
        for (int text = 0; text < 16; ++text) {
            const auto attr = static_cast<std::uint8_t>(back << 4 | text);
            const char* hex = "0123456789ABCDEF";
            // Each attribute takes three columns: two hex digits and a space. Text 15 reaches
            // column 50 and background 15 reaches row 17, inside the frame at 2..51 by 1..18.
            Put(image, 3 + text * 3, 2 + back, static_cast<std::uint8_t>(hex[back]), attr);
            Put(image, 4 + text * 3, 2 + back, static_cast<std::uint8_t>(hex[text]), attr);
            Put(image, 5 + text * 3, 2 + back, ' ', attr);
        }
    }

    // Joined frames: a double window split by single and double lines, with every junction code page 852 has.
    const std::uint8_t frameAttr = 0x3F;
    FillBox(image, 54, 1, 77, 12, ' ', frameAttr);
    DrawFrame(image, 54, 1, 77, 12, true, frameAttr);
    // Row 5 splits the window, and column 65 then divides rows 6..11. Junction bytes go where
    // these lines meet the frame and each other: rows 5, 8 and 12.
    HorizontalLine(image, 55, 76, 5, 0xCD, frameAttr);
    Put(image, 54, 5, 0xCC, frameAttr);
    Put(image, 77, 5, 0xB9, frameAttr);
    for (int r = 6; r < 12; ++r)
        Put(image, 65, r, 0xBA, frameAttr);
    Put(image, 65, 5, 0xCB, frameAttr);
    Put(image, 65, 12, 0xCA, frameAttr);
    HorizontalLine(image, 55, 64, 8, 0xCD, frameAttr);
    Put(image, 54, 8, 0xCC, frameAttr);
    Put(image, 65, 8, 0xCE, frameAttr);
    HorizontalLine(image, 66, 76, 8, 0xCD, frameAttr);
    Put(image, 77, 8, 0xB9, frameAttr);
    PutText(image, 56, 2, "Zażółć gęślą jaźń", frameAttr);
    PutText(image, 56, 3, "ZAŻÓŁĆ GĘŚLĄ JAŹŃ", 0x3E);
    PutText(image, 56, 6, "podwójne", frameAttr);
    PutText(image, 67, 6, "ramki", frameAttr);

    const std::uint8_t singleAttr = 0x70;
    FillBox(image, 54, 13, 77, 18, ' ', singleAttr);
    DrawFrame(image, 54, 13, 77, 18, false, singleAttr);
    // The single-line box repeats the layout: row 15 splits it and column 65 divides rows 14..17,
    // with its own byte at the crossing on row 15.
    HorizontalLine(image, 55, 76, 15, 0xC4, singleAttr);
    Put(image, 54, 15, 0xC3, singleAttr);
    Put(image, 77, 15, 0xB4, singleAttr);
    for (int r = 14; r < 18; ++r)
        Put(image, 65, r, r == 15 ? 0xC5 : 0xB3, singleAttr);
    Put(image, 65, 13, 0xC2, singleAttr);
    Put(image, 65, 18, 0xC1, singleAttr);
    PutText(image, 56, 14, "pojedyncze", singleAttr);
    PutText(image, 67, 16, "Ąą Ćć Ęę", 0x74);

    // Shades and blocks, and the symbols of the control bytes.
    const std::array<std::uint8_t, 7> blocks = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xFE};
    // Seven groups of four identical cells fill row 20, columns 3..30, each group one attribute
    // value above the last, starting at 0x1A.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (int k = 0; k < 4; ++k)
            Put(image, 3 + static_cast<int>(i) * 4 + k, 20, blocks[i], static_cast<std::uint8_t>(0x1A + i));
    // Bytes 1..31 go to columns 3..33 and 0x7F to column 34; byte 0 is left out.
    for (int b = 1; b < 32; ++b)
        Put(image, 2 + b, 21, static_cast<std::uint8_t>(b), 0x1E);
    Put(image, 34, 21, 0x7F, 0x1E);
    PutText(image, 3, 22, "Łódź, Kraków, Poznań, Gdańsk, Wrocław, Szczecin, Białystok, Zielona Góra", 0x1F);
    PutText(image, 36, 20, "jasne tło bez migania", 0x9F);
    PutText(image, 60, 20, "kursor \u2192", 0x1A);
    return image;
}

} // namespace kelmo::screenpack
