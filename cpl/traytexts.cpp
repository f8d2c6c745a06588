/*
 * Looks up menu texts by primary language id in a constant table, falling back to its first row.
 */
#include "cpl/traytexts.h"

#include <array>

namespace cpl {

namespace {

struct Row {
    std::uint16_t language;
    TrayTexts texts;
};

// English first: it answers for every language without a row.
constexpr std::array kRows{
    Row{0, {"&Show", "&Hide", "&Exit"}},
    Row{7, {"&Anzeigen", "&Verbergen", "&Beenden"}},
    Row{16, {"&Mostra", "&Nascondi", "&Esci"}},
    Row{10, {"&Mostrar", "&Ocultar", "&Salir"}},
    Row{12, {"&Afficher", "&Masquer", "&Quitter"}},
    Row{19, {"&Weergeven", "&Verbergen", "&Afsluiten"}},
};

} // namespace

const TrayTexts& trayTextsFor(std::uint16_t primaryLanguage) {
    // Id 7 returns the German row; 0 or an unlisted id such as 2 leaves the loop and gets
    // kRows[0]. The reference stays valid for the program's life.
    for (const auto& row : kRows)
        if (row.language == primaryLanguage && row.language != 0)
            return row.texts;
    return kRows[0].texts;
}

} // namespace cpl
