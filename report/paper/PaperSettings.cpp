/*
 * Turns the paper choices into words and page setup numbers and back. Each enum has one table of
 * value and word pairs, and both directions search it, so a word that is written can be read
 * again. Reading takes each setting by itself and falls back to its default, while saving hands
 * over all four words in one call.
 */
#include "report/paper/PaperSettings.h"

#include "core/SettingsStore.h"
#include "workbook/model/SheetModel.h"

#include <array>
#include <utility>

namespace report {
namespace {

const QString kLayoutKey = QStringLiteral("PaperLayout");
const QString kColumnsKey = QStringLiteral("PaperColumns");
const QString kPaperKey = QStringLiteral("PaperSize");
const QString kOrientationKey = QStringLiteral("PaperOrientation");

constexpr int kPaperLetterNumber = 1;

// Gives a null string for a value that has no row in the table.
template <typename Value, size_t N>
QString nameIn(const std::array<std::pair<Value, const char*>, N>& names, Value value) {
    for (const auto& [each, name] : names) {
        if (each == value)
            return QLatin1String(name);
    }
    return QString();
}

// Goes through the rows in order and returns the first match; text that matches no word gives
// nothing, which leaves the fallback to the caller.
template <typename Value, size_t N>
std::optional<Value> valueIn(const std::array<std::pair<Value, const char*>, N>& names,
                             const QString& name) {
    for (const auto& [each, word] : names) {
        if (name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return each;
    }
    return std::nullopt;
}

// A new enumerator needs a row here and a larger count; without the row it would be saved with no
// word and read back as the default.
constexpr std::array<std::pair<Layout, const char*>, 3> kLayouts{
    {{Layout::OnePage, "one-page"}, {Layout::Pages, "pages"}, {Layout::Directory, "directory"}}};
constexpr std::array<std::pair<ColumnWidths, const char*>, 2> kColumns{
    {{ColumnWidths::AsLaidOut, "laid-out"}, {ColumnWidths::Fitted, "fitted"}}};
constexpr std::array<std::pair<Paper, const char*>, 2> kPapers{
    {{Paper::A4, "a4"}, {Paper::Letter, "letter"}}};
constexpr std::array<std::pair<Orientation, const char*>, 2> kOrientations{
    {{Orientation::Landscape, "landscape"}, {Orientation::Portrait, "portrait"}}};

} // namespace

QString nameOf(Layout layout) {
    return nameIn(kLayouts, layout);
}
QString nameOf(ColumnWidths columns) {
    return nameIn(kColumns, columns);
}
QString nameOf(Paper paper) {
    return nameIn(kPapers, paper);
}
QString nameOf(Orientation orientation) {
    return nameIn(kOrientations, orientation);
}

std::optional<Layout> layoutNamed(const QString& name) {
    return valueIn(kLayouts, name);
}
std::optional<ColumnWidths> columnWidthsNamed(const QString& name) {
    return valueIn(kColumns, name);
}
std::optional<Paper> paperNamed(const QString& name) {
    return valueIn(kPapers, name);
}
std::optional<Orientation> orientationNamed(const QString& name) {
    return valueIn(kOrientations, name);
}

PaperSettings readPaperSettings(core::Store& store) {
    // The fallbacks come from the initializers in PaperSettings, so a default is changed there and
    // not here.
    const PaperSettings defaults;
    PaperSettings choice;
    // One bad word does not spoil the others: with "PAGES" and "a5" stored, the layout reads as
    // Pages and the paper as A4.
    choice.layout = layoutNamed(store.getSetting(kLayoutKey)).value_or(defaults.layout);
    choice.columns = columnWidthsNamed(store.getSetting(kColumnsKey)).value_or(defaults.columns);
    choice.paper = paperNamed(store.getSetting(kPaperKey)).value_or(defaults.paper);
    choice.orientation =
        orientationNamed(store.getSetting(kOrientationKey)).value_or(defaults.orientation);
    return choice;
}

void savePaperSettings(core::Store& store, const PaperSettings& choice) {
    store.saveSettings({{kLayoutKey, nameOf(choice.layout)},
                        {kColumnsKey, nameOf(choice.columns)},
                        {kPaperKey, nameOf(choice.paper)},
                        {kOrientationKey, nameOf(choice.orientation)}});
}

int paperSizeNumber(Paper paper) {
    // Any value other than Letter gets the A4 number.
    return paper == Paper::Letter ? kPaperLetterNumber : workbook::kPaperA4;
}

int orientationNumber(Orientation orientation) {
    return orientation == Orientation::Portrait ? workbook::kPortrait : workbook::kLandscape;
}

} // namespace report
